// Hostile bytes read as a report file, as a report stored in the report queue reaches the reader:
// the reader may refuse them only with platform::Error; a crash, a hang or an allocation beyond
// what the bytes justify is a finding. What it accepts must be safe to draw and must save and read
// back, since a queued report is printed later from exactly these pages.
#include "../Amplification.h"

#include <report/Document.h>
#include <report/DocumentFile.h>
#include <report/PageOperations.h>
#include <text/Errors.h>

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Low enough that a page costs little, high enough that every operation reaches the painter.
constexpr double DrawingDotsPerInch = 8.0;
constexpr int DrawnPageLimit = 4;
// Images are stored compressed, and deflate gives back at most 1,032 bytes for each it reads: a
// document whose images take far more than this for each byte of the file amplifies, a finding.
// (Counted in bytes: a 1-bit image holds eight pixels a byte.)
constexpr std::int64_t DecodedBytesPerByte = 4096;
constexpr std::int64_t FreeDecodedBytes = std::int64_t{4} << 20;

void checkImageBytes(const report::Document &document, std::size_t size)
{
    std::int64_t decoded = 0;
    for (int page = 0; page < document.pageCount(); ++page) {
        for (const report::PageOperation &operation : report::pageOperations(document, page)) {
            if (operation.kind == report::PageOperation::Kind::Image)
                decoded += operation.image.sizeInBytes();
        }
    }
    fuzzcost::abortIfAmplified(decoded, size, DecodedBytesPerByte, FreeDecodedBytes, "bytes of images");
}

// Fonts and images need the GUI side of Qt; no display is needed for drawing into an image.
QGuiApplication &application()
{
    static int argc = 1;
    static char name[] = "report_document_file_fuzz";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *instance = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QGuiApplication(argc, argv);
    }();
    return *instance;
}

void drawEarlyPages(const report::Document &document)
{
    for (int page = 0; page < document.pageCount() && page < DrawnPageLimit; ++page)
        (void)report::renderToImage(document, page, DrawingDotsPerInch);
}

std::optional<report::Document> readDocument(std::string_view bytes)
{
    try {
        return report::documentFromFileBytes(bytes, "fuzz input");
    } catch (const platform::Error &) {
        // The answer expected for damaged input.
        return std::nullopt;
    }
}

} // namespace

// Qt's font database drops fontconfig patterns of the families it looks up; every fuzzed family
// name shows it anew. The leak is the platform's, not the reader's.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    application();
    const std::optional<report::Document> document =
        readDocument(std::string_view(reinterpret_cast<const char *>(data), size));
    if (!document)
        return 0;
    checkImageBytes(*document, size);
    drawEarlyPages(*document);
    // A refusal here escapes and ends the run: accepted pages must save and read back.
    const report::Document reread = report::documentFromFileBytes(report::documentFileBytes(*document), "saved pages");
    if (reread.pageCount() != document->pageCount())
        std::abort();
    return 0;
}
