// The Simplified format of the contractor estimate, printed in-process to PDF and read back with
// poppler, against figures worked out from the fixture: the Dwelling's kitchen holds 1,200.00 and
// 300.00 (the 300.00 drywall trade excluded from overhead and profit), its roof 500.00; 170.00 of
// overhead and 170.00 of profit at 10 % on the 1,700.00 left; 450.00 of additional items; a
// coverage deductible of 1,000.00. The Household Contents' living room holds a sofa of 800.00.
#include "ContractorFixture.h"
#include "PageText.h"

#include <testcases/TestCases.h>

#include <core/ClaimTables.h>
#include <core/ProgInfo.h>
#include <db/Dataset.h>
#include <text/DateTime.h>
#include <text/Format.h>

#include <gmock/gmock.h>

#include <regex>

namespace contractortest {

namespace {

using contractor::ContEstFormat;
using contractor::TForm_ContEstPrint;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

// The tests print the Simplified format of the contractor estimate to PDF and compare the text
// read back with figures worked out by hand. A test usually edits the claim's tables first, then
// takes a form from simplified(), checks the options it needs, and reads the result through
// pages() or bodyText(). Options start from a known state, because simplified() clears every check
// box except Estimate. Case tables drive the tests that vary one row or one totals block. The
// message boxes recorded by the fixture show whether printing raised the estimate error.
class SimplifiedFormatTest : public ContractorFixture
{
protected:
    // Returns a form with a single option on, so a test names every other option it depends on.
    // The format is picked after the boxes are cleared, and CBEst goes last because the clearing
    // loop has unchecked it too.
    std::unique_ptr<TForm_ContEstPrint> simplified(int kind, int estimateId)
    {
        auto form = prepare(kind, estimateId);
        for (QCheckBox *box : form->findChildren<QCheckBox *>())
            box->setChecked(false);
        // The enum value serves directly as the radio group's index, so the order of ContEstFormat
        // and the order of the group's items have to agree.
        form->RGFormat->setItemIndex(static_cast<int>(ContEstFormat::Simplified));
        form->CBEst->setChecked(true);
        return form;
    }

    // Each page's layout text, the serif face's ligatures spelled out.
    std::vector<std::string> pages(TForm_ContEstPrint &form, const std::string &name)
    {
        std::vector<std::string> texts = pageTexts(form, name);
        for (std::string &text : texts)
            text = withoutLigatures(std::move(text));
        return texts;
    }

    // The text read back may hold a single ligature character where the page shows "fi" or "fl",
    // and a plain search for "Profit" or "Floor" would then miss. Text without ligatures comes
    // back unchanged.
    static std::string withoutLigatures(std::string text)
    {
        for (const auto &[ligature, letters] : {std::pair{"\xEF\xAC\x81", "fi"}, {"\xEF\xAC\x82", "fl"}}) {
            // The search resumes at the place just replaced. The letters put in hold no ligature,
            // so every pass removes one and the loop ends, even with two ligatures side by side.
            for (std::size_t at = text.find(ligature); at != std::string::npos; at = text.find(ligature, at))
                text.replace(at, 3, letters);
        }
        return text;
    }

    // For checks that don't care where pages break; tests about page breaks or footers take
    // pages() instead.
    std::string bodyText(TForm_ContEstPrint &form, const std::string &name) { return joined(pages(form, name)); }

