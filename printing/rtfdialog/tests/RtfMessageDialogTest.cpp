// The rich-text message box: its buttons, default and cancel buttons, caption and icon by kind,
// its size from the font's average character, and how it is answered without a user.
#include "printing/RtfMessageDialog.h"

#include <testcases/TestCases.h>

#include <dialogs/ModalForms.h>
#include <richtext/DrawRtf.h>

#include <TestApplication.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Checks the rich-text message dialog in two ways. The size, button, caption and icon tests build
// a form with CreateRtfMessageDialog without running it, then find its child widgets by object
// name and compare them with tables or with sizes worked out here. The RtfMessageDlg tests run the
// whole call and look at its result, once with no script and once with queued steps standing in
// for the user. The Qt environment is registered during static initialisation, so that GoogleTest
// sets it up before the first test makes a widget; GoogleTest owns and deletes it.
[[maybe_unused]] const ::testing::Environment *const messageDialogQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new testapp::QtApplicationEnvironment);

using printing::MsgDlgBtn;
using printing::MsgDlgButtons;
using printing::MsgDlgType;

// The flood audit's question, as the print screen asks it.
const std::string floodAuditQuestion =
    "{\\rtf1{The Flood Audit has detected issues that you may need to address. \\par \\par Click \"Yes\" to "
    "view the Audit Report \\par Click \"No\" to continue without viewing the Audit Report \\par Click "
    "\"Cancel\" to return to the Master Print Screen}} ";

// The object names in the order of the form's child list, not sorted by position; the test that
// calls this compares the positions separately.
std::vector<std::string> buttonNames(const printing::TMessageForm &form)
{
    std::vector<std::string> names;
    for (const QPushButton *button : form.findChildren<QPushButton *>())
        names.push_back(button->objectName().toStdString());
    return names;
}

struct MessageButtonCase
{
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char *name;
    MsgDlgButtons buttons;
    std::vector<std::string> shown; // in the dialog's order, left to right
    const char *defaultButton; // "" for none
    const char *cancelButton;
};

// The flags carry no order, so the order shown is the dialog's own: No, Yes and OK still come out
// as Yes, No, OK. 0x7FF sets the low eleven bits, one for each of the eleven names in its row. A
// lone OK is both default and cancel button.
const MessageButtonCase messageButtonCases[] = {
    {"YesNoCancel", MsgDlgBtn::Yes | MsgDlgBtn::No | MsgDlgBtn::Cancel, {"Yes", "No", "Cancel"}, "Yes", "Cancel"},
    {"OkCancel", MsgDlgBtn::OK | MsgDlgBtn::Cancel, {"OK", "Cancel"}, "OK", "Cancel"},
    // OK is the default before Yes; No cancels when there is no Cancel.
    {"YesNoOk", MsgDlgBtn::No | MsgDlgBtn::Yes | MsgDlgBtn::OK, {"Yes", "No", "OK"}, "OK", "No"},
    {"AbortRetryIgnore", MsgDlgBtn::Abort | MsgDlgBtn::Retry | MsgDlgBtn::Ignore, {"Abort", "Retry", "Ignore"}, "Retry",
        ""},
    {"OkOnly", MsgDlgBtn::OK, {"OK"}, "OK", "OK"},
    {"AllKinds", MsgDlgButtons(0x7FF),
        {"Yes", "No", "OK", "Cancel", "Abort", "Retry", "Ignore", "All", "NoToAll", "YesToAll", "Help"}, "OK",
        "Cancel"},
};

class MessageButtonTest : public testcases::TestWithCase<MessageButtonCase>
{
};

CASE_TEST(MessageButtonTest, ShowsTheButtonsInOrderWithTheirDefaultAndCancel)
{
    const auto form = printing::CreateRtfMessageDialog("{\\rtf1 Text}", MsgDlgType::Confirmation, GetParam().buttons);
    EXPECT_EQ(buttonNames(*form), GetParam().shown);
    // A form without such a button holds a null pointer here, which is turned into "" to match the
    // table's mark for none.
    EXPECT_EQ(form->DefaultButton ? form->DefaultButton->objectName().toStdString() : "", GetParam().defaultButton);
    EXPECT_EQ(form->CancelButton ? form->CancelButton->objectName().toStdString() : "", GetParam().cancelButton);
    // Left to right, none overlapping.
    const QList<QPushButton *> buttons = form->findChildren<QPushButton *>();
    // QRect's right() is x + width - 1, so a button at 0 that is 75 wide ends at 74 and the next
    // may start at 75: touching passes, overlapping fails. A single button leaves nothing to
    // compare.
    for (qsizetype i = 1; i < buttons.size(); ++i)
        EXPECT_GT(buttons[i]->x(), buttons[i - 1]->geometry().right());
}

