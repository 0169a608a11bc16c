// Tabs where RTF puts them, as users type them: a paragraph's stops measured from the left margin
// whatever its indents, a decimal stop aligning its numbers on their points, and the default stops
// every \deftab (half an inch where the document gives none). Each case is a few lines of 10-pt
// Arial, short enough for a header template's inch; the words are read back from a printed page.
// Shared by the tests that print them: the rich-text pages, the narrative report, the covers.
#pragma once

#include <PdfWords.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace tabstops {

enum class Edge { Left, Right };

// A word's edge at `inches` from the body's left edge; words of one line name their line's first
// word in `sameLineAs`.
struct WordAt
{
    const char *word;
    Edge edge;
    double inches;
    const char *sameLineAs = nullptr;
};

// A number with two decimals at a decimal stop `inches` from the body's left edge: it ends past
// the stop by its point and decimals, which stand right of it.
struct DecimalAt
{
    const char *number;
    double inches;
    const char *sameLineAs = nullptr;
};

struct StopCase
{
    const char *name;
    const char *documentWords; // before the first paragraph: \deftab
    const char *paragraphs; // in \f0 (Arial) at \fs20
    std::vector<WordAt> words;
    std::vector<DecimalAt> decimalNumbers = {};
};

// Arial's point and two digits at 10 pt: 2.78 + 2 x 5.56 points.
constexpr double PointAndTwoDecimalsInches = 13.9 / 72;

inline const std::vector<StopCase> &stopCases()
{
    static const std::vector<StopCase> cases = {
        // A right stop at 6 in, in a paragraph indented 1 in: the value ends at 6 in on the name's
        // line (it wrapped onto the next line at the indent).
        {"IndentedRightStop", "", "\\pard\\li1440\\tqr\\tx8640 Name1\\tab Value1\\par",
            {{"Name1", Edge::Left, 1.0}, {"Value1", Edge::Right, 6.0, "Name1"}}},
        // Left stops at 1.5 and 3 in, in a paragraph indented 0.5 in (they stood 0.5 in further right).
        {"IndentedLeftStops", "", "\\pard\\li720\\tx2160\\tx4320 Ind\\tab Col1\\tab Col2\\par",
            {{"Ind", Edge::Left, 0.5}, {"Col1", Edge::Left, 1.5, "Ind"}, {"Col2", Edge::Left, 3.0, "Ind"}}},
        // Rows of a paragraph whose first line is indented 0.5 in: both rows' columns at the stops
        // (the first row's stood 0.5 in right of the second's).
        {"FirstLineIndentedRows", "",
            "\\pard\\fi720\\tx2880\\tqr\\tx7200 Fi1\\tab Mid1\\tab End1\\line Fi2\\tab Mid2\\tab End2\\par",
            {{"Fi1", Edge::Left, 0.5}, {"Mid1", Edge::Left, 2.0, "Fi1"}, {"End1", Edge::Right, 5.0, "Fi1"},
                {"Fi2", Edge::Left, 0.0}, {"Mid2", Edge::Left, 2.0, "Fi2"}, {"End2", Edge::Right, 5.0, "Fi2"}}},
        // A hanging indent with its stop at the indent: the text after the number at 1 in.
        {"HangingIndent", "", "\\pard\\li1440\\fi-720\\tx1440 Hang1.\\tab Text1\\par",
            {{"Hang1.", Edge::Left, 0.5}, {"Text1", Edge::Left, 1.0, "Hang1."}}},
        // Rows of numbers at a decimal stop: the points line up on the stop, a number without one
        // ends at it (every number started at the stop).
        {"DecimalStopRows", "",
            "\\pard\\tqdec\\tx3000 Dec1\\tab 0.00\\line Dec2\\tab 14.02\\line Dec3\\tab 1,234.56\\line Dec4\\tab "
            "1234\\par",
            {{"Dec1", Edge::Left, 0.0}, {"1234", Edge::Right, 3000.0 / 1440, "Dec4"}},
            {{"0.00", 3000.0 / 1440}, {"14.02", 3000.0 / 1440}, {"1,234.56", 3000.0 / 1440}}},
        // Two decimal stops: each number at its own stop, a number without a point ending at it
        // (the first stop's number took the point of the second's, and the two were drawn as one,
        // "477.50").
        {"TwoDecimalStops", "", "\\pard\\tqdec\\tx4320\\tqdec\\tx7200 Shingles\\tab 47\\tab 7.50\\par",
            {{"Shingles", Edge::Left, 0.0}, {"47", Edge::Right, 3.0, "Shingles"}},
            {{"7.50", 5.0, "Shingles"}}},
        // Rows at two decimal stops, with and without points at either ("3 / 41.25" printed as
        // "341.25"; a number without a point at the second stop started at it).
        {"TwoDecimalStopRows", "",
            "\\pard\\tqdec\\tx4320\\tqdec\\tx7200 Nails\\tab 3\\tab 41.25\\line Tar\\tab 2.50\\tab 6\\line Felt\\tab "
            "10.00\\tab 125.75\\par",
            {{"Nails", Edge::Left, 0.0}, {"3", Edge::Right, 3.0, "Nails"},
                {"Tar", Edge::Left, 0.0}, {"6", Edge::Right, 5.0, "Tar"},
                {"Felt", Edge::Left, 0.0}},
            {{"41.25", 5.0, "Nails"}, {"2.50", 3.0, "Tar"}, {"10.00", 3.0, "Felt"}, {"125.75", 5.0, "Felt"}}},
        // Three decimal stops ("3477.50" was printed at the last).
        {"ThreeDecimalStops", "",
            "\\pard\\tqdec\\tx2880\\tqdec\\tx5040\\tqdec\\tx7200 Roof\\tab 3\\tab 47\\tab 7.50\\line Eaves\\tab "
            "1.25\\tab 8\\tab 9.75\\par",
            {{"Roof", Edge::Left, 0.0}, {"3", Edge::Right, 2.0, "Roof"}, {"47", Edge::Right, 3.5, "Roof"},
                {"Eaves", Edge::Left, 0.0},
                {"8", Edge::Right, 3.5, "Eaves"}},
            {{"7.50", 5.0, "Roof"}, {"1.25", 2.0, "Eaves"}, {"9.75", 5.0, "Eaves"}}},
        // A decimal stop, then a right stop: the right stop's figure ends at it, whatever point it
        // holds ("47$7.50" was printed at the decimal stop).
        {"DecimalThenRightStop", "",
            "\\pard\\tqdec\\tx4320\\tqr\\tx7200 Flashing\\tab 47\\tab $7.50\\line Vents\\tab 4.25\\tab $18\\par",
            {{"Flashing", Edge::Left, 0.0}, {"47", Edge::Right, 3.0, "Flashing"}, {"$7.50", Edge::Right, 5.0, "Flashing"},
                {"Vents", Edge::Left, 0.0}, {"$18", Edge::Right, 5.0, "Vents"}},
            {{"4.25", 3.0, "Vents"}}},
        // Default stops: every half inch (they stood every 60 points).
        {"DefaultStops", "", "\\pard Def\\tab A1\\tab B1\\par",
            {{"Def", Edge::Left, 0.0}, {"A1", Edge::Left, 0.5, "Def"}, {"B1", Edge::Left, 1.0, "Def"}}},
        // Default stops every \deftab: 0.75 in.
        {"DefaultStopsOfTheDocument", "\\deftab1080", "\\pard Def\\tab A2\\tab B2\\par",
            {{"Def", Edge::Left, 0.0}, {"A2", Edge::Left, 0.75, "Def"}, {"B2", Edge::Left, 1.5, "Def"}}},
        // Past a paragraph's last stop the default stops go on.
        {"DefaultStopsPastTheLast", "", "\\pard\\tx360 X\\tab P1\\tab Q1\\par",
            {{"X", Edge::Left, 0.0}, {"P1", Edge::Left, 0.25, "X"}, {"Q1", Edge::Left, 0.5, "X"}}},
    };
    return cases;
}

