// Rows of a paragraph set out at its tab stops, as users type a price list or a label/value list:
// each row ended by a line break (Shift+Enter, RTF's \line), its columns at the paragraph's stops
// 2000, 4000 and 6000 twips and its last column right-aligned at 8000. Shared by the tests that read
// the columns back from a printed page: the rich-text pages, the narrative report, the covers.
#pragma once

#include <PdfWords.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace tabrows {

constexpr double TwipsPerInch = 1440;
// Where each column starts from the body's left edge, inches; the last one ends at its stop.
constexpr double StopInches[] = {2000 / TwipsPerInch, 4000 / TwipsPerInch, 6000 / TwipsPerInch};
constexpr double RightStopInches = 8000 / TwipsPerInch;
constexpr int Columns = 5;

// The word in column `column` (0 to 4) of row `row` (from 1), e.g. "Row07c".
inline std::string cellWord(const std::string &prefix, int row, int column)
{
    char number[8];
    std::snprintf(number, sizeof number, "%02d", row);
    return prefix + number + static_cast<char>('a' + column);
}

// One paragraph of `rows` rows, `paragraphWords` before its text (spacing, an indent).
inline std::string paragraph(const std::string &prefix, int rows, const std::string &paragraphWords = {})
{
    std::string text = "\\pard" + paragraphWords + "\\tx2000\\tx4000\\tx6000\\tqr\\tx8000 ";
    for (int row = 1; row <= rows; ++row) {
        for (int column = 0; column < Columns; ++column)
            text += cellWord(prefix, row, column) + (column + 1 < Columns ? "\\tab " : "");
        text += row < rows ? "\\line " : "\\par\n";
    }
    return text;
}

// Every row of the paragraph found among `words` has its columns at their stops, the body's left
// edge at `bodyLeft` inches from the paper's; returns how many rows were found whole.
inline int expectRowsAtStops(
    const std::vector<readback::PdfWord> &words, const std::string &prefix, int rows, double bodyLeft)
{
    constexpr double tolerance = 0.01; // inches
    int found = 0;
    for (int row = 1; row <= rows; ++row) {
        std::vector<const readback::PdfWord *> cells;
        for (int column = 0; column < Columns; ++column) {
            const std::string text = cellWord(prefix, row, column);
            const auto reads = [&](const readback::PdfWord &word) { return word.text == text; };
            EXPECT_LE(std::count_if(words.begin(), words.end(), reads), 1) << text << " is printed twice";
            if (const auto at = std::find_if(words.begin(), words.end(), reads); at != words.end())
                cells.push_back(&*at);
        }
        if (cells.empty())
            continue;
        EXPECT_EQ(cells.size(), std::size_t(Columns)) << "row " << row << " is printed in part";
        if (cells.size() != std::size_t(Columns))
            continue;
        ++found;
        for (int stop = 0; stop < 3; ++stop) {
            EXPECT_NEAR(cells[std::size_t(stop) + 1]->left, bodyLeft + StopInches[stop], tolerance)
                << cells[std::size_t(stop) + 1]->text;
        }
        EXPECT_NEAR(cells[4]->right, bodyLeft + RightStopInches, tolerance) << cells[4]->text;
        EXPECT_LT(cells[0]->right, cells[1]->left) << cells[0]->text;
        for (int column = 1; column < Columns; ++column)
            EXPECT_NEAR(cells[std::size_t(column)]->top, cells[0]->top, 0.02) << cells[std::size_t(column)]->text;
    }
    return found;
}

} // namespace tabrows
