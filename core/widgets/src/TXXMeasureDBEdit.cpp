#include "core/TXXMeasureDBEdit.h"

#include "LengthUnits.h"
#include "core/Misc_Funcs.h"
#include "core/TMagicCalcLM.h"

#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <files/Paths.h>
#include <files/SharedFile.h>
#include <text/Encoding.h>
#include <text/Errors.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QToolButton>

#include <array>
#include <cmath>
#include <sstream>
#include <memory>

namespace core {

namespace {

constexpr QSize NewControlSize(117, 25);
// Far above any list of measures: a line a measure.
constexpr std::size_t MeasuresFileLimit = 1024 * 1024; // bytes
// List values closer than this are the same length; below the wider one an item still counts as
// smaller than the typed value.
constexpr double EqualLengthTolerance = 9E-9;
constexpr double SmallerLengthTolerance = 9E-8;

// [display][stored], in the order of TMagicMeasurementUnits.
constexpr std::array<std::array<double, 4>, 4> measureFactorTable = {{
    {1, 3.2808, 0.032808, 1},
    {0.3048, 1, 0.01, 0.3048},
    {30.48, 100, 1, 30.48},
    {1, 3.2808, 0.032808, 1},
}};

std::size_t unitIndex(TMagicMeasurementUnits units)
{
    return static_cast<std::size_t>(units);
}

bool isNumberCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == '.';
}

std::size_t numberRunEnd(std::string_view text, std::size_t from)
{
    while (from < text.size() && isNumberCharacter(text[from]))
        ++from;
    return from;
}

// Where the unit letter after a number and blanks starts; the number's end when no unit letter
// follows the blanks.
std::size_t unitAfterBlanks(std::string_view text, std::size_t numberEnd)
{
    std::size_t position = numberEnd;
    while (position < text.size() && text[position] == ' ')
        ++position;
    if (position < text.size() && (text[position] == 'M' || text[position] == 'C'))
        return position;
    return numberEnd;
}

[[noreturn]] void conversionError(std::string_view format, std::string_view argument)
{
    throw platform::ConvertError(text::Format(format, {argument}));
}

// The name a message box gives an error, as the user knew it.
const char *errorClassName(const platform::Error &error)
{
    if (dynamic_cast<const platform::ConvertError *>(&error))
        return "ConvertError";
    if (dynamic_cast<const platform::LockError *>(&error))
        return "LockError";
    if (dynamic_cast<const platform::DatabaseError *>(&error))
        return "DatabaseError";
    if (dynamic_cast<const platform::FileError *>(&error))
        return "FileError";
    if (dynamic_cast<const platform::EncodingError *>(&error))
        return "EncodingError";
    return "Error";
}

void showErrorBox(const platform::Error &error)
{
    dialogs::showMessage(dialogs::Style::Error, "Error", std::string(errorClassName(error)) + "\n\r" + error.what(),
        dialogs::Buttons::Ok, dialogs::Button::Ok);
}

// The leading run of digits and points; none reads as 0. A run that is no number ("1.2.3") is
// reported and read as 0 too.
double leadingNumber(std::string_view run)
{
    if (run.empty())
        return 0;
    try {
        return text::StrToFloat(run);
    } catch (const platform::ConvertError &error) {
        showErrorBox(error);
        return 0;
    }
}

// The inches after the feet mark (or blank) at `markAt`: blanks, a number, then nothing or an
// inch mark and anything. 0 when the mark ends the text.
double inchesAfterFeetMark(std::string_view text, std::size_t markAt)
{
    std::size_t inchStart = markAt + 1;
    if (inchStart == text.size())
        return 0;
    while (inchStart < text.size() && text[inchStart] == ' ')
        ++inchStart;
    if (inchStart == text.size() || !isNumberCharacter(text[inchStart]))
        throw platform::ConvertError("Invalid inch specification");
    const std::size_t inchEnd = numberRunEnd(text, inchStart);
    if (inchEnd < text.size() && text[inchEnd] != '"')
        conversionError("%s is not a valid inch specifier.", text.substr(inchEnd, 1));
    return text::StrToFloat(text.substr(inchStart, inchEnd - inchStart));
}

// The double quote, the feet mark, the point, the digits and the unit letters C and M are all one
// types into a length; blanks and control keys pass too.
bool isAcceptedCharacter(QChar c)
{
    if (!c.isPrint() || c == QLatin1Char(' '))
        return true;
    return QStringLiteral("\"'.0123456789CMcm").contains(c);
}

// Whole feet, then the inches left over. Adding 0.0 turns the -0 of a small negative value's
// whole part into 0.
std::string feetAndInchesText(double feet)
{
    const double wholeFeet = std::trunc(feet) + 0.0;
    return text::Format("%.0f' %.2f\"", {wholeFeet, (feet - wholeFeet) * InchesPerFoot});
}

// The list dropping down and another window (the calculator among them) take the focus only for a
// while: the user has not left the box.
bool isExit(Qt::FocusReason reason)
{
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

// The combo box asks the control to place the typed value in the list before the list drops down.
class MeasureComboBox : public QComboBox
{
public:
    MeasureComboBox(TXXMeasureDBEdit *owner, QWidget *parent)
        : QComboBox(parent)
        , m_owner(owner)
    {
    }

    bool hasList = false;

    void showPopup() override
    {
        if (!hasList)
            return;
        m_owner->SynchroniseList();
        QComboBox::showPopup();
    }

private:
    TXXMeasureDBEdit *m_owner;
};

} // namespace

double MeasureFactor(TMagicMeasurementUnits display, TMagicMeasurementUnits stored)
{
    return measureFactorTable[unitIndex(display)][unitIndex(stored)];
}

MeasureLineClass ClassifyMeasureLine(std::string_view line)
{
    const std::string upper = text::UpperCase(line);
    const auto contains = [&upper](char c) { return upper.find(c) != std::string::npos; };
    if (contains('\'') || contains('"'))
        return MeasureLineClass::English;
    if (contains('M') || contains('C'))
        return MeasureLineClass::Metric;
    if (contains('F'))
        return MeasureLineClass::English;
    return MeasureLineClass::Ignored;
}

// ---- TXXAbstractControl ------------------------------------------------------------------------

TXXAbstractControl::TXXAbstractControl(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    m_editBox = new QLineEdit(this);
    m_editBox->setObjectName(QStringLiteral("EditBox"));
    resize(NewControlSize);
}

void TXXAbstractControl::setDataSet(db::Dataset *dataset)
{
    m_dataset = dataset;
    AdjustEditBox();
    DataChange();
}

void TXXAbstractControl::setDataField(const std::string &fieldName)
{
    m_fieldName = fieldName;
    AdjustEditBox();
    DataChange();
}

bool TXXAbstractControl::hasLinkedField() const
{
    return m_dataset && m_dataset->isActive() && !m_fieldName.empty() && m_dataset->findField(m_fieldName);
}

void TXXAbstractControl::autoEditDataSet()
{
    if (m_dataset && m_dataset->isActive() && m_autoEdit && !m_dataset->isEditing())
        m_dataset->edit();
}

void TXXAbstractControl::FocusEditBox()
{
    m_editBox->setFocus(Qt::OtherFocusReason);
}

void TXXAbstractControl::AdjustEditBox()
{
    m_editBox->setGeometry(0, 0, width(), height());
}

void TXXAbstractControl::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    AdjustEditBox();
}