// gtest names a row by this rather than by its bytes.
inline void PrintTo(const StopCase &row, std::ostream *out)
{
    *out << row.name;
}

inline std::string caseName(const testing::TestParamInfo<StopCase> &row)
{
    return row.param.name;
}

inline const readback::PdfWord *findWord(const std::vector<readback::PdfWord> &words, const std::string &text)
{
    const auto found = std::find_if(words.begin(), words.end(), [&](const auto &word) { return word.text == text; });
    return found == words.end() ? nullptr : &*found;
}

// Every word of `row` found among `words` where the case puts it, the body's left edge at
// `bodyLeft` inches from the paper's.
inline void expectWordsAtStops(const std::vector<readback::PdfWord> &words, const StopCase &row, double bodyLeft)
{
    constexpr double tolerance = 0.01; // inches
    for (const WordAt &expected : row.words) {
        const readback::PdfWord *word = findWord(words, expected.word);
        ASSERT_NE(word, nullptr) << expected.word << " is not printed";
        const double edge = expected.edge == Edge::Left ? word->left : word->right;
        EXPECT_NEAR(edge - bodyLeft, expected.inches, tolerance) << expected.word;
        if (expected.sameLineAs == nullptr)
            continue;
        const readback::PdfWord *first = findWord(words, expected.sameLineAs);
        ASSERT_NE(first, nullptr) << expected.sameLineAs;
        EXPECT_NEAR(word->top, first->top, 0.02) << expected.word << " is not on the line of " << expected.sameLineAs;
    }
    for (const DecimalAt &number : row.decimalNumbers) {
        const readback::PdfWord *word = findWord(words, number.number);
        ASSERT_NE(word, nullptr) << number.number << " is not printed";
        const double past = word->right - bodyLeft - number.inches;
        // The point stands on the stop: at most its own width left of it.
        EXPECT_GT(past, PointAndTwoDecimalsInches - 2.78 / 72 - tolerance) << number.number;
        EXPECT_LT(past, PointAndTwoDecimalsInches + tolerance) << number.number;
        if (number.sameLineAs == nullptr)
            continue;
        const readback::PdfWord *first = findWord(words, number.sameLineAs);
        ASSERT_NE(first, nullptr) << number.sameLineAs;
        EXPECT_NEAR(word->top, first->top, 0.02) << number.number << " is not on the line of " << number.sameLineAs;
    }
}

// The RTF of `row`, Arial being font 0.
inline std::string caseBody(const StopCase &row)
{
    return std::string(row.documentWords) + "\\f0\\fs20 " + row.paragraphs;
}

// `row` as a header template: a Letter page without margins, an inch high.
inline std::string templateRtf(const StopCase &row)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
           "\\paperw12240\\paperh1440\\margl0\\margr0\\margt0\\margb0"
        + caseBody(row) + "}";
}

} // namespace tabstops
