/*
 * Checks the engine's life cycle: Reset, then SetDatabaseName, then SetDatabasekey, with the value
 * table positioned beforehand. The cases cover a data year without a folder, a name or key set
 * twice, the limit warning and a missing strategy row. Message boxes gather in the fixture, so a
 * test can check what the user is shown as well as what is thrown.
 */
#include "ValuationFixture.h"

#include <core/ClaimTables.h>
#include <files/Paths.h>
#include <text/Errors.h>

namespace valuationtest {
namespace {

using CostTableId = valuation::TVCostForm1::CostTableId;
using LifeCycleTest = ValuationFixture;

const std::string NoDataBox = "No Z2E data for year 2031.\r\nEntry forms or fields that will cause\r\n"
                              "recalculation have been disabled";
// The limits are the smallest and largest areas in valuation 1's cost rows; 4000 is the area asked
// for.
const std::string BuildingAreaWarning = "Warning.  Building area (4000 Sq. Ft.)\nis not within the allowable "
                                        "limits of\n1000 to 3000 Sq. Ft.\nThe valuation may be inaccurate.";

TEST_F(LifeCycleTest, AMissingDataYearWorksOnFromTheNewestFolderWithoutCostData)
{
    auto engine = engineFor(11);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_FALSE(engine->FHasCostData);
    // Both sides are compared as paths, so the spelling of the text does not decide the result.
    EXPECT_EQ(files::toPath(engine->FDataPath), files::toPath(files::fromPath(folder() / "2024Z2E")));
    EXPECT_FALSE(engine->GetAreaIsPerUnit());
    EXPECT_FALSE(engine->HasZipModTable());
    // Nothing was computed for the labels.
    EXPECT_EQ(engine->labelText("BaseSqFtCostLabel"), "");
}

TEST_F(LifeCycleTest, AMissingDataYearIsToldUnlessSilent)
{
    positionValuation(11);
    valuation::TVCostForm1 engine;
    // Reset alone brings up the box, before any name or key is set.
    engine.Reset();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{NoDataBox});
}

TEST_F(LifeCycleTest, NameAndKeyAreRefusedTwiceWithoutReset)
{
    valuation::TVCostForm1 fresh;
    // A new engine holds key 0: Reset must come first.
    EXPECT_THROW(
        {
            try {
                fresh.SetDatabasekey(1);
            } catch (const platform::Error &error) {
                EXPECT_STREQ(error.what(), "Error, cost not reset before changing database key");
                // Thrown again so that EXPECT_THROW sees the type after the text has been checked
                // here.
                throw;
            }
        },
        platform::Error);

    auto engine = engineFor(1);
    const std::string name = engine->FDatabaseName;
    try {
        engine->SetDatabaseName("elsewhere");
        FAIL() << "a second name was taken";
    } catch (const platform::Error &error) {
        EXPECT_STREQ(error.what(), "Error, cost not reset before changing database name");
    }
    // The refusal comes before the assignment, so the first name still stands.
    EXPECT_EQ(engine->FDatabaseName, name);
    EXPECT_THROW(engine->SetDatabasekey(2), platform::Error);
    EXPECT_EQ(engine->FDatabaseKey, 1);
    // The refusals come before the failure convention: no box.
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(LifeCycleTest, OneLimitWarningUntilReset)
{
    positionValuation(1);
    valuation::TVCostForm1 engine;
    engine.Reset();
    // Positioned on the strategy row, which is not per unit; its own base cost is in range.
    engine.SetDatabaseName(files::fromPath(claimFolder()));
    engine.SetDatabasekey(1);
    // Nothing has been shown yet, so the box counted below comes from the InterpolateCost calls.
    ASSERT_TRUE(messages.messages().empty());
    engine.InterpolateCost(CostTableId::Cost, 0, 3, 4000);
    // Quality 5 lies above the table's best, 4, and is a breach too, but the warning has already
    // been given.
    engine.InterpolateCost(CostTableId::Cost, 0, 5, 1500);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{BuildingAreaWarning});
    // Reset clears the name and key, which can then be set again, and lets the warning show once
    // more. The earlier box stays in the list, hence two.
    engine.Reset();
    engine.SetDatabaseName(files::fromPath(claimFolder()));
    engine.SetDatabasekey(1);
    engine.InterpolateCost(CostTableId::Cost, 0, 3, 4000);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{BuildingAreaWarning, BuildingAreaWarning}));
}

TEST_F(LifeCycleTest, AMissingStrategyRowFailsWithABoxPerOperation)
{
    // Valuation 14's description reads 12: quality 1 exists. Valuation 1 with category 9 has none.
    setValuationField(1, "Category", 9);
    positionValuation(1);
    valuation::TVCostForm1 engine;
    // Silence does not hold back the failure boxes expected below.
    engine.FSilent = true;
    engine.Reset();
    engine.SetDatabaseName(files::fromPath(claimFolder()));
    try {
        engine.SetDatabasekey(1);
        FAIL() << "no strategy row was found";
    } catch (const platform::Error &error) {
        // The leading 9 is the category set above. The caller gets the bare cause, without the
        // operation names that the boxes carry.
        EXPECT_STREQ(error.what(), "9 2 3 3 not found in Strategy Table");
    }
    // Each box names its operation and the cause.
    std::vector<std::string> placesAndCauses;
    for (const std::string &text : boxTexts())
        placesAndCauses.push_back(text.substr(0, text.find("\r\nPlease")));
    // The inner operation reports first, then the error passes on to SetDatabasekey, which shows
    // its own box.
    EXPECT_EQ(placesAndCauses,
        (std::vector<std::string>{
            "Unexpected Exception\r\nTVCostForm1.SeekValuationTables\r\n9 2 3 3 not found in Strategy Table",
            "Unexpected Exception\r\nTVCostForm1.SetDatabasekey\r\n9 2 3 3 not found in Strategy Table"}));
}

} // namespace
} // namespace valuationtest
