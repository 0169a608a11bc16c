// Keyboard drawing on the real control: a click starts it, typed lengths and arrow keys draw.
#include "SketchTestSupport.h"

#include "../src/DrawingCursors.h"

#include <sketch/TQKDraw.h>

#include <dialogs/MessageBox.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTest>

#include <string>

namespace {

using namespace sketch;

// One pixel per inch (a 400-inch canvas on 400 pixels at zoom 100) and a one-foot grid.
class SwiftdraftTest : public sketchtest::SketchTest
{
protected:
    SwiftdraftTest()
    {
        draw.resize(420, 420);
        draw.setDrawSurfaceVirtualSize(400);
        draw.setDrawSurfaceStartSize(400);
        draw.setDrawSurfaceZoom(100);
        draw.setDrawSurfaceUnitsPerDot(12);
        // Choosing the mode starts no drawing: the state stays 0 and keys pass on to the form
        // until a click sets the starting point.
        draw.setDrawSurfaceMode(dmSwiftdraft);
    }

    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        // The position is in the surface's own pixels. The button is the left one even for a move,
        // so `held` is what tells a drag from plain pointing.
        QMouseEvent event(
            type, QPointF(at), draw.Surface().mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&draw.Surface(), &event);
    }

    // The pointer comes to the point and clicks there, as a user's would.
    void clickAt(QPoint at)
    {
        mouse(QEvent::MouseMove, at, Qt::NoButton);
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }

    // Answers whether the key went on to the form.
    bool key(Qt::Key qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Stays false when the control swallows the key without calling the handler, so false
        // means "not passed on" in either case.
        bool passed = false;
        draw.OnKeyStroke = [&](QObject *, int, Qt::KeyboardModifiers, bool &canHandle) { passed = canHandle; };
        QTest::keyClick(&draw, qtKey, modifiers);
        // The handler captures the local `passed` by reference, so it must be removed before this
        // method returns.
        draw.OnKeyStroke = nullptr;
        return passed;
    }

    void keys(std::initializer_list<Qt::Key> qtKeys)
    {
        for (const Qt::Key qtKey : qtKeys)
            key(qtKey);
    }

    // Lines are in drawing order, so index 0 is the oldest. Check the object count first when a
    // missing line should fail cleanly.
    const TQKDrawObject &object(std::size_t index) const { return *draw.GetObjects().at(index); }

    // The direction counts: the same line drawn from the other end fails.
    static void expectLine(const TQKDrawObject &line, QPointF from, QPointF to)
    {
        EXPECT_EQ(line.ObjType, otLine);
        EXPECT_EQ(line.RealPts[0], from);
        EXPECT_EQ(line.RealPts[1], to);
    }

    // (121, 50) snaps to the grid point (120, 48).
    void startAtTheExamplePoint() { clickAt(QPoint(121, 50)); }

    // Three lines: 10 feet right, 5 feet down, 10 feet left.
    void drawThreeLines()
    {
        // The pen goes (120,48), (240,48), (240,108), (120,108), which leaves the left side open,
        // 60 inches long.
        startAtTheExamplePoint();
        keys({Qt::Key_1, Qt::Key_0, Qt::Key_Space, Qt::Key_Space, Qt::Key_Right});
        keys({Qt::Key_5, Qt::Key_Space, Qt::Key_Space, Qt::Key_Down});
        keys({Qt::Key_1, Qt::Key_0, Qt::Key_Space, Qt::Key_Space, Qt::Key_Left});
    }

    // Each test gets its own fixture object, so no drawing state carries over from one test to the
    // next.
    TQKDraw draw;
};

