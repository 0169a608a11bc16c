// Tab cells: text cut from its end to the cell's width less both margins, placed by justification;
// figures never cut, shrunk instead.
// Courier New 10 point makes the hand count simple: every character is 1/12 inch wide.
#include "ReportTestSupport.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace report {
namespace {

using namespace testing_support;

struct CellCase
{
    const char *name;
    const char *text;
    double width;
    int margin; // hundredths
    Justify justify;
    const char *printed;
};

const CellCase cellCases[] = {
    // 1.0 - 2 * 0.05 = 0.9 in holds 10 characters (10.8).
    {"CutFromTheEnd", "ABCDEFGHIJKLMNOP", 1.0, 5, Justify::Left, "ABCDEFGHIJ"},
    // 1.04 in without margins holds 12 characters (12.48).
    {"NoMargin", "ABCDEFGHIJKLMNOP", 1.04, 0, Justify::Left, "ABCDEFGHIJKL"},
    {"FitsWhole", "Short", 1.0, 5, Justify::Left, "Short"},
    // 0.5 - 0.04 = 0.46 in holds 5 characters (5.52): figures lose their end like any text.
    {"RightJustifiedFigures", "1234567", 0.5, 2, Justify::Right, "12345"},
    {"CentredCut", "ABCDEFGHIJKLMNOP", 1.0, 5, Justify::Center, "ABCDEFGHIJ"},
};

class TabCellTest : public testcases::TestWithCase<CellCase>
{
};

CASE_TEST(TabCellTest, CutsAndPlacesTheText)
{
    const CellCase &row = GetParam();
    constexpr double left = 1.0;
    ReportEvents events;
    events.print = [&](Canvas &canvas) {
        canvas.setFont(courierTen());
        canvas.adjustLine();
        canvas.setTabs(TabSet().addAt(left, row.width, row.justify, BoxLine::None, row.margin));
        canvas.printTab(row.text);
    };
    const Document document = generateReport(events);
    const std::vector<PrintedText> texts = printedTexts(document.page(0));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, row.printed);
    const double margin = row.margin / 100.0;
    const double expectedX = row.justify == Justify::Left ? left + margin
        : row.justify == Justify::Right                   ? left + row.width - margin - texts[0].width
                                                          : left + (row.width - texts[0].width) / 2;
    EXPECT_NEAR(texts[0].x, expectedX, 1e-9);
    // The measured width agrees with the hand count to within the engine's glyph rounding.
    EXPECT_NEAR(texts[0].width, CourierTenWidth * static_cast<double>(std::string(row.printed).size()), 0.005);
}

INSTANTIATE_CASES(CourierTen, TabCellTest, cellCases,
    [](const testing::TestParamInfo<CellCase> &row) { return row.param.name; });

struct FigureCase
{
    const char *name;
    const char *figure;
    double width;
    int margin; // hundredths
    double printedWidth; // inches, by hand
};

const FigureCase figureCases[] = {
    // 0.5 - 0.04 = 0.46 in; 7 characters at 10 points are 7/12 = 0.583 in: the size scales to
    // 10 * 0.46 / 0.583 = 7.88, so 7.8 points (65 device pixels), 7 * 0.6 * 7.8 / 72 = 0.455 in.
    {"WiderThanItsCellShrinks", "1234567", 0.5, 2, 0.455},
    // "$100,000,000.00" is 15 characters, 1.25 in at 10 points; 1.06 in scales it to 8.48, so 8.4
    // points (70 device pixels), 15 * 0.6 * 8.4 / 72 = 1.05 in.
    {"HundredMillionWithoutMargins", "$100,000,000.00", 1.06, 0, 1.05},
    {"FitsAtItsOwnSize", "$1,000.00", 1.0, 5, 0.75},
};

class TabFigureTest : public testcases::TestWithCase<FigureCase>
{
};

