/*
 * Checks how the registry scans a folder of price databases, sorts them into building and contents
 * lists by type and owner, and selects one database with one of its price sets. Construction does
 * the scan and shows message boxes for what it finds odd; Select then sets the current paths and
 * type and loads the scope names. Those names live in the global arrays ScopeDescriptions and
 * ScopeScreens, which a later selection overwrites only where its table has rows. LoadScopeNames
 * works on the registry held in the global DBRegistry.
 */
#include "ClaimDatabaseFixture.h"

#include <testcases/TestCases.h>

#include <text/Errors.h>

#include <gmock/gmock.h>

namespace {

using namespace claimtest;
using testing::ElementsAre;

// registry.json, folders in search order:
//   db.BLDG     BUILDING "Residential" (PLOVEX), largest trade 25 and subtrade 3, own Scopes.db;
//               gmt.A "Std2024" (3.01, own Scopes.db), gmt.B "Lite" (3.1, none)
//   db.CONT     CONTENTS "Household", gmt.X "Std2024"
//   db.EMPTYSET COMMERCIAL "Offices" without any price set
//   db.MOBILE   MOBILE HOME "Mobile", gmt.M "Mobile Std"
//   db.ODD      Type "BOAT"
//   db.OTHER    BUILDING "Acme" of owner ACME
//   db.REPL     REPLACEMENT "Residential", gmt.Z "Contents Only"
class KRVDBRegistryTest : public ClaimDatabaseFixture
{
protected:
    void SetUp() override
    {
        ClaimDatabaseFixture::SetUp();
        build("registry.json");
    }

    // Passes the same owner for all four filters, so a test cannot tell them apart. The scan runs
    // in the constructor, and its message boxes are already recorded when this returns.
    std::unique_ptr<core::TKRVDBRegistry> registry(const std::string &owner)
    {
        return std::make_unique<core::TKRVDBRegistry>(folderText(), owner, owner, owner, owner);
    }

    static std::vector<std::string> names(const std::vector<std::unique_ptr<core::TKRVDatabase>> &list)
    {
        std::vector<std::string> result;
        for (const auto &database : list)
            result.push_back(database->Name);
        return result;
    }

