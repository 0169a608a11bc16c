// The area calculator as a person sees it in the system's own font (DejaVu Sans 9, what a machine
// without desktop settings gives every program) on the smallest display: the lengths typed into
// plain boxes.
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

#include <memory>
#include <string>
#include <vector>

namespace {

using sketch::TForm_MTArea;
using Shape = TForm_MTArea::Shape;

// The calculations kept in a diagram: a shape named by the user, wider than the column the form was
// designed with, and the trapezoid's calculation, the longest one the calculator writes.
const std::vector<std::string> storedRows = {
    "Living room", "(20.00 X 15.00)", "300.00",
    "Trapezoid", "((10.00 X 5.00)+(((20.00 - 10.00) / 2.0) X5.00))", "75.00",
    "Hall", "(3.00 X 12.00)", "36.00",
    "Closet", "(3.00 X 4.00)", "-12.00",
    "Porch", "(8.00 X 10.00)", "80.00",
    "Stairs", "(3.00 X 10.00)", "30.00",
};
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
        calculator->setMemoLines(storedRows);
        calculator->FormShow();
        calculator->show();
        QApplication::processEvents();
    }

    const formcheck::FixedLook look;
    std::unique_ptr<TForm_MTArea> calculator;
    dialogs::ScriptedMessages boxes;
};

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
            const QRect arrow = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &box);
            EXPECT_TRUE(arrow.isEmpty()) << arrow.width() << " pixels of drop-down";
            // The typed text reaches the box's frame: no segment beside it.
            EXPECT_LE(box.width() - 1 - box.lineEdit()->geometry().right(), FrameAndPadding);
            EXPECT_TRUE(input->calculatorButton()->isVisible());
        }
    }
}

} // namespace