    // Changes one row of a claim table, found by its integer key, through a dataset of its own.
    // The tests call it before simplified(), so the form is prepared from the changed row.
    template <class Edit> void editTable(const std::string &table, const char *keyField, int key, Edit edit)
    {
        db::Dataset rows;
        rows.setDatabaseName(claimFolder());
        rows.setTableName(table);
        rows.open();
        // A missing key fails the test but returns from this helper only; the calling test goes on
        // with its table unedited, so later failures may follow from this one.
        ASSERT_TRUE(rows.locate(keyField, {key}));
        rows.edit();
        edit(rows);
        rows.post();
        rows.close();
    }
};

struct SimplifiedScopeCase
{
    const char *name;
    // Written to the cabinet row's Scope field before the form is prepared.
    int scope;
    // The cabinet row's cells from its number to its total; the unit cost is its money field's text.
    const char *row;
};

// The quantity is 10.0 and the unit cost 120.50, which would make 1,205.00, yet the total expected
// is the stored 1,200.00: the row prints its own total rather than multiplying again. Scope 0
// gives the same cells as scope 2.
const SimplifiedScopeCase simplifiedScopeCases[] = {
    {"RemovalScope", 1, "1\\. +Remove and replace base cabinets +10\\.0 +LF +\\$120\\.50 +\\$0\\.0 +\\$1,200\\.00"},
    {"ReplacementScope", 2, "1\\. +Remove and replace base cabinets +10\\.0 +LF +\\$0\\.0 +\\$120\\.50 +\\$1,200\\.00"},
    {"NoScope", 0, "1\\. +Remove and replace base cabinets +10\\.0 +LF +\\$0\\.0 +\\$120\\.50 +\\$1,200\\.00"},
};

class SimplifiedScopeTest : public SimplifiedFormatTest, public testcases::WithCase<SimplifiedScopeCase>
{
};

CASE_TEST(SimplifiedScopeTest, TheUnitCostGoesUnderRemoveOnlyForTheRemovalScope)
{
    const SimplifiedScopeCase &c = GetParam();
    editTable("repairs.db", "Unique", 1, [&c](db::Dataset &row) {
        row.fieldByName("Scope").setAsInteger(c.scope);
        row.fieldByName("UCTotal").setAsFloat(120.5);
    });
    auto form = simplified(BuildingKind, Dwelling);
    const std::string text = bodyText(*form, "scope.pdf");
    // Matching within the item's own line keeps a figure from another row from satisfying the
    // pattern.
    EXPECT_THAT(lineWith(text, "Remove and replace base cabinets"), ContainsRegex(c.row)) << text;
    EXPECT_THAT(text, ContainsRegex("DESCRIPTION +QNTY +REMOVE +REPLACE +TOTAL"));
    // A unit cost never set reads as the empty text of its field.
    EXPECT_THAT(
        lineWith(text, "Drywall labour"), ContainsRegex("2\\. +Drywall labour +1\\.0 +EA +\\$0\\.0 +\\$300\\.00"));
}

INSTANTIATE_CASES(Scopes, SimplifiedScopeTest, simplifiedScopeCases,
    [](const testing::TestParamInfo<SimplifiedScopeCase> &testInfo) { return std::string(testInfo.param.name); });

// Covers both areas of the Dwelling: the kitchen's 1,200.00 + 300.00 = 1,500.00 and the roof's
// 500.00.
TEST_F(SimplifiedFormatTest, EveryAreaEndsWithItsTotalsRowAndTheGroupsShowInItsHeader)
{
    auto form = simplified(BuildingKind, Dwelling);
    form->CBGnotes->setChecked(true);
    form->CBNotes->setChecked(true);
    const std::string text = bodyText(*form, "areas.pdf");
    EXPECT_THAT(lineWith(text, "Totals For : Kitchen"), HasSubstr("$1,500.00"));
    EXPECT_THAT(lineWith(text, "Totals For : Roof"), HasSubstr("$500.00"));
    EXPECT_THAT(lineWith(text, "Main Grouping:"), HasSubstr("Main Level"));
    EXPECT_THAT(lineWith(text, "Sub-group #1:"), HasSubstr("Kitchen Wing"));
    EXPECT_THAT(lineWith(text, "Area Name:"), HasSubstr("Kitchen"));
    EXPECT_THAT(text, HasSubstr("Ground floor of the dwelling."));
    EXPECT_THAT(text, HasSubstr("Water came through the ceiling."));
    // A missing note would give npos, the largest position, and fail here; the totals row itself
    // was already found above.
    EXPECT_LT(text.find("Ground floor of the dwelling."), text.find("Totals For : Kitchen"));
    // The totals label has a blank on both sides of its colon; the wording without the colon must
    // not appear.
    EXPECT_THAT(text, Not(HasSubstr("Totals For Kitchen")));
    EXPECT_TRUE(m_boxes->messages().empty());
}

// The cabinets' amount is raised by 1.00, so the kitchen's rows add up to 1,201.00 + 300.00 =
// 1,501.00. The mismatch is reported once, and printing still goes through with the sum of the
// printed rows.
TEST_F(SimplifiedFormatTest, APrintedSumOffTheTotallerShowsTheBoxAndTheRowKeepsThePrintedSum)
{
    editTable("repairs.db", "Unique", 1, [](db::Dataset &row) { row.fieldByName("RCV").setAsFloat(1201); });
    auto form = simplified(BuildingKind, Dwelling);
    const std::string text = bodyText(*form, "mismatch.pdf");
    // Stops the test here when no box was shown, since the next check reads the first message.
    ASSERT_EQ(m_boxes->messages().size(), 1U);
    EXPECT_EQ(m_boxes->messages()[0].text,
        "An error has been encountered with this Estimate.\nPlease Exit " + core::GetProductTitle(false)
            + ", and reprint estimate.");
    EXPECT_THAT(lineWith(text, "Totals For : Kitchen"), HasSubstr("$1,501.00"));
}

TEST_F(SimplifiedFormatTest, RoomMeasuresCarryTheirUnitsAndLabels)
{
    editTable("Areas.db", "UniqueTransaction", KitchenArea, [](db::Dataset &row) {
        row.fieldByName("FloorSQFT").setAsFloat(180);
        row.fieldByName("WallSQFT").setAsFloat(400);
        row.fieldByName("CeilingSQFT").setAsFloat(180);
        row.fieldByName("LowerPerimeter").setAsFloat(54);
        row.fieldByName("UpperPerimeter").setAsFloat(54);
    });
    auto form = simplified(BuildingKind, Dwelling);
    form->CBUOMs->setChecked(true);
    const std::string text = bodyText(*form, "measures.pdf");
    // 400 + 180 = 580 square feet of walls and ceiling; 180 / 9 = 20 square yards of flooring.
    EXPECT_THAT(text, ContainsRegex("400\\.00 SF +Walls +180\\.00 SF +Ceiling"));
    // Only blanks may stand between the parts of a pattern, so both measures of a pair must come
    // out on one line, each with its unit before its label.
    EXPECT_THAT(text, ContainsRegex("580\\.00 SF +Walls & Ceiling +180\\.00 SF +Floor"));
    EXPECT_THAT(text, ContainsRegex("20\\.00 SY +Flooring +54\\.00 LF +Floor Perimeter"));
    EXPECT_THAT(text, ContainsRegex("54\\.00 LF +Ceil\\. Perimeter"));
}

// User Notes stays unchecked, as simplified() left it, so the NOTES: heading and the tax note can
// only be due to Included Sales Tax.
TEST_F(SimplifiedFormatTest, AContentsItemShowsMakeModelSerialAndTheTaxNoteWithoutUserNotes)
{
    editTable("repairs.db", "Unique", 5, [](db::Dataset &row) {
        row.fieldByName("Make").setAsString("Acme");
        row.fieldByName("Model").setAsString("X100");
        row.fieldByName("Serial").setAsString("S-9");
        row.fieldByName("UCTotal").setAsFloat(800);
    });
    auto form = simplified(ContentsKind, HouseholdContents);
    form->cb_IncSalesTax->setChecked(true);
    const std::string text = bodyText(*form, "contents.pdf");
    EXPECT_THAT(text, ContainsRegex("# +DESCRIPTION +QNTY +UNITS +UNIT COST +ESTIMATE"));
    // The contents row has its number without a dot, unlike the building row's "1.", and one unit
    // cost column in place of Remove and Replace.
    EXPECT_THAT(lineWith(text, "Sofa"), ContainsRegex("1 +Sofa +1\\.0 +EA +\\$800\\.00 +\\$800\\.00")) << text;
    EXPECT_THAT(text, HasSubstr("MAKE : Acme"));
    EXPECT_THAT(text, HasSubstr("MODEL # :X100"));
    EXPECT_THAT(text, HasSubstr("SERIAL # : S-9"));
    EXPECT_LT(text.find("MAKE : Acme"), text.find("MODEL # :X100"));
    EXPECT_LT(text.find("MODEL # :X100"), text.find("SERIAL # : S-9"));
    EXPECT_THAT(text, HasSubstr("NOTES:"));
    EXPECT_THAT(text, HasSubstr("(Unit Cost Includes Sales Tax - $4.25)"));
    EXPECT_THAT(lineWith(text, "Totals For : Living Room"), HasSubstr("$800.00"));
}

// The 80 fillers push the kitchen onto a second page without adding to its sum, which stays at
// 1,500.00.
TEST_F(SimplifiedFormatTest, AnAreaOverAPageBreakRepeatsItsTitleAndHeadingsAndKeepsItsSum)
{
    addKitchenFillers(80);
    auto form = simplified(BuildingKind, Dwelling);
    const std::vector<std::string> texts = pages(*form, "continued.pdf");
    // Guards the reads of the second page below.
    ASSERT_GE(texts.size(), 2U);
    EXPECT_THAT(texts[1], HasSubstr("Main Level : Kitchen Wing : Kitchen - continued..."));
    EXPECT_THAT(texts[1], ContainsRegex("DESCRIPTION +QNTY +REMOVE +REPLACE +TOTAL"));
    std::string text;
    for (const std::string &page : texts)
        text += page;
    for (int item = 1; item <= 80; ++item) {
        // The lookahead keeps a short number from matching inside a longer one: without it "Filler
        // 1" would also be found in "Filler 10" to "Filler 19", eleven hits instead of one.
        const std::regex name("Filler " + std::to_string(item) + "(?![0-9])");
        // Exactly one hit for each item shows that the page break neither drops a row nor prints
        // it twice.
        EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), name), std::sregex_iterator()), 1)
            << item;
    }
    EXPECT_THAT(lineWith(text, "Totals For : Kitchen"), HasSubstr("$1,500.00"));
    EXPECT_TRUE(m_boxes->messages().empty());
}

