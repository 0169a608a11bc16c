// Geometry, tree operations and the loading of a form's tree.
#include "engine/TDrawRect.h"

#include <db/Dataset.h>
#include <text/Errors.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

bool isHandle(const TDrawRect &item)
{
    return dynamic_cast<const THandleBox *>(&item) != nullptr;
}

// A box-only copy. The original's base class had no rule for checked changes.
class BoxCopy : public TDrawRect
{
public:
    explicit BoxCopy(const TDrawRect &other)
    {
        // Takes over the four coordinates only; parent, children and item type are not copied.
        X1 = other.GetX1();
        Y1 = other.GetY1();
        X2 = other.GetX2();
        Y2 = other.GetY2();
    }
    // Both checks refuse, so the checked setters leave a copy unchanged and only the direct ones
    // can alter it.
    bool CanMoveTo(InchPoint) const override { return false; }
    bool CanResize(float, float, float, float) const override { return false; }
};

} // namespace

// While this is true, freeing an item also deletes its row in the form table, so it has to be off
// whenever a tree is merely dropped from memory.
bool DeleteItemsOnFree = false;

// TDrawRectList

TDrawRectList::~TDrawRectList()
{
    clear();
}

TDrawRect &TDrawRectList::AddItem(std::unique_ptr<TDrawRect> item)
{
    // The parent link is what leads an item to its table, form index and origin. The returned
    // reference stays valid when the vector grows, as the vector holds pointers to the items.
    item->Parent = Owner;
    m_items.push_back(std::move(item));
    return *m_items.back();
}

void TDrawRectList::DeleteItem(std::size_t index)
{
    // Frees the item with its whole subtree, and with DeleteItemsOnFree set their rows too. The
    // index must be below count().
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
}

void TDrawRectList::AssignRects(const TDrawRectList &other)
{
    // The other list must not be this one, as it would be empty before the copying starts. Only
    // the direct items are copied, each as a plain box.
    clear();
    for (const auto &item : other.m_items)
        AddItem(TDrawRect::CreateCopy(*item));
}

void TDrawRectList::DrawAll()
{
    for (const auto &item : m_items)
        item->DrawOnPreview();
}

void TDrawRectList::NotifyAll()
{
    for (const auto &item : m_items)
        item->NotifyChildren();
}

void TDrawRectList::PrintAll()
{
    for (const auto &item : m_items)
        item->Print();
}

void TDrawRectList::clear()
{
    // Last to first, and each item out of the list before it is freed: a freed item that deletes
    // its row still finds its parent whole.
    while (!m_items.empty()) {
        std::unique_ptr<TDrawRect> item = std::move(m_items.back());
        m_items.pop_back();
        item.reset();
    }
}

// TDrawRect

TDrawRect::~TDrawRect()
{
    // A TDrawRoot has already cleared its children in its own destructor. At this point it no
    // longer counts as a TDrawRoot, so children freed only here would find no table and leave
    // their rows behind.
    Children.clear();
}

std::unique_ptr<TDrawRect> TDrawRect::CreateCopy(const TDrawRect &other)
{
    return std::make_unique<BoxCopy>(other);
}

void TDrawRect::SetY1Direct(float value)
{
    Y1 = value;
}

void TDrawRect::SetY1(float value)
{
    // CanResize() takes the whole box in the order top, left, bottom, right. A refused value is
    // dropped without a sign to the caller.
    if (CanResize(value, X1, Y2, X2))
        Y1 = value;
}

void TDrawRect::SetX1Direct(float value)
{
    X1 = value;
}

void TDrawRect::SetX1(float value)
{
    if (CanResize(Y1, value, Y2, X2))
        X1 = value;
}

void TDrawRect::SetY2Direct(float value)
{
    Y2 = value;
}

void TDrawRect::SetY2(float value)
{
    if (CanResize(Y1, X1, value, X2))
        Y2 = value;
}

void TDrawRect::SetX2Direct(float value)
{
    X2 = value;
}

void TDrawRect::SetX2(float value)
{
    if (CanResize(Y1, X1, Y2, value))
        X2 = value;
}

void TDrawRect::SetTopLeft(InchPoint point)
{
    // Both coordinates are checked together, so a corner moves as a whole or not at all. Two
    // single setters could accept one half of the move and refuse the other.
    if (CanResize(point.y, point.x, Y2, X2)) {
        X1 = point.x;
        Y1 = point.y;
    }
}

