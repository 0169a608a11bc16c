// The area calculator on a diagram record of a real DIAGS.DB, inputs typed into its measurement
// edits and its buttons clicked.
#include "DiagramToolsSupport.h"

#include <testcases/TestCases.h>

#include "../src/TForm_MTArea.h"
#include "../src/TMagicStringGrid.h"

#include <core/RadioGroup.h>
#include <core/TXXMeasureDBEdit.h>
#include <dialogs/MessageBox.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <string>
#include <vector>

namespace {

using sketch::TForm_MTArea;
using Shape = TForm_MTArea::Shape;

// Drives the calculator without a user: opens it on a record, types lengths, presses buttons and
// reads back rows and labels. openCalculator has to come first, because the other helpers that
// touch the form go through the pointer it fills.
class AreaCalculatorTest : public sketchtest::DiagramToolsTest
{
protected:
    // The calculator as the diagram form opens it on the record.
    void openCalculator(int diagramID)
    {
        openDiagram(diagramID);
        calculator = std::make_unique<TForm_MTArea>();
        calculator->setRecordSource(diagrams);
        // The record and its stored rows are handed over before FormShow, so a test finds the grid
        // and total already built when this returns.
        calculator->setMemoLines(sketch::MemoLines(diagrams.fieldByName("Calc").asBytes()));
        calculator->FormShow();
    }

    void enter(Shape shape, const std::vector<const char *> &lengths)
    {
        calculator->ShapeButtons[static_cast<std::size_t>(shape)]->click();
        const auto &inputs = calculator->ShapeInputs[static_cast<std::size_t>(shape)];
        // A failed ASSERT_EQ only returns from this helper; the calling test carries on with
        // nothing typed.
        ASSERT_EQ(inputs.size(), lengths.size());
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            inputs[i]->comboBox()->setEditText(QString::fromLatin1(lengths[i]));
            // Setting the text from code moves no focus, so each length is committed explicitly.
            inputs[i]->Commit();
        }
    }

    void setWaste(const char *waste)
    {
        calculator->EWasteArea->setText(QString::fromLatin1(waste));
        // QLineEdit does not emit editingFinished for setText, so the signal is sent by hand.
        Q_EMIT calculator->EWasteArea->editingFinished();
    }

    // Gives the shape name, the calculation and the area of one row; the grid takes the column
    // before the row.
    std::vector<std::string> row(int index) const
    {
        const sketch::TMagicStringGrid &grid = *calculator->SGrid1;
        return {grid.Cells(0, index), grid.Cells(1, index), grid.Cells(2, index)};
    }

    static std::string text(const QLabel *label) { return label->text().toStdString(); }

    std::unique_ptr<TForm_MTArea> calculator;
    // Answers must be queued before the click that asks for them; the messages shown are kept in
    // order for checking.
    dialogs::ScriptedMessages boxes;
};

// 20 x 30 gives 600 and the triangle takes 10 x 6 / 2 = 30 away, leaving 570. Ten percent waste
// makes 627, and a square is 100 units of area, hence 5.70 and 6.27. The waste changes the
// effective area but not the computed one.
TEST_F(AreaCalculatorTest, AddingAndSubtractingKeepTheRunningTotalAndItsSquares)
{
    openCalculator(1);
    enter(Shape::Rectangle, {"20", "30"});
    calculator->BtnAdd->click();
    enter(Shape::Triangle, {"10", "6"});
    calculator->BtnSubtract->click();

    EXPECT_EQ(calculator->SGrid1->RowCount(), 2);
    EXPECT_EQ(row(0), (std::vector<std::string>{"Rectangle", "(20.00 X 30.00)", "600.00"}));
    // The subtracted area carries its minus sign in the row itself, which lets a total be rebuilt
    // from stored rows alone.
    EXPECT_EQ(row(1), (std::vector<std::string>{"Triangle", "((10.00 X 6.00) / 2.0)", "-30.00"}));
    EXPECT_EQ(text(calculator->LComputedArea), "570.00");
    EXPECT_EQ(text(calculator->LEffectiveArea), "570.00");

    setWaste("10");
    EXPECT_EQ(diagrams.fieldByName("Waste").asFloat(), 10);
    EXPECT_EQ(text(calculator->LComputedArea), "570.00");
    EXPECT_EQ(text(calculator->LEffectiveArea), "627.00");
    EXPECT_EQ(text(calculator->LSquaresInPlace), "5.70");
    EXPECT_EQ(text(calculator->LSquaresWithWaste), "6.27");
    // Diagram 1 rounds to full squares without a direction: the squares stay as they are.
    EXPECT_EQ(text(calculator->LRoundedSquares), "6.27");
}

// One shape with its typed lengths, the three cell texts expected in the grid, and the total as a
// number.
struct AreaShapeCase
{
    Shape shape;
    std::vector<const char *> lengths;
    const char *gridName;
    const char *calculation;
    const char *area;
    double total;
};

