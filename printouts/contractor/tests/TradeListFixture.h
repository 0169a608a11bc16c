// The trade-list tables, written by claimdb for each test: repairs.db of one estimate whose lines
// cover trades 6, 9, 14 and 16 (one item's line in three areas, twice adjacent, once split by
// another item; a line without unit cost; lines without material part; a name starting with its
// scope's description), and a price database folder "Price" whose Trades.db lists 16, 6, 9, 7, 8
// in that order (no 14) and whose Subtrade.db names (6,1) (6,2) (6,3) (7,2) (8,2) (9,2) (14,3) (16,1).
#pragma once

#include "ClaimDatabaseFixture.h"
#include "RepairList.h"

#include <printing/TForm_PLVPrint.h>
#include <report/Document.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

// A claims database for the printed trade lists (claim 5001): estimate 1, Dwelling, holds the lines
// above in the areas Kitchen (12, a main area and a window) and Bath (13) of the group Main Level
// (10) and Roof (14, a rectangle and a silo section), walls 100 % and height 8 ft on every line;
// estimate 2, Garage, has one area (20, page prefix 3) with 45 drywall patches (9, 2), one texture
// line (9, 4) and five paint patches (16, 1). The price database Residential has the trades and
// subtrades named above (and (9, 4) Texture). repairs.db has a key of its own.
inline constexpr int DwellingEstimate = 1;
inline constexpr int GarageEstimate = 2;
inline constexpr int WorkOrderKind = 15;
inline constexpr int MaterialListingKind = 16;

class PrintedListFixture : public ClaimDatabaseFixture
{
protected:
    PrintedListFixture();

    void TearDown() override;

    // Made by the factory as the print screen makes it: constructed, SourceID set, prepared.
    std::unique_ptr<printing::TForm_PLVPrint> make(int kind, int estimateId, bool groupMode = false, int areaId = 0);
    template <class Form>
    std::unique_ptr<Form> prepare(int kind, int estimateId, bool groupMode = false, int areaId = 0)
    {
        std::unique_ptr<printing::TForm_PLVPrint> made = make(kind, estimateId, groupMode, areaId);
        auto *form = dynamic_cast<Form *>(made.get());
        if (!form)
            return nullptr;
        made.release();
        return std::unique_ptr<Form>(form);
    }
    report::Document print(const std::vector<printing::TForm_PLVPrint *> &forms);
    std::filesystem::path goldenFile(const std::string &name) const;
};

} // namespace contractortest
