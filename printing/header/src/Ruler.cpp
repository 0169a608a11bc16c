/*
 * Paints an inch scale, horizontal or vertical, with the space outside the text shaded. setScale
 * and setTextLength store the scale's zero, its pixels per inch and the text's length, and ask for
 * a repaint only when a value differs. paintEvent works out the rest afresh from these and the
 * widget's size, so the setters may be called in either order.
 */
#include "Ruler.h"

#include <QPainter>

#include <cassert>
#include <cmath>

namespace printing {

namespace {

constexpr int RulerDepth = 22; // pixels across the ruler
constexpr int EighthsPerInch = 8;
constexpr double InchTick = 0.5; // shares of the depth
constexpr double HalfTick = 0.35;
constexpr double QuarterTick = 0.25;
constexpr double EighthTick = 0.15;
// Below this spacing eighths would run together: only the quarters are drawn.
constexpr double SmallestEighthPixels = 4;

} // namespace

Ruler::Ruler(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
    , m_orientation(orientation)
{
    // Only the length stretches with the layout; the depth stays at the size hint's RulerDepth.
    if (orientation == Qt::Horizontal)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void Ruler::setScale(double origin, double pixelsPerInch)
{
    // paintEvent divides by an eighth of this to find its range of ticks.
    assert(pixelsPerInch > 0);
    if (origin == m_origin && pixelsPerInch == m_pixelsPerInch)
        return;
    m_origin = origin;
    m_pixelsPerInch = pixelsPerInch;
    update();
}

void Ruler::setTextLength(double inches)
{
    if (inches == m_textInches)
        return;
    m_textInches = inches;
    update();
}

QSize Ruler::sizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(RulerDepth * 4, RulerDepth) : QSize(RulerDepth, RulerDepth * 4);
}

QSize Ruler::minimumSizeHint() const
{
    return sizeHint();
}

// Tests the coarsest division first, since a whole inch is also a multiple of a half and a
// quarter: 8 gives the inch tick, 12 the half, 10 the quarter, 9 the eighth.
double Ruler::tickShare(int eighth)
{
    if (eighth % EighthsPerInch == 0)
        return InchTick;
    if (eighth % (EighthsPerInch / 2) == 0)
        return HalfTick;
    if (eighth % (EighthsPerInch / 4) == 0)
        return QuarterTick;
    return EighthTick;
}

void Ruler::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    const bool horizontal = m_orientation == Qt::Horizontal;
    const int length = horizontal ? width() : height();
    const int depth = horizontal ? height() : width();
    // Ruler coordinates: along the scale, then across it from the edge the ticks stand on.
    const auto placed = [&](double along, double across, double alongSize, double acrossSize) {
        return horizontal ? QRectF(along, depth - across - acrossSize, alongSize, acrossSize)
                          : QRectF(depth - across - acrossSize, along, acrossSize, alongSize);
    };

    painter.fillRect(placed(0, 0, length, depth), Qt::white);
    const double textEnd = m_origin + m_textInches * m_pixelsPerInch;
    painter.fillRect(placed(0, 0, std::max(0.0, m_origin), depth), palette().window());
    if (textEnd < length)
        painter.fillRect(placed(textEnd, 0, length - textEnd, depth), palette().window());

    painter.setPen(QPen(Qt::black, 0));
    const double eighthPixels = m_pixelsPerInch / EighthsPerInch;
    // At 30 pixels per inch an eighth is 3.75 pixels, so odd eighths are skipped.
    const int step = eighthPixels < SmallestEighthPixels ? 2 : 1;
    // Rounded outward so that no tick at either end is missed: with the zero at 20, 96 pixels per
    // inch and a length of 200, the loop runs from -2 to 15, and what falls outside the widget is
    // clipped.
    const int firstEighth = static_cast<int>(std::floor(-m_origin / eighthPixels));
    const int lastEighth = static_cast<int>(std::ceil((length - m_origin) / eighthPixels));
    QFont labelFont = font();
    labelFont.setPixelSize(std::max(6, depth * 2 / 5));
    painter.setFont(labelFont);
    for (int eighth = firstEighth; eighth <= lastEighth; ++eighth) {
        if (eighth % step != 0)
            continue;
        const double at = std::round(m_origin + eighth * eighthPixels);
        const double reach = std::round(depth * tickShare(eighth));
        painter.drawLine(horizontal ? QLineF(at, depth - 1, at, depth - reach) : QLineF(depth - 1, at, depth - reach, at));
        // Whole inches past zero get a number; zero and the stretch before the text do not.
        if (eighth % EighthsPerInch != 0 || eighth <= 0)
            continue;
        // The number starts just past its tick, clear of it, in the half of the depth the ticks leave.
        const QRectF label = placed(at + 2, depth / 2.0, eighthPixels * 3, depth / 2.0);
        const Qt::Alignment pastTick = horizontal ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignTop | Qt::AlignHCenter;
        painter.drawText(label, pastTick, QString::number(eighth / EighthsPerInch));
    }
}

} // namespace printing
