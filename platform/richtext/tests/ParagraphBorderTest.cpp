// Paragraph borders given from code, as the editor's border dialog gives them: runs of the same
// border share a frame, other borders split them, tables keep their cells; the document written
// and read again keeps what was given, and the page draws the frame's lines.
#include "RtfSamples.h"

#include <testcases/TestCases.h>

#include "Pictures.h"
#include "richtext/RichDocument.h"

#include <report/Canvas.h>
#include <report/Report.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using richtext::ParagraphBorder;
using richtext::ParagraphSide;
using richtext::RichDocument;

constexpr richtext::ParagraphSides AllSides =
    ParagraphSide::Top | ParagraphSide::Left | ParagraphSide::Bottom | ParagraphSide::Right;

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// The body's flow: plain paragraphs by their text, each bordered run in brackets with its
// paragraphs split by "/", a table as "<table>"; the empty paragraphs frames leave before them are
// no paragraphs of the text and are left out.
std::string flowOf(const QTextDocument &document)
{
    std::vector<std::string> items;
    for (auto item = document.rootFrame()->begin(); !item.atEnd(); ++item) {
        auto *table = qobject_cast<QTextTable *>(item.currentFrame());
        if (table == nullptr) {
            const QTextBlock block = item.currentBlock();
            if (block.blockFormat().lineHeightType() == QTextBlockFormat::FixedHeight
                && block.blockFormat().lineHeight() == 0)
                continue;
            items.push_back(utf8(block.text()));
            continue;
        }
        if (!table->format().boolProperty(richtext::property::BorderBox)) {
            items.emplace_back("<table>");
            continue;
        }
        const QTextTableCell cell = table->cellAt(0, 0);
        std::string run = "[";
        for (QTextBlock block = cell.firstCursorPosition().block();
             block.isValid() && block.position() <= cell.lastPosition(); block = block.next())
            run += (run.size() > 1 ? "/" : "") + utf8(block.text());
        items.push_back(run + "]");
    }
    std::string flow;
    for (const std::string &item : items)
        flow += (flow.empty() ? "" : "|") + item;
    return flow;
}

std::vector<ParagraphBorder> runBorders(const QTextDocument &document)
{
    std::vector<ParagraphBorder> borders;
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (table != nullptr && table->format().boolProperty(richtext::property::BorderBox))
            borders.push_back(richtext::paragraphBorder(table->cellAt(0, 0).firstCursorPosition().block()));
    }
    return borders;
}

QTextBlock paragraphOf(const QTextDocument &document, const char *text)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text() == QString::fromLatin1(text))
            return block;
    }
    return {};
}

const ParagraphBorder box{AllSides, 30, 60};

struct BorderChangeCase
{
    const char *name;
    std::string body;
    const char *first; // the paragraphs given the border, by their text
    const char *last;
    ParagraphBorder border;
    const char *flow;
    std::vector<ParagraphBorder> runs;
};

const BorderChangeCase borderChangeCases[] = {
    {"BoxesTheMiddleParagraph", "one\\par two\\par three", "two", "two", box, "one|[two]|three", {box}},
    // A neighbour of the same border: RTF draws the two paragraphs in one frame.
    {"JoinsTheRunOfTheSameBorder", "\\pard\\box\\brdrs\\brdrw30\\brsp60 one\\par\\pard two\\par three", "two",
        "two", box, "[one/two]|three", {box}},
    {"NoSidesSplitsTheRun",
        "\\pard\\box\\brdrs\\brdrw30\\brsp60 one\\par two\\par three\\par\\pard after", "two", "two", {},
        "[one]|two|[three]|after", {box, box}},
    // The same lines further from the text are another border: a frame of their own.
    {"OtherSpacingIsARunOfItsOwn", "\\pard\\box\\brdrs\\brdrw30\\brsp60 one\\par two\\par\\pard after", "two", "two",
        {AllSides, 30, 120}, "[one]|[two]|after", {box, {AllSides, 30, 120}}},
    {"ARuleUnderTwoParagraphs", "a\\par b\\par c\\par d", "b", "c", {ParagraphSide::Bottom, 15, 0}, "a|[b/c]|d",
        {{ParagraphSide::Bottom, 15, 0}}},
    // A document never ends in a frame: an empty paragraph follows the last run.
    {"TablesKeepTheirCells", "before\\par\\trowd\\cellx2000\\intbl cell\\cell\\row\\pard after", "before", "after",
        box, "[before]|<table>|[after]|", {box, box}},
};

