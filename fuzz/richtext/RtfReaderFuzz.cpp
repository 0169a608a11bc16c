// Hostile bytes read as a stored rich-text document, as a template or report blob reaches the
// reader: it never raises, and a crash, a hang, an allocation past the fuzzing limits or pictures
// drawn past a page's budget is a finding. What it reads is laid out, merged and drawn as a page
// of a report, and written back.
#include "../Amplification.h"

#include <richtext/RichDocument.h>

#include <dialogs/MessageBox.h>
#include <report/Canvas.h>
#include <report/PictureBudget.h>
#include <report/Report.h>

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Fonts and images need the GUI side of Qt; no display is needed for drawing.
QGuiApplication &application()
{
    static int argc = 1;
    static char name[] = "richtext_reader_fuzz";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *instance = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QGuiApplication(argc, argv);
    }();
    return *instance;
}

// A hostile page size could ask for millions of pages; a page or two shows the drawing path.
constexpr int PagesDrawn = 2;
// The pictures drawn on a page decode no more than one page's budget: past it they are drawn
// smaller, or as empty frames. More than that on the pages drawn means a picture escaped the budget.
constexpr std::int64_t DecodedPixelsAllowed = report::PagePicturePixels * PagesDrawn;

// The pixels the pictures of the drawn pages decoded.
std::int64_t drawPages(const richtext::RichDocument &document)
{
    std::int64_t decoded = 0;
    report::ReportEvents events;
    events.print = [&document, &decoded](report::Canvas &canvas) {
        const int pages = std::min(document.pageCount(), PagesDrawn);
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                canvas.newPage();
            document.drawPage(canvas, page, QRectF(0, 0, 8.5, 11));
            decoded += canvas.pagePictures().spent();
        }
    };
    (void)report::generateReport(events);
    return decoded;
}

void checkAmplification(std::int64_t decoded)
{
    fuzzcost::abortIfAmplified(decoded, 0, 0, DecodedPixelsAllowed, "pixels");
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
    // Message boxes of a metafile that cannot be played are recorded, not shown.
    const dialogs::ScriptedMessages messages;
    const richtext::RichDocument document =
        richtext::RichDocument::fromRtf(std::string_view(reinterpret_cast<const char *>(data), size), "fuzz input");
    const richtext::RichDocument merged =
        document.merged([](const std::string &name, const std::string &) { return name; }, Qt::black);
    checkAmplification(drawPages(merged));
    // Whatever was read can be written, and what is written reads again.
    (void)richtext::RichDocument::fromRtf(document.toRtf(), "fuzz output");
    return 0;
}