// ---- TXXMeasureDBEdit --------------------------------------------------------------------------

TXXMeasureDBEdit::TXXMeasureDBEdit(QWidget *parent)
    : TXXAbstractControl(parent)
{
    // The inner edit only links the field; the combo box is what the user sees and types into.
    editBox()->hide();
    auto *comboBox = new MeasureComboBox(this, this);
    m_comboBox = comboBox;
    m_comboBox->setObjectName(QStringLiteral("ComboBox"));
    m_comboBox->setEditable(true);
    m_comboBox->setInsertPolicy(QComboBox::NoInsert);
    m_comboBox->installEventFilter(this);
    m_comboBox->lineEdit()->installEventFilter(this);
    setFocusProxy(m_comboBox);
    connect(m_comboBox->lineEdit(), &QLineEdit::textEdited, this, &TXXMeasureDBEdit::typed);
    connect(m_comboBox, &QComboBox::textActivated, this, &TXXMeasureDBEdit::typed);

    m_calculatorButton = new QToolButton(this);
    m_calculatorButton->setObjectName(QStringLiteral("CalculatorButton"));
    m_calculatorButton->setText(QStringLiteral("..."));
    m_calculatorButton->setFocusPolicy(Qt::NoFocus);
    connect(m_calculatorButton, &QToolButton::clicked, this, &TXXMeasureDBEdit::CalculatorExchange);

    LoadDefaultMeasures();
    AdjustEditBox();
}

