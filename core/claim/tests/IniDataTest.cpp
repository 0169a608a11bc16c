/*
 * Checks the settings that a claim folder keeps in INIData.db, each found by group and item and
 * stored as text. They are reached through a TIniData object, which must be opened before it reads
 * or writes, or through one-shot functions that take the folder and do the opening themselves.
 * Reads fall back to the caller's default and writes report failure as false. Stored rows are
 * checked through a separate dataset.
 */
#include "ClaimDatabaseFixture.h"

#include <testcases/TestCases.h>

#include "core/IniData.h"

#include <gmock/gmock.h>

namespace {

using namespace claimtest;

// templates.json: CLAIMS/C1 has no INIData.db; CLAIMS/C2 has RoofType2 items 7 ("abc"), 8 ("12")
// and 9 ("-3") and Cover/Title ("Front elevation").
class IniDataTest : public ClaimDatabaseFixture
{
protected:
    void SetUp() override
    {
        ClaimDatabaseFixture::SetUp();
        build("templates.json");
    }

    std::string claimFolder(const char *claim) const { return pathText(std::string("CLAIMS/") + claim); }

    struct Setting
    {
        std::string group, item, data;
        bool operator==(const Setting &) const = default;
    };

    // Returns the rows in table order, so comparing the whole vector also shows that no row was
    // added, lost or moved.
    std::vector<Setting> storedSettings(const char *claim)
    {
        db::Dataset table = openTable(folder() / "CLAIMS" / claim, "INIData.db");
        std::vector<Setting> settings;
        for (table.first(); !table.eof(); table.next())
            settings.push_back({table.fieldByName("Group").asString(), table.fieldByName("Item").asString(),
                table.fieldByName("Data").asString()});
        return settings;
    }
};

TEST_F(IniDataTest, AOneShotWriteCreatesTheTableFromTheTemplateFirst)
{
    EXPECT_TRUE(core::IniDataWriteInteger(claimFolder("C1"), "RoofType2", "41", 3));
    EXPECT_EQ(storedSettings("C1"), (std::vector<Setting>{{"RoofType2", "41", "3"}}));
    // The default of -1 differs from the stored 3, so a read that failed could not pass for a good
    // one.
    EXPECT_EQ(core::IniDataReadInteger(claimFolder("C1"), "RoofType2", "41", -1), 3);
    EXPECT_TRUE(m_boxes.messages().empty());
}

// Item 8 starts as "12" and becomes "-250" in its own row; the table still has four rows, because
// a second write to the same group and item must not add a duplicate.
TEST_F(IniDataTest, WritingAgainChangesTheOneRowOfTheSetting)
{
    ASSERT_TRUE(core::IniDataWriteInteger(claimFolder("C2"), "RoofType2", "8", -250));
    EXPECT_EQ(storedSettings("C2"),
        (std::vector<Setting>{{"Cover", "Title", "Front elevation"}, {"RoofType2", "7", "abc"},
            {"RoofType2", "8", "-250"}, {"RoofType2", "9", "-3"}}));
}

TEST_F(IniDataTest, WritingToAClosedTableGivesFalseAndPostsNothing)
{
    core::TIniData settings(claimFolder("C2"));
    EXPECT_FALSE(settings.WriteInteger("RoofType2", "10", 1));
    // Opening afterwards shows the same four rows, so the refused write was dropped and not kept
    // for later.
    settings.Open();
    EXPECT_EQ(settings.table().recordCount(), 4u);
}

TEST_F(IniDataTest, ClosingPostsAPendingChange)
{
    {
        core::TIniData settings(claimFolder("C2"));
        settings.Open();
        ASSERT_TRUE(settings.table().findKey({"Cover", "Title"}));
        settings.table().edit();
        settings.table().fieldByName("Data").setAsString("Rear elevation");
        // The edit has not been posted at this point, so the new text reaches the file only if
        // Close posts it. The inner block then destroys the object before the table is read again.
        settings.Close();
        EXPECT_FALSE(settings.table().isActive());
    }
    EXPECT_EQ(storedSettings("C2")[0], (Setting{"Cover", "Title", "Rear elevation"}));
}

struct ReadCase
{
    const char *group;
    const char *item;
    int defaultValue;
    int expected;
};

// Where a stored number should be found, the default differs from it; in the other cases the
// expected value is the default itself. Text that is no number counts as missing, so "Front
// elevation" gives -1.
const ReadCase readCases[] = {
    {"RoofType2", "8", 0, 12},
    {"RoofType2", "9", 0, -3},
    {"RoofType2", "7", 55, 55}, // "abc" is no number
    {"RoofType2", "99", 77, 77}, // no such setting
    {"rooftype2", "8", 66, 66}, // the key search is exact
    {"Cover", "Title", -1, -1},
};

class IniDataReadTest : public IniDataTest, public testcases::WithCase<ReadCase>
{
};

// Reads each setting three ways: through the object before it is opened, through the same object
// once open, and through the one-shot function while that object still holds the table open.
CASE_TEST(IniDataReadTest, ReadsTheIntegerOrGivesTheDefault)
{
    const ReadCase &row = GetParam();
    core::TIniData settings(claimFolder("C2"));
    EXPECT_EQ(settings.ReadInteger(row.group, row.item, row.defaultValue), row.defaultValue) << "table not open yet";
    settings.Open();
    EXPECT_EQ(settings.ReadInteger(row.group, row.item, row.defaultValue), row.expected);
    EXPECT_EQ(core::IniDataReadInteger(claimFolder("C2"), row.group, row.item, row.defaultValue), row.expected);
}

INSTANTIATE_CASES(Settings, IniDataReadTest, readCases);

TEST_F(IniDataTest, ReadsTextOrGivesTheDefault)
{
    core::TIniData settings(claimFolder("C2"));
    EXPECT_EQ(settings.ReadString("Cover", "Title", "none"), "none");
    settings.Open();
    EXPECT_EQ(settings.ReadString("Cover", "Title", "none"), "Front elevation");
    EXPECT_EQ(settings.ReadString("Cover", "Subtitle", "none"), "none");
}

TEST_F(IniDataTest, AOneShotCallOnAFolderWithoutTemplatesOrTableFails)
{
    // Without the aliases the template cannot be found, so the missing table cannot be created.
    // The write gives false, the read gives its default of 9, and no file is left behind.
    core::clearAliases();
    EXPECT_FALSE(core::IniDataWriteInteger(claimFolder("C1"), "RoofType2", "1", 1));
    EXPECT_EQ(core::IniDataReadInteger(claimFolder("C1"), "RoofType2", "1", 9), 9);
    EXPECT_FALSE(fs::exists(folder() / "CLAIMS" / "C1" / "INIData.db"));
    // Each call: the template box, then the box of the failed open.
    ASSERT_EQ(m_boxes.messages().size(), 4u);
    // Two calls with two boxes each make four; index 1 is therefore the failed open of the first
    // call, the write.
    EXPECT_THAT(m_boxes.messages()[1].text, testing::HasSubstr("Open Table Name : INIData.db"));
}

} // namespace