// The fillers and the total page give at least three pages, and the number expected on each is its
// index plus one, so the counter has to run on from the body into the total page.
TEST_F(SimplifiedFormatTest, EveryPageCarriesTheFooterWithOneCounterFromOne)
{
    addKitchenFillers(80);
    auto form = simplified(BuildingKind, Dwelling);
    form->CBTPage->setChecked(true);
    const std::vector<std::string> texts = pages(*form, "footer.pdf");
    ASSERT_GE(texts.size(), 3U);
    const std::string today = text::DateToStr(text::Date());
    for (std::size_t page = 0; page < texts.size(); ++page) {
        // The word boundary stops "Page: 1" from being satisfied by "Page: 10".
        const std::regex footer("Hale, Robin +" + today + " +Page: " + std::to_string(page + 1) + "\\b");
        EXPECT_TRUE(std::regex_search(texts[page], footer)) << "page " << page + 1 << "\n" << texts[page];
        EXPECT_THAT(texts[page], Not(HasSubstr("Form CEST-1/")));
    }
}

TEST_F(SimplifiedFormatTest, PageBreakAreasRestartsTheCounterWhenThePrefixChanges)
{
    editTable("Areas.db", "UniqueTransaction", KitchenArea,
        [](db::Dataset &row) { row.fieldByName("PagePrefix").setAsString("1"); });
    // Row 13 is the roof's area; its prefix differs from the kitchen's, which is what restarts the
    // counter.
    editTable(
        "Areas.db", "UniqueTransaction", 13, [](db::Dataset &row) { row.fieldByName("PagePrefix").setAsString("2"); });
    auto form = simplified(BuildingKind, Dwelling);
    // Confirming Page Break Areas chooses the Formal format, which checks the cover and total pages.
    form->CBBreak->setChecked(true);
    // Has to follow the check of CBBreak, which would otherwise leave the Formal format chosen.
    form->RGFormat->setItemIndex(static_cast<int>(ContEstFormat::Simplified));
    form->CBCover->setChecked(false);
    form->CBTPage->setChecked(false);
    const std::vector<std::string> texts = pages(*form, "break.pdf");
    // One page for each area and nothing else, which holds only with the cover and total pages
    // off.
    ASSERT_EQ(texts.size(), 2U);
    EXPECT_THAT(texts[0], HasSubstr("Totals For : Kitchen"));
    EXPECT_THAT(texts[1], HasSubstr("Totals For : Roof"));
    // Without the restart the roof's page would read "Page: 2".
    for (const std::string &page : texts)
        EXPECT_THAT(page, ContainsRegex("Page: 1\\b"));
}

