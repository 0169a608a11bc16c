// The area calculator ("Area Calculator") of a diagram: areas of simple shapes are added to and
// subtracted from a running total, which is shown with a waste allowance and as roofing squares
// rounded by the diagram's choice. Its rows go back into the diagram record's Calc memo, three
// lines a row (shape, calculation, area); waste, squares switch and rounding are fields of the
// same record.
#pragma once

#include <core/TPlovexTouchForm.h>
#include <db/Dataset.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace core {
class RadioGroup;
class TXXMeasureDBEdit;
} // namespace core

namespace sketch {

class TMagicStringGrid;

// A memo's text as its lines (a line ends at CR LF, CR or LF) and lines as memo text, each line
// followed by CR LF.
[[nodiscard]] std::vector<std::string> MemoLines(std::string_view text);
[[nodiscard]] std::string MemoText(const std::vector<std::string> &lines);

class TForm_MTArea : public core::TPlovexTouchForm
{
    Q_OBJECT

public:
    enum class Shape { Rectangle, ParallelGram, Trapezoid, Triangle, Circle, Cone };

    // The work record starts with every input 0. Raises platform::Error when the "roofs" table is
    // not described (its fields are the work record's).
    explicit TForm_MTArea(QWidget *parent = nullptr);

    // The diagram record (DS_2), in edit, set by the caller before FormShow; not owned.
    void setRecordSource(db::Dataset &diagram);
    int RoofType() const;
    void setRoofType(int index);
    std::vector<std::string> memoLines() const;
    void setMemoLines(const std::vector<std::string> &lines);

    // Sets the rounding choices and the page from the record, rebuilds the grid and the total
    // from the memo and shows the totals.
    void FormShow();

    void ShapeClick(Shape shape);
    void AddClick();
    void SubtractClick();
    void ClearClick();
    void DeleteClick();
    void DoneClick();
    // The roof type the user picked: its waste goes into the record ("User defined" keeps it).
    void RoofTypeChange(int index);

    double Total() const { return m_total; }

    // The current shape's inputs: one record with the fields m1 to m6; lengths in feet.
    db::Dataset Table_1;
    std::array<QPushButton *, 6> ShapeButtons{};
    QStackedWidget *Notebook1 = nullptr;
    // The inputs of each shape page (and of "GB"), in the order of the fields they edit.
    std::vector<std::vector<core::TXXMeasureDBEdit *>> ShapeInputs;
    QPushButton *BtnAdd = nullptr;
    QPushButton *BtnSubtract = nullptr;
    QComboBox *CBRoofType = nullptr;
    QCheckBox *CBSquares = nullptr;
    QStackedWidget *PageTotals = nullptr;
    QWidget *PageArea = nullptr;
    QWidget *PageSquares = nullptr;
    QLineEdit *EWasteArea = nullptr;
    QLineEdit *EWasteSquares = nullptr;
    QLabel *LComputedArea = nullptr;
    QLabel *LEffectiveArea = nullptr;
    QLabel *LSquaresInPlace = nullptr;
    QLabel *LSquaresWithWaste = nullptr;
    QLabel *LRoundedSquares = nullptr;
    core::RadioGroup *RGRoundTo = nullptr;
    core::RadioGroup *RGRound = nullptr;
    TMagicStringGrid *SGrid1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *BtnClear = nullptr;
    QPushButton *BtnDelete = nullptr;
    QPushButton *BtnDone = nullptr;
    QPushButton *BtnCancel = nullptr;
    QPushButton *BtnHelp = nullptr;
    int HelpContext = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Sign { Add, Subtract };
    void buildShapePages();
    QWidget *shapePage(const char *name, std::vector<const char *> inputCaptions);
    void buildTotals();
    void keepRowsInView();
    // Every column as wide as its heading and its widest text, never below its designed width.
    void fitColumns();
    void addRow(Sign sign);
    void clearInputs();
    void refreshTotals();
    void refreshTotals(double waste);
    void rebuildFromMemo();
    void clearCalculations();
    void writeWaste(const QLineEdit &edit);
    void showWaste();
    void RoundChange(int index);
    void RoundToChange(int index);
    void SquaresClick(bool checked);
    void focusFirstInput();
    db::Field diagramField(std::string_view name);

    db::Dataset *m_diagram = nullptr;
    Shape m_shape = Shape::Rectangle;
    double m_total = 0;
};

} // namespace sketch
