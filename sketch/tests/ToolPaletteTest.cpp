// The tool palette and the "Default Settings" dialog on a real sketch control.
#include "SketchTestSupport.h"

#include <testcases/TestCases.h>

#include "../src/TForm_QKDrawMode.h"
#include "../src/TForm_QKStyleDialogs.h"

#include <sketch/TQKDraw.h>

#include <core/Misc_Funcs.h>
#include <dialogs/MessageBox.h>
#include <dialogs/ModalForms.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <string>
#include <vector>

namespace {

using namespace sketch;

// Gives each test a fresh control holding two objects in a known order: the rectangle is object 0
// and the line is object 1, and the tests address them by these indexes. The member order matters:
// draw and swiftdraftPanel are handed to the palette's constructor, so they must be declared
// before it, and they are destroyed after it.
class ToolPaletteTest : public sketchtest::SketchTest
{
protected:
    ToolPaletteTest()
        : palette(draw, swiftdraftPanel)
    {
        draw.setDrawSurfaceVirtualSize(1200);
        draw.setDrawSurfaceStartSize(400);
        draw.setDrawSurfaceUnitsPerDot(12);
        draw.Surface().AddRect(12, 12, 48, 48);
        draw.Surface().AddLine(60, 60, 120, 60);
    }

    // Searches all descendants of the palette, compares the whole tool tip and returns the first
    // match, or nullptr when there is none. Callers that chain click() directly rely on the hint
    // existing, so a reworded tool tip must be changed here in the tests too.
    QToolButton *tool(const char *hint) const
    {
        for (QToolButton *button : palette.findChildren<QToolButton *>()) {
            if (button->toolTip() == QString::fromLatin1(hint))
                return button;
        }
        return nullptr;
    }

    // The toolbar has its own hints for the same modes, such as "Zoom Mode" for the palette's
    // "Zoom Tool", so its buttons are searched under ToolBar1 and not with tool().
    QToolButton *toolbarButton(const char *hint) const
    {
        for (QToolButton *button : palette.ToolBar1->findChildren<QToolButton *>()) {
            if (button->toolTip() == QString::fromLatin1(hint))
                return button;
        }
        return nullptr;
    }

