// The mouse on the real surface inside its control: drawing, the Ctrl constraint, zoom clicks,
// selecting, moving and resizing, double clicks, and ViewOnly.
#include "SketchTestSupport.h"

#include <testcases/TestCases.h>

#include <sketch/TQKDraw.h>
#include <sketch/TextAttributesForm.h>

#include <dialogs/ModalForms.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>

#include <string>

namespace {

using namespace sketch;

// One pixel per inch (a 400-inch canvas on 400 pixels at zoom 100) and a one-inch grid, so the
// pixels in these tests are the inches the objects get.
struct ApplicationFirst
{
    ApplicationFirst() { sketchtest::ensureApplication(); }
};

// The private base is constructed before the member draw, which is a widget and needs the
// application to exist first. The class is not itself a test, so it can be combined with
// testing::Test as well as with the fixtures that take cases.
class MouseTestBase : private ApplicationFirst
{
protected:
    MouseTestBase()
    {
        draw.resize(420, 420);
        draw.setDrawSurfaceVirtualSize(400);
        draw.setDrawSurfaceStartSize(400);
        draw.setDrawSurfaceZoom(100);
        draw.setDrawSurfaceUnitsPerDot(1);
    }

    // The event goes straight to the drawing surface, in its own coordinates, and is handled
    // before sendEvent returns, so a test can check the result at once. As in Qt, button is the
    // one that changed and held is the state afterwards: a press includes its button, a release no
    // longer does, and a move has no button of its own.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget &surface = draw.Surface();
        QMouseEvent event(type, QPointF(at), surface.mapToGlobal(QPointF(at)), button, held, modifiers);
        QApplication::sendEvent(&surface, &event);
    }

    // The pointer first arrives at the start without a button, as a real mouse would, and only
    // then presses. The modifiers apply from the press on.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
    }

    void click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::MouseButtonPress, at, button, button, modifiers);
        mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton, modifiers);
    }

    // Qt reports a double click as press, release, double click, release. The leading click
    // matters because it selects the object under the pointer as a single click does.
    void doubleClick(QPoint at)
    {
        click(at);
        mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }

    // Objects are hit where they were last drawn.
    void paint() { (void)sketchtest::drawnSurface(draw.Surface()); }

    // The index is the order in which objects were added, and at() throws if there are fewer.
    const TQKDrawObject &object(std::size_t index) const { return *draw.GetObjects().at(index); }

    // The returned step runs later, when the form opens, and holds just the pointer, so the text
    // must live that long. String literals do.
    static dialogs::ScriptedForms::Step typeText(const char *text)
    {
        return [text](QDialog &form) {
            form.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QString::fromLatin1(text));
            form.accept();
        };
    }

    TQKDraw draw;
};

class MouseDrawingTest : public MouseTestBase, public testing::Test
{
};

// The three line tools store the same object type and differ only in LineMode and Thick. The hints
// are in feet and inches: 134 inches are 11' 2\", and a box of 120 by 60 inches is 10' wide and 5'
// high.
struct MouseShapeCase
{
    const char *name;
    int mode;
    std::int32_t objType;
    std::int32_t lineMode;
    bool thick;
    const char *hint; // after the drag from (100, 100) to (220, 160)
};

const MouseShapeCase mouseShapeCases[] = {
    {"Line", dmLine, otLine, 0, false, "Length= 11'  2\""},
    {"DimensionLine", dmDimensionLine, otLine, 1, false, "Length= 11'  2\""},
    {"ThickLine", dmThickLine, otLine, 0, true, "Length= 11'  2\""},
    {"Rectangle", dmRectangle, otRectangle, 0, false, "Height= 5'  0\" and Width = 10'  0\""},
    {"Ellipse", dmEllipse, otEllipse, 0, false, "Height= 5'  0\" and Width = 10'  0\""},
};

class MouseShapeTest : public MouseTestBase, public testcases::TestWithCase<MouseShapeCase>
{
};

