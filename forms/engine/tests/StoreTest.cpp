/*
 * Saves item trees and single items to their table and checks the result, either by loading the
 * form again or by dumping the file's rows as JSON. Items are written one at a time with
 * SaveToTable, parents before children, and a new row gets its index on saving. Some tests change
 * the fixture's own table, others fill an empty one built on demand. Freeing items can also delete
 * their rows, which is governed by the global DeleteItemsOnFree flag.
 */
#include "FormsFixture.h"

#include <testcases/TestCases.h>

#include <engine/FormTables.h>

#include <claimdb/ClaimDb.h>
#include <db/Catalogue.h>

#include <nlohmann/json.hpp>

#include <sstream>

namespace formstest {
namespace {

using engine::TDrawRoot;
using Json = nlohmann::json;

// The store walk of a designer: each item, then its children (handles store nothing).
void saveTree(TDrawRoot &item)
{
    // The parent goes first because a child's row holds its parent's index, and in an empty table
    // the parent gets that index by being saved.
    item.SaveToTable();
    for (std::size_t i = 0; i < item.Children.count(); ++i) {
        if (auto *child = dynamic_cast<TDrawRoot *>(item.Children.GetItem(i)))
            saveTree(*child);
    }
}

// The rows of FORMITEM.DB as claimdb dumps them, by ItemIndex.
std::map<std::int32_t, Json> dumpedRows(const fs::path &table)
{
    // The dump has one JSON object per line after the schema. Rows are keyed by index, so two rows
    // with the same index would count as one in the size checks.
    std::istringstream lines(claimdb::dumpTable(table));
    std::string line;
    std::getline(lines, line); // the schema
    std::map<std::int32_t, Json> rows;
    while (std::getline(lines, line)) {
        Json row = Json::parse(line);
        rows[row.at("ItemIndex").get<std::int32_t>()] = row;
    }
    return rows;
}

class StoreTest : public FormsFixture
{
protected:
    // An empty FORMITEM.DB of its own, made from the catalogue.
    db::Dataset &emptyItems()
    {
        // Built on the first call and reused afterwards, so a test can save through one call and
        // load through the next and still see the same rows.
        if (!m_empty.isActive()) {
            claimdb::BuildOptions options;
            options.catalogue = db::describedDefinition;
            claimdb::buildDatabase(Json::parse(R"({"tables": [{"file": "FORMITEM.DB", "rows": []}]})"),
                m_emptyFolder.path().toStdString(), folder(), options);
            m_empty.setDatabaseName(m_emptyFolder.path().toStdString());
            m_empty.setTableName("FORMITEM.DB");
            m_empty.open();
        }
        return m_empty;
    }

