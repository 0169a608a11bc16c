// A stored text ends at its first NUL: what a memo keeps after it is what is left of an older,
// longer note, and no page prints it. Each row stores "<kept>\0<stale>" in one memo of claim 5001,
// prints what of the contractor estimate shows it and reads the PDF back: the kept words are
// there, the stale one is not.
#include "ContWorkOrder.h"
#include "ContractorFixture.h"
#include "PageText.h"
#include "TradeListFixture.h"

#include <testcases/TestCases.h>

#include <StaleText.h>

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace contractortest {

// Its own namespace: the test binary is built in batches of files, whose private names must differ.
namespace storedtexts {

using contractor::ContEstFormat;
using contractor::TForm_ContEstPrint;

using staletext::storedText;

struct StoredTextCase
{
    const char *name;
    const char *table;
    const char *key;
    int keyValue;
    const char *field;
    std::vector<const char *> flagsSet; // logical fields of the row set true, that the text prints at all
    int kind;
    ContEstFormat format;
    bool body; // the estimate body prints, or only the pages the options name
    std::vector<const char *> options; // check boxes by component name
};

const StoredTextCase storedTextCases[] = {
    {"AreaPictureCommentFormal", "Image.db", "UniqueTransaction", 5, "Comment", {}, BuildingKind, ContEstFormat::Formal,
        true, {"CBAreaPics"}},
    {"AreaPictureCommentCondensed", "Image.db", "UniqueTransaction", 5, "Comment", {}, BuildingKind,
        ContEstFormat::Condensed, true, {"CBAreaPics"}},
    {"AreaNotes", "Areas.db", "UniqueTransaction", KitchenArea, "notes", {}, BuildingKind, ContEstFormat::Formal, true,
        {"CBNotes"}},
    {"GroupNotes", "Areas.db", "UniqueTransaction", MainLevelGroup, "notes", {}, BuildingKind, ContEstFormat::Formal,
        true, {"CBGnotes"}},
    {"LineItemNotesCondensed", "repairs.db", "Unique", 1, "notes", {"PrintNotes"}, BuildingKind,
        ContEstFormat::Condensed, true, {"CBUnotes"}},
    {"LineItemNotesFormal", "repairs.db", "Unique", 1, "notes", {"PrintNotes"}, BuildingKind, ContEstFormat::Formal,
        true, {"CBUnotes"}},
    // An item's stored description, marked to print, prints where its notes would go.
    {"LineItemSpecification", "repairs.db", "Unique", 1, "SpecDesc", {"PrintNotes", "PrintSpec"}, BuildingKind,
        ContEstFormat::Condensed, true, {"CBUnotes", "CBPrintSpec"}},
    {"SimplifiedNotes", "repairs.db", "Unique", 1, "notes", {"PrintNotes"}, SimplifiedBuildingKind,
        ContEstFormat::Simplified, true, {"CBUnotes"}},
    {"SimplifiedSpecification", "repairs.db", "Unique", 1, "SpecDesc", {"PrintNotes", "PrintSpec"},
        SimplifiedBuildingKind, ContEstFormat::Simplified, true, {"CBUnotes", "CBPrintSpec"}},
    {"SimplifiedCoverComments", "estimate.db", "UniqueTransaction", Dwelling, "Notes", {}, SimplifiedBuildingKind,
        ContEstFormat::Simplified, false, {"CBCover", "CBEnote"}},
    {"SimplifiedTotalPageNotes", "estimate.db", "UniqueTransaction", Dwelling, "TNotes", {}, SimplifiedBuildingKind,
        ContEstFormat::Simplified, false, {"CBTPage"}},
    {"CoverComments", "estimate.db", "UniqueTransaction", Dwelling, "Notes", {}, BuildingKind, ContEstFormat::Formal,
        false, {"CBCover", "CBEnote"}},
    {"TotalPageNotes", "estimate.db", "UniqueTransaction", Dwelling, "TNotes", {}, BuildingKind, ContEstFormat::Formal,
        false, {"CBTPage"}},
    {"DeductibleNotes", "estimate.db", "UniqueTransaction", Dwelling, "WhyORDeductible", {"ORDeductible"}, BuildingKind,
        ContEstFormat::Formal, false, {"CBTPage"}},
    {"AdditionalItemNotes", "Addons.db", "UniqueTransaction", 1, "notes", {"IncludeNotes"}, BuildingKind,
        ContEstFormat::Formal, false, {"CBAddons"}},
    {"AreaDimensionSummaryNotes", "Areas.db", "UniqueTransaction", KitchenArea, "notes", {}, BuildingKind,
        ContEstFormat::Condensed, false, {"CBAreaDimSum", "CBNotes"}},
};

class StoredTextTest : public ContractorFixture, public testcases::WithCase<StoredTextCase>
{
protected:
    // The row's memo holds the kept words, a NUL and the stale one, as the claim's folder stores it.
    void storeTextWithStaleBytes(const StoredTextCase &row)
    {
        db::Dataset table = openTable(row.table);
        ASSERT_TRUE(table.locate(row.key, {db::Value(row.keyValue)})) << row.table << " " << row.keyValue;
        table.edit();
        table.fieldByName(row.field).setBytes(storedText());
        for (const char *flag : row.flagsSet)
            table.fieldByName(flag).setAsBoolean(true);
        table.post();
        table.close();
        // The simplified printout's letterhead reads phone-book fields the fixture's book lacks.
        if (row.format == ContEstFormat::Simplified)
            writeLetterheadPhoneBook(nullptr);
        openClaim(HomeClaim);
    }

    // What the row's memo holds now.
    std::string bytesNow(const StoredTextCase &row)
    {
        db::Dataset table = openTable(row.table);
        EXPECT_TRUE(table.locate(row.key, {db::Value(row.keyValue)})) << row.table << " " << row.keyValue;
        return table.fieldByName(row.field).asBytes();
    }

    std::unique_ptr<TForm_ContEstPrint> prepareRow(const StoredTextCase &row)
    {
        auto form = bodyOnly(row.kind, Dwelling, row.format);
        for (const char *name : row.options)
            form->findChild<QAbstractButton *>(QString::fromLatin1(name))->setChecked(true);
        // A notes box checks the body too: a row without the body prints only its own pages.
        if (!row.body)
            form->CBEst->setChecked(false);
        return form;
    }
};

CASE_TEST(StoredTextTest, PrintsTheTextUpToItsNul)
{
    const StoredTextCase &row = GetParam();
    storeTextWithStaleBytes(row);
    auto form = prepareRow(row);
    const std::string text = bodyText(*form, std::string(row.name) + ".pdf");
    staletext::expectPrintedUpToNul(text);
    // Only the print stops at the NUL: the claim keeps every byte it stored.
    EXPECT_EQ(bytesNow(row), storedText());
}

INSTANTIATE_CASES(Paths, StoredTextTest, storedTextCases,
    [](const testing::TestParamInfo<StoredTextCase> &row) { return std::string(row.param.name); });

// The work order of claim 5001 of work-orders.json: the kitchen's notes (area 12) and the bath's
// "Tape joints" (line item row 5), each with its notes option as the form starts.
struct WorkOrderTextCase
{
    const char *name;
    const char *table;
    int uniqueTransaction;
    const char *field;
};

const WorkOrderTextCase workOrderTextCases[] = {
    {"AreaNotes", "Areas.db", 12, "notes"},
    {"LineItemNotes", "repairs.db", 5, "notes"},
};

class WorkOrderStoredTextTest : public PrintedListFixture, public testcases::WithCase<WorkOrderTextCase>
{
};

CASE_TEST(WorkOrderStoredTextTest, PrintsTheTextUpToItsNul)
{
    const WorkOrderTextCase &row = GetParam();
    {
        db::Dataset table = openTable(row.table);
        ASSERT_TRUE(table.locate("UniqueTransaction", {db::Value(row.uniqueTransaction)})) << row.table;
        table.edit();
        table.fieldByName(row.field).setBytes(storedText());
        table.post();
    }
    auto form = prepare<contractor::TForm_ContWrkOrdPrint>(WorkOrderKind, DwellingEstimate);
    ASSERT_NE(form, nullptr);
    const std::string text = joined(printedPages(print({form.get()}), std::string(row.name) + ".pdf"));
    staletext::expectPrintedUpToNul(text);
}

INSTANTIATE_CASES(WorkOrder, WorkOrderStoredTextTest, workOrderTextCases,
    [](const testing::TestParamInfo<WorkOrderTextCase> &row) { return std::string(row.param.name); });

} // namespace storedtexts

} // namespace contractortest
