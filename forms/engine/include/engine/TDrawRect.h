// The item tree of a claim form: the page at the root, its margins and the field boxes, lines,
// static and dynamic texts and images below, each with a box in single-precision inches relative
// to its parent's top-left corner. The tree is loaded from FORMITEM.DB (LoadFormPage), searched,
// hit-tested, drawn on the preview and printed on the report (FormDrawing.h); the setters, corner
// operations, selection and grab handles serve an item designer. Dynamic texts evaluate their
// templates through the shared interpreter: an Interpreter2Owner holds it while they print or draw.
// Main thread only.
#pragma once

#include "engine/FormDrawing.h"
#include "engine/FormTables.h"

#include <report/MemoBuffer.h>

#include <QImage>
#include <Qt>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace db {
class Dataset;
}

namespace engine {

struct InchPoint
{
    float x = 0;
    float y = 0;

    friend bool operator==(const InchPoint &, const InchPoint &) = default;
};

class TDrawRect;
class TDrawRoot;

// The children of one item, owned: freed with the list.
class TDrawRectList
{
public:
    explicit TDrawRectList(TDrawRect *owner)
        : Owner(owner)
    {
    }
    ~TDrawRectList();
    TDrawRectList(const TDrawRectList &) = delete;
    TDrawRectList &operator=(const TDrawRectList &) = delete;

    // Makes the list's owner the item's parent and appends it.
    TDrawRect &AddItem(std::unique_ptr<TDrawRect> item);
    // REQUIRES: index < count().
    void DeleteItem(std::size_t index);
    // Frees its items, then takes a box-only copy of each item of `other`.
    void AssignRects(const TDrawRectList &other);
    void DrawAll();
    void NotifyAll();
    void PrintAll();

    // REQUIRES: index < count().
    TDrawRect *GetItem(std::size_t index) const { return m_items[index].get(); }
    std::size_t count() const { return m_items.size(); }
    void clear();

    TDrawRect *const Owner;

private:
    std::vector<std::unique_ptr<TDrawRect>> m_items;
};

class TDrawRect
{
public:
    TDrawRect() = default;
    virtual ~TDrawRect();
    TDrawRect(const TDrawRect &) = delete;
    TDrawRect &operator=(const TDrawRect &) = delete;

    // A copy of the box alone: no parent, no children. It can be read and moved unchecked; a checked
    // change finds no rule to allow it and is refused.
    static std::unique_ptr<TDrawRect> CreateCopy(const TDrawRect &other);

    float GetY1() const { return Y1; }
    virtual void SetY1Direct(float value);
    virtual void SetY1(float value);
    float GetX1() const { return X1; }
    virtual void SetX1Direct(float value);
    virtual void SetX1(float value);
    float GetY2() const { return Y2; }
    virtual void SetY2Direct(float value);
    virtual void SetY2(float value);
    float GetX2() const { return X2; }
    virtual void SetX2Direct(float value);
    virtual void SetX2(float value);

    InchPoint GetTopLeft() const { return {X1, Y1}; }
    virtual void SetTopLeft(InchPoint point);
    InchPoint GetTopRight() const { return {X2, Y1}; }
    virtual void SetTopRight(InchPoint point);
    InchPoint GetBottomRight() const { return {X2, Y2}; }
    virtual void SetBottomRight(InchPoint point);
    InchPoint GetBottomLeft() const { return {X1, Y2}; }
    virtual void SetBottomLeft(InchPoint point);

    float GetHeight() const { return Y2 - Y1; }
    void SetHeight(float height) { SetY2Direct(Y1 + height); }
    float GetWidth() const { return X2 - X1; }
    void SetWidth(float width) { SetX2Direct(X1 + width); }

    // Whether the item may have its top-left corner at the point.
    virtual bool CanMoveTo(InchPoint point) const = 0;
    // Whether the item may take the box, given in the order Y1, X1, Y2, X2.
    virtual bool CanResize(float y1, float x1, float y2, float x2) const = 0;
    virtual bool HitTest(InchPoint point) const;
    // Edges included, in absolute inches.
    virtual bool ContainsPoint(float x, float y) const;
    virtual void DrawOnPreview();
    virtual void NotifyChildren();
    virtual void Print();