    TQKDraw draw;
    QWidget swiftdraftPanel;
    TForm_QKDrawMode palette;
    dialogs::ScriptedForms forms;
    dialogs::ScriptedMessages boxes;
};

TEST_F(ToolPaletteTest, ThePaletteHasItsFixedSizeAndItsTools)
{
    EXPECT_EQ(palette.size(), QSize(58, 309));
    EXPECT_EQ(palette.windowTitle(), QStringLiteral("Tools"));
    // Stops here when the hint is unknown, because the next line dereferences the pointer.
    ASSERT_NE(tool("Circle/Ellipse Tool"), nullptr);
    tool("Circle/Ellipse Tool")->click();
    EXPECT_EQ(draw.DrawSurfaceMode(), dmEllipse);
    tool("Label Line Tool")->click();
    EXPECT_EQ(draw.DrawSurfaceMode(), dmLabelLine);
}

TEST_F(ToolPaletteTest, WithNothingSelectedEveryEditToolDoesNothing)
{
    // The text of the whole sketch is the reference: if any edit tool altered, added or removed an
    // object, the comparison at the end would differ.
    const std::string before = draw.Surface().SketchText();
    for (QToolButton *editTool : palette.EditTools) {
        // Even a tool left enabled by a stale refresh acts only on a selection.
        editTool->setEnabled(true);
        editTool->click();
    }
    // The count proves that the loop above really clicked something; with an empty EditTools the
    // other two checks would pass without testing anything.
    EXPECT_EQ(palette.EditTools.size(), 12u);
    EXPECT_TRUE(forms.formsShown().empty());
    EXPECT_EQ(draw.Surface().SketchText(), before);
}

// Setting Selected does not reach the palette by itself, so RefreshEditTools must follow each
// direct change. Clicking the line tool needs no such call: the click clears the selection and
// updates the edit tools. The checks use isHidden() because the palette is never shown here, and
// isVisible() would be false for every child of an unshown window.
TEST_F(ToolPaletteTest, EditToolsFollowThePointerToolAndTheSelection)
{
    palette.RefreshEditTools();
    EXPECT_FALSE(palette.EditTools.front()->isEnabled());
    EXPECT_FALSE(palette.Panel1->isHidden());
    draw.GetObjects().at(0)->Selected = true;
    palette.RefreshEditTools();
    EXPECT_TRUE(palette.EditTools.front()->isEnabled());
    EXPECT_TRUE(palette.Panel1->isHidden());
    tool("Line Tool")->click(); // deselects everything
    EXPECT_FALSE(palette.EditTools.front()->isEnabled());
    EXPECT_TRUE(swiftdraftPanel.isHidden());
}

// The rectangle is selected and the line is not, so one run shows both that the chosen style is
// applied and that it stays away from the unselected object.
TEST_F(ToolPaletteTest, EditFillStyleChangesTheSelectedObjects)
{
    draw.GetObjects().at(0)->Selected = true;
    palette.RefreshEditTools();
    // The step must be queued before the click, because the dialog opens and closes inside
    // click(). The cast to a reference throws std::bad_cast if another dialog opens. Button 0 is
    // checked at first, matching the rectangle's solid fill, and button 7 stands for bsDiagCross.
    forms.queueStep([](QDialog &form) {
        auto &fill = dynamic_cast<TForm_QKFillStyle &>(form);
        EXPECT_TRUE(fill.RadioButtons[0]->isChecked());
        fill.RadioButtons[7]->click();
        fill.BitBtn1->click();
    });
    tool("Edit Fill Style")->click();
    EXPECT_EQ(forms.formsShown(), std::vector<std::string>{"Form_QKFillStyle"});
    EXPECT_EQ(draw.GetObjects().at(0)->BrushStyle, bsDiagCross);
    EXPECT_EQ(draw.GetObjects().at(1)->BrushStyle, bsSolid);
}

// ---- What a person sees on the palette ---------------------------------------------------------------

std::vector<QToolButton *> paletteTools(const TForm_QKDrawMode &palette)
{
    // The order is part of the contract: drawing tools, Swiftdraft, then edit tools.
    // TheToolbarShowsTheSamePictures pairs this list with the toolbar's buttons by index.
    std::vector<QToolButton *> tools(palette.DrawingTools.begin(), palette.DrawingTools.end());
    tools.push_back(palette.SwiftdraftTool);
    tools.insert(tools.end(), palette.EditTools.begin(), palette.EditTools.end());
    return tools;
}

// Renders the icon at the tool's own icon size, so that the results can be compared pixel by
// pixel.
QImage picture(const QToolButton &tool)
{
    return tool.icon().pixmap(tool.iconSize()).toImage();
}

TEST_F(ToolPaletteTest, EveryToolShowsAPictureOfItsOwn)
{
    const std::vector<QToolButton *> tools = paletteTools(palette);
    // With one Swiftdraft tool and 12 edit tools, 23 leaves 10 drawing tools.
    ASSERT_EQ(tools.size(), 23u);
    for (std::size_t i = 0; i < tools.size(); ++i) {
        const std::string hint = tools[i]->toolTip().toStdString();
        ASSERT_FALSE(tools[i]->icon().isNull()) << hint;
        const QImage drawn = picture(*tools[i]);
        EXPECT_FALSE(drawn.isNull()) << hint;
        // Something is drawn: not a blank square.
        QImage blank(drawn.size(), drawn.format());
        // A new QImage has uninitialised pixels, so it must be filled before it can serve as the
        // blank reference. It takes the size and format of the drawn picture, so that a difference
        // comes from the pixels alone.
        blank.fill(Qt::transparent);
        EXPECT_NE(drawn, blank) << hint;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(drawn, picture(*tools[j])) << hint << " looks like " << tools[j]->toolTip().toStdString();
    }
}

// DrawingToolbarButtons carries Swiftdraft as its last entry, which is why no separate push is
// needed here as in paletteTools.
TEST_F(ToolPaletteTest, TheToolbarShowsTheSamePictures)
{
    std::vector<QToolButton *> buttons(palette.DrawingToolbarButtons.begin(), palette.DrawingToolbarButtons.end());
    buttons.insert(buttons.end(), palette.EditToolbarButtons.begin(), palette.EditToolbarButtons.end());
    const std::vector<QToolButton *> tools = paletteTools(palette);
    ASSERT_EQ(buttons.size(), tools.size());
    for (std::size_t i = 0; i < tools.size(); ++i) {
        ASSERT_FALSE(buttons[i]->icon().isNull()) << buttons[i]->toolTip().toStdString();
        // The toolbar icon is rendered at the palette tool's icon size, not at the button's own,
        // since images of different sizes never compare equal.
        EXPECT_EQ(buttons[i]->icon().pixmap(tools[i]->iconSize()).toImage(), picture(*tools[i]))
            << buttons[i]->toolTip().toStdString();
    }
}

struct PaletteLayoutCase
{
    const char *name;
    TForm_QKDrawMode::AutoDimensionTool autoDimension;
    bool selected;
};

// The four rows are every combination of the dimension tool shown or hidden with an object
// selected or not. The names become the suffixes of the test names, so they must be unique and
// hold no spaces.
const PaletteLayoutCase paletteLayoutCases[] = {
    {"NothingSelected", TForm_QKDrawMode::AutoDimensionTool::Shown, false},
    {"Selected", TForm_QKDrawMode::AutoDimensionTool::Shown, true},
    {"FreehandNothingSelected", TForm_QKDrawMode::AutoDimensionTool::Hidden, false},
    {"FreehandSelected", TForm_QKDrawMode::AutoDimensionTool::Hidden, true},
};

class PaletteLayoutTest : public ToolPaletteTest, public testcases::WithCase<PaletteLayoutCase>
{
};

// Inside the palette's fixed 58 by 309, nothing overlaps and the note shows its whole text.
CASE_TEST(PaletteLayoutTest, FitsEveryToolAndTheWholeNote)
{
    draw.GetObjects().at(0)->Selected = GetParam().selected;
    palette.LayOutTools(GetParam().autoDimension);
    palette.RefreshEditTools();
    // The window has to be really on screen before the checks below, as isVisible() is false for
    // the children of a window that is not shown.
    palette.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette));
    std::vector<QWidget *> shown;
    // Geometry is relative to the parent, so just the direct children can be compared with
    // palette.rect() and with each other.
    for (QWidget *child : palette.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible())
            shown.push_back(child);
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const std::string name = shown[i]->objectName().toStdString();
        EXPECT_TRUE(palette.rect().contains(shown[i]->geometry())) << name;
        // A child squeezed to no width could still lie inside the palette, so its width is checked
        // separately.
        EXPECT_GT(shown[i]->width(), 0) << name;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << name << " overlaps " << shown[j]->objectName().toStdString();
    }
    auto *note = static_cast<QLabel *>(palette.Panel1);
    EXPECT_EQ(note->isVisible(), !GetParam().selected);
    if (note->isVisible()) {
        // heightForWidth gives the height the wrapped text needs at the label's present width; a
        // lower label would cut off its last lines.
        EXPECT_GE(note->height(), note->heightForWidth(note->width()));
        // Word wrap cannot break inside a word, so each word must fit the line by itself, even
        // when the height is sufficient.
        for (const QString &word : note->text().split(u' '))
            EXPECT_LE(note->fontMetrics().horizontalAdvance(word), note->contentsRect().width()) << word.toStdString();
    }
}