void TDrawRect::SetTopRight(InchPoint point)
{
    if (CanResize(point.y, X1, Y2, point.x)) {
        X2 = point.x;
        Y1 = point.y;
    }
}

void TDrawRect::SetBottomRight(InchPoint point)
{
    if (CanResize(Y1, X1, point.y, point.x)) {
        X2 = point.x;
        Y2 = point.y;
    }
}

void TDrawRect::SetBottomLeft(InchPoint point)
{
    if (CanResize(Y1, point.x, point.y, X2)) {
        X1 = point.x;
        Y2 = point.y;
    }
}

bool TDrawRect::HitTest(InchPoint point) const
{
    return ContainsPoint(point.x, point.y);
}

bool TDrawRect::ContainsPoint(float x, float y) const
{
    const InchPoint origin = GetOrigin();
    // The edges belong to the box: with an origin of 1 and a width of 2, x hits from 1 to 3
    // inclusive. The point is measured from the top item's origin, not from the parent.
    return origin.x <= x && x <= origin.x + GetWidth() && origin.y <= y && y <= origin.y + GetHeight();
}

void TDrawRect::DrawOnPreview()
{
    Children.DrawAll();
}

void TDrawRect::NotifyChildren()
{
    Children.NotifyAll();
}

void TDrawRect::Print()
{
    Children.PrintAll();
}

InchPoint TDrawRect::GetOrigin() const
{
    // The top item is the zero point whatever its own X1 and Y1 are. A field at 1 inside margins
    // at 0.5 therefore lies at 1.5.
    if (Parent == nullptr)
        return {};
    const InchPoint parentOrigin = Parent->GetOrigin();
    return {parentOrigin.x + X1, parentOrigin.y + Y1};
}

double TDrawRect::SquaredDistanceToSegment(InchPoint point) const
{
    const InchPoint origin = GetOrigin();
    const double ax = origin.x, ay = origin.y;
    const double width = GetWidth(), height = GetHeight();
    const double bx = ax + width, by = ay + height;
    const double px = point.x, py = point.y;

    // The distance by which a value lies beyond the two ends, or 0 between them. The ends may come
    // in either order, as a line may run up or to the left.
    const auto outside = [](double value, double end1, double end2) {
        const double low = std::min(end1, end2), high = std::max(end1, end2);
        return value < low ? low - value : value > high ? value - high : 0.0;
    };
    const double dx = outside(px, ax, bx);
    const double dy = outside(py, ay, by);

    double lineDistance = 0;
    // A segment of no length is caught here as well, which keeps the division below from dividing
    // by zero.
    if (width == 0) {
        lineDistance = (px - ax) * (px - ax);
    } else if (height == 0) {
        lineDistance = (py - ay) * (py - ay);
    } else {
        // The foot of the perpendicular lies at t along the segment's direction.
        const double t = ((px - ax) * width + (py - ay) * height) / (width * width + height * height);
        // For a segment from (0, 0) to (3, 4) and the point (0, 5), t is 20 / 25 = 0.8, the foot
        // is (2.4, 3.2) and the squared distance is 5.76 + 3.24 = 9.
        const double footX = ax + t * width, footY = ay + t * height;
        lineDistance = (px - footX) * (px - footX) + (py - footY) * (py - footY);
    }
    // The distance to the endless line alone would be 0 for a point that lies on it past an end.
    // For the segment (0, 0) to (4, 0) and the point (7, 0), dx is 3 and the result 9.
    return std::max({lineDistance, dx * dx, dy * dy});
}

// TDrawPage and the handle classes

TDrawPage::TDrawPage()
{
    ItemType = ItemTypeCode::Page;
}

bool TDrawPage::CanMoveTo(InchPoint) const
{
    return true;
}

bool TDrawPage::CanResize(float, float, float, float) const
{
    return true;
}

THandleBox::THandleBox(int handleIndex)
    : HandleIndex(handleIndex)
{
    ItemType = ItemTypeCode::Handle;
    X2 = HandleSize;
    Y2 = HandleSize;
}

bool THandleBox::CanMoveTo(InchPoint) const
{
    return true;
}

bool THandleBox::CanResize(float, float, float, float) const
{
    return true;
}

THandleRect::THandleRect()
{
    ItemType = ItemTypeCode::Handle;
    // The handles come first in the list, before any stored child, so hit tests reach them first.
    // The derived constructors replace the item type set above.
    for (int handle = 0; handle < HandleCount; ++handle)
        Children.AddItem(std::make_unique<THandleBox>(handle));
}

