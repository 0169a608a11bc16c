#include "sketch/TQKDrawSurface.h"

#include "sketch/TextAttributesForm.h"

#include <QPaintEvent>
#include <QPainter>

namespace sketch {

TQKDrawSurface::TQKDrawSurface(QWidget *parent)
    : QWidget(parent)
    , TextDialog(new TForm_QKTextSpec(this))
{
    setObjectName(QStringLiteral("QKDrawSurface"));
    // The sketch paints every pixel itself: no ground from the parent, no erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

TQKDrawSurface::~TQKDrawSurface() = default;

void TQKDrawSurface::paintEvent(QPaintEvent *event)
{
    if (PaintSuspended)
        return;
    QPainter painter(this);
    painter.setClipRegion(event->region());
    DrawSketch(painter);
}

void TQKDrawSurface::Repaint()
{
    update();
}

void TQKDrawSurface::SizeChanged()
{
    resize(SurfaceWidth(), SurfaceHeight());
}

} // namespace sketch
