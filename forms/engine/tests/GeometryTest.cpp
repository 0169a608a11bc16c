/*
 * Checks the placement rules of form items: which boxes and moves are accepted, how positions add
 * up to page coordinates, and which item a point hits. Most tests build a small tree in memory,
 * with a page holding a box that holds an item and a line; the tables then try one proposed box or
 * position per row on a new tree. The last tests load form 10 from the fixture's database to look
 * up items and follow the drawn selection.
 */
#include "FormsFixture.h"

#include <testcases/TestCases.h>

#include <cmath>

namespace formstest {
namespace {

using engine::InchPoint;
using engine::TDrawField;
using engine::TDrawLine;
using engine::TDrawPage;

// A page with a 4 x 3 field box at (0.5, 0.5), holding an item at (1, 1)-(2, 2) whose one child
// reaches to (0.75, 0.5) and a line.
struct Scene
{
    // Children are added from the outside in, each placed relative to its parent's top-left
    // corner. The page's tree owns them; box, item and line are only borrowed pointers and end
    // with the page.
    Scene()
    {
        page.SetX2Direct(8.5f);
        page.SetY2Direct(11);
        box = &static_cast<TDrawField &>(page.Children.AddItem(std::make_unique<TDrawField>()));
        setBox(*box, 0.5f, 0.5f, 4.5f, 3.5f);
        item = &static_cast<TDrawField &>(box->Children.AddItem(std::make_unique<TDrawField>()));
        setBox(*item, 1, 1, 2, 2);
        auto &child = static_cast<TDrawField &>(item->Children.AddItem(std::make_unique<TDrawField>()));
        setBox(child, 0.25f, 0.25f, 0.75f, 0.5f);
        line = &static_cast<TDrawLine &>(box->Children.AddItem(std::make_unique<TDrawLine>()));
        setBox(*line, 1, 1, 3, 2);
    }
    // Uses the direct setters because the corners change one at a time and the steps between may
    // be invalid. Going from (1, 1)-(2, 2) to (1, 2)-(3, 3.5), the box has y1 = y2 = 2 for a
    // moment, a zero height that CanResize refuses.
    static void setBox(engine::TDrawRect &rect, float x1, float y1, float x2, float y2)
    {
        rect.SetX1Direct(x1);
        rect.SetY1Direct(y1);
        rect.SetX2Direct(x2);
        rect.SetY2Direct(y2);
    }

