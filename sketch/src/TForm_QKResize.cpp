/*
 * Turns a click on an arrow button into a one-step move of one end point of the selected sketch
 * object. The constructor builds the buttons, lays them out as two crosses and connects each to
 * movePoint with a corner and a unit direction. movePoint reads both points from the sketch
 * control, changes one coordinate, writes both points back and then refreshes the size label. The
 * panel keeps no copy of the geometry, so a click starts from the points the object has at that
 * moment.
 */
#include "TForm_QKResize.h"

#include "ResizeArrows.h"
#include "TcsSculptButton.h"

#include "sketch/TQKDraw.h"

#include <text/Encoding.h>

#include <QGridLayout>
#include <QLabel>

namespace sketch {

namespace {

TcsSculptButton *arrowButton(QWidget *parent, const char *name, ArrowDirection direction, const char *hint)
{
    auto *button = new TcsSculptButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setBitmap(ResizeArrowBitmap(direction));
    button->setToolTip(QString::fromLatin1(hint));
    return button;
}

// The four arrows of one point around its letter.
void placeCross(QGridLayout &grid, int column, QLabel *letter, TcsSculptButton *up, TcsSculptButton *left,
    TcsSculptButton *down, TcsSculptButton *right)
{
    // The cross takes rows 0 to 2 and three columns from the given one: with column 3 the arrows
    // span columns 3 to 5 and the letter sits in column 4.
    grid.addWidget(up, 0, column + 1, Qt::AlignCenter);
    grid.addWidget(left, 1, column, Qt::AlignCenter);
    grid.addWidget(letter, 1, column + 1, Qt::AlignCenter);
    grid.addWidget(right, 1, column + 2, Qt::AlignCenter);
    grid.addWidget(down, 2, column + 1, Qt::AlignCenter);
}

} // namespace

TForm_QKResize::TForm_QKResize(TQKDraw &QKDraw, QLabel &SizeHintLabel, QWidget *parent)
    : QWidget(parent)
    , m_draw(QKDraw)
    , m_sizeHintLabel(SizeHintLabel)
{
    setObjectName(QStringLiteral("Form_QKResize"));
    setWindowTitle(QStringLiteral("Resize Object"));
    csSculptButton13 = arrowButton(this, "csSculptButton13", ArrowDirection::Up, "Move start point up");
    csSculptButton14 = arrowButton(this, "csSculptButton14", ArrowDirection::Left, "Move start point left");
    csSculptButton15 = arrowButton(this, "csSculptButton15", ArrowDirection::Down, "Move start point down");
    csSculptButton16 = arrowButton(this, "csSculptButton16", ArrowDirection::Right, "Move start point right");
    csSculptButton1 = arrowButton(this, "csSculptButton1", ArrowDirection::Up, "Move end point up");
    csSculptButton2 = arrowButton(this, "csSculptButton2", ArrowDirection::Left, "Move end point left");
    csSculptButton3 = arrowButton(this, "csSculptButton3", ArrowDirection::Down, "Move end point down");
    csSculptButton4 = arrowButton(this, "csSculptButton4", ArrowDirection::Right, "Move end point right");

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(0);
    placeCross(*grid, 0, new QLabel(QStringLiteral("S"), this), csSculptButton13, csSculptButton14, csSculptButton15,
        csSculptButton16);
    placeCross(*grid, 3, new QLabel(QStringLiteral("E"), this), csSculptButton1, csSculptButton2, csSculptButton3,
        csSculptButton4);

    // Up is -1 in y and down is +1, because y grows downwards here.
    connect(csSculptButton13, &QAbstractButton::clicked, this, [this] { movePoint(Corner::Start, 0, -1); });
    connect(csSculptButton14, &QAbstractButton::clicked, this, [this] { movePoint(Corner::Start, -1, 0); });
    connect(csSculptButton15, &QAbstractButton::clicked, this, [this] { movePoint(Corner::Start, 0, 1); });
    connect(csSculptButton16, &QAbstractButton::clicked, this, [this] { movePoint(Corner::Start, 1, 0); });
    connect(csSculptButton1, &QAbstractButton::clicked, this, [this] { movePoint(Corner::End, 0, -1); });
    connect(csSculptButton2, &QAbstractButton::clicked, this, [this] { movePoint(Corner::End, -1, 0); });
    connect(csSculptButton3, &QAbstractButton::clicked, this, [this] { movePoint(Corner::End, 0, 1); });
    connect(csSculptButton4, &QAbstractButton::clicked, this, [this] { movePoint(Corner::End, 1, 0); });
}

void TForm_QKResize::movePoint(Corner corner, int dx, int dy)
{
    // This test must come first: the pointer fetched next is dereferenced without a check of its
    // own.
    if (!m_draw.HasSelection())
        return;
    const TQKDrawObject *selected = m_draw.GetSelectedObject();
    double X1 = selected->RealPts[0].x();
    double Y1 = selected->RealPts[0].y();
    double X2 = selected->RealPts[1].x();
    double Y2 = selected->RealPts[1].y();
    const double step = m_draw.DrawSurfaceUnitsPerDot();
    // The references bind to the local copies, so the snapping below changes either the first or
    // the second pair, and the other pair goes back as it was read.
    double &x = corner == Corner::Start ? X1 : X2;
    double &y = corner == Corner::Start ? Y1 : Y2;
    // Only the coordinate that moves is snapped; the other keeps its value even when it lies off
    // the grid. With x = 30, a step of 12 and dx = 1, the snap receives 42.
    if (dx != 0)
        x = m_draw.SnapToGridX(x + dx * step);
    if (dy != 0)
        y = m_draw.SnapToGridY(y + dy * step);
    m_draw.SetSelectedPoints(X1, Y1, X2, Y2);
    m_sizeHintLabel.setText(text::toQString(m_draw.GetSizeHint()));
}

} // namespace sketch
