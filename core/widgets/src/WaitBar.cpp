/*
 * Steps a bar through four phases and paints it as a highlighted strip. start() rebuilds the
 * phases from the bar's width, and a resize calls it again because the step length derives from
 * that width; each advance() then moves one edge by a step, and paintEvent() draws the span the
 * phases hold.
 */
#include "WaitBar.h"

#include <QPainter>

namespace core {

WaitBarPhases::WaitBarPhases(int width)
    : m_width(width)
    , m_step(width / StepsAcross)
{
}

void WaitBarPhases::advance()
{
    switch (m_phase) {
    case 0:
        m_right += m_step;
        // The width must be passed, not just reached: at width 100 the step is 2, the right edge
        // is at 100 after 50 frames and the 51st moves to phase 1. The later phases change in the
        // frame that reaches their end.
        if (m_right > m_width) {
            m_right = m_width;
            m_phase = 1;
        }
        break;
    case 1:
        m_left += m_step;
        if (m_left >= m_right) {
            m_left = m_right;
            m_phase = 2;
        }
        break;
    case 2:
        m_left -= m_step;
        if (m_left < 1) {
            m_left = 0;
            m_phase = 3;
        }
        break;
    default:
        m_right -= m_step;
        if (m_right < 1) {
            m_right = 0;
            m_phase = 0;
        }
        break;
    }
}

WaitBar::WaitBar(QWidget *parent)
    : QFrame(parent)
{
}

QRect WaitBar::barArea() const
{
    QRect area = contentsRect();
    if (area.height() > MaxBarHeight)
        area = QRect(area.left(), area.center().y() - MaxBarHeight / 2, area.width(), MaxBarHeight);
    return area;
}

void WaitBar::start()
{
    m_phases = WaitBarPhases(barArea().width());
    update();
}

void WaitBar::advance()
{
    m_phases.advance();
}

void WaitBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    start();
}

void WaitBar::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = barArea();
    painter.fillRect(area, palette().color(backgroundRole()));
    const QRect bar(area.left() + m_phases.left(), area.top(), m_phases.right() - m_phases.left(), area.height());
    painter.fillRect(bar, palette().color(QPalette::Highlight));
}

} // namespace core