CASE_TEST(MouseShapeTest, ADragDrawsTheShapeFromPressToRelease)
{
    draw.setDrawSurfaceMode(GetParam().mode);
    mouse(QEvent::MouseMove, QPoint(100, 100), Qt::NoButton, Qt::NoButton);
    mouse(QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, QPoint(220, 160), Qt::NoButton, Qt::LeftButton);
    // 120 by 60 inches: the line is 134.16 inches long.
    EXPECT_EQ(draw.GetSizeHint(), GetParam().hint);
    EXPECT_EQ(draw.Surface().LastEndPixel, QPoint(220, 160));
    mouse(QEvent::MouseButtonRelease, QPoint(220, 160), Qt::LeftButton, Qt::NoButton);
    // This has to be an assertion that stops the test, since object(0) would throw on an empty
    // list.
    ASSERT_EQ(draw.DrawSurfaceObjCount(), 1);
    EXPECT_EQ(object(0).ObjType, GetParam().objType);
    EXPECT_EQ(object(0).LineMode, GetParam().lineMode);
    EXPECT_EQ(object(0).Thick, GetParam().thick);
    EXPECT_EQ(object(0).RealPts[0], QPointF(100, 100));
    EXPECT_EQ(object(0).RealPts[1], QPointF(220, 160));
    EXPECT_FALSE(draw.Surface().MouseIsDown);
}

// The name becomes part of the test's name, so it must be unique in the table and use only
// letters, digits and underscores.
INSTANTIATE_CASES(Tools, MouseShapeTest, mouseShapeCases,
    [](const testing::TestParamInfo<MouseShapeCase> &row) { return std::string(row.param.name); });

// Press and release snap to the same point, so the line would have no length. No step is queued,
// and the empty list of forms shows that nothing was asked either.
TEST_F(MouseDrawingTest, APressAndReleaseOnOneGridPointDrawsNoLine)
{
    draw.setDrawSurfaceMode(dmLine);
    dialogs::ScriptedForms forms;
    click(QPoint(100, 100));
    EXPECT_EQ(draw.DrawSurfaceObjCount(), 0);
    EXPECT_TRUE(forms.formsShown().empty());
}

TEST_F(MouseDrawingTest, TheTextToolAsksForTheTextOnAPlainClick)
{
    draw.setDrawSurfaceMode(dmText);
    dialogs::ScriptedForms forms;
    // The step must be queued before the click, since the form opens and closes while the click is
    // being handled.
    forms.queueStep(typeText("Kitchen"));
    click(QPoint(100, 100));
    ASSERT_EQ(forms.formsShown().size(), 1u);
    ASSERT_EQ(draw.DrawSurfaceObjCount(), 1);
    EXPECT_EQ(object(0).ObjType, otText);
    EXPECT_EQ(object(0).Text, "Kitchen");
    EXPECT_EQ(object(0).RealPts[0], QPointF(100, 100));
}

// Steps are used in order: the first click accepts an empty text, the second cancels. Counting two
// forms shows that both questions were asked, so the missing objects are due to the answers.
TEST_F(MouseDrawingTest, AnEmptyOrCancelledTextAddsNothing)
{
    draw.setDrawSurfaceMode(dmText);
    dialogs::ScriptedForms forms;
    forms.queueStep(typeText(""));
    forms.queueStep([](QDialog &form) { form.reject(); });
    click(QPoint(100, 100));
    click(QPoint(150, 100));
    EXPECT_EQ(forms.formsShown().size(), 2u);
    EXPECT_EQ(draw.DrawSurfaceObjCount(), 0);
}

// The ratio is the distance across divided by the distance down, without signs. For the diagonal
// and the square the longer distance is used on both axes and each keeps its own direction: 90
// left and 100 up becomes 100 left and 100 up.
struct ConstraintCase
{
    const char *name;
    int mode;
    QPoint release; // the press is at (120, 48)
    QPoint end;
};

const ConstraintCase constraintCases[] = {
    // 100 right, 60 down: ratio 1.67, the line becomes horizontal.
    {"FlatLine", dmLine, QPoint(220, 108), QPoint(220, 48)},
    // 100 right, 90 down: ratio 1.11, a 45-degree line ending 100 below the anchor.
    {"DiagonalLine", dmLine, QPoint(220, 138), QPoint(220, 148)},
    // 60 right, 100 down: ratio 0.6, vertical.
    {"SteepLine", dmDimensionLine, QPoint(180, 148), QPoint(120, 148)},
    // 90 left, 100 up: ratio 0.9, 45 degrees, x follows the mouse's side.
    {"DiagonalUpLeft", dmLine, QPoint(30, -52), QPoint(20, -52)},
    // A box becomes a square on its longer side.
    {"Square", dmRectangle, QPoint(220, 108), QPoint(220, 148)},
};

class MouseConstraintTest : public MouseTestBase, public testcases::TestWithCase<ConstraintCase>
{
};