CASE_TEST(TabFigureTest, PrintsTheWholeFigureInsideItsMarginsAndTheNextCellInTheFont)
{
    const FigureCase &row = GetParam();
    constexpr double left = 1.0;
    ReportEvents events;
    events.print = [&](Canvas &canvas) {
        canvas.setFont(courierTen());
        canvas.adjustLine();
        canvas.setTabs(
            TabSet().addAt(left, row.width, Justify::Right, BoxLine::None, row.margin).add(1.0, Justify::Left));
        canvas.printFigure(row.figure);
        canvas.printTab("after");
    };
    const std::vector<PrintedText> texts = printedTexts(generateReport(events).page(0));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, row.figure);
    EXPECT_NEAR(texts[0].width, row.printedWidth, 0.005);
    const double margin = row.margin / 100.0;
    EXPECT_LE(texts[0].width, row.width - 2 * margin);
    EXPECT_NEAR(texts[0].x, left + row.width - margin - texts[0].width, 1e-9);
    EXPECT_NEAR(texts[1].width, 5 * CourierTenWidth, 0.005);
}

INSTANTIATE_CASES(CourierTen, TabFigureTest, figureCases,
    [](const testing::TestParamInfo<FigureCase> &row) { return row.param.name; });

TEST(TabRowTest, TabCharactersMoveToTheFollowingCells)
{
    ReportEvents events;
    events.print = [](Canvas &canvas) {
        canvas.setMargins(0.5, 0.5, 0.5, 0.5);
        canvas.home();
        canvas.setTabs(TabSet().add(1.0, Justify::Left).add(2.0, Justify::Left).addAt(5.0, 1.0, Justify::Left));
        canvas.printTab("a\tb");
        canvas.printTab("c");
    };
    const std::vector<PrintedText> texts = printedTexts(generateReport(events).page(0));
    ASSERT_EQ(texts.size(), 3u);
    // The first cell starts at the left margin, the second after it, the third where it is set.
    EXPECT_DOUBLE_EQ(texts[0].x, 0.5);
    EXPECT_DOUBLE_EQ(texts[1].x, 1.5);
    EXPECT_DOUBLE_EQ(texts[2].x, 5.0);
}

TEST(TabRowTest, EmptyCellsDrawTheirFramesAndShade)
{
    ReportEvents events;
    events.print = [](Canvas &canvas) {
        canvas.setTabs(TabSet()
                           .add(1.0, Justify::Left, BoxLine::All)
                           .add(1.0, Justify::Left, BoxLine::Left | BoxLine::Top, 0, 15)
                           .add(1.0, Justify::Left, BoxLine::None));
        canvas.printTab("\t\t");
    };
    const Document document = generateReport(events);
    const DisplayList &page = document.page(0);
    EXPECT_EQ(countOperations<op::Rect>(page), 1); // the closed box of the first cell
    EXPECT_EQ(countOperations<op::Line>(page), 2); // left and top of the second
    EXPECT_EQ(countOperations<op::FillRect>(page), 1); // its shade
    EXPECT_EQ(printedTexts(page).size(), 0u);
    for (const Operation &operation : page.operations()) {
        if (const auto *fill = std::get_if<op::FillRect>(&operation)) {
            EXPECT_EQ(fill->brush.color(), QColor(216, 216, 216)); // (100 - 15) * 255 / 100 = 216.75
        }
    }
}

TEST(TabRowTest, SavedTabSetsComeBackByNumber)
{
    ReportEvents events;
    events.print = [](Canvas &canvas) {
        const TabSet wide = TabSet().add(3.0, Justify::Left);
        canvas.setTabs(wide);
        canvas.saveTabs(14);
        canvas.pushTabs();
        canvas.setTabs(TabSet().add(1.0, Justify::Left));
        canvas.saveTabs(1);
        canvas.restoreTabs(14);
        EXPECT_EQ(canvas.tabs(), wide);
        canvas.restoreTabs(1);
        canvas.popTabs();
        EXPECT_EQ(canvas.tabs(), wide);
        canvas.clearTabs();
        EXPECT_TRUE(canvas.tabs().isEmpty());
    };
    (void)generateReport(events);
}