    TDrawPage page;
    TDrawField *box = nullptr;
    TDrawField *item = nullptr;
    TDrawLine *line = nullptr;
};

struct ResizeCase
{
    const char *name;
    // Y comes before x, in the order CanResize takes them and the reverse of setBox: {1, 1, 1.5,
    // 1.75} is 0.5 high and 0.75 wide.
    float y1, x1, y2, x2;
    bool accepted;
};

// The item's parent is 4 wide and 3 high; its child reaches to x 0.75 and y 0.5.
const ResizeCase itemResizeCases[] = {
    {"Unchanged", 1, 1, 2, 2, true},
    {"ToTheParentsEdges", 0, 0, 3, 4, true},
    {"AboveTheParent", -0.25f, 1, 2, 2, false},
    {"LeftOfTheParent", 1, -0.25f, 2, 2, false},
    {"BelowTheParent", 1, 1, 3.25f, 2, false},
    {"RightOfTheParent", 1, 1, 2, 4.25f, false},
    {"NoHeight", 2, 1, 2, 2, false},
    {"NoWidth", 1, 2, 2, 2, false},
    {"TurnedOver", 2, 1, 1, 2, false},
    {"ChildJustFits", 1, 1, 1.5f, 1.75f, true},
    {"ChildTooWide", 1, 1, 1.5f, 1.5f, false},
    {"ChildTooHigh", 1, 1, 1.25f, 1.75f, false},
};

class ItemResizeTest : public testcases::TestWithCase<ResizeCase>
{
};

// Edges may touch but not cross, for the parent and for the child: a box 0.75 wide and 0.5 high
// just holds the child, one 0.5 wide does not. The item's handles stick out 0.025 past its edges,
// yet the unchanged box is accepted, so handles must not count as children in this check.
CASE_TEST(ItemResizeTest, CanResize)
{
    const Scene scene;
    const ResizeCase &row = GetParam();
    EXPECT_EQ(scene.item->CanResize(row.y1, row.x1, row.y2, row.x2), row.accepted);
}

INSTANTIATE_CASES(Box, ItemResizeTest, itemResizeCases,
    [](const testing::TestParamInfo<ResizeCase> &row) { return std::string(row.param.name); });

// A line may run any way, as long as both ends stay inside the 4 x 3 parent.
const ResizeCase lineResizeCases[] = {
    {"Downward", 0, 0, 3, 4, true},
    {"Upward", 3, 0, 0, 4, true},
    {"Backward", 1, 4, 1, 0, true},
    {"Point", 1, 1, 1, 1, true},
    {"EndBelow", 0, 0, 3.25f, 4, false},
    {"StartLeft", 0, -0.25f, 3, 4, false},
    {"EndRight", 0, 0, 3, 4.25f, false},
    {"StartAbove", -0.25f, 0, 3, 4, false},
};

class LineResizeTest : public testcases::TestWithCase<ResizeCase>
{
};

// Unlike a box, a line may have its ends swapped or equal, so x1 = 4 with x2 = 0 passes; the
// parent's limits alone decide.
CASE_TEST(LineResizeTest, CanResize)
{
    const Scene scene;
    const ResizeCase &row = GetParam();
    EXPECT_EQ(scene.line->CanResize(row.y1, row.x1, row.y2, row.x2), row.accepted);
}

INSTANTIATE_CASES(Line, LineResizeTest, lineResizeCases,
    [](const testing::TestParamInfo<ResizeCase> &row) { return std::string(row.param.name); });

struct MoveCase
{
    const char *name;
    // The new top-left corner relative to the parent, x first, unlike ResizeCase.
    InchPoint to;
    bool accepted;
};

// The 1 x 1 item inside its 4 x 3 parent.
const MoveCase moveCases[] = {
    {"TopLeftCorner", {0, 0}, true},
    {"BottomRightCorner", {3, 2}, true},
    {"PastTheRight", {3.25f, 2}, false},
    {"PastTheBottom", {3, 2.25f}, false},
    {"LeftOfTheParent", {-0.25f, 0}, false},
    {"AboveTheParent", {0, -0.25f}, false},
};

class MoveTest : public testcases::TestWithCase<MoveCase>
{
};

// A move keeps the size, so the furthest corner is the parent's size less the item's: (4 - 1, 3 -
// 1) = (3, 2). At x = 3.25 the right edge would be at 4.25, outside the 4 wide parent.
CASE_TEST(MoveTest, CanMoveTo)
{
    const Scene scene;
    EXPECT_EQ(scene.item->CanMoveTo(GetParam().to), GetParam().accepted);
}

INSTANTIATE_CASES(Box, MoveTest, moveCases,
    [](const testing::TestParamInfo<MoveCase> &row) { return std::string(row.param.name); });

TEST(GeometryTest, CornersOfABox)
{
    Scene scene;
    Scene::setBox(*scene.item, 1, 2, 3, 3.5f);
    EXPECT_EQ(scene.item->GetTopLeft(), (InchPoint{1, 2}));
    EXPECT_EQ(scene.item->GetTopRight(), (InchPoint{3, 2}));
    EXPECT_EQ(scene.item->GetBottomRight(), (InchPoint{3, 3.5f}));
    EXPECT_EQ(scene.item->GetBottomLeft(), (InchPoint{1, 3.5f}));
    // Exact comparison of floats works here because halves and quarters have exact binary values.
    EXPECT_EQ(scene.item->GetWidth(), 2);
    EXPECT_EQ(scene.item->GetHeight(), 1.5f);
}

TEST(GeometryTest, BottomLeftOfTheIssuesBox)
{
    TDrawPage page;
    Scene::setBox(page, 1, 2, 3, 4);
    EXPECT_EQ(page.GetBottomLeft(), (InchPoint{1, 4}));
}

TEST(GeometryTest, CheckedSettersLeaveTheBoxWhenRefused)
{
    Scene scene;
    // With X2 at 2 this would leave no width, and the next call would turn the box over; both are
    // dropped without an exception, so a caller sees a refusal only by reading the value back.
    scene.item->SetX1(2);
    scene.item->SetX1(2.5f);
    EXPECT_EQ(scene.item->GetX1(), 1);
    // Refused because 4.5 is past the 4 wide parent; y stays as it was too.
    scene.item->SetBottomRight({4.5f, 2});
    EXPECT_EQ(scene.item->GetBottomRight(), (InchPoint{2, 2}));
    scene.item->SetX1(0.5f);
    EXPECT_EQ(scene.item->GetX1(), 0.5f);
    scene.item->SetTopLeft({0.25f, 0.75f});
    EXPECT_EQ(scene.item->GetTopLeft(), (InchPoint{0.25f, 0.75f}));
}

TEST(GeometryTest, OriginAddsTheParentsOriginsButNotTheRootsBox)
{
    Scene scene;
    Scene::setBox(scene.page, 2, 2, 10.5f, 13);
    EXPECT_EQ(scene.page.GetOrigin(), (InchPoint{0, 0}));
    // 0.5 from the box plus 1 from the item; the page's own 2 is left out.
    EXPECT_EQ(scene.item->GetOrigin(), (InchPoint{1.5f, 1.5f}));
    // ContainsPoint takes page coordinates. The item covers 1.5 to 2.5 both ways with its edges
    // included, so both bottom corners are inside and 2.625 is below.
    EXPECT_TRUE(scene.item->ContainsPoint(1.5f, 2.5f));
    EXPECT_TRUE(scene.item->ContainsPoint(2.5f, 2.5f));
    EXPECT_FALSE(scene.item->ContainsPoint(2.5f, 2.625f));
}

TEST(GeometryTest, HandlesSitOnCornersAndEdgeMiddles)
{
    Scene scene;
    Scene::setBox(*scene.item, 1, 1, 3, 2);
    // Handle k centred on (0,0) (W/2,0) (W,0) (W,H/2) (W,H) (W/2,H) (0,H) (0,H/2), W = 2, H = 1.
    const InchPoint centres[] = {{0, 0}, {1, 0}, {2, 0}, {2, 0.5f}, {2, 1}, {1, 1}, {0, 1}, {0, 0.5f}};
    // The handles fill the first eight child slots, so an item's ordinary children start at slot
    // 8. Code that walks Children by index has to allow for this.
    for (int k = 0; k < engine::THandleRect::HandleCount; ++k) {
        const auto &handle =
            dynamic_cast<const engine::THandleBox &>(*scene.item->Children.GetItem(static_cast<std::size_t>(k)));
        EXPECT_EQ(handle.HandleIndex, k);
        // A handle is 0.05 wide, so it starts 0.025 before its centre: handle 4, centred on (2,
        // 1), starts at (1.975, 0.975). The tolerance is needed since 0.05 has no exact float
        // value.
        EXPECT_NEAR(handle.GetX1(), centres[k].x - 0.025, 1e-6) << k;
        EXPECT_NEAR(handle.GetY1(), centres[k].y - 0.025, 1e-6) << k;
        EXPECT_NEAR(handle.GetWidth(), 0.05, 1e-6) << k;
        EXPECT_NEAR(handle.GetHeight(), 0.05, 1e-6) << k;
    }
    // Handles k and k + 4 lie opposite each other and pull along the same direction, so the four
    // shapes repeat.
    const Qt::CursorShape cursors[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
        Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    for (int k = 0; k < engine::THandleRect::HandleCount; ++k)
        EXPECT_EQ(scene.item->GetHandleCursor(k), cursors[k]) << k;
}

TEST(GeometryTest, ALineIsHitNearItsDiagonalOnly)
{
    // The line runs from (1.5, 1.5) to (3.5, 2.5) on the page: direction (2, 1), normal (-1, 2) / sqrt 5.
    const Scene scene;
    const double root5 = std::sqrt(5.0);
    // Steps from the line's middle, (2.5, 2), along the unit normal, so the argument is the true
    // distance from the line. For 0.05 the point is about (2.478, 2.045).
    const auto awayFromMiddle = [&](double distance) {
        return InchPoint{static_cast<float>(2.5 - distance / root5), static_cast<float>(2.0 + 2 * distance / root5)};
    };
    const InchPoint near = awayFromMiddle(0.015);
    const InchPoint far = awayFromMiddle(0.05);
    EXPECT_TRUE(scene.line->HitTest(near));
    // The far point is still inside the line's bounding box, which shows that HitTest goes by
    // distance from the line and not by ContainsPoint.
    EXPECT_TRUE(scene.line->ContainsPoint(far.x, far.y));
    EXPECT_FALSE(scene.line->HitTest(far));
    EXPECT_NEAR(scene.line->SquaredDistanceToSegment(far), 0.05 * 0.05, 1e-6);
    // Beyond an end the distance past it counts: on the extension, 0.2 past (3.5, 2.5) in x and 0.1 in y.
    EXPECT_NEAR(scene.line->SquaredDistanceToSegment({3.7f, 2.6f}), 0.2 * 0.2, 1e-6);
}

TEST(GeometryTest, HitTestFindsTheDeepestItemAndHandles)
{
    Scene scene;
    // The item's bottom-right handle is centred on its corner, (2.5, 2.5) on the page.
    auto *onHandle = HitTestDrawItemXY(&scene.page, 2.51f, 2.51f);
    // The handle covers 2.475 to 2.525 both ways while the item ends at 2.5, so 2.51 hits the
    // handle outside its item's box. A search that gave up on an item whose own box misses the
    // point would lose this hit.
    ASSERT_NE(dynamic_cast<engine::THandleBox *>(onHandle), nullptr);
    EXPECT_EQ(dynamic_cast<engine::THandleBox *>(onHandle)->HandleIndex, 4);
    EXPECT_EQ(onHandle->Parent, scene.item);
    // In the item this is (0.5, 0.8), below the child that ends at y 0.5, and the line passes well
    // above it, so the item itself is the deepest hit.
    EXPECT_EQ(HitTestDrawItemXY(&scene.page, 2.0f, 2.3f), scene.item);
    EXPECT_EQ(HitTestDrawItemXY(&scene.page, 4.0f, 3.0f), scene.box);
    EXPECT_EQ(HitTestDrawItemXY(&scene.page, 6.0f, 6.0f), &scene.page);
    // Right of the 8.5 wide page, so not even the root is returned.
    EXPECT_EQ(HitTestDrawItemXY(&scene.page, 9.0f, 6.0f), nullptr);
}

TEST(GeometryTest, AssignRectsCopiesBoxesOnly)
{
    Scene scene;
    TDrawPage copy;
    copy.Children.AssignRects(scene.box->Children);
    // Eight handles, the item and the line.
    ASSERT_EQ(copy.Children.count(), 10u);
    // Slot 8 comes after the eight handles, in the source's order.
    const engine::TDrawRect &item = *copy.Children.GetItem(8);
    EXPECT_EQ(item.GetTopLeft(), (InchPoint{1, 1}));
    EXPECT_EQ(item.GetBottomRight(), (InchPoint{2, 2}));
    // The source item has a child and handles of its own; the copy goes one level deep.
    EXPECT_EQ(item.Children.count(), 0u);
    EXPECT_EQ(item.Parent, &copy);
    // The copies are plain rectangles without ItemType or ItemIndex, so code that needs those must
    // use the source items.
    EXPECT_EQ(dynamic_cast<const engine::TDrawRoot *>(&item), nullptr);
}

using SearchTest = FormsFixture;

TEST_F(SearchTest, ByNameIsExactCaseAndByIndexDepthFirst)
{
    const auto root = loadForm(10);
    // Stops the test on null before the next line reads through the pointer.
    ASSERT_NE(engine::FindDrawItemByName(root.get(), "InsuredName"), nullptr);
    EXPECT_EQ(engine::FindDrawItemByName(root.get(), "InsuredName")->ItemIndex, 104);
    EXPECT_EQ(engine::FindDrawItemByName(root.get(), "insuredname"), nullptr);
    EXPECT_EQ(engine::FindDrawItemByName(root.get(), "INSUREDNAME"), nullptr);
    ASSERT_NE(engine::FindDrawItemByIndex(root.get(), 141), nullptr);
    EXPECT_EQ(engine::FindDrawItemByIndex(root.get(), 141)->ItemName, "Photo");
    EXPECT_EQ(engine::FindDrawItemByIndex(root.get(), 142), nullptr);
}

TEST_F(SearchTest, SelectingDrawsOnlyOnAChange)
{
    const auto root = loadForm(10);
    // A reference into the tree that root owns, valid only while root lives.
    auto &item = *engine::FindDrawItemByIndex(root.get(), 104);
    item.SetSelected(true);
    EXPECT_TRUE(item.Selected);
    // Selected is the wanted state and DrawnSelected the one last drawn. SetSelected brings both
    // to true, and Print then clears the drawn one although nothing here deselects the item.
    EXPECT_TRUE(item.DrawnSelected);
    root->Print();
    EXPECT_FALSE(item.DrawnSelected);
}

} // namespace
} // namespace formstest
