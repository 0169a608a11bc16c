// A stored text ends at its first NUL: what a memo keeps after it is what is left of an older,
// longer note, and no page prints it. Each row stores "<kept>\0<stale>" in one memo of claim 5004
// (5001 for the additional items), prints what of the estimate shows it and reads the PDF
// back: the kept words are there, the stale one is not.
#include "EstimateFixture.h"

#include <testcases/TestCases.h>

#include <PdfReadBack.h>

#include <StaleText.h>

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace estimatetest {

// Its own namespace: the test binary is built in batches of files, whose private names must differ.
namespace storedtexts {

using estimate::TForm_EstimatePrint;

using staletext::storedText;

// Line-item option codes of the form's list.
constexpr int UserNotes = 0;
constexpr int ContentsFeatures = 6;
constexpr int NoBody = -1;
constexpr int HomeContents = 3;

struct StoredTextCase
{
    const char *name;
    int claim;
    const char *table;
    const char *key;
    int keyValue;
    const char *field;
    std::vector<const char *> flagsSet; // logical fields of the row set true, that the text prints at all
    int kind;
    int estimate;
    int format; // the body's Estimate Formats entry, or NoBody
    std::vector<const char *> options; // check boxes by component name
    std::vector<int> lineItemOptions;
};

const StoredTextCase storedTextCases[] = {
    // The demo's hall-ceiling photo made an area picture: its comment in the band.
    {"AreaPictureComment", BodyClaim, "Image.db", "UniqueTransaction", 7, "Comment", {}, BuildingKind, Home, 0,
        {"CBAreaPics"}, {}},
    {"AreaNotes", BodyClaim, "Areas.db", "UniqueTransaction", 102, "notes", {}, BuildingKind, Home, 0, {"CBNotes"}, {}},
    {"GroupNotes", BodyClaim, "Areas.db", "UniqueTransaction", 100, "notes", {}, BuildingKind, Home, 0, {"CBGnotes"},
        {}},
    {"LineItemNotes", BodyClaim, "repairs.db", "Unique", 11, "notes", {}, BuildingKind, Home, 0, {}, {UserNotes}},
    {"LineItemDetail", BodyClaim, "repairs.db", "Unique", 11, "SpecDesc", {}, BuildingKind, Home, 0, {}, {UserNotes}},
    {"DetailedFormatDetail", BodyClaim, "repairs.db", "Unique", 11, "SpecDesc", {}, BuildingKind, Home, DetailedFormat,
        {}, {}},
    {"ContentsNotes", BodyClaim, "repairs.db", "Unique", 21, "notes", {}, ContentsKind, HomeContents, 0, {},
        {UserNotes}},
    {"ContentsFeatures", BodyClaim, "repairs.db", "Unique", 21, "Features", {}, ContentsKind, HomeContents, 0, {},
        {ContentsFeatures}},
    {"CoverComments", BodyClaim, "estimate.db", "UniqueTransaction", Home, "Notes", {}, BuildingKind, Home, NoBody,
        {"CBCover", "CBEnote"}, {}},
    {"TotalPageNotes", BodyClaim, "estimate.db", "UniqueTransaction", Home, "TNotes", {}, BuildingKind, Home, NoBody,
        {"CBTPage"}, {}},
    // The barn's total page, whose box no total-page notes fill.
    {"DeductibleNotes", BodyClaim, "estimate.db", "UniqueTransaction", Barn, "WhyORDeductible", {"ORDeductible"},
        BuildingKind, Barn, NoBody, {"CBTPage"}, {}},
    {"AreaDimensionSummaryNotes", BodyClaim, "Areas.db", "UniqueTransaction", 102, "notes", {}, BuildingKind, Home,
        NoBody, {"CBAreaDimSum", "CBNotes"}, {}},
    {"AdditionalItemNotes", HomeClaim, "Addons.db", "UniqueTransaction", 1, "notes", {"IncludeNotes"}, BuildingKind,
        Dwelling, NoBody, {"CBAddons"}, {}},
};

class StoredTextTest : public EstimateFixture, public testcases::WithCase<StoredTextCase>
{
protected:
    // The row's memo holds the kept words, a NUL and the stale one, as the claim's folder stores it.
    void storeTextWithStaleBytes(const StoredTextCase &row)
    {
        openClaim(row.claim);
        db::Dataset table = openTable(row.table);
        ASSERT_TRUE(table.locate(row.key, {db::Value(row.keyValue)})) << row.table << " " << row.keyValue;
        table.edit();
        table.fieldByName(row.field).setBytes(storedText());
        for (const char *flag : row.flagsSet)
            table.fieldByName(flag).setAsBoolean(true);
        table.post();
        table.close();
        openClaim(row.claim);
    }

    // What the row's memo holds now.
    std::string bytesNow(const StoredTextCase &row)
    {
        db::Dataset table = openTable(row.table);
        EXPECT_TRUE(table.locate(row.key, {db::Value(row.keyValue)})) << row.table << " " << row.keyValue;
        return table.fieldByName(row.field).asBytes();
    }

    std::unique_ptr<TForm_EstimatePrint> prepareRow(const StoredTextCase &row)
    {
        auto form = row.format == NoBody ? prepareBare(row.kind, row.estimate)
                                         : prepareBody(row.kind, row.estimate, row.format);
        for (const char *name : row.options)
            form->findChild<QAbstractButton *>(QString::fromLatin1(name))->setChecked(true);
        // A notes box checks the body too: a row without the body prints only its own pages.
        if (row.format == NoBody)
            form->CBEst->setChecked(false);
        for (const int code : row.lineItemOptions)
            form->setLineItemOption(code, true);
        return form;
    }
};

CASE_TEST(StoredTextTest, PrintsTheTextUpToItsNul)
{
    const StoredTextCase &row = GetParam();
    storeTextWithStaleBytes(row);
    auto form = prepareRow(row);
    const std::string text = printedText(*form, std::string(row.name) + ".pdf");
    staletext::expectPrintedUpToNul(text);
    // Only the print stops at the NUL: the claim keeps every byte it stored.
    EXPECT_EQ(bytesNow(row), storedText());
}

INSTANTIATE_CASES(Paths, StoredTextTest, storedTextCases,
    [](const testing::TestParamInfo<StoredTextCase> &row) { return std::string(row.param.name); });

} // namespace storedtexts

} // namespace estimatetest
