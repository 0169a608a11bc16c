// A message box whose text is RTF (bold words, paragraphs), laid out as the platform's standard
// message box is: an icon by kind, the text measured with richtext::DrawRtf, a row of buttons
// centred below. Shown as every modal form is (dialogs::showModal): without a user the text goes
// to stderr as plain text and the default button answers.
#pragma once

#include <core/TPlovexTouchForm.h>

#include <QFlags>

#include <memory>
#include <string>

class QLabel;
class QPushButton;

namespace printing {

enum class MsgDlgType { Warning, Error, Information, Confirmation, Custom };

// In the order the buttons stand in the dialog.
enum class MsgDlgBtn : unsigned {
    Yes = 0x001,
    No = 0x002,
    OK = 0x004,
    Cancel = 0x008,
    Abort = 0x010,
    Retry = 0x020,
    Ignore = 0x040,
    All = 0x080,
    NoToAll = 0x100,
    YesToAll = 0x200,
    Help = 0x400,
};
Q_DECLARE_FLAGS(MsgDlgButtons, MsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(MsgDlgButtons)

// The modal results the buttons give.
namespace ModalResult {
constexpr int None = 0;
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
constexpr int All = 8;
constexpr int NoToAll = 9;
constexpr int YesToAll = 10;
} // namespace ModalResult

// The dialog's spacing, from the average character of its font (cx wide, cy high).
struct MessageMetrics
{
    int horizontalMargin = 0;
    int verticalMargin = 0;
    int horizontalSpacing = 0;
    int verticalSpacing = 0;
    int buttonWidth = 0;
    int buttonHeight = 0;
    int buttonSpacing = 0;

    bool operator==(const MessageMetrics &) const = default;
};

class TMessageForm : public core::TPlovexTouchForm
{
    Q_OBJECT

public:
    explicit TMessageForm(QWidget *parent = nullptr);
    ~TMessageForm() override;

    // Null until CreateRtfMessageDialog makes them; the icon only for the kinds that have one.
    QLabel *Image = nullptr;
    QLabel *Message = nullptr;
    QPushButton *DefaultButton = nullptr;
    QPushButton *CancelButton = nullptr;
    MessageMetrics Metrics;
    int HelpContext = 0;

protected:
    // Escape and the close box answer as the cancel button does.
    void reject() override;
};

// The unshown dialog, centred on the screen. Text is RTF or plain cp1252.
[[nodiscard]] std::unique_ptr<TMessageForm> CreateRtfMessageDialog(
    const std::string &Text, MsgDlgType DlgType, MsgDlgButtons Buttons);

// Shows the dialog modally and returns the modal result of the button that closed it.
int RtfMessageDlg(const std::string &Text, MsgDlgType DlgType, MsgDlgButtons Buttons, int HelpCtx);

} // namespace printing