    void TearDown() override
    {
        // The table must be closed before the fixture is torn down and before the temporary folder
        // that holds its files is removed.
        m_empty.close();
        FormsFixture::TearDown();
    }

private:
    // Declared before the dataset, so it is destroyed after it: the folder outlives the table
    // opened inside it.
    QTemporaryDir m_emptyFolder;
    db::Dataset m_empty;
};

template <typename Item> const Item &itemOf(engine::TDrawPage &root, const std::string &name)
{
    return dynamic_cast<const Item &>(*engine::FindDrawItemByName(&root, name));
}

TEST_F(StoreTest, FormTenSavedIntoAnEmptyTableLoadsBackTheSame)
{
    const auto original = loadForm(10);
    // Redirecting the page is enough; the items below it are saved to the same table, as the count
    // of 27 rows shows.
    original->Table = &emptyItems();
    saveTree(*original);
    // The table numbered the rows afresh, parents before children.
    EXPECT_EQ(original->ItemIndex, 1);
    EXPECT_EQ(engine::FindDrawItemByName(original.get(), "Margins")->ItemIndex, 2);
    EXPECT_EQ(emptyItems().recordCount(), 27u);

    std::unique_ptr<engine::TDrawPage> reloaded;
    engine::LoadFormPage(reloaded, &emptyItems(), 10);
    // Indexes are left out so that the comparison is about shape, types and boxes; the numbering
    // has its own checks above.
    EXPECT_EQ(treeDump(*reloaded, IndexInDump::Without), treeDump(*original, IndexInDump::Without));

    using engine::TDynamicText;
    const auto &insured = itemOf<TDynamicText>(*reloaded, "InsuredName");
    EXPECT_EQ(insured.Prompt.text(), "GET('Insured name')");
    EXPECT_EQ(insured.Text.text(), "John Smith\\\r\n");
    EXPECT_EQ(insured.FontName, "Arial");
    EXPECT_EQ(insured.FontSize, 10);
    EXPECT_TRUE(itemOf<TDynamicText>(*reloaded, "Remarks").NoOutline);
    EXPECT_EQ(itemOf<TDynamicText>(*reloaded, "Remarks").Justify, 3);
    // The store does not write Invisible.
    EXPECT_FALSE(itemOf<TDynamicText>(*reloaded, "Hidden").Invisible);

    const auto &label = itemOf<engine::TStaticFormText>(*reloaded, "InsuredLabel");
    EXPECT_TRUE(label.Bold);
    EXPECT_EQ(label.Text.text(), "Insured");
    EXPECT_EQ(itemOf<engine::TStaticFormText>(*reloaded, "Angle135").Angle, 135);
    EXPECT_EQ(itemOf<engine::TDrawLine>(*reloaded, "Line0").PenWidth, -2);
    EXPECT_EQ(itemOf<engine::TDrawLine>(*reloaded, "Line4").PenStyle, 4);
    EXPECT_EQ(itemOf<engine::TDrawLine>(*reloaded, "Line4").PenWidth, 1);

    const QImage &logo = itemOf<engine::TStaticImage>(*reloaded, "Logo").Bitmap;
    const QImage &originalLogo = itemOf<engine::TStaticImage>(*original, "Logo").Bitmap;
    // QImage equality also depends on the pixel format, so both sides are brought to one format
    // before their pixels are compared.
    EXPECT_EQ(logo.convertToFormat(QImage::Format_RGB32), originalLogo.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(itemOf<engine::TDynamicImage>(*reloaded, "Photo").Bitmap.size(), QSize(8, 4));
    EXPECT_EQ(itemOf<engine::TDynamicImage>(*reloaded, "Photo").Prompt.text(), "GETIMAGE('Photo')");
}

TEST_F(StoreTest, SavingAStoredItemUpdatesItsRow)
{
    auto root = loadForm(10);
    auto &line = dynamic_cast<engine::TDrawLine &>(*engine::FindDrawItemByName(root.get(), "Line3"));
    // The row splits the signed width in two: -5 becomes a PenWidth of 5 with PenWidthInInches
    // true.
    line.PenWidth = -5;
    line.SetY2Direct(3.0f);
    line.SaveToTable();
    // The index must stay the same: together with the unchanged total of 48 rows it shows that the
    // row was updated and none was added.
    EXPECT_EQ(line.ItemIndex, 123);

    const std::map<std::int32_t, Json> rows = dumpedRows(claimFolder() / "FORMITEM.DB");
    ASSERT_EQ(rows.size(), 48u);
    const Json &row = rows.at(123);
    EXPECT_EQ(row.at("PenWidth"), 5);
    EXPECT_EQ(row.at("PenWidthInInches"), true);
    EXPECT_EQ(row.at("PenStyle"), 3);
    // 3.0 has an exact float value, so passing through the item's float coordinate leaves nothing
    // to round.
    EXPECT_DOUBLE_EQ(row.at("Y2").get<double>(), 3.0);
    EXPECT_EQ(row.at("ParentIndex"), 102);
}

struct SubfieldCase
{
    const char *name;
    // A std::string because one of the prompts is put together at run time.
    std::string prompt;
    std::array<std::int64_t, 4> columns;
};

// Codes: GET 0, GETMONEY 1, a field name 15. Call k in bits 4 (k mod 4) of column k div 4.
std::string joinedFieldNames(int count)
{
    // For a count of 2 this gives " & F0 & F1": the leading separator lets the result follow
    // directly after a first call.
    std::string names;
    for (int i = 0; i < count; ++i)
        names += " & F" + std::to_string(i);
    return names;
}

// Four columns of four calls hold 16 codes. In FiveCalls the first column is 1 + 15 x 16 + 15 x
// 256 + 15 x 4096 = 65521. With GET, code 0, in the lowest place it is 65520, and a column of four
// field names is 65535. A prompt that cannot be tokenized stores -1 in all four.
const SubfieldCase subfieldCases[] = {
    {"OneCall", "GETMONEY('Amount')", {1, 0, 0, 0}},
    // 1, 15, 15, 15 | 1: 1 + 0xFFF0 = 65521, then the short group holds its one call.
    {"FiveCalls", "GETMONEY('A') & B & C & D & GETMONEY('E')", {65521, 1, 0, 0}},
    // GET, 15 field names, then a 17th call (GETMONEY) that is not stored: had it wrapped, the low
    // four bits of the first column would read 1.
    {"SeventeenCalls", "GET('A')" + joinedFieldNames(15) + " & GETMONEY('Q')", {65520, 65535, 65535, 65535}},
    {"DoesNotTokenize", "'abc", {-1, -1, -1, -1}},
};

class SubfieldTest : public StoreTest, public testcases::WithCase<SubfieldCase>
{
};

CASE_TEST(SubfieldTest, CallCodesArePackedIntoTheSubfieldColumns)
{
    auto root = loadForm(10);
    auto &field = *engine::FindDrawItemByName(root.get(), "InsuredBox");
    auto item = engine::CreateForTable(engine::ItemTypeCode::DynamicText, nullptr, 0);
    // The item joins the tree before it is saved, because the form number 10 and the parent index
    // 103 expected in its row come from its place in the tree.
    auto &text = static_cast<engine::TDynamicText &>(field.Children.AddItem(std::move(item)));
    text.ItemName = "Packed";
    text.Prompt.setText(GetParam().prompt);
    text.SaveToTable();
    // 141 is the highest index in form 10, so a greater one means a new row; the lookup below
    // would throw if that row were missing.
    ASSERT_GT(text.ItemIndex, 141);

    const Json row = dumpedRows(claimFolder() / "FORMITEM.DB").at(text.ItemIndex);
    EXPECT_EQ(row.at("Index"), 10);
    EXPECT_EQ(row.at("ParentIndex"), 103);
    EXPECT_EQ(row.at("ItemType"), 5);
    for (std::size_t column = 0; column < 4; ++column)
        EXPECT_EQ(row.at(std::string(engine::SubfieldColumnNames[column])), GetParam().columns[column]) << column;
}

INSTANTIATE_CASES(Templates, SubfieldTest, subfieldCases,
    [](const testing::TestParamInfo<SubfieldCase> &row) { return std::string(row.param.name); });

TEST_F(StoreTest, DeleteItemsOnFreeDeletesTheRowsOfAFreedSubtree)
{
    auto root = loadForm(10);
    auto &margins = *engine::FindDrawItemByName(root.get(), "Margins");
    // The flag is on for this one deletion. Left on, it would also delete the rows of all
    // remaining items when the tree is freed at the end of the test.
    engine::DeleteItemsOnFree = true;
    // The field box (103) and its eight texts (104-111) are the margins' first non-handle child.
    margins.Children.DeleteItem(engine::THandleRect::HandleCount);
    engine::DeleteItemsOnFree = false;
    const std::map<std::int32_t, Json> rows = dumpedRows(claimFolder() / "FORMITEM.DB");
    EXPECT_EQ(rows.size(), 48u - 9);
    for (std::int32_t index = 103; index <= 111; ++index)
        EXPECT_EQ(rows.count(index), 0u) << index;
    EXPECT_EQ(rows.count(120), 1u);
}

} // namespace
} // namespace formstest