void THandleRect::SetY1Direct(float value)
{
    TDrawRoot::SetY1Direct(value);
    // Handle positions depend on the item's width and height, so each setter that can change a
    // coordinate has to lay them out again.
    LayoutHandles();
}

void THandleRect::SetY1(float value)
{
    TDrawRoot::SetY1(value);
    LayoutHandles();
}

void THandleRect::SetX1Direct(float value)
{
    TDrawRoot::SetX1Direct(value);
    LayoutHandles();
}

void THandleRect::SetX1(float value)
{
    TDrawRoot::SetX1(value);
    LayoutHandles();
}

void THandleRect::SetY2Direct(float value)
{
    TDrawRoot::SetY2Direct(value);
    LayoutHandles();
}

void THandleRect::SetY2(float value)
{
    TDrawRoot::SetY2(value);
    LayoutHandles();
}

void THandleRect::SetX2Direct(float value)
{
    TDrawRoot::SetX2Direct(value);
    LayoutHandles();
}

void THandleRect::SetX2(float value)
{
    TDrawRoot::SetX2(value);
    LayoutHandles();
}

void THandleRect::SetTopLeft(InchPoint point)
{
    TDrawRoot::SetTopLeft(point);
    LayoutHandles();
}

void THandleRect::SetTopRight(InchPoint point)
{
    TDrawRoot::SetTopRight(point);
    LayoutHandles();
}

void THandleRect::SetBottomRight(InchPoint point)
{
    TDrawRoot::SetBottomRight(point);
    LayoutHandles();
}

void THandleRect::SetBottomLeft(InchPoint point)
{
    TDrawRoot::SetBottomLeft(point);
    LayoutHandles();
}

bool THandleRect::CanMoveTo(InchPoint point) const
{
    if (Parent == nullptr)
        return true;
    // The point is relative to the parent, like X1 and Y1, and the whole item has to stay within
    // the parent's width and height.
    return point.x >= 0 && point.y >= 0 && point.x + GetWidth() <= Parent->GetWidth()
        && point.y + GetHeight() <= Parent->GetHeight();
}

bool THandleRect::CanResize(float y1, float x1, float y2, float x2) const
{
    if (Parent == nullptr)
        return true;
    float childrenWidth = 0;
    float childrenHeight = 0;
    for (std::size_t i = 0; i < Children.count(); ++i) {
        const TDrawRect &child = *Children.GetItem(i);
        // Handles reach half their size beyond the right and bottom edges. Counted as children,
        // they would make even the present size look too small.
        if (isHandle(child))
            continue;
        // The farthest child edge sets the least size: with a child ending at 2.5, a width of 2 is
        // refused.
        childrenWidth = std::max({childrenWidth, child.GetX1(), child.GetX2()});
        childrenHeight = std::max({childrenHeight, child.GetY1(), child.GetY2()});
    }
    // The strict comparisons also refuse boxes that are empty or turned inside out.
    const bool insideParent =
        y1 >= 0 && x1 >= 0 && y2 <= Parent->GetHeight() && y1 < y2 && x2 <= Parent->GetWidth() && x1 < x2;
    const bool childrenStillFit = std::abs(x2 - x1) >= childrenWidth && std::abs(y2 - y1) >= childrenHeight;
    return insideParent && childrenStillFit;
}

Qt::CursorShape THandleRect::GetHandleCursor(int handleIndex) const
{
    // Handles are numbered clockwise from the top left corner, as LayoutHandles() places them, so
    // opposite handles are four apart and share a cursor.
    switch (handleIndex) {
    case 0:
    case 4:
        return Qt::SizeFDiagCursor;
    case 1:
    case 5:
        return Qt::SizeVerCursor;
    case 2:
    case 6:
        return Qt::SizeBDiagCursor;
    case 3:
    case 7:
        return Qt::SizeHorCursor;
    default:
        return Qt::ArrowCursor;
    }
}

void THandleRect::DrawHandles()
{
    for (std::size_t i = 0; i < Children.count(); ++i) {
        TDrawRect &child = *Children.GetItem(i);
        if (isHandle(child))
            child.DrawOnPreview();
    }
}

