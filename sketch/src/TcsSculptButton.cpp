/*
 * Draws a button face from a bitmap shape and decides which mouse positions count as being on it.
 * A new bitmap or bevel setting goes through BuildFaces, which traces rings around the shape into
 * an up and a down face and takes the click mask from the up face. Painting then picks one face
 * and adds the text. The mouse handlers replace those of the base class: they test points against
 * the mask or the client rectangle, keep the pressed state with setDown and emit clicked
 * themselves.
 */
#include "TcsSculptButton.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace sketch {

namespace {

// Two coloured rings and the border ring make three, the size of the offset table; a larger limit
// needs a further table entry first.
constexpr int MaxBevelWidth = 2;
constexpr int MaxOffsetsPerSide = 12;
constexpr int NewButtonSide = 80;
constexpr int SpeckleTile = 8;

const QRgb Black = qRgb(0, 0, 0);
const QRgb White = qRgb(255, 255, 255);

// Points outside the mask count as not black, so callers can probe beyond the picture's edge.
bool isBlack(const QImage &mask, int x, int y)
{
    return mask.valid(x, y) && mask.pixel(x, y) == Black;
}

// Painting the faces is quick, but the hourglass is what the user sees while they are built.
class HourglassWhileBuilding
{
public:
    HourglassWhileBuilding()
    {
        // Override cursors form a stack, so this push must be matched by the one pop in the
        // destructor.
        if (qGuiApp)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~HourglassWhileBuilding()
    {
        if (qGuiApp)
            QGuiApplication::restoreOverrideCursor();
    }
    // A copy would pop the cursor a second time.
    HourglassWhileBuilding(const HourglassWhileBuilding &) = delete;
    HourglassWhileBuilding &operator=(const HourglassWhileBuilding &) = delete;
};

} // namespace

// The entry at index r - 1 holds the 8r offsets of ring r: 5 + 3, then 9 + 7, then 13 + 11. With y
// growing downwards, the corners (r, -r) and (-r, r) both belong to the lower-right side. The
// table is built on the first call and lives until the program ends.
const std::array<BevelRing, 3> &BevelRingOffsets()
{
    static const std::array<BevelRing, 3> rings = {{
        {{{1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}}, {{-1, 0}, {-1, -1}, {0, -1}}},
        {{{2, -2}, {2, -1}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {-1, 2}, {-2, 2}},
            {{-2, 1}, {-2, 0}, {-2, -1}, {-2, -2}, {-1, -2}, {0, -2}, {1, -2}}},
        {{{3, -3}, {3, -2}, {3, -1}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {0, 3}, {-1, 3}, {-2, 3}, {-3, 3}},
            {{-3, 2}, {-3, 1}, {-3, 0}, {-3, -1}, {-3, -2}, {-3, -3}, {-2, -3}, {-1, -3}, {0, -3}, {1, -3}, {2, -3}}},
    }};
    return rings;
}

QImage MakeMaskBitmap(const QImage &bitmap, QColor colour)
{
    QImage mask(bitmap.size(), QImage::Format_RGB32);
    const QRgb wanted = colour.rgb();
    for (int y = 0; y < bitmap.height(); ++y) {
        // QColor::rgb() gives an opaque value, so the pixel's alpha is forced to opaque too;
        // otherwise a translucent pixel of the right colour would come out black.
        for (int x = 0; x < bitmap.width(); ++x)
            mask.setPixel(x, y, (bitmap.pixel(x, y) | 0xff000000u) == wanted ? White : Black);
    }
    return mask;
}

QImage MakeOutlineMask(
    const QImage &source, const QImage &work, const std::vector<std::pair<int, int>> &offsets, QColor colour)
{
    const QImage sourceMask = MakeMaskBitmap(source, colour);
    const QImage workMask = MakeMaskBitmap(work, colour);
    QImage outline(work.size(), QImage::Format_RGB32);
    outline.fill(White);
    // Of the table's lists the cap shortens just the third ring's lower-right side, whose
    // thirteenth offset (-3, 3) is not tried.
    const auto used = std::min<std::size_t>(offsets.size(), MaxOffsetsPerSide);
    for (int y = 0; y < work.height(); ++y) {
        for (int x = 0; x < work.width(); ++x) {
            // Pixels that already differ from the colour are left alone, which keeps a ring from
            // painting over the shape or an earlier ring.
            if (workMask.pixel(x, y) != White)
                continue;
            for (std::size_t i = 0; i < used; ++i) {
                const auto [dx, dy] = offsets[i];
                if (dx == 0 && dy == 0)
                    break;
                // The shape shifted by (dx, dy) covers (x, y) when the shape holds (x - dx, y - dy).
                if (isBlack(sourceMask, x - dx, y - dy)) {
                    // A shape pixel at (5, 5) with offset (1, 1) blackens (6, 6). One hit settles
                    // the pixel.
                    outline.setPixel(x, y, Black);
                    break;
                }
            }
        }
    }
    return outline;
}

TcsSculptButton::TcsSculptButton(QWidget *parent)
    : QAbstractButton(parent)
{
    resize(NewButtonSide, NewButtonSide);
    // Without tracking, moves arrive only while a button is held, and the hint and cursor could
    // not follow the shape on hover.
    setMouseTracking(true);
}

TcsSculptButton::~TcsSculptButton() = default;

QColor TcsSculptButton::TransparentColor() const
{
    if (m_bitmap.isNull())
        return Qt::white;
    return QColor::fromRgb(m_bitmap.pixel(0, m_bitmap.height() - 1) | 0xff000000u);
}

void TcsSculptButton::setBitmap(const QImage &bitmap)
{
    // RGB32 pixels read back with opaque alpha, so later code can compare them directly with
    // QColor::rgb().
    m_bitmap = bitmap.isNull() ? QImage() : bitmap.convertToFormat(QImage::Format_RGB32);
    BuildFaces();
}

void TcsSculptButton::setAutoSize(bool value)
{
    m_autoSize = value;
    applyAutoSize();
}

void TcsSculptButton::setBevelWidth(int value)
{
    m_bevelWidth = std::clamp(value, 0, MaxBevelWidth);
    BuildFaces();
}

QColor TcsSculptButton::BevelHighlightColor() const
{
    // The palette is looked up at each call rather than stored, so an unset colour changes with
    // it.
    return m_bevelHighlightColor.value_or(palette().color(QPalette::Light));
}

void TcsSculptButton::setBevelHighlightColor(QColor value)
{
    m_bevelHighlightColor = value;
    BuildFaces();
}

QColor TcsSculptButton::BevelShadowColor() const
{
    return m_bevelShadowColor.value_or(palette().color(QPalette::Dark));
}

void TcsSculptButton::setBevelShadowColor(QColor value)
{
    m_bevelShadowColor = value;
    BuildFaces();
}

void TcsSculptButton::setBorderColor(QColor value)
{
    m_borderColor = value;
    BuildFaces();
}

void TcsSculptButton::setSpeckled(bool value)
{
    m_speckled = value;
    BuildFaces();
}

void TcsSculptButton::setSpeckleOpaqueColor(QColor value)
{
    m_speckleOpaqueColor = value;
    // While speckling is off the faces do not use this colour; the stored value takes effect when
    // setSpeckled rebuilds them.
    if (m_speckled)
        BuildFaces();
}

void TcsSculptButton::setSpeckleTransparentColor(QColor value)
{
    m_speckleTransparentColor = value;
    if (m_speckled)
        BuildFaces();
}

void TcsSculptButton::setTextPosition(TcsTextPosition value)
{
    m_textPosition = value;
    // Text is drawn at paint time and is not part of the faces, so a repaint is enough.
    update();
}

void TcsSculptButton::SetTextXY(int x, int y)
{
    m_textX = x;
    m_textY = y;
    if (m_textPosition == TcsTextPosition::tpXY)
        update();
}

// ---- Faces ------------------------------------------------------------------------------------------

QImage TcsSculptButton::DrawBevel(const QImage &source, TcsButtonState state) const
{
    // Rings are added from the inside out: with a bevel width of 2, rings 1 and 2 take the bevel
    // colours and ring 3 the border colour; with width 0, ring 1 is the border.
    QImage target = source.copy();
    // This comes from the stored bitmap, not from the source argument, so the two must share their
    // see-through colour.
    const QColor transparent = TransparentColor();
    const int ringCount = m_bevelWidth + 1;
    const bool up = state == TcsButtonState::Up;
    for (int ring = 1; ring <= ringCount; ++ring) {
        // Every ring lies outside the rings before it: it is traced on the face as it stands now.
        const QImage work = target.copy();
        const bool border = ring == ringCount;
        const BevelRing &offsets = BevelRingOffsets().at(static_cast<std::size_t>(ring - 1));
        // Both sides of a ring are traced against the same work copy. Where they reach the same
        // pixel, as in a narrow gap, the upper-left colour wins because it is painted second.
        const auto paintSide = [&](const std::vector<std::pair<int, int>> &side, QColor colour) {
            const QImage outline = MakeOutlineMask(source, work, side, transparent);
            for (int y = 0; y < target.height(); ++y) {
                for (int x = 0; x < target.width(); ++x) {
                    if (outline.pixel(x, y) == Black)
                        target.setPixel(x, y, colour.rgb());
                }
            }
        };
        // A pressed face has no border on its lower right: it is drawn one pixel further down
        // and right, where the border would cover its own shadow.
        if (!(border && !up))
            paintSide(offsets.lowerRight, border ? m_borderColor : (up ? BevelShadowColor() : BevelHighlightColor()));
        paintSide(offsets.upperLeft, border ? m_borderColor : (up ? BevelHighlightColor() : BevelShadowColor()));
    }
    return target;
}

// Turns one colour of a finished face into a checkerboard of single pixels. The rings are already
// painted, so ring pixels of that colour are speckled as well.
void TcsSculptButton::Speckle(QImage &face) const
{
    const QRgb replaced = m_speckleTransparentColor.rgb();
    const QRgb opaque = m_speckleOpaqueColor.rgb();
    const QRgb seeThrough = TransparentColor().rgb();
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
            if ((face.pixel(x, y) | 0xff000000u) != replaced)
                continue;
            // (0, 0) gives 0 and becomes opaque, (1, 0) gives 1 and becomes see-through. The tile
            // side is even, so the pattern runs on unbroken from (7, 0) to (8, 0).
            const bool opaqueSquare = ((x % SpeckleTile) + (y % SpeckleTile)) % 2 == 0;
            face.setPixel(x, y, opaqueSquare ? opaque : seeThrough);
        }
    }
}

