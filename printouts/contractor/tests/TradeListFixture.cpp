#include "TradeListFixture.h"

#include <claimdb/ClaimDb.h>
#include <core/KRVDBRegistry.h>
#include <db/Dataset.h>

namespace contractortest {

void TradeListFixture::SetUp()
{
    ASSERT_TRUE(m_folder.isValid());
    claimdb::buildFromFile(std::filesystem::path(CONTRACTOR_FIXTURE_DIR) / "trade-lists.json", folder());
    core::ScopeDescriptions = {};
    core::ScopeDescriptions[2] = "Replace";
}

void TradeListFixture::TearDown()
{
    core::ScopeDescriptions = {};
}

contractor::RepairLists TradeListFixture::buildLists(contractor::RepairListKind kind)
{
    db::Dataset repItems;
    repItems.setDatabaseName(folder());
    repItems.setTableName("repairs.db");
    repItems.open();
    return contractor::BuildRepairList(repItems, kind);
}

} // namespace contractortest