    // The absolute top-left corner: (0, 0) for an item without a parent, whatever its own X1, Y1.
    InchPoint GetOrigin() const;
    // From the point to the segment from the origin to origin + (width, height): the largest of the
    // squared distance to the line through both ends and the squared distances by which the point
    // lies outside the segment's x and y ranges.
    double SquaredDistanceToSegment(InchPoint point) const;

    // Not owned; none for the root.
    TDrawRect *Parent = nullptr;
    TDrawRectList Children{this};

protected:
    float X1 = 0;
    float Y1 = 0;
    float X2 = 0;
    float Y2 = 0;
};

// When on, destroying a stored item deletes its row. Off; LoadFormPage turns it off.
extern bool DeleteItemsOnFree;

// An item that has a row in FORMITEM.DB.
class TDrawRoot : public TDrawRect
{
public:
    TDrawRoot() = default;
    ~TDrawRoot() override;

    virtual void SetSelected(bool value);
    virtual void SetHighlighted(bool value);
    // Reads the table's current row. REQUIRES: the root has a Table.
    virtual void LoadFromTable();
    // Writes the item's row, inserting it first when the table does not hold it.
    virtual void SaveToTable();

    // The root's Table and FormIndex.
    db::Dataset *GetTable() const;
    std::int32_t GetFormIndex() const;
    // The parent's ItemIndex; 0 for the root.
    std::int32_t GetParentItemIndex() const;
    // The item's outline on the preview with FieldOutlinePen.
    void DrawOutline(OutlineMode mode) const;

    void DrawOnPreview() override;
    void Print() override;

    // The FORMITEM.DB table and the form instance id; kept on the root only. Table is not owned.
    db::Dataset *Table = nullptr;
    std::int32_t FormIndex = 0;
    bool Selected = false;
    bool DrawnSelected = false;
    bool Highlighted = false;
    std::string ItemName;
    std::int32_t Color = 0; // blue-green-red, 0 black
    bool Logical2 = false;
    std::int32_t ItemIndex = -1; // -1 until stored
    ItemTypeCode ItemType = ItemTypeCode::Page;

protected:
    db::Dataset &requireTable() const;
};

// A new item of the type (page to dynamic image); nullptr for a grab handle or an unknown type.
std::unique_ptr<TDrawRoot> MakeDrawItem(ItemTypeCode type);
// MakeDrawItem, with the table and the form instance it belongs to, not yet stored.
std::unique_ptr<TDrawRoot> CreateForTable(ItemTypeCode type, db::Dataset *Table, std::int32_t FormIndex);

class TDrawPage : public TDrawRoot
{
public:
    TDrawPage();
    // The page is the outermost box: nothing constrains it.
    bool CanMoveTo(InchPoint point) const override;
    bool CanResize(float y1, float x1, float y2, float x2) const override;
};

class THandleBox : public TDrawRoot
{
public:
    static constexpr float HandleSize = 0.025f; // inches, before the first layout

    explicit THandleBox(int handleIndex);
    bool CanMoveTo(InchPoint point) const override;
    bool CanResize(float y1, float x1, float y2, float x2) const override;
    void DrawOnPreview() override;
    void SaveToTable() override;

    const int HandleIndex;
};

// An item with eight grab handles, its first eight children.
class THandleRect : public TDrawRoot
{
public:
    static constexpr int HandleCount = 8;
    static constexpr float LaidOutHandleSize = 0.05f; // inches

    THandleRect();

    void SetY1Direct(float value) override;
    void SetY1(float value) override;
    void SetX1Direct(float value) override;
    void SetX1(float value) override;
    void SetY2Direct(float value) override;
    void SetY2(float value) override;
    void SetX2Direct(float value) override;
    void SetX2(float value) override;
    void SetTopLeft(InchPoint point) override;
    void SetTopRight(InchPoint point) override;
    void SetBottomRight(InchPoint point) override;
    void SetBottomLeft(InchPoint point) override;
    bool CanMoveTo(InchPoint point) const override;
    bool CanResize(float y1, float x1, float y2, float x2) const override;
    void DrawOnPreview() override;
    void Print() override;

