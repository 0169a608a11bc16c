// Margins, section, positions and lines, with expectations in inches worked out by hand.
#include "ReportTestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QtGlobal>

namespace report {
namespace {

using namespace testing_support;

// Runs `body` as the print event of a report whose document is thrown away. The expectations stand
// inside `body`, where the canvas is at hand; an ASSERT there leaves only `body`, not the test.
void inReport(const std::function<void(Canvas &)> &body)
{
    ReportEvents events;
    events.print = body;
    (void)generateReport(events);
}

TEST(PageModelTest, MarginsMoveTheSectionAndHome)
{
    inReport([](Canvas &canvas) {
        // Left, top, right, bottom, on a page of 8.5 by 11 inches: the right edge is 8.5 - 1.0 =
        // 7.5 and the bottom 11 - 1.25 = 9.75.
        canvas.setMargins(0.5, 0.75, 1.0, 1.25);
        EXPECT_DOUBLE_EQ(canvas.sectionLeft(), 0.5);
        EXPECT_DOUBLE_EQ(canvas.sectionRight(), 7.5);
        EXPECT_DOUBLE_EQ(canvas.sectionWidth(), 7.0);
        EXPECT_DOUBLE_EQ(canvas.sectionBottom(), 9.75);
        canvas.setSection(2.0, 2.0, 4.0, 4.0);
        canvas.home();
        EXPECT_DOUBLE_EQ(canvas.x(), 2.0);
        EXPECT_DOUBLE_EQ(canvas.lineTop(), 2.0);
        // Puts the section back on the margins, so home finds the top margin of 0.75 again and not
        // 2.0.
        canvas.resetSection();
        canvas.setMarginLeft(1.5); // mid-page: the section follows
        canvas.home();
        EXPECT_DOUBLE_EQ(canvas.x(), 1.5);
        EXPECT_DOUBLE_EQ(canvas.lineTop(), 0.75);
    });
}

TEST(PageModelTest, LinesLeftCountsWholeLinesToTheBottomMargin)
{
    inReport([](Canvas &canvas) {
        canvas.setMargins(0.5, 0.5, 0.5, 0.5); // a 10-inch section
        canvas.setLineHeight(0.25);
        canvas.home();
        // From 0.5 to 10.5 at 0.25 a line: 10 / 0.25 = 40. Three lines down, 9.25 / 0.25 = 37.
        EXPECT_EQ(canvas.linesLeft(), 40);
        for (int line = 0; line < 3; ++line)
            canvas.newLine();
        EXPECT_DOUBLE_EQ(canvas.lineTop(), 1.25);
        EXPECT_EQ(canvas.linesLeft(), 37);
        canvas.setLineBottom(10.6); // a line ending below the section's bottom is not left
        EXPECT_EQ(canvas.linesLeft(), 0);
        canvas.setLineTop(10.2); // 0.3 in left: one whole line
        EXPECT_EQ(canvas.linesLeft(), 1);
    });
}

TEST(PageModelTest, FontLineHeightFollowsAdjustLine)
{
    inReport([](Canvas &canvas) {
        ReportFont arial;
        arial.size = 10;
        canvas.setFont(arial);
        canvas.adjustLine();
        // Liberation Sans: ascent 1854, descent 434, line gap 67 of 2048 units, at 10/72 inch.
        EXPECT_NEAR(canvas.lineHeight(), (1854.0 + 434 + 67) / 2048 * 10 / 72, 0.002);
        // The font height leaves out the line gap: about 0.155 inch against a line height of
        // 0.160.
        EXPECT_NEAR(canvas.fontHeight(), (1854.0 + 434) / 2048 * 10 / 72, 0.002);
        arial.size = 20;
        canvas.setFont(arial);
        // Still the 10-point height: setFont alone leaves the line height as it was, and
        // adjustLine then doubles it.
        const double before = canvas.lineHeight();
        canvas.adjustLine();
        EXPECT_NEAR(canvas.lineHeight(), 2 * before, 0.002);
    });
}

// Global because Qt's message handler is a plain function pointer and can capture nothing.
QStringList qtWarnings;

// Keeps messages of every type and passes none on, so even a debug message fails the test that
// installs it.
void keepQtWarning(QtMsgType, const QMessageLogContext &, const QString &message)
{
    qtWarnings.append(message);
}

// A size a scale or a stored height made 0 (or less) is measured, spaced and drawn at 1 point, as a
// 1-point font is, and never reaches Qt, which would keep its 12-point default.
TEST(PageModelTest, AFontOfNoSizeIsTheLeastSize)
{
    qtWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepQtWarning);
    inReport([](Canvas &canvas) {
        ReportFont least;
        least.size = 1;
        canvas.setFont(least);
        const double width = canvas.textWidth("2000' 0\"");
        const double height = canvas.fontHeight();
        // With a width of 0 the width comparisons below would prove nothing. Stopping here leaves
        // only the lambda, so the message handler is still put back.
        ASSERT_GT(width, 0);
        for (const double size : {0.0, -3.0}) {
            ReportFont none;
            none.size = size;
            canvas.setFont(none);
            canvas.adjustLine();
            EXPECT_DOUBLE_EQ(canvas.textWidth("2000' 0\""), width) << size;
            EXPECT_DOUBLE_EQ(canvas.fontHeight(), height) << size;
            canvas.printXY(1, 1, "2000' 0\"");
        }
    });
    // Put back only after the report is finished, so messages from drawing are caught too. The
    // handler is process-wide and would otherwise stay for later tests.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(qtWarnings.isEmpty()) << qtWarnings.join(QStringLiteral("\n")).toStdString();
}

TEST(PageModelTest, PositionsAreBaselinesAndComeBackFromTheStack)
{
    inReport([](Canvas &canvas) {
        canvas.gotoXY(1.0, 2.0);
        EXPECT_DOUBLE_EQ(canvas.y(), 2.0);
        EXPECT_NEAR(canvas.lineTop(), 2.0 - canvas.fontAscent(), 1e-12);
        canvas.pushPosition();
        canvas.gotoXY(5.0, 6.0);
        canvas.popPosition();
        EXPECT_DOUBLE_EQ(canvas.x(), 1.0);
        EXPECT_DOUBLE_EQ(canvas.y(), 2.0);
    });
}

// Each call gives 4.0 a different meaning: the text's end, its middle, or its decimal point.
// "12.50" has two characters before the point, 2/12 inch, and so starts near 3.83.
TEST(PageModelTest, TextIsPlacedByItsAlignment)
{
    ReportEvents events;
    events.print = [](Canvas &canvas) {
        canvas.setFont(courierTen());
        canvas.gotoXY(0, 1.0);
        canvas.printRight("right", 4.0);
        canvas.printCenter("centre", 4.0);
        canvas.printAligned("12.50", 4.0);
        canvas.printAligned("1250", 4.0);
    };
    const Document document = generateReport(events);
    const std::vector<PrintedText> texts = printedTexts(document.page(0));
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_NEAR(texts[0].x + texts[0].width, 4.0, 1e-9);
    EXPECT_NEAR(texts[1].x + texts[1].width / 2, 4.0, 1e-9);
    EXPECT_NEAR(texts[2].x, 4.0 - 2 * CourierTenWidth, 0.002); // "12" before the point
    EXPECT_NEAR(texts[3].x + texts[3].width, 4.0, 1e-9); // no point: the text ends there
    EXPECT_DOUBLE_EQ(texts[0].baseline, 1.0);
}

// The numbered fonts and the stack are separate: restoreFont(7) leaves the pushed font in place
// for popFont. Arial is set before each, so neither check can pass on a font that never changed.
TEST(PageModelTest, NumberedFontsAndTheFontStack)
{
    inReport([](Canvas &canvas) {
        ReportFont timesBold;
        timesBold.name = "Times New Roman";
        timesBold.bold = true;
        canvas.setFont(timesBold);
        canvas.saveFont(7);
        canvas.pushFont();
        canvas.setFont("Arial", 4);
        canvas.restoreFont(7);
        EXPECT_EQ(canvas.font(), timesBold);
        canvas.setFont("Arial", 4);
        canvas.popFont();
        EXPECT_EQ(canvas.font(), timesBold);
    });
}

} // namespace
} // namespace report