// A page's last row closed with room under its text: each cell's side lines run on from the row's
// bottom down by the room, the rule lies there across the whole row, and the current line stays.
TEST(TabRowTest, ClosingBelowTheTextRunsTheSideLinesDownToTheRule)
{
    constexpr double room = 0.015;
    double rowBottom = 0;
    double lineTopAfter = 0;
    ReportEvents events;
    events.print = [&](Canvas &canvas) {
        canvas.setMargins(0.5, 0.5, 0.5, 0.5);
        canvas.home();
        canvas.setTabs(TabSet().add(1.0, Justify::Left, BoxLine::Left).add(2.0, Justify::Left, BoxLine::Right));
        canvas.printTab("last\trow");
        canvas.newLine();
        rowBottom = canvas.lineTop();
        canvas.closeTabBoxesBelowText(room);
        lineTopAfter = canvas.lineTop();
    };
    const Document document = generateReport(events);
    std::vector<QLineF> below;
    for (const Operation &operation : document.page(0).operations()) {
        const auto *line = std::get_if<op::Line>(&operation);
        if (line && std::min(line->line.y1(), line->line.y2()) >= rowBottom * DeviceDpi - 1e-6)
            below.push_back(QLineF(line->line.p1() / DeviceDpi, line->line.p2() / DeviceDpi));
    }
    EXPECT_DOUBLE_EQ(lineTopAfter, rowBottom);
    const std::vector<QLineF> expected = {
        QLineF(0.5, rowBottom, 0.5, rowBottom + room), // the first cell's left line
        QLineF(3.5, rowBottom, 3.5, rowBottom + room), // the second cell's right line
        QLineF(0.5, rowBottom + room, 3.5, rowBottom + room), // the rule
    };
    ASSERT_EQ(below.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(below[i].x1(), expected[i].x1(), 1e-9) << i;
        EXPECT_NEAR(below[i].y1(), expected[i].y1(), 1e-9) << i;
        EXPECT_NEAR(below[i].x2(), expected[i].x2(), 1e-9) << i;
        EXPECT_NEAR(below[i].y2(), expected[i].y2(), 1e-9) << i;
    }
}

// Three ruled rows, the middle one with room under its text: it grows under its baseline by the
// room, its text stands where it stood, and the row after it is as tall as before.
TEST(TabRowTest, RoomUnderTextMakesTheRowTallerUnderItsBaseline)
{
    constexpr double room = 0.015;
    const auto baselines = [](double middleRoom) {
        ReportEvents events;
        events.print = [middleRoom](Canvas &canvas) {
            canvas.setMargins(0.5, 0.5, 0.5, 0.5);
            canvas.home();
            canvas.setFont(courierTen());
            canvas.adjustLine();
            canvas.setTabs(TabSet().add(2.0, Justify::Left, BoxLine::All));
            canvas.printTab("first");
            canvas.newLine();
            canvas.setRoomUnderText(middleRoom);
            canvas.printTab("heading");
            canvas.newLine();
            canvas.setRoomUnderText(0);
            canvas.printTab("third");
            canvas.newLine();
            canvas.printTab("fourth");
        };
        std::vector<double> found;
        for (const PrintedText &text : printedTexts(generateReport(events).page(0)))
            found.push_back(text.baseline);
        return found;
    };
    const std::vector<double> plain = baselines(0);
    const std::vector<double> roomy = baselines(room);
    ASSERT_EQ(plain.size(), 4u);
    ASSERT_EQ(roomy.size(), 4u);
    EXPECT_NEAR(roomy[1], plain[1], 1e-9);
    EXPECT_NEAR(roomy[2] - roomy[1], plain[2] - plain[1] + room, 1e-9);
    EXPECT_NEAR(roomy[3] - roomy[2], plain[3] - plain[2], 1e-9);
}

} // namespace
} // namespace report
