// The sketch tool's dialogs as a person sees them, over the diagram-tools claim and shown offscreen
// in a fixed look: every control whole and apart, the window on the screen, and the screenshot as
// kept in golden/ (UPDATE_GOLDEN=1 rewrites it; look at it before keeping it).
#include "DiagramToolsSupport.h"

#include <testcases/TestCases.h>

#include "../src/TDiagLibraryForm.h"
#include "../src/TForm_MTArea.h"
#include "../src/TForm_MTOrient.h"
#include "../src/TForm_QKStyleDialogs.h"
#include "../src/TMTCom1.h"
#include "FormGeometry.h"
#include "GoldenPage.h"

#include <sketch/TextAttributesForm.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace sketch;

// A screenshot may differ this much with another FreeType build's glyphs.
constexpr double SketchShotChangedShare = 0.004;

struct SketchDialogShot
{
    const char *name;
    std::function<std::unique_ptr<QWidget>(db::Dataset &diagrams)> make;
};

template <class Form> std::unique_ptr<QWidget> plain(db::Dataset &)
{
    return std::make_unique<Form>();
}

template <class Form> std::unique_ptr<QWidget> onDiagram(db::Dataset &diagrams)
{
    return std::make_unique<Form>(diagrams);
}

const SketchDialogShot sketchDialogShots[] = {
    {"CanvasOptions", plain<TForm_QKCanvasOptions>},
    {"PenStyle", plain<TForm_QKPenStyle>},
    {"FillStyle", plain<TForm_QKFillStyle>},
    {"TextAttributes", plain<TForm_QKTextSpec>},
    {"TextRotation", plain<TForm_QKRotate>},
    {"AreaCalculator", plain<TForm_MTArea>},
    {"DiagramLibrary", plain<TDiagLibraryForm>},
    {"CompassHeading", onDiagram<TForm_MTOrient>},
    {"Comments", onDiagram<TMTCom1>},
};

class SketchDialogShotTest : public sketchtest::DiagramToolsTest, public testcases::WithCase<SketchDialogShot>
{
};

CASE_TEST(SketchDialogShotTest, ShowsEveryControlWhole)
{
    const formcheck::FixedLook look;
    openDiagram(1);
    const std::unique_ptr<QWidget> dialog = GetParam().make(diagrams);
    dialog->show();
    QApplication::processEvents();
    EXPECT_THAT(formcheck::layoutFaults(*dialog), testing::IsEmpty());
    golden::expectGoldenImage(dialog->grab().toImage(),
        sketchtest::testFile("golden/dialog-" + std::string(GetParam().name) + ".png"), SketchShotChangedShare);
}

// The machine's own font is wider than the shots' (DejaVu Sans against Liberation Sans): a caption
// that fits in one may be cut in the other.
CASE_TEST(SketchDialogShotTest, ShowsEveryCaptionWholeInTheSystemFont)
{
    const formcheck::FixedLook look(formcheck::systemFont());
    openDiagram(1);
    const std::unique_ptr<QWidget> dialog = GetParam().make(diagrams);
    dialog->show();
    QApplication::processEvents();
    EXPECT_THAT(formcheck::layoutFaults(*dialog), testing::IsEmpty());
}

INSTANTIATE_CASES(Dialogs, SketchDialogShotTest, sketchDialogShots,
    [](const testing::TestParamInfo<SketchDialogShot> &shot) { return std::string(shot.param.name); });

struct NamedControlCase
{
    const char *name;
    std::function<std::unique_ptr<QWidget>(db::Dataset &diagrams)> make;
    const char *control;
    std::vector<std::string> captions;
};

// Each list, grid and box a user reads or fills says what it holds: a label that names it as its
// buddy, or a grid's headings. (The library's two lists each have a Rename and a Delete beside
// them; the canvas options' two boxes hold feet and inches.)
const NamedControlCase namedControlCases[] = {
    {"LibraryCategories", plain<TDiagLibraryForm>, "lbCategories", {"Categories"}},
    {"LibraryDiagrams", plain<TDiagLibraryForm>, "sgDiagrams", {"Diagrams"}},
    {"AreaCalculations", plain<TForm_MTArea>, "SGrid1", {"Shape", "Calculation", "Area"}},
    {"CanvasFeetPerDot", plain<TForm_QKCanvasOptions>, "SpinEdit3", {"Feet && Inches per Dot", "Feet"}},
    {"CanvasInchesPerDot", plain<TForm_QKCanvasOptions>, "SpinEdit4", {"Inches"}},
};

// What the shown dialog says a control holds.
std::vector<std::string> namesOf(const QWidget &dialog, const QWidget &control)
{
    std::vector<std::string> captions;
    if (const auto *grid = qobject_cast<const QTableWidget *>(&control)) {
        if (!grid->horizontalHeader()->isVisible())
            return captions;
        for (int column = 0; column < grid->columnCount(); ++column) {
            const QTableWidgetItem *heading = grid->horizontalHeaderItem(column);
            captions.push_back(heading ? heading->text().toStdString() : "");
        }
        return captions;
    }
    for (const QLabel *label : dialog.findChildren<QLabel *>()) {
        if (label->buddy() == &control && label->isVisible())
            captions.push_back(label->text().toStdString());
    }
    return captions;
}

class SketchCaptionTest : public sketchtest::DiagramToolsTest, public testcases::WithCase<NamedControlCase>
{
};

CASE_TEST(SketchCaptionTest, NamesWhatTheControlHolds)
{
    openDiagram(1);
    const std::unique_ptr<QWidget> dialog = GetParam().make(diagrams);
    dialog->show();
    QApplication::processEvents();
    const auto *control = dialog->findChild<QWidget *>(QLatin1String(GetParam().control));
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->isVisible());
    EXPECT_EQ(namesOf(*dialog, *control), GetParam().captions);
}

INSTANTIATE_CASES(Dialogs, SketchCaptionTest, namedControlCases,
    [](const testing::TestParamInfo<NamedControlCase> &row) { return std::string(row.param.name); });

} // namespace