QString TXXMeasureDBEdit::text() const
{
    return m_comboBox->currentText();
}

void TXXMeasureDBEdit::setDisplayUnits(TMagicMeasurementUnits units)
{
    m_displayUnits = units;
    LoadDefaultMeasures();
}

void TXXMeasureDBEdit::setStoredUnits(TMagicMeasurementUnits units)
{
    m_storedUnits = units;
}

void TXXMeasureDBEdit::setDefaultMeasuresFileName(const std::string &fileName)
{
    m_measuresFileName = fileName;
    LoadDefaultMeasures();
    AdjustEditBox();
}

void TXXMeasureDBEdit::setDefaultMeasuresAlias(const std::string &alias)
{
    m_measuresAlias = alias;
    LoadDefaultMeasures();
    AdjustEditBox();
}

std::string TXXMeasureDBEdit::FormatMeasure(double value) const
{
    const double x = value * MeasureFactor(m_displayUnits, m_storedUnits);
    switch (m_displayUnits) {
    case muMeters:
        return text::Format("%.2f M", {x});
    case muCentimeters:
        return text::Format("%.2f cm", {x});
    case muEnglishDecimal:
        return text::Format("%.2f'", {x});
    case muEnglish:
        break;
    }
    return feetAndInchesText(x);
}

double TXXMeasureDBEdit::ParseMeasure(std::string_view typed)
{
    const std::string text = text::Trim(text::UpperCase(typed));
    const std::size_t numberEnd = numberRunEnd(text, 0);
    const double number = leadingNumber(std::string_view(text).substr(0, numberEnd));
    if (numberEnd == text.size())
        return number / MeasureFactor(m_displayUnits, m_storedUnits);

    const std::size_t unitStart = unitAfterBlanks(text, numberEnd);
    const std::string_view unitText = std::string_view(text).substr(unitStart);
    switch (unitText.front()) {
    case ' ':
    case '\'':
        return feetAndInches(number, inchesAfterFeetMark(text, numberEnd));
    case '"':
        if (unitText.size() > 1)
            conversionError("C%s is not a value unit spec.", unitText);
        SwitchDisplayUnits(muEnglish);
        return number / MeasureFactor(muEnglish, m_storedUnits) / InchesPerFoot;
    case 'C':
        if (unitText.size() < 2 || unitText[1] != 'M')
            conversionError("C%s is not a valid unit spec.", unitText.substr(1, 1));
        SwitchDisplayUnits(muCentimeters);
        return number / MeasureFactor(muCentimeters, m_storedUnits);
    case 'M':
        if (unitText.size() > 1)
            conversionError("C%s is not a value unit spec.", unitText);
        SwitchDisplayUnits(muMeters);
        return number / MeasureFactor(muMeters, m_storedUnits);
    default:
        // Only pasting gets another character here: it names no unit.
        conversionError("C%s is not a valid unit spec.", unitText.substr(0, 1));
    }
}