void THandleRect::LayoutHandles()
{
    const float width = GetWidth();
    const float height = GetHeight();
    // The order of this table defines the handle numbers. For an item 4 wide and 2 high, handle 3
    // is centred on (4, 1), the middle of the right edge.
    const InchPoint centres[HandleCount] = {{0, 0}, {width / 2, 0}, {width, 0}, {width, height / 2}, {width, height},
        {width / 2, height}, {0, height}, {0, height / 2}};
    constexpr float Half = LaidOutHandleSize / 2;
    for (std::size_t i = 0; i < Children.count(); ++i) {
        auto *handle = dynamic_cast<THandleBox *>(Children.GetItem(i));
        if (handle == nullptr || handle->HandleIndex < 0 || handle->HandleIndex >= HandleCount)
            continue;
        const InchPoint centre = centres[handle->HandleIndex];
        // The direct setters are needed because these positions are computed, not requested, and
        // half of a corner handle lies at negative coordinates.
        handle->SetX1Direct(centre.x - Half);
        handle->SetY1Direct(centre.y - Half);
        handle->SetX2Direct(centre.x + Half);
        handle->SetY2Direct(centre.y + Half);
    }
}

void THandleRect::printChildren()
{
    for (std::size_t i = 0; i < Children.count(); ++i) {
        TDrawRect &child = *Children.GetItem(i);
        // Handles are aids for editing and must not appear on paper.
        if (!isHandle(child))
            child.Print();
    }
}

void THandleRect::drawChildren()
{
    for (std::size_t i = 0; i < Children.count(); ++i) {
        TDrawRect &child = *Children.GetItem(i);
        if (!isHandle(child))
            child.DrawOnPreview();
    }
}

TPageMargins::TPageMargins()
{
    ItemType = ItemTypeCode::Margins;
}

TDrawField::TDrawField()
{
    ItemType = ItemTypeCode::Field;
}

TDrawLine::TDrawLine()
{
    ItemType = ItemTypeCode::Line;
}

bool TDrawLine::CanResize(float y1, float x1, float y2, float x2) const
{
    if (Parent == nullptr)
        return true;
    const float height = Parent->GetHeight();
    const float width = Parent->GetWidth();
    const auto within = [](float value, float limit) { return 0 <= value && value <= limit; };
    // Each end only has to lie within the parent. Unlike in THandleRect, the second end may be
    // above or left of the first, and a flat or upright line is allowed.
    return within(y1, height) && within(x1, width) && within(y2, height) && within(x2, width);
}

bool TDrawLine::HitTest(InchPoint point) const
{
    // Measures from the line itself, since its box would also be hit far away from a slanted line
    // and have no area for a level one.
    return std::sqrt(SquaredDistanceToSegment(point)) < HitDistance;
}

TStaticFormText::TStaticFormText()
{
    ItemType = ItemTypeCode::StaticText;
}

TDynamicText::TDynamicText()
{
    ItemType = ItemTypeCode::DynamicText;
}

TStaticImage::TStaticImage()
{
    ItemType = ItemTypeCode::StaticImage;
}

TDynamicImage::TDynamicImage()
{
    ItemType = ItemTypeCode::DynamicImage;
}

std::unique_ptr<TDrawRoot> MakeDrawItem(ItemTypeCode type)
{
    switch (type) {
    case ItemTypeCode::Page:
        return std::make_unique<TDrawPage>();
    case ItemTypeCode::Margins:
        return std::make_unique<TPageMargins>();
    case ItemTypeCode::Field:
        return std::make_unique<TDrawField>();
    case ItemTypeCode::Line:
        return std::make_unique<TDrawLine>();
    case ItemTypeCode::StaticText:
        return std::make_unique<TStaticFormText>();
    case ItemTypeCode::DynamicText:
        return std::make_unique<TDynamicText>();
    case ItemTypeCode::StaticImage:
        return std::make_unique<TStaticImage>();
    case ItemTypeCode::DynamicImage:
        return std::make_unique<TDynamicImage>();
    case ItemTypeCode::Handle:
        break;
    }
    // Null for handles and for numbers outside the enumeration, so callers have to check the type
    // before or the result after.
    return nullptr;
}

std::unique_ptr<TDrawRoot> CreateForTable(ItemTypeCode type, db::Dataset *Table, std::int32_t FormIndex)
{
    std::unique_ptr<TDrawRoot> item = MakeDrawItem(type);
    if (item) {
        item->Table = Table;
        item->FormIndex = FormIndex;
        // Marks an item without a row: SaveToTable() finds no key with -1, inserts a row and takes
        // over its index.
        item->ItemIndex = -1;
    }
    return item;
}