// Trapezoid: 10 x 5 + (20 - 10) / 2 x 5 = 75. Circle: pi is written 3.14, and the area rounded to
// two places enters the total. Cone: 10 x pi x 2.5 = 78.5398. P-Gram: the rectangle's rule.
const AreaShapeCase areaShapeCases[] = {
    {Shape::Trapezoid, {"10", "20", "5"}, "Trapezoid", "((10.00 X 5.00)+(((20.00 - 10.00) / 2.0) X5.00))", "75.00", 75},
    {Shape::Circle, {"1"}, "Circle", "(3.14 X 1.00 X 1.00)", "3.14", 3.14},
    {Shape::Cone, {"10", "5"}, "Cone", "(3.14 X 10.00X (5.00 / 2.0))", "78.54", 78.54},
    {Shape::ParallelGram, {"4", "2.5"}, "P-Gram", "(4.00 X 2.50)", "10.00", 10},
};

class AreaShapeTest : public AreaCalculatorTest, public testcases::WithCase<AreaShapeCase>
{
};

// The cone shows that the written 3.14 is not the pi used for the area: 10 x 3.14 x 2.5 would give
// 78.50, not 78.54.
CASE_TEST(AreaShapeTest, WritesItsCalculationAndAddsItsRoundedArea)
{
    openCalculator(1);
    enter(GetParam().shape, GetParam().lengths);
    calculator->BtnAdd->click();
    EXPECT_EQ(row(0), (std::vector<std::string>{GetParam().gridName, GetParam().calculation, GetParam().area}));
    EXPECT_DOUBLE_EQ(calculator->Total(), GetParam().total);
    // The inputs are emptied for the next shape.
    EXPECT_EQ(calculator->Table_1.fieldByName("m1").asFloat(), 0);
    EXPECT_EQ(calculator->ShapeInputs[static_cast<std::size_t>(GetParam().shape)][0]->Value(), 0);
}

INSTANTIATE_CASES(Shapes, AreaShapeTest, areaShapeCases);

TEST_F(AreaCalculatorTest, RoofTypesWriteTheirWasteExceptUserDefined)
{
    openCalculator(2);
    Q_EMIT calculator->CBRoofType->activated(0);
    EXPECT_EQ(diagrams.fieldByName("Waste").asFloat(), 10);
    // setCurrentIndex changes the entry shown but does not emit activated, which Qt keeps for a
    // user's choice, so the test does both.
    calculator->CBRoofType->setCurrentIndex(4);
    Q_EMIT calculator->CBRoofType->activated(4);
    EXPECT_EQ(calculator->CBRoofType->currentText(), QStringLiteral("Cut-up Hip (20%)"));
    EXPECT_EQ(diagrams.fieldByName("Waste").asFloat(), 20);
    EXPECT_EQ(text(calculator->LEffectiveArea), "684.00"); // 570 + 20%
    EXPECT_EQ(calculator->EWasteSquares->text(), QStringLiteral("20"));
}

TEST_F(AreaCalculatorTest, ReopeningRebuildsTheGridAndTheTotalFromTheMemo)
{
    openCalculator(2);
    // 600 - 30; the row whose area is "about" and the circle cut short count nothing.
    EXPECT_DOUBLE_EQ(calculator->Total(), 570);
    ASSERT_EQ(calculator->SGrid1->RowCount(), 4);
    EXPECT_EQ(row(2), (std::vector<std::string>{"Note", "by hand", "about"}));
    EXPECT_EQ(row(3), (std::vector<std::string>{"Circle", "(3.14 X 1.00 X 1.00)", ""}));
    // Quarters up ("0", "1") of 6.27 squares with waste.
    EXPECT_EQ(calculator->RGRoundTo->ItemIndex(), 0);
    EXPECT_EQ(calculator->RGRound->ItemIndex(), 2);
    // 6.27 lies just above 6.25, so rounding up to quarters goes on to 6.50.
    EXPECT_EQ(text(calculator->LRoundedSquares), "6.50");

    calculator->BtnDone->click();
    EXPECT_EQ(calculator->result(), QDialog::Accepted);
    // The short row goes back whole, its missing area an empty line.
    EXPECT_EQ(calculator->memoLines(),
        (std::vector<std::string>{"Rectangle", "(20.00 X 30.00)", "600.00", "Triangle", "((10.00 X 6.00) / 2.0)",
            "-30.00", "Note", "by hand", "about", "Circle", "(3.14 X 1.00 X 1.00)", ""}));
}

// The size code equals its item index, but the direction code does not: item 1 stores "0", and the
// reopening test pairs item 2 with "1". Without a direction the size choice is disabled, and
// picking one enables it again.
TEST_F(AreaCalculatorTest, RoundingChoicesAreStoredAndUnknownOnesBecomeFullSquaresWithoutRounding)
{
    // The form is built here rather than by openCalculator because the unknown codes must be in
    // the record before FormShow reads them.
    openDiagram(1);
    diagrams.fieldByName("FontSize").setAsString("7");
    diagrams.fieldByName("FontColor").setAsString("x");
    TForm_MTArea calc;
    calc.setRecordSource(diagrams);
    calc.FormShow();
    EXPECT_EQ(diagrams.fieldByName("FontSize").asString(), "3");
    EXPECT_EQ(diagrams.fieldByName("FontColor").asString(), "2");
    EXPECT_EQ(calc.RGRoundTo->ItemIndex(), 3);
    EXPECT_FALSE(calc.RGRoundTo->isEnabled());

    calc.RGRound->setItemIndex(1);
    EXPECT_EQ(diagrams.fieldByName("FontColor").asString(), "0");
    EXPECT_TRUE(calc.RGRoundTo->isEnabled());
    calc.RGRoundTo->setItemIndex(2);
    EXPECT_EQ(diagrams.fieldByName("FontSize").asString(), "2");
}