INSTANTIATE_CASES(States, PaletteLayoutTest, paletteLayoutCases,
    [](const testing::TestParamInfo<PaletteLayoutCase> &row) { return std::string(row.param.name); });

// The mode serves both as the expected DrawSurfaceMode and as the index into DrawingTools and
// DrawingToolbarButtons, so both arrays must stay in the order of the mode values.
struct ToolbarHintCase
{
    const char *toolbarHint;
    int mode;
};

class ToolbarButtonTest : public ToolPaletteTest, public testcases::WithCase<ToolbarHintCase>
{
};

// The starting tool must differ from the one tested, or its button would be down already and the
// click would prove nothing. The case for dmDotLine therefore starts from dmLine, and every other
// case starts from dmDotLine.
CASE_TEST(ToolbarButtonTest, SetsItsModeAndPressesItsPaletteTool)
{
    // Start from another tool, so that the press is seen on both sets.
    palette.DrawingTools[dmDotLine == GetParam().mode ? dmLine : dmDotLine]->click();
    QToolButton *button = toolbarButton(GetParam().toolbarHint);
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(draw.DrawSurfaceMode(), GetParam().mode);
    EXPECT_TRUE(palette.DrawingTools[GetParam().mode]->isChecked());
    EXPECT_TRUE(button->isChecked());
    // Compares pointers: the button found by its hint must be the very one stored under its mode.
    EXPECT_EQ(palette.DrawingToolbarButtons[GetParam().mode], button);
}