double TXXMeasureDBEdit::feetAndInches(double feet, double inches)
{
    if (m_displayUnits != muEnglishDecimal)
        SwitchDisplayUnits(muEnglish);
    return (feet + inches / InchesPerFoot) / MeasureFactor(muEnglish, m_storedUnits);
}

void TXXMeasureDBEdit::SwitchDisplayUnits(TMagicMeasurementUnits units)
{
    if (!m_autoDisplayUnits || units == m_displayUnits)
        return;
    setDisplayUnits(units);
    Q_EMIT DisplayUnitsChange(units);
}

void TXXMeasureDBEdit::setSimpleStyle(bool simple)
{
    m_simpleStyle = simple;
    static_cast<MeasureComboBox *>(m_comboBox)->hasList = !simple;
    // Without a list there is nothing to drop down: the box is a plain edit, with no arrow and no
    // empty segment where the arrow would be. A style sheet takes the drop-down away only when it
    // draws the box's frame itself: that of the style keeps the segment.
    m_comboBox->setStyleSheet(simple ? QStringLiteral("QComboBox { border: 1px solid palette(mid); border-radius: 2px;"
                                                      " padding: 1px 2px; background: palette(base); }"
                                                      " QComboBox::drop-down { width: 0px; border: none; }"
                                                      " QComboBox::down-arrow { image: none; }")
                                     : QString());
}

void TXXMeasureDBEdit::LoadDefaultMeasures()
{
    if (text::Trim(m_measuresFileName).empty() || text::Trim(m_measuresAlias).empty()) {
        setSimpleStyle(true);
        return;
    }
    setSimpleStyle(false);
    const QString typed = m_comboBox->currentText();
    m_comboBox->clear();
    m_comboBox->setEditText(typed);
    const bool metricDisplay = m_displayUnits == muMeters || m_displayUnits == muCentimeters;
    const MeasureLineClass wanted = metricDisplay ? MeasureLineClass::Metric : MeasureLineClass::English;
    // A missing file or alias gives an empty list without a message.
    try {
        const bool namesFolder = m_measuresFileName.find_first_of("\\/") != std::string::npos;
        const std::filesystem::path file = namesFolder
            ? files::toPath(m_measuresFileName)
            : files::resolvePath(files::toPath(ReadAliasPathRaw(m_measuresAlias)), m_measuresFileName);
        // The alias folder is shared: the list is read from a regular file only, bounded.
        std::istringstream in(files::readSharedFile(file, MeasuresFileLimit, "a list of measures").value_or(""));
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty() && line.front() == '#')
                continue;
            if (ClassifyMeasureLine(line) == wanted)
                m_comboBox->addItem(text::toQString(line));
        }
    } catch (const platform::Error &) {
    }
}

void TXXMeasureDBEdit::AdjustEditBox()
{
    TXXAbstractControl::AdjustEditBox();
    if (!m_comboBox)
        return;
    m_comboBox->setFont(editBox()->font());
    m_comboBox->setGeometry(editBox()->geometry());
    if (hasLinkedField())
        showValue();
    if (!isSimpleStyle()) {
        m_calculatorButton->hide();
        return;
    }
    // The calculator button sits right of the box, square and as tall as it.
    const int buttonWidth = height();
    if (width() < 2 * buttonWidth + 2)
        resize(2 * buttonWidth + 2, height());
    const int boxWidth = width() - buttonWidth - 2;
    editBox()->setGeometry(0, 0, boxWidth, height());
    m_comboBox->setGeometry(0, 0, boxWidth, height());
    m_calculatorButton->setGeometry(width() - buttonWidth, 0, buttonWidth, height());
    m_calculatorButton->show();
}

void TXXMeasureDBEdit::showValue()
{
    m_comboBox->setEditText(text::toQString(FormatMeasure(m_value)));
}

double TXXMeasureDBEdit::linkedFieldValue() const
{
    db::Dataset &dataset = *dataSet();
    // An empty table has no record to read: its field shows as 0.
    return dataset.isEmpty() && !dataset.isEditing() ? 0.0 : dataset.fieldByName(dataField()).asFloat();
}