// The total page is the only appendix switched on here, so it is also the first page and carries
// number 1.
TEST_F(SimplifiedFormatTest, WithoutEstimateOnlyTheAppendicesPrint)
{
    auto form = simplified(BuildingKind, Dwelling);
    form->CBEst->setChecked(false);
    form->CBTPage->setChecked(true);
    const std::string text = bodyText(*form, "appendices.pdf");
    EXPECT_THAT(text, Not(HasSubstr("Area Name:")));
    EXPECT_THAT(text, Not(HasSubstr("DESCRIPTION")));
    EXPECT_THAT(text, Not(HasSubstr("Totals For :")));
    // The total page's rows, not the block's: the block would end on the deductible.
    EXPECT_THAT(text, HasSubstr("ESTIMATE TOTALS"));
    EXPECT_THAT(text, Not(HasSubstr("Less Deductible Amount")));
    EXPECT_THAT(text, HasSubstr("Page: 1"));
}

// The estimate row's figures for one totals block, set over the recalculated row before printing.
struct SimplifiedBlockCase
{
    const char *name;
    int estimate;
    // True puts the percentage in the overhead and profit labels, as in "(10.0%)"; false leaves it
    // out.
    bool variable = true;
    double additional = 450;
    double salesTax = 0;
    double privilegeTax = 0;
    // True labels the tax row "($)"; false labels it with the percentage.
    bool privilegeOverride = false;
    // Only changes the label in these cases: the tax added is privilegeTax as given, not a
    // percentage worked out again.
    double privilegePercent = 0;
    bool userDeductible = false; // else the coverage's 1,000.00
    double deductible = 0;
    std::vector<const char *> rows; // in order, each a regex of one line
    // Plain substrings, not regexes, so brackets and dollar signs stand unescaped here, unlike in
    // rows.
    std::vector<const char *> absent;
};

