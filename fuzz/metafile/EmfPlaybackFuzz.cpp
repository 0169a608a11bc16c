// Hostile bytes read as an enhanced metafile, as a picture inside a stored rich-text document
// reaches the reader: the reader may refuse them only with platform::Error; a crash, a hang or an
// allocation beyond what the bytes justify is a finding. A metafile it accepts is played onto a
// report page and onto a painter: a record that cannot be played ends the playback with its
// message box, never with anything else.
#include "../Amplification.h"

#include <metafile/Emf.h>
#include <metafile/Playback.h>

#include <dialogs/MessageBox.h>
#include <report/Canvas.h>
#include <report/PictureBudget.h>
#include <report/Report.h>
#include <text/Errors.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Small: the metafile's own coordinates decide where it draws, and only this window is painted.
constexpr int WindowPixels = 64;
// Every pixel a playback decodes is brought by the bytes: a run-length code of two bytes paints at
// most 255, an uncompressed bitmap holds at least a bit a pixel. With three playbacks of each
// bitmap, and a STRETCHDIBITS record's bitmap beside its DIB, a sound input stays far below this
// many a byte; past it an input amplifies, which is a finding.
constexpr std::int64_t DecodedPixelsPerByte = 1024;
constexpr std::int64_t FreeDecodedPixels = std::int64_t{1} << 16;

// Fonts and images need the GUI side of Qt; no display is needed for drawing into an image.
QGuiApplication &application()
{
    static int argc = 1;
    static char name[] = "metafile_playback_fuzz";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *instance = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QGuiApplication(argc, argv);
    }();
    return *instance;
}

std::optional<metafile::EmfFile> readMetafile(const std::uint8_t *data, std::size_t size)
{
    try {
        return metafile::EmfFile::fromBytes(std::string(reinterpret_cast<const char *>(data), size), "fuzz input");
    } catch (const platform::DamagedInputError &) {
        // The answer expected for damaged input.
        return std::nullopt;
    }
}

// The pixels the playbacks decoded.
std::int64_t playOnReportPage(const metafile::EmfFile &file)
{
    std::int64_t decoded = 0;
    report::ReportEvents events;
    events.print = [&file, &decoded](report::Canvas &canvas) {
        metafile::PlayMetafileToReport(canvas, file, {}, 600, 600, 600.0, 600.0);
        metafile::PlayMetafileToReportAt(canvas, file, {0, 0, 5000, 5000}, 600, 600, 600.0, 600.0);
        decoded = canvas.pagePictures().spent();
    };
    (void)report::generateReport(events);
    return decoded;
}

std::int64_t playOnPainter(const metafile::EmfFile &file)
{
    QImage image(WindowPixels, WindowPixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(WindowPixels / 600.0, WindowPixels / 600.0);
    report::PixelBudget page;
    metafile::playMetafile(painter, file, 600.0, 600.0, page);
    return page.spent();
}

void checkAmplification(std::int64_t decoded, std::size_t size)
{
    fuzzcost::abortIfAmplified(decoded, size, DecodedPixelsPerByte, FreeDecodedPixels, "pixels");
}

} // namespace

// Qt's font database drops fontconfig patterns of the families it looks up; every fuzzed face
// name shows it anew. The leak is the platform's, not the reader's.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    application();
    const std::optional<metafile::EmfFile> file = readMetafile(data, size);
    if (!file)
        return 0;
    // Message boxes are recorded, not shown: a run has no one to answer them.
    const dialogs::ScriptedMessages messages;
    const std::int64_t decoded = playOnReportPage(*file) + playOnPainter(*file);
    checkAmplification(decoded, size);
    return 0;
}
