// The small option dialogs of the sketch editor: "Canvas Options" (the canvas size, zoom, grid
// step and grid of a sketch drawn to scale), "Fill Style" and "Line Style" (a brush or pen style
// chosen by radio button).
#pragma once

#include "sketch/QKDrawObjects.h"

#include <core/TPlovexTouchForm.h>

#include <array>
#include <optional>

class QCheckBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace sketch {

class TForm_QKCanvasOptions : public core::TPlovexTouchForm
{
    Q_OBJECT

public:
    explicit TForm_QKCanvasOptions(QWidget *parent = nullptr);

    // The values exchanged with the caller: set before showing, read after OK.
    int VirtualSize = 0; // inches
    int Zoom = 100;
    int UnitsPerDot = 12; // inches
    bool ShowGrid = true;

    QSpinBox *SpinEdit1 = nullptr; // canvas size in feet
    QSpinBox *SpinEdit2 = nullptr; // zoom
    QSpinBox *SpinEdit3 = nullptr; // feet per dot
    QSpinBox *SpinEdit4 = nullptr; // inches per dot
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

    // The controls take the exchanged values; the caller runs it before showing the form.
    void FormShow();
    void BitBtn1Click();
    // Refuses to close (OK or Cancel) while the canvas size or the grid step is out of range.
    [[nodiscard]] bool FormCloseQuery();

    void done(int result) override;
};

class TForm_QKFillStyle : public core::TPlovexTouchForm
{
    Q_OBJECT

public:
    explicit TForm_QKFillStyle(QWidget *parent = nullptr);

    TBrushStyle BrushStyle = bsSolid;
    // "Solid", "Clear", "Horizontal", "Vertical", "FDiagonal", "BDiagonal", "Cross", "DiagCross".
    std::array<QRadioButton *, 8> RadioButtons{};
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

    void FormShow();
    void BitBtn1Click();
};

class TForm_QKPenStyle : public core::TPlovexTouchForm
{
    Q_OBJECT

public:
    explicit TForm_QKPenStyle(QWidget *parent = nullptr);

    TPenStyle PenStyle = psSolid;
    bool Thick = false;
    // "Solid", "Dash", "Dot", "Dash Dot", "Dash Dot Dot", "Clear".
    std::array<QRadioButton *, 6> RadioButtons{};
    QCheckBox *CheckBox1 = nullptr; // "Thick line"
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

    void FormShow();
    void BitBtn1Click();
};

} // namespace sketch