TEST_F(SwiftdraftTest, TheExampleOfTwelveFeetSixInchesToTheRight)
{
    startAtTheExamplePoint();
    EXPECT_EQ(draw.SwiftdraftState(), 1);
    EXPECT_EQ(draw.SwiftdraftStatus(), "STARTING POINT: 120,48 ->");
    // The first space ends the feet and the second the inches: 12 * 12 + 6 = 150 inches, so the
    // line ends at 120 + 150 = 270.
    keys({Qt::Key_1, Qt::Key_2, Qt::Key_Space, Qt::Key_6, Qt::Key_Space});
    EXPECT_EQ(draw.SwiftdraftStatus(), "STARTING POINT: 120,48 ->12'6\"");
    EXPECT_EQ(draw.SwiftdraftState(), 3);
    EXPECT_FALSE(key(Qt::Key_Right));
    ASSERT_EQ(draw.DrawSurfaceObjCount(), 1);
    expectLine(object(0), QPointF(120, 48), QPointF(270, 48));
    EXPECT_EQ(object(0).LineMode, 1); // a dimension line, labelled with its length
    EXPECT_EQ(FeetInchesLabel(150), "12'  6\"");
    EXPECT_TRUE(object(0).Selected);
    EXPECT_EQ(draw.SwiftdraftStatus(), "Drawn Right, CURRENT POINT: 270,48 ->");
    // Back to waiting for a length, now measured from the end of the new line.
    EXPECT_EQ(draw.SwiftdraftState(), 1);
}

TEST_F(SwiftdraftTest, ADoubleQuoteAfterANumberMakesItInches)
{
    startAtTheExamplePoint();
    key(Qt::Key_8, Qt::KeypadModifier);
    // The quote completes the length without any feet, reaching the same state 3 as two spaces do.
    // 48 + 8 = 56.
    key(Qt::Key_QuoteDbl, Qt::ShiftModifier);
    EXPECT_EQ(draw.SwiftdraftState(), 3);
    key(Qt::Key_Down);
    ASSERT_EQ(draw.DrawSurfaceObjCount(), 1);
    expectLine(object(0), QPointF(120, 48), QPointF(120, 56));
    EXPECT_EQ(draw.SwiftdraftStatus(), "Drawn Down, CURRENT POINT: 120,56 ->");
}

TEST_F(SwiftdraftTest, AnArrowWithoutALengthNudgesTheLastLineByAnInch)
{
    startAtTheExamplePoint();
    // A second space with no inches typed leaves whole feet: 12 inches, ending at 132. The bare
    // arrow then stretches that line to 133 and adds no new one.
    keys({Qt::Key_1, Qt::Key_Space, Qt::Key_Space, Qt::Key_Right});
    key(Qt::Key_Right);
    ASSERT_EQ(draw.DrawSurfaceObjCount(), 1);
    expectLine(object(0), QPointF(120, 48), QPointF(133, 48));
    // The pen moved with the end: the next line starts there.
    keys({Qt::Key_1, Qt::Key_Space, Qt::Key_Space, Qt::Key_Down});
    expectLine(object(1), QPointF(133, 48), QPointF(133, 60));
}

TEST_F(SwiftdraftTest, TheAKeyClosesTheOutlineAndEndsTheDrawing)
{
    drawThreeLines();
    // Fails only if the key reached the form while the drawing was still under way. The key is
    // sent before the state is read, so the order of the operands matters.
    EXPECT_FALSE(key(Qt::Key_A) && draw.SwiftdraftState() != 0);
    ASSERT_EQ(draw.DrawSurfaceObjCount(), 4);
    expectLine(object(3), QPointF(120, 108), QPointF(120, 48));
    EXPECT_TRUE(object(3).Selected);
    EXPECT_EQ(draw.SwiftdraftStatus(), "Closing Swiftdraft Area...");
    EXPECT_EQ(draw.SwiftdraftState(), 0);
    // With the drawing ended, a digit belongs to the form again and adds no line.
    EXPECT_TRUE(key(Qt::Key_5));
    EXPECT_EQ(draw.DrawSurfaceObjCount(), 4);
}

TEST_F(SwiftdraftTest, EscapeTwiceLeavesTheFirstLineWithThePenAtItsEnd)
{
    drawThreeLines();
    // Each Escape takes away the newest line, so two of them reduce three lines to one.
    EXPECT_FALSE(key(Qt::Key_Escape));
    EXPECT_FALSE(key(Qt::Key_Escape));
    ASSERT_EQ(draw.DrawSurfaceObjCount(), 1);
    expectLine(object(0), QPointF(120, 48), QPointF(240, 48));
    EXPECT_TRUE(object(0).Selected);
    EXPECT_EQ(draw.SwiftdraftStatus(), "Last Drawn Item Removed...");
    keys({Qt::Key_2, Qt::Key_Space, Qt::Key_Space, Qt::Key_Down});
    expectLine(object(1), QPointF(240, 48), QPointF(240, 72));
}

