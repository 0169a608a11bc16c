// Metafiles replayed onto a report page, checked on the operations the page recorded: placement,
// pens, brushes, fonts, text, bitmaps, clips, the report's settings after a playback, and records
// that cannot be played.
#include "CanvasPainter.h"
#include "EmfWriter.h"
#include "PlaybackState.h"
#include "Player.h"

#include <testcases/TestCases.h>

#include "metafile/Playback.h"

#include <dialogs/MessageBox.h>
#include <report/PageOperations.h>
#include <report/Report.h>
#include <text/Errors.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

using emftest::Blue;
using emftest::EmfWriter;
using emftest::Fields;
using emftest::Green;
using emftest::Red;
using emftest::Stock;
using Kind = report::PageOperation::Kind;
using Operations = std::vector<report::PageOperation>;

// Ending of the text of a message box that reports a failed playback. The cause comes before it,
// as in "Division by zero EMFtoRP EnumEnhMetaFile Error", so the leading space is part of the
// expected text.
constexpr const char *EnumerationError = " EMFtoRP EnumEnhMetaFile Error";

// Chooses which of the two report calls playOnPage makes: Report takes PlayMetafileToReport, At
// takes PlayMetafileToReportAt. The cases below that pass a placement offset use At.
enum class Entry { Report, At };

// Both results of one playback. A failed playback still yields the operations recorded before the
// failure, so a case can check what was drawn as well as what was reported.
struct Played
{
    Operations operations;
    std::vector<dialogs::Message> messages;
};

// One page: `before` draws or sets up, then the metafile plays at 600 units per inch, then `after`.
Played playOnPage(const std::string &bytes, Entry entry = Entry::Report, metafile::PlacementRect rect = {},
    const std::function<void(report::Canvas &)> &before = {}, const std::function<void(report::Canvas &)> &after = {})
{
    const metafile::EmfFile file = metafile::EmfFile::fromBytes(bytes, "test.emf");
    // Must be alive while the report is generated, because the messages raised during the playback
    // are read back from it at the end.
    dialogs::ScriptedMessages messages;
    report::ReportEvents events;
    // Captures by reference, which holds because generateReport runs the handler while these
    // locals still exist.
    events.print = [&](report::Canvas &canvas) {
        if (before)
            before(canvas);
        // With 600 units per inch, a record coordinate divided by 600 is the page position in
        // inches: 1200 is expected as 2. Most expected values in the cases come from this, unless
        // the metafile sets its own mapping.
        if (entry == Entry::Report)
            metafile::PlayMetafileToReport(canvas, file, rect, 600, 600, 600.0, 600.0);
        else
            metafile::PlayMetafileToReportAt(canvas, file, rect, 600, 600, 600.0, 600.0);
        if (after)
            after(canvas);
    };
    const report::Document document = report::generateReport(events);
    // Reads page 0 alone, so an operation that landed on a later page would not show up in the
    // result.
    return {report::pageOperations(document, 0), messages.messages()};
}

// Filters without changing the order, so index n of the result is the n-th operation of that kind
// drawn. Callers take the first with at(0), which throws and fails the test when nothing of the
// kind was recorded, where operator[] would be undefined.
Operations ofKind(const Operations &operations, Kind kind)
{
    Operations result;
    std::copy_if(operations.begin(), operations.end(), std::back_inserter(result),
        [kind](const report::PageOperation &operation) { return operation.kind == kind; });
    return result;
}

// The last operation of kind `setting` before the n-th operation of kind `drawn`.
report::PageOperation settingBefore(const Operations &operations, Kind setting, Kind drawn, int n = 0)
{
    // Stays default-constructed when no such setting comes before the drawing, so a caller then
    // compares against default values instead of getting a failure from here.
    report::PageOperation last;
    for (const report::PageOperation &operation : operations) {
        if (operation.kind == setting)
            last = operation;
        // The short circuit matters: n goes down only on operations of the drawn kind. With n = 1
        // the first drawing lowers it to 0 and the second one returns the setting in force at that
        // point.
        if (operation.kind == drawn && n-- == 0)
            return last;
    }
    // ADD_FAILURE marks the test as failed but does not leave the function, so a value still has
    // to be returned.
    ADD_FAILURE() << "fewer drawings than asked for";
    return last;
}

