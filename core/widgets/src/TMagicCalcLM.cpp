/*
 * Runs a pocket calculator for lengths, in feet and inches or in metres. The display text is the
 * working value: keys edit it, ParseLength turns it into a number when an operation, a memory key
 * or a unit switch needs one, and FormatLength writes the result back. Numbers and m_memory are in
 * the current unit, feet or metres. m_cursor counts characters from the right end of the text.
 * After a change to the text, the cursor or the error flag, refresh has to run, since it fills the
 * labels and decides which buttons are enabled.
 */
#include "core/TMagicCalcLM.h"

#include "LengthUnits.h"

#include <dialogs/MessageBox.h>
#include <text/Encoding.h>
#include <text/Errors.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <QActionGroup>
#include <QClipboard>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace core {

namespace {

constexpr double MetresPerFoot = 0.3048;
constexpr char InchMark = '"';
constexpr char FeetMark = '\'';

[[noreturn]] void invalidLength()
{
    throw platform::ConvertError("Invalid Linear Measure Value");
}

bool isBlank(std::string_view part)
{
    return text::Trim(part).empty();
}

// A blank part of a feet-and-inches text counts as 0.
double partValue(std::string_view part)
{
    return isBlank(part) ? 0.0 : text::StrToFloat(part);
}

bool hasSign(std::string_view part)
{
    const std::string trimmed = text::Trim(part);
    return !trimmed.empty() && (trimmed.front() == '-' || trimmed.front() == '+');
}

// Looks at the text and not at the number, so that -0'6 comes out as minus half a foot: a parsed
// -0 compares equal to 0.
bool isNegative(std::string_view part)
{
    const std::string trimmed = text::Trim(part);
    return !trimmed.empty() && trimmed.front() == '-';
}

// Returns feet: 5'6" gives 5 + 6/12 = 5.5, 6" gives 0.5 and 5' gives 5. A second feet mark, or an
// inch mark anywhere but at the end, raises the conversion error.
double parseFeetAndInches(std::string_view text)
{
    const std::size_t feetMark = text.find(FeetMark);
    if (feetMark != std::string_view::npos && text.find(FeetMark, feetMark + 1) != std::string_view::npos)
        invalidLength();
    const std::size_t inchMark = text.find(InchMark);
    if (inchMark != std::string_view::npos && inchMark != text.size() - 1)
        invalidLength();
    // Without an inch mark the position is npos, and substr then takes the whole text.
    const std::string_view withoutInchMark = text.substr(0, inchMark);
    if (feetMark == std::string_view::npos)
        return partValue(withoutInchMark) / InchesPerFoot;

    const std::string_view feetText = withoutInchMark.substr(0, feetMark);
    // An inch mark can only be the last character, so the feet mark lies inside this text and the
    // start is at most its length.
    const std::string_view inchText = withoutInchMark.substr(feetMark + 1);
    const double feet = partValue(feetText);
    const double inches = partValue(inchText);
    // -5'6 (what "+/-" makes of 5'6) is minus five feet six; an inch part with its own sign, as
    // the formatted -5'-6.00" and 0'-6.00" carry, counts as written.
    if (isNegative(feetText) && !hasSign(inchText))
        return feet - inches / InchesPerFoot;
    return feet + inches / InchesPerFoot;
}

void showConversionError(const platform::Error &error)
{
    dialogs::showMessage(dialogs::Style::Error, "Error", error.what(), dialogs::Buttons::Ok, dialogs::Button::Ok);
}

std::string cutToDisplay(std::string text)
{
    if (text.size() > TMagicCalcLM::MaxDisplayLength)
        text.resize(TMagicCalcLM::MaxDisplayLength);
    return text;
}

} // namespace

