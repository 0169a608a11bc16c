#include "ValuationFixture.h"

#include <claimdb/ClaimDb.h>
#include <core/ClaimTables.h>
#include <core/ProgInfo.h>
#include <text/Errors.h>

#include <sys/wait.h>
#include <unistd.h>

namespace valuationtest {
namespace {

class WriteBackTest : public ValuationFixture
{
protected:
    std::string dumps() const
    {
        return claimdb::dumpTable(claimFolder() / "Value.DB") + claimdb::dumpTable(claimFolder() / "estimate.db");
    }
};

// Valuation 1: total 107,300.00 (components 100,000.00, add-ons 2,800.00, built-ins 4,500.00)
// on 1500 sq. ft. of one unit, 20 % depreciation.
TEST_F(WriteBackTest, WritesTheTotalsIntoTheValuationAndTheEstimatesNamingIt)
{
    auto engine = engineFor(1);
    engine->WriteBack();
    EXPECT_DOUBLE_EQ(claimValue("Value.DB", 1, "Building Area"), 1500.0);
    EXPECT_NEAR(claimValue("Value.DB", 1, "Building CPSF"), 107300.0 / 1500, 1e-9);
    EXPECT_DOUBLE_EQ(claimValue("Value.DB", 1, "Building TC"), 107300.0);
    EXPECT_DOUBLE_EQ(claimValue("Value.DB", 1, "Building Dep"), 21460.0);

    // Estimate 1 names it on line 1 and valuation 5 on line 2 (total 1,000.00, depreciation 100.00).
    EXPECT_DOUBLE_EQ(claimValue("estimate.db", 1, "VSQFT1"), 1500.0);
    EXPECT_NEAR(claimValue("estimate.db", 1, "VCost1"), 107300.0 / 1500, 1e-4);
    EXPECT_DOUBLE_EQ(claimValue("estimate.db", 1, "VDep1"), 21460.0);
    EXPECT_DOUBLE_EQ(claimValue("estimate.db", 1, "VTotal1"), 107300.0);
    EXPECT_DOUBLE_EQ(claimValue("estimate.db", 1, "VRCV"), 108300.0);
    EXPECT_DOUBLE_EQ(claimValue("estimate.db", 1, "VDEP"), 21560.0);
    EXPECT_DOUBLE_EQ(claimValue("estimate.db", 1, "VACV"), 86740.0);
    // Estimate 2 names it on line 2.
    EXPECT_DOUBLE_EQ(claimValue("estimate.db", 2, "VSQFT2"), 1500.0);
    EXPECT_DOUBLE_EQ(claimValue("estimate.db", 2, "VTotal2"), 107300.0);
    EXPECT_DOUBLE_EQ(claimValue("estimate.db", 2, "VDep2"), 21460.0);
    EXPECT_DOUBLE_EQ(claimValue("estimate.db", 2, "VRCV"), 107300.0);
    // Estimate 3 names another valuation.
    EXPECT_DOUBLE_EQ(claimValue("estimate.db", 3, "VTotal1"), 500.0);
    EXPECT_DOUBLE_EQ(claimValue("estimate.db", 3, "VRCV"), 0.0);
    // The estimate table is left after its last row.
    EXPECT_TRUE(core::EstimateTable->isActive());
    EXPECT_TRUE(core::EstimateTable->eof());
}

TEST_F(WriteBackTest, WithoutCostDataNothingIsWritten)
{
    const std::string before = dumps();
    engineFor(11)->WriteBack();
    EXPECT_EQ(dumps(), before);
}

TEST_F(WriteBackTest, AnotherValuationsRowTakesNothing)
{
    auto engine = engineFor(1);
    const std::string before = dumps();
    // The report moved ValueTable to a row that is not this valuation's.
    positionValuation(2);
    EXPECT_THROW(engine->WriteBack(), platform::DatabaseError);
    EXPECT_EQ(dumps(), before);
    // The box tells why, not only where.
    const std::string box = "Unexpected Exception\r\nTVCostForm1.FormDestroy\r\n"
                            "Value.DB does not stand on valuation 1: its totals were not written back\r\n"
                            "Please Notify "
        + core::GetSupportName();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{box});
}

TEST_F(WriteBackTest, AnEngineNeverPositionedWritesNothing)
{
    auto engine = engineFor(1, Positioning::ResetOnly);
    const std::string before = dumps();
    engine->WriteBack();
    EXPECT_EQ(dumps(), before);
}

// The child holds estimate 2 in edit until the parent has met the lock.
TEST_F(WriteBackTest, AnEstimateHeldElsewhereLeavesEverythingAsItWas)
{
    auto engine = engineFor(1);
    const std::string before = dumps();
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char go = 0;
        int status = 1;
        try {
            db::Dataset table;
            table.setDatabaseName(claimFolder());
            table.setTableName("estimate.db");
            table.open();
            status = table.findKey({2}) ? 0 : 4;
            table.edit();
            if (::write(toParent[1], "e", 1) != 1 || ::read(toChild[0], &go, 1) != 1)
                status = 2;
            table.cancel();
        } catch (const std::exception &) {
            status = 3;
        }
        ::_exit(status);
    }
    char edited = 0;
    ASSERT_EQ(::read(toParent[0], &edited, 1), 1);
    EXPECT_THROW(engine->WriteBack(), platform::DatabaseError);
    ASSERT_EQ(::write(toChild[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
        ::close(fd);
    EXPECT_EQ(dumps(), before);
    // The guarded edit told which table, and the write-back said it failed.
    EXPECT_GE(messages.messages().size(), 2U);
}

} // namespace
} // namespace valuationtest
