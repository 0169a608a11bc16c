// Hostile bytes read as a stored rich-text document, as a template or report blob reaches the
// reader: it never raises, and a crash, a hang or an allocation beyond what the bytes justify is a
// finding. What it reads is laid out, merged and drawn as a page of a report, and written back.
#include <richtext/RichDocument.h>

#include <dialogs/MessageBox.h>
#include <report/Report.h>

#include <QGuiApplication>

#include <cstdint>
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

void drawPages(const richtext::RichDocument &document)
{
    report::ReportEvents events;
    events.print = [&document](report::Canvas &canvas) {
        const int pages = std::min(document.pageCount(), PagesDrawn);
        for (int page = 0; page < pages; ++page)
            document.drawPage(canvas, page, QRectF(0, 0, 8.5, 11));
    };
    (void)report::generateReport(events);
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
    drawPages(merged);
    // Whatever was read can be written, and what is written reads again.
    (void)richtext::RichDocument::fromRtf(document.toRtf(), "fuzz output");
    return 0;
}
