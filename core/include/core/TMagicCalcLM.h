// A pocket calculator for lengths. Its display holds a length as text (12'6.00" in English mode,
// 3.5m in Metric mode); the four operations, the memory and the unit switch work on the lengths
// those texts denote. The measurement edit opens it from its button and takes the result back as
// text. Text is cp1252, as everywhere inside the programs.
#pragma once

#include "core/TPlovexTouchForm.h"

#include <string>
#include <string_view>
#include <vector>

class QAction;
class QLabel;
class QPushButton;

namespace core {

enum class TLengthUnitMode { English, Metric };

class TMagicCalcLM : public TPlovexTouchForm
{
    Q_OBJECT

public:
    static constexpr std::size_t MaxDisplayLength = 25;

    explicit TMagicCalcLM(QWidget *parent = nullptr);

    // A number; feet and inches (5'6", 5'6, 66", -5'6); metres (3.5m). Raises platform::ConvertError,
    // "Invalid Linear Measure Value" for a second "'" or an inch mark that is not last.
    static double ParseLength(std::string_view text);
    // English: 5.5 gives 5'6.00" (whole feet, then inches with two decimals); Metric: 1.5 gives
    // 1.5m (up to 15 significant digits).
    std::string FormatLength(double value) const;

    // Takes the text when it is a length (blank counts as "0"); otherwise nothing changes.
    void SetDisplayText(std::string_view text);
    const std::string &GetDisplayText() const { return m_display; }
    // Characters right of the insertion point; 0 at the end.
    std::size_t cursor() const { return m_cursor; }
    double memory() const { return m_memory; }
    TLengthUnitMode unitMode() const { return m_unitMode; }

    // Shows a second calculator modally with this one's caption and display. On OK this display
    // takes the dialog's length (in this calculator's unit mode) and the result is true.
    bool Execute();

    QLabel *DisplayLeft = nullptr;
    QLabel *DisplayRight = nullptr;
    QAction *EnglishItem = nullptr;
    QAction *MetricItem = nullptr;
    QAction *CopyItem = nullptr;
    QAction *PasteItem = nullptr;
    QAction *ReturnItem = nullptr;
    QAction *CancelItem = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

private:
    QPushButton *addButton(const char *caption, const char *name, void (TMagicCalcLM::*handler)());
    QPushButton *addCaptionButton(const char *caption, const char *name);
    void buildLayout();
    void runGuarded(void (TMagicCalcLM::*step)());

    void insertCaption(const QString &caption);
    void backspace();
    void cursorLeft();
    void cursorRight();
    void clearEntry();
    void clearAll();
    void pressOperator(char op);
    void pressDivide();
    void pressMultiply();
    void pressMinus();
    void pressPlus();
    void equals();
    void changeSign();
    void memoryClear();
    void memoryStore();
    void memoryAdd();
    void memoryRecall();
    void copyDisplay();
    void pasteDisplay();
    void switchToEnglish();
    void switchToMetric();
    void switchUnits(TLengthUnitMode mode);
    void setDisplay(std::string text);
    void refresh();

    std::string m_display = "0";
    std::size_t m_cursor = 0;
    char m_pendingOperator = 0; // '+', '-', 'x', '/', or none
    std::string m_firstOperand;
    double m_memory = 0;
    TLengthUnitMode m_unitMode = TLengthUnitMode::English;
    bool m_showsError = false;

    std::vector<QPushButton *> m_digitButtons;
    std::vector<QPushButton *> m_operationButtons;
    std::vector<QPushButton *> m_editingButtons;
    QPushButton *m_pointButton = nullptr;
    QPushButton *m_feetButton = nullptr;
    QPushButton *m_inchButton = nullptr;
};

} // namespace core