CASE_TEST(MouseConstraintTest, CtrlHoldsTheEnd)
{
    draw.Surface().setMode(GetParam().mode);
    // ConstrainPoint measures from AnchorPixel, which a press would normally set. Setting it here
    // tests the rule without sending a mouse event.
    draw.Surface().AnchorPixel = QPoint(120, 48);
    EXPECT_EQ(draw.Surface().ConstrainPoint(GetParam().release), GetParam().end);
}

INSTANTIATE_CASES(Ctrl, MouseConstraintTest, constraintCases,
    [](const testing::TestParamInfo<ConstraintCase> &row) { return std::string(row.param.name); });

// The same case as DiagonalLine, but through real events: the stored end must be the constrained
// point and not the pixel where the button was released.
TEST_F(MouseDrawingTest, ACtrlDragDrawsTheConstrainedLine)
{
    draw.setDrawSurfaceMode(dmLine);
    drag(QPoint(120, 48), QPoint(220, 138), Qt::ControlModifier);
    ASSERT_EQ(draw.DrawSurfaceObjCount(), 1);
    EXPECT_EQ(object(0).RealPts[1], QPointF(220, 148));
}

// The left button lowers the zoom number, which enlarges the drawing, and the right button raises
// it. The step depends on the current value: 5 down from 12 but 2 from 7, and 5 up from 30 but 10
// from 31.
struct ZoomCase
{
    double zoom;
    Qt::MouseButton button;
    double zoomed;
};

const ZoomCase zoomCases[] = {
    {12, Qt::LeftButton, 7},
    {7, Qt::LeftButton, 5},
    {2, Qt::LeftButton, 1}, // not 0
    {30, Qt::RightButton, 35},
    {31, Qt::RightButton, 41},
};

class MouseZoomTest : public MouseTestBase, public testcases::TestWithCase<ZoomCase>
{
};

CASE_TEST(MouseZoomTest, AClickStepsTheZoom)
{
    draw.setDrawSurfaceMode(dmZoom);
    draw.setDrawSurfaceZoom(GetParam().zoom);
    click(QPoint(5, 5), Qt::NoModifier, GetParam().button);
    EXPECT_EQ(draw.DrawSurfaceZoom(), GetParam().zoomed);
}

INSTANTIATE_CASES(Clicks, MouseZoomTest, zoomCases);

// Two rectangles: A from (50, 50) to (100, 100), B from (200, 200) to (260, 260).
class MouseSelectTest : public MouseDrawingTest
{
protected:
    // The rectangles are drawn with the mouse, so A is object 0 and B is object 1. The painting at
    // the end is required: hits are tested against the polygon of the last drawing.
    MouseSelectTest()
    {
        draw.setDrawSurfaceMode(dmRectangle);
        drag(QPoint(50, 50), QPoint(100, 100));
        drag(QPoint(200, 200), QPoint(260, 260));
        draw.setDrawSurfaceMode(dmSelect);
        paint();
    }

    bool selected(std::size_t index) const { return object(index).Selected; }
};

// A plain click replaces the selection, while Shift switches only the object under the pointer and
// leaves the others. A is 50 inches each way, hence 4' 2\".
TEST_F(MouseSelectTest, AClickSelectsAndShiftTogglesMore)
{
    click(QPoint(75, 75));
    EXPECT_TRUE(selected(0));
    EXPECT_FALSE(selected(1));
    EXPECT_EQ(draw.GetSizeHint(), "Height= 4'  2\" and Width = 4'  2\"");
    click(QPoint(230, 230), Qt::ShiftModifier);
    EXPECT_TRUE(selected(0));
    EXPECT_TRUE(selected(1));
    click(QPoint(75, 75), Qt::ShiftModifier);
    EXPECT_FALSE(selected(0));
    EXPECT_TRUE(selected(1));
    click(QPoint(75, 75));
    EXPECT_TRUE(selected(0));
    EXPECT_FALSE(selected(1));
}

// Both bands begin on empty ground; a drag that began on an object could move it instead. The
// first band drops B, which was selected before, and the second, with Shift, adds B while keeping
// A.
TEST_F(MouseSelectTest, ABandSelectsWhatLiesInside)
{
    click(QPoint(230, 230));
    drag(QPoint(20, 20), QPoint(150, 150));
    EXPECT_TRUE(selected(0));
    EXPECT_FALSE(selected(1));
    drag(QPoint(150, 150), QPoint(300, 300), Qt::ShiftModifier);
    EXPECT_TRUE(selected(0));
    EXPECT_TRUE(selected(1));
}