// Positions are inches that went through floating-point scaling and offsets, so they are compared
// within 1e-9 inch, not bit for bit.
void expectNear(QPointF actual, QPointF expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

// Wraps a 1-bit bitmap in a metafile; `use` adds the record that draws it and hands back the same
// writer. The lambdas passed in spell out the return type EmfWriter & because a deduced type would
// be a copy, which cannot bind to the reference the std::function returns.
std::string oneBitDib(int width, int height, const std::function<EmfWriter &(EmfWriter &, const emftest::Dib &)> &use)
{
    // Bitmap rows are padded to 32 bits: a width of 40 gives 71 / 32 = 2 words, so 8 bytes, and a
    // width of 1000 gives 32 words, so 128 bytes. The fill byte 0x55 is 01010101 in bits, so the
    // two palette colours alternate along a row.
    const int stride = (width + 31) / 32 * 4;
    const emftest::Dib source = emftest::dib(
        width, height, 1, 0, {0x000000, 0xFFFFFF}, std::string(static_cast<std::size_t>(stride * height), '\x55'));
    EmfWriter writer;
    return use(writer, source).bytes();
}

// One row of the table: a metafile to build, how to play it and what to check. The metafile is a
// function, so its bytes are built when the test runs and not while the static table is
// initialised.
struct PlaybackCase
{
    // Becomes part of the googletest name, so it has to be unique in the table and made of letters
    // and digits.
    const char *name;
    std::function<std::string()> metafile;
    std::function<void(const Played &)> expect;
    // Rows that leave out the last two members play through PlayMetafileToReport with an empty
    // placement rectangle.
    Entry entry = Entry::Report;
    metafile::PlacementRect rect = {};
};

// Each row runs as a test of its own through RecordsThePagesOperations. A new row needs a name, a
// builder and a check; the operations it sees are in drawing order.
const PlaybackCase playbackCases[] = {
    {"HeaderOnlyDrawsNothing", [] { return EmfWriter().bytes(); },
        [](const Played &played) {
            // The whole list must be empty, settings included: the default pen and other state a
            // playback sets up leave no operation on the page until something is drawn.
            EXPECT_TRUE(played.operations.empty());
            EXPECT_TRUE(played.messages.empty());
        }},
    // Before any map-mode record a height is 1/1440 inch: 240 twips are 12 points.
    {"FontHeightInTwips",
        [] {
            return EmfWriter()
                .createFont(1, -240, 400, u"Arial")
                .value(emftest::SELECTOBJECT, 1)
                .textOut(emftest::EXTTEXTOUTW, 600, 1200, u"Hi")
                .bytes();
        },
        [](const Played &played) {
            const report::PageOperation font = settingBefore(played.operations, Kind::Font, Kind::Text);
            EXPECT_EQ(font.fontSize, 12);
            EXPECT_EQ(font.fontName, "Arial");
            // Two scales are at work: the position counts 600 units per inch, so (600, 1200) is
            // (1, 2), while the font height above counts 1440 per inch.
            expectNear(ofKind(played.operations, Kind::Text).at(0).baseline, {1, 2});
        }},
    // In the text map mode the height is screen pixels: 16 of them at 96 per inch are 12 points.
    {"FontHeightInScreenPixels",
        [] {
            return EmfWriter()
                .value(emftest::SETMAPMODE, 1)
                .createFont(1, -16, 400, u"Arial")
                .value(emftest::SELECTOBJECT, 1)
                .textOut(emftest::EXTTEXTOUTW, 0, 600, u"Hi")
                .bytes();
        },
        [](const Played &played) { EXPECT_EQ(settingBefore(played.operations, Kind::Font, Kind::Text).fontSize, 12); }},
    // 6 twips are 0.3 point, rounded to none: the text prints at the least size, where a height of
    // 0 asks for the default font's size.
    {"FontHeightRoundedToNothing",
        [] {
            return EmfWriter()
                .createFont(1, -6, 400, u"Arial")
                .createFont(2, 0, 400, u"Arial")
                .value(emftest::SELECTOBJECT, 1)
                .textOut(emftest::EXTTEXTOUTW, 600, 600, u"a")
                .value(emftest::SELECTOBJECT, 2)
                .textOut(emftest::EXTTEXTOUTW, 600, 1200, u"b")
                .bytes();
        },
        [](const Played &played) {
            // The two heights must not fall together: the rounded one gives size 1, the explicit 0
            // gives the default size 10.
            EXPECT_EQ(settingBefore(played.operations, Kind::Font, Kind::Text, 0).fontSize, 1);
            EXPECT_EQ(settingBefore(played.operations, Kind::Font, Kind::Text, 1).fontSize, 10);
        }},
    {"OnlyWeight700IsBold",
        [] {
            // Weight 600 is called semibold on the usual scale, yet it has to come out plain here;
            // the two fonts differ in weight alone.
            return EmfWriter()
                .createFont(1, -240, 600, u"Arial")
                .createFont(2, -240, 700, u"Arial")
                .value(emftest::SELECTOBJECT, 1)
                .textOut(emftest::EXTTEXTOUTW, 600, 600, u"a")
                .value(emftest::SELECTOBJECT, 2)
                .textOut(emftest::EXTTEXTOUTW, 600, 1200, u"b")
                .bytes();
        },
        [](const Played &played) {
            EXPECT_FALSE(settingBefore(played.operations, Kind::Font, Kind::Text, 0).bold);
            EXPECT_TRUE(settingBefore(played.operations, Kind::Font, Kind::Text, 1).bold);
        }},
    // Widths land in printer dots (1/96 inch): 3/600 inch is 0.48 dot and draws the one-dot
    // minimum, as width 0 does; 30/600 inch is 4.8 dots, rounded to 5.
    {"PenWidthsInPrinterDots",
        [] {
            // Each pen is selected just before its own line, so line index 0 goes with pen 1,
            // index 1 with pen 2 and index 2 with pen 3. No MOVETO is needed: the first line
            // starts at the origin and each later one where the last ended.
            return EmfWriter()
                .createPen(1, 0, 3, Red)
                .createPen(2, 0, 30, Red)
                .createPen(3, 0, 0, Red)
                .value(emftest::SELECTOBJECT, 1)
                .lineTo(600, 0)
                .value(emftest::SELECTOBJECT, 2)
                .lineTo(600, 600)
                .value(emftest::SELECTOBJECT, 3)
                .lineTo(0, 600)
                .bytes();
        },
        [](const Played &played) {
            EXPECT_EQ(settingBefore(played.operations, Kind::Pen, Kind::Line, 0).penWidth, 1);
            EXPECT_EQ(settingBefore(played.operations, Kind::Pen, Kind::Line, 1).penWidth, 5);
            EXPECT_EQ(settingBefore(played.operations, Kind::Pen, Kind::Line, 2).penWidth, 1);
            EXPECT_EQ(settingBefore(played.operations, Kind::Pen, Kind::Line, 1).color, QColor(Qt::red));
        }},
    {"StockBlackPenAndNullBrush",
        [] {
            // A red pen and a blue brush are selected first, so the black pen and the empty brush
            // found on the rectangle can come only from the two stock selections that follow, not
            // from objects left untouched.
            return EmfWriter()
                .createPen(1, 0, 60, Red)
                .createBrush(2, 0, Blue)
                .value(emftest::SELECTOBJECT, 1)
                .value(emftest::SELECTOBJECT, 2)
                .value(emftest::SELECTOBJECT, Stock | 7)
                .value(emftest::SELECTOBJECT, Stock | 5)
                .box(emftest::RECTANGLE, 600, 600, 1200, 1200)
                .bytes();
        },
        [](const Played &played) {
            const report::PageOperation pen = settingBefore(played.operations, Kind::Pen, Kind::Rectangle);
            EXPECT_EQ(pen.color, QColor(Qt::black));
            EXPECT_EQ(pen.penWidth, 1);
            EXPECT_EQ(settingBefore(played.operations, Kind::Brush, Kind::Rectangle).brushStyle, Qt::NoBrush);
        }},
    {"ZeroDenominatorEndsThePlayback",
        [] {
            // The record holds numerator and denominator for x, then the same pair for y, so the 0
            // is the horizontal denominator. The lines on either side show where the playback
            // stopped.
            return EmfWriter()
                .lineTo(600, 600)
                .record(emftest::SCALEWINDOWEXTEX, Fields().i32(1).i32(0).i32(1).i32(1))
                .lineTo(1200, 0)
                .bytes();
        },
        [](const Played &played) {
            // The line before the bad record stays on the page and the one after it is not drawn.
            // The error does not escape generateReport; it turns into one message box.
            EXPECT_EQ(ofKind(played.operations, Kind::Line).size(), 1U);
            ASSERT_EQ(played.messages.size(), 1U);
            EXPECT_EQ(played.messages[0].text, std::string("Division by zero") + EnumerationError);
            EXPECT_EQ(played.messages[0].style, dialogs::Style::Information);
            EXPECT_EQ(played.messages[0].buttons, dialogs::Buttons::Ok);
        }},
    // Window 1440 over viewport 600: (1440, 720) is device (600, 300), an inch across and half down.
    {"AnisotropicPoint",
        [] {
            return EmfWriter()
                .value(emftest::SETMAPMODE, 8)
                .extent(emftest::SETWINDOWEXTEX, 1440, 1440)
                .extent(emftest::SETVIEWPORTEXTEX, 600, 600)
                .lineTo(1440, 720)
                .bytes();
        },
        [](const Played &played) {
            const QLineF line = ofKind(played.operations, Kind::Line).at(0).line;
            // Nothing moved the current position, so the line starts at the logical origin, which
            // this mapping leaves at (0, 0).
            expectNear(line.p1(), {0, 0});
            expectNear(line.p2(), {1, 0.5});
        }},
    {"NoOperationRectangleOutlinedInTheBackground",
        [] {
            // Raster operation 11 is GDI's "no operation", under which a pen would leave the
            // surface unchanged. The player still draws the rectangle, but with the background
            // colour as its outline, so green is expected and not the selected pen's red.
            return EmfWriter()
                .value(emftest::SETBKCOLOR, Green)
                .createPen(1, 0, 0, Red)
                .value(emftest::SELECTOBJECT, 1)
                .value(emftest::SETROP2, 11)
                .box(emftest::RECTANGLE, 600, 600, 1200, 1200)
                .bytes();
        },
        [](const Played &played) {
            EXPECT_EQ(settingBefore(played.operations, Kind::Pen, Kind::Rectangle).color, QColor(Qt::green));
        }},
    {"ZeroHeightOpaqueRectangleIsALineInTheBrushColour",
        [] {
            // Option 2 is the opaque flag, which fills the given rectangle. Top and bottom are
            // both 600, so no area is left to fill, and it is drawn as a line from (1, 1) to (2,
            // 1). The empty string must add no text operation.
            return EmfWriter()
                .createBrush(1, 0, Blue)
                .value(emftest::SELECTOBJECT, 1)
                .textOut(emftest::EXTTEXTOUTW, 0, 0, u"", 2, {600, 600, 1200, 600})
                .bytes();
        },
        [](const Played &played) {
            EXPECT_EQ(settingBefore(played.operations, Kind::Pen, Kind::Line).color, QColor(Qt::blue));
            // The line is copied out of the temporary vector in the same statement; a reference to
            // it would dangle on the next one.
            const QLineF line = ofKind(played.operations, Kind::Line).at(0).line;
            expectNear(line.p1(), {1, 1});
            expectNear(line.p2(), {2, 1});
            EXPECT_TRUE(ofKind(played.operations, Kind::Text).empty());
        }},
    {"WideBitmapReducedTo1024",
        [] {
            return oneBitDib(2048, 1024, [](EmfWriter &writer, const emftest::Dib &source) -> EmfWriter & {
                return writer.stretchDiBits({600, 600, 1800, 1200}, 2048, 1024, source);
            });
        },
        [](const Played &played) {
            const report::PageOperation image = ofKind(played.operations, Kind::Image).at(0);
            // The width of 2048 is twice the limit, so both sides are halved to 1024 x 512 and the
            // proportions stay. The place on the page does not follow the reduction: 600 to 1800
            // is still 1 to 3 inches.
            EXPECT_EQ(image.imageSize, QSize(1024, 512));
            expectNear(image.rect.topLeft(), {1, 1});
            expectNear(image.rect.bottomRight(), {3, 2});
        }},
    {"TallBitmapReducedTo768",
        [] {
            return oneBitDib(1000, 1500, [](EmfWriter &writer, const emftest::Dib &source) -> EmfWriter & {
                return writer.stretchDiBits({0, 0, 600, 900}, 1000, 1500, source);
            });
        },
        [](const Played &played) {
            // The width of 1000 is within 1024, so the height alone forces this reduction: 768 /
            // 1500 is 0.512, and 1000 times that is 512.
            EXPECT_EQ(ofKind(played.operations, Kind::Image).at(0).imageSize, QSize(512, 768));
        }},
    {"SmallBitmapKeepsItsSize",
        [] {
            // Exactly on both limits, 1024 and 768, which still counts as small enough. The target
            // of 1 x 1.5 inches has other proportions, and that does not change the pixel size
            // either.
            return oneBitDib(1024, 768, [](EmfWriter &writer, const emftest::Dib &source) -> EmfWriter & {
                return writer.stretchDiBits({0, 0, 600, 900}, 1024, 768, source);
            });
        },
        [](const Played &played) {
            EXPECT_EQ(ofKind(played.operations, Kind::Image).at(0).imageSize, QSize(1024, 768));
        }},
    {"BitBltAtFullSize",
        [] {
            return oneBitDib(40, 20, [](EmfWriter &writer, const emftest::Dib &source) -> EmfWriter & {
                // bitBlt takes a corner and a size where stretchDiBits takes two corners: (600,
                // 1200) with 1200 x 600 runs from (1, 2) to (3, 3) inches.
                return writer.bitBlt(600, 1200, 1200, 600, &source);
            });
        },
        [](const Played &played) {
            const report::PageOperation image = ofKind(played.operations, Kind::Image).at(0);
            EXPECT_EQ(image.imageSize, QSize(40, 20));
            expectNear(image.rect.topLeft(), {1, 2});
            expectNear(image.rect.bottomRight(), {3, 3});
        }},
    // A run-length picture is drawn like any other: 4 red pixels, end of line, 4 green, end of bitmap.
    {"RunLengthBitmap",
        [] {
            const emftest::Dib source = emftest::dib(
                4, 2, 8, 1, {0xFF0000, 0x00FF00}, Fields().u8(4).u8(0).u8(0).u8(0).u8(4).u8(1).u8(0).u8(1).str(), 2);
            return EmfWriter().bitBlt(600, 1200, 1200, 600, &source).lineTo(1200, 0).bytes();
        },
        [](const Played &played) {
            EXPECT_TRUE(played.messages.empty());
            const report::PageOperation image = ofKind(played.operations, Kind::Image).at(0);
            EXPECT_EQ(image.imageSize, QSize(4, 2));
            expectNear(image.rect.topLeft(), {1, 2});
            // The line after the bitmap shows that the playback went on to the end once the runs
            // were decoded.
            EXPECT_EQ(ofKind(played.operations, Kind::Line).size(), 1U);
        }},
    // PATCOPY fills with the brush; an operation off the list (0xAA0029, the destination) draws nothing.
    {"BitBltWithoutSource",
        [] {
            return EmfWriter()
                .createBrush(1, 0, Blue)
                .value(emftest::SELECTOBJECT, 1)
                .bitBlt(600, 600, 600, 300, nullptr, 0x00F00021)
                .bitBlt(600, 600, 600, 300, nullptr, 0x00AA0029)
                .bytes();
        },
        [](const Played &played) {
            // Both blits cover the same area, so the count tells them apart: one rectangle means
            // the second operation drew nothing.
            const Operations rectangles = ofKind(played.operations, Kind::Rectangle);
            ASSERT_EQ(rectangles.size(), 1U);
            EXPECT_EQ(rectangles[0].rect, QRectF(1, 1, 1, 0.5));
            // The fill must carry no outline, or the rectangle would grow by the pen's width and
            // show the colour of whatever pen is selected.
            EXPECT_EQ(settingBefore(played.operations, Kind::Pen, Kind::Rectangle).penStyle, Qt::NoPen);
            EXPECT_EQ(settingBefore(played.operations, Kind::Brush, Kind::Rectangle).color, QColor(Qt::blue));
        }},
    {"PolylineToDrawsAsPolyline",
        [] {
            // The same points go through four record types: with and without the "to", in 32-bit
            // and 16-bit coordinates. In GDI the "to" forms start at the current position, which
            // is moved to (5, 5) inches first.
            const std::vector<std::pair<int, int>> points = {{600, 600}, {1200, 900}, {300, 1800}};
            return EmfWriter()
                .moveTo(3000, 3000)
                .poly(emftest::POLYLINE, points)
                .poly(emftest::POLYLINETO, points)
                .poly(emftest::POLYLINE16, points)
                .poly(emftest::POLYLINETO16, points)
                .bytes();
        },
        [](const Played &played) {
            const Operations polylines = ofKind(played.operations, Kind::Polyline);
            ASSERT_EQ(polylines.size(), 4U);
            // The point (5, 5) is absent from the expected list: the player draws the "to" records
            // from their own first point, so all four results are equal. The values are the
            // record's divided by 600, such as 900 to 1.5 and 300 to 0.5.
            const std::vector<QPointF> expected = {{1, 1}, {2, 1.5}, {0.5, 3}};
            for (const report::PageOperation &polyline : polylines)
                EXPECT_EQ(polyline.points, expected);
        }},
    {"Polygons",
        [] {
            return EmfWriter()
                .poly(emftest::POLYGON, {{0, 0}, {600, 0}, {600, 600}})
                .poly(emftest::POLYGON16, {{0, 0}, {600, 0}, {600, 600}})
                .bytes();
        },
        [](const Played &played) {
            const Operations polygons = ofKind(played.operations, Kind::Polygon);
            ASSERT_EQ(polygons.size(), 2U);
            // The three points come back as given, with the first not repeated at the end; closing
            // the outline is left to the polygon operation.
            EXPECT_EQ(polygons[1].points, (std::vector<QPointF>{{0, 0}, {1, 0}, {1, 1}}));
        }},
    // The offset (5000, 2500) / 10,000 inch moves lines and not rectangles.
    {"AtOffsetMovesLinesNotRectangles",
        [] { return EmfWriter().lineTo(600, 600).box(emftest::RECTANGLE, 0, 0, 600, 600).bytes(); },
        [](const Played &played) {
            // The line runs between the same corners as the rectangle, so without an offset both
            // differences would be 0. Comparing the two with each other leaves out any shift they
            // have in common.
            const QLineF line = ofKind(played.operations, Kind::Line).at(0).line;
            const QRectF rect = ofKind(played.operations, Kind::Rectangle).at(0).rect;
            expectNear(line.p1() - rect.topLeft(), {0.5, 0.25});
            expectNear(line.p2() - rect.bottomRight(), {0.5, 0.25});
        },
        Entry::At, {0, 0, 5000, 2500}},
    {"ArcsChordsPiesWithOrigin",
        [] {
            // All three records share the box (0, 0)-(600, 600), followed by a start point on its
            // right edge and an end point on its left.
            return EmfWriter()
                .record(emftest::ARC, Fields().rect(0, 0, 600, 600).i32(600).i32(300).i32(0).i32(300))
                .record(emftest::CHORD, Fields().rect(0, 0, 600, 600).i32(600).i32(300).i32(0).i32(300))
                .record(emftest::PIE, Fields().rect(0, 0, 600, 600).i32(600).i32(300).i32(0).i32(300))
                .bytes();
        },
        [](const Played &played) {
            // An offset of 10,000 is one inch each way, so the one-inch box at the origin is
            // expected at (1, 1). Arcs, chords and pies thus follow the offset, unlike the
            // rectangle in the case before.
            for (Kind kind : {Kind::Arc, Kind::Chord, Kind::Pie})
                EXPECT_EQ(ofKind(played.operations, kind).at(0).rect, QRectF(1, 1, 1, 1));
        },
        Entry::At, {0, 0, 10000, 10000}},
    {"RegionFillsItsBoundsWithTheNamedBrush",
        [] {
            // The brush is never selected: FILLRGN names it by its index in the last field. The
            // second record names index 9, where no object was created.
            return EmfWriter()
                .createBrush(1, 2, Red, 4)
                .record(emftest::FILLRGN, Fields().rect(600, 600, 1200, 1200).u32(0).u32(1))
                .record(emftest::FILLRGN, Fields().rect(600, 600, 1200, 1200).u32(0).u32(9))
                .bytes();
        },
        [](const Played &played) {
            const Operations fills = ofKind(played.operations, Kind::FillRectangle);
            // One fill for two records: a region whose brush index is empty is skipped. The region
            // has no rectangles of its own, so the filled area comes from the bounds at the start
            // of the record.
            ASSERT_EQ(fills.size(), 1U);
            EXPECT_EQ(fills[0].rect, QRectF(1, 1, 1, 1));
            EXPECT_EQ(fills[0].brushStyle, Qt::CrossPattern);
            EXPECT_EQ(fills[0].color, QColor(Qt::red));
        }},
    // The euro sign is 0x80 in Windows-1252; U+0100 has no place there; a character 0 is left out.
    {"WideTextInWindows1252",
        [] {
            // The zero character is appended as a char16_t because one inside the literal would
            // end the string where a pointer is converted to std::u16string.
            return EmfWriter()
                .textOut(emftest::EXTTEXTOUTW, 0, 600, std::u16string(u"\u20AC\u0100a") + char16_t(0) + u"\u201Cb")
                .textOut(emftest::EXTTEXTOUTA, 0, 1200, std::u16string(u"A") + char16_t(0) + u"\u00E9")
                .bytes();
        },
        [](const Played &played) {
            const Operations texts = ofKind(played.operations, Kind::Text);
            ASSERT_EQ(texts.size(), 2U);
            EXPECT_EQ(texts[0].text, "\u20AC?a\u201Cb");
            EXPECT_EQ(texts[1].text, "A\u00E9");
        }},
    {"SaveAndRestoreBringBackTheClip",
        [] {
            // The save happens while no clip is set; -1 restores the most recently saved level.
            return EmfWriter()
                .record(emftest::SAVEDC)
                .box(emftest::INTERSECTCLIPRECT, 0, 0, 1200, 1200)
                .record(emftest::RESTOREDC, Fields().i32(-1))
                .lineTo(600, 600)
                .bytes();
        },
        [](const Played &played) {
            const Operations clips = ofKind(played.operations, Kind::Clip);
            ASSERT_EQ(clips.size(), 2U);
            EXPECT_EQ(clips[0].rect, QRectF(0, 0, 2, 2));
            // A null rectangle records that the clip was removed, which is the state at the time
            // of the save.
            EXPECT_TRUE(clips[1].rect.isNull());
        }},
    // The world transform doubles; restoring the last saved level makes it the identity again.
    {"WorldTransformUntilTheLastRestore",
        [] {
            // 0x40000000 is 2.0 as a 32-bit float, placed in the two diagonal fields of the
            // matrix; the other four fields are 0. The save happens while the doubling is in
            // force, and yet the restore is expected to end it.
            return EmfWriter()
                .record(
                    emftest::SETWORLDTRANSFORM, Fields().u32(0x40000000).u32(0).u32(0).u32(0x40000000).u32(0).u32(0))
                .lineTo(300, 300)
                .record(emftest::SAVEDC)
                .record(emftest::RESTOREDC, Fields().i32(-1))
                .lineTo(600, 600)
                .bytes();
        },
        [](const Played &played) {
            const Operations lines = ofKind(played.operations, Kind::Line);
            ASSERT_EQ(lines.size(), 2U);
            // Doubled by the transform: 300 becomes 600 device units, which is 1 inch.
            expectNear(lines[0].line.p2(), {1, 1});
            // The current position is kept in logical units. The first line ended at (300, 300),
            // drawn at 1 inch under the doubling; with the identity back, the same point is at 0.5
            // inch, and the next line starts there.
            expectNear(lines[1].line.p1(), {0.5, 0.5});
            expectNear(lines[1].line.p2(), {1, 1});
        }},
    {"TextColourAndShapes",
        [] {
            return EmfWriter()
                .value(emftest::SETTEXTCOLOR, Red)
                .textOut(emftest::EXTTEXTOUTW, 0, 600, u"x")
                .box(emftest::ELLIPSE, 0, 0, 600, 300)
                .record(emftest::ROUNDRECT, Fields().rect(600, 0, 1200, 600).i32(60).i32(60))
                .bytes();
        },
        [](const Played &played) {
            // The page has no operation for the text colour alone; it travels with the font, so
            // the Font operation is where red has to appear.
            EXPECT_EQ(settingBefore(played.operations, Kind::Font, Kind::Text).color, QColor(Qt::red));
            EXPECT_EQ(ofKind(played.operations, Kind::Ellipse).at(0).rect, QRectF(0, 0, 1, 0.5));
            EXPECT_EQ(ofKind(played.operations, Kind::RoundRectangle).at(0).rect, QRectF(1, 0, 1, 1));
        }},
};

class PlaybackTest : public testcases::TestWithCase<PlaybackCase>
{
};

CASE_TEST(PlaybackTest, RecordsThePagesOperations)
{
    // The whole test body for every row: build the bytes, play them on one page, pass the result
    // to the row's own check.
    GetParam().expect(playOnPage(GetParam().metafile(), GetParam().entry, GetParam().rect));
}

INSTANTIATE_CASES(EdgeCases, PlaybackTest, playbackCases,
    [](const testing::TestParamInfo<PlaybackCase> &row) { return std::string(row.param.name); });

TEST(PenWidthTest, ScalesWithTheReportsResolutionHalvesToEven)
{
    // The state starts with a device resolution of 600 both ways and the mapping of a metafile
    // that has set none, so one logical unit is one device unit.
    metafile::PlaybackState state(600, 600, {});
    EXPECT_EQ(std::nearbyint(metafile::ReportPenWidth(state, 3, 600)), 3);
    // 1.5 rounds half to even.
    EXPECT_EQ(std::nearbyint(metafile::ReportPenWidth(state, 3, 300)), 2);
    // Window 1440 over viewport 600: 3 logical units are 1.25 device units, rounded to 1.
    state.mapMode = metafile::MapMode::Anisotropic;
    state.windowExtent = {1440, 1440};
    state.viewportExtent = {600, 600};
    // Compared without nearbyint, unlike the calls above: the rounding from 1.25 to a whole device
    // unit takes place inside ReportPenWidth, so the result is exactly 1.
    EXPECT_EQ(metafile::ReportPenWidth(state, 3, 600), 1);
    // A horizontal viewport extent of 0 leaves no usable scale, and the call has to throw instead
    // of returning a width. The cast to void discards the result on purpose.
    state.viewportExtent = {0, 600};
    EXPECT_THROW((void)metafile::ReportPenWidth(state, 3, 600), platform::Error);
}

// A STRETCHDIBITS record stretches its source into a new black bitmap with its raster operation:
// a red source stays red, inverts to cyan, or gives way to black or white.
struct RasterOperationCase
{
    const char *name;
    std::uint32_t rop;
    // The expected colour of the result. qRgb sets alpha to 255, so the comparison also asks for
    // an opaque pixel.
    QRgb pixel;
};

const RasterOperationCase rasterOperationCases[] = {
    {"SourceCopy", 0x00CC0020, qRgb(255, 0, 0)},
    {"NotSourceCopy", 0x00330008, qRgb(0, 255, 255)},
    {"Blackness", 0x00000042, qRgb(0, 0, 0)},
    {"Whiteness", 0x00FF0062, qRgb(255, 255, 255)},
};

class RasterOperationTest : public testcases::TestWithCase<RasterOperationCase>
{
};

// The source is a single pixel, so the pixel at (0, 0) of the result stands for the whole image.
// Its bytes begin with zeros, which is why the string is built with an explicit length of 4;
// without it, it would be empty.
CASE_TEST(RasterOperationTest, StretchDiBitsAppliesItToTheSource)
{
    // One red pixel at 24 bits: blue, green, red, and a byte to end the row on a word.
    const emftest::Dib red = emftest::dib(1, 1, 24, 0, {}, std::string("\0\0\xFF\0", 4));
    const Played played = playOnPage(EmfWriter().stretchDiBits({0, 0, 600, 600}, 1, 1, red, GetParam().rop).bytes());
    EXPECT_TRUE(played.messages.empty());
    const Operations images = ofKind(played.operations, Kind::Image);
    // Has to be an assertion that stops the test, since the next line indexes the list without a
    // bounds check.
    ASSERT_EQ(images.size(), 1U);
    EXPECT_EQ(images[0].image.pixel(0, 0), GetParam().pixel);
}

INSTANTIATE_CASES(Operations, RasterOperationTest, rasterOperationCases,
    [](const testing::TestParamInfo<RasterOperationCase> &row) { return std::string(row.param.name); });

// Records every pen the player hands the canvas.
class PenSpy : public metafile::CanvasPainter
{
public:
    using CanvasPainter::CanvasPainter;
    // Notes the pen and then passes it on, so the canvas is set up as it would be without the spy
    // and the playback runs unchanged.
    void setPen(const report::Pen &pen) override
    {
        pens.push_back(pen);
        CanvasPainter::setPen(pen);
    }
    // In the order of the calls, repeats included, which lets a test address a pen by its place in
    // the sequence.
    std::vector<report::Pen> pens;
};

// Pen 2 is deleted without ever being selected, pen 1 while it is in use. The canvas must not keep
// drawing with a deleted object, so the second deletion has to hand it the default pen.
TEST(PlaybackObjectsTest, DeletingTheSelectedPenSetsTheDefaultPen)
{
    const metafile::EmfFile file = metafile::EmfFile::fromBytes(EmfWriter()
                                                                    .createPen(1, 0, 60, Red)
                                                                    .createPen(2, 0, 60, Green)
                                                                    .value(emftest::SELECTOBJECT, 1)
                                                                    .value(emftest::DELETEOBJECT, 2)
                                                                    .value(emftest::DELETEOBJECT, 1)
                                                                    .bytes(),
        "delete.emf");
    std::vector<report::Pen> pens;
    report::ReportEvents events;
    events.print = [&](report::Canvas &canvas) {
        PenSpy spy(canvas);
        // Calls playback directly because it takes the painter as an argument, which is where the
        // spy goes in.
        metafile::playback(spy, file, 600, 600, {});
        // Copied out here because the spy is destroyed when the handler returns.
        pens = spy.pens;
    };
    (void)report::generateReport(events);
    // The playback's own default, the selection, the deletion, then the caller's pen restored twice.
    ASSERT_GE(pens.size(), 3U);
    // A width of 60 at 600 per inch is 0.1 inch, or 9.6 printer dots of 1/96 inch, rounded to 10.
    EXPECT_EQ(pens[1], (report::Pen{Qt::red, report::PenStyle::Solid, 10, report::PenMode::Copy}));
    EXPECT_EQ(pens[2], (report::Pen{Qt::black, report::PenStyle::Solid, 1, report::PenMode::Copy}));
}

// Whatever a metafile changes, the caller's pen, brush, font, text background and clip must be as
// before once it has played. The tab stops are the exception: they end up empty.
TEST(PlaybackStateTest, TheReportsSettingsAndClipComeBack)
{
    const report::Pen pen{Qt::red, report::PenStyle::Dash, 3, report::PenMode::Copy};
    const report::Brush brush{Qt::blue, report::BrushStyle::Cross, QImage()};
    report::ReportFont font;
    font.name = "Times New Roman";
    font.size = 14;
    font.bold = true;
    font.color = Qt::green;
    // Replaces the pen, brush, font, text colour and background, and narrows the clip twice.
    // Neither SAVEDC has a matching RESTOREDC, so the playback ends two levels deep and has to
    // unwind to the caller's state by itself.
    const std::string busy = EmfWriter()
                                 .createPen(1, 2, 60, Green)
                                 .createBrush(2, 0, Red)
                                 .createFont(3, -480, 400, u"Courier New", 1, 900)
                                 .value(emftest::SELECTOBJECT, 1)
                                 .value(emftest::SELECTOBJECT, 2)
                                 .value(emftest::SELECTOBJECT, 3)
                                 .value(emftest::SETTEXTCOLOR, Red)
                                 .value(emftest::SETBKCOLOR, Green)
                                 .value(emftest::SETBKMODE, 2)
                                 .record(emftest::SAVEDC)
                                 .box(emftest::INTERSECTCLIPRECT, 0, 0, 600, 600)
                                 .record(emftest::SAVEDC)
                                 .box(emftest::INTERSECTCLIPRECT, 0, 0, 300, 300)
                                 .textOut(emftest::EXTTEXTOUTW, 0, 100, u"x")
                                 .bytes();
    // The empty metafile shows that the settings survive the playback's own setup; the busy one
    // that they also survive being overwritten.
    for (const std::string &bytes : {EmfWriter().bytes(), busy}) {
        std::optional<QRectF> clipAfter;
        report::Pen penAfter;
        report::Brush brushAfter;
        report::ReportFont fontAfter;
        // Starts as the opposite of the expected Opaque, so the check cannot pass unless the value
        // was really read from the canvas.
        report::TextBackground backgroundAfter = report::TextBackground::Transparent;
        QColor backgroundColorAfter;
        const Played played = playOnPage(
            bytes, Entry::Report, {},
            [&](report::Canvas &canvas) {
                canvas.setPen(pen);
                canvas.setBrush(brush);
                canvas.setFont(font);
                canvas.setTextBackground(report::TextBackground::Opaque, Qt::yellow);
                // Takes two corners, (1, 1) and (4, 4). The checks below state the same area as a
                // QRectF with a width and height of 3.
                canvas.setClip(1, 1, 4, 4);
                canvas.setTabs(report::TabSet().add(1, report::Justify::Left));
            },
            [&](report::Canvas &canvas) {
                // The settings are read inside the handler, while the canvas is still drawing the
                // page, and checked after the report is done.
                clipAfter = canvas.clip();
                penAfter = canvas.pen();
                brushAfter = canvas.brush();
                fontAfter = canvas.font();
                backgroundAfter = canvas.textBackground();
                backgroundColorAfter = canvas.textBackgroundColor();
                // The stop set before the playback is gone: a playback clears the tabs and does
                // not put them back.
                EXPECT_TRUE(canvas.tabs().isEmpty());
                canvas.lineTo(2, 2);
            });
        // The canvas returns an optional clip; having none would compare unequal to the rectangle
        // and fail here.
        EXPECT_EQ(clipAfter, QRectF(1, 1, 3, 3));
        EXPECT_EQ(penAfter, pen);
        EXPECT_EQ(brushAfter, brush);
        EXPECT_EQ(fontAfter, font);
        EXPECT_EQ(backgroundAfter, report::TextBackground::Opaque);
        EXPECT_EQ(backgroundColorAfter, QColor(Qt::yellow));
        EXPECT_TRUE(played.messages.empty());
        // The line drawn after the playback is cut by the caller's clip alone.
        const Operations clips = ofKind(played.operations, Kind::Clip);
        EXPECT_EQ(clips.back().rect, QRectF(1, 1, 3, 3));
    }
}

TEST(PlaybackStateTest, AClipRectangleNarrowsTheClipThePageHas)
{
    // The page clips to (1, 1)-(4, 4); the metafile asks for (2, 2)-(6, 6) at 600 per inch.
    const Played played = playOnPage(EmfWriter().box(emftest::INTERSECTCLIPRECT, 1200, 1200, 3600, 3600).bytes(),
        Entry::Report, {}, [](report::Canvas &canvas) { canvas.setClip(1, 1, 4, 4); });
    const Operations clips = ofKind(played.operations, Kind::Clip);
    // Three clips in order: the page's own, the one narrowed by the metafile, and the page's own
    // again after the playback.
    ASSERT_EQ(clips.size(), 3U);
    // The intersection: left and top come from the metafile's 1200 / 600 = 2, right and bottom
    // from the page's 4, since 3600 / 600 = 6 lies outside. That is 2 inches each way from (2, 2).
    EXPECT_EQ(clips[1].rect, QRectF(2, 2, 2, 2));
    EXPECT_EQ(clips[2].rect, QRectF(1, 1, 3, 3));
}

// Text alignment 1 makes text start at the current position and move it on, so the (0, 0) in both
// text records is ignored. The first text starts at the MOVETO point and the second where the
// first ends.
TEST(PlaybackTextTest, TextAtTheCurrentPositionFollowsTheTextBefore)
{
    double widthOfFirst = 0;
    const Played played = playOnPage(EmfWriter()
                                         .value(emftest::SETTEXTALIGN, 1)
                                         .moveTo(600, 600)
                                         .textOut(emftest::EXTTEXTOUTW, 0, 0, u"AB")
                                         .textOut(emftest::EXTTEXTOUTW, 0, 0, u"CD")
                                         .bytes(),
        Entry::Report, {}, [&](report::Canvas &canvas) {
            // The metafile selects no font, so its text is drawn in the default one; the width has
            // to be measured in that same font.
            canvas.setFont(report::ReportFont());
            widthOfFirst = canvas.textWidth("AB");
        });
    const Operations texts = ofKind(played.operations, Kind::Text);
    ASSERT_EQ(texts.size(), 2U);
    expectNear(texts[0].baseline, {1, 1});
    // Rules out a width near 0, with which the next check would hold even if the position had not
    // moved.
    EXPECT_GT(widthOfFirst, 0.1);
    expectNear(texts[1].baseline, {1 + widthOfFirst, 1});
}

// One record that cannot be played. `add` appends it to a metafile under construction, and `named`
// is a piece of the message that must say what was wrong with it.
struct DamagedRecordCase
{
    const char *name;
    std::function<void(EmfWriter &)> add;
    const char *named;
    // The handle count written into the metafile's header. No row changes it, so index 200 in the
    // row on object indexes is well past the 16 announced.
    std::uint16_t handles = 16;
};

// Each row damages one thing, so the message can be tied to it. The first announces 0x20000000
// points in a record that holds a single number: at 8 bytes each they need 2^32 bytes, which wraps
// to 0 in 32 bits, so the size has to be checked in a wider type or by division.
const DamagedRecordCase damagedRecordCases[] = {
    {"PointCountPastTheRecord",
        [](EmfWriter &writer) { writer.record(emftest::POLYLINE, Fields().rect(0, 0, 0, 0).u32(0x20000000).i32(1)); },
        "points"},
    {"StringOffsetPastTheRecord",
        [](EmfWriter &writer) {
            // Two characters are announced at offset 0x7FFFFFF0, far beyond a record of under a
            // hundred bytes.
            writer.record(emftest::EXTTEXTOUTW,
                Fields()
                    .rect(0, 0, 0, 0)
                    .u32(1)
                    .u32(0)
                    .u32(0)
                    .i32(0)
                    .i32(0)
                    .u32(2)
                    .u32(0x7FFFFFF0)
                    .u32(0)
                    .rect(0, 0, -1, -1)
                    .u32(0));
        },
        "string"},
    {"CharacterCountOverflowing",
        [](EmfWriter &writer) {
            // Here the offset is right: 76 is where the fixed fields end, header included, and two
            // letters "A" follow. The count is the damage: 0x80000000 characters of 2 bytes come
            // to 2^32, which is 0 in 32 bits and would look like a string that fits.
            writer.record(emftest::EXTTEXTOUTW,
                Fields()
                    .rect(0, 0, 0, 0)
                    .u32(1)
                    .u32(0)
                    .u32(0)
                    .i32(0)
                    .i32(0)
                    .u32(0x80000000)
                    .u32(76)
                    .u32(0)
                    .rect(0, 0, -1, -1)
                    .u32(0)
                    .u32(0x00410041));
        },
        "string"},
    {"RecordShorterThanItsFields", [](EmfWriter &writer) { writer.record(emftest::LINETO, Fields().i32(5)); }, "point"},
    {"DibBitsShorterThanItsRows",
        [](EmfWriter &writer) {
            // 64 pixels of 3 bytes make rows of 192 bytes, so 64 rows need 12,288 bytes where 1000
            // are given.
            writer.stretchDiBits({0, 0, 600, 600}, 64, 64, emftest::dib(64, 64, 24, 0, {}, std::string(1000, '\0')));
        },
        "pixel rows"},
    {"DibOffsetPastTheRecord",
        [](EmfWriter &writer) {
            // The bitmap info is placed at offset 0xFFFFFF00 with a size of 40. Read as a signed
            // number the offset would be negative, so it must be compared unsigned. The message
            // has to name the info and not the bits.
            writer.record(emftest::BITBLT,
                Fields()
                    .rect(0, 0, 1, 1)
                    .i32(0)
                    .i32(0)
                    .i32(1)
                    .i32(1)
                    .u32(0xCC0020)
                    .zeros(8 + 24 + 8)
                    .u32(0xFFFFFF00)
                    .u32(40)
                    .u32(96)
                    .u32(4));
        },
        "bitmap info"},
    {"RunLengthBitmapTopDown",
        [](EmfWriter &writer) {
            // A negative height means the rows run from the top down, a form the bitmap format
            // does not allow with run-length compression. The runs themselves are well formed: 4
            // pixels, then end of bitmap.
            const emftest::Dib source =
                emftest::dib(4, -2, 8, 1, {0xFF0000}, Fields().u8(4).u8(0).u8(0).u8(1).str(), 1);
            writer.bitBlt(0, 0, 600, 600, &source);
        },
        "top-down"},
    {"RunLengthBitmapRunningPastItsRow",
        [](EmfWriter &writer) {
            // The 4-bit run-length form: a run of 5 in a row of 4 pixels would write past the end
            // of the row.
            const emftest::Dib source = emftest::dib(4, 2, 4, 2, {0xFF0000}, Fields().u8(5).u8(0).u8(0).u8(1).str(), 1);
            writer.bitBlt(0, 0, 600, 600, &source);
        },
        "a run of 5 pixels"},
    {"JpegInsideADib",
        [](EmfWriter &writer) {
            // Compression 4 marks an embedded JPEG, which goes with a bit count of 0. The playback
            // stops at that count, so the message speaks of bits per pixel.
            const emftest::Dib source =
                emftest::dib(4, 2, 0, 4, {}, Fields().u8(0xFF).u8(0xD8).u8(0xFF).u8(0xD9).str());
            writer.bitBlt(0, 0, 600, 600, &source);
        },
        "bits per pixel"},
    {"ObjectIndexBeyondTheHandles", [](EmfWriter &writer) { writer.createPen(200, 0, 1, 0); }, "object index 200"},
    {"SourceOfNoPixels",
        [](EmfWriter &writer) {
            // The bitmap is complete, with 4 rows of 12 bytes; the record asks for a source area 0
            // wide and 4 high. The message gives that size, not the bitmap's.
            writer.stretchDiBits({0, 0, 600, 600}, 0, 4, emftest::dib(4, 4, 24, 0, {}, std::string(48, '\0')));
        },
        "0 x 4"},
};

class DamagedRecordTest : public testcases::TestWithCase<DamagedRecordCase>
{
};

// Puts the damaged record between two good lines. One line on the page means that the playback got
// as far as the bad record, kept what was drawn and did not go on after it.
CASE_TEST(DamagedRecordTest, EndsThePlaybackWithTheMessage)
{
    EmfWriter writer;
    writer.lineTo(600, 600);
    GetParam().add(writer);
    writer.lineTo(1200, 0);
    const Played played = playOnPage(writer.bytes(GetParam().handles));
    EXPECT_EQ(ofKind(played.operations, Kind::Line).size(), 1U);
    // Stops the test when there is no message, because the next line takes a reference to the
    // first one.
    ASSERT_EQ(played.messages.size(), 1U);
    const std::string &text = played.messages[0].text;
    // Looks for the telling part anywhere in the text, so the rest of the wording may change
    // without breaking the rows.
    EXPECT_NE(text.find(GetParam().named), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with(EnumerationError)) << text;
}

INSTANTIATE_CASES(Records, DamagedRecordTest, damagedRecordCases,
    [](const testing::TestParamInfo<DamagedRecordCase> &row) { return std::string(row.param.name); });

} // namespace