void TcsSculptButton::BuildFaces()
{
    applyAutoSize();
    if (m_bitmap.isNull()) {
        m_faceUp = QImage();
        m_faceDown = QImage();
        m_clickMask = QImage();
    } else {
        const HourglassWhileBuilding hourglass;
        m_faceUp = DrawBevel(m_bitmap, TcsButtonState::Up);
        m_faceDown = DrawBevel(m_bitmap, TcsButtonState::Down);
        // Taken after the bevel and before speckling, so the rings count as part of the shape for
        // clicks, and so do the holes that speckling makes. The pressed face uses the same mask.
        m_clickMask = MakeMaskBitmap(m_faceUp, TransparentColor());
        if (m_speckled) {
            Speckle(m_faceUp);
            Speckle(m_faceDown);
        }
    }
    update();
}

void TcsSculptButton::applyAutoSize()
{
    if (m_autoSize && !m_bitmap.isNull()) {
        setFixedSize(m_bitmap.size());
    } else {
        // setFixedSize sets minimum and maximum alike, so both are released here; limits set by
        // other code are dropped with them.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

QSize TcsSculptButton::sizeHint() const
{
    return m_bitmap.isNull() ? QSize(NewButtonSide, NewButtonSide) : m_bitmap.size();
}

// ---- Painting ---------------------------------------------------------------------------------------

void TcsSculptButton::paintEvent(QPaintEvent *)
{
    QPainter canvas(this);
    const TcsButtonState state = isDown() ? TcsButtonState::Down : TcsButtonState::Up;
    // DrawButtonText moves its rectangle by the same one pixel, which keeps text and face
    // together.
    const int shift = state == TcsButtonState::Down ? 1 : 0;
    const QImage &face = state == TcsButtonState::Down ? m_faceDown : m_faceUp;
    if (!face.isNull()) {
        // The see-through pixels become transparent so that what lies under the button shows.
        QImage shown = face.convertToFormat(QImage::Format_ARGB32);
        const QRgb transparent = TransparentColor().rgb();
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (shown.pixel(x, y) == transparent)
                    shown.setPixel(x, y, qRgba(0, 0, 0, 0));
            }
        }
        canvas.drawImage(QPoint(shift, shift), shown);
    }
    if (text().isEmpty())
        return;
    canvas.setFont(font());
    const QRect textRect = CalcTextRect(canvas, text(), rect());
    DrawButtonText(canvas, text(), state, textRect);
}