// The first case carries the whole sum: 2,000.00 - 300.00 = 1,700.00 for overhead and profit;
// 2,000.00 + 170.00 + 170.00 = 2,340.00; plus 450.00 makes 2,790.00. With a deductible of zero the
// grand total and deductible rows drop out. The percentage case ends on 2,790.00 + 58.25 -
// 1,000.00 = 1,848.25.
const SimplifiedBlockCase simplifiedBlockCases[] = {
    {.name = "NoDeductible",
        .estimate = Dwelling,
        .userDeductible = true,
        .rows = {"Line Item Total +\\$2,000\\.00", "Less Non-OHP Trades +\\$300\\.00",
            "SubTotal For OHP +\\$1,700\\.00", "General Contractor's Overhead \\(10\\.0%\\) +\\$170\\.00",
            "General Contractor's Profit \\(10\\.0%\\) +\\$170\\.00",
            "Estimate Total With Overhead and Profit +\\$2,340\\.00", "Additional Items Total +\\$450\\.00",
            "BUILDING ESTIMATE FINAL TOTAL +\\$2,790\\.00"},
        .absent = {"Estimate Grand Total", "Less Deductible"}},
    // The deductible row prints whether or not Show Deductible is checked, and without brackets.
    {.name = "CoverageDeductible",
        .estimate = Dwelling,
        .variable = false,
        .rows = {"General Contractor's Overhead +\\$170\\.00", "General Contractor's Profit +\\$170\\.00",
            "Estimate Grand Total +\\$2,790\\.00", "Less Deductible Amount +\\$1,000\\.00",
            "BUILDING ESTIMATE FINAL TOTAL +\\$1,790\\.00"},
        .absent = {"(10.0%)", "($1,000.00)"}},
    // 2,790.00 + 100.00 + 58.25 = 2,948.25; less 1,000.00.
    {.name = "PrivilegeTaxByAmount",
        .estimate = Dwelling,
        .salesTax = 100,
        .privilegeTax = 58.25,
        .privilegeOverride = true,
        .rows = {"Applicable Sales Tax +\\$100\\.00", "Arizona Transaction Privilege Tax \\(\\$\\) +\\$58\\.25",
            "Estimate Grand Total +\\$2,948\\.25", "BUILDING ESTIMATE FINAL TOTAL +\\$1,948\\.25"},
        .absent = {}},
    {.name = "PrivilegeTaxByPercent",
        .estimate = Dwelling,
        .privilegeTax = 58.25,
        .privilegePercent = 2.125,
        .rows = {"Arizona Transaction Privilege Tax \\(2\\.125%\\) +\\$58\\.25",
            "BUILDING ESTIMATE FINAL TOTAL +\\$1,848\\.25"},
        .absent = {}},
    // 2,790.00 - 5,000.00 is below nothing.
    {.name = "NegativeFinalRaisedToZero",
        .estimate = Dwelling,
        .userDeductible = true,
        .deductible = 5000,
        .rows = {"Less Deductible Amount +\\$5,000\\.00", "BUILDING ESTIMATE FINAL TOTAL +\\$0\\.00"},
        .absent = {}},
    // 800.00 less 50.00; contents have no additional items row.
    {.name = "Contents",
        .estimate = HouseholdContents,
        .additional = 0,
        .userDeductible = true,
        .deductible = 50,
        .rows = {"Inventory Item Total +\\$800\\.00", "Gross Contents Loss +\\$800\\.00",
            "Less Deductible/Participation +\\$50\\.00", "INVENTORY FINAL TOTAL +\\$750\\.00"},
        .absent = {"Line Item Total", "Additional Items Total"}},
};

