#include "TextMeasure.h"

#include "report/Canvas.h"

#include "text/Encoding.h"
#include "text/Errors.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QPointer>

#include <QHash>

#include <algorithm>
#include <memory>
#include <vector>

namespace report {

namespace {

// A 600-dpi PDF writer that is never painted on, the metrics of the fonts measured on it last and
// the widths found in each: a report measures the same texts (headings, labels, figures) in a few
// fonts over and over, and shaping a text costs far more than looking its width up. Font engines
// belong to the application, so this lives as the application's child and dies with it, not at
// static destruction.
class MeasuringDevice : public QObject
{
public:
    explicit MeasuringDevice(QObject *application)
        : QObject(application)
        , m_writer(&m_buffer)
    {
        m_writer.setResolution(static_cast<int>(DeviceDpi));
    }

    const QFontMetricsF &metricsOf(const QFont &font) { return entryOf(font).metrics; }

    qreal widthOf(const QFont &font, const QString &text)
    {
        FontEntry &entry = entryOf(font);
        if (const auto known = entry.widths.constFind(text); known != entry.widths.constEnd())
            return *known;
        if (entry.widths.size() >= MaximumWidthsPerFont)
            entry.widths.clear();
        return *entry.widths.insert(text, entry.metrics.horizontalAdvance(text));
    }

    QPaintDevice &device() { return m_writer; }

private:
    static constexpr std::size_t MaximumFonts = 16;
    static constexpr qsizetype MaximumWidthsPerFont = 65536;

    struct FontEntry
    {
        FontEntry(const QFont &measured, QPaintDevice *device)
            : font(measured)
            , metrics(measured, device)
        {
        }
        QFont font;
        QFontMetricsF metrics;
        QHash<QString, qreal> widths;
    };

    FontEntry &entryOf(const QFont &font)
    {
        const auto found = std::find_if(m_fonts.begin(), m_fonts.end(),
            [&font](const std::unique_ptr<FontEntry> &entry) { return entry->font == font; });
        if (found == m_fonts.begin() && found != m_fonts.end())
            return **found;
        std::unique_ptr<FontEntry> entry;
        if (found != m_fonts.end()) {
            entry = std::move(*found);
            m_fonts.erase(found);
        } else {
            entry = std::make_unique<FontEntry>(font, &m_writer);
            if (m_fonts.size() >= MaximumFonts)
                m_fonts.pop_back();
        }
        m_fonts.insert(m_fonts.begin(), std::move(entry));
        return *m_fonts.front();
    }

    QBuffer m_buffer;
    QPdfWriter m_writer;
    std::vector<std::unique_ptr<FontEntry>> m_fonts; // the most recently used first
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

namespace {

struct FaceSubstitute
{
    const char *name;
    const char *family;
    bool bold;
};

// Faces the printouts name that fontconfig alone would give a sans face; the others ("Arial",
// "Times New Roman", "Courier New") it already maps to their metric-compatible faces, and keep
// their own names. "Times Bold" is the bold cut of its family.
constexpr FaceSubstitute FaceSubstitutes[] = {
    {"Times Roman", "Liberation Serif", false},
    {"Times Bold", "Liberation Serif", true},
};

const FaceSubstitute *substituteOf(const QString &name)
{
    for (const FaceSubstitute &face : FaceSubstitutes) {
        if (name.compare(QLatin1String(face.name), Qt::CaseInsensitive) == 0)
            return &face;
    }
    return nullptr;
}

// Qt refuses a size of 0 or less and keeps its own default, 12 points: a text that a scale or a
// stored height sized to nothing would print at that, larger than every text beside it.
constexpr double LeastPointSize = 1;

} // namespace

QFont toQFont(const ReportFont &font)
{
    const QString name = text::toQString(font.name);
    const FaceSubstitute *substitute = substituteOf(name);
    QFont result(substitute ? QLatin1String(substitute->family) : name);
    result.setPointSizeF(font.size > 0 ? font.size : LeastPointSize);
    result.setBold(font.bold || (substitute && substitute->bold));
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    result.setStrikeOut(font.strikeOut);
    return result;
}

double measureText(const QFont &font, const QString &text)
{
    return theMeasuringDevice().widthOf(font, text) / DeviceDpi;
}

LineMetrics measureLine(const QFont &font)
{
    const QFontMetricsF &metrics = metricsOf(font);
    return {metrics.ascent() / DeviceDpi, metrics.descent() / DeviceDpi, metrics.lineSpacing() / DeviceDpi};
}

} // namespace report