INSTANTIATE_CASES(Hints, ToolbarButtonTest,
    testing::Values(ToolbarHintCase{"Pointer Tool for Selecting Objects", 0}, ToolbarHintCase{"Standard Line Mode", 1},
        ToolbarHintCase{"Rectangle Mode", 2}, ToolbarHintCase{"Text Mode", 3}, ToolbarHintCase{"Dim Line Mode", 4},
        ToolbarHintCase{"Zoom Mode", 5}, ToolbarHintCase{"Ellipse Mode", 6}, ToolbarHintCase{"Thick Line Mode", 7},
        ToolbarHintCase{"Label Line Mode", 8}, ToolbarHintCase{"Dot Line", 9}));

// Checks the link in both directions: a palette click presses the toolbar's button, and a toolbar
// click presses the palette's tool. In each case the button pressed before must come up again.
TEST_F(ToolPaletteTest, ThePaletteToolsShowOnTheToolbar)
{
    tool("Zoom Tool")->click();
    EXPECT_TRUE(toolbarButton("Zoom Mode")->isChecked());
    EXPECT_FALSE(toolbarButton("Pointer Tool for Selecting Objects")->isChecked());
    toolbarButton("Swiftdraft")->click();
    EXPECT_EQ(draw.DrawSurfaceMode(), dmSwiftdraft);
    EXPECT_TRUE(palette.SwiftdraftTool->isChecked());
    EXPECT_FALSE(swiftdraftPanel.isHidden());
    EXPECT_FALSE(toolbarButton("Zoom Mode")->isChecked());
}

TEST_F(ToolPaletteTest, ToolbarEditButtonsFollowTheRefreshAndActOnTheSelection)
{
    ASSERT_EQ(palette.EditToolbarButtons.size(), 12u);
    // No refresh has been called yet, so this checks the state the palette is built with.
    for (QToolButton *button : palette.EditToolbarButtons)
        EXPECT_FALSE(button->isEnabled());
    draw.GetObjects().at(1)->Selected = true;
    palette.RefreshEditTools();
    for (QToolButton *button : palette.EditToolbarButtons)
        EXPECT_TRUE(button->isEnabled());
    toolbarButton("Erase All Selected")->click();
    // The line, object 1, was selected and is erased. The survivor is recognised by its second
    // corner at (48, 48), whereas the line ended at (120, 60).
    ASSERT_EQ(draw.GetObjects().size(), 1u);
    EXPECT_EQ(draw.GetObjects().at(0)->RealPts[1], QPointF(48, 48)); // the rectangle stays
}

TEST_F(ToolPaletteTest, FreehandHidesTheDimensionLineOnBothSets)
{
    palette.LayOutTools(TForm_QKDrawMode::AutoDimensionTool::Hidden);
    EXPECT_TRUE(toolbarButton("Dim Line Mode")->isHidden());
    EXPECT_TRUE(palette.DrawingTools[dmDimensionLine]->isHidden());
    palette.LayOutTools(TForm_QKDrawMode::AutoDimensionTool::Shown);
    EXPECT_FALSE(toolbarButton("Dim Line Mode")->isHidden());
}

// The canvas size set before the click and the size expected after it: 1200 grows to 2400, while
// 3000 is already larger and stays.
struct SwiftdraftToolCase
{
    int virtualSize;
    int afterwards;
};

