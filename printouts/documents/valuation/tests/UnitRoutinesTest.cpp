/*
 * Checks four free routines of the valuation code: the alias lookup, the choice of the newest cost
 * data folder, the check of a valuation's source and the text of a height. The alias tests set
 * KRVCLAIMSDB through core, outside any fixture, and clear it at their end so that no path is left
 * for a later test. The source tests go through core::ValueTable, which positionValuation must put
 * on a row before it is edited or checked.
 */
#include "ValuationFixture.h"

#include <testcases/TestCases.h>

#include <core/ClaimTables.h>
#include <core/Misc_Funcs.h>
#include <files/Paths.h>

#include <QTemporaryDir>

#include <fstream>

namespace valuationtest {
namespace {

using UnitRoutinesTest = ValuationFixture;

TEST(ReadAliasPathTest, KeepsTheCaseAndKnowsNoUnknownAlias)
{
    core::setAliasPath("KRVCLAIMSDB", "/data/Claims DB");
    // Set in capitals and asked for in small letters: the alias name ignores case, while the path
    // keeps its capitals and its blank.
    EXPECT_EQ(valuation::ReadAliasPath("krvclaimsdb"), "/data/Claims DB");
    // No cache: a changed alias reads at once.
    core::setAliasPath("KRVCLAIMSDB", "/data/Other");
    EXPECT_EQ(valuation::ReadAliasPath("KRVCLAIMSDB"), "/data/Other");
    core::clearAliases();
    EXPECT_EQ(valuation::ReadAliasPath("KRVCLAIMSDB"), "");
}

TEST(NewestCostDataFolderTest, TheGreatestMatchingNameWithCase)
{
    QTemporaryDir database;
    const std::filesystem::path root(database.path().toStdString());
    for (const char *name : {"2019Z2E", "2018Z2EX", "2024I2VA", "readme"})
        std::filesystem::create_directory(root / name);
    // Files count as well, and the mask ignores case while the order does not: "z" follows "Z".
    std::ofstream(root / "2019z2e.txt") << "x";
    core::setAliasPath("KRVCLAIMSDB", files::fromPath(root));
    EXPECT_EQ(valuation::NewestCostDataFolder(), "2019z2e.txt");
    EXPECT_TRUE(valuation::CostDataFolderExists("2019Z2E"));
    EXPECT_FALSE(valuation::CostDataFolderExists("2020Z2E"));
    std::filesystem::remove(root / "2019z2e.txt");
    std::filesystem::remove(root / "2019Z2E");
    std::filesystem::remove(root / "2018Z2EX");
    // "2024I2VA" and "readme" are still there: neither fits the mask, which is also why the later
    // year did not win above.
    EXPECT_EQ(valuation::NewestCostDataFolder(), "");
    core::clearAliases();
}

struct SourceCase
{
    const char *dataYear;
    bool accepted;
};

// Small letters are accepted as well, and the last letter decides: "2024i2vf" passes where
// "2024I2VG" does not. A year alone names no kind.
const SourceCase sourceCases[] = {
    {"2024Z2E", true},
    {"2024i2vf", true},
    {"2024I2VG", false},
    {"2024", false},
};

class CheckValuationSourceTest : public ValuationFixture, public testcases::WithCase<SourceCase>
{
};

CASE_TEST(CheckValuationSourceTest, AcceptsTheKindsThisEngineReads)
{
    positionValuation(1);
    core::ValueTable->edit();
    core::ValueTable->fieldByName("DataYear").setAsString(GetParam().dataYear);
    core::ValueTable->post();
    EXPECT_EQ(
        valuation::CheckValuationSource(2, *core::ValueTable, valuation::SourceCheck::Silent), GetParam().accepted);
    EXPECT_TRUE(messages.messages().empty());
}

INSTANTIATE_CASES(DataYears, CheckValuationSourceTest, sourceCases);

TEST_F(UnitRoutinesTest, ARefusedSourceIsToldUnlessSilent)
{
    positionValuation(1);
    // Kind 1 wants "SMVALU.DB", which the claim folder lacks.
    EXPECT_FALSE(valuation::CheckValuationSource(1, *core::ValueTable, valuation::SourceCheck::Reported));
    EXPECT_FALSE(valuation::CheckValuationSource(3, *core::ValueTable, valuation::SourceCheck::Reported));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"This Valuation was not created by The Vorlin Claims Solution"});
    // Kind 2 is refused once its component table is gone from the claim folder.
    std::filesystem::remove(claimFolder() / "STRUVALU.DB");
    EXPECT_FALSE(valuation::CheckValuationSource(2, *core::ValueTable, valuation::SourceCheck::Silent));
}

struct FeetCase
{
    double feet;
    const char *text;
};

// The fraction of a foot times 12 gives the inches: 0.5 makes 6 and 0.25 makes 3. With none left,
// the inches are omitted.
const FeetCase feetCases[] = {
    {9.5, "9Ft.6In."},
    {10, "10Ft."},
    {8.25, "8Ft.3In."},
    // 0.999 ft is 11.988 in, rounded to 11.99 and cut to 11.
    {7.999, "7Ft.11In."},
};

class FormatFeetInchesTest : public testcases::TestWithCase<FeetCase>
{
};

CASE_TEST(FormatFeetInchesTest, FeetAndWholeInches)
{
    EXPECT_EQ(valuation::FormatFeetInches(GetParam().feet), GetParam().text);
}

INSTANTIATE_CASES(Heights, FormatFeetInchesTest, feetCases);

} // namespace
} // namespace valuationtest
