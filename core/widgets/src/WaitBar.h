// The moving bar of the wait box (not API): its phase machine, and the frame that paints it.
#pragma once

#include <QFrame>

namespace core {

// A span [left, right] that grows from the left edge to the full width, shrinks from the left,
// grows back to the left and shrinks from the right, a fiftieth of the width per frame.
class WaitBarPhases
{
public:
    static constexpr int StepsAcross = 50;

    explicit WaitBarPhases(int width = 0);

    void advance();
    int left() const { return m_left; }
    int right() const { return m_right; }
    int phase() const { return m_phase; }
    // Whole pixels; a bar narrower than 50 pixels does not move.
    int step() const { return m_step; }

private:
    int m_width;
    int m_step;
    int m_left = 0;
    int m_right = 0;
    int m_phase = 0;
};

class WaitBar : public QFrame
{
    Q_OBJECT

public:
    explicit WaitBar(QWidget *parent = nullptr);

    // Back to an empty bar in phase 0, sized to the frame's inside.
    void start();
    void advance();
    const WaitBarPhases &phases() const { return m_phases; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The strip the bar moves in: the frame's inside, at most this high, centred.
    static constexpr int MaxBarHeight = 18;
    QRect barArea() const;

    WaitBarPhases m_phases;
};

} // namespace core
