// The sketch editor's option dialogs and the resize panel, played through the scripted forms and
// message boxes.
#include "SketchTestSupport.h"

#include <testcases/TestCases.h>

#include "../src/TForm_QKResize.h"
#include "../src/TForm_QKStyleDialogs.h"
#include "../src/TcsSculptButton.h"

#include <sketch/TQKDraw.h>

#include <dialogs/MessageBox.h>
#include <dialogs/ModalForms.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <string>
#include <vector>

namespace {

using namespace sketch;

// Stands in for the user: forms runs queued steps when showModal opens a dialog, and boxes records
// the messages shown. Comparing the whole list from boxTexts also checks how many boxes appeared.
class SketchOptionFormsTest : public sketchtest::SketchTest
{
protected:
    std::vector<std::string> boxTexts() const
    {
        std::vector<std::string> texts;
        for (const dialogs::Message &message : boxes.messages())
            texts.push_back(message.text);
        return texts;
    }

    dialogs::ScriptedForms forms;
    dialogs::ScriptedMessages boxes;
};

TEST_F(SketchOptionFormsTest, CanvasOptionsShowTheValuesInFeetAndInches)
{
    TForm_QKCanvasOptions form;
    // 1205 inches are 100 feet and 5 inches; the canvas size shows whole feet, so the 5 are
    // dropped. The step of 30 inches is split into 2 feet 6. FormShow copies the fields into the
    // controls, so they have to be set first.
    form.VirtualSize = 1205;
    form.Zoom = 40;
    form.UnitsPerDot = 30;
    form.ShowGrid = false;
    form.FormShow();
    EXPECT_EQ(form.SpinEdit1->value(), 100);
    EXPECT_EQ(form.SpinEdit2->value(), 40);
    EXPECT_EQ(form.SpinEdit3->value(), 2);
    EXPECT_EQ(form.SpinEdit4->value(), 6);
    EXPECT_FALSE(form.CheckBox1->isChecked());
}

// The caption stores "&&" for one "&": it must look exactly like a label of the single "&".
TEST_F(SketchOptionFormsTest, CanvasOptionsShowTheGridStepCaptionWithOneAmpersand)
{
    TForm_QKCanvasOptions form;
    form.adjustSize();
    QLabel *caption = nullptr;
    for (QLabel *label : form.findChildren<QLabel *>()) {
        if (label->text() == QStringLiteral("Feet && Inches per Dot"))
            caption = label;
    }
    ASSERT_NE(caption, nullptr);
    // text() returns the stored "&&", so the drawn pixels are compared instead. The expected label
    // takes over the caption's font and size, which leaves the drawn text as the difference that
    // can show.
    QWidget plain;
    QLabel expected(QStringLiteral("Feet & Inches per Dot"), &plain);
    expected.setFont(caption->font());
    const QImage shown = caption->grab().toImage();
    expected.resize(caption->size());
    EXPECT_EQ(shown, expected.grab().toImage());
}

TEST_F(SketchOptionFormsTest, CanvasOptionsRefuseTwentyFiveFeet)
{
    TForm_QKCanvasOptions form;
    form.VirtualSize = 1200;
    form.UnitsPerDot = 12;
    form.FormShow();
    bool stayedOpen = false;
    // The step runs inside showModal below. The first OK is refused: it shows the message and
    // raises the 25 to 30. The second OK then passes and stores 30 x 12 = 360.
    forms.queueStep([&](QDialog &) {
        form.SpinEdit1->setValue(25);
        form.BitBtn1->click();
        stayedOpen = form.result() == QDialog::Rejected;
        form.BitBtn1->click();
    });
    EXPECT_EQ(dialogs::showModal(form), QDialog::Accepted);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Canvas Size must be greater than or equal to 30 Feet."});
    EXPECT_EQ(form.SpinEdit1->value(), 30);
    EXPECT_EQ(form.VirtualSize, 360);
}

TEST_F(SketchOptionFormsTest, CanvasOptionsRefuseNoGridStep)
{
    TForm_QKCanvasOptions form;
    form.VirtualSize = 1200;
    form.UnitsPerDot = 12;
    form.FormShow();
    // Stays -1 if the step doesn't run or OK accepts the dialog, so neither can pass for the
    // expected 1.
    int storedOnOk = -1;
    forms.queueStep([&](QDialog &) {
        form.SpinEdit3->setValue(0);
        form.SpinEdit4->setValue(0);
        form.BitBtn1->click();
        storedOnOk = form.result() == QDialog::Rejected ? form.UnitsPerDot : -1;
        form.BitBtn2->click();
    });
    EXPECT_EQ(dialogs::showModal(form), QDialog::Rejected);
    // OK stored 0, the close was refused and the value became 1; Cancel then closed.
    EXPECT_EQ(storedOnOk, 1);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Feet and Inches per Dot must be at least 1\"."});
    EXPECT_EQ(boxes.messages()[0].style, dialogs::Style::Information);
}

TEST_F(SketchOptionFormsTest, DashClearsAndDisablesThickLine)
{
    TForm_QKPenStyle form;
    form.PenStyle = psSolid;
    form.Thick = true;
    form.FormShow();
    EXPECT_TRUE(form.CheckBox1->isChecked());
    EXPECT_TRUE(form.CheckBox1->isEnabled());
    // The button index is the style's number, 1 for psDash. Choosing it removes the tick as well
    // as disabling the box; a tick left behind would be stored by OK.
    form.RadioButtons[1]->click();
    EXPECT_FALSE(form.CheckBox1->isChecked());
    EXPECT_FALSE(form.CheckBox1->isEnabled());
    form.BitBtn1->click();
    EXPECT_EQ(form.PenStyle, psDash);
    EXPECT_FALSE(form.Thick);
}

