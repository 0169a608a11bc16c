/*
 * Replays a page's recorded operations onto a QPainter. preparePainter maps units of 1/600 inch
 * onto the device and has to come before play, which hands the list to a Player. The Player draws
 * the operations in order, and pens, brushes, fonts and clips stay in force until replaced, so
 * that order matters. It keeps the text colour itself, as the painter has no such setting. finish
 * readies a completed list for its wait until rendering.
 */
#include "DisplayList.h"

#include "report/Values.h"

#include <QPainterPath>

namespace report {

namespace {

class Player
{
public:
    // The painter's scale from preparePainter would shrink or enlarge text too, so fonts get the
    // inverse factor. At 96 dpi, 600 / 96 = 6.25 turns a 10-point font into 62.5 points, and the
    // painter's 96 / 600 = 0.16 brings it back to 10.
    Player(QPainter &painter, double deviceDpi, RasterOps rasterOps)
        : m_painter(painter)
        , m_fontScale(DeviceDpi / deviceDpi)
        , m_rasterOps(rasterOps)
    {
    }

    void play(const DisplayList &list)
    {
        for (const Operation &operation : list.operations())
            std::visit([this](const auto &item) { draw(item); }, operation);
    }

private:
    void draw(const op::SetPen &item)
    {
        m_painter.setPen(item.pen);
        // Without raster operations an XOR pen paints like an ordinary one. The mode also holds
        // for the shapes after this operation, until the next SetPen.
        const bool useXor = item.xorMode && m_rasterOps == RasterOps::Supported;
        m_painter.setCompositionMode(
            useXor ? QPainter::RasterOp_SourceXorDestination : QPainter::CompositionMode_SourceOver);
    }
    void draw(const op::SetBrush &item) { m_painter.setBrush(item.brush); }
    void draw(const op::SetFont &item)
    {
        QFont font = item.font;
        font.setPointSizeF(font.pointSizeF() * m_fontScale);
        m_painter.setFont(font);
        m_textColor = item.color;
    }
    void draw(const op::SetClip &item)
    {
        if (item.rect)
            m_painter.setClipRect(*item.rect);
        else
            m_painter.setClipping(false);
    }
    void draw(const op::Text &item)
    {
        // QPainter draws text with the pen, so the shapes' pen is swapped for one in the text
        // colour and XOR is switched off. Both are put back at the end, or later lines would take
        // the text's colour.
        const QPen shapePen = m_painter.pen();
        const QPainter::CompositionMode mode = m_painter.compositionMode();
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_painter.setPen(QPen(m_textColor));
        if (item.rotation == 0.0) {
            m_painter.drawText(item.baseline, item.text);
        } else {
            m_painter.save();
            m_painter.translate(item.baseline);
            // QPainter turns clockwise for a positive angle, while the recorded one is
            // counter-clockwise: 90 becomes -90.
            m_painter.rotate(-item.rotation);
            m_painter.drawText(QPointF(0, 0), item.text);
            m_painter.restore();
        }
        m_painter.setPen(shapePen);
        m_painter.setCompositionMode(mode);
    }
    void draw(const op::Line &item) { m_painter.drawLine(item.line); }
    void draw(const op::Rect &item) { m_painter.drawRect(item.rect); }
    void draw(const op::FillRect &item) { m_painter.fillRect(item.rect, item.brush); }
    void draw(const op::FillPolygon &item)
    {
        QPainterPath shape;
        shape.addPolygon(item.points);
        shape.closeSubpath();
        m_painter.fillPath(shape, item.brush);
    }
    void draw(const op::RoundRect &item)
    {
        // The painter takes corner radii; the operation holds the full width and height of the
        // corner's ellipse, hence the halves.
        m_painter.drawRoundedRect(item.rect, item.cornerWidth / 2, item.cornerHeight / 2);
    }
    void draw(const op::Ellipse &item) { m_painter.drawEllipse(item.rect); }
    void draw(const op::Arc &item)
    {
        switch (item.kind) {
        case op::ArcKind::Arc:
            m_painter.drawArc(item.rect, item.startAngle16, item.spanAngle16);
            break;
        case op::ArcKind::Chord:
            m_painter.drawChord(item.rect, item.startAngle16, item.spanAngle16);
            break;
        case op::ArcKind::Pie:
            m_painter.drawPie(item.rect, item.startAngle16, item.spanAngle16);
            break;
        }
    }
    void draw(const op::Polyline &item) { m_painter.drawPolyline(item.points); }
    void draw(const op::Polygon &item) { m_painter.drawPolygon(item.points); }
    void draw(const op::Image &item) { m_painter.drawImage(item.target, item.image.image()); }
    void draw(const op::Picture &item)
    {
        // Qt plays a picture scaled from the resolution it was recorded at to the device's; the
        // recording is already in device units, so that scaling is undone.
        const QPaintDevice *device = m_painter.device();
        m_painter.save();
        m_painter.scale(static_cast<double>(item.picture->logicalDpiX()) / device->logicalDpiX(),
            static_cast<double>(item.picture->logicalDpiY()) / device->logicalDpiY());
        m_painter.drawPicture(QPointF(0, 0), *item.picture);
        m_painter.restore();
    }
    void draw(const op::Replay &item)
    {
        // save and restore cover the pen, brush, font, clip and offset but not m_textColor. It is
        // kept by hand, so that a SetFont in the replayed list does not colour the text after it.
        const QColor textColor = m_textColor;
        m_painter.save();
        m_painter.translate(item.offset);
        play(*item.list);
        m_painter.restore();
        m_textColor = textColor;
    }

    QPainter &m_painter;
    double m_fontScale;
    RasterOps m_rasterOps;
    QColor m_textColor = Qt::black;
};

} // namespace

void DisplayList::finish()
{
    m_operations.shrink_to_fit();
    for (Operation &operation : m_operations) {
        // Only images held directly in this list are moved; those inside a replayed list are not
        // reached from here.
        if (auto *image = std::get_if<op::Image>(&operation))
            image->image.moveToDisk();
    }
}

void DisplayList::play(QPainter &painter, double deviceDpi, RasterOps rasterOps) const
{
    Player(painter, deviceDpi, rasterOps).play(*this);
}

void preparePainter(QPainter &painter, double deviceDpi)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double scale = deviceDpi / DeviceDpi;
    painter.scale(scale, scale);
    painter.setPen(QPen(Qt::black));
    painter.setBrush(Qt::NoBrush);
}

} // namespace report
