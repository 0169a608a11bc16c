// Reading and writing the items' rows of FORMITEM.DB.
#include "FormImages.h"
#include "engine/TDrawRect.h"

#include <core/GuardedTables.h>
#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <text/Errors.h>

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

// Inches as the items hold them. A value beyond single precision's range would not convert.
float inchesOf(db::Field field)
{
    // Converting a double outside the range of float is undefined behaviour, so 1e300 is first cut
    // to FLT_MAX, about 3.4e38.
    return static_cast<float>(std::clamp(field.asFloat(), -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

void showError(const std::string &text)
{
    dialogs::showMessage(dialogs::Style::Error, "Error", text, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

// Holds the table in the edit state from construction to post().
class RowEdit
{
public:
    explicit RowEdit(db::Dataset &table)
        : m_table(table)
    {
        // Raises when the edit state cannot be entered, so a RowEdit that exists can take field
        // values.
        RequireGuardedStep(core::EditTableGuarded(&m_table, FormTableContext));
    }
    ~RowEdit()
    {
        // Reached in the edit state when post() was not called or did not go through, for example
        // after an exception from a field. The changes are then dropped and the table is not left
        // editing.
        if (m_table.isEditing())
            m_table.cancel();
    }
    RowEdit(const RowEdit &) = delete;
    RowEdit &operator=(const RowEdit &) = delete;

    db::Field operator[](std::string_view name) { return m_table.fieldByName(name); }
    void post() { RequireGuardedStep(core::PostTableGuarded(&m_table, FormTableContext)); }

private:
    db::Dataset &m_table;
};

void storeBitmap(db::Field field, const QImage &bitmap)
{
    // ImageDataFromBitmap() must not be given a null image, so an item without a picture clears
    // the column.
    if (bitmap.isNull())
        field.clear();
    else
        field.setAsString(ImageDataFromBitmap(bitmap));
}

} // namespace

// TDrawRoot

TDrawRoot::~TDrawRoot()
{
    // The table and form index are found through the parents, so an item has to be freed before
    // its parent is gone.
    db::Dataset *table = GetTable();
    // A negative ItemIndex marks an item that was never saved and so has no row to delete.
    if (DeleteItemsOnFree && ItemIndex >= 0 && table != nullptr && table->isActive()) {
        // A destructor has no caller to stop: the user is told, as the guarded step tells its own.
        try {
            if (table->locate("Index;ItemIndex", {GetFormIndex(), ItemIndex}))
                core::DeleteRecordGuarded(table, FormTableContext);
        } catch (const platform::Error &error) {
            showError(error.what());
        }
    }
    // The children go while this item is still whole: each looks up its table through it.
    Children.clear();
}

db::Dataset *TDrawRoot::GetTable() const
{
    // Only the top item's Table counts; LoadFormPage() sets it on the page alone. The result is
    // null when the top item has no table or is not a TDrawRoot.
    const TDrawRect *top = this;
    while (top->Parent != nullptr)
        top = top->Parent;
    const auto *root = dynamic_cast<const TDrawRoot *>(top);
    return root == nullptr ? nullptr : root->Table;
}

std::int32_t TDrawRoot::GetFormIndex() const
{
    const TDrawRect *top = this;
    while (top->Parent != nullptr)
        top = top->Parent;
    const auto *root = dynamic_cast<const TDrawRoot *>(top);
    return root == nullptr ? 0 : root->FormIndex;
}

std::int32_t TDrawRoot::GetParentItemIndex() const
{
    const auto *parent = dynamic_cast<const TDrawRoot *>(Parent);
    // The page has no parent and so stores 0.
    return parent == nullptr ? 0 : parent->ItemIndex;
}

db::Dataset &TDrawRoot::requireTable() const
{
    db::Dataset *table = GetTable();
    if (table == nullptr)
        throw platform::DatabaseError("The form item " + ItemName + " belongs to no form table");
    return *table;
}

void TDrawRoot::LoadFromTable()
{
    // Reads the row the table stands on and does not move it; the caller has to position the table
    // first.
    db::Dataset &table = requireTable();
    ItemIndex = table.fieldByName("ItemIndex").asInteger();
    ItemName = table.fieldByName("ItemName").asString();
    // The direct setters skip CanResize(). Until all four coordinates are in, the box is half old
    // and half new, and a check could refuse a valid row.
    SetY1Direct(inchesOf(table.fieldByName("Y1")));
    SetX1Direct(inchesOf(table.fieldByName("X1")));
    SetY2Direct(inchesOf(table.fieldByName("Y2")));
    SetX2Direct(inchesOf(table.fieldByName("X2")));
    Color = table.fieldByName("Color").asInteger();
    Logical2 = table.fieldByName("Logical2").asBoolean();
}

void TDrawRoot::SaveToTable()
{
    db::Dataset &table = requireTable();
    const std::int32_t formIndex = GetFormIndex();
    // An item without a row gets one in two steps. A row holding just the form index is posted
    // first, and the ItemIndex found in it afterwards becomes the item's own. The remaining
    // columns are then written the same way for new and existing rows.
    if (!table.findKey({formIndex, ItemIndex})) {
        RequireGuardedStep(core::InsertTableGuarded(&table, FormTableContext));
        table.fieldByName("Index").setAsInteger(formIndex);
        RequireGuardedStep(core::PostTableGuarded(&table, FormTableContext));
        ItemIndex = table.fieldByName("ItemIndex").asInteger();
    }
    // The table stays on this row after the post, and the overrides in derived classes rely on
    // that when they edit their own columns.
    RowEdit row(table);
    // Save a new parent before its children: until then its ItemIndex is not the one its row will
    // have. Children are not saved from here.
    row["ParentIndex"].setAsInteger(GetParentItemIndex());
    row["ItemType"].setAsInteger(static_cast<std::int32_t>(ItemType));
    row["ItemName"].setAsString(ItemName);
    row["Y1"].setAsFloat(Y1);
    row["X1"].setAsFloat(X1);
    row["Y2"].setAsFloat(Y2);
    row["X2"].setAsFloat(X2);
    row["Color"].setAsInteger(Color);
    row["Logical2"].setAsBoolean(Logical2);
    row.post();
}

// Handles belong to the editor's view of an item and have no row of their own.
void THandleBox::SaveToTable() {}

// Lines

void TDrawLine::LoadFromTable()
{
    THandleRect::LoadFromTable();
    db::Dataset &table = requireTable();
    PenStyle = static_cast<std::int16_t>(table.fieldByName("PenStyle").asInteger());
    PenWidth = table.fieldByName("PenWidth").asInteger();
    // The unit is kept in the sign: a stored 5 with the inches flag becomes -5, and SaveToTable()
    // splits it into 5 and the flag again.
    if (table.fieldByName("PenWidthInInches").asBoolean())
        PenWidth = -PenWidth;
}

void TDrawLine::SaveToTable()
{
    THandleRect::SaveToTable();
    // The base class has already posted its columns. If this second edit fails, those stay
    // written.
    RowEdit row(requireTable());
    row["PenStyle"].setAsInteger(PenStyle);
    row["PenWidthInInches"].setAsBoolean(PenWidth < 0);
    row["PenWidth"].setAsInteger(std::abs(PenWidth));
    row.post();
}

// Texts

void TDrawText::LoadFromTable()
{
    THandleRect::LoadFromTable();
    db::Dataset &table = requireTable();
    FontName = table.fieldByName("Font").asString();
    FontSize = table.fieldByName("FontSize").asInteger();
    Bold = table.fieldByName("Bold").asBoolean();
    Italic = table.fieldByName("Italic").asBoolean();
    Underline = table.fieldByName("Underline").asBoolean();
    Strikeout = table.fieldByName("Strikeout").asBoolean();
    Justify = static_cast<std::int16_t>(table.fieldByName("Justify").asInteger());
    try {
        Text.setText(table.fieldByName("Text").asString());
    } catch (const platform::Error &error) {
        // The message names the item and loading goes on with an empty text, so one unreadable
        // memo does not stop the whole form.
        showError(error.what() + std::string(" - Text not read if Item index ") + std::to_string(ItemIndex));
        Text.empty();
    }
}

void TDrawText::SaveToTable()
{
    THandleRect::SaveToTable();
    RowEdit row(requireTable());
    row["Font"].setAsString(FontName);
    row["FontSize"].setAsInteger(FontSize);
    row["Bold"].setAsBoolean(Bold);
    row["Italic"].setAsBoolean(Italic);
    row["Underline"].setAsBoolean(Underline);
    row["Strikeout"].setAsBoolean(Strikeout);
    row["Justify"].setAsInteger(Justify);
    row["Text"].setAsString(Text.text());
    row.post();
}

void TStaticFormText::LoadFromTable()
{
    TDrawText::LoadFromTable();
    Angle = requireTable().fieldByName("Angle").asInteger();
}

void TStaticFormText::SaveToTable()
{
    TDrawText::SaveToTable();
    RowEdit row(requireTable());
    row["Angle"].setAsInteger(Angle);
    row.post();
}

void TDynamicText::LoadFromTable()
{
    TDrawText::LoadFromTable();
    db::Dataset &table = requireTable();
    try {
        Prompt.setText(table.fieldByName("Prompt").asString());
        Invisible = table.fieldByName("Invisible").asBoolean();
        NoOutline = table.fieldByName("Logical2").asBoolean();
    } catch (const platform::Error &) {
        // A table of an older layout lacks the later columns.
        showError("Prompt not read for item index " + std::to_string(ItemIndex));
        Prompt.empty();
    }
}

void TDynamicText::SaveToTable()
{
    TDrawText::SaveToTable();
    RowEdit row(requireTable());
    row["Prompt"].setAsString(Prompt.text());
    // Worked out anew from the prompt on each save, so the subfield columns follow the template.
    // They are not read back when the item loads.
    const SubfieldValues subfields = SubfieldsOfTemplate(Prompt.text());
    for (std::size_t column = 0; column < subfields.size(); ++column)
        row[SubfieldColumnNames[column]].setAsInteger(subfields[column]);
    row.post();
}

// Images

void TStaticImage::LoadFromTable()
{
    THandleRect::LoadFromTable();
    // Damaged image data raises from here and ends the load, while TDynamicImage goes on without a
    // picture.
    Bitmap = BitmapFromImageData(requireTable().fieldByName("ImageData").asString());
}

void TStaticImage::SaveToTable()
{
    THandleRect::SaveToTable();
    RowEdit row(requireTable());
    storeBitmap(row["ImageData"], Bitmap);
    row.post();
}

void TDynamicImage::LoadFromTable()
{
    THandleRect::LoadFromTable();
    db::Dataset &table = requireTable();
    try {
        // Kept apart from the image below, so that a prompt that cannot be read does not cost the
        // item its picture.
        Prompt.setText(table.fieldByName("Prompt").asString());
    } catch (const platform::Error &) {
        Prompt.empty();
    }
    try {
        Bitmap = BitmapFromImageData(table.fieldByName("ImageData").asString());
    } catch (const platform::DamagedInputError &) {
        // An answer that is no picture prints as no picture.
        Bitmap = QImage();
    }
}

void TDynamicImage::SaveToTable()
{
    THandleRect::SaveToTable();
    RowEdit row(requireTable());
    storeBitmap(row["ImageData"], Bitmap);
    row["Prompt"].setAsString(Prompt.text());
    row.post();
}

} // namespace engine
