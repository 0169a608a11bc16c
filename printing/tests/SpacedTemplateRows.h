// Header templates whose lines are spaced in each way RTF spaces a paragraph's lines, as users
// import them into the header editor, on the pages its Page dialog gives: the rows the covers' tests
// and the editor's closing check share, so that what the editor lets close and what the covers
// print are measured against the same lines.
#pragma once

#include <richtext/RichDocument.h>

#include <ostream>
#include <string>

namespace spacedtemplates {

// Lines of Arial 10, "TPL<n>A TPL<n>B TPL<n>C", each a paragraph of its own spaced by the row's
// words. A line of Arial 10 is 96 report dots high as laid out (ascent, descent and leading of the
// font, 0.905, 0.212 and 0.033 of its size, rounded up to the dot): 0.16 in, 11.52 pt. A line of
// exact or least spacing takes its spacing (at least its own height), and needs it whole on the
// page; a multiple of single spacing spaces a line from the next, the last needing its own
// height; space before takes room above every paragraph, the first too; space after below every
// paragraph but the last. The inch holds 72 pt.
struct SpacingCase
{
    const char *name;
    const char *spacingWords;
    int lines;
    int printedLines; // those within the inch: fewer where the text runs past it
};

inline const SpacingCase spacingCases[] = {
    // Exact: 3 x 18 = 54 (the margins give way in part), 3 x 24 = 72, 4 x 17.5 = 70, 5 x 14.4 = 72,
    // 6 x 11.9 = 71.4 pt; 6 x 10 = 60, each spacing less than its line, the text raised above it;
    // 4 x 19 = 76 runs past, 3 lines 57.
    {"Exact3LinesOf18pt", "\\sl-360\\slmult0", 3, 3},
    {"Exact3LinesOf24pt", "\\sl-480\\slmult0", 3, 3},
    {"Exact4LinesOf17_5pt", "\\sl-350\\slmult0", 4, 4},
    {"Exact5LinesOf14_4pt", "\\sl-288\\slmult0", 5, 5},
    {"Exact6LinesOf11_9pt", "\\sl-238\\slmult0", 6, 6},
    {"Exact6LinesOf10ptRaised", "\\sl-200\\slmult0", 6, 6},
    {"Exact4LinesOf19ptPastTheInch", "\\sl-380\\slmult0", 4, 3},
    // At least: 3 x 24 = 72, 4 x 18 = 72, 5 x 14 = 70 pt; 6 x 12 = 72 (a spacing just above its line's
    // 11.52); 5 x 15 = 75 runs past, 4 lines 60.
    {"AtLeast3LinesOf24pt", "\\sl480\\slmult0", 3, 3},
    {"AtLeast4LinesOf18pt", "\\sl360\\slmult0", 4, 4},
    {"AtLeast5LinesOf14pt", "\\sl280\\slmult0", 5, 5},
    {"AtLeast6LinesOf12pt", "\\sl240\\slmult0", 6, 6},
    {"AtLeast5LinesOf15ptPastTheInch", "\\sl300\\slmult0", 5, 4},
    // Multiple of 11.52 pt: double 2 x 23.04 + 11.52 = 57.6; one and a half 3 x 17.28 + 11.52 =
    // 63.36; 1.15 times 4 x 13.25 + 11.52 = 64.5; single 6 x 11.52 = 69.12 pt; one and a half for 5
    // lines 80.64 runs past, 4 lines 63.36.
    {"Double3Lines", "\\sl480\\slmult1", 3, 3},
    {"OneAndAHalf4Lines", "\\sl360\\slmult1", 4, 4},
    {"OnePointOneFive5Lines", "\\sl276\\slmult1", 5, 5},
    {"Single6Lines", "\\sl240\\slmult1", 6, 6},
    {"OneAndAHalf5LinesPastTheInch", "\\sl360\\slmult1", 5, 4},
    // Space before: 3 x (12 + 11.52) = 70.56, 4 x (6 + 11.52) = 70.08, 5 x (2.5 + 11.52) = 70.1,
    // 6 x (0.4 + 11.52) = 71.52 pt; 4 x 23.52 = 94.08 runs past, 3 lines 70.56.
    {"Before3LinesBy12pt", "\\sb240", 3, 3},
    {"Before4LinesBy6pt", "\\sb120", 4, 4},
    {"Before5LinesBy2_5pt", "\\sb50", 5, 5},
    {"Before6LinesBy0_4pt", "\\sb8", 6, 6},
    {"Before4LinesBy12ptPastTheInch", "\\sb240", 4, 3},
    // Space after: 3 x 11.52 + 2 x 18 = 70.56, 4 x 11.52 + 3 x 8 = 70.08, 5 x 11.52 + 4 x 3 =
    // 69.6, 6 x 11.52 + 5 x 0.5 = 71.62 pt; 4 x 11.52 + 3 x 18 = 100.08 runs past, 3 lines 70.56.
    {"After3LinesBy18pt", "\\sa360", 3, 3},
    {"After4LinesBy8pt", "\\sa160", 4, 4},
    {"After5LinesBy3pt", "\\sa60", 5, 5},
    {"After6LinesBy0_5pt", "\\sa10", 6, 6},
    {"After4LinesBy18ptPastTheInch", "\\sa360", 4, 3},
};

// The pages a template is imported on: the editor's Letter page and A4, margins of 1.25 in at the
// sides and 1 in at the top and bottom, and the page of the editor's one-inch hint with margins of
// a quarter inch (twips).
struct SpacedPage
{
    const char *name;
    richtext::PageSetup page;
};

inline richtext::PageSetup spacedPage(int width, int height, int sideMargins, int topAndBottomMargins)
{
    richtext::PageSetup page;
    page.width = width;
    page.height = height;
    page.marginLeft = page.marginRight = sideMargins;
    page.marginTop = page.marginBottom = topAndBottomMargins;
    return page;
}

inline const SpacedPage spacedPages[] = {
    {"Letter", spacedPage(12240, 15840, 1800, 1440)},
    {"A4", spacedPage(11906, 16838, 1800, 1440)},
    {"InchQuarterInchMargins", spacedPage(12240, 1440, 360, 360)},
};

// The first word of line `line`, from 1.
inline std::string firstWordOfLine(int line)
{
    return "TPL" + std::to_string(line) + "A";
}

// The template of `row` on `page`, as another word processor writes it.
inline std::string spacedTemplate(const SpacingCase &row, const SpacedPage &page)
{
    const richtext::PageSetup &setup = page.page;
    std::string lines;
    for (int line = 1; line <= row.lines; ++line) {
        const std::string number = std::to_string(line);
        lines += "TPL" + number + "A TPL" + number + "B TPL" + number + "C\\par ";
    }
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\paperw" + std::to_string(setup.width)
        + "\\paperh" + std::to_string(setup.height) + "\\margl" + std::to_string(setup.marginLeft) + "\\margr"
        + std::to_string(setup.marginRight) + "\\margt" + std::to_string(setup.marginTop) + "\\margb"
        + std::to_string(setup.marginBottom) + "\\pard\\plain\\f0\\fs20 " + row.spacingWords + " " + lines + "}";
}

// gtest names a row by these rather than by its bytes.
inline void PrintTo(const SpacingCase &row, std::ostream *out)
{
    *out << row.name;
}

inline void PrintTo(const SpacedPage &page, std::ostream *out)
{
    *out << page.name;
}

} // namespace spacedtemplates
