// Not API: the report operations the metafile player draws with, so that one player serves the
// report canvas and a plain painter inside a painted page. Positions are inches from the page's
// top-left corner except where a name says device pixels (1/resolution() inch).
#pragma once

#include <report/PictureBudget.h>
#include <report/Values.h>

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <string>
#include <vector>

namespace metafile {

enum class ArcKind { Arc, Chord, Pie };

class ReportPainter
{
public:
    virtual ~ReportPainter() = default;

    virtual double resolution() const = 0; // device pixels per inch
    virtual QPointF unprintableOffset() const = 0; // inches: left and top
    // How many inches of the page one of this painter's inches covers, across and down: a picture
    // is decoded for the room it takes on the page, not in the metafile's own frame.
    virtual QSizeF pageInchesPerInch() const = 0;
    // What the pictures on the page have decoded; none where the page keeps no count.
    virtual report::PixelBudget *pagePictures() = 0;

    virtual report::Pen pen() const = 0;
    virtual void setPen(const report::Pen &pen) = 0;
    virtual report::Brush brush() const = 0;
    virtual void setBrush(const report::Brush &brush) = 0;
    virtual report::ReportFont font() const = 0;
    virtual void setFont(const report::ReportFont &font) = 0;
    virtual QColor backgroundColor() const = 0;
    virtual report::TextBackground textBackground() const = 0;
    virtual void setTextBackground(report::TextBackground mode, const QColor &color) = 0;

    virtual void moveTo(QPointF point) = 0;
    virtual void lineTo(QPointF point) = 0;
    virtual void rectangle(QPointF corner1, QPointF corner2) = 0;
    virtual void roundRect(QPointF corner1, QPointF corner2, QSizeF ellipse) = 0;
    virtual void ellipse(QPointF corner1, QPointF corner2) = 0;
    // Counter-clockwise from the ray through `start` to the ray through `end`.
    virtual void arc(ArcKind kind, QPointF corner1, QPointF corner2, QPointF start, QPointF end) = 0;
    virtual void polyline(const std::vector<QPoint> &devicePixels) = 0;
    virtual void polygon(const std::vector<QPoint> &devicePixels) = 0;
    // With the brush, no outline; the second corner lies just outside the filled pixels.
    virtual void fillRect(QPoint corner1, QPoint corner2) = 0;
    virtual void printText(QPointF baseline, const std::string &cp1252) = 0;
    // Measured with the current font against the output device, in inches.
    [[nodiscard]] virtual double textWidth(const std::string &cp1252) const = 0;
    virtual void stretchImage(const QImage &image, const QRectF &inches) = 0;

    virtual void saveGraphics() = 0; // pen, brush, font and clip
    virtual void restoreGraphics() = 0;
    [[nodiscard]] virtual std::optional<QRectF> clip() const = 0;
    virtual void setClip(const QRectF &inches) = 0;
    virtual void clearClip() = 0;
    // Tabs, line and section positions, pen and brush back to their defaults.
    virtual void resetPrintState() = 0;
};

} // namespace metafile