// Tree searches

TDrawRect *HitTestDrawItem(TDrawRect *item, InchPoint point)
{
    // Children are asked before the item itself, so the innermost hit wins; among siblings it is
    // the first in the list. A child is found even where it reaches beyond its parent.
    for (std::size_t i = 0; i < item->Children.count(); ++i) {
        if (TDrawRect *found = HitTestDrawItem(item->Children.GetItem(i), point))
            return found;
    }
    return item->HitTest(point) ? item : nullptr;
}

TDrawRect *HitTestDrawItemXY(TDrawRect *item, float x, float y)
{
    return HitTestDrawItem(item, {x, y});
}

namespace {

template <typename Matches> TDrawRoot *findDrawItem(TDrawRect *item, const Matches &matches)
{
    // The item itself is tested before its children. One that is not a TDrawRoot cannot match, but
    // its children are still searched.
    if (auto *root = dynamic_cast<TDrawRoot *>(item); root != nullptr && matches(*root))
        return root;
    for (std::size_t i = 0; i < item->Children.count(); ++i) {
        if (TDrawRoot *found = findDrawItem(item->Children.GetItem(i), matches))
            return found;
    }
    return nullptr;
}

} // namespace

TDrawRoot *FindDrawItemByIndex(TDrawRect *item, std::int32_t index)
{
    return findDrawItem(item, [index](const TDrawRoot &candidate) { return candidate.ItemIndex == index; });
}

TDrawRoot *FindDrawItemByName(TDrawRect *item, const std::string &name)
{
    // When several items share a name, the first in tree order is returned; null when there is
    // none.
    return findDrawItem(item, [&name](const TDrawRoot &candidate) { return candidate.ItemName == name; });
}

// Loading a form

namespace {

bool rowHasType(db::Dataset &table, ItemTypeCode type)
{
    // The end of the table is tested first, so no field is read when there is no row.
    return !table.eof() && table.fieldByName("ItemType").asInteger() == static_cast<std::int32_t>(type);
}

// Types 1 to 7: the page comes first and only once, handles are never stored.
bool isLoadableChildType(std::int32_t type)
{
    return type >= static_cast<std::int32_t>(ItemTypeCode::Margins)
        && type <= static_cast<std::int32_t>(ItemTypeCode::DynamicImage);
}

} // namespace

void LoadFormPage(std::unique_ptr<TDrawPage> &Root, db::Dataset *Table, std::int32_t FormId)
{
    // Must come before Root is reset, or freeing the old tree could delete its rows from the
    // table.
    DeleteItemsOnFree = false;
    Root.reset();
    Root = std::make_unique<TDrawPage>();
    // A form id of 0 or less leaves an empty page that has no table.
    if (FormId <= 0)
        return;

    Root->FormIndex = FormId;
    // Limits the table to the rows of this one form. The code below relies on their order: page,
    // then margins, then each parent before its children.
    Table->setRange({FormId}, {FormId});
    // Has to be set before the first LoadFromTable(), as each item finds its table through the
    // page.
    Root->Table = Table;
    Table->first();

    if (!rowHasType(*Table, ItemTypeCode::Page))
        throw platform::DamagedInputError("First record must be page definition.");
    Root->LoadFromTable();
    Table->next();
    // Only checks the margins row and does not step past it; the loop below loads it as its first
    // item.
    if (!rowHasType(*Table, ItemTypeCode::Margins))
        throw platform::DamagedInputError("Second record must be margin definitions.");

    for (; !Table->eof(); Table->next()) {
        const std::int32_t type = Table->fieldByName("ItemType").asInteger();
        TDrawRoot *parent = FindDrawItemByIndex(Root.get(), Table->fieldByName("ParentIndex").asInteger());
        // A row is passed over when its parent has not been loaded yet or its type cannot be a
        // child. The type check also ensures that MakeDrawItem() does not return null below.
        if (parent == nullptr || !isLoadableChildType(type))
            continue;
        // The item joins its parent before it loads, because requireTable() climbs the parent
        // links. The cast holds since MakeDrawItem() creates nothing but TDrawRoot items.
        auto &item = static_cast<TDrawRoot &>(parent->Children.AddItem(MakeDrawItem(static_cast<ItemTypeCode>(type))));
        item.LoadFromTable();
    }
    // Lifts the limit to this form, so that later users of the table see all rows again.
    Table->cancelRange();
}

} // namespace engine
