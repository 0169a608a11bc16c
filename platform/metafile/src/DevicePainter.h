// Not API: the metafile player's painter on a plain QPainter whose units are the report canvas's
// device units (1/600 inch from the page's top-left corner), as Canvas::paint hands one out.
#pragma once

#include "ReportPainter.h"

class QPainter;

namespace metafile {

// The destructor restores nothing on the QPainter, so a pen, brush or clip set during playback
// stays on it unless the caller saves and restores around it.
class DevicePainter final : public ReportPainter
{
public:
    DevicePainter(QPainter &painter, report::PixelBudget *pagePictures);

    double resolution() const override;
    QPointF unprintableOffset() const override;
    QSizeF pageInchesPerInch() const override;
    // Null when the painter was built without a budget, so callers must check.
    report::PixelBudget *pagePictures() override { return m_pagePictures; }
    report::Pen pen() const override { return m_pen; }
    void setPen(const report::Pen &pen) override { m_pen = pen; }
    report::Brush brush() const override { return m_brush; }
    void setBrush(const report::Brush &brush) override { m_brush = brush; }
    report::ReportFont font() const override { return m_font; }
    void setFont(const report::ReportFont &font) override { m_font = font; }
    QColor backgroundColor() const override { return m_backgroundColor; }
    report::TextBackground textBackground() const override { return m_textBackground; }
    void setTextBackground(report::TextBackground mode, const QColor &color) override;
    // Draws nothing and only remembers the point, in inches, as the start for lineTo.
    void moveTo(QPointF point) override { m_position = point; }
    void lineTo(QPointF point) override;
    void rectangle(QPointF corner1, QPointF corner2) override;
    void roundRect(QPointF corner1, QPointF corner2, QSizeF ellipse) override;
    void ellipse(QPointF corner1, QPointF corner2) override;
    void arc(ArcKind kind, QPointF corner1, QPointF corner2, QPointF start, QPointF end) override;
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
    // What one saveGraphics call keeps of the state held here; the QPainter saves its own part
    // beside it.
    struct Saved
    {
        report::Pen pen;
        report::Brush brush;
        report::ReportFont font;
        std::optional<QRectF> clip;
    };

    void usePenAndBrush();
    // The box in device units, with ordered corners and inset for an InsideFrame pen; shared by
    // the rectangle, ellipse and arc shapes.
    QRectF shapeRect(QPointF corner1, QPointF corner2) const;

    // Neither the QPainter nor the budget is owned; both must outlive this object.
    QPainter &m_painter;
    report::PixelBudget *m_pagePictures;
    report::Pen m_pen;
    report::Brush m_brush;
    report::ReportFont m_font;
    // Drawn only behind text, and only while the mode is Opaque.
    QColor m_backgroundColor = Qt::white;
    report::TextBackground m_textBackground = report::TextBackground::Transparent;
    // In inches; resetPrintState puts it back to the origin.
    QPointF m_position;
    std::optional<QRectF> m_clip; // inches
    // Grows and shrinks in step with the QPainter's own stack, so a change to one must be matched
    // on the other.
    std::vector<Saved> m_saved;
};

} // namespace metafile