class SwiftdraftToolTest : public ToolPaletteTest, public testcases::WithCase<SwiftdraftToolCase>
{
};

CASE_TEST(SwiftdraftToolTest, PreparesKeyboardDrawing)
{
    draw.setDrawSurfaceVirtualSize(GetParam().virtualSize);
    // The grid is switched on first, so that finding it off afterwards is the work of the tool.
    draw.setDrawSurfaceShowGrid(true);
    palette.SwiftdraftTool->click();
    EXPECT_EQ(draw.DrawSurfaceMode(), dmSwiftdraft);
    EXPECT_FALSE(draw.DrawSurfaceShowGrid());
    EXPECT_EQ(draw.DrawSurfaceZoom(), 30);
    EXPECT_EQ(draw.DrawSurfaceVirtualSize(), GetParam().afterwards);
    EXPECT_FALSE(swiftdraftPanel.isHidden());
}

INSTANTIATE_CASES(
    Canvases, SwiftdraftToolTest, testing::Values(SwiftdraftToolCase{1200, 2400}, SwiftdraftToolCase{3000, 3000}));

TEST_F(ToolPaletteTest, LeavingSwiftdraftPutsBackTheCursorTheToolFound)
{
    // The cursor must be set before Swiftdraft is clicked, since that click is when it is
    // remembered. The override cursor belongs to the whole application; the last step of this test
    // leaves none behind for later tests.
    core::SetScreenCursor(Qt::PointingHandCursor);
    palette.SwiftdraftTool->click();
    palette.DrawingTools[dmLine]->click();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    // Kept once: the next change of tools ends no keyboard drawing and shows the arrow.
    palette.DrawingTools[dmRectangle]->click();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The dialog opens on the dotted style, button 2, with the thick box disabled. Solid has to be
// picked first, because click() does nothing on a disabled check box. Both choices reach the
// control once BitBtn1 is clicked.
TEST_F(ToolPaletteTest, AThickDefaultLineIsSolid)
{
    TForm_QKDrawOptions options(draw);
    draw.setDrawSurfacePenStyle(psDot);
    forms.queueStep([](QDialog &form) {
        auto &line = dynamic_cast<TForm_QKPenStyle &>(form);
        EXPECT_TRUE(line.RadioButtons[2]->isChecked());
        EXPECT_FALSE(line.CheckBox1->isEnabled());
        line.RadioButtons[0]->click();
        line.CheckBox1->click();
        line.BitBtn1->click();
    });
    options.Button7->click();
    EXPECT_TRUE(draw.DrawSurfaceThick());
    EXPECT_EQ(draw.DrawSurfacePenStyle(), psSolid);
}

// The dialog shows the canvas in feet while the control keeps inches: 1200 / 12 gives the 100 seen
// at first, and 200 * 12 gives 2400. The spacing is entered as feet and inches, so 0 and 1 give 0
// * 12 + 1 = 1 unit per dot.
TEST_F(ToolPaletteTest, CanvasOptionsWriteBackAndTheZoomFollowsASmallGrid)
{
    TForm_QKDrawOptions options(draw);
    draw.setDrawSurfaceZoom(100);
    forms.queueStep([](QDialog &form) {
        auto &canvas = dynamic_cast<TForm_QKCanvasOptions &>(form);
        EXPECT_EQ(canvas.SpinEdit1->value(), 100);
        canvas.SpinEdit1->setValue(200);
        canvas.SpinEdit3->setValue(0);
        canvas.SpinEdit4->setValue(1);
        canvas.BitBtn1->click();
    });
    options.Button1->click();
    EXPECT_EQ(draw.DrawSurfaceVirtualSize(), 2400);
    EXPECT_EQ(draw.DrawSurfaceUnitsPerDot(), 1);
    // One inch on a 2,400-inch canvas of 400 pixels is below 4 pixels until the zoom is 10.
    EXPECT_EQ(draw.DrawSurfaceZoom(), 10);
    // Exactly one message is expected, and the size is asserted first because the next line reads
    // element 0.
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].text,
        "Due to the small Feet and Inches per Dot your zoom has been adjusted to increase the ease of use.");
}

} // namespace
