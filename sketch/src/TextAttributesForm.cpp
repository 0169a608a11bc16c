/*
 * Builds two small dialogs in code, one for entering a line of text and one for choosing its angle
 * with a live preview. The Rotate button of the first opens the second modally, and the angle
 * travels between them through TextDialogAngle, which changes only on OK. In the angle dialog the
 * spin box holds the value that is read: the slider feeds it, and its change handler moves the
 * slider back in step and redraws the preview.
 */
#include "sketch/TextAttributesForm.h"

#include "DrawingTools.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace sketch {

namespace {

constexpr int LargestAngle = 360;
// Spaces the slider's marks, 24 steps over the full turn; the angles between them can still be
// chosen.
constexpr int AngleTickStep = 15;
// The preview's canvas font: 8 points on the 96 pixels-per-inch screen.
constexpr int PreviewFontPixels = 11;
const QColor PreviewGround(255, 255, 255);
const QColor PreviewInk(0, 0, 0);

// Hands the same pointer back, so that a control can be created, named and stored in one
// expression.
template <typename Control> Control *named(Control *control, const char *name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// The leading stretch pushes both buttons to the right. The row has no parent until the caller
// adds it to a layout, which then owns it.
QHBoxLayout *okCancelRow(QPushButton *ok, QPushButton *cancel)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

// A tool window in the middle of the screen it is shown on.
void centreOnScreen(QWidget &window)
{
    // Lines up the two centres: an available area of 1920 by 1040 at the origin has its centre at
    // (959, 519), a 300 by 200 window at (149, 99), so the window moves to (810, 420).
    if (const QScreen *screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

} // namespace

TForm_QKTextSpec::TForm_QKTextSpec(QWidget *parent)
    : TPlovexTouchForm(parent)
{
    setObjectName(QStringLiteral("Form_QKTextSpec"));
    setWindowTitle(QStringLiteral("Text Attributes"));
    setWindowFlags(Qt::Tool);
    Label1 = named(new QLabel(QStringLiteral("Enter Text:"), this), "Label1");
    Edit1 = named(new QLineEdit(this), "Edit1");
    SpeedButton1 = named(new QToolButton(this), "SpeedButton1");
    SpeedButton1->setText(QStringLiteral("Rotate"));
    BitBtn1 = named(new QPushButton(QStringLiteral("OK"), this), "BitBtn1");
    // Enter in the text field then acts as OK.
    BitBtn1->setDefault(true);
    BitBtn2 = named(new QPushButton(QStringLiteral("Cancel"), this), "BitBtn2");

    auto *editRow = new QHBoxLayout;
    editRow->addWidget(Edit1);
    editRow->addWidget(SpeedButton1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(editRow);
    layout->addLayout(okCancelRow(BitBtn1, BitBtn2));

    connect(SpeedButton1, &QToolButton::clicked, this, &TForm_QKTextSpec::SpeedButton1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm_QKTextSpec::FormActivate()
{
    Edit1->setFocus();
}

void TForm_QKTextSpec::SpeedButton1Click()
{
    TForm_QKRotate rotate(this);
    // The spin box limits the value to its own range, so an angle outside 0 to 360 arrives cut to
    // the nearer end.
    rotate.SpinEdit1->setValue(TextDialogAngle);
    // The dialog is a local object and outlives exec, so its spin box can still be read here.
    // After Cancel the former angle stays.
    if (rotate.exec() == QDialog::Accepted)
        TextDialogAngle = rotate.SpinEdit1->value();
}

void TForm_QKTextSpec::showEvent(QShowEvent *event)
{
    TPlovexTouchForm::showEvent(event);
    centreOnScreen(*this);
    FormActivate();
}

void TForm_QKTextSpec::changeEvent(QEvent *event)
{
    TPlovexTouchForm::changeEvent(event);
    // The event comes for losing activation as well as gaining it; just the gain puts the cursor
    // back in the text field, for instance after the angle dialog closes.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

TForm_QKRotate::TForm_QKRotate(QWidget *parent)
    : TPlovexTouchForm(parent)
    , m_picture(PreviewSize, PreviewSize, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("Form_QKRotate"));
    setWindowTitle(QStringLiteral("Rotate Angle"));
    setWindowFlags(Qt::Tool);
    // A new QImage has undefined contents, so it is filled before anything else uses it.
    m_picture.fill(PreviewGround);
    Image1 = named(new QLabel(this), "Image1");
    Image1->setFixedSize(PreviewSize, PreviewSize);
    SpinEdit1 = named(new QSpinBox(this), "SpinEdit1");
    SpinEdit1->setRange(0, LargestAngle);
    TrackBar1 = named(new QSlider(Qt::Horizontal, this), "TrackBar1");
    TrackBar1->setRange(0, LargestAngle);
    TrackBar1->setTickInterval(AngleTickStep);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    BitBtn1 = named(new QPushButton(QStringLiteral("OK"), this), "BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = named(new QPushButton(QStringLiteral("Cancel"), this), "BitBtn2");

    auto *controls = new QVBoxLayout;
    controls->addWidget(SpinEdit1);
    controls->addWidget(TrackBar1);
    auto *top = new QHBoxLayout;
    top->addWidget(Image1);
    top->addLayout(controls);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(okCancelRow(BitBtn1, BitBtn2));

    connect(TrackBar1, &QSlider::valueChanged, this, &TForm_QKRotate::TrackBar1Change);
    connect(SpinEdit1, &QSpinBox::valueChanged, this, &TForm_QKRotate::SpinEdit1Change);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Dragging to 90 sets the spin box to 90, whose handler sets the slider to 90 again. That is no
// change, so no further signal comes and the preview is drawn once.
void TForm_QKRotate::TrackBar1Change()
{
    SpinEdit1->setValue(TrackBar1->value());
}

void TForm_QKRotate::SpinEdit1Change()
{
    TrackBar1->setValue(SpinEdit1->value());
    DrawText();
}

// Needed for an angle of 0: the spin box starts there, so setting it sends no change signal and
// nothing would have drawn the preview yet.
void TForm_QKRotate::FormShow()
{
    DrawText();
}

void TForm_QKRotate::DrawText()
{
    {
        // The inner block ends the painter before the picture is turned into a pixmap. The picture
        // is kept between calls, so the rectangle with the white brush comes first, to cover the
        // text of the last angle.
        QPainter canvas(&m_picture);
        canvas.setPen(QPen(PreviewInk, 1, Qt::SolidLine));
        canvas.setBrush(QBrush(PreviewGround, Qt::SolidPattern));
        drawing::rectangle(canvas, {0, 0}, {PreviewSize, PreviewSize});
        QFont font = canvas.font();
        font.setPixelSize(PreviewFontPixels);
        canvas.setFont(font);
        drawing::textOut(canvas, {PreviewSize / 2, PreviewSize / 2}, SpinEdit1->value(), QStringLiteral("Text"),
            PreviewInk, PreviewGround);
    }
    Image1->setPixmap(QPixmap::fromImage(m_picture));
}

void TForm_QKRotate::showEvent(QShowEvent *event)
{
    TPlovexTouchForm::showEvent(event);
    centreOnScreen(*this);
    FormShow();
}

} // namespace sketch