class ParagraphBorderChangeTest : public testcases::TestWithCase<BorderChangeCase>
{
};

CASE_TEST(ParagraphBorderChangeTest, FramesFollowTheGivenBorderAndSurviveWriting)
{
    const BorderChangeCase &row = GetParam();
    RichDocument document = RichDocument::fromRtf(rtftest::rtf(row.body), "Header.db row 1");
    const int from = paragraphOf(document.body(), row.first).position() + 1;
    const int to = paragraphOf(document.body(), row.last).position();
    const int moved = document.setParagraphBorder(from, to, row.border);

    EXPECT_EQ(flowOf(document.body()), row.flow);
    EXPECT_EQ(runBorders(document.body()), row.runs);
    // The place given stays in its paragraph, one character in.
    const QTextBlock firstAfter = document.body().findBlock(moved);
    EXPECT_EQ(utf8(firstAfter.text()), row.first);
    EXPECT_EQ(moved - firstAfter.position(), 1);
    EXPECT_EQ(richtext::paragraphBorder(firstAfter), row.border);

    const RichDocument reread = RichDocument::fromRtf(document.toRtf(), "Header.db row 1");
    EXPECT_EQ(flowOf(reread.body()), row.flow);
    EXPECT_EQ(runBorders(reread.body()), row.runs);
}

INSTANTIATE_CASES(Borders, ParagraphBorderChangeTest, borderChangeCases,
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

bool isInk(QRgb pixel)
{
    return qGray(pixel) < 128;
}

// A page of 2 x 1 inch without margins, drawn at (1, 2) inches and rendered at 100 dots an inch:
// the frame spans the page's whole text width, x 100 to 300, from y 200 down; its lines are
// 45 twips (1/32 inch, three dots) wide.
TEST(ParagraphBorderDrawingTest, ThePrintedPageDrawsTheFramesFourLines)
{
    RichDocument document = RichDocument::fromRtf(
        rtftest::rtf("\\paperw2880\\paperh1440\\margl0\\margr0\\margt0\\margb0\\fs20 first\\par second\\par after"),
        "t");
    const int from = paragraphOf(document.body(), "first").position();
    const int to = paragraphOf(document.body(), "second").position();
    (void)document.setParagraphBorder(from, to, {AllSides, 45, 0});
    report::ReportEvents events;
    events.print = [&](report::Canvas &canvas) { document.drawPage(canvas, 0, QRectF(1.0, 2.0, 2.0, 1.0)); };
    const QImage image = report::renderToImage(report::generateReport(events), 0, 100);

    constexpr int Tolerance = 2; // dots: the line's width and its anti-aliased edges
    int top = -1;
    for (int y = 190; y < 300 && top < 0; ++y) {
        if (isInk(image.pixel(200, y)))
            top = y;
    }
    EXPECT_NEAR(top, 200, Tolerance);
    // The bottom line: the first inked row below both lines of 10 points (2 x 12 points at least
    // = 1/3 inch, 33 dots) that runs across the whole width.
    int bottom = -1;
    for (int y = top + 30; y < 300 && bottom < 0; ++y) {
        int inked = 0;
        for (int x = 100 + Tolerance; x < 300 - Tolerance; ++x)
            inked += isInk(image.pixel(x, y)) ? 1 : 0;
        if (inked == 200 - 2 * Tolerance)
            bottom = y;
    }
    ASSERT_GT(bottom, top);
    EXPECT_LT(bottom, 200 + 50) << "two lines of 10 points take less than half an inch";
    // The side lines run from the top line to the bottom line, at the page's text edges.
    for (int y = top; y <= bottom; ++y) {
        bool left = false;
        bool right = false;
        for (int dx = -Tolerance; dx <= Tolerance; ++dx) {
            left = left || isInk(image.pixel(100 + dx, y));
            right = right || isInk(image.pixel(299 + dx, y));
        }
        EXPECT_TRUE(left) << "y " << y;
        EXPECT_TRUE(right) << "y " << y;
    }
    // Nothing of the frame outside the page's width.
    for (int y = 190; y < 300; ++y) {
        EXPECT_FALSE(isInk(image.pixel(100 - Tolerance - 1, y))) << "y " << y;
        EXPECT_FALSE(isInk(image.pixel(300 + Tolerance, y))) << "y " << y;
    }
}

} // namespace
