/*
 * Builds and shows a message box of fixed size for RTF or plain text. RtfMessageDlg has
 * CreateRtfMessageDialog build the form and then runs it modally. The layout is computed by hand:
 * the font gives the metrics, the text is measured with them, and icon, label and buttons get
 * explicit positions. The buttonKinds table supplies each button's caption, result and place in
 * the row. Measuring and painting go through the same drawing routine and must keep the same
 * width, font and zoom, or lines would break differently from the size reserved for them.
 */
#include "printing/RtfMessageDialog.h"

#include <dialogs/ModalForms.h>
#include <richtext/DrawRtf.h>
#include <richtext/RichDocument.h>
#include <text/Encoding.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

namespace printing {

namespace {

constexpr int IconSize = 32;
constexpr int AverageCharacterCount = 52; // "A" to "Z" and "a" to "z"
// Shared by measureText and RtfLabel; with two different zooms the painted text would no longer
// fit its measured rectangle.
constexpr int MeasureZoom = 100;

// Describes one possible button. ModalResult::None marks a button that does not close the dialog,
// and SP_CustomBase one that gets no icon.
struct ButtonKind
{
    MsgDlgBtn button;
    const char *name;
    const char *caption;
    int modalResult;
    // The glyph of the original's bitmap buttons, shown as the style's nearest icon.
    const char *glyph;
    QStyle::StandardPixmap icon;
};

// The row order is the order of the buttons on screen, whatever the order of the flags. A row's
// index is also its slot in captionWidths, where 0 means not measured yet.
constexpr std::array<ButtonKind, 11> buttonKinds = {{
    {MsgDlgBtn::Yes, "Yes", "&Yes", ModalResult::Yes, "BBOK", QStyle::SP_DialogYesButton},
    {MsgDlgBtn::No, "No", "&No", ModalResult::No, "BBCANCEL", QStyle::SP_DialogNoButton},
    {MsgDlgBtn::OK, "OK", "OK", ModalResult::Ok, "BBOK", QStyle::SP_DialogOkButton},
    {MsgDlgBtn::Cancel, "Cancel", "Cancel", ModalResult::Cancel, "BBCANCEL", QStyle::SP_DialogCancelButton},
    {MsgDlgBtn::Abort, "Abort", "&Abort", ModalResult::Abort, "BBCANCEL", QStyle::SP_DialogCancelButton},
    {MsgDlgBtn::Retry, "Retry", "&Retry", ModalResult::Retry, "BBRETRY", QStyle::SP_BrowserReload},
    {MsgDlgBtn::Ignore, "Ignore", "&Ignore", ModalResult::Ignore, "BBIGNORE", QStyle::SP_DialogDiscardButton},
    {MsgDlgBtn::All, "All", "&All", ModalResult::All, "BBALL", QStyle::SP_DialogApplyButton},
    {MsgDlgBtn::NoToAll, "NoToAll", "N&o to All", ModalResult::NoToAll, "", QStyle::SP_CustomBase},
    {MsgDlgBtn::YesToAll, "YesToAll", "Yes to &All", ModalResult::YesToAll, "", QStyle::SP_CustomBase},
    {MsgDlgBtn::Help, "Help", "&Help", ModalResult::None, "", QStyle::SP_CustomBase},
}};

// A caption's width is measured once per kind and kept for later dialogs, as the original did.
std::array<int, buttonKinds.size()> captionWidths{};

// Scales with rounding instead of truncation: 50 * 7 / 4 is 87.5 and gives 88. The product is
// formed in double, so it cannot overflow int. The denominator must not be zero; the callers pass
// 4 and 8.
int mulDiv(int number, int numerator, int denominator)
{
    return static_cast<int>(std::lround(static_cast<double>(number) * numerator / denominator));
}

// Null means the type has no caption of its own; the dialog then takes the application's display
// name as its title.
const char *captionOf(MsgDlgType type)
{
    switch (type) {
    case MsgDlgType::Warning:
        return "Warning";
    case MsgDlgType::Error:
        return "Error";
    case MsgDlgType::Information:
        return "Information";
    case MsgDlgType::Confirmation:
        return "Confirm";
    case MsgDlgType::Custom:
        break;
    }
    return nullptr;
}

// An empty result drops the icon altogether, along with the width and spacing reserved for it.
std::optional<QStyle::StandardPixmap> iconOf(MsgDlgType type)
{
    switch (type) {
    case MsgDlgType::Warning:
        return QStyle::SP_MessageBoxWarning;
    case MsgDlgType::Error:
        return QStyle::SP_MessageBoxCritical;
    case MsgDlgType::Information:
        return QStyle::SP_MessageBoxInformation;
    case MsgDlgType::Confirmation:
        return QStyle::SP_MessageBoxQuestion;
    case MsgDlgType::Custom:
        break;
    }
    return std::nullopt;
}

// Measures the 52 letters as one string and divides as integers, so 400 pixels give a width of 7.
// The two loops and AverageCharacterCount must agree.
QSize averageCharacterSize(const QFontMetrics &metrics)
{
    QString letters;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        letters += QLatin1Char(letter);
    for (char letter = 'a'; letter <= 'z'; ++letter)
        letters += QLatin1Char(letter);
    return {metrics.horizontalAdvance(letters) / AverageCharacterCount, metrics.height()};
}

// The first measurement is kept whatever metrics come later. That fits because the dialogs built
// here all use the same font, Arial 10; a font that varied would need a cache per font.
int captionWidth(std::size_t kind, const QFontMetrics &metrics)
{
    if (captionWidths[kind] == 0) {
        // The "&" marks the mnemonic and takes no room.
        const QString caption = QString::fromLatin1(buttonKinds[kind].caption).remove(QLatin1Char('&'));
        captionWidths[kind] = metrics.horizontalAdvance(caption);
    }
    return captionWidths[kind];
}

// Sizes are given in dialog units: 4 across make one average character width, 8 down make one
// character height. For characters of 7 by 16 pixels the margins are 28 and 16, the spacings 18
// and 20, and a button is at least 88 by 32 with gaps of 35.
MessageMetrics metricsFor(const QFontMetrics &font, MsgDlgButtons buttons)
{
    const QSize average = averageCharacterSize(font);
    const int cx = average.width();
    const int cy = average.height();
    MessageMetrics metrics;
    metrics.horizontalMargin = mulDiv(16, cx, 4);
    metrics.verticalMargin = mulDiv(8, cy, 8);
    metrics.horizontalSpacing = mulDiv(10, cx, 4);
    metrics.verticalSpacing = mulDiv(10, cy, 8);
    metrics.buttonWidth = mulDiv(50, cx, 4);
    // All buttons share one width, so the widest requested caption sets it: 90 pixels plus 8 gives
    // 98 and replaces 88. Kinds that were not requested have no influence.
    for (std::size_t kind = 0; kind < buttonKinds.size(); ++kind) {
        if (buttons.testFlag(buttonKinds[kind].button))
            metrics.buttonWidth = std::max(metrics.buttonWidth, captionWidth(kind, font) + 8);
    }
    metrics.buttonHeight = mulDiv(16, cy, 8);
    metrics.buttonSpacing = mulDiv(20, cx, 4);
    return metrics;
}

// The rectangle the text needs, measured on a canvas of the form's font. The text wraps at the
// given width, as the label shows it: unwrapped, a long message would make a dialog many screens
// wide.
QSize measureText(const std::string &text, const QFont &font, int width)
{
    // The painter needs some device to work on; one pixel is enough because MeasureOnly draws
    // nothing.
    QImage canvas(1, 1, QImage::Format_RGB32);
    QPainter painter(&canvas);
    painter.setFont(font);
    const QRect needed = richtext::DrawRtf(painter, QRect(0, 0, width, 0), text, MeasureZoom,
        richtext::DrawFlag::MeasureOnly | richtext::DrawFlag::WordWrap);
    return {needed.width(), needed.height() + 1};
}

// The last choice is returned without checking that it was requested. For No and Cancel it is
// Retry, which matches no button, so the dialog sets no default.
MsgDlgBtn defaultButtonOf(MsgDlgButtons buttons)
{
    if (buttons.testFlag(MsgDlgBtn::OK))
        return MsgDlgBtn::OK;
    if (buttons.testFlag(MsgDlgBtn::Yes))
        return MsgDlgBtn::Yes;
    return MsgDlgBtn::Retry;
}

// With Yes and No the answer is No. With OK alone it is OK, which is then both default and cancel
// button. For Yes alone OK is returned, matches no button, and reject() has no button to click.
MsgDlgBtn cancelButtonOf(MsgDlgButtons buttons)
{
    if (buttons.testFlag(MsgDlgBtn::Cancel))
        return MsgDlgBtn::Cancel;
    if (buttons.testFlag(MsgDlgBtn::No))
        return MsgDlgBtn::No;
    return MsgDlgBtn::OK;
}

// The marker has to be at the very start; text with a space before it counts as plain.
bool isRtf(const std::string &text)
{
    return text.starts_with("{\\rtf");
}

QString plainText(const std::string &text)
{
    if (!isRtf(text))
        return text::toQString(text);
    return richtext::RichDocument::fromRtf(text, "Rich-text message").body().toPlainText();
}

// What the label shows: the RTF's document, or the plain text as it stands.
QString labelText(const std::string &text)
{
    // The label is set to rich text, so a plain "a < b" has to be escaped or the "<" could be read
    // as the start of a tag.
    if (!isRtf(text))
        return text::toQString(text).toHtmlEscaped();
    return richtext::RichDocument::fromRtf(text, "Rich-text message").body().toHtml();
}

// The rich-text label: it draws the message with the routine that measured it, so that the lines
// break where the dialog's size counted them (a plain label would not break a word longer than
// its line, and would cut it off). Its text stays readable as the label's own.
class RtfLabel : public QLabel
{
public:
    RtfLabel(std::string text, QWidget *parent)
        : QLabel(parent)
        , m_text(std::move(text))
    {
        setWordWrap(true);
        setTextFormat(Qt::RichText);
        // Uses m_text because the parameter has already been moved from. The member keeps the
        // source for drawing, while the label holds the HTML form.
        setText(labelText(m_text));
    }

protected:
    // Replaces the label's own painting and does not call it, since the text would otherwise be
    // drawn twice. The pen comes from the palette, so the colour follows the widget's state.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        // Drawn into the label's own rectangle: what DrawRtf returns is that rectangle.
        static_cast<void>(
            richtext::DrawRtf(painter, contentsRect(), m_text, MeasureZoom, richtext::DrawFlag::WordWrap));
    }

private:
    const std::string m_text;
};

} // namespace