void TXXMeasureDBEdit::DataChange()
{
    if (!hasLinkedField())
        return;
    m_value = linkedFieldValue();
    showValue();
    Q_EMIT OnChange();
}

void TXXMeasureDBEdit::typed()
{
    if (isSignalConnected(QMetaMethod::fromSignal(&TXXMeasureDBEdit::OnChange))) {
        Q_EMIT OnChange();
        return;
    }
    if (!hasLinkedField())
        return;
    try {
        autoEditDataSet();
    } catch (const platform::Error &error) {
        showErrorBox(error);
    }
}

void TXXMeasureDBEdit::Commit()
{
    try {
        m_value = ParseMeasure(text::fromQString(m_comboBox->currentText()));
        if (hasLinkedField()) {
            autoEditDataSet();
            dataSet()->fieldByName(dataField()).setAsFloat(m_value);
        }
    } catch (const platform::ConvertError &error) {
        showErrorBox(error);
        m_value = 0;
    } catch (const platform::Error &error) {
        // The field keeps its value; so does the box.
        showErrorBox(error);
        DataChange();
        return;
    }
    showValue();
}

void TXXMeasureDBEdit::SynchroniseList()
{
    try {
        const QString typed = m_comboBox->currentText();
        const double current = ParseMeasure(text::fromQString(typed));
        int position = -1;
        double difference = 0;
        for (int i = 0; i < m_comboBox->count(); ++i) {
            const double itemValue = ParseMeasure(text::fromQString(m_comboBox->itemText(i)));
            // No absolute value: every smaller item qualifies, and the last one wins.
            if (itemValue - current < SmallerLengthTolerance) {
                position = i;
                difference = itemValue - current;
            }
        }
        if (position >= 0 && std::fabs(difference) < EqualLengthTolerance) {
            m_comboBox->setCurrentIndex(position);
        } else if (!typed.trimmed().isEmpty()) {
            const int insertAt = position + 1;
            m_comboBox->insertItem(insertAt, typed);
            m_comboBox->setCurrentIndex(insertAt);
        }
    } catch (const platform::Error &error) {
        showErrorBox(error);
    }
}

void TXXMeasureDBEdit::CalculatorExchange()
{
    try {
        auto calculator = std::make_unique<TMagicCalcLM>(this);
        calculator->setWindowTitle(
            text::Trim(m_calculatorCaption).empty() ? windowTitle() : text::toQString(m_calculatorCaption));
        const std::string boxText = text::fromQString(m_comboBox->currentText());
        calculator->SetDisplayText(ParseMeasure(boxText) == 0 ? std::string("0") : boxText);
        if (!calculator->Execute())
            return;
        m_comboBox->setFocus(Qt::OtherFocusReason);
        m_comboBox->setEditText(text::toQString(calculator->GetDisplayText()));
        m_comboBox->lineEdit()->selectAll();
        typed();
        // As a Tab press would: the value is stored and the focus moves on.
        Commit();
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(m_comboBox, &tab);
    } catch (const platform::Error &error) {
        showErrorBox(error);
    }
}

bool TXXMeasureDBEdit::filterKeyPress(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        try {
            if (hasLinkedField())
                m_comboBox->setEditText(text::toQString(FormatMeasure(linkedFieldValue())));
        } catch (const platform::Error &error) {
            showErrorBox(error);
        }
        return false;
    }
    const QString typed = event->text();
    if (typed.isEmpty() || isAcceptedCharacter(typed.front()))
        return false;
    QApplication::beep();
    return true;
}

bool TXXMeasureDBEdit::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return filterKeyPress(static_cast<QKeyEvent *>(event));
    case QEvent::FocusOut:
        if (watched == m_comboBox && isExit(static_cast<QFocusEvent *>(event)->reason()))
            Commit();
        break;
    default:
        break;
    }
    return TXXAbstractControl::eventFilter(watched, event);
}

} // namespace core
