#include "TextMeasure.h"

#include "report/Canvas.h"

#include "text/Encoding.h"
#include "text/Errors.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QPointer>

#include <optional>

namespace report {

namespace {

// A 600-dpi PDF writer that is never painted on, and the metrics of the last font measured on it
// (a report measures many texts in one font in a row). Font engines belong to the application, so
// this lives as the application's child and dies with it, not at static destruction.
class MeasuringDevice : public QObject
{
public:
    explicit MeasuringDevice(QObject *application)
        : QObject(application)
        , m_writer(&m_buffer)
    {
        m_writer.setResolution(static_cast<int>(DeviceDpi));
    }

    const QFontMetricsF &metricsOf(const QFont &font)
    {
        if (!m_metrics || !(font == m_font)) {
            m_metrics.emplace(font, &m_writer);
            m_font = font;
        }
        return *m_metrics;
    }

    QPaintDevice &device() { return m_writer; }

private:
    QBuffer m_buffer;
    QPdfWriter m_writer;
    QFont m_font;
    std::optional<QFontMetricsF> m_metrics;
};

MeasuringDevice &theMeasuringDevice()
{
    QCoreApplication *application = QGuiApplication::instance();
    if (application == nullptr)
        throw platform::Error("The report engine measures text only inside a running Qt application");
    static QPointer<MeasuringDevice> device;
    if (device.isNull())
        device = new MeasuringDevice(application);
    return *device;
}

const QFontMetricsF &metricsOf(const QFont &font)
{
    return theMeasuringDevice().metricsOf(font);
}

} // namespace

QPaintDevice &measuringDevice()
{
    return theMeasuringDevice().device();
}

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
    return metricsOf(font).horizontalAdvance(text) / DeviceDpi;
}

LineMetrics measureLine(const QFont &font)
{
    const QFontMetricsF &metrics = metricsOf(font);
    return {metrics.ascent() / DeviceDpi, metrics.descent() / DeviceDpi, metrics.lineSpacing() / DeviceDpi};
}

} // namespace report
