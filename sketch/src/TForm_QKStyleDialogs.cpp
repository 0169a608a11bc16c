/*
 * Builds three option dialogs that exchange plain public fields with their caller. The caller
 * fills the fields and runs FormShow, which copies them into the controls; OK runs BitBtn1Click,
 * which copies the controls back and accepts the form, while Cancel rejects it without that copy.
 * The canvas dialog also overrides done, so its checks can hold back either way of closing. In the
 * two style dialogs the position of a radio button is the number of the style it stands for.
 */
#include "TForm_QKStyleDialogs.h"

#include "blocks/FeetInches.h"

#include <dialogs/MessageBox.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstddef>
#include <optional>

namespace sketch {

namespace {

constexpr int FewestCanvasFeet = 30;
constexpr int MostCanvasFeet = 500;

// Hands back the same pointer with its own type, so a control can be created, named and assigned
// in one expression.
template <typename Control> Control *withObjectName(Control *control, const QString &name)
{
    control->setObjectName(name);
    return control;
}

QSpinBox *spinEdit(QWidget *parent, const char *name, int lowest, int highest, int step)
{
    auto *edit = withObjectName(new QSpinBox(parent), QString::fromLatin1(name));
    // QSpinBox clamps later setValue calls to this range, so a value from outside it is shown as
    // the nearest limit.
    edit->setRange(lowest, highest);
    edit->setSingleStep(step);
    return edit;
}

// Fills the form's button members through the references, so a form can connect its OK button only
// after this call. Cancel is connected here because it means the same in each dialog; OK is left
// to the form, which has values to store first.
void addOkCancel(core::TPlovexTouchForm &form, QVBoxLayout &layout, QPushButton *&ok, QPushButton *&cancel)
{
    ok = withObjectName(new QPushButton(QStringLiteral("OK"), &form), QStringLiteral("BitBtn1"));
    cancel = withObjectName(new QPushButton(QStringLiteral("Cancel"), &form), QStringLiteral("BitBtn2"));
    ok->setDefault(true);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout.addLayout(row);
    QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);
}

void refuse(const char *text)
{
    dialogs::showMessage(dialogs::Style::Information, "Information", text, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

// An index past the last button changes nothing. A negative style number, cast to std::size_t,
// becomes very large and is skipped too.
template <std::size_t N> void checkIndex(const std::array<QRadioButton *, N> &buttons, std::size_t index)
{
    if (index < N)
        buttons[index]->setChecked(true);
}

// Gives no value when no button is checked, as can happen after checkIndex has skipped a number;
// the forms then keep the style they were given.
template <std::size_t N> std::optional<std::size_t> checkedIndex(const std::array<QRadioButton *, N> &buttons)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (buttons[i]->isChecked())
            return i;
    }
    return std::nullopt;
}

// The order of the captions fixes each button's index, which the forms cast to a style, so it has
// to follow the order of the enum. Sharing the form as parent is what makes Qt treat the buttons
// as one exclusive group.
template <std::size_t N>
void makeRadioButtons(QWidget &form, QVBoxLayout &layout, std::array<QRadioButton *, N> &buttons,
    const std::array<const char *, N> &captions)
{
    for (std::size_t i = 0; i < N; ++i) {
        // Object names count from 1 while indexes count from 0: index 0 is "RadioButton1".
        buttons[i] = withObjectName(
            new QRadioButton(QString::fromLatin1(captions[i]), &form), QStringLiteral("RadioButton%1").arg(i + 1));
        layout.addWidget(buttons[i]);
    }
}

} // namespace

// ---- Canvas Options ---------------------------------------------------------------------------------

