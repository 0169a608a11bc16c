/*
 * Checks how the draw control ties a sketch held in memory to a blob field of a dataset. Loading
 * goes from the current record's text into the control's settings and object count; storing goes
 * the other way, as a setter rewrites the field and leaves the dataset in Edit for the caller to
 * post or cancel. The fixture builds a fresh dataset and control for each test, and tests that
 * need the full link call bind() first. Others leave out the source or the field to pin down what
 * happens on a partial link. The last tests send Qt events and resize the control to check hooks,
 * sizing and scroll bars.
 */
#include "SketchTestSupport.h"

#include "sketch/TQKDraw.h"

#include <db/Dataset.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QKeyEvent>

#include <string>

namespace {

using paradox::FieldType;

// Two diagrams: the first with a sketch of one rectangle, the second with an empty field.
class TQKDrawTest : public sketchtest::SketchTest
{
protected:
    TQKDrawTest()
        : diagrams(db::Dataset::inMemory(
            {{{"DiagramID", FieldType::Long, 4}, {"DiagramBlob", FieldType::Blob, 20}, {"Name", FieldType::Alpha, 20}},
                1, {}}))
    {
        diagrams.append();
        diagrams.fieldByName("DiagramID").setAsInteger(1);
        diagrams.fieldByName("DiagramBlob").setBytes(oneRectangle);
        diagrams.post();
        diagrams.append();
        diagrams.fieldByName("DiagramID").setAsInteger(2);
        diagrams.post();
        // Appending leaves the cursor on the second record, so it goes back to the one that has a
        // sketch.
        diagrams.first();
    }

    void bind()
    {
        draw.setDataSource(&diagrams);
        draw.setDataField("DiagramBlob");
    }

    // Reads the current record, so it also shows an edit that has not been posted yet.
    std::string storedText() { return diagrams.fieldByName("DiagramBlob").asBytes(); }

