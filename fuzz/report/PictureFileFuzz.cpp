// Hostile bytes read as a stored document's picture file (a scan, an attachment, a photo), as the
// printouts decode one for its box: a refusal is a null image with its reason; a crash, a hang or
// an image larger than the box is a finding, but for a page of a bit a pixel decoded as stored
// for a scanned or attached document, which holds the frame's own pixels. So is a picture whose
// resolution stretches it by more than ten times, which no scanner, fax or camera writes: fitted
// to its box, it would be drawn off the page.
#include <report/Bitmaps.h>
#include <report/PictureBudget.h>

#include <QGuiApplication>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// A box of two inches: at 300 pixels an inch, 600 pixels a side at most.
constexpr double BoxInches = 2.0;
constexpr int LargestSide = 600;
// A multi-page file's first frames: each costs what the first does.
constexpr int DecodedFrames = 2;

QGuiApplication &application()
{
    static int argc = 1;
    static char name[] = "report_picture_file_fuzz";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *instance = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QGuiApplication(argc, argv);
    }();
    return *instance;
}

// A picture's resolution stretches one of its sides: its area as it shows is its pixels' area
// once to ten times.
void checkProportions(QSizeF proportions, QSize declared)
{
    constexpr double LargestStretch = 10;
    if (proportions.isEmpty() || declared.isEmpty())
        return;
    const double stretch =
        proportions.width() * proportions.height() / (static_cast<double>(declared.width()) * declared.height());
    if (!(stretch >= 1 - 1e-9 && stretch <= LargestStretch * (1 + 1e-9))) {
        std::fprintf(stderr, "%d x %d pixels shown as %g x %g\n", declared.width(), declared.height(),
            proportions.width(), proportions.height());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    application();
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    // Half the inputs as a scanned or attached document's page decodes them, half as the other
    // printouts do: a unit costs one decoding, and the fuzzer reaches either by a byte more or less.
    const report::Bilevel bilevel = size % 2 == 1 ? report::Bilevel::AsStored : report::Bilevel::Reduced;
    const int frames = std::min(report::pictureFrameCount(bytes), DecodedFrames);
    for (int frame = 0; frame < std::max(frames, 1); ++frame) {
        report::PixelBudget page;
        const report::DecodedPicture picture =
            report::decodePicture(bytes, QSizeF(BoxInches, BoxInches), page, frame, bilevel);
        if (picture.image.isNull() == picture.refusal.empty()) {
            std::fprintf(stderr, "a picture both decoded and refused, or neither: \"%s\"\n", picture.refusal.c_str());
            std::abort();
        }
        const QSize declared = report::declaredPictureSize(bytes, frame);
        checkProportions(report::pictureProportions(bytes, frame), declared);
        const bool asStored = bilevel == report::Bilevel::AsStored && picture.image.format() == QImage::Format_Mono
            && (picture.image.size() == declared || picture.image.size() == declared.transposed());
        if (asStored)
            continue;
        if (picture.image.width() > LargestSide || picture.image.height() > LargestSide) {
            std::fprintf(stderr, "decoded at %d x %d for a box of %d pixels\n", picture.image.width(),
                picture.image.height(), LargestSide);
            std::abort();
        }
    }
    return 0;
}