INSTANTIATE_CASES(Sets, MessageButtonTest, messageButtonCases,
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

struct ButtonTableCase
{
    const char *name;
    const char *caption;
    int modalResult;
};

// The letter after & is the button's keyboard shortcut, so No answers to N and NoToAll to O. The
// numbers are written out rather than taken from printing::ModalResult, so a changed constant
// shows up here.
const ButtonTableCase buttonTable[] = {{"Yes", "&Yes", 6}, {"No", "&No", 7}, {"OK", "OK", 1}, {"Cancel", "Cancel", 2},
    {"Abort", "&Abort", 3}, {"Retry", "&Retry", 4}, {"Ignore", "&Ignore", 5}, {"All", "&All", 8},
    {"NoToAll", "N&o to All", 9}, {"YesToAll", "Yes to &All", 10}, {"Help", "&Help", 0}};

TEST(MessageButtonTableTest, EachButtonCarriesItsCaptionAndModalResult)
{
    // One form with all eleven buttons serves every row; its text is plain, without an RTF header.
    const auto form = printing::CreateRtfMessageDialog("plain", MsgDlgType::Custom, MsgDlgButtons(0x7FF));
    for (const ButtonTableCase &row : buttonTable) {
        const auto *button = form->findChild<QPushButton *>(QString::fromLatin1(row.name));
        // Stops the test before a missing button is dereferenced below.
        ASSERT_NE(button, nullptr) << row.name;
        EXPECT_EQ(button->text(), QString::fromLatin1(row.caption));
        EXPECT_EQ(button->property("ModalResult").toInt(), row.modalResult) << row.name;
    }
}

struct MessageKindCase
{
    MsgDlgType type;
    const char *caption; // nullptr: the application's title
    bool icon;
};

const MessageKindCase messageKindCases[] = {{MsgDlgType::Warning, "Warning", true}, {MsgDlgType::Error, "Error", true},
    {MsgDlgType::Information, "Information", true}, {MsgDlgType::Confirmation, "Confirm", true},
    {MsgDlgType::Custom, nullptr, false}};

class MessageKindTest : public testcases::TestWithCase<MessageKindCase>
{
};

CASE_TEST(MessageKindTest, TakesTheCaptionAndIconOfItsKind)
{
    // Application-wide and still set after the test, so it is set anew for each case, before the
    // form is made.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Claim Printer"));
    const auto form = printing::CreateRtfMessageDialog("{\\rtf1 Text}", GetParam().type, MsgDlgBtn::OK);
    EXPECT_EQ(form->windowTitle(),
        GetParam().caption != nullptr ? QString::fromLatin1(GetParam().caption) : QStringLiteral("Claim Printer"));
    const auto *image = form->findChild<QLabel *>(QStringLiteral("Image"));
    EXPECT_EQ(image != nullptr, GetParam().icon);
    // The custom kind has no image; the comparison above has already judged whether that is right.
    if (image != nullptr) {
        EXPECT_FALSE(image->pixmap().isNull());
        EXPECT_EQ(image->size(), QSize(32, 32));
    }
}

INSTANTIATE_CASES(Kinds, MessageKindTest, messageKindCases);

// Scales and rounds to the nearest whole number, halves away from zero: 10 * 7 / 4 is 17.5 and
// gives 18, where integer division would give 17. The product is formed as a double, so it cannot
// overflow an int. The denominator must not be zero.
int roundedMulDiv(int number, int numerator, int denominator)
{
    return static_cast<int>(std::lround(double(number) * numerator / denominator));
}

// The metrics worked out by hand from Arial 10's average letter, and the dialog's client size
// from them, the text measured as the dialog measures it.
TEST(MessageSizeTest, FollowsTheMetricsOfItsFont)
{
    const QFont font(QStringLiteral("Arial"), 10);
    const QFontMetrics metrics(font);
    // Whole-number division drops the fraction: 52 letters 371 pixels wide average 7.
    const int cx =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
    const int cy = metrics.height();
    const auto form =
        printing::CreateRtfMessageDialog(floodAuditQuestion, MsgDlgType::Warning, MsgDlgBtn::Yes | MsgDlgBtn::No);
    // With cx 7 and cy 16 the values are, in order, 28, 16, 18, 20, at least 88, 32 and 35. The
    // button width grows beyond 88 only if the caption plus 8 pixels needs more.
    const printing::MessageMetrics expected{roundedMulDiv(16, cx, 4), roundedMulDiv(8, cy, 8), roundedMulDiv(10, cx, 4),
        roundedMulDiv(10, cy, 8),
        std::max(roundedMulDiv(50, cx, 4), metrics.horizontalAdvance(QStringLiteral("Yes")) + 8),
        roundedMulDiv(16, cy, 8), roundedMulDiv(20, cx, 4)};
    // The layout checks below are all computed from these values, so a mismatch ends the test
    // here.
    ASSERT_EQ(form->Metrics, expected);

    // QPainter needs a device even to measure; nothing is drawn, so one pixel is enough.
    QImage canvas(1, 1, QImage::Format_RGB32);
    QPainter painter(&canvas);
    painter.setFont(font);
    const int halfScreen = QGuiApplication::primaryScreen()->geometry().width() / 2;
    // Only the width limits the text; the height of 0 is replaced by the measured one in the
    // result.
    const QRect text = richtext::DrawRtf(painter, QRect(0, 0, halfScreen, 0), floodAuditQuestion, 100,
        richtext::DrawFlag::MeasureOnly | richtext::DrawFlag::WordWrap);
    const int textHeight = text.height() + 1;
    // With the icon: 32 pixels and a horizontal spacing before the text; two buttons and a gap.
    const int iconTextWidth = text.width() + 32 + expected.horizontalSpacing;
    const int groupWidth = 2 * expected.buttonWidth + expected.buttonSpacing;
    EXPECT_EQ(form->width(), std::max(iconTextWidth, groupWidth) + 2 * expected.horizontalMargin);
    // The upper row is never lower than the 32-pixel icon, even for a single line of text.
    EXPECT_EQ(form->height(),
        std::max(textHeight, 32) + expected.buttonHeight + expected.verticalSpacing + 2 * expected.verticalMargin);
    const auto *message = form->findChild<QLabel *>(QStringLiteral("Message"));
    ASSERT_NE(message, nullptr);
    // The text's width cancels out of the left edge, leaving margin + icon + spacing: 28 + 32 + 18
    // = 78 in the example above.
    EXPECT_EQ(message->geometry(),
        QRect(iconTextWidth + expected.horizontalMargin - text.width(), expected.verticalMargin, text.width(),
            textHeight));
    const auto *yes = form->findChild<QPushButton *>(QStringLiteral("Yes"));
    ASSERT_NE(yes, nullptr);
    // The button group is centred in the whole form, not under the text.
    EXPECT_EQ(yes->geometry(),
        QRect((form->width() - groupWidth) / 2,
            std::max(textHeight, 32) + expected.verticalMargin + expected.verticalSpacing, expected.buttonWidth,
            expected.buttonHeight));
}

// Joins the words with single blanks and none at either end; 300 words make 2699 characters, and a
// count of 0 gives an empty string.
std::string manyWords(int count)
{
    std::string text;
    for (int word = 0; word < count; ++word)
        text += (word == 0 ? "" : " ") + std::string("adjuster");
    return text;
}

struct LongMessageCase
{
    const char *name;
    std::string text;
};

const LongMessageCase longMessageCases[] = {
    {"ThreeHundredWords", manyWords(300)},
    {"ThreeHundredWordsOfRtf", "{\\rtf1 " + manyWords(300) + "}"},
    // One run without a blank wraps where it must.
    {"ThreeThousandLetters", std::string(3000, 'x')},
};

class LongMessageTest : public testcases::TestWithCase<LongMessageCase>
{
};

// The text is half the screen wide at most; the dialog adds only its icon and margins to it.
CASE_TEST(LongMessageTest, WrapsTheTextAtHalfTheScreen)
{
    const auto form = printing::CreateRtfMessageDialog(GetParam().text, MsgDlgType::Warning, MsgDlgBtn::OK);
    const int halfScreen = QGuiApplication::primaryScreen()->geometry().width() / 2;
    const auto *message = form->findChild<QLabel *>(QStringLiteral("Message"));
    ASSERT_NE(message, nullptr);
    EXPECT_LE(message->width(), halfScreen);
    // Guards against wrapping far too early: with a half screen of 960 the label must be 481 to
    // 960 pixels wide.
    EXPECT_GT(message->width(), halfScreen / 2) << "a long text fills its line";
    const printing::MessageMetrics &metrics = form->Metrics;
    EXPECT_LE(form->width(), halfScreen + 32 + metrics.horizontalSpacing + 2 * metrics.horizontalMargin);
}

INSTANTIATE_CASES(Texts, LongMessageTest, longMessageCases,
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

// The rows of the image that hold ink.
std::vector<int> inkedRows(const QImage &image)
{
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Counts only pixels in the darker half of the grey scale, so a light background and
            // faint smoothed edges are no ink.
            if (qGray(image.pixel(x, y)) < 128) {
                rows.push_back(y);
                // One dark pixel settles the row, so each row is listed once, from top to bottom,
                // and front() and back() are the outermost inked rows.
                break;
            }
        }
    }
    return rows;
}

