/*
 * Draws or measures a piece of text, RTF or plain, inside a rectangle of a painter. The text
 * becomes a temporary QTextDocument laid out at unzoomed size on the painter's device; its extent
 * is then scaled by the zoom, placed by the alignment flags and drawn through a scaled painter.
 * Measuring returns before the painter's state is changed.
 */
#include "richtext/DrawRtf.h"

#include "RtfReader.h"
#include "Zoom.h"
#include "richtext/RichDocument.h"

#include <text/Encoding.h>

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

#include <cmath>
#include <memory>

namespace richtext {

namespace {

// A zoom outside the accepted range, its lower bound excluded, gives full size instead of the
// nearest limit.
double zoomFactor(int zoom)
{
    return zoom > MinimumZoomExclusive && zoom <= MaximumZoom ? zoom / FullSizeZoom : 1.0;
}

// The text laid out on the painter's own device, so that it measures as it will draw.
std::unique_ptr<QTextDocument> layOut(QPainter &canvas, std::string_view text, double width, DrawFlags flags)
{
    std::unique_ptr<QTextDocument> document;
    if (isRtf(text)) {
        const RichDocument rich = RichDocument::fromRtf(text, "Rich-text message");
        // The clone is owned here and outlives the RichDocument, which ends with this block.
        document.reset(rich.body().clone());
    } else {
        document = std::make_unique<QTextDocument>();
        document->setPlainText(text::toQString(text));
    }
    document->setDocumentMargin(0);
    document->setDefaultFont(canvas.font());
    document->documentLayout()->setPaintDevice(canvas.device());
    QTextOption option = document->defaultTextOption();
    if (flags.testFlag(DrawFlag::WordWrap)) {
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document->setDefaultTextOption(option);
        document->setTextWidth(width);
    } else {
        option.setWrapMode(QTextOption::NoWrap);
        document->setDefaultTextOption(option);
        document->setTextWidth(-1);
    }
    return document;
}

// Horizontal and vertical placement of a box of `size` inside `bounds`.
QRect aligned(const QRect &bounds, QSize size, DrawFlags flags)
{
    int left = bounds.left();
    const int right = bounds.left() + bounds.width();
    // Right wins over centre when both flags are set. With bounds from 0 to 100 and a width of 40,
    // right gives 60 and centre 30; a wider box than the bounds then starts left of them.
    if (flags.testFlag(DrawFlag::AlignRight))
        left = right - size.width();
    else if (flags.testFlag(DrawFlag::CenterHorizontally))
        left = (left + right - size.width()) / 2;
    int top = bounds.top();
    const int bottom = bounds.top() + bounds.height();
    if (flags.testFlag(DrawFlag::AlignBottom))
        top = bottom - size.height();
    else if (flags.testFlag(DrawFlag::CenterVertically))
        top = (top + bottom - size.height()) / 2;
    return {left, top, size.width(), size.height()};
}

} // namespace

QRect DrawRtf(QPainter &Canvas, const QRect &Rect, std::string_view Text, int Zoom, DrawFlags Flags)
{
    const double zoom = zoomFactor(Zoom);
    // Lines break before scaling, so the width is divided by the zoom: 400 units at factor 2 wrap
    // at 200 and fill 400 once drawn.
    const std::unique_ptr<QTextDocument> document = layOut(Canvas, Text, Rect.width() / zoom, Flags);
    const QSize natural(static_cast<int>(std::ceil(document->idealWidth() * zoom)),
        static_cast<int>(std::ceil(document->size().height() * zoom)));
    if (Flags.testFlag(DrawFlag::MeasureOnly))
        return {Rect.topLeft(), natural};

    const QRect bounds = aligned(Rect, natural, Flags);
    Canvas.save();
    Canvas.setClipRect(Rect, Qt::IntersectClip);
    Canvas.translate(bounds.topLeft());
    Canvas.scale(zoom, zoom);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Canvas.pen().color());
    // The painter is already scaled here, so the clip is in the document's own units.
    context.clip = QRectF(0, 0, bounds.width() / zoom, bounds.height() / zoom);
    document->documentLayout()->draw(&Canvas, context);
    Canvas.restore();
    return Rect;
}

} // namespace richtext
