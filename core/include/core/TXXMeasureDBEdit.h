// A data-aware edit for one length. The claim tables store lengths as plain numbers in one unit;
// users read and type them as feet and inches (5' 6.00"), decimal feet, metres or centimetres.
// The control shows the linked field's value in its display unit, reads what is typed (with unit
// marks) back into the stored unit when the user leaves it, can offer a list of standard lengths
// from a text file, and opens the linear-measure calculator from a button beside the box.
#pragma once

#include <QFrame>
#include <QPointer>

#include <string>
#include <string_view>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace db {
class Dataset;
}

namespace core {

enum class TMagicMeasurementUnits { muEnglish, muMeters, muCentimeters, muEnglishDecimal };
using enum TMagicMeasurementUnits;

// The factor that turns a stored value into display units: MeasureFactor(display, stored).
// Metres to feet is 3.2808, not the exact inverse of 0.3048.
double MeasureFactor(TMagicMeasurementUnits display, TMagicMeasurementUnits stored);

// What a line of the default-measures file holds, by its upper-cased text.
enum class MeasureLineClass { English, Metric, Ignored };
MeasureLineClass ClassifyMeasureLine(std::string_view line);

// A panel hosting an inner edit box that links one field of a dataset.
class TXXAbstractControl : public QFrame
{
    Q_OBJECT

public:
    explicit TXXAbstractControl(QWidget *parent = nullptr);

    // The linked field: a dataset (not owned; it must outlive the link or be unlinked) and a field
    // name. Automatic editing (on by default) lets typing put the dataset into edit state.
    void setDataSet(db::Dataset *dataset);
    db::Dataset *dataSet() const { return m_dataset; }
    void setDataField(const std::string &fieldName);
    const std::string &dataField() const { return m_fieldName; }
    void setAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }
    bool autoEdit() const { return m_autoEdit; }

    QLineEdit *editBox() const { return m_editBox; }
    void FocusEditBox();

    // The link's "data changed": the record moved or its field changed. Callers that move the
    // dataset's cursor call it.
    virtual void DataChange() {}

protected:
    virtual void AdjustEditBox();
    void resizeEvent(QResizeEvent *event) override;
    bool hasLinkedField() const;
    // Puts the dataset into edit state when automatic editing allows it and it is not editing yet.
    void autoEditDataSet();

private:
    QLineEdit *m_editBox = nullptr;
    db::Dataset *m_dataset = nullptr;
    std::string m_fieldName;
    bool m_autoEdit = true;
};

class TXXMeasureDBEdit : public TXXAbstractControl
{
    Q_OBJECT
    Q_PROPERTY(double Value READ Value)
    Q_PROPERTY(QString text READ text)

public:
    explicit TXXMeasureDBEdit(QWidget *parent = nullptr);

    QComboBox *comboBox() const { return m_comboBox; }
    QToolButton *calculatorButton() const { return m_calculatorButton; }
    QString text() const;
    double Value() const { return m_value; }

    TMagicMeasurementUnits DisplayUnits() const { return m_displayUnits; }
    // Reloads the default measures for the new unit.
    void setDisplayUnits(TMagicMeasurementUnits units);
    TMagicMeasurementUnits StoredUnits() const { return m_storedUnits; }
    void setStoredUnits(TMagicMeasurementUnits units);
    bool AutoDisplayUnits() const { return m_autoDisplayUnits; }
    void setAutoDisplayUnits(bool automatic) { m_autoDisplayUnits = automatic; }
    // cp1252. A blank file name or alias leaves the list empty and shows the calculator button.
    const std::string &DefaultMeasuresFileName() const { return m_measuresFileName; }
    void setDefaultMeasuresFileName(const std::string &fileName);
    const std::string &DefaultMeasuresAlias() const { return m_measuresAlias; }
    void setDefaultMeasuresAlias(const std::string &alias);
    const std::string &CalculatorCaption() const { return m_calculatorCaption; }
    void setCalculatorCaption(const std::string &caption) { m_calculatorCaption = caption; }

    // A stored value as display text: 5.5 feet in muEnglish reads 5' 6.00".
    std::string FormatMeasure(double value) const;
    // Typed text as a stored value; raises platform::ConvertError. May switch the display unit.
    double ParseMeasure(std::string_view text);
    void SwitchDisplayUnits(TMagicMeasurementUnits units);
    void LoadDefaultMeasures();

    void DataChange() override;
    // What leaving the box does: the text is read and written into the linked field.
    void Commit();
    // What dropping the list down does: the typed value is selected in or joins the list.
    void SynchroniseList();
    // The calculator button.
    void CalculatorExchange();

Q_SIGNALS:
    // After a field change; while connected it also takes the place of the automatic switch to
    // edit state when the user types.
    void OnChange();
    void DisplayUnitsChange(core::TMagicMeasurementUnits units);

protected:
    void AdjustEditBox() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Feet and inches as stored units; the display switches to feet and inches unless it shows
    // decimal feet.
    double feetAndInches(double feet, double inches);
    bool filterKeyPress(class QKeyEvent *event);
    void typed();
    void showValue();
    // REQUIRES: hasLinkedField().
    double linkedFieldValue() const;
    void showConversionError(const std::exception &error, const char *className);
    bool isSimpleStyle() const { return m_simpleStyle; }
    void setSimpleStyle(bool simple);

    QComboBox *m_comboBox = nullptr;
    QToolButton *m_calculatorButton = nullptr;
    double m_value = 0;
    TMagicMeasurementUnits m_displayUnits = muEnglish;
    TMagicMeasurementUnits m_storedUnits = muEnglish;
    bool m_autoDisplayUnits = false;
    bool m_simpleStyle = true;
    std::string m_measuresFileName = "DEFLINM.TXT";
    std::string m_measuresAlias;
    std::string m_calculatorCaption;
};

} // namespace core