    // The sizing cursor of handle k (0 to 7).
    virtual Qt::CursorShape GetHandleCursor(int handleIndex) const;
    virtual void DrawHandles();
    // Centres each handle on its corner or edge midpoint of the item's own box.
    void LayoutHandles();

protected:
    void printChildren();
    void drawChildren();
};

class TPageMargins : public THandleRect
{
public:
    TPageMargins();
    void Print() override;
};

class TDrawField : public THandleRect
{
public:
    TDrawField();
};

class TDrawLine : public THandleRect
{
public:
    // How near a click must come to count as on the line.
    static constexpr double HitDistance = 0.02; // inches

    TDrawLine();
    bool CanResize(float y1, float x1, float y2, float x2) const override;
    bool HitTest(InchPoint point) const override;
    void Print() override;
    void LoadFromTable() override;
    void SaveToTable() override;

    std::int16_t PenStyle = 0; // 0 solid ... 6 inside frame
    std::int32_t PenWidth = 1; // > 0 printer dots (1/96 inch), < 0 hundredths of an inch
};

class TDrawText : public THandleRect
{
public:
    void SetHighlighted(bool value) override;
    void LoadFromTable() override;
    void SaveToTable() override;

    std::string FontName;
    int FontSize = 10; // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikeout = false;
    std::int16_t Justify = 1; // 0 centre, 1 left, 2 right, 3 block
    report::MemoBuffer Text;
};

class TStaticFormText : public TDrawText
{
public:
    TStaticFormText();
    void Print() override;
    void LoadFromTable() override;
    // Writes the angle too: a stored turned text would otherwise come back level.
    void SaveToTable() override;

    int Angle = 0; // degrees, counter-clockwise
};

class TDynamicText : public TDrawText
{
public:
    TDynamicText();
    void DrawOnPreview() override;
    void Print() override;
    void LoadFromTable() override;
    void SaveToTable() override;

    report::MemoBuffer Prompt; // the template; Text holds the answers
    bool Invisible = false;
    bool NoOutline = false; // the row's Logical2
};

class TStaticImage : public THandleRect
{
public:
    TStaticImage();
    void SetHighlighted(bool value) override;
    void DrawOnPreview() override;
    void Print() override;
    void LoadFromTable() override;
    void SaveToTable() override;

    QImage Bitmap; // null when the item has no image
};

class TDynamicImage : public THandleRect
{
public:
    TDynamicImage();
    void SetHighlighted(bool value) override;
    void DrawOnPreview() override;
    void Print() override;
    void LoadFromTable() override;
    void SaveToTable() override;

    QImage Bitmap; // the answer; null when there is none
    report::MemoBuffer Prompt;
};

// The deepest item under the point: each child's subtree in order, then the item itself.
TDrawRect *HitTestDrawItem(TDrawRect *item, InchPoint point);
TDrawRect *HitTestDrawItemXY(TDrawRect *item, float x, float y);
// Depth first in child order; nullptr when absent.
TDrawRoot *FindDrawItemByIndex(TDrawRect *item, std::int32_t index);
// Exact case.
TDrawRoot *FindDrawItemByName(TDrawRect *item, const std::string &name);

// Replaces Root by the tree of form instance FormId read from Table (FORMITEM.DB, open on its
// primary index); a bare page for FormId <= 0. Raises platform::DamagedInputError "First record
// must be page definition." or "Second record must be margin definitions." when the form's rows do
// not start with the page and its margins (the range then stays set); rows whose parent is not
// loaded before them, and rows of other types, are left out. REQUIRES: Table for FormId > 0.
void LoadFormPage(std::unique_ptr<TDrawPage> &Root, db::Dataset *Table, std::int32_t FormId);

} // namespace engine