TMessageForm::TMessageForm(QWidget *parent)
    : core::TPlovexTouchForm(parent)
{
    setObjectName(QStringLiteral("MessageForm"));
}

TMessageForm::~TMessageForm() = default;

// Escape and closing the window arrive here. Clicking the cancel button makes the dialog end with
// that button's result, so a Yes/No box gives No. The click handler calls done(), not reject(), so
// this does not call itself.
void TMessageForm::reject()
{
    if (CancelButton != nullptr)
        CancelButton->click();
    else
        done(ModalResult::Cancel);
}

// Returns the form without showing it. The caller owns it, and the form owns the icon, label and
// buttons, so the pointers stored in it are valid only while it lives.
std::unique_ptr<TMessageForm> CreateRtfMessageDialog(const std::string &Text, MsgDlgType DlgType, MsgDlgButtons Buttons)
{
    auto form = std::make_unique<TMessageForm>();
    // The font is set before anything is measured, because all metrics come from form->font() and
    // the label inherits it.
    form->setFont(QFont(QStringLiteral("Arial"), 10));
    form->setLayoutDirection(QGuiApplication::layoutDirection());
    form->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    const QFontMetrics font(form->font());
    const MessageMetrics metrics = metricsFor(font, Buttons);
    form->Metrics = metrics;

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Text wraps at half the screen's width; the width returned is what it needs.
    const QSize text = measureText(Text, form->font(), screen.width() / 2);
    const std::optional<QStyle::StandardPixmap> icon = iconOf(DlgType);
    // For text of 200 by 20 with an icon and characters of 7 by 16, the block is 200 + 32 + 18 =
    // 250 wide and 32 high. Two buttons of 88 with a gap of 35 take 211. The client area is then
    // 250 + 56 = 306 wide and 32 + 32 + 20 + 32 = 116 high.
    const int iconTextWidth = icon ? text.width() + IconSize + metrics.horizontalSpacing : text.width();
    const int iconTextHeight = icon ? std::max(text.height(), IconSize) : text.height();

    int buttonCount = 0;
    for (const ButtonKind &kind : buttonKinds)
        buttonCount += Buttons.testFlag(kind.button) ? 1 : 0;
    // With no buttons the count minus one would be negative; the lower bound of 0 keeps the gaps
    // from shrinking the width.
    const int groupWidth = buttonCount * metrics.buttonWidth + std::max(0, buttonCount - 1) * metrics.buttonSpacing;
    const int clientWidth = std::max(iconTextWidth, groupWidth) + 2 * metrics.horizontalMargin;
    const int clientHeight =
        iconTextHeight + metrics.buttonHeight + metrics.verticalSpacing + 2 * metrics.verticalMargin;
    form->setFixedSize(clientWidth, clientHeight);
    form->move(screen.center() - QPoint(clientWidth / 2, clientHeight / 2));
    const char *caption = captionOf(DlgType);
    form->setWindowTitle(caption != nullptr ? QString::fromLatin1(caption) : QGuiApplication::applicationDisplayName());

    const bool rightToLeft = form->layoutDirection() == Qt::RightToLeft;
    // Positions are worked out from left to right and flipped here when needed: in a width of 306,
    // a button 88 wide at 47 moves to 306 - 47 - 88 = 171.
    const auto mirrored = [&](int left, int width) { return rightToLeft ? clientWidth - left - width : left; };
    if (icon) {
        form->Image = new QLabel(form.get());
        form->Image->setObjectName(QStringLiteral("Image"));
        form->Image->setPixmap(form->style()->standardIcon(*icon).pixmap(IconSize, IconSize));
        form->Image->setGeometry(
            mirrored(metrics.horizontalMargin, IconSize), metrics.verticalMargin, IconSize, IconSize);
    }
    form->Message = new RtfLabel(Text, form.get());
    form->Message->setObjectName(QStringLiteral("Message"));
    // Places the text at the right end of the icon and text block: 250 + 28 - 200 = 78, just past
    // margin, icon and spacing. Without an icon the block is as wide as the text, and this gives
    // the margin alone.
    form->Message->setGeometry(mirrored(iconTextWidth + metrics.horizontalMargin - text.width(), text.width()),
        metrics.verticalMargin, text.width(), text.height());

    const MsgDlgBtn defaultButton = defaultButtonOf(Buttons);
    const MsgDlgBtn cancelButton = cancelButtonOf(Buttons);
    // The row is centred as a group. x stays in left-to-right terms throughout the loop, and only
    // the final geometry is mirrored.
    int x = (clientWidth - groupWidth) / 2;
    const int y = iconTextHeight + metrics.verticalMargin + metrics.verticalSpacing;
    for (const ButtonKind &kind : buttonKinds) {
        if (!Buttons.testFlag(kind.button))
            continue;
        auto *button = new QPushButton(QString::fromLatin1(kind.caption), form.get());
        button->setObjectName(QString::fromLatin1(kind.name));
        // The properties record the result and glyph on the button; the click handler carries its
        // own copy of the result and does not read them.
        button->setProperty("ModalResult", kind.modalResult);
        button->setProperty("Glyph", QString::fromLatin1(kind.glyph));
        if (kind.icon != QStyle::SP_CustomBase)
            button->setIcon(form->style()->standardIcon(kind.icon));
        button->setGeometry(mirrored(x, metrics.buttonWidth), y, metrics.buttonWidth, metrics.buttonHeight);
        x += metrics.buttonWidth + metrics.buttonSpacing;
        // The handler captures the plain pointer, because the local unique_ptr is gone once the
        // form has been handed to the caller. With the dialog as context, the connection ends when
        // the dialog is destroyed.
        TMessageForm *dialog = form.get();
        // Help stays open: the original's help files cannot be shown here.
        if (kind.modalResult != ModalResult::None)
            QObject::connect(
                button, &QPushButton::clicked, dialog, [dialog, result = kind.modalResult] { dialog->done(result); });
        // Both checks can hold for the same button, as for a lone OK.
        if (kind.button == defaultButton) {
            button->setDefault(true);
            form->DefaultButton = button;
        }
        if (kind.button == cancelButton)
            form->CancelButton = button;
    }
    return form;
}

// Blocks until the form closes and returns what showModal reports; the buttons end the form
// through done() with their own result. The form is destroyed on return.
int RtfMessageDlg(const std::string &Text, MsgDlgType DlgType, MsgDlgButtons Buttons, int HelpCtx)
{
    const std::unique_ptr<TMessageForm> form = CreateRtfMessageDialog(Text, DlgType, Buttons);
    form->HelpContext = HelpCtx;
    // When no user will see the form, its title and text go to stderr, flushed before the modal
    // call. RTF is reduced to plain text so that the log stays readable.
    if (!dialogs::formsMeetAUser()) {
        std::fprintf(
            stderr, "%s: %s\n", form->windowTitle().toUtf8().constData(), plainText(Text).toUtf8().constData());
        std::fflush(stderr);
    }
    return dialogs::showModal(*form);
}

} // namespace printing
