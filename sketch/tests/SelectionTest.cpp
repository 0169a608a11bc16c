// Creating objects with the current attributes and the operations on the selection.
#include "SketchTestSupport.h"

#include <testcases/TestCases.h>

#include <limits>

namespace {

using namespace sketch;

// Three rectangles A, B and C, told apart by their brush colours 1, 2 and 3.
void addABC(SketchSurface &surface)
{
    // The brush colour doubles as the object's identity for order and select. It also sets the
    // place: A starts at (1, 1), B at (2, 2), C at (3, 3).
    for (TColor color = 1; color <= 3; ++color) {
        surface.CurrentBrushColor = color;
        surface.AddRect(color, color, color + 10, color + 10);
    }
}

// Names the objects in list order, from back to front: brush colour 2 gives 'A' + 2 - 1 = 'B'. The
// letters make sense for objects whose colour marks them as addABC does.
std::string order(const SketchSurface &surface)
{
    std::string letters;
    for (const auto &object : surface.Objects())
        letters += static_cast<char>('A' + object->BrushColor - 1);
    return letters;
}

// Sets the flag on every object, so an earlier selection is replaced; an empty string deselects
// all.
void select(SketchSurface &surface, std::string_view letters)
{
    for (const auto &object : surface.Objects())
        object->Selected = letters.find(static_cast<char>('A' + object->BrushColor - 1)) != std::string_view::npos;
}

struct ReorderCase
{
    const char *selected;
    const char *toFront;
    const char *toBack;
};

// The last letter is the front. Several moved objects come out in reverse order: with BC selected,
// to the front gives ACB and to the back gives CBA.
const ReorderCase reorderCases[] = {
    {"AC", "BCA", "CAB"}, // to the back only C moves: the first object is never walked
    {"B", "ACB", "BAC"},
    {"BC", "ACB", "CBA"},
    {"ABC", "CBA", "CBA"},
    {"", "ABC", "ABC"},
};

class ReorderTest : public testcases::TestWithCase<ReorderCase>
{
};

// Each operation gets a surface of its own, because both change the list that the other would
// start from.
CASE_TEST(ReorderTest, BringToFrontAndSendToBack)
{
    SketchSurface front;
    addABC(front);
    select(front, GetParam().selected);
    front.BringSelectedToFront();
    EXPECT_EQ(order(front), GetParam().toFront);

    SketchSurface back;
    addABC(back);
    select(back, GetParam().selected);
    back.SendSelectedToBack();
    EXPECT_EQ(order(back), GetParam().toBack);
}

INSTANTIATE_CASES(Selections, ReorderTest, reorderCases);

TEST(SelectionTest, ADeletedSelectionIsGoneFromTheStoredText)
{
    SketchSurface surface;
    addABC(surface);
    select(surface, "AC");
    surface.DeleteSelected();
    EXPECT_EQ(order(surface), "B");
    // The remaining object is numbered from 0 again, and the section after it closes the list with
    // ObjType -1. The line break before each BrushColor key makes the search match a whole line
    // rather than the tail of a longer key.
    const std::string text = surface.SketchText();
    EXPECT_NE(text.find("[0]\r\nObjType=2\r\n"), std::string::npos);
    EXPECT_NE(text.find("\nBrushColor=2\r\n"), std::string::npos);
    EXPECT_EQ(text.find("\nBrushColor=1\r\n"), std::string::npos);
    EXPECT_EQ(text.find("\nBrushColor=3\r\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("[1]\r\nObjType=-1\r\n\r\n"));
}

TEST(SelectionTest, TheTopmostSelectedObjectIsTheLatest)
{
    SketchSurface surface;
    addABC(surface);
    EXPECT_FALSE(surface.HasSelection());
    EXPECT_EQ(surface.GetSelectedObject(), nullptr);
    select(surface, "AB");
    EXPECT_TRUE(surface.HasSelection());
    EXPECT_EQ(surface.GetSelectedObject(), surface.Objects()[1].get());
    // The topmost selected object, B, gets the new points, while A keeps (1, 1). The pen colour
    // below reaches A as well, and the unselected C keeps 0.
    surface.SetSelectedPoints(5, 6, 7, 8);
    EXPECT_EQ(surface.Objects()[1]->RealPts[0], QPointF(5, 6));
    EXPECT_EQ(surface.Objects()[0]->RealPts[0], QPointF(1, 1));
    surface.SetSelectedPenColor(77);
    surface.SetSelectedText("Den", 45);
    EXPECT_EQ(surface.Objects()[0]->PenColor, 77);
    EXPECT_EQ(surface.Objects()[1]->Text, "Den");
    EXPECT_EQ(surface.Objects()[1]->Angle, 45);
    EXPECT_EQ(surface.Objects()[2]->PenColor, 0);
    surface.DeselectAll();
    EXPECT_FALSE(surface.HasSelection());
}

TEST(SelectionTest, LineModeCyclesAndLocationShiftsByFive)
{
    SketchSurface surface;
    // Modes below 5 go up by one, and 5 or more goes back to 0: 4 gives 5, 7 gives 0, -3 gives -2.
    // The largest int has to wrap too, since adding one to it would overflow.
    for (const std::int32_t mode : {4, 5, 7, std::numeric_limits<std::int32_t>::max(), -3}) {
        TQKDrawObject &line = surface.AddLine(0, 0, 10, 0);
        line.LineMode = mode;
    }
    // Two short of the maximum, so a shift by 5 must stop at the limit instead of overflowing.
    surface.Objects()[0]->TextLocation = std::numeric_limits<std::int32_t>::max() - 2;
    surface.Objects()[1]->TextLocation = -3;
    for (const auto &object : surface.Objects())
        object->Selected = true;
    surface.CycleSelectedLineMode();
    surface.ShiftSelectedTextLocation(true);
    const std::int32_t expectedModes[] = {5, 0, 0, 0, -2};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(surface.Objects()[i]->LineMode, expectedModes[i]) << i;
    EXPECT_EQ(surface.Objects()[0]->TextLocation, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(surface.Objects()[1]->TextLocation, 2);
    surface.ShiftSelectedTextLocation(false);
    EXPECT_EQ(surface.Objects()[1]->TextLocation, -3);
}

struct HintCase
{
    std::int32_t objType;
    QPointF from;
    QPointF to;
    const char *hint;
};

// Sizes are in inches and don't depend on the direction drawn: from x 130 to 0 is a width of 130 =
// 10 x 12 + 10, and from y 0 to -5 a height of 5. A text object gives no size hint, so the earlier
// one stays.
const HintCase hintCases[] = {
    {otLine, {0, 0}, {90, 120}, "Length= 12'  6\""}, // 150 inches along the slope
    {otRectangle, {130, 0}, {0, -5}, "Height= 0'  5\" and Width = 10' 10\""},
    {otEllipse, {0, 0}, {24, 36}, "Height= 3'  0\" and Width = 2'  0\""},
    {otText, {0, 0}, {24, 36}, "unchanged"},
};

class SizeHintTest : public testcases::TestWithCase<HintCase>
{
};

CASE_TEST(SizeHintTest, DescribesTheTopmostSelectedObject)
{
    SketchSurface surface;
    surface.SizeHint = "unchanged";
    // With nothing selected, the update leaves the hint alone.
    surface.UpdateSizeHint();
    EXPECT_EQ(surface.SizeHint, "unchanged");
    const HintCase &c = GetParam();
    TQKDrawObject &object = c.objType == otLine ? surface.AddLine(c.from.x(), c.from.y(), c.to.x(), c.to.y())
        : c.objType == otRectangle              ? surface.AddRect(c.from.x(), c.from.y(), c.to.x(), c.to.y())
        : c.objType == otEllipse                ? surface.AddEllipse(c.from.x(), c.from.y(), c.to.x(), c.to.y())
                                                : surface.AddText("Den", 0, c.from.x(), c.from.y(), 0, 0);
    object.Selected = true;
    surface.UpdateSizeHint();
    EXPECT_EQ(surface.SizeHint, c.hint);
}

INSTANTIATE_CASES(Kinds, SizeHintTest, hintCases);

// What each creator makes of the current attributes: thick solid red pen style "psDash", the
// text "Hall", location 7, angle 30.
struct CreatorCase
{
    const char *name;
    // The lambdas in the table name a reference return type because a deduced one would return a
    // copy, and the test compares the object's address with the list.
    std::function<TQKDrawObject &(SketchSurface &)> create;
    std::int32_t objType;
    // 0 for an ordinary line, 1 for a dimension line and 3 for a label line.
    std::int32_t lineMode;
    // Lines take the current location, 7; rectangles, ellipses and text get 0.
    std::int32_t textLocation;
    const char *text;
    std::int32_t angle;
    // The dotted line is the exception: it stays thin although CurrentThick is set.
    bool thick;
    TPenStyle penStyle;
};

const CreatorCase creatorCases[] = {
    {"AddLine", [](SketchSurface &s) -> TQKDrawObject & { return s.AddLine(1, 2, 3, 4); }, otLine, 0, 7, "Hall", 30,
        true, psSolid},
    {"AddThickLine", [](SketchSurface &s) -> TQKDrawObject & { return s.AddThickLine(1, 2, 3, 4); }, otLine, 0, 7,
        "Hall", 30, true, psSolid},
    {"AddDotLine", [](SketchSurface &s) -> TQKDrawObject & { return s.AddDotLine(1, 2, 3, 4); }, otLine, 0, 7, "Hall",
        30, false, psDot},
    {"AddDimensionLine", [](SketchSurface &s) -> TQKDrawObject & { return s.AddDimensionLine(1, 2, 3, 4); }, otLine, 1,
        7, "", 30, true, psSolid},
    {"AddLabelLine", [](SketchSurface &s) -> TQKDrawObject & { return s.AddLabelLine("Porch", 1, 2, 3, 4); }, otLine, 3,
        7, "Porch", 30, true, psSolid},
    {"AddRect", [](SketchSurface &s) -> TQKDrawObject & { return s.AddRect(1, 2, 3, 4); }, otRectangle, 0, 0, "Hall",
        30, true, psSolid},
    {"AddEllipse", [](SketchSurface &s) -> TQKDrawObject & { return s.AddEllipse(1, 2, 3, 4); }, otEllipse, 0, 0,
        "Hall", 30, true, psSolid},
    {"AddText", [](SketchSurface &s) -> TQKDrawObject & { return s.AddText("Bath", 90, 1, 2, 3, 4); }, otText, 0, 0,
        "Bath", 90, true, psSolid},
};

class CreatorTest : public testcases::TestWithCase<CreatorCase>
{
};

CASE_TEST(CreatorTest, NewObjectsTakeTheCurrentAttributes)
{
    SketchSurface surface;
    int stores = 0;
    // Counts one store per added object: the rectangle and the one under test make 2.
    surface.WriteToDataField = [&stores] { ++stores; };
    surface.AddRect(0, 0, 1, 1).Selected = true;
    surface.CurrentBrushStyle = bsCross;
    surface.CurrentBrushColor = 11;
    surface.CurrentPenStyle = psDash;
    surface.CurrentPenColor = 255;
    surface.CurrentFont = TQKFont{"Verdana", 5, 9, true, false, false, false};
    surface.CurrentText = "Hall";
    surface.CurrentTextLocation = 7;
    surface.CurrentAngle = 30;
    surface.CurrentThick = true;

    const CreatorCase &c = GetParam();
    TQKDrawObject &object = c.create(surface);
    EXPECT_EQ(stores, 2);
    ASSERT_EQ(surface.Objects().size(), 2u);
    EXPECT_EQ(surface.Objects().back().get(), &object);
    EXPECT_FALSE(surface.Objects().front()->Selected); // a new object deselects every other
    EXPECT_EQ(object.ObjType, c.objType);
    EXPECT_EQ(object.LineMode, c.lineMode);
    EXPECT_EQ(object.TextLocation, c.textLocation);
    EXPECT_EQ(object.Text, c.text);
    EXPECT_EQ(object.Angle, c.angle);
    EXPECT_EQ(object.Thick, c.thick);
    EXPECT_EQ(object.PenStyle, c.penStyle);
    EXPECT_EQ(object.BrushStyle, bsCross);
    EXPECT_EQ(object.BrushColor, 11);
    EXPECT_EQ(object.PenColor, 255);
    EXPECT_EQ(object.GetFont(), surface.CurrentFont);
    EXPECT_TRUE(object.Visible);
    EXPECT_FALSE(object.Selected);
    EXPECT_EQ(object.RealPts[0], QPointF(1, 2));
    EXPECT_EQ(object.RealPts[1], QPointF(3, 4));
    // A dimension line stores an empty text and a label line its own, but neither may leave it
    // behind as the current text.
    EXPECT_EQ(surface.CurrentText, "Hall");
}

INSTANTIATE_CASES(Creators, CreatorTest, creatorCases,
    [](const testing::TestParamInfo<CreatorCase> &row) { return std::string(row.param.name); });

TEST(ModeTest, ChangingTheToolDeselectsAndEndsKeyboardDrawing)
{
    SketchSurface surface;
    int resets = 0;
    surface.ResetSwiftdraft = [&resets] { ++resets; };
    surface.AddRect(0, 0, 1, 1).Selected = true;
    // The surface is already in dmSelect: 11 and -1 are out of range and ignored, and choosing the
    // same mode again is no change, so the selection survives. The reset callback runs on leaving
    // dmSwiftdraft, not on entering it.
    surface.setMode(11);
    surface.setMode(-1);
    surface.setMode(dmSelect);
    EXPECT_EQ(surface.Mode(), dmSelect);
    EXPECT_TRUE(surface.HasSelection());
    EXPECT_EQ(resets, 0);
    surface.setMode(dmSwiftdraft);
    EXPECT_FALSE(surface.HasSelection());
    EXPECT_EQ(resets, 0);
    surface.setMode(dmLine);
    EXPECT_EQ(surface.Mode(), dmLine);
    EXPECT_EQ(resets, 1);
}

} // namespace
