// Hostile bytes read as a sketch text, as a diagram record of another workstation reaches the
// reader: reading refuses nothing and must not crash; what it read must draw, and must write a
// text that reads back to the same text.
#include <sketch/SketchSurface.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Small: the sketch's own geometry decides where it draws, and only this window is painted.
constexpr int WindowPixels = 48;

// Fonts need the GUI side of Qt; no display is needed for drawing into an image.
QGuiApplication &application()
{
    static int argc = 1;
    static char name[] = "sketch_text_fuzz";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *instance = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QGuiApplication(argc, argv);
    }();
    return *instance;
}

void require(bool condition)
{
    if (!condition)
        std::abort();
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
    sketch::SketchSurface surface;
    surface.LoadSketchText(std::string_view(reinterpret_cast<const char *>(data), size));

    QImage window(WindowPixels, WindowPixels, QImage::Format_RGB32);
    {
        QPainter painter(&window);
        surface.DrawSketch(painter);
        surface.setJoinObjects(!surface.JoinObjects());
        surface.DrawSketch(painter);
    }

    const std::string written = surface.SketchText();
    sketch::SketchSurface reread;
    reread.LoadSketchText(written);
    require(reread.Objects().size() == surface.Objects().size());
    require(reread.SketchText() == written);
    return 0;
}
