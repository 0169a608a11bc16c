// The trade-list tables, written by claimdb for each test: repairs.db of one estimate whose lines
// cover trades 6, 9, 14 and 16 (one item's line in three areas, twice adjacent, once split by
// another item; a line without unit cost; lines without material part; a name starting with its
// scope's description), and a price database folder "Price" whose Trades.db lists 16, 6, 9, 7, 8
// in that order (no 14) and whose Subtrade.db names (6,1) (6,2) (6,3) (7,2) (8,2) (9,2) (14,3) (16,1).
#pragma once

#include "RepairList.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace contractortest {

class TradeListFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path folder() const { return std::filesystem::path(m_folder.path().toStdString()); }
    std::filesystem::path priceFolder() const { return folder() / "Price"; }
    contractor::RepairLists buildLists(contractor::RepairListKind kind);

private:
    QTemporaryDir m_folder;
};

} // namespace contractortest