QRect TcsSculptButton::CalcTextRect(QPainter &canvas, const QString &text, QRect rect)
{
    if (m_textPosition == TcsTextPosition::tpCentered)
        return rect;
    // The rectangle is made as small as the text, so centring inside it later still leaves the
    // text at the wanted position.
    const QRect measured =
        canvas.fontMetrics().boundingRect(QRect(0, 0, rect.width(), 0), Qt::AlignLeft | Qt::TextSingleLine, text);
    return QRect(0, 0, measured.width(), measured.height()).translated(m_textX, m_textY);
}

void TcsSculptButton::DrawButtonText(QPainter &canvas, const QString &text, TcsButtonState state, QRect rect)
{
    if (state == TcsButtonState::Down)
        rect.translate(1, 1);
    canvas.setPen(palette().color(QPalette::WindowText));
    canvas.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, text);
}

// ---- Mouse ------------------------------------------------------------------------------------------

bool TcsSculptButton::PtInMask(int x, int y) const
{
    return m_clickMask.isNull() || isBlack(m_clickMask, x, y);
}

bool TcsSculptButton::isOnShape(QPoint point) const
{
    return PtInMask(point.x(), point.y());
}

bool TcsSculptButton::isInClient(QPoint point) const
{
    return point.x() >= 0 && point.x() < width() && point.y() >= 0 && point.y() < height();
}