    // The closing section with ObjType=-1 adds no object: the tests expect a count of 1 from this
    // text.
    const std::string oneRectangle = "[Canvas]\r\nVirtualSize=480\r\nUnitsPerDOT=12\r\nCanvas_Zoom=50\r\n\r\n"
                                     "[0]\r\nObjType=2\r\nRealPtsX1=12\r\nRealPtsY1=24\r\nRealPtsX2=60\r\n"
                                     "RealPtsY2=48\r\n\r\n[1]\r\nObjType=-1\r\n";
    // Declared before draw and so destroyed after it, which keeps the address given to
    // setDataSource() valid for the control's whole life.
    db::Dataset diagrams;
    sketch::TQKDraw draw;
};

TEST_F(TQKDrawTest, LoadsTheRecordItIsToldOf)
{
    bind();
    EXPECT_EQ(draw.DrawSurfaceObjCount(), 1);
    EXPECT_EQ(draw.DrawSurfaceVirtualSize(), 480);
    EXPECT_EQ(draw.DrawSurfaceZoom(), 50);

    diagrams.next();
    // The test reports the cursor move itself. The empty field must then clear the rectangle
    // loaded before, not leave it on show.
    draw.DataChange();
    EXPECT_EQ(draw.DrawSurfaceObjCount(), 0);

    diagrams.first();
    draw.DataChange();
    EXPECT_EQ(draw.DrawSurfaceObjCount(), 1);
    // Loading is no edit: the record stays as it was.
    EXPECT_EQ(diagrams.state(), db::DatasetState::Browse);
}

TEST_F(TQKDrawTest, StoringPutsTheDatasetInEditAndNeverPosts)
{
    bind();
    // Zero is below the lowest zoom, so 50 becomes 1, and the raised value is also the one written
    // to the field.
    draw.setDrawSurfaceZoom(0);

    EXPECT_EQ(draw.DrawSurfaceZoom(), 1);
    // Fatal on failure, because the checks below read and then cancel a pending edit.
    ASSERT_EQ(diagrams.state(), db::DatasetState::Edit);
    EXPECT_NE(storedText().find("Canvas_Zoom=1\r\n"), std::string::npos) << storedText();
    // The rectangle stays: the whole sketch is stored, not the changed setting alone.
    EXPECT_NE(storedText().find("ObjType=2"), std::string::npos);
    // Cancelling brings back the old text only because the setter did not post.
    diagrams.cancel();
    EXPECT_EQ(storedText(), oneRectangle);
}

TEST_F(TQKDrawTest, ModeDoesNotStoreShowGridDoes)
{
    bind();
    // The drawing mode is not part of the stored sketch, so changing it must not open an edit.
    draw.setDrawSurfaceMode(sketch::dmRectangle);
    EXPECT_EQ(diagrams.state(), db::DatasetState::Browse);
    EXPECT_EQ(storedText(), oneRectangle);

    draw.setDrawSurfaceShowGrid(true);
    EXPECT_EQ(diagrams.state(), db::DatasetState::Edit);
    EXPECT_NE(storedText().find("ShowGrid=1"), std::string::npos) << storedText();
}

TEST_F(TQKDrawTest, WithoutAutoEditABrowsingRecordIsLeftAlone)
{
    draw.setDataSource(&diagrams, sketch::AutoEdit::Off);
    draw.setDataField("DiagramBlob");
    draw.setDrawSurfaceShowGrid(true);
    EXPECT_EQ(diagrams.state(), db::DatasetState::Browse);
    EXPECT_EQ(storedText(), oneRectangle);
}

TEST_F(TQKDrawTest, UnboundEditsWorkAndStoreNothing)
{
    draw.setDrawSurfaceVirtualSize(960);
    draw.Surface().AddRect(10, 10, 20, 20);
    EXPECT_EQ(draw.DrawSurfaceVirtualSize(), 960);
    EXPECT_EQ(draw.DrawSurfaceObjCount(), 1);

    draw.setDataSource(&diagrams);
    draw.setDrawSurfaceShowGrid(true); // a source but no field: still nothing stored
    EXPECT_EQ(diagrams.state(), db::DatasetState::Browse);
    EXPECT_EQ(storedText(), oneRectangle);
}

TEST_F(TQKDrawTest, NonBlobFieldIsRefusedOnAnOpenDataset)
{
    draw.setDataSource(&diagrams);
    try {
        draw.setDataField("Name");
        // FAIL() returns from the test and does not throw by default, so the handler below runs
        // only for the control's own exception.
        FAIL() << "a text field was taken";
    } catch (const sketch::EInvalidFieldType &error) {
        EXPECT_STREQ(error.what(), "Datafield can only be of type ftBLOB");
    }
    // A refused name must not linger as the bound field.
    EXPECT_TRUE(draw.DataField().empty());
}

TEST_F(TQKDrawTest, NonBlobFieldRefusedWhenTheLinkBecomesActive)
{
    draw.setDataField("Name"); // no dataset yet: nothing to check
    // The type check put off above runs now, so the exception comes from setting the source, not
    // the field.
    EXPECT_THROW(draw.setDataSource(&diagrams), sketch::EInvalidFieldType);
}

TEST_F(TQKDrawTest, KeyStrokeHookCanConsumeTheKey)
{
    int seenKey = 0;
    draw.OnKeyStroke = [&](QObject *sender, int key, Qt::KeyboardModifiers shift, bool &canHandle) {
        EXPECT_EQ(sender, &draw);
        EXPECT_EQ(shift, Qt::ShiftModifier);
        seenKey = key;
        // Setting the flag to false tells the control that the hook has used up the key.
        canHandle = false;
    };
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
    // Qt events start out accepted. Without this the final check would pass even if the control
    // did nothing.
    press.ignore();
    QCoreApplication::sendEvent(&draw, &press);
    EXPECT_EQ(seenKey, Qt::Key_Down);
    EXPECT_TRUE(press.isAccepted());
}

TEST_F(TQKDrawTest, MouseEnterAndExitReachTheirHandlers)
{
    std::string seen;
    // The trailing space lets one string prove both the order and that each handler ran once.
    draw.OnMouseEnter = [&] { seen += "enter "; };
    draw.OnMouseExit = [&] { seen += "exit"; };
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&draw, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&draw, &leave);
    EXPECT_EQ(seen, "enter exit");
}

TEST_F(TQKDrawTest, FullSizeFollowsTheControlsSmallerSide)
{
    bind();
    draw.resize(300, 200);
    // Qt holds back a hidden widget's resize event until it is shown.
    draw.show();
    draw.setDrawSurfaceFullSize(true);
    // The control is 300 by 200, so the start size becomes 200, and that change is stored like
    // other settings.
    EXPECT_EQ(draw.DrawSurfaceStartSize(), 200);
    EXPECT_EQ(diagrams.state(), db::DatasetState::Edit);
}

TEST_F(TQKDrawTest, ScrollBarsOnlyForALargerSurface)
{
    draw.resize(300, 300);
    draw.show();
    // At zoom 100 the whole canvas spans the start size: 1,000 pixels, then 100.
    draw.setDrawSurfaceVirtualSize(480);
    draw.setDrawSurfaceZoom(100);
    draw.setDrawSurfaceStartSize(1000);
    EXPECT_EQ(draw.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(draw.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // 100 pixels fit in the 300-pixel control, so bars switched on for 1,000 must go off again.
    draw.setDrawSurfaceStartSize(100);
    EXPECT_EQ(draw.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(draw.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

} // namespace
