/*
 * Opens the form tables of a freshly built claim folder and checks their columns, then damages
 * files on disk to see how the engine reports it. A table that is gone must end in an exception
 * whose box was already shown, while an unreadable memo costs one text and shows a box, but the
 * form still loads. The scripted message boxes of the fixture let the tests read what the user
 * would have seen.
 */
#include "FormsFixture.h"

#include <core/GuardedTables.h>
#include <engine/FormTables.h>

#include <text/Errors.h>

#include <algorithm>

namespace formstest {
namespace {

using FormTablesTest = FormsFixture;

// Keeps the table's own column order, so comparing the result with a whole vector checks order as
// well as names.
std::vector<std::string> fieldNames(db::Dataset &table)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < table.fieldCount(); ++i)
        names.push_back(table.field(i).name());
    return names;
}

TEST_F(FormTablesTest, TheThreeTablesOpenInTheClaimFolderWithEveryColumn)
{
    db::Dataset forms;
    engine::OpenFormTable(forms, engine::FormTableName);
    EXPECT_EQ(forms.databaseName(), claimFolder());
    EXPECT_EQ(fieldNames(forms),
        (std::vector<std::string>{
            "UniqueTransaction", "Description", "TemplateId", "LockForm", "HasWizard", "Version"}));
    // Besides finding the row, this makes it the current one, which the field read below depends
    // on.
    ASSERT_TRUE(forms.findKey({10}));
    EXPECT_EQ(forms.fieldByName("Description").asString(), "NFIP Preliminary Report");

    const std::vector<std::string> itemColumns = fieldNames(items());
    for (const char *column : {"Index", "ItemIndex", "ItemName", "ParentIndex", "ItemType", "X1", "Y1", "X2", "Y2",
             "Color", "Font", "FontSize", "Bold", "Italic", "Underline", "Strikeout", "Justify", "PenStyle", "PenWidth",
             "PenWidthInInches", "Angle", "Prompt", "Text", "ImageData", "Invisible", "Logical1", "Logical2",
             "Logical3", "Integer1", "Integer2", "Integer3", "Real1", "Real2", "Real3", "Subfield00_07",
             "Subfield08_15", "Subfield16_23", "Subfield24_31", "Description", "Required"})
        EXPECT_NE(std::find(itemColumns.begin(), itemColumns.end(), column), itemColumns.end()) << column;
    // The loop above finds 40 different names in any order; with the count also 40, no further
    // column can be there.
    EXPECT_EQ(itemColumns.size(), 40u);
    EXPECT_EQ(items().indexFieldNames(), (std::vector<std::string>{"Index", "ItemIndex"}));
    EXPECT_TRUE(items().fieldByName("ItemIndex").isReadOnly());

    db::Dataset edits;
    engine::OpenFormTable(edits, engine::FormEditTableName);
    EXPECT_EQ(fieldNames(edits),
        (std::vector<std::string>{"ExternalDataName", "ExternalDataText", "ExternalDataTextOriginal"}));
    EXPECT_TRUE(edits.isEmpty());
}

TEST_F(FormTablesTest, AFailedOpenRaisesTheCauseItsBoxShowed)
{
    // Each test gets its own folder, so removing a table here does not reach other tests.
    fs::remove(claimFolder() / "FORMEDIT.DB");
    db::Dataset edits;
    try {
        engine::OpenFormTable(edits, engine::FormEditTableName);
        FAIL() << "opened";
    } catch (const platform::DatabaseError &error) {
        // Callers can ask this of the caught error to avoid telling the user a second time.
        EXPECT_TRUE(core::ShownAlready(error));
        EXPECT_NE(std::string(error.what()).find("FORMEDIT.DB"), std::string::npos) << error.what();
    }
    // The guarded step told the user.
    ASSERT_EQ(m_messages->messages().size(), 1u);
    EXPECT_EQ(m_messages->messages()[0].style, dialogs::Style::Error);
}

TEST_F(FormTablesTest, AMemoThatCannotBeReadLeavesAnEmptyTextAndABox)
{
    // Form 17's static text is longer than its memo leader, so it lives in FORMITEM.MB alone; the
    // file cut after its header loses it.
    const fs::path memoFile = claimFolder() / "FORMITEM.MB";
    ASSERT_TRUE(fs::exists(memoFile));
    // Must come before loadForm, whose call of items() is the first to open the item table in this
    // test.
    fs::resize_file(memoFile, 4096);
    const auto root = loadForm(17);
    const auto &text = dynamic_cast<const engine::TStaticFormText &>(*engine::FindDrawItemByIndex(root.get(), 803));
    EXPECT_TRUE(text.Text.isEmpty());
    ASSERT_EQ(m_messages->messages().size(), 1u);
    const std::string &shown = m_messages->messages()[0].text;
    const std::string suffix = " - Text not read if Item index 803";
    // Guards the unsigned subtraction below: with a shorter message it would wrap to a huge start
    // and substr would throw. Only the end is compared, so the wording in front of the suffix may
    // vary.
    ASSERT_GT(shown.size(), suffix.size());
    EXPECT_EQ(shown.substr(shown.size() - suffix.size()), suffix);
}

} // namespace
} // namespace formstest