// One pixel each way is too little to count as a move or a band, so the action ends as a new click
// and A is selected.
TEST_F(MouseSelectTest, ADragUnderAnInchIsAClick)
{
    drag(QPoint(75, 75), QPoint(76, 76));
    EXPECT_TRUE(selected(0));
    EXPECT_EQ(draw.Surface().SelectAction, saClickNew);
}

// A is selected and painted before its corner is dragged. The corner at (100, 100) follows the
// mouse, while the opposite one, (50, 50), is the anchor and stays.
TEST_F(MouseSelectTest, ACornerHandleResizes)
{
    click(QPoint(75, 75));
    paint();
    drag(QPoint(100, 100), QPoint(130, 120));
    EXPECT_EQ(draw.Surface().SelectAction, saResize);
    EXPECT_EQ(object(0).RealPts[0], QPointF(50, 50));
    EXPECT_EQ(object(0).RealPts[1], QPointF(130, 120));
}

TEST_F(MouseSelectTest, AMoveIsStoredInTheSketchText)
{
    click(QPoint(75, 75));
    paint();
    drag(QPoint(75, 75), QPoint(95, 85));
    EXPECT_EQ(draw.Surface().SelectAction, saMove);
    // Loading the text into a second surface proves that the move reached the stored sketch and
    // not just the objects in memory. The drag of 20 right and 10 down takes A to (70, 60) and
    // (120, 110), and B must not follow.
    SketchSurface stored;
    stored.LoadSketchText(draw.Surface().SketchText());
    ASSERT_EQ(stored.Objects().size(), 2u);
    EXPECT_EQ(stored.Objects()[0]->RealPts[0], QPointF(70, 60));
    EXPECT_EQ(stored.Objects()[0]->RealPts[1], QPointF(120, 110));
    EXPECT_EQ(stored.Objects()[1]->RealPts[0], QPointF(200, 200));
}

TEST_F(MouseSelectTest, ADoubleClickEditsALabelLineButNotARectangle)
{
    dialogs::ScriptedForms forms;
    draw.setDrawSurfaceMode(dmLabelLine);
    draw.setDrawSurfaceTextLocation(10);
    // Drawing a label line also asks for its text, so this form is the first of the two counted
    // below.
    forms.queueStep(typeText("Wall"));
    drag(QPoint(120, 150), QPoint(180, 150));
    ASSERT_EQ(draw.DrawSurfaceObjCount(), 3);
    EXPECT_EQ(object(2).Text, "Wall");
    draw.setDrawSurfaceMode(dmSelect);
    paint();

    // No step is queued here, and the count of forms stays at 1: the rectangle is selected but has
    // no text to edit.
    doubleClick(QPoint(75, 75));
    EXPECT_EQ(forms.formsShown().size(), 1u);
    EXPECT_TRUE(selected(0));

    // Inside the strip the label line was drawn with, which is where it is hit.
    const auto &strip = object(2).RegPts;
    // The mean of the four corners is the middle of the strip, whichever way it is turned.
    const QPoint inside = (strip[0] + strip[1] + strip[2] + strip[3]) / 4;
    forms.queueStep(typeText("Hall"));
    doubleClick(inside);
    ASSERT_TRUE(selected(2));
    EXPECT_EQ(forms.formsShown().size(), 2u);
    EXPECT_EQ(object(2).Text, "Hall");
}

// The same drag is made twice, so the only difference is ViewOnly. It must silence the events as
// well as the drawing tool.
TEST_F(MouseDrawingTest, ViewOnlyRaisesNoMouseEventsAndDrawsNothing)
{
    int events = 0;
    draw.OnMouseDown = [&](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { ++events; };
    draw.OnMouseMove = [&](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { ++events; };
    draw.OnMouseUp = [&](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { ++events; };
    draw.setDrawSurfaceMode(dmLine);
    draw.setViewOnly(true);
    drag(QPoint(100, 100), QPoint(200, 200));
    EXPECT_EQ(events, 0);
    EXPECT_EQ(draw.DrawSurfaceObjCount(), 0);
    draw.setViewOnly(false);
    drag(QPoint(100, 100), QPoint(200, 200));
    // A drag sends four mouse events, two moves, a press and a release, but the handlers are
    // called three times in all. One of the four is not passed on.
    EXPECT_EQ(events, 3);
    EXPECT_EQ(draw.DrawSurfaceObjCount(), 1);
}

} // namespace