TMagicCalcLM::TMagicCalcLM(QWidget *parent)
    : TPlovexTouchForm(parent)
{
    setObjectName(QStringLiteral("MagicCalcLM"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Has to come first: clearAll ends in refresh, which touches the labels, the buttons and a
    // menu item.
    buildLayout();
    clearAll();
    memoryClear();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QPushButton *TMagicCalcLM::addButton(const char *caption, const char *name, void (TMagicCalcLM::*handler)())
{
    auto *button = new QPushButton(QString::fromLatin1(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    button->setFocusPolicy(Qt::NoFocus);
    // Goes through runGuarded because an exception must not escape from a slot into Qt's event
    // loop.
    connect(button, &QPushButton::clicked, this, [this, handler] { runGuarded(handler); });
    return button;
}

// A button that types its caption (which the unit switch may change) at the cursor.
QPushButton *TMagicCalcLM::addCaptionButton(const char *caption, const char *name)
{
    auto *button = new QPushButton(QString::fromLatin1(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, [this, button] { insertCaption(button->text()); });
    return button;
}

void TMagicCalcLM::buildLayout()
{
    auto *menuBar = new QMenuBar(this);
    QMenu *fileMenu = menuBar->addMenu(QStringLiteral("File"));
    ReturnItem = fileMenu->addAction(QStringLiteral("Return"), this, &QDialog::accept);
    CancelItem = fileMenu->addAction(QStringLiteral("Cancel"), this, &QDialog::reject);
    QMenu *editMenu = menuBar->addMenu(QStringLiteral("Edit"));
    CopyItem = editMenu->addAction(QStringLiteral("Copy"), this, [this] { copyDisplay(); });
    PasteItem = editMenu->addAction(QStringLiteral("Paste"), this, [this] { pasteDisplay(); });
    QMenu *unitsMenu = menuBar->addMenu(QStringLiteral("Units"));
    auto *units = new QActionGroup(this);
    EnglishItem = unitsMenu->addAction(QStringLiteral("English"));
    MetricItem = unitsMenu->addAction(QStringLiteral("Metric"));
    for (QAction *item : {EnglishItem, MetricItem}) {
        item->setCheckable(true);
        units->addAction(item);
    }
    // Done before the toggled handlers are connected, so that no unit switch can start while the
    // buttons it changes do not exist yet.
    EnglishItem->setChecked(true);
    // A change from code runs the same rules as a choice from the menu.
    connect(EnglishItem, &QAction::toggled, this, [this](bool checked) {
        if (checked)
            runGuarded(&TMagicCalcLM::switchToEnglish);
    });
    connect(MetricItem, &QAction::toggled, this, [this](bool checked) {
        if (checked)
            runGuarded(&TMagicCalcLM::switchToMetric);
    });

    auto *display = new QFrame(this);
    display->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *displayLayout = new QHBoxLayout(display);
    displayLayout->addStretch();
    displayLayout->setSpacing(0);
    DisplayLeft = new QLabel(display);
    DisplayLeft->setObjectName(QStringLiteral("DisplayLeft"));
    DisplayRight = new QLabel(display);
    DisplayRight->setObjectName(QStringLiteral("DisplayRight"));
    for (QLabel *label : {DisplayLeft, DisplayRight}) {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        displayLayout->addWidget(label);
    }
    // The insertion point sits between the two halves.
    DisplayRight->setStyleSheet(QStringLiteral("border-left: 1px solid palette(text);"));

    auto *keys = new QGridLayout;
    static constexpr const char *digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static constexpr const char *digitNames[] = {
        "Btn0", "Btn1", "Btn2", "Btn3", "Btn4", "Btn5", "Btn6", "Btn7", "Btn8", "Btn9"};
    // Filled in order, so m_digitButtons[7] is the key for 7, as the rows below rely on.
    for (int digit = 0; digit < 10; ++digit)
        m_digitButtons.push_back(addCaptionButton(digits[digit], digitNames[digit]));
    m_pointButton = addCaptionButton(".", "BtnPoint");
    m_feetButton = addCaptionButton("'", "BtnFeet");
    m_inchButton = addCaptionButton("\"", "BtnInch");

    QPushButton *divide = addButton("/", "BtnDivide", &TMagicCalcLM::pressDivide);
    QPushButton *multiply = addButton("x", "BtnMultiply", &TMagicCalcLM::pressMultiply);
    QPushButton *minus = addButton("-", "BtnMinus", &TMagicCalcLM::pressMinus);
    QPushButton *plus = addButton("+", "BtnPlus", &TMagicCalcLM::pressPlus);
    QPushButton *sign = addButton("+/-", "BtnSign", &TMagicCalcLM::changeSign);
    QPushButton *equalsButton = addButton("=", "BtnEquals", &TMagicCalcLM::equals);
    // refresh disables this list while the error text is shown. C and the memory keys are in
    // neither this list nor the editing one, so C and MR can still end the error state.
    m_operationButtons = {divide, multiply, minus, plus, sign, equalsButton};

    QPushButton *clear = addButton("C", "BtnC", &TMagicCalcLM::clearAll);
    QPushButton *clearEntryButton = addButton("CE", "BtnCE", &TMagicCalcLM::clearEntry);
    QPushButton *back = addButton("Back", "BtnBack", &TMagicCalcLM::backspace);
    QPushButton *left = addButton("<", "BtnLeft", &TMagicCalcLM::cursorLeft);
    QPushButton *right = addButton(">", "BtnRight", &TMagicCalcLM::cursorRight);
    m_editingButtons = {clearEntryButton, back, left, right};

    QPushButton *memoryClearButton = addButton("MC", "BtnMC", &TMagicCalcLM::memoryClear);
    QPushButton *memoryRecallButton = addButton("MR", "BtnMR", &TMagicCalcLM::memoryRecall);
    QPushButton *memoryStoreButton = addButton("M", "BtnM", &TMagicCalcLM::memoryStore);
    QPushButton *memoryAddButton = addButton("M+", "BtnMPlus", &TMagicCalcLM::memoryAdd);

    // Row by row as on a pocket calculator: memory and editing keys left, digits, operations right.
    const QList<QList<QPushButton *>> rows = {
        {memoryClearButton, clear, clearEntryButton, back, left, right},
        {memoryRecallButton, m_digitButtons[7], m_digitButtons[8], m_digitButtons[9], divide, sign},
        {memoryStoreButton, m_digitButtons[4], m_digitButtons[5], m_digitButtons[6], multiply, m_feetButton},
        {memoryAddButton, m_digitButtons[1], m_digitButtons[2], m_digitButtons[3], minus, m_inchButton},
        {nullptr, m_digitButtons[0], m_pointButton, equalsButton, plus, nullptr},
    };
    // A null entry leaves its grid cell empty.
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 0; column < rows[row].size(); ++column)
            if (QPushButton *button = rows[row][column])
                keys->addWidget(button, row, column);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Help files cannot be shown here: the button stays and does nothing.
    HelpBtn = new QPushButton(QStringLiteral("Help"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    auto *dialogButtons = new QHBoxLayout;
    dialogButtons->addWidget(OKBtn);
    dialogButtons->addWidget(CancelBtn);
    dialogButtons->addWidget(HelpBtn);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(display);
    layout->addLayout(keys);
    layout->addLayout(dialogButtons);
}

void TMagicCalcLM::runGuarded(void (TMagicCalcLM::*step)())
{
    // Conversion errors leave the calculator as it was; the user sees them in a box.
    try {
        (this->*step)();
    } catch (const platform::Error &error) {
        showConversionError(error);
    }
}

// Tries a plain number first, then feet and inches, then metres. A plain number comes back
// unchanged, so 6 means 6 of whatever unit is current, while 6" is 0.5. Nothing is converted
// between feet and metres here; a caller that changes units does that itself.
double TMagicCalcLM::ParseLength(std::string_view text)
{
    // NaN stands for "not a plain number", since a default such as 0 could also be a real reading.
    const double number = text::StrToFloatDef(text, std::numeric_limits<double>::quiet_NaN());
    if (!std::isnan(number))
        return number;
    if (text.find(FeetMark) != std::string_view::npos || text.find(InchMark) != std::string_view::npos)
        return parseFeetAndInches(text);
    // Drops the last character only: 3.5m is read as 3.5.
    if (text.find_first_of("mM") != std::string_view::npos)
        return text::StrToFloat(text.substr(0, text.size() - 1));
    return text::StrToFloat(text);
}

// Truncation goes towards zero, so both parts carry the sign: 5.5 becomes 5'6.00" and -5.5 becomes
// -5'-6.00", which parseFeetAndInches adds up to -5.5 again. Inches are rounded to two decimals,
// so a finer value changes slightly on the way through the text.
std::string TMagicCalcLM::FormatLength(double value) const
{
    if (m_unitMode == TLengthUnitMode::Metric)
        return text::FloatToStr(value) + "m";
    // Adding 0.0 turns the -0 of a small negative value's whole part into 0.
    const double wholeFeet = std::trunc(value) + 0.0;
    // For -0.5 the whole part is 0 and the inches are -6, so the text is 0'-6.00" and the sign
    // survives on the inches.
    const double inches = (value - wholeFeet) * InchesPerFoot;
    return text::Format("%.0f%s%.2f\"", {wholeFeet, "'", inches});
}

// Blank text becomes 0, and text that does not parse leaves the display as it was. The check runs
// on the full text, before the cut to the display length.
void TMagicCalcLM::SetDisplayText(std::string_view text)
{
    if (isBlank(text)) {
        setDisplay("0");
        return;
    }
    try {
        (void)ParseLength(text);
    } catch (const platform::Error &) {
        return;
    }
    setDisplay(cutToDisplay(std::string(text)));
}

// Opens a second calculator that starts from this one's text. Its result is taken over only when
// it is accepted; otherwise this display stays unchanged and the answer is false.
bool TMagicCalcLM::Execute()
{
    TMagicCalcLM dialog(parentWidget());
    dialog.setWindowTitle(windowTitle());
    dialog.SetDisplayText(m_display);
    const int result = dialog.exec();
    if (result != QDialog::Accepted)
        return false;
    // The user may have changed the unit in the dialog, so the number is brought back to this
    // object's unit: 0.3048m divided by 0.3048 is 1 foot, stored as 1'0.00".
    double length = ParseLength(dialog.GetDisplayText());
    if (dialog.unitMode() == TLengthUnitMode::Metric && m_unitMode == TLengthUnitMode::English)
        length /= MetresPerFoot;
    else if (dialog.unitMode() == TLengthUnitMode::English && m_unitMode == TLengthUnitMode::Metric)
        length *= MetresPerFoot;
    setDisplay(cutToDisplay(FormatLength(length)));
    return true;
}

// Puts the insertion point at the right end. The error flag is not touched, so a caller that ends
// the error state clears it beforehand.
void TMagicCalcLM::setDisplay(std::string text)
{
    m_display = std::move(text);
    m_cursor = 0;
    refresh();
}

void TMagicCalcLM::insertCaption(const QString &caption)
{
    if (m_showsError || m_display.size() >= MaxDisplayLength)
        return;
    // The cursor is a distance from the right end and needs no change here: with 12 and m_cursor
    // 1, typing 5 inserts at position 1 and gives 152, the insertion point still in front of the
    // 2.
    m_display.insert(m_display.size() - m_cursor, text::fromQString(caption));
    refresh();
}

void TMagicCalcLM::backspace()
{
    // The number of characters left of the insertion point; at 0 there is nothing to delete.
    const std::size_t position = m_display.size() - m_cursor;
    if (position > 0)
        m_display.erase(position - 1, 1);
    // Falls back to 0 and not to an empty text, because changeSign reads the first character
    // without a check.
    if (m_display.empty()) {
        m_display = "0";
        m_cursor = 0;
    }
    refresh();
}

void TMagicCalcLM::cursorLeft()
{
    // Moving left raises the count. It stops at the text length, because the unsigned subtraction
    // that finds the position would wrap round beyond it.
    if (m_cursor < m_display.size())
        ++m_cursor;
    refresh();
}

void TMagicCalcLM::cursorRight()
{
    if (m_cursor > 0)
        --m_cursor;
    refresh();
}

// Resets the entry only: the pending operator, the first operand and the memory stay.
void TMagicCalcLM::clearEntry()
{
    m_display = "0";
    m_cursor = 0;
    refresh();
}

// Leaves the memory alone. The error flag goes first, since the refresh inside clearEntry enables
// the buttons by it.
void TMagicCalcLM::clearAll()
{
    m_showsError = false;
    m_pendingOperator = 0;
    m_firstOperand.clear();
    clearEntry();
}

void TMagicCalcLM::pressOperator(char op)
{
    // Finishes a pending operation first, so a chain runs strictly from left to right: 2 + 3 x 4
    // is worked out as 5 x 4 = 20. If this throws, the lines below do not run and the earlier
    // operator and operand stay.
    equals();
    m_pendingOperator = op;
    // Kept as display text, so an intermediate result goes on with the rounding it was shown with.
    m_firstOperand = cutToDisplay(m_display);
    clearEntry();
}

void TMagicCalcLM::pressDivide()
{
    pressOperator('/');
}

void TMagicCalcLM::pressMultiply()
{
    pressOperator('x');
}

void TMagicCalcLM::pressMinus()
{
    pressOperator('-');
}

void TMagicCalcLM::pressPlus()
{
    pressOperator('+');
}

// Without a pending operator this only redraws. Both operands are parsed before a member changes,
// so a bad entry throws with the operation still pending, and = can be pressed again once the
// entry is corrected.
void TMagicCalcLM::equals()
{
    if (m_pendingOperator != 0) {
        const double a = ParseLength(m_firstOperand);
        const double b = ParseLength(m_display);
        // Dividing by 0 would give an infinity or a NaN, which is no length. The flag set here
        // locks the keys until C, MR or an accepted paste clears it.
        if (m_pendingOperator == '/' && b == 0) {
            m_display = "Error";
            m_cursor = 0;
            m_showsError = true;
        } else {
            double result = 0;
            switch (m_pendingOperator) {
            case '+':
                result = a + b;
                break;
            case '-':
                result = a - b;
                break;
            case '/':
                result = a / b;
                break;
            // Multiplication: x is the only other operator that pressOperator is given.
            default:
                result = a * b;
                break;
            }
            m_display = cutToDisplay(FormatLength(result));
            // One from the right puts the insertion point before the closing inch mark or m, where
            // refresh still allows digits.
            m_cursor = 1;
        }
    }
    m_pendingOperator = 0;
    refresh();
}

// Edits the text without parsing it: 5 becomes -5, -5 becomes 5 and +5 becomes -5. A lone 0 stays,
// and so does an unsigned text that already fills the display.
void TMagicCalcLM::changeSign()
{
    if (m_display == "0")
        return;
    if (m_display.front() == '-')
        m_display.erase(0, 1);
    else if (m_display.front() == '+')
        m_display.front() = '-';
    else if (m_display.size() < MaxDisplayLength)
        m_display.insert(0, 1, '-');
    refresh();
}

void TMagicCalcLM::memoryClear()
{
    m_memory = 0;
}

// Stores a number in the current unit. If the display does not parse, the throw comes before the
// assignment and the old memory survives.
void TMagicCalcLM::memoryStore()
{
    m_memory = ParseLength(m_display);
}

void TMagicCalcLM::memoryAdd()
{
    m_memory += ParseLength(m_display);
}

void TMagicCalcLM::memoryRecall()
{
    // Ends the error state but keeps a pending operator, so the recalled value can serve as the
    // second operand.
    m_showsError = false;
    m_display = cutToDisplay(FormatLength(m_memory));
    m_cursor = 1;
    refresh();
}

void TMagicCalcLM::copyDisplay()
{
    QGuiApplication::clipboard()->setText(text::toQString(m_display));
}

// Text that does not parse is dropped without a message box, and the display and the error flag
// change only after the text has passed.
void TMagicCalcLM::pasteDisplay()
{
    std::string pasted;
    try {
        pasted = text::fromQString(QGuiApplication::clipboard()->text());
        (void)ParseLength(pasted);
    } catch (const platform::Error &) {
        return;
    }
    m_showsError = false;
    setDisplay(cutToDisplay(pasted));
}

void TMagicCalcLM::switchToEnglish()
{
    switchUnits(TLengthUnitMode::English);
}

void TMagicCalcLM::switchToMetric()
{
    switchUnits(TLengthUnitMode::Metric);
}

void TMagicCalcLM::switchUnits(TLengthUnitMode mode)
{
    if (mode == m_unitMode)
        return;
    // Parsed before the unit, the memory or the text changes, so a failure leaves all three as
    // they were.
    double length = 0;
    try {
        length = ParseLength(m_display);
    } catch (const platform::Error &) {
        // The display keeps its unit, so the menu must keep showing it.
        const QSignalBlocker englishBlocker(EnglishItem);
        const QSignalBlocker metricBlocker(MetricItem);
        (m_unitMode == TLengthUnitMode::English ? EnglishItem : MetricItem)->setChecked(true);
        // Passed on so that runGuarded shows the message.
        throw;
    }
    const bool toMetric = mode == TLengthUnitMode::Metric;
    // Must be set before FormatLength is called below, which picks the notation by it. A display
    // of 10 feet turns into 3.048 metres, and the memory is converted by the same factor.
    m_unitMode = mode;
    m_inchButton->setVisible(!toMetric);
    m_feetButton->setText(toMetric ? QStringLiteral("m") : QStringLiteral("'"));
    m_memory = toMetric ? m_memory * MetresPerFoot : m_memory / MetresPerFoot;
    m_display = cutToDisplay(FormatLength(toMetric ? length * MetresPerFoot : length / MetresPerFoot));
    m_cursor = 0;
    refresh();
}

void TMagicCalcLM::refresh()
{
    const bool english = m_unitMode == TLengthUnitMode::English;
    const auto contains = [this](char c) { return m_display.find(c) != std::string::npos; };
    m_pointButton->setEnabled(!contains('.'));
    m_feetButton->setEnabled(!english || !contains(FeetMark));
    m_inchButton->setEnabled(!contains(InchMark));

    // Drops a leading 0 once something else follows: typing 5 after 0 gives 05, shown as 5, and 00
    // shrinks to 0. A 0 before a point or a unit mark stays, as in 0.5 or 0'6.
    if (m_display.size() > 1 && m_display.front() == '0'
        && std::string_view("\"'.Mm").find(m_display[1]) == std::string_view::npos) {
        m_display.erase(0, 1);
    }
    // The erase above can leave the cursor larger than the text, and the split below would then
    // wrap round.
    m_cursor = std::min(m_cursor, m_display.size());

    const std::size_t split = m_display.size() - m_cursor;
    DisplayLeft->setText(text::toQString(m_display.substr(0, split)));
    DisplayRight->setText(text::toQString(m_display.substr(split)));

    // Keeps digits from following a unit mark at the end: with 5'6" they work only after the
    // insertion point has moved left.
    const bool digitsAllowed = m_cursor != 0 || (!contains(InchMark) && !contains('m') && !contains('M'));
    for (QPushButton *button : m_digitButtons)
        button->setEnabled(digitsAllowed && !m_showsError);
    for (QPushButton *button : m_operationButtons)
        button->setEnabled(!m_showsError);
    for (QPushButton *button : m_editingButtons)
        button->setEnabled(!m_showsError);
    // The first lines enabled these three by content alone, so the error state has to override
    // them here.
    if (m_showsError) {
        for (QPushButton *button : {m_pointButton, m_feetButton, m_inchButton})
            button->setEnabled(false);
    }
    OKBtn->setEnabled(!m_showsError);
    ReturnItem->setEnabled(!m_showsError);
}

} // namespace core