// The label breaks the run where the measure broke it: ink from its first line to its last, not
// one line in the middle with the rest cut off.
TEST(LongMessageLabelTest, ShowsARunLongerThanItsLineWhole)
{
    const auto form = printing::CreateRtfMessageDialog(std::string(3000, 'x'), MsgDlgType::Warning, MsgDlgBtn::OK);
    auto *message = form->findChild<QLabel *>(QStringLiteral("Message"));
    ASSERT_NE(message, nullptr);
    const std::vector<int> rows = inkedRows(message->grab().toImage());
    // front() and back() below are undefined on an empty vector.
    ASSERT_FALSE(rows.empty());
    const int lineHeight = QFontMetrics(form->font()).height();
    EXPECT_LT(rows.front(), lineHeight);
    // Two line heights leave room for the blank space below the last line's letters. With lines of
    // 16 and a label 321 high, ink must start above row 16 and reach below row 289.
    EXPECT_GT(rows.back(), message->height() - 2 * lineHeight);
}

TEST(RtfMessageDlgTest, WithoutAUserWritesThePlainTextAndAnswersWithTheDefault)
{
    // Capturing has to start before the call, as the message is written while it runs.
    testing::internal::CaptureStderr();
    const int result = printing::RtfMessageDlg(
        floodAuditQuestion, MsgDlgType::Confirmation, MsgDlgBtn::Yes | MsgDlgBtn::No | MsgDlgBtn::Cancel, 0);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, printing::ModalResult::Yes);
    // The blank after a control word belongs to it and is dropped, while the one after "address."
    // is text and stays; the two \par then give the two line breaks.
    EXPECT_NE(written.find("Confirm: The Flood Audit has detected issues that you may need to address. \n\nClick "
                           "\"Yes\" to view the Audit Report"),
        std::string::npos)
        << written;
    EXPECT_EQ(written.find("\\par"), std::string::npos) << written;
}

TEST(RtfMessageDlgTest, AScriptedUserClicksAButtonOrPressesEscape)
{
    // Each form shown takes the next queued step, so the first call below is answered by the click
    // and the second by the rejection.
    dialogs::ScriptedForms forms;
    forms.queueStep([](QDialog &form) { form.findChild<QPushButton *>(QStringLiteral("No"))->click(); });
    // QDialog answers the Escape key with reject(), so calling it stands for the key press; the
    // dialog is expected to report it as Cancel.
    forms.queueStep([](QDialog &form) { form.reject(); });
    const MsgDlgButtons buttons = MsgDlgBtn::Yes | MsgDlgBtn::No | MsgDlgBtn::Cancel;
    EXPECT_EQ(
        printing::RtfMessageDlg(floodAuditQuestion, MsgDlgType::Confirmation, buttons, 0), printing::ModalResult::No);
    EXPECT_EQ(printing::RtfMessageDlg(floodAuditQuestion, MsgDlgType::Confirmation, buttons, 0),
        printing::ModalResult::Cancel);
    EXPECT_EQ(forms.formsShown(), (std::vector<std::string>{"MessageForm", "MessageForm"}));
}

} // namespace
