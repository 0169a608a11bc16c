// The form checker the screenshot tests of every module rely on: each fault a person would see
// is reported, and a form laid out by layouts passes.
#include "FormGeometry.h"

#include <testcases/TestCases.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <gmock/gmock.h>

#include <functional>
#include <optional>

namespace {

// Caption widths depend on the font, so a control of fixed width can be whole in one and cut in
// the other.
enum class CheckedFont
{
    Screenshot,
    System,
};

// One row of the table. With a fault text, at least one reported fault must contain it and others
// may come along; with nullptr the report must be empty.
struct GeometryCase
{
    const char *name;
    // Builds the form's controls; the form is then shown at 300 by 200 unless the case resized it.
    std::function<void(QDialog &)> build;
    const char *fault; // a part of a reported fault (a squashed box also cuts its rows); nullptr: none
    CheckedFont font = CheckedFont::Screenshot; // the font the form is made and shown in
};

// A form as a layout places it: a caption, a box with two options, two buttons.
void laidOut(QDialog &form)
{
    // Given the form as parent, the layout installs itself on it and places the controls when the
    // form is shown.
    auto *column = new QVBoxLayout(&form);
    column->addWidget(new QLabel(QStringLiteral("Choose what to print"), &form));
    auto *box = new QGroupBox(QStringLiteral("Options"), &form);
    auto *options = new QVBoxLayout(box);
    options->addWidget(new QCheckBox(QStringLiteral("Cover Page"), box));
    options->addWidget(new QCheckBox(QStringLiteral("Total Page"), box));
    column->addWidget(box);
    column->addWidget(new QPushButton(QStringLiteral("OK"), &form));
}

// A grid of room sizes whose first column is this wide.
void roomGrid(QDialog &form, int nameWidth)
{
    auto *grid = new QTableWidget(2, 2, &form);
    grid->setObjectName(QStringLiteral("StringGrid1"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Description"), QStringLiteral("Area")});
    // Only this width differs between the header cases: 120 is whole, 40 is cut, and 72 is whole
    // or cut depending on the font.
    grid->setColumnWidth(0, nameWidth);
    grid->setColumnWidth(1, 60);
    grid->setGeometry(10, 10, 280, 120);
}

// The contents estimate's total page option at the original's fixed width: whole in the
// screenshots' Liberation Sans, cut in the wider DejaVu Sans.
void inventorySummary(QDialog &form)
{
    auto *box = new QCheckBox(QStringLiteral("Inventory Summary"), &form);
    box->setObjectName(QStringLiteral("CBTPage"));
    box->setGeometry(10, 10, 130, 20);
}

// The caption is "Cancel" whatever the object name, which is why an expected fault can read OKBtn
// "Cancel".
QPushButton *placedButton(QDialog &form, const char *name, const QRect &where)
{
    auto *button = new QPushButton(QStringLiteral("Cancel"), &form);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(where);
    return button;
}

// Cases with nullptr guard against false alarms, the others against missed faults. Several come in
// pairs that differ in one width or in the font alone, so that the pair pins down what makes the
// difference.
const GeometryCase geometryCases[] = {
    {"LaidOut", laidOut, nullptr},
    {"NeverPlaced",
        [](QDialog &form) {
            placedButton(form, "OKBtn", QRect(0, 0, 75, 25));
            // Made with its parent and never moved: it sits at 0,0.
            new QPushButton(QStringLiteral("Help"), &form);
        },
        "never placed (at 0,0)"},
    {"Overlapping",
        [](QDialog &form) {
            placedButton(form, "OKBtn", QRect(20, 150, 75, 25));
            // The first button covers x from 20 up to 95 and this one starts at 80 in the same
            // row, so they share a strip 15 pixels wide.
            placedButton(form, "CancelBtn", QRect(80, 150, 75, 25));
        },
        "OKBtn \"Cancel\" (20,150 75x25) overlaps CancelBtn"},
    {"OutsideTheWindow", [](QDialog &form) { placedButton(form, "OKBtn", QRect(250, 150, 75, 25)); }, "lies outside"},
    {"LabelCut",
        [](QDialog &form) {
            auto *label = new QLabel(QStringLiteral("Select objects to edit them"), &form);
            label->setObjectName(QStringLiteral("Note"));
            label->setGeometry(10, 10, 60, 20);
        },
        "Note \"Select objects to edit them\": caption cut"},
    {"CheckBoxCut",
        [](QDialog &form) {
            auto *box = new QCheckBox(QStringLiteral("Print Zero Amounts (rather than blanks)"), &form);
            // No object name is set here, so the expected text keeps to the part that names no
            // control.
            box->setGeometry(10, 10, 120, 20);
        },
        "caption cut"},
    {"ButtonCut", [](QDialog &form) { placedButton(form, "CancelBtn", QRect(10, 10, 20, 25)); }, "caption cut"},
    {"BlankButton",
        [](QDialog &form) {
            auto *button = new QPushButton(&form);
            button->setObjectName(QStringLiteral("IncludeBtn"));
            // The tool tip shows only on hovering, so it must not count as a caption.
            button->setToolTip(QStringLiteral("Add Selected Item to Print List"));
            button->setGeometry(10, 10, 25, 25);
        },
        "IncludeBtn: a button that shows neither caption nor picture"},
    {"ArrowButton",
        [](QDialog &form) {
            auto *button = new QToolButton(&form);
            // The style draws the arrow, so the button has neither text nor icon and still shows a
            // picture.
            button->setArrowType(Qt::RightArrow);
            button->setGeometry(10, 10, 25, 25);
        },
        nullptr},
    {"GroupSquashed",
        [](QDialog &form) {
            auto *box = new QGroupBox(QStringLiteral("Estimate Formats"), &form);
            box->setObjectName(QStringLiteral("RGFormat"));
            auto *items = new QVBoxLayout(box);
            for (const char *item : {"Condensed", "Formal", "Simplified"})
                items->addWidget(new QCheckBox(QLatin1String(item), box));
            // Three rows of check boxes cannot fit in a height of 30. The expected fault is the
            // cut first row, not the box itself.
            box->setGeometry(10, 10, 150, 30);
        },
        "QCheckBox \"Condensed\": caption cut"},
    {"GroupTitleCut",
        [](QDialog &form) {
            auto *box = new QGroupBox(QStringLiteral("Estimate Wide Options"), &form);
            box->setObjectName(QStringLiteral("GBEstimateWide"));
            box->setGeometry(10, 10, 60, 40);
        },
        "GBEstimateWide \"Estimate Wide Options\": title cut"},
    {"ControlOverTheGroupTitle",
        [](QDialog &form) {
            auto *box = new QGroupBox(QStringLiteral("Cost Options"), &form);
            box->setGeometry(10, 10, 200, 120);
            auto *option = new QCheckBox(QStringLiteral("Costs"), box);
            option->setObjectName(QStringLiteral("Cop_Cost"));
            // Coordinates are relative to the group box. The option ends at 108 by 20, well within
            // the 200 by 120 box, but at y 0 it covers the title line, and that is reported as
            // lying outside.
            option->setGeometry(8, 0, 100, 20);
        },
        "Cop_Cost \"Costs\" (8,0 100x20) lies outside"},
    {"ScrolledContentLargerThanItsViewport",
        [](QDialog &form) {
            auto *column = new QVBoxLayout(&form);
            auto *area = new QScrollArea(&form);
            // Made without a parent because setWidget hands it to the scroll area, which then owns
            // it.
            auto *sheet = new QWidget;
            sheet->setObjectName(QStringLiteral("Sheet"));
            // Far larger than the 300 by 200 form, yet no fault, since the user can scroll to all
            // of it.
            sheet->resize(1200, 1200);
            area->setWidget(sheet);
            column->addWidget(area);
        },
        nullptr},
    {"HeaderSectionsWhole", [](QDialog &form) { roomGrid(form, 120); }, nullptr},
    {"HeaderSectionCut", [](QDialog &form) { roomGrid(form, 40); },
        "StringGrid1 column \"Description\": caption cut (40x"},
    {"HeaderSectionWholeInTheScreenshotFont", [](QDialog &form) { roomGrid(form, 72); }, nullptr},
    {"HeaderSectionCutInTheSystemFont", [](QDialog &form) { roomGrid(form, 72); },
        "StringGrid1 column \"Description\": caption cut (72x", CheckedFont::System},
    {"CheckBoxWholeInTheScreenshotFont", inventorySummary, nullptr},
    {"CheckBoxCutInTheSystemFont", inventorySummary, "CBTPage \"Inventory Summary\": caption cut (10,10 130x20",
        CheckedFont::System},
    {"LaidOutInTheSystemFont", laidOut, nullptr, CheckedFont::System},
    {"LargerThanTheScreen",
        [](QDialog &form) {
            laidOut(form);
            // Runs after the test has set 300 by 200, so this size wins. Only the width goes over
            // the limit, by 40 pixels.
            form.resize(formcheck::SmallestDisplay + QSize(40, 0));
        },
        "larger than the screen"},
};

// Gives each case an application of its own, made before the test body runs and gone after it.
class FormGeometryTest : public testcases::TestWithCase<GeometryCase>
{
protected:
    FormGeometryTest()
    {
        // Must come before the application is made, since Qt picks its platform in the
        // constructor.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        m_application.emplace(m_argc, m_argv);
    }

private:
    // QApplication keeps a reference to argc and uses argv for as long as it lives. These members
    // are therefore declared before m_application, which makes them outlive it.
    int m_argc = 1;
    // Thirteen characters and the terminator; an array because argv needs writable text.
    char m_name[14] = "dialogs_tests";
    char *m_argv[2] = {m_name, nullptr};
    // Optional, so that construction can wait until the constructor body has set the platform.
    std::optional<QApplication> m_application;
};

CASE_TEST(FormGeometryTest, ReportsWhatAPersonWouldSee)
{
    // Declared before the form, so the look is in place while the controls are built and measured
    // and goes only after the form is destroyed.
    const formcheck::FixedLook look(
        GetParam().font == CheckedFont::System ? formcheck::systemFont() : formcheck::screenshotFont());
    QDialog form;
    // Set before build, so that a case can choose another size.
    form.resize(300, 200);
    GetParam().build(form);
    form.show();
    // Lets the pending show and layout events run, so that the geometry is final when it is
    // measured.
    QApplication::processEvents();
    const std::vector<std::string> faults = formcheck::layoutFaults(form);
    if (GetParam().fault == nullptr)
        EXPECT_THAT(faults, testing::IsEmpty());
    else
        EXPECT_THAT(faults, testing::Contains(testing::HasSubstr(GetParam().fault)));
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_CASES(Faults, FormGeometryTest, geometryCases,
    [](const testing::TestParamInfo<GeometryCase> &row) { return std::string(row.param.name); });

} // namespace