TEST_F(SwiftdraftTest, BackspaceRightAfterTheFeetMarkDoesNothing)
{
    startAtTheExamplePoint();
    keys({Qt::Key_4, Qt::Key_Space, Qt::Key_Backspace});
    EXPECT_EQ(draw.SwiftdraftStatus(), "STARTING POINT: 120,48 ->4'");
    // Here Backspace removes only the 3 just typed. The feet remain, so the length is 4 * 12 = 48
    // inches and the line ends at 168.
    keys({Qt::Key_3, Qt::Key_Backspace, Qt::Key_Space, Qt::Key_Right});
    expectLine(object(0), QPointF(120, 48), QPointF(168, 48));
}

TEST_F(SwiftdraftTest, KeysPassThroughWhileIdle)
{
    EXPECT_TRUE(key(Qt::Key_5));
    EXPECT_TRUE(key(Qt::Key_Right));
    EXPECT_EQ(draw.DrawSurfaceObjCount(), 0);
    startAtTheExamplePoint();
    // While drawing, even a letter with no use in a length is kept from the form.
    EXPECT_FALSE(key(Qt::Key_X));
    // A second click ends the drawing.
    clickAt(QPoint(121, 50));
    EXPECT_EQ(draw.SwiftdraftState(), 0);
    EXPECT_TRUE(key(Qt::Key_X));
}

TEST_F(SwiftdraftTest, ALengthThatIsNoNumberIsReportedAndRepairedByBackspace)
{
    dialogs::ScriptedMessages boxes;
    startAtTheExamplePoint();
    keys({Qt::Key_1, Qt::Key_Period});
    EXPECT_TRUE(boxes.messages().empty());
    EXPECT_FALSE(key(Qt::Key_Period)); // "01.." is no number
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].style, dialogs::Style::Error);
    // The arrow reports the bad length again and draws nothing, but the drawing goes on with the
    // typed text kept for correction.
    EXPECT_FALSE(key(Qt::Key_Right));
    EXPECT_EQ(boxes.messages().size(), 2u);
    EXPECT_EQ(draw.DrawSurfaceObjCount(), 0);
    EXPECT_EQ(draw.SwiftdraftState(), 1);
    // Backspace drops the second period and the 5 makes it 1.5 feet, or 18 inches: 48 - 18 = 30,
    // as up means a smaller y.
    keys({Qt::Key_Backspace, Qt::Key_5, Qt::Key_Space, Qt::Key_Space, Qt::Key_Up});
    ASSERT_EQ(draw.DrawSurfaceObjCount(), 1);
    expectLine(object(0), QPointF(120, 48), QPointF(120, 30));
}

// Compares the pictures pixel by pixel, so two separately made cursors with the same image match.
// Without an override cursor the answer is false.
bool showsCursor(int id)
{
    const QCursor *shown = QGuiApplication::overrideCursor();
    return shown != nullptr && shown->pixmap().toImage() == DrawingCursor(id).pixmap().toImage();
}

TEST_F(SwiftdraftTest, TheCursorTellsWhetherADrawingIsUnderWay)
{
    EXPECT_FALSE(showsCursor(crCh2));
    startAtTheExamplePoint();
    EXPECT_TRUE(showsCursor(crCh2));
    clickAt(QPoint(121, 50));
    EXPECT_TRUE(showsCursor(crCrosshair));
    draw.setDrawSurfaceMode(dmLine);
    // Leaving the mode removes the override altogether, which matters because it applies to the
    // whole application and not just this control.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(SwiftdraftTest, ChangingTheToolEndsTheDrawing)
{
    // The drawing is left with a starting point but no line, so the tool change alone must reset
    // the state.
    startAtTheExamplePoint();
    draw.setDrawSurfaceMode(dmLine);
    EXPECT_EQ(draw.SwiftdraftState(), 0);
}

} // namespace
