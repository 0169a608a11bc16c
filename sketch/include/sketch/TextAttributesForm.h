// The two small dialogs of the sketch tools: the text of a new or edited text or label line, and
// the angle of a text. Their users set the text and TextDialogAngle before showing the text dialog
// and read both after it closed with OK.
#pragma once

#include <core/TPlovexTouchForm.h>

#include <QImage>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QToolButton;

namespace sketch {

// "Text Attributes".
class TForm_QKTextSpec : public core::TPlovexTouchForm
{
    Q_OBJECT

public:
    explicit TForm_QKTextSpec(QWidget *parent = nullptr);

    // Whole degrees, counter-clockwise.
    int TextDialogAngle = 0;

    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

public Q_SLOTS:
    // The edit takes the focus whenever the dialog is shown or activated.
    void FormActivate();
    // Asks for the angle: taken on OK, kept on Cancel.
    void SpeedButton1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
};

// "Rotate Angle": the angle on a spin edit and a track bar that follow each other, and a preview
// of the word "Text" turned by it.
class TForm_QKRotate : public core::TPlovexTouchForm
{
    Q_OBJECT

public:
    static constexpr int PreviewSize = 100;

    explicit TForm_QKRotate(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QSlider *TrackBar1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

    // What the preview shows.
    const QImage &Picture() const { return m_picture; }

public Q_SLOTS:
    void TrackBar1Change();
    void SpinEdit1Change();
    void FormShow();
    void DrawText();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QImage m_picture;
};

} // namespace sketch
