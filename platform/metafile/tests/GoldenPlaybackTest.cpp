// One metafile holding every drawing record the player draws, replayed through both painters: the
// report canvas and a plain painter inside a painted page must give the same picture, the golden one.
// Set UPDATE_GOLDEN=1 to write a new golden image, then look at it before keeping it.
#include "EmfWriter.h"

#include "metafile/Playback.h"

#include <GoldenPage.h>

#include <dialogs/MessageBox.h>
#include <report/Report.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using emftest::Blue;
using emftest::EmfWriter;
using emftest::Fields;
using emftest::Green;
using emftest::Red;
using emftest::Stock;

constexpr std::uint32_t Grey = 0x808080;

std::string everyDrawingRecord()
{
    // An 8 x 8 checker of red and blue at 8 bits, bottom-up.
    std::string checker;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            checker += static_cast<char>((x / 2 + y / 2) % 2);
    }
    const emftest::Dib bitmap = emftest::dib(8, 8, 8, 0, {0xFF0000, 0x0000FF}, checker, 2);

    EmfWriter writer;
    writer.createPen(1, 0, 30, Blue)
        .createBrush(2, 0, Green)
        .createFont(3, -360, 700, u"Arial")
        .createBrush(4, 2, Red, 5)
        .createPen(5, 1, 0, Red)
        .value(emftest::SELECTOBJECT, 1)
        .value(emftest::SELECTOBJECT, 2)
        .value(emftest::SELECTOBJECT, 3)
        // Lines: a frame round the top inch.
        .moveTo(300, 300)
        .lineTo(4800, 300)
        .lineTo(4800, 900)
        // Shapes in the second inch.
        .box(emftest::RECTANGLE, 300, 1200, 1200, 1800)
        .record(emftest::ROUNDRECT, Fields().rect(1500, 1200, 2400, 1800).i32(200).i32(200))
        .box(emftest::ELLIPSE, 2700, 1200, 3600, 1800)
        .record(emftest::PIE, Fields().rect(3900, 1200, 4800, 1800).i32(4800).i32(1500).i32(4350).i32(1200))
        // Arcs and chords in the third.
        .value(emftest::SELECTOBJECT, 5)
        .record(emftest::ARC, Fields().rect(300, 2100, 1200, 2700).i32(1200).i32(2400).i32(300).i32(2400))
        .value(emftest::SELECTOBJECT, 1)
        .record(emftest::CHORD, Fields().rect(1500, 2100, 2400, 2700).i32(2400).i32(2400).i32(1500).i32(2400))
        // Polylines and polygons in the fourth.
        .poly(emftest::POLYLINE, {{300, 3000}, {600, 3600}, {900, 3000}})
        .poly(emftest::POLYLINETO16, {{1200, 3000}, {1500, 3600}, {1800, 3000}})
        .poly(emftest::POLYGON, {{2100, 3600}, {2400, 3000}, {2700, 3600}})
        .poly(emftest::POLYGON16, {{3000, 3000}, {3600, 3000}, {3300, 3600}})
        // A region fill with a hatched brush, and the stock grey brush behind a rectangle.
        .record(emftest::FILLRGN, Fields().rect(3900, 3000, 4800, 3600).u32(0).u32(4))
        .value(emftest::SELECTOBJECT, Stock | 2)
        .box(emftest::RECTANGLE, 300, 3900, 900, 4200)
        // Text, plain and on an opaque box.
        .value(emftest::SETTEXTCOLOR, Red)
        .value(emftest::SETBKMODE, 1)
        .textOut(emftest::EXTTEXTOUTW, 1200, 4200, u"Wide \u20AC text")
        .value(emftest::SETBKCOLOR, Grey)
        .value(emftest::SETBKMODE, 2)
        .textOut(emftest::EXTTEXTOUTA, 3000, 4200, u"Narrow", 2, {3000, 3900, 4800, 4300})
        // Bitmaps in the sixth inch, and a brush fill without a source.
        .bitBlt(300, 4500, 600, 600, &bitmap)
        .stretchDiBits({1200, 4500, 2400, 5100}, 8, 8, bitmap)
        .value(emftest::SELECTOBJECT, 2)
        .bitBlt(2700, 4500, 600, 600, nullptr, 0x00F00021);
    // A stretch blit of the same bitmap, its fields laid out by hand.
    const auto infoSize = static_cast<std::uint32_t>(bitmap.info.size());
    writer.record(emftest::STRETCHBLT,
        Fields()
            .rect(3600, 4500, 4200, 5100)
            .i32(3600)
            .i32(4500)
            .i32(600)
            .i32(600)
            .u32(0x00CC0020)
            .i32(0)
            .i32(0)
            .u32(0x3F800000)
            .u32(0)
            .u32(0)
            .u32(0x3F800000)
            .u32(0)
            .u32(0)
            .u32(0xFFFFFF)
            .u32(0)
            .u32(108)
            .u32(infoSize)
            .u32(108 + infoSize)
            .u32(static_cast<std::uint32_t>(bitmap.bits.size()))
            .i32(8)
            .i32(8)
            .bytes(bitmap.info)
            .bytes(bitmap.bits));
    return writer.bytes();
}

std::filesystem::path goldenFile()
{
    return std::filesystem::path(TEST_SOURCE_DIR) / "golden" / "every-record.png";
}

TEST(GoldenPlaybackTest, ReportCanvas)
{
    const metafile::EmfFile file = metafile::EmfFile::fromBytes(everyDrawingRecord(), "every-record.emf");
    dialogs::ScriptedMessages messages;
    report::ReportEvents events;
    events.print = [&](report::Canvas &canvas) {
        metafile::PlayMetafileToReport(canvas, file, {}, 600, 600, 600.0, 600.0);
    };
    golden::expectGoldenPage(report::generateReport(events), goldenFile());
    EXPECT_TRUE(messages.messages().empty());
}

TEST(GoldenPlaybackTest, PainterInsideAPaintedPage)
{
    const metafile::EmfFile file = metafile::EmfFile::fromBytes(everyDrawingRecord(), "every-record.emf");
    dialogs::ScriptedMessages messages;
    report::ReportEvents events;
    events.print = [&](report::Canvas &canvas) {
        canvas.paint([&](QPainter &painter) { metafile::playMetafile(painter, file, 600.0, 600.0); });
    };
    // The canvas's picture is the golden one; this one is compared with it, never written.
    golden::expectGoldenPage(
        report::generateReport(events), goldenFile(), golden::ChangedPixelShare, golden::Rewrite::Never);
    EXPECT_TRUE(messages.messages().empty());
}

} // namespace
