// A button whose face is any bitmap shape: the pixels of the bitmap's transparent colour are
// see-through, and bevel rings drawn along the outline of the opaque shape make it look raised, or
// pressed while held down. Clicks and tool tips can follow the shape exactly. The resize panel's
// arrow buttons are such buttons.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QCursor>
#include <QImage>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace sketch {

enum class TcsTextPosition { tpCentered, tpXY };

// The two states a face is drawn for.
enum class TcsButtonState { Up, Down };

struct BevelRing
{
    std::vector<std::pair<int, int>> lowerRight;
    std::vector<std::pair<int, int>> upperLeft;
};

// For ring r (1 to 3) every pixel offset at distance r (the larger of |dx| and |dy|), split into
// the lower-right and the upper-left side.
const std::array<BevelRing, 3> &BevelRingOffsets();

// A picture of the bitmap's size: white where the bitmap has the colour, black elsewhere.
QImage MakeMaskBitmap(const QImage &bitmap, QColor colour);

// Black exactly at the work picture's pixels of the colour that the source's shape (its pixels
// not of the colour), shifted by at least one of the offsets, covers; white elsewhere. The list
// ends at the first (0, 0) entry or after twelve entries.
QImage MakeOutlineMask(
    const QImage &source, const QImage &work, const std::vector<std::pair<int, int>> &offsets, QColor colour);

class TcsSculptButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE setBevelWidth)
    Q_PROPERTY(bool Speckled READ Speckled WRITE setSpeckled)
    Q_PROPERTY(bool PreciseClick READ PreciseClick WRITE setPreciseClick)
    Q_PROPERTY(bool PreciseShowHint READ PreciseShowHint WRITE setPreciseShowHint)
    Q_PROPERTY(int TextX READ TextX WRITE setTextX)
    Q_PROPERTY(int TextY READ TextY WRITE setTextY)

public:
    explicit TcsSculptButton(QWidget *parent = nullptr);
    ~TcsSculptButton() override;

    // The face picture; its bottom-left pixel gives the transparent colour, as a bitmap's own
    // transparent colour is found. Rings are drawn outside the shape, so the picture needs a margin
    // of BevelWidth + 1 transparent pixels around it.
    const QImage &Bitmap() const { return m_bitmap; }
    void setBitmap(const QImage &bitmap);
    QColor TransparentColor() const;

    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool value);
    // 0 to 2 coloured rings; larger values are cut to 2, negative ones raised to 0.
    int BevelWidth() const { return m_bevelWidth; }
    void setBevelWidth(int value);
    // The two bevel colours follow the palette's light and dark button colours until set.
    QColor BevelHighlightColor() const;
    void setBevelHighlightColor(QColor value);
    QColor BevelShadowColor() const;
    void setBevelShadowColor(QColor value);
    QColor BorderColor() const { return m_borderColor; }
    void setBorderColor(QColor value);
    bool Speckled() const { return m_speckled; }
    void setSpeckled(bool value);
    QColor SpeckleOpaqueColor() const { return m_speckleOpaqueColor; }
    void setSpeckleOpaqueColor(QColor value);
    QColor SpeckleTransparentColor() const { return m_speckleTransparentColor; }
    void setSpeckleTransparentColor(QColor value);
    bool PreciseClick() const { return m_preciseClick; }
    void setPreciseClick(bool value) { m_preciseClick = value; }
    bool PreciseShowHint() const { return m_preciseShowHint; }
    void setPreciseShowHint(bool value) { m_preciseShowHint = value; }
    TcsTextPosition TextPosition() const { return m_textPosition; }
    void setTextPosition(TcsTextPosition value);
    int TextX() const { return m_textX; }
    void setTextX(int value) { SetTextXY(value, m_textY); }
    int TextY() const { return m_textY; }
    void setTextY(int value) { SetTextXY(m_textX, value); }

    // The computed faces and the click mask (black where the up face is opaque); null while the
    // Bitmap is empty.
    const QImage &FaceUp() const { return m_faceUp; }
    const QImage &FaceDown() const { return m_faceDown; }
    const QImage &ClickMask() const { return m_clickMask; }

    // One face of the source: the source with BevelWidth coloured rings and the border ring.
    QImage DrawBevel(const QImage &source, TcsButtonState state) const;
    void BuildFaces();

    QSize sizeHint() const override;

protected:
    virtual void DrawButtonText(QPainter &canvas, const QString &text, TcsButtonState state, QRect rect);
    [[nodiscard]] virtual QRect CalcTextRect(QPainter &canvas, const QString &text, QRect rect);
    // True when there is no click mask or its pixel at the point is black.
    [[nodiscard]] virtual bool PtInMask(int x, int y) const;
    virtual void SetTextXY(int x, int y);

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    void applyAutoSize();
    void Speckle(QImage &face) const;
    bool isOnShape(QPoint point) const;
    bool isInClient(QPoint point) const;
    // Down on the shape with PreciseClick, else anywhere inside the client area.
    bool pressesAt(QPoint point) const;
    void followHintAndCursor(QPoint point);
    void restoreHintAndCursor();

    QImage m_bitmap;
    QImage m_faceUp;
    QImage m_faceDown;
    QImage m_clickMask;
    bool m_autoSize = true;
    int m_bevelWidth = 2;
    std::optional<QColor> m_bevelHighlightColor;
    std::optional<QColor> m_bevelShadowColor;
    QColor m_borderColor = Qt::black;
    bool m_speckled = false;
    QColor m_speckleOpaqueColor = Qt::white;
    QColor m_speckleTransparentColor = Qt::black;
    bool m_preciseClick = true;
    bool m_preciseShowHint = true;
    TcsTextPosition m_textPosition = TcsTextPosition::tpCentered;
    int m_textX = 0;
    int m_textY = 0;
    bool m_mouseCaptured = false;
    std::optional<QString> m_savedHint;
    std::optional<QCursor> m_savedCursor;
};

} // namespace sketch
