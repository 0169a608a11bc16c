// A claims database with building, A.P.S. and contents estimates (pictures on one building area, two
// diagrams, a second price table, nested groups), written by claimdb for each test; the claim
// printer's start-up steps the contractor estimate relies on; and the way the tests make and print
// the form, through the factory and the estimate printouts' in-process print run.
#pragma once

#include "ClaimDatabaseFixture.h"
#include "TForm_ContEstPrint.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace contractortest {

namespace fs = std::filesystem;
using readback::layoutText;
using readback::pageText;
using readback::pdfPageCount;

inline constexpr int BuildingKind = 22;
inline constexpr int ContentsKind = 23;
inline constexpr int ApsKind = 24;
// The contractor simplified printout of the same three kinds of estimate.
inline constexpr int SimplifiedBuildingKind = 25;
inline constexpr int SimplifiedContentsKind = 26;
inline constexpr int SimplifiedApsKind = 27;
inline constexpr int HomeClaim = 5001;
// Estimates of C5001. Dwelling: groups Main Level (10, level 1) > Kitchen Wing (11, level 2) >
// area Kitchen (12, picture), then area Roof (13); its add-ons: one priced item, one removal and
// protection item. Garage: no areas; add-ons unpriced first, priced second. Shed (A.P.S.): one area,
// no picture. Household Contents: included sales tax (NewSTMethod 5). Stored Contents: none.
inline constexpr int Dwelling = 1;
inline constexpr int Garage = 2;
inline constexpr int Shed = 3;
inline constexpr int HouseholdContents = 4;
inline constexpr int StoredContents = 5;
inline constexpr int MainLevelGroup = 10;
inline constexpr int KitchenWingGroup = 11;
inline constexpr int KitchenArea = 12;
inline constexpr int RoofArea = 13;

using RowChange = std::function<void(db::Dataset &)>;

class ContractorFixture : public ClaimDatabaseFixture
{
protected:
    ContractorFixture();

    // Made by the factory as the print screen makes it: constructed, SourceID set, prepared.
    std::unique_ptr<contractor::TForm_ContEstPrint> prepare(
        int kind, int estimateId, bool groupMode = false, int areaId = 0);
    report::Document print(contractor::TForm_ContEstPrint &form);
    // The estimate body alone in the format, its cost column shown.
    std::unique_ptr<contractor::TForm_ContEstPrint> bodyOnly(
        int kind, int estimateId, contractor::ContEstFormat format);
    // The printed form's pages as pdftotext lays them out.
    std::vector<std::string> pageTexts(contractor::TForm_ContEstPrint &form, const std::string &name);
    // Its pages as one text.
    std::string bodyText(contractor::TForm_ContEstPrint &form, const std::string &name);
    // The claim's phone book rewritten with every field the simplified printout's letterhead reads:
    // the carrier's entry, which the insurer's block of the estimate reads, and the contractor's
    // entry when one is given (a JSON object of its fields; null for none).
    void writeLetterheadPhoneBook(const nlohmann::json &contractorEntry);
    // Items without amounts after the kitchen's own, enough to run the kitchen past its first page.
    void addKitchenFillers(int count);
    // The layout the report start chooses for the page and saves.
    static void saveLayout(contractor::TForm_ContEstPrint &form, report::Canvas &report);
    // The totals block alone under the page header, with the layout the report start saves.
    // REQUIRES: the form's tables open.
    static report::Document printBlockAlone(contractor::TForm_ContEstPrint &form);
    // The part printed on pages with the form's header and footer, between its OpenTables and
    // CloseTables; the estimate row, in edit, changed first (after the totals are rebuilt).
    static report::Document printWithEstimateRow(contractor::TForm_ContEstPrint &form, const RowChange &change,
        const std::function<void(report::Canvas &)> &part);
};

} // namespace contractortest
