// One preview frame of a line dragged over a sketch of 10, 100 and 1,000 objects: the mouse moves,
// the old and the new preview areas are repainted from the cached sketch. The time per frame
// should stay flat as the objects grow.
//
// sketch_preview_bench [--benchmark_filter=...]
#include <sketch/TQKDraw.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include <cstdlib>

namespace {

QApplication &application()
{
    static int argc = 1;
    static char name[] = "sketch_preview_bench";
    static char *argv[] = {name, nullptr};
    static QApplication *instance = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return *instance;
}

void send(QWidget &surface, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), surface.mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&surface, &event);
}

void BM_PreviewFrame(benchmark::State &state)
{
    application();
    sketch::TQKDraw draw;
    draw.resize(820, 820);
    draw.setDrawSurfaceVirtualSize(800);
    draw.setDrawSurfaceStartSize(800);
    draw.setDrawSurfaceUnitsPerDot(1);
    draw.setDrawSurfaceMode(sketch::dmRectangle);
    const auto objects = static_cast<int>(state.range(0));
    for (int i = 0; i < objects; ++i) {
        const double x = 10 + (i * 37) % 700;
        const double y = 10 + (i * 53) % 700;
        draw.Surface().AddRect(x, y, x + 40, y + 30);
    }
    draw.setDrawSurfaceMode(sketch::dmLine);
    draw.show();
    QApplication::processEvents();
    QWidget &surface = draw.Surface();
    send(surface, QEvent::MouseMove, QPoint(100, 100), Qt::NoButton);
    send(surface, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 50;
        send(surface, QEvent::MouseMove, QPoint(300 + step, 200 + step), Qt::LeftButton);
        QApplication::processEvents();
    }
    send(surface, QEvent::MouseButtonRelease, QPoint(300, 200), Qt::NoButton);
}

BENCHMARK(BM_PreviewFrame)->Arg(10)->Arg(100)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