// Index and style number agree here too: 6 is bsCross and 3 is bsVertical. FormShow checks the
// button of the given style, and OK writes the checked one back.
TEST_F(SketchOptionFormsTest, FillStyleChecksTheGivenStyleAndStoresTheChosenOne)
{
    TForm_QKFillStyle form;
    form.BrushStyle = bsCross;
    form.FormShow();
    EXPECT_TRUE(form.RadioButtons[6]->isChecked());
    EXPECT_EQ(form.RadioButtons[6]->text(), QStringLiteral("Cross"));
    form.RadioButtons[3]->click();
    form.BitBtn1->click();
    EXPECT_EQ(form.BrushStyle, bsVertical);
}

// A line from (12, 12) to (48, 48) on a six-inch grid, one pixel per inch.
class ResizePanelTest : public SketchOptionFormsTest
{
protected:
    ResizePanelTest()
        : panel(draw, hintLabel)
    {
        draw.setDrawSurfaceVirtualSize(400);
        draw.setDrawSurfaceStartSize(400);
        draw.setDrawSurfaceUnitsPerDot(6);
        draw.Surface().AddLine(12, 12, 48, 48);
        hintLabel.setText(QStringLiteral("untouched"));
    }

    QPointF start() const { return draw.GetObjects().at(0)->RealPts[0]; }
    QPointF end() const { return draw.GetObjects().at(0)->RealPts[1]; }

    // (11, 11) is the middle of the 23 x 23 arrow picture and lies on the arrow in each direction,
    // so the press is not ignored as one on a see-through pixel.
    static void clickOnTheShape(TcsSculptButton &button)
    {
        const QPointF middle(11, 11);
        QMouseEvent press(QEvent::MouseButtonPress, middle, button.mapToGlobal(middle), Qt::LeftButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(&button, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, middle, button.mapToGlobal(middle), Qt::LeftButton,
            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&button, &release);
    }

    // The drawing and the label stand before the panel, which is built from both: members are
    // constructed in this order and destroyed in reverse.
    TQKDraw draw;
    QLabel hintLabel;
    TForm_QKResize panel;
};

TEST_F(ResizePanelTest, WithNothingSelectedTheButtonsDoNothing)
{
    for (TcsSculptButton *button : panel.findChildren<TcsSculptButton *>())
        clickOnTheShape(*button);
    // Without this count, a panel with no buttons would pass, since the loop would do nothing.
    EXPECT_EQ(panel.findChildren<TcsSculptButton *>().size(), 8);
    EXPECT_EQ(start(), QPointF(12, 12));
    EXPECT_EQ(end(), QPointF(48, 48));
    EXPECT_EQ(hintLabel.text(), QStringLiteral("untouched"));
}

struct ResizeCase
{
    const char *button;
    QPointF start;
    QPointF end;
};

// Buttons 13 to 16 move the start up, left, down and right by 6 inches, and 1 to 4 move the end in
// the same order; y grows downwards, so up is 12 - 6 = 6.
const ResizeCase resizeCases[] = {
    {"csSculptButton13", {12, 6}, {48, 48}},
    {"csSculptButton14", {6, 12}, {48, 48}},
    {"csSculptButton15", {12, 18}, {48, 48}},
    {"csSculptButton16", {18, 12}, {48, 48}},
    {"csSculptButton1", {12, 12}, {48, 42}},
    {"csSculptButton2", {12, 12}, {42, 48}},
    {"csSculptButton3", {12, 12}, {48, 54}},
    {"csSculptButton4", {12, 12}, {54, 48}},
};

// WithCase adds just the parameter, since ResizePanelTest already is a test fixture.
class ResizeButtonTest : public ResizePanelTest, public testcases::WithCase<ResizeCase>
{
};

CASE_TEST(ResizeButtonTest, MovesOnePointOneGridStep)
{
    draw.GetObjects().at(0)->Selected = true;
    // Buttons are looked up by object name, so renaming one in the panel breaks its row.
    auto *button = panel.findChild<TcsSculptButton *>(QString::fromLatin1(GetParam().button));
    ASSERT_NE(button, nullptr);
    clickOnTheShape(*button);
    EXPECT_EQ(start(), GetParam().start);
    EXPECT_EQ(end(), GetParam().end);
    EXPECT_TRUE(hintLabel.text().startsWith(QStringLiteral("Length= ")));
    EXPECT_EQ(hintLabel.text().toStdString(), draw.GetSizeHint());
}

INSTANTIATE_CASES(Buttons, ResizeButtonTest, resizeCases,
    [](const testing::TestParamInfo<ResizeCase> &row) { return std::string(row.param.button); });

TEST_F(ResizePanelTest, AnOffGridPointIsSnappedAfterItsStep)
{
    // Starts one inch off the six-inch grid. Three quarters of a step are 4.5 inches, and 19 is 1
    // past 18.
    draw.GetObjects().at(0)->SetPoints(13, 12, 48, 48);
    draw.GetObjects().at(0)->Selected = true;
    // 13 + 6 = 19 snaps down to 18: it is less than three quarters of a step past the grid line.
    clickOnTheShape(*panel.csSculptButton16);
    EXPECT_EQ(start(), QPointF(18, 12));
}

} // namespace
