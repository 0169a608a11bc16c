// Not API: the metafile player's painter on a report canvas; everything it draws becomes the
// page's own operations.
#pragma once

#include "ReportPainter.h"

namespace report {
class Canvas;
}

namespace metafile {

// Every getter asks the canvas anew, so a change made directly on the canvas shows here at once.
class CanvasPainter : public ReportPainter
{
public:
    explicit CanvasPainter(report::Canvas &canvas);

    double resolution() const override;
    QPointF unprintableOffset() const override;
    // An inch drawn is an inch on the page, so this is constant; DevicePainter has to derive it
    // from its painter's transform.
    QSizeF pageInchesPerInch() const override { return {1, 1}; }
    report::PixelBudget *pagePictures() override;
    report::Pen pen() const override;
    void setPen(const report::Pen &pen) override;
    report::Brush brush() const override;
    void setBrush(const report::Brush &brush) override;
    report::ReportFont font() const override;
    void setFont(const report::ReportFont &font) override;
    QColor backgroundColor() const override;
    report::TextBackground textBackground() const override;
    void setTextBackground(report::TextBackground mode, const QColor &color) override;
    void moveTo(QPointF point) override;
    void lineTo(QPointF point) override;
    void rectangle(QPointF corner1, QPointF corner2) override;
    void roundRect(QPointF corner1, QPointF corner2, QSizeF ellipse) override;
    void ellipse(QPointF corner1, QPointF corner2) override;
    void arc(ArcKind kind, QPointF corner1, QPointF corner2, QPointF start, QPointF end) override;
    // Takes device pixels, as polygon and fillRect do; the other shapes take inches. Mixing the
    // two up would be wrong by a factor of the resolution.
    void polyline(const std::vector<QPoint> &devicePixels) override;
    void polygon(const std::vector<QPoint> &devicePixels) override;
    void fillRect(QPoint corner1, QPoint corner2) override;
    void printText(QPointF baseline, const std::string &cp1252) override;
    double textWidth(const std::string &cp1252) const override;
    void stretchImage(const QImage &image, const QRectF &inches) override;
    void saveGraphics() override;
    void restoreGraphics() override;
    std::optional<QRectF> clip() const override;
    void setClip(const QRectF &inches) override;
    void clearClip() override;
    void resetPrintState() override;

private:
    // Shared by polyline and polygon; keeps the order and number of the points, so an empty list
    // stays empty.
    std::vector<QPointF> inchesOf(const std::vector<QPoint> &devicePixels) const;

    // Not owned: the canvas must outlive the painter.
    report::Canvas &m_canvas;
};

} // namespace metafile
