// The "Resize Object" panel docked in the diagram form: eight sculpted arrow buttons move the start
// ("S") or the end ("E") of the topmost selected object by one grid step, snapped, and the size
// hint of the result goes to the form's label.
#pragma once

#include <QWidget>

class QLabel;

namespace sketch {

class TQKDraw;
class TcsSculptButton;

class TForm_QKResize : public QWidget
{
    Q_OBJECT

public:
    // The sketch control and the label are the diagram form's; neither is owned.
    TForm_QKResize(TQKDraw &QKDraw, QLabel &SizeHintLabel, QWidget *parent = nullptr);

    // Start point: up, left, down, right.
    TcsSculptButton *csSculptButton13 = nullptr;
    TcsSculptButton *csSculptButton14 = nullptr;
    TcsSculptButton *csSculptButton15 = nullptr;
    TcsSculptButton *csSculptButton16 = nullptr;
    // End point: up, left, down, right.
    TcsSculptButton *csSculptButton1 = nullptr;
    TcsSculptButton *csSculptButton2 = nullptr;
    TcsSculptButton *csSculptButton3 = nullptr;
    TcsSculptButton *csSculptButton4 = nullptr;

private:
    enum class Corner { Start, End };
    // One grid step of one coordinate of the start or the end, by dx and dy steps (-1, 0 or 1).
    void movePoint(Corner corner, int dx, int dy);

    TQKDraw &m_draw;
    QLabel &m_sizeHintLabel;
};

} // namespace sketch
