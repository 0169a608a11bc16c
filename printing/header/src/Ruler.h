// Not API: the editor's rulers, a scale in inches along the template as the editor shows it.
#pragma once

#include <QWidget>

namespace printing {

// A tick every eighth of an inch, longer at the quarters, the halves and the whole inches, the
// whole inches numbered; what lies beyond the page's text is shaded. The scale's zero is the
// text's first dot, wherever scrolling has taken it.
class Ruler : public QWidget
{
public:
    Ruler(Qt::Orientation orientation, QWidget *parent);

    // REQUIRES: pixelsPerInch > 0.
    void setScale(double origin, double pixelsPerInch);
    // The page's text width (height for a vertical ruler).
    void setTextLength(double inches);

    [[nodiscard]] Qt::Orientation orientation() const { return m_orientation; }
    [[nodiscard]] double origin() const { return m_origin; }
    [[nodiscard]] double pixelsPerInch() const { return m_pixelsPerInch; }
    [[nodiscard]] double textLength() const { return m_textInches; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // How far a tick of the eighth `eighth` reaches from the ruler's edge, as a share of its depth.
    static double tickShare(int eighth);

    Qt::Orientation m_orientation;
    double m_origin = 0;
    double m_pixelsPerInch = 96;
    double m_textInches = 0;
};

} // namespace printing