bool TcsSculptButton::pressesAt(QPoint point) const
{
    return m_preciseClick ? isOnShape(point) : isInClient(point);
}

// Gives the base class the same answer about a hit as the handlers below use.
bool TcsSculptButton::hitButton(const QPoint &pos) const
{
    return pressesAt(pos);
}

void TcsSculptButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        event->ignore();
        return;
    }
    if (!m_preciseClick || isOnShape(event->position().toPoint()))
        setDown(true);
    // Set even when the press misses the shape, so that dragging onto it with the button held
    // still pushes it down.
    m_mouseCaptured = true;
    event->accept();
}

void TcsSculptButton::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    followHintAndCursor(point);
    if (m_mouseCaptured) {
        const bool down = pressesAt(point);
        // The button rises when the pointer leaves and sinks when it comes back; unchanged states
        // are not set again.
        if (down != isDown())
            setDown(down);
    }
    event->accept();
}

void TcsSculptButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_mouseCaptured) {
        event->ignore();
        return;
    }
    m_mouseCaptured = false;
    if (isDown())
        setDown(false);
    // The button is raised before the signal, so a slot sees it up. The release point decides, so
    // letting go elsewhere cancels the click.
    if (pressesAt(event->position().toPoint()))
        emit clicked(false);
    event->accept();
}

void TcsSculptButton::followHintAndCursor(QPoint point)
{
    const bool onShape = isOnShape(point);
    if (m_preciseShowHint && !onShape) {
        // Saved once for each stay off the shape: on the next move the tool tip is already empty,
        // and saving again would lose the real one.
        if (!m_savedHint) {
            m_savedHint = toolTip();
            setToolTip(QString());
        }
    } else if (m_preciseClick && !onShape) {
        if (!m_savedCursor) {
            m_savedCursor = cursor();
            setCursor(Qt::ArrowCursor);
        }
    } else {
        restoreHintAndCursor();
    }
}

void TcsSculptButton::restoreHintAndCursor()
{
    // A held value means that something was replaced; the reset lets the next move off the shape
    // save afresh.
    if (m_savedHint) {
        setToolTip(*m_savedHint);
        m_savedHint.reset();
    }
    if (m_savedCursor) {
        setCursor(*m_savedCursor);
        m_savedCursor.reset();
    }
}

void TcsSculptButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // The bevel colours that follow the palette are the system's button colours.
    if (event->type() == QEvent::PaletteChange && (!m_bevelHighlightColor || !m_bevelShadowColor))
        BuildFaces();
    else if (event->type() == QEvent::FontChange)
        update();
}

} // namespace sketch