TForm_QKCanvasOptions::TForm_QKCanvasOptions(QWidget *parent)
    : TPlovexTouchForm(parent)
{
    setObjectName(QStringLiteral("Form_QKCanvasOptions"));
    setWindowTitle(QStringLiteral("Canvas Options"));
    // The spin edits keep their own ranges; closing checks the canvas size against its tighter one.
    SpinEdit1 = spinEdit(this, "SpinEdit1", 10, MostCanvasFeet, 10);
    SpinEdit2 = spinEdit(this, "SpinEdit2", 10, 500, 10);
    SpinEdit3 = spinEdit(this, "SpinEdit3", 0, 1200, 1);
    // Inches end at 11 because twelve would be one more foot in the box beside it.
    SpinEdit4 = spinEdit(this, "SpinEdit4", 0, 11, 1);
    CheckBox1 = withObjectName(new QCheckBox(QStringLiteral("Show Grid"), this), QStringLiteral("CheckBox1"));
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Canvas Size (Feet)"), this), 0, 0);
    grid->addWidget(SpinEdit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Zoom"), this), 1, 0);
    grid->addWidget(SpinEdit2, 1, 1);
    // A caption's "&&" stands for one "&": a label shows it so once it names the box it is for.
    auto *perDotLabel = new QLabel(QStringLiteral("Feet && Inches per Dot"), this);
    perDotLabel->setBuddy(SpinEdit3);
    grid->addWidget(perDotLabel, 2, 0);
    // Each box says which of the two it holds.
    auto *perDot = new QHBoxLayout;
    for (QSpinBox *box : {SpinEdit3, SpinEdit4}) {
        auto *unit = new QLabel(box == SpinEdit3 ? QStringLiteral("Feet") : QStringLiteral("Inches"), this);
        unit->setBuddy(box);
        perDot->addWidget(box);
        perDot->addWidget(unit);
    }
    grid->addLayout(perDot, 2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(CheckBox1);
    layout->addWidget(new QLabel(QStringLiteral("Grid spacing less than 6\"s will display a  6\" grid."), this));
    addOkCancel(*this, *layout, BitBtn1, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_QKCanvasOptions::BitBtn1Click);
}

void TForm_QKCanvasOptions::FormShow()
{
    // Whole division drops odd inches: 725 inches shows as 60 feet, and an OK without a change
    // stores 720.
    SpinEdit1->setValue(VirtualSize / InchesPerFoot);
    SpinEdit2->setValue(Zoom);
    // The step is split over two boxes and joined again on OK: 30 inches shows as 2 feet and 6
    // inches, and 2 * 12 + 6 gives 30.
    SpinEdit3->setValue(UnitsPerDot / InchesPerFoot);
    SpinEdit4->setValue(UnitsPerDot % InchesPerFoot);
    CheckBox1->setChecked(ShowGrid);
}

void TForm_QKCanvasOptions::BitBtn1Click()
{
    // The fields are stored before accept() because it leads through done to FormCloseQuery, which
    // tests the step in the UnitsPerDot field and not in the spin edits.
    VirtualSize = SpinEdit1->value() * InchesPerFoot;
    Zoom = SpinEdit2->value();
    UnitsPerDot = SpinEdit3->value() * InchesPerFoot + SpinEdit4->value();
    ShowGrid = CheckBox1->isChecked();
    accept();
}

bool TForm_QKCanvasOptions::FormCloseQuery()
{
    if (SpinEdit1->value() > MostCanvasFeet) {
        refuse("Canvas Size must be less than or equal to 500 Feet.");
        SpinEdit1->setValue(MostCanvasFeet);
        return false;
    }
    // The spin edit itself goes down to 10, so a size such as 20 feet can be entered; it is
    // refused here and raised to 30 for the next try.
    if (SpinEdit1->value() < FewestCanvasFeet) {
        refuse("Canvas Size must be greater than or equal to 30 Feet.");
        SpinEdit1->setValue(FewestCanvasFeet);
        return false;
    }
    if (UnitsPerDot <= 0) {
        refuse("Feet and Inches per Dot must be at least 1\".");
        UnitsPerDot = 1;
        return false;
    }
    return true;
}

// QDialog's accept() and reject() both end here, so one override covers OK and Cancel. When the
// query refuses, the base class is not called and the dialog stays open.
void TForm_QKCanvasOptions::done(int result)
{
    if (FormCloseQuery())
        TPlovexTouchForm::done(result);
}

// ---- Fill Style -------------------------------------------------------------------------------------

TForm_QKFillStyle::TForm_QKFillStyle(QWidget *parent)
    : TPlovexTouchForm(parent)
{
    setObjectName(QStringLiteral("Form_QKFillStyle"));
    setWindowTitle(QStringLiteral("Fill Style"));
    auto *layout = new QVBoxLayout(this);
    makeRadioButtons<8>(*this, *layout, RadioButtons,
        {"Solid", "Clear", "Horizontal", "Vertical", "FDiagonal", "BDiagonal", "Cross", "DiagCross"});
    addOkCancel(*this, *layout, BitBtn1, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_QKFillStyle::BitBtn1Click);
}

void TForm_QKFillStyle::FormShow()
{
    checkIndex(RadioButtons, static_cast<std::size_t>(BrushStyle));
}

void TForm_QKFillStyle::BitBtn1Click()
{
    if (const auto index = checkedIndex(RadioButtons))
        BrushStyle = static_cast<TBrushStyle>(*index);
    accept();
}

// ---- Line Style -------------------------------------------------------------------------------------

TForm_QKPenStyle::TForm_QKPenStyle(QWidget *parent)
    : TPlovexTouchForm(parent)
{
    setObjectName(QStringLiteral("Form_QKPenStyle"));
    setWindowTitle(QStringLiteral("Line Style"));
    auto *layout = new QVBoxLayout(this);
    makeRadioButtons<6>(*this, *layout, RadioButtons, {"Solid", "Dash", "Dot", "Dash Dot", "Dash Dot Dot", "Clear"});
    CheckBox1 = withObjectName(new QCheckBox(QStringLiteral("Thick line"), this), QStringLiteral("CheckBox1"));
    layout->addWidget(CheckBox1);
    addOkCancel(*this, *layout, BitBtn1, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_QKPenStyle::BitBtn1Click);
    // A thick line is always solid: any other style clears and disables it.
    connect(RadioButtons[0], &QRadioButton::toggled, this, [this](bool solid) {
        CheckBox1->setEnabled(solid);
        if (!solid)
            CheckBox1->setChecked(false);
    });
}

void TForm_QKPenStyle::FormShow()
{
    // The radio button is set first, since the two lines after it read its state.
    checkIndex(RadioButtons, static_cast<std::size_t>(PenStyle));
    // The toggled signal comes only on a change. If "Solid" was unchecked already and a dash style
    // is shown, the handler does not run, so the box is set here as well.
    CheckBox1->setEnabled(RadioButtons[0]->isChecked());
    // Thick combined with another style than solid shows as unticked, and OK then stores false.
    CheckBox1->setChecked(Thick && RadioButtons[0]->isChecked());
}

void TForm_QKPenStyle::BitBtn1Click()
{
    if (const auto index = checkedIndex(RadioButtons))
        PenStyle = static_cast<TPenStyle>(*index);
    Thick = CheckBox1->isChecked();
    accept();
}

} // namespace sketch
