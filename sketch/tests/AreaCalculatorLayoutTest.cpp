// The area calculator as a person sees it in the system's own font (DejaVu Sans 9, what a machine
// without desktop settings gives every program) on the smallest display: every heading and cell
// text whole in its column, no empty band beside the last column, the calculations several rows
// tall, and the lengths typed into plain boxes.
#include "DiagramToolsSupport.h"

#include "../src/TForm_MTArea.h"
#include "../src/TMagicStringGrid.h"
#include "FormGeometry.h"

#include <core/TXXMeasureDBEdit.h>
#include <dialogs/MessageBox.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <gmock/gmock.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using sketch::TForm_MTArea;
using Shape = TForm_MTArea::Shape;

struct StoredRow
{
    const char *shape;
    const char *calculation;
    const char *area;
};

// The calculations kept in a diagram: a shape named by the user, wider than the column the form was
// designed with, and the trapezoid's calculation, the longest one the calculator writes.
const StoredRow storedRows[] = {
    {"Living room", "(20.00 X 15.00)", "300.00"},
    {"Trapezoid", "((10.00 X 5.00)+(((20.00 - 10.00) / 2.0) X5.00))", "75.00"},
    {"Hall", "(3.00 X 12.00)", "36.00"},
    {"Closet", "(3.00 X 4.00)", "-12.00"},
    {"Porch", "(8.00 X 10.00)", "80.00"},
    {"Stairs", "(3.00 X 10.00)", "30.00"},
};
// Fewer than this many calculations shown at a time is a list one scrolls line by line.
constexpr int LeastRowsShown = 5;
// The text of a cell sits this far inside it on either side; the grid line takes one pixel more.
constexpr int CellTextInsets = 2 * 2 + 1;
// Pixels a plain edit box keeps between its text field and its outer edge.
constexpr int FrameAndPadding = 4;

class AreaCalculatorLayoutTest : public sketchtest::DiagramToolsTest
{
protected:
    void SetUp() override
    {
        DiagramToolsTest::SetUp();
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    }

    // The calculator shown on diagram 1 with the stored rows, as the diagram form opens it.
    void showCalculator()
    {
        openDiagram(1);
        calculator = std::make_unique<TForm_MTArea>();
        calculator->setRecordSource(diagrams);
        std::vector<std::string> memo;
        for (const StoredRow &row : storedRows)
            memo.insert(memo.end(), {row.shape, row.calculation, row.area});
        calculator->setMemoLines(memo);
        calculator->FormShow();
        calculator->show();
        QApplication::processEvents();
    }

    // Rows whose whole height lies inside the grid's viewport.
    int wholeRowsShown() const
    {
        const sketch::TMagicStringGrid &grid = *calculator->SGrid1;
        int shown = 0;
        for (int row = 0; row < grid.RowCount(); ++row) {
            const int top = grid.rowViewportPosition(row);
            if (top >= 0 && top + grid.rowHeight(row) <= grid.viewport()->height())
                ++shown;
        }
        return shown;
    }

    const formcheck::FixedLook look;
    std::unique_ptr<TForm_MTArea> calculator;
    dialogs::ScriptedMessages boxes;
};

TEST_F(AreaCalculatorLayoutTest, EveryHeadingAndCellTextFitsItsColumnAndTheColumnsFillTheGrid)
{
    showCalculator();
    const sketch::TMagicStringGrid &grid = *calculator->SGrid1;
    const QHeaderView &header = *grid.horizontalHeader();
    ASSERT_EQ(grid.RowCount(), static_cast<int>(std::size(storedRows)));
    const int headerMargins = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    int columnsWidth = 0;
    for (int column = 0; column < grid.ColCount(); ++column) {
        const QString heading = grid.horizontalHeaderItem(column)->text();
        EXPECT_LE(header.fontMetrics().horizontalAdvance(heading) + headerMargins, grid.ColWidths(column))
            << heading.toStdString();
        for (int row = 0; row < grid.RowCount(); ++row) {
            const QString cell = QString::fromLatin1(grid.Cells(column, row));
            EXPECT_LE(grid.fontMetrics().horizontalAdvance(cell) + CellTextInsets, grid.ColWidths(column))
                << cell.toStdString();
        }
        columnsWidth += grid.ColWidths(column);
    }
    EXPECT_GE(columnsWidth, grid.viewport()->width());
    EXPECT_THAT(formcheck::layoutFaults(*calculator), testing::IsEmpty());
}

TEST_F(AreaCalculatorLayoutTest, TheCalculationsShowSeveralRowsOnEveryPage)
{
    showCalculator();
    for (const Shape shape : {Shape::Rectangle, Shape::Trapezoid, Shape::Circle}) {
        calculator->ShapeButtons[static_cast<std::size_t>(shape)]->click();
        for (const bool squares : {false, true}) {
            calculator->CBSquares->setChecked(squares);
            QApplication::processEvents();
            SCOPED_TRACE(calculator->Notebook1->currentWidget()->objectName().toStdString()
                + (squares ? " with squares" : " with area"));
            EXPECT_GE(wholeRowsShown(), LeastRowsShown);
            EXPECT_THAT(formcheck::layoutFaults(*calculator), testing::IsEmpty());
        }
    }
}

TEST_F(AreaCalculatorLayoutTest, LengthsAreTypedIntoPlainBoxesBesideTheCalculatorButton)
{
    showCalculator();
    for (const Shape shape : {Shape::Rectangle, Shape::Trapezoid}) {
        calculator->ShapeButtons[static_cast<std::size_t>(shape)]->click();
        QApplication::processEvents();
        for (const core::TXXMeasureDBEdit *input : calculator->ShapeInputs[static_cast<std::size_t>(shape)]) {
            SCOPED_TRACE(input->objectName().toStdString());
            const QComboBox &box = *input->comboBox();
            QStyleOptionComboBox option;
            option.initFrom(&box);
            option.editable = true;
            option.frame = true;
            option.subControls = QStyle::SC_All;
            const QRect arrow =
                box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &box);
            EXPECT_TRUE(arrow.isEmpty()) << arrow.width() << " pixels of drop-down";
            // The typed text reaches the box's frame: no segment beside it.
            EXPECT_LE(box.width() - 1 - box.lineEdit()->geometry().right(), FrameAndPadding);
            EXPECT_TRUE(input->calculatorButton()->isVisible());
        }
    }
}

} // namespace
