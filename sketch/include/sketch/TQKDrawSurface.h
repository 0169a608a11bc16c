// The white drawing canvas the sketch control scrolls: a widget showing a SketchSurface, as large
// as the surface says, with the text dialog its tools ask texts with.
#pragma once

#include "sketch/SketchSurface.h"

#include <QEvent>
#include <QImage>
#include <QWidget>

namespace sketch {

class TForm_QKTextSpec;
class TQKDraw;

// The select tool's action, decided while the mouse moves and fixed at the release.
enum SelectActionKind : int {
    saBandAdd = 0,
    saBandNew = 1,
    saClickNew = 2,
    saClickToggle = 3,
    saResize = 4,
    saMove = 5,
};

class TQKDrawSurface : public QWidget, public SketchSurface
{
    Q_OBJECT

public:
    explicit TQKDrawSurface(QWidget *parent = nullptr);
    ~TQKDrawSurface() override;

    // Asks for the texts of new and edited texts and label lines.
    TForm_QKTextSpec *TextDialog = nullptr;
    // The control the surface lies in (none for a surface alone): its ViewOnly flag, its keyboard
    // drawing, its scroll bars and its mouse handlers.
    TQKDraw *Owner = nullptr;

    // ---- The mouse state --------------------------------------------------------------------------

    bool MouseIsDown = false;
    // More than one inch away from the press point in either direction.
    bool Moved = false;
    bool ShiftAtDown = false;
    int SelectAction = saBandAdd;
    // List position of the object whose handle was hit; -1 for none.
    int HandleIndex = -1;
    QPointF DownPoint, DownSnapped, MovePoint, MoveSnapped, UpPoint, UpSnapped;
    // The press point snapped, in pixels: the fixed start of every preview.
    QPoint AnchorPixel;
    // The end of the preview on screen; NoPreview for none.
    QPoint LastEndPixel;
    static constexpr QPoint NoPreview{-999, -999};

    // With Ctrl: a line tool's end held horizontal, vertical or at 45 degrees, a box made square,
    // and the same while a corner handle resizes; other tools leave the point.
    [[nodiscard]] QPoint ConstrainPoint(QPoint point) const;
    void ApplySelection();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void Repaint() override;
    void SizeChanged() override;

private:
    void handleMove(QMouseEvent *event);
    void zoomClick(Qt::MouseButton button, QPoint pixel);
    void decideSelectAction();
    void releaseSelect();
    void releaseDrawing();
    void moveSelection();
    bool askText(std::string &text, int &angle, bool showRotate);
    // The preview over the cached sketch: only the areas of the old and the new preview repaint.
    void showPreview(QPoint end);
    void drawPreview(QPainter &painter, QPoint end) const;
    QRect previewBounds(QPoint end) const;
    void endPreview();
    bool isViewOnly() const;
    QPoint toControl(QPoint pixel) const;
    void forwardToControl(QMouseEvent *event, QEvent::Type type, QPoint pixel);

    // The sketch as it stood when the drag began; previews are drawn over it.
    QImage m_sketchCache;
};

} // namespace sketch
