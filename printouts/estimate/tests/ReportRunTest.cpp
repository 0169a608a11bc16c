// The estimate's report run and page frame, printed to PDF and read back with poppler: the header
// block, the footer of every page kind with its counter, the disclaimer, the cover page, and the
// tables the run borrows and gives back.
#include "EstimateFixture.h"

#include <testcases/TestCases.h>

#include <GoldenPage.h>

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <db/Dataset.h>
#include <report/Canvas.h>
#include <report/Report.h>
#include <text/Errors.h>

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace estimatetest {

namespace {

using estimate::TForm_EstimatePrint;
using testing::HasSubstr;
using testing::Not;

// Wraps to three lines in the disclaimer box (about 130 to 165 characters a line at 8 points):
// the middle mark falls on the second line, the end mark on the third.
std::string threeLineDisclaimer()
{
    // Each run of four sentences is 172 characters, so MIDMARK begins at offset 182 and ENDMARK at
    // 362. At 130 to 165 characters a line, two lines hold 260 to 330: the first mark is past line
    // one, the second past line two. A change to the wording must keep both offsets in those
    // ranges.
    std::string text = "STARTMARK ";
    for (int sentence = 0; sentence < 4; ++sentence)
        text += "The adjuster's figures are estimates only. ";
    text += "MIDMARK ";
    for (int sentence = 0; sentence < 4; ++sentence)
        text += "The adjuster's figures are estimates only. ";
    return text + "ENDMARK";
}

// Adds only the choice of options to the fixture; the footer cases below derive from it to share
// that helper.
class ReportRunTest : public EstimateFixture
{
protected:
    // Every option of the form unchecked but those given.
    static void onlyChecked(TForm_EstimatePrint &form, std::initializer_list<QCheckBox *> checked)
    {
        // Clearing first makes the list the whole selection, so a second call on the same form
        // replaces the earlier one instead of adding to it.
        clearOptions(form);
        for (QCheckBox *box : checked)
            box->setChecked(true);
    }
};

// Estimate 1 of the claim as a cursor of its own reads it from disk, every field as text.
std::vector<std::string> storedDwelling(const fs::path &claimFolder)
{
    db::Dataset estimates;
    estimates.setDatabaseName(claimFolder);
    estimates.setTableName("estimate.db");
    estimates.setOpenMode(db::OpenMode::ReadOnly);
    estimates.open();
    std::vector<std::string> fields;
    // A missing row gives an empty list, which a caller has to rule out before comparing: two
    // empty lists are equal.
    if (!estimates.findKey({Dwelling}))
        return fields;
    // Name and value are kept together in field order, so comparing two lists covers the whole row
    // and a mismatch shows which field changed.
    for (std::size_t field = 0; field < estimates.fieldCount(); ++field)
        fields.push_back(estimates.field(field).name() + "=" + estimates.field(field).asString());
    return fields;
}

TEST_F(ReportRunTest, APreparationWhoseRecalculationFailsLeavesTheEstimateRowAsItWas)
{
    const std::vector<std::string> before = storedDwelling(claimFolder());
    ASSERT_FALSE(before.empty());
    {
        // Another program has the add-ons to itself: the third step of the recalculation, after the
        // totaller and the overhead-and-profit and APT steps stored theirs, cannot open them.
        db::Dataset otherProgram;
        // The exclusive hold lasts as long as this dataset. The enclosing block ends it before the
        // second preparation, which needs the add-ons itself.
        otherProgram.setDatabaseName(claimFolder());
        otherProgram.setTableName("Addons.db");
        otherProgram.setOpenMode(db::OpenMode::Exclusive);
        otherProgram.open();
        EXPECT_THROW(prepare(BuildingKind, Dwelling), platform::DatabaseError);
    }
    // Stops the test here when no message came, since front() of an empty list is undefined.
    ASSERT_FALSE(m_boxes->messages().empty());
    EXPECT_THAT(
        m_boxes->messages().front().text, testing::StartsWith("Common:RetotalAddons\nOpen Table Name : Addons.db"));
    // The totals that the earlier steps had already stored must be gone again, not just the failed
    // step's.
    EXPECT_EQ(storedDwelling(claimFolder()), before);

    // Nothing of the failed preparation holds the row: the next one writes its totals.
    auto form = prepare(BuildingKind, Dwelling);
    // Also gives the comparison above its meaning: a preparation that succeeds does change this
    // row, so an unchanged one shows that the failed run's writes were taken back.
    EXPECT_NE(storedDwelling(claimFolder()), before);
}

TEST_F(ReportRunTest, AnEstimateWithoutAreasPrintsOnePageWithTheFrameAndTwoDisclaimerLines)
{
    setUserPrefs("Est-Disclaimer=" + threeLineDisclaimer() + "\r\n");
    auto form = prepare(BuildingKind, Garage);
    // With the body unchecked the page has only the frame and the disclaimer, so the marks found
    // below can come from nowhere else.
    onlyChecked(*form, {form->CBDisclaimer});
    const report::Document document = print(*form);
    ASSERT_EQ(document.pageCount(), 1);
    const std::string text = pageText(writePdf(document, "garage.pdf"), 1);
    EXPECT_THAT(text, HasSubstr("Form EST-1/6.0"));
    EXPECT_THAT(text, HasSubstr("INSURED"));
    EXPECT_THAT(text, HasSubstr("STARTMARK"));
    EXPECT_THAT(text, HasSubstr("MIDMARK"));
    // The box keeps two lines: the middle mark shows that the second was printed, the missing end
    // mark that the third was dropped.
    EXPECT_THAT(text, Not(HasSubstr("ENDMARK")));
    golden::expectGoldenPage(document, fs::path(TEST_SOURCE_DIR) / "golden/no-areas.png");
}

TEST_F(ReportRunTest, AnEmptyDisclaimerSettingPrintsNoBox)
{
    // Three blanks rather than nothing: a setting of spaces alone has to count as empty too.
    setUserPrefs("Est-Disclaimer=   \r\n");
    auto form = prepare(BuildingKind, Garage);
    onlyChecked(*form, {form->CBDisclaimer});
    const report::Document withEmpty = print(*form);
    // The same form with the option off serves as the reference, so the test needs no list of what
    // the page should hold.
    onlyChecked(*form, {});
    const report::Document without = print(*form);
    EXPECT_EQ(pageText(writePdf(withEmpty, "empty.pdf"), 1), pageText(writePdf(without, "none.pdf"), 1));
}

TEST_F(ReportRunTest, ACoverPageAloneIsOnePageLabelledCoverPage)
{
    auto form = prepare(BuildingKind, Dwelling);
    onlyChecked(*form, {form->CBCover});
    const report::Document document = print(*form);
    ASSERT_EQ(document.pageCount(), 1);
    const std::string text = pageText(writePdf(document, "cover.pdf"), 1);
    EXPECT_THAT(text, HasSubstr("Cover Page"));
    EXPECT_THAT(text, HasSubstr("Form EST-1/6.0"));
    // The cover must not leave its own kind behind on the form's page frame once the run is over.
    EXPECT_EQ(form->Page.kind(), estimate::PlainPage);
}

TEST_F(ReportRunTest, ACoverPageIsFollowedByTheBodyWhenTheEstimatePrints)
{
    auto form = prepare(BuildingKind, Dwelling);
    onlyChecked(*form, {form->CBCover, form->CBEst});
    const report::Document document = print(*form);
    ASSERT_EQ(document.pageCount(), 2);
    const fs::path pdf = writePdf(document, "cover-body.pdf");
    EXPECT_THAT(pageText(pdf, 1), HasSubstr("Cover Page"));
    EXPECT_THAT(pageText(pdf, 2), Not(HasSubstr("Cover Page")));
}

struct FooterCase
{
    // Becomes both the test's name and the PDF's file name, so it must be unique and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char *name;
    std::uint8_t kind;
    // Picks the stored contents estimate instead of the dwelling. The label can depend on it: kind
    // 3 reads "Total Page" for the building and "Summary" for contents.
    bool contents;
    // Checks the page-break option and sets area prefix 3, which goes in front of the counter:
    // "Page: 1" of kind 2 becomes "Page: 3.1".
    bool pageBreakAreas;
    // Expected on the first page. Its form selects the checks: empty means no "Page" at all, a
    // final 1 is a counter that must reach 2 on the second page, and other text repeats unchanged.
    const char *label;
    const char *identifier;
};

// Counters stand at 1 after OpenTables; the body pages below carry page prefix 3.
const FooterCase footerCases[] = {
    {"Plain", 0, false, false, "", "Form EST-1/6.0"},
    {"Body", 2, false, false, "Page: 1", "Form EST-1/6.0"},
    {"BodyWithPageBreakAreas", 2, false, true, "Page: 3.1", "Form EST-1/6.0"},
    {"TotalPage", 3, false, false, "Total Page", "Form EST-1/6.0"},
    {"ContentsTotalPage", 3, true, false, "Summary", "Form EST-1/6.0"},
    {"AdditionalItems", 4, false, false, "Page: A.1", "Form EST-1/6.0"},
    {"LessTrades", 5, false, false, "Page: B.1", "Form EST-1/6.0"},
    {"TradeBreakdown", 6, false, false, "Page: D.1", "Form EST-1/6.0"},
    {"NeverSet", 7, false, false, "Page: C.1", "Form EST-1/6.0"},
    {"Salvage", 8, true, false, "Page: B.1", "Form EST-1/6.0"},
    {"NonDeductible", 9, false, false, "Page: E.1", "Form EST-1/6.0"},
    {"CondensedBody", 10, false, false, "Page: 1", "Form CEST-1/6.0"},
    {"Summary", 11, false, false, "Page: 1", "EST. Summary/6.0"},
    {"MoldPass", 12, false, true, "Page: M.3.1", "Form BRKOUTEST-1/6.0"},
    {"NonMoldPass", 13, false, false, "Page: N.1", "Form NEST-1/6.0"},
    {"DimensionSummary", 14, false, false, "Page: 1", "UOM Summary/6.0"},
};

class FooterTest : public ReportRunTest, public testcases::WithCase<FooterCase>
{
};

// Runs the frame without the form's own print sequence: the report events call the form's header
// and footer directly, between OpenTables and CloseTables, so that each kind is tested without the
// data that would normally lead to it.
CASE_TEST(FooterTest, EachPageKindHasItsLabelAndFormIdentifierAndCountsItsOwnPages)
{
    const FooterCase &row = GetParam();
    auto form = prepare(row.contents ? ContentsKind : BuildingKind, row.contents ? StoredContents : Dwelling);
    // Clears what the preparation checked, so the page-break option is on only for the rows that
    // ask for it.
    onlyChecked(*form, {});
    if (row.pageBreakAreas) {
        form->CBBreak->setChecked(true);
        form->Page.setAreaPrefix(3);
    }
    form->OpenTables();
    report::ReportEvents events;
    // Two pages of the kind: the second footer shows the counter moved on by one.
    events.print = [&](report::Canvas &report) {
        // The kind is set before the page break because the first page's footer already has to
        // show it. It stays set for the second page, whose footer differs only in the counter.
        form->Page.setKind(row.kind);
        report.newPage();
    };
    events.pageHeader = [&](report::Canvas &report) { form->PrintPageHeader(report); };
    events.pageFooter = [&](report::Canvas &report) { form->PrintPageFooter(report); };
    const report::Document document = report::generateReport(events);
    form->CloseTables();
    const fs::path pdf = writePdf(document, std::string(row.name) + ".pdf");
    // Both pages are read by number below, so a wrong count ends the test first.
    ASSERT_EQ(pdfPageCount(pdf), 2);
    const std::string first = pageText(pdf, 1);
    const std::string second = pageText(pdf, 2);
    EXPECT_THAT(first, HasSubstr(row.identifier));
    EXPECT_THAT(second, HasSubstr(row.identifier));
    const std::string label(row.label);
    // Returning here also protects the counter check below, since back() of an empty string is
    // undefined.
    if (label.empty()) {
        EXPECT_THAT(first, Not(HasSubstr("Page")));
        return;
    }
    EXPECT_THAT(first, HasSubstr(label));
    // For "Page: M.3.1" the last character is cut and 2 put in its place, giving "Page: M.3.2":
    // the counter moves on while the area prefix stays. "Total Page" and "Summary" have no counter
    // and must reappear as they are.
    if (label.back() == '1')
        EXPECT_THAT(second, HasSubstr(label.substr(0, label.size() - 1) + "2"));
    else
        EXPECT_THAT(second, HasSubstr(label));
}

INSTANTIATE_CASES(PageKinds, FooterTest, footerCases,
    [](const testing::TestParamInfo<FooterCase> &row) { return std::string(row.param.name); });

TEST_F(ReportRunTest, CondensedBodyPagesCarryTheReportHeaderAndFormalOnesTheInsuredBlock)
{
    // With the owner-and-contractor choice the two header blocks differ: only the report header adds
    // the policy and claim lines.
    setUserPrefs("Header-Choice-Adjuster=1\r\n");
    auto form = prepare(BuildingKind, Dwelling);
    onlyChecked(*form, {form->CBEst});
    const std::string condensed = pageText(writePdf(print(*form), "condensed.pdf"), 1);
    // Item 1 is the formal format. The options are set again after the switch, so the two prints
    // differ in format alone.
    form->RGFormat->setItemIndex(1);
    onlyChecked(*form, {form->CBEst});
    const std::string formal = pageText(writePdf(print(*form), "formal.pdf"), 1);
    EXPECT_THAT(condensed, HasSubstr("POL-5001"));
    EXPECT_THAT(formal, Not(HasSubstr("POL-5001")));
}

TEST_F(ReportRunTest, TheRunGivesBackTheTablesItBorrowed)
{
    auto form = prepare(BuildingKind, Dwelling);
    onlyChecked(*form, {form->CBEst});
    static_cast<void>(print(*form));
    // The three tables end differently: the run's area table is gone altogether, while the shared
    // repairs table and the form's own roof table still exist and are merely closed.
    EXPECT_EQ(core::AreaTable, nullptr);
    EXPECT_FALSE(core::RepairsTable->isActive());
    EXPECT_FALSE(form->RoofTable.isActive());

    // Tables someone else opened keep their index and row.
    core::AreaTable = std::make_unique<core::TAreaTable>();
    core::AreaTable->setDatabaseName(claimFolder());
    core::AreaTable->setTableName("Areas.db");
    core::AreaTable->open();
    // Leaves the row the table opened on, so that a run which only rewinds the table would be
    // noticed. The repairs table gets the same treatment below, with a named index as well.
    core::AreaTable->last();
    const int lastArea = core::AreaTable->fieldByName("UniqueTransaction").asInteger();
    core::RepairsTable->setIndexName("UserOrder");
    core::RepairsTable->open();
    core::RepairsTable->last();
    const int lastItem = core::RepairsTable->fieldByName("Unique").asInteger();
    static_cast<void>(print(*form));
    // The run must neither free nor replace with null a table it found open; the checks below
    // dereference it.
    ASSERT_NE(core::AreaTable, nullptr);
    EXPECT_TRUE(core::AreaTable->isActive());
    EXPECT_FALSE(core::AreaTable->isFiltered());
    EXPECT_EQ(core::AreaTable->fieldByName("UniqueTransaction").asInteger(), lastArea);
    EXPECT_EQ(core::RepairsTable->indexName(), "UserOrder");
    EXPECT_EQ(core::RepairsTable->fieldByName("Unique").asInteger(), lastItem);
}

TEST_F(ReportRunTest, AnUnknownPriceSetCancelsTheAuditAndThePrintoutGoesOn)
{
    auto form = prepare(BuildingKind, Dwelling);
    onlyChecked(*form, {form->CBEst, form->CBGMT});
    form->EGMT->setEditText(QStringLiteral("No such set"));
    // Created after the preparation, so the single message counted below comes from the print.
    dialogs::ScriptedMessages boxes;
    const report::Document document = print(*form);
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].text, "DB/GPT Not Found, Audit Cancelled");
    EXPECT_EQ(boxes.messages()[0].buttons, dialogs::Buttons::Ok);
    // The message offers only OK, and the page count shows that the body was still printed after
    // the audit was dropped.
    EXPECT_EQ(document.pageCount(), 1);
}

