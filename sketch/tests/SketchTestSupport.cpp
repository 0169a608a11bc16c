/*
 * Supplies the helpers that let sketch tests run in one process without a display and compare
 * results by file text, golden picture or pixel count. The application is created once, before a
 * test draws. A drawn surface becomes a QImage, which then goes to the golden comparison or to the
 * pixel counters.
 */
#include "SketchTestSupport.h"

#include <GoldenPage.h>

#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace sketchtest {

namespace {

// This share of the image may change (glyph rasterisation of another FreeType build).
constexpr double SketchChangedPixelShare = 0.003;

} // namespace

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // Qt chooses its platform plugin while QApplication is constructed, so this has to be set
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so both must outlive this call.
    static int argc = 1;
    static char name[] = "sketch_tests";
    static char *argv[] = {name, nullptr};
    // Lives until the process ends: widgets and fonts of later tests need it.
    static QApplication *application = new QApplication(argc, argv);
    (void)application;
}

std::filesystem::path testFile(const std::string &relativeName)
{
    return std::filesystem::path(SKETCH_TEST_DIR) / relativeName;
}

std::string fileText(const std::filesystem::path &file)
{
    // Binary mode keeps CR LF pairs intact for exact comparisons. A file that cannot be opened
    // yields an empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

QImage drawnSurface(sketch::SketchSurface &surface)
{
    QImage image(surface.SurfaceWidth(), surface.SurfaceHeight(), QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels.
    image.fill(Qt::white);
    QPainter painter(&image);
    surface.DrawSketch(painter);
    return image;
}

void expectGoldenImage(const QImage &image, const std::string &name)
{
    golden::expectGoldenImage(image, testFile("golden/" + name + ".png"), SketchChangedPixelShare);
}

int countPixels(const QImage &image, const QColor &color, const QRect &area)
{
    const QRgb wanted = color.rgb();
    // Clipping keeps pixel() within the image. QRect's bottom() and right() are inclusive, hence
    // the <= in both loops.
    const QRect inside = area & image.rect();
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += image.pixel(x, y) == wanted ? 1 : 0;
    }
    return count;
}

int countPixels(const QImage &image, const QColor &color)
{
    return countPixels(image, color, image.rect());
}

} // namespace sketchtest
