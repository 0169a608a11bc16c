// The main of every Google Benchmark binary that needs Qt: those that measure text or write PDFs
// (Qt's font engines need an application object) and those that drive print forms, which are
// widgets. A widget application serves both; the report engine's printer support already links Qt
// Widgets into each of them. Without a display, the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
