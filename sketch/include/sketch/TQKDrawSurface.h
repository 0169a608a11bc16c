// The white drawing canvas the sketch control scrolls: a widget showing a SketchSurface, as large
// as the surface says, with the text dialog its tools ask texts with.
#pragma once

#include "sketch/SketchSurface.h"

#include <QWidget>

namespace sketch {

class TForm_QKTextSpec;

class TQKDrawSurface : public QWidget, public SketchSurface
{
    Q_OBJECT

public:
    explicit TQKDrawSurface(QWidget *parent = nullptr);
    ~TQKDrawSurface() override;

    // Asks for the texts of new and edited texts and label lines.
    TForm_QKTextSpec *TextDialog = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
    void Repaint() override;
    void SizeChanged() override;
};

} // namespace sketch