TEST_F(AreaCalculatorTest, ClearAsksFirstAndEmptiesEverything)
{
    openCalculator(2);
    boxes.queueAnswer(dialogs::Button::No);
    calculator->BtnClear->click();
    // Answering No leaves both the total and the rows as they were.
    EXPECT_DOUBLE_EQ(calculator->Total(), 570);
    EXPECT_EQ(calculator->SGrid1->RowCount(), 4);

    boxes.queueAnswer(dialogs::Button::Yes);
    calculator->BtnClear->click();
    ASSERT_EQ(boxes.messages().size(), 2u);
    EXPECT_EQ(boxes.messages()[0].text, "This will clear all calculations, are you sure?");
    EXPECT_EQ(boxes.messages()[0].style, dialogs::Style::Warning);
    // A cleared grid keeps one blank row, so a count of 1 does not by itself mean that a
    // calculation is present.
    EXPECT_EQ(calculator->SGrid1->RowCount(), 1);
    EXPECT_EQ(row(0), (std::vector<std::string>{"", "", ""}));
    EXPECT_DOUBLE_EQ(calculator->Total(), 0);
    EXPECT_EQ(text(calculator->LComputedArea), "0.00");
}

TEST_F(AreaCalculatorTest, DeleteTakesTheSelectedRowAndItsAreaAway)
{
    openCalculator(2);
    // setCurrentCell takes the row first, unlike Cells: this selects row 1, the triangle.
    calculator->SGrid1->setCurrentCell(1, 0);
    boxes.queueAnswer(dialogs::Button::Yes);
    calculator->BtnDelete->click();
    EXPECT_EQ(boxes.messages().at(0).text, "This will delete the currently selected calculation, are you sure?");
    // 570 less the triangle's -30.
    EXPECT_DOUBLE_EQ(calculator->Total(), 600);
    ASSERT_EQ(calculator->SGrid1->RowCount(), 3);
    EXPECT_EQ(row(1), (std::vector<std::string>{"Note", "by hand", "about"}));

    // A row whose area is no number takes nothing away.
    boxes.queueAnswer(dialogs::Button::Yes);
    // Nothing is selected anew here. The total stays at 600 only if the selection now rests on the
    // note or the cut short circle; taking the rectangle would bring it to 0.
    calculator->BtnDelete->click();
    EXPECT_DOUBLE_EQ(calculator->Total(), 600);
    EXPECT_EQ(calculator->SGrid1->RowCount(), 2);

    boxes.queueAnswer(dialogs::Button::No);
    calculator->BtnDelete->click();
    EXPECT_EQ(calculator->SGrid1->RowCount(), 2);
}

// Deleting the last calculation ends in the same blank first row and zero total as clearing does.
TEST_F(AreaCalculatorTest, DeletingTheOnlyRowClears)
{
    openCalculator(1);
    enter(Shape::Rectangle, {"2", "3"});
    calculator->BtnAdd->click();
    boxes.queueAnswer(dialogs::Button::Yes);
    calculator->BtnDelete->click();
    EXPECT_DOUBLE_EQ(calculator->Total(), 0);
    EXPECT_EQ(row(0), (std::vector<std::string>{"", "", ""}));
}

TEST_F(AreaCalculatorTest, NothingIsWrittenIntoTheClaimFolder)
{
    // The listing is taken before the form opens, so a file made while opening, adding or closing
    // would show up as a difference.
    const std::set<std::string> before = claimFolderFiles();
    openCalculator(1);
    enter(Shape::Rectangle, {"20", "30"});
    calculator->BtnAdd->click();
    calculator->BtnDone->click();
    // The form is destroyed before the second listing, so anything its destructor left behind
    // would count too.
    calculator.reset();
    EXPECT_EQ(claimFolderFiles(), before);
}

TEST_F(AreaCalculatorTest, TheCancelButtonIsHiddenAndHelpTakesItsPlace)
{
    openCalculator(1);
    // isHidden looks at the button's own state; isVisible would also be false whenever the form
    // itself is not on screen.
    EXPECT_TRUE(calculator->BtnCancel->isHidden());
    EXPECT_FALSE(calculator->BtnHelp->isHidden());
    EXPECT_EQ(calculator->windowTitle(), QStringLiteral("Area Calculator"));
    EXPECT_EQ(calculator->Notebook1->currentWidget()->objectName(), QStringLiteral("Rectangle"));
}

} // namespace
