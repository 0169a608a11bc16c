// The text and angle dialogs, driven as a user would.
#include "SketchTestSupport.h"

#include <sketch/TextAttributesForm.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

using namespace sketch;

// Drives the text dialog and the angle dialog it opens through their own widgets, and checks that
// the slider, spin box and preview agree and that an angle returns to the text dialog only on OK.
// A modal dialog holds up its caller until it closes, so the tests queue a zero timer first, and
// its callback works the dialog from inside the modal loop.
class DialogsTest : public sketchtest::SketchTest
{
};

TEST_F(DialogsTest, TrackBarAndSpinEditFollowEachOther)
{
    TForm_QKRotate rotate;
    EXPECT_EQ(rotate.windowTitle(), QStringLiteral("Rotate Angle"));
    EXPECT_EQ(rotate.TrackBar1->maximum(), 360);
    EXPECT_EQ(rotate.TrackBar1->tickInterval(), 15);
    EXPECT_EQ(rotate.SpinEdit1->maximum(), 360);
    rotate.TrackBar1->setValue(135);
    EXPECT_EQ(rotate.SpinEdit1->value(), 135);
    rotate.SpinEdit1->setValue(20);
    EXPECT_EQ(rotate.TrackBar1->value(), 20);
    rotate.TrackBar1->setFocus();
    // The size of a page step is left open: the test asks only that the key moved the value off 20
    // and that both controls agree.
    QTest::keyClick(rotate.TrackBar1, Qt::Key_PageUp);
    EXPECT_EQ(rotate.SpinEdit1->value(), rotate.TrackBar1->value());
    EXPECT_NE(rotate.SpinEdit1->value(), 20);
}

// Where the preview's ink lies.
QRect inkOf(const QImage &picture)
{
    QRect ink;
    // The outermost pixels are skipped because the preview's black frame would stretch the box to
    // the whole picture. Without any ink the result is a null rectangle.
    for (int y = 1; y < picture.height() - 1; ++y) {
        for (int x = 1; x < picture.width() - 1; ++x) {
            if (qGray(picture.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

TEST_F(DialogsTest, PreviewTurnsTheWordTextAboutTheMiddle)
{
    TForm_QKRotate rotate;
    rotate.show();
    // Level text starts at the middle, (50, 50) of 100 by 100 pixels, and runs right and below it.
    const QRect level = inkOf(rotate.Picture());
    EXPECT_GE(level.left(), 50);
    EXPECT_GE(level.top(), 50);
    EXPECT_GT(level.width(), level.height());

    rotate.TrackBar1->setValue(90);
    // Running upward: above the middle, in a narrow column right of it.
    const QRect upward = inkOf(rotate.Picture());
    EXPECT_LE(upward.bottom(), 50);
    EXPECT_GE(upward.left(), 50);
    EXPECT_GT(upward.height(), upward.width());
    // The frame of the preview in the canvas's pen.
    EXPECT_EQ(rotate.Picture().pixelColor(0, 0), QColor(0, 0, 0));
    EXPECT_EQ(rotate.Picture().pixelColor(99, 99), QColor(0, 0, 0));
}

// Clicks the rotate button; once the angle dialog runs, `answer` works it.
void rotateAnswering(TForm_QKTextSpec &dialog, const std::function<void(TForm_QKRotate &)> &answer)
{
    // A failed ASSERT in the callback leaves only the callback, so this flag stays false and fails
    // the check after the click. The answer has to close the dialog, or the click never returns.
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto *rotate = qobject_cast<TForm_QKRotate *>(QApplication::activeModalWidget());
        ASSERT_NE(rotate, nullptr);
        answered = true;
        answer(*rotate);
    });
    dialog.SpeedButton1->click();
    EXPECT_TRUE(answered);
}

TEST_F(DialogsTest, TheAngleIsTakenOnOkAndKeptOnCancel)
{
    TForm_QKTextSpec dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Text Attributes"));
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("Enter Text:"));
    EXPECT_EQ(dialog.TextDialogAngle, 0);
    dialog.TextDialogAngle = 30;

    // No angle the dialog shows is -1, so a callback that never ran can't pass for one.
    int shownAngle = -1;
    rotateAnswering(dialog, [&](TForm_QKRotate &rotate) {
        shownAngle = rotate.SpinEdit1->value();
        rotate.TrackBar1->setValue(90);
        rotate.BitBtn2->click();
    });
    EXPECT_EQ(shownAngle, 30);
    EXPECT_EQ(dialog.TextDialogAngle, 30);

    rotateAnswering(dialog, [](TForm_QKRotate &rotate) {
        rotate.TrackBar1->setValue(90);
        rotate.BitBtn1->click();
    });
    EXPECT_EQ(dialog.TextDialogAngle, 90);
}

TEST_F(DialogsTest, TheEditHasTheFocusAndOkAccepts)
{
    TForm_QKTextSpec dialog;
    dialog.Edit1->setText(QStringLiteral("Hall"));
    // Focus starts on another control, so finding it in the edit shows that running the dialog
    // moved it there.
    dialog.SpeedButton1->setFocus();
    QWidget *focused = nullptr;
    QTimer::singleShot(0, [&] {
        focused = dialog.focusWidget();
        dialog.BitBtn1->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(focused, dialog.Edit1);
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("Hall"));
}

} // namespace