    // The warning names both counts although only the trades are over the limit: 25 is more than
    // 24, while 3 is not. Its lines are separated by a bare carriage return, which the comparison
    // has to match.
    static const std::string &limitBoxText()
    {
        static const std::string text = "Trade/Subtrade Totaller Limit Exceeded by Residential.\r"
                                        "25 trades in table - max allowed is 24.\r"
                                        "3 subtrades in table - max allowed is 24.";
        return text;
    }
};

// Mobile homes go into the building list and replacement databases into the contents list, each in
// folder order. Left out are the commercial database without a price set, the unknown type and the
// one owned by ACME. Nothing is selected after the scan.
TEST_F(KRVDBRegistryTest, ListsTheDatabasesOfTheOwnerWithAPriceSet)
{
    const auto databases = registry("PLOVEX");
    EXPECT_THAT(names(databases->BuildingList), ElementsAre("Residential", "Mobile"));
    EXPECT_THAT(names(databases->ContentsList), ElementsAre("Household", "Residential"));
    EXPECT_FALSE(databases->Selected);
    EXPECT_EQ(databases->GetSelectedDbPath(), "");
}

// Only "Acme" is added, and it comes last because db.OTHER follows db.MOBILE in the search order.
TEST_F(KRVDBRegistryTest, EmptyOwnerFiltersAcceptEveryOwner)
{
    const auto databases = registry("");
    EXPECT_THAT(names(databases->BuildingList), ElementsAre("Residential", "Mobile", "Acme"));
    EXPECT_THAT(names(databases->ContentsList), ElementsAre("Household", "Residential"));
}

// The boxes come in folder order, db.BLDG before db.ODD. Exactly two also means that a database
// without price sets and one of another owner are passed over silently.
TEST_F(KRVDBRegistryTest, ShowsTheLimitWarningAndTheUnknownTypeOnceEach)
{
    const auto databases = registry("PLOVEX");
    ASSERT_EQ(m_boxes.messages().size(), 2u);
    EXPECT_EQ(m_boxes.messages()[0].style, dialogs::Style::Error);
    EXPECT_EQ(m_boxes.messages()[0].text, limitBoxText());
    EXPECT_EQ(m_boxes.messages()[1].style, dialogs::Style::Information);
    EXPECT_EQ(m_boxes.messages()[1].text, "Unknown Database Type Found, Ignoring");
    // The database over the limit is listed all the same.
    EXPECT_TRUE(databases->Select("Residential", "Std2024"));
}

TEST_F(KRVDBRegistryTest, ReadsEachDatabaseAndItsPriceSets)
{
    const auto databases = registry("PLOVEX");
    const core::TKRVDatabase &residential = *databases->BuildingList[0];
    EXPECT_EQ(residential.Path, pathText("db.BLDG"));
    EXPECT_EQ(residential.Owner, "PLOVEX");
    EXPECT_DOUBLE_EQ(residential.Version, 3.01);
    EXPECT_EQ(residential.MaxTrade, 25);
    EXPECT_EQ(residential.MaxSubtrade, 3);
    EXPECT_FALSE(residential.IsMobileHome);
    EXPECT_FALSE(residential.IsReplacement);
    ASSERT_EQ(residential.GMTs.size(), 2u);
    EXPECT_EQ(residential.GMTs[0]->Name, "Std2024");
    EXPECT_EQ(residential.GMTs[0]->Path, pathText("db.BLDG/gmt.A"));
    // A price set with its own Scopes.db points at its own folder; "Lite" has none and falls back
    // to the folder of its database.
    EXPECT_EQ(residential.GMTs[0]->ScopesFolder, pathText("db.BLDG/gmt.A"));
    // 3.01 has a single hundredth after the whole number, which is what sets this flag.
    EXPECT_TRUE(residential.GMTs[0]->IsPointOneVersion);
    EXPECT_EQ(residential.GMTs[1]->Name, "Lite");
    EXPECT_EQ(residential.GMTs[1]->ScopesFolder, pathText("db.BLDG"));
    EXPECT_FALSE(residential.GMTs[1]->IsPointOneVersion); // 3.1 has ten hundredths

    EXPECT_TRUE(databases->BuildingList[1]->IsMobileHome);
    EXPECT_EQ(databases->BuildingList[1]->MaxTrade, -1); // an empty subtrade.db
    // Both kinds share the contents list, so this flag is what tells "Household" from the
    // replacement "Residential".
    EXPECT_FALSE(databases->ContentsList[0]->IsReplacement);
    EXPECT_TRUE(databases->ContentsList[1]->IsReplacement);
}

// Database and price set are expected separately because a selection can succeed halfway: the
// database is found but the price set is not. Select then returns false, yet the database path and
// type are set.
struct SelectCase
{
    const char *dbName;
    const char *gmtName;
    bool selected;
    const char *dbFolder; // "" when no database is selected
    const char *gmtFolder; // "" when no price set is selected
    const char *type;
};

// "Offices" fails like the unknown "Marine", since a database without price sets was never listed.
const SelectCase selectCases[] = {
    {"RESIDENTIAL", "std2024", true, "db.BLDG", "db.BLDG/gmt.A", "BUILDING"}, // building names in any case
    {"Household", "Std2024", true, "db.CONT", "db.CONT/gmt.X", "CONTENTS"},
    {"household", "Std2024", false, "", "", ""}, // contents names exactly
    {"Household", "STD2024", false, "db.CONT", "", "CONTENTS"}, // and their price sets too
    // The building database ends the search, though the replacement database of the same name has
    // that price set.
    {"Residential", "Contents Only", false, "db.BLDG", "", "BUILDING"},
    {"Marine", "Marine Std", false, "", "", ""},
    {"Offices", "", false, "", "", ""},
};

class RegistrySelectTest : public KRVDBRegistryTest, public testcases::WithCase<SelectCase>
{
};

CASE_TEST(RegistrySelectTest, SelectsByTheRulesOfItsKind)
{
    const SelectCase &row = GetParam();
    const auto databases = registry("PLOVEX");
    // Starting from a complete selection shows that a failing Select clears the old one. For
    // "Marine" the paths must be empty, not still those of db.MOBILE.
    ASSERT_TRUE(databases->Select("Mobile", "Mobile Std")) << "a selection made before";

    EXPECT_EQ(databases->Select(row.dbName, row.gmtName), row.selected);
    EXPECT_EQ(databases->Selected, row.selected);
    EXPECT_EQ(databases->GetSelectedDbPath(), *row.dbFolder ? pathText(row.dbFolder) : "");
    EXPECT_EQ(databases->GetSelectedGmtPath(), *row.gmtFolder ? pathText(row.gmtFolder) : "");
    EXPECT_EQ(databases->SelectedType, row.type);
    // Compares two truth values: a database name is present exactly when a database folder is
    // expected, even if the price set was not found.
    EXPECT_EQ(databases->GetSelectedDbName() != "", *row.dbFolder != '\0');
}

INSTANTIATE_CASES(Names, RegistrySelectTest, selectCases);

TEST_F(KRVDBRegistryTest, SelectingLoadsTheSetsOwnScopeNames)
{
    const auto databases = registry("PLOVEX");
    ASSERT_TRUE(databases->Select("Residential", "Std2024"));
    // Indexes 0 and 10 are passed over, the later row of index 2 wins, texts are cut to 20.
    EXPECT_EQ(core::ScopeDescriptions[1], "Demolition");
    // The cut falls inside a word: "Framing and sheathin" is exactly 20 characters long.
    EXPECT_EQ(core::ScopeDescriptions[2], "Framing and sheathin");
    EXPECT_EQ(core::ScopeScreens[2], "FRAME");
    EXPECT_EQ(core::ScopeDescriptions[9], "A scope title longer");
    EXPECT_EQ(core::ScopeScreens[9], "A short name too lon");
    // Loading leaves an index without a usable row as it was, so these two are empty only if the
    // arrays were empty when the test began.
    EXPECT_EQ(core::ScopeDescriptions[0], "");
    EXPECT_EQ(core::ScopeDescriptions[3], "");
}

// The order of the two selections matters. "Std2024" fills index 9 first; "Lite" then reads the
// table in db.BLDG, which replaces 1 and 2 but has no row for 9, so the earlier text stays there.
TEST_F(KRVDBRegistryTest, ASetWithoutScopesReadsTheDatabasesAndKeepsOtherIndexes)
{
    const auto databases = registry("PLOVEX");
    ASSERT_TRUE(databases->Select("Residential", "Std2024"));
    ASSERT_TRUE(databases->Select("Residential", "Lite"));
    EXPECT_EQ(core::ScopeDescriptions[1], "Database scope one");
    EXPECT_EQ(core::ScopeScreens[2], "DB2");
    EXPECT_EQ(core::ScopeDescriptions[9], "A scope title longer"); // no row for 9 in the database's table
}

TEST_F(KRVDBRegistryTest, LoadScopeNamesReadsTheProcessRegistrysSelection)
{
    // At this point the test has put no registry with a selection into DBRegistry, and the load
    // throws instead of leaving the names as they are.
    EXPECT_THROW(core::LoadScopeNames(), platform::DatabaseError);
    core::DBRegistry = registry("PLOVEX");
    ASSERT_TRUE(core::DBRegistry->Select("Household", "Std2024"));
    // Select has already loaded the names, so this entry is emptied first; otherwise "Kitchen"
    // would be there even if LoadScopeNames did nothing.
    core::ScopeDescriptions[1].clear();
    core::LoadScopeNames();
    EXPECT_EQ(core::ScopeDescriptions[1], "Kitchen");
    EXPECT_EQ(core::ScopeScreens[1], "KIT");
}

// "Residential" is in both lists and the building one is returned. Unlike Select, Find is exact
// about case for buildings too, so "residential" gives null.
TEST_F(KRVDBRegistryTest, FindsByTheExactNameBuildingDatabasesFirst)
{
    const auto databases = registry("PLOVEX");
    EXPECT_EQ(databases->Find("Residential"), databases->BuildingList[0].get());
    EXPECT_EQ(databases->Find("Household"), databases->ContentsList[0].get());
    EXPECT_EQ(databases->Find("residential"), nullptr);
}

TEST_F(KRVDBRegistryTest, AddGmtNamesAppendsThePriceSetsOfTheExactlyNamedDatabase)
{
    const auto databases = registry("PLOVEX");
    // This vector hides the names() helper within the test. Its first entry shows that the call
    // appends and does not clear the list.
    std::vector<std::string> names{"kept"};
    // The building "Residential" is found first: the replacement one's "Contents Only" stays out.
    databases->AddGmtNames(names, "Residential");
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "Std2024", "Lite"}));
    // Names match exactly, unlike Select's building names.
    databases->AddGmtNames(names, "residential");
    databases->AddGmtNames(names, "Nowhere");
    EXPECT_EQ(names.size(), 3U);
    databases->AddGmtNames(names, "Household");
    // "Std2024" is now in the list twice, since names are added without a check for duplicates.
    EXPECT_EQ(names.back(), "Std2024");
    EXPECT_EQ(names.size(), 4U);
}

// The selected database's folder is deleted before the rescan. The lists own their entries, so a
// selection kept across Refresh could refer to one that is gone; it is therefore reset to null.
TEST_F(KRVDBRegistryTest, RefreshListsWhatIsThereNowAndDropsTheSelection)
{
    const auto databases = registry("PLOVEX");
    ASSERT_TRUE(databases->Select("Household", "Std2024"));
    fs::remove_all(folder() / "db.CONT");
    databases->Refresh();
    EXPECT_FALSE(databases->DbSelected);
    EXPECT_EQ(databases->SelectedDb, nullptr);
    // The "Residential" that remains is the replacement database from db.REPL, not the building
    // one.
    EXPECT_THAT(names(databases->ContentsList), ElementsAre("Residential"));
}

} // namespace