class SimplifiedBlockTest : public SimplifiedFormatTest, public testcases::WithCase<SimplifiedBlockCase>
{
};

// Sets the block's inputs straight on the estimate row, prints, and then walks down the last page,
// where each expected row must come after the one before it.
CASE_TEST(SimplifiedBlockTest, TheBlockShowsTheRowsWorkedOutByHandAtThePageFoot)
{
    const SimplifiedBlockCase &c = GetParam();
    auto form = simplified(c.estimate == Dwelling ? BuildingKind : ContentsKind, c.estimate);
    // The form shares this global table, so the figures go in after simplified() has prepared the
    // row and before pages() prints it.
    db::Dataset &row = *core::EstimateTable;
    // The field writes below rely on the row already being in edit state.
    ASSERT_TRUE(row.isEditing());
    row.fieldByName("IsOpVariable").setAsBoolean(c.variable);
    // Both fields get the same amount, so the result doesn't depend on which of them the block
    // reads.
    for (const char *field : {"ADD_RCV", "ADD_ACV"})
        row.fieldByName(field).setAsFloat(c.additional);
    for (const char *field : {"ADD_rec", "ADD_non", "ST_rec", "ST_non"})
        row.fieldByName(field).setAsFloat(0);
    for (const char *field : {"ST_RCV", "ST_ACV"})
        row.fieldByName(field).setAsFloat(c.salesTax);
    row.fieldByName("APT_RCV").setAsFloat(c.privilegeTax);
    row.fieldByName("APT_OR").setAsBoolean(c.privilegeOverride);
    row.fieldByName("APT_Percent").setAsFloat(c.privilegePercent);
    row.fieldByName("ORDeductible").setAsBoolean(c.userDeductible);
    row.fieldByName("UserDeductible").setAsFloat(c.deductible);
    const std::vector<std::string> texts = pages(*form, "block.pdf");
    const std::string &last = texts.back();
    std::size_t from = 0;
    for (const char *expected : c.rows) {
        std::smatch match;
        // Needs a name of its own: the match holds iterators into this string, so it must live
        // until the position is read.
        const std::string rest = last.substr(from);
        ASSERT_TRUE(std::regex_search(rest, match, std::regex(expected))) << expected << "\n" << last;
        // The match position counts from the start of rest, so it is added to the offset: from
        // 100, a match at 20 of length 30 moves on to 150.
        from += static_cast<std::size_t>(match.position(0) + match.length(0));
    }
    for (const char *text : c.absent)
        EXPECT_THAT(last, Not(HasSubstr(text)));
    // Nothing but the footer below the final row: the block sits at the page's foot.
    std::string below = last.substr(from);
    // Layout blanks, line ends and form feeds go, which is why the name is compared as
    // "Hale,Robin" without its blank.
    std::erase_if(below, [](char ch) { return ch == '\n' || ch == ' ' || ch == '\f'; });
    EXPECT_THAT(below, testing::StartsWith("Hale,Robin")) << last;
}

INSTANTIATE_CASES(Figures, SimplifiedBlockTest, simplifiedBlockCases,
    [](const testing::TestParamInfo<SimplifiedBlockCase> &testInfo) { return std::string(testInfo.param.name); });

} // namespace

} // namespace contractortest