TEST_F(ReportRunTest, WithoutAreasTheEstimateOptionIsUnchecked)
{
    auto form = prepare(BuildingKind, Garage);
    onlyChecked(*form, {form->CBEst});
    static_cast<void>(print(*form));
    // The run itself clears the box that was checked just above, so the form's state after a print
    // can differ from the choice made before it.
    EXPECT_FALSE(form->CBEst->isChecked());
}

TEST_F(ReportRunTest, HeaderShadeFollowsTheShadingChoice)
{
    auto form = prepare(BuildingKind, Dwelling);
    onlyChecked(*form, {form->CBEst});
    form->RGShading->setItemIndex(3);
    static_cast<void>(print(*form));
    // The shade is a variable of the namespace, not of the form, and keeps the run's value
    // afterwards: shading item 3 gives 15 percent.
    EXPECT_EQ(estimate::HeaderShadePercent, 15);
    EXPECT_EQ(form->InEstimateBody, 0);
}

// A single group of an estimate, as the estimating application prints it: the estimate row and its
// totals are the caller's, the form keeps to the group and its enclosing groups' names.
TEST_F(ReportRunTest, GroupModePrintsOneGroupWithTheNamesOfTheGroupsAroundIt)
{
    constexpr int KitchenWing = 11;
    // The totals are created from the table as it stands, so the cursor has to be on the
    // dwelling's row first.
    ASSERT_TRUE(core::EstimateTable->findKey({Dwelling}));
    core::CurrentEstimateTotals = core::TKRVEstimate::CreateCurrent(*core::EstimateTable);
    auto form = TForm_EstimatePrint::CreateForEstimate(nullptr, true, KitchenWing);
    // The estimate's key is set before PrepareForEstimate, and the group was already given on
    // creation.
    form->SourceID = Dwelling;
    form->PrepareForEstimate();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Group/Area Printing Options"));
    EXPECT_EQ(form->format(), estimate::EstimateFormat::Formal);
    EXPECT_TRUE(form->RGFormat->isHidden());
    // In this mode the body and the page breaks are fixed: checked, and disabled so that the user
    // cannot turn them off.
    for (QCheckBox *box : {form->CBEst, form->CBBreak}) {
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    }
    EXPECT_FALSE(form->CBAddons->isChecked());

    static_cast<void>(print(*form));
    // Names are indexed by nesting level: 1 is the enclosing group, 2 the group asked for, which
    // is why the level ends at 2. The note checked below belongs to the enclosing group.
    EXPECT_EQ(form->GroupNames[1], "Main Level");
    EXPECT_EQ(form->GroupNames[2], "Kitchen Wing");
    EXPECT_EQ(form->GroupLevel, 2);
    EXPECT_EQ(form->GroupNoteBuffers[1].text(), "Ground floor of the dwelling.");
    // The caller's totals stay.
    EXPECT_NE(core::CurrentEstimateTotals, nullptr);
}

} // namespace

} // namespace estimatetest
