#include "TextMeasure.h"

#include "text/Encoding.h"
#include "text/Errors.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPdfWriter>

#include <QPointer>

namespace report {

namespace {

QPaintDevice &measuringDevice()
{
    if (QGuiApplication::instance() == nullptr)
        throw platform::Error("The report engine measures text only inside a running Qt application");
    // Font engines belong to the application: the device dies with it, not at static destruction.
    static QPointer<QPdfWriter> writer;
    if (writer.isNull()) {
        auto *buffer = new QBuffer(QGuiApplication::instance());
        writer = new QPdfWriter(buffer);
        writer->setParent(buffer);
        writer->setResolution(static_cast<int>(DeviceDpi));
    }
    return *writer;
}

} // namespace

QFont toQFont(const ReportFont &font)
{
    QFont result(text::toQString(font.name));
    result.setPointSizeF(font.size);
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    result.setStrikeOut(font.strikeOut);
    return result;
}

double measureText(const QFont &font, const QString &text)
{
    return QFontMetricsF(font, &measuringDevice()).horizontalAdvance(text) / DeviceDpi;
}

LineMetrics measureLine(const QFont &font)
{
    const QFontMetricsF metrics(font, &measuringDevice());
    return {metrics.ascent() / DeviceDpi, metrics.descent() / DeviceDpi, metrics.lineSpacing() / DeviceDpi};
}

} // namespace report
