// The sketch tool's dialogs as a person sees them, over the diagram-tools claim and shown offscreen
// in a fixed look: every control whole and apart, the window on the screen, and the screenshot as
// kept in golden/ (UPDATE_GOLDEN=1 rewrites it; look at it before keeping it).
#include "DiagramToolsSupport.h"

#include "../src/TDiagLibraryForm.h"
#include "../src/TForm_MTArea.h"
#include "../src/TForm_MTOrient.h"
#include "../src/TForm_QKStyleDialogs.h"
#include "../src/TMTCom1.h"
#include "FormGeometry.h"
#include "GoldenPage.h"

#include <sketch/TextAttributesForm.h>

#include <QApplication>

#include <gmock/gmock.h>

#include <functional>
#include <memory>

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

class SketchDialogShotTest : public sketchtest::DiagramToolsTest, public testing::WithParamInterface<SketchDialogShot>
{
};

TEST_P(SketchDialogShotTest, ShowsEveryControlWhole)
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

INSTANTIATE_TEST_SUITE_P(Dialogs, SketchDialogShotTest, testing::ValuesIn(sketchDialogShots),
    [](const testing::TestParamInfo<SketchDialogShot> &shot) { return std::string(shot.param.name); });

} // namespace
