// The contractor estimate's page frame, printed in-process to PDF and read back with poppler: the
// footer of every page kind with its counter, the cover page, the counters of a second run, the
// tables the run borrows and gives back, group mode, the audit's missing pair and a missing
// estimate.
#include "ContractorFixture.h"

#include <testcases/TestCases.h>

#include <core/ClaimTables.h>
#include <core/EstimateTotals.h>
#include <core/ProgInfo.h>
#include <report/Canvas.h>
#include <report/Report.h>
#include <text/Errors.h>

#include <gmock/gmock.h>

#include <vector>

namespace contractortest {

namespace {

using contractor::TForm_ContEstPrint;
using testing::HasSubstr;
using testing::Not;

// Tests here either drive the form's header and footer alone through printPagesOfKinds, or run the
// whole printout with the fixture's print. Both give a report document, which pageTexts turns into
// text page by page.
class PageFrameTest : public ContractorFixture
{
protected:
    // One page per kind, each page's kind set before anything prints on it, through the form's
    // own header and footer; the counters start as a run starts them.
    report::Document printPagesOfKinds(TForm_ContEstPrint &form, const std::vector<int> &kinds)
    {
        // The tables are opened before the report runs and closed after it, as the form's header
        // and footer are called in between. This is also what lets one form be run twice in a
        // test.
        form.OpenTables();
        // The callbacks hold references to the form and the list of kinds, which is enough because
        // generateReport calls them before this function returns.
        report::ReportEvents events;
        events.pageHeader = [&](report::Canvas &report) { form.PrintPageHeader(report); };
        events.pageFooter = [&](report::Canvas &report) { form.PrintPageFooter(report); };
        events.print = [&](report::Canvas &report) {
            for (std::size_t page = 0; page < kinds.size(); ++page) {
                // The report already stands on its first page, so a break comes only before later
                // ones. The break must precede setKind, since it finishes the old page, whose
                // footer still needs the old kind.
                if (page > 0)
                    report.newPage();
                form.Page.setKind(static_cast<std::uint8_t>(kinds[page]));
                // Gives every page some content, and gives the tests a word that proves the page
                // was really printed.
                report.print("body");
            }
        };
        report::Document document = report::generateReport(events);
        form.CloseTables();
        return document;
    }

    // Goes through a real PDF file, so the text is what a reader of the printout gets. Pages count
    // from 1 in the PDF and from 0 in the result: pages[0] is page 1.
    std::vector<std::string> pageTexts(const report::Document &document, const std::string &name)
    {
        const fs::path pdf = writePdf(document, name);
        std::vector<std::string> texts;
        for (int page = 1; page <= pdfPageCount(pdf); ++page)
            texts.push_back(pageText(pdf, page));
        return texts;
    }

    // Leaves radio groups and lists at their prepared values, so a test that depends on one of
    // those sets it itself.
    static void uncheckAll(TForm_ContEstPrint &form)
    {
        for (QCheckBox *box : form.findChildren<QCheckBox *>())
            box->setChecked(false);
    }
};

// A page kind, the setting it is printed in, and the footer expected on a single page of that
// kind.
struct FooterCase
{
    const char *name;
    int kind;
    // Chooses the household contents estimate instead of the dwelling; kind 3, for example, is
    // labelled Summary there and Total Page for a building.
    bool contents;
    // Turns on Page Break Areas with area prefix 7, so that a body page reads 7.1 instead of 1.
    bool breakAreas;
    const char *label; // empty: no page label
    const char *form; // followed by the version; empty: no footer at all
};

// Runs through kinds 0 to 12 and one past them. Kinds 7 and 13 print no footer at all, while kind
// 0 prints the form name without a page label. LessTrades and Salvage share the letter B, the
// first on the building and the second on the contents estimate.
const FooterCase footerCases[] = {
    {"Plain", 0, false, false, "", "Form EST-1/"},
    {"Cover", 1, false, false, "Cover Page", "Form EST-1/"},
    {"FormalBody", 2, false, false, "Page: 1", "Form EST-1/"},
    {"FormalBodyWithPageBreakAreas", 2, false, true, "Page: 7.1", "Form EST-1/"},
    {"TotalPageOfABuilding", 3, false, false, "Total Page", "Form EST-1/"},
    {"TotalPageOfContents", 3, true, false, "Summary", "Form EST-1/"},
    {"AdditionalItems", 4, false, false, "Page: A.1", "Form Add'l Items-1/"},
    {"LessTrades", 5, false, false, "Page: B.1", "Form EST-1/"},
    {"TradeBreakdown", 6, false, false, "Page: D.1", "Form EST-1/"},
    {"UnusedKindSeven", 7, false, false, "", ""},
    {"Salvage", 8, true, false, "Page: B.1", "Form EST-1/"},
    {"NonDeductible", 9, false, false, "Page: E.1", "Form EST-1/"},
    {"CondensedBody", 10, false, false, "Page: 1", "Form CEST-1/"},
    {"CondensedBodyWithPageBreakAreas", 10, false, true, "Page: 7.1", "Form CEST-1/"},
    {"GroupAreaSummary", 11, false, false, "Page: 1", "EST. Summary/"},
    {"AreaDimensionSummary", 12, false, false, "Page: 1", "EST. Dimen. Summary/"},
    {"OutsideTheTable", 13, false, false, "", ""},
};

class FooterTest : public PageFrameTest, public testcases::WithCase<FooterCase>
{
};

CASE_TEST(FooterTest, TheFooterFollowsThePageKind)
{
    const FooterCase &row = GetParam();
    auto form = row.contents ? prepare(ContentsKind, HouseholdContents) : prepare(BuildingKind, Dwelling);
    if (row.breakAreas) {
        // Checking CBBreak asks the Formal question at once, so the answer is queued first.
        m_boxes->queueAnswer(dialogs::Button::Yes);
        form->CBBreak->setChecked(true);
        // Set before the run, which keeps it: the footer joins the prefix and the body page number
        // to 7.1.
        form->Page.setAreaPrefix(7);
    }
    const std::vector<std::string> pages = pageTexts(printPagesOfKinds(*form, {row.kind}), "footer.pdf");
    ASSERT_EQ(pages.size(), 1u);
    const std::string &text = pages[0];
    // Without this check, a page that failed to print would pass the cases that expect no footer.
    EXPECT_THAT(text, HasSubstr("body"));
    if (*row.form == '\0') {
        EXPECT_THAT(text, Not(HasSubstr("Form ")));
        EXPECT_THAT(text, Not(HasSubstr("Page:")));
        return;
    }
    // The version is taken from the program, so the expected text follows a new version by itself.
    EXPECT_THAT(text, HasSubstr(std::string(row.form) + core::GetVersionText()));
    if (*row.label != '\0')
        EXPECT_THAT(text, HasSubstr(row.label));
    else
        EXPECT_THAT(text, Not(HasSubstr("Page:")));
}

INSTANTIATE_CASES(PageKinds, FooterTest, footerCases,
    [](const testing::TestParamInfo<FooterCase> &testInfo) { return std::string(testInfo.param.name); });

// The seven pages hold three counters. Kind 4 counts A.1 and A.2; kinds 11, 11 and 12 run on
// together as 1, 2, 3; kind 10 starts its own count at 1 although three summary pages came before
// it.
TEST_F(PageFrameTest, EachKindCountsItsOwnPagesAndTheSummariesShareOneCounter)
{
    auto form = prepare(BuildingKind, Dwelling);
    // A cover page becomes a plain page after its footer; summaries and dimension pages share a counter.
    const std::vector<std::string> pages =
        pageTexts(printPagesOfKinds(*form, {4, 4, 11, 11, 12, 10, 10}), "counters.pdf");
    ASSERT_EQ(pages.size(), 7u);
    EXPECT_THAT(pages[0], HasSubstr("Page: A.1"));
    EXPECT_THAT(pages[1], HasSubstr("Page: A.2"));
    EXPECT_THAT(pages[2], HasSubstr("Page: 1"));
    EXPECT_THAT(pages[3], HasSubstr("Page: 2"));
    EXPECT_THAT(pages[4], HasSubstr("Page: 3"));
    EXPECT_THAT(pages[4], HasSubstr("EST. Dimen. Summary/"));
    EXPECT_THAT(pages[5], HasSubstr("Page: 1"));
    EXPECT_THAT(pages[6], HasSubstr("Page: 2"));

    // A second run starts every counter again.
    const std::vector<std::string> again = pageTexts(printPagesOfKinds(*form, {4, 12}), "again.pdf");
    EXPECT_THAT(again[0], HasSubstr("Page: A.1"));
    // The first run left the shared summary counter at 3, so a 1 here shows that it was reset and
    // not carried over.
    EXPECT_THAT(again[1], HasSubstr("Page: 1"));
    EXPECT_EQ(form->LineCounter, 0);
    EXPECT_EQ(form->ItemCounter, 1);
    EXPECT_EQ(form->Page.lastAreaPrefix(), -1);
}

TEST_F(PageFrameTest, TheCoverPageIsLabelledAndTheBodyAfterItCountsItsOwnPages)
{
    auto form = prepare(BuildingKind, Dwelling);
    // The prepared form has options checked that would add pages of their own. Clearing them first
    // leaves exactly the cover and the estimate body, hence two pages.
    uncheckAll(*form);
    form->CBCover->setChecked(true);
    form->CBEst->setChecked(true);
    const std::vector<std::string> pages = pageTexts(print(*form), "cover.pdf");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_THAT(pages[0], HasSubstr("Cover Page"));
    EXPECT_THAT(pages[0], HasSubstr("Form EST-1/" + core::GetVersionText()));
    // The first area header makes the page a Condensed body page; the cover took no body number.
    EXPECT_THAT(pages[1], HasSubstr("Form CEST-1/"));
    EXPECT_THAT(pages[1], Not(HasSubstr("Cover Page")));
    EXPECT_THAT(pages[1], HasSubstr("Page: 1"));
}

// The page break after the cover may come only when something follows, or the printout would end
// with an empty sheet.
TEST_F(PageFrameTest, ACoverPageWithNothingAfterItIsTheOnlyPage)
{
    auto form = prepare(BuildingKind, Dwelling);
    uncheckAll(*form);
    form->CBCover->setChecked(true);
    EXPECT_EQ(print(*form).pageCount(), 1);
}

TEST_F(PageFrameTest, TheRunGivesTheSharedTablesBackAndPostsTheEstimateRow)
{
    auto form = prepare(BuildingKind, Dwelling);
    // These two checks fix the starting point: the row is in edit and there is no area table.
    // Without them the checks after the run could hold without the run having done anything.
    ASSERT_TRUE(core::EstimateTable->isEditing());
    ASSERT_EQ(core::AreaTable, nullptr);
    // Only the effects on tables and form matter here, so the document is dropped on purpose.
    static_cast<void>(print(*form));
    EXPECT_EQ(core::AreaTable, nullptr) << "made for the run, freed after it";
    EXPECT_FALSE(core::RepairsTable->isActive()) << "opened for the run, closed after it";
    EXPECT_FALSE(form->RoofTable.isActive());
    EXPECT_FALSE(core::EstimateTable->isEditing()) << "the row is posted, its lock given up";
    // An ordinary run ends with the totals released; in group mode they belong to the caller and
    // stay.
    EXPECT_EQ(core::CurrentEstimateTotals, nullptr);
    EXPECT_EQ(form->BodyPrinting, 0);
}

// The Garage has no areas, and the run itself clears the box, so the change can be seen on the
// form afterwards.
TEST_F(PageFrameTest, WithoutAreasTheEstimateOptionIsUnchecked)
{
    auto form = prepare(BuildingKind, Garage);
    static_cast<void>(print(*form));
    EXPECT_FALSE(form->CBEst->isChecked());
    EXPECT_EQ(form->HeaderShade, 10);
}

TEST_F(PageFrameTest, GroupModeLeavesTheCallersRowAndTotalsAndRemembersTheEnclosingGroups)
{
    auto form = prepare(BuildingKind, Dwelling, true, KitchenWingGroup);
    // The address is compared after the run, which shows that the caller's totals were kept and
    // not replaced by equal ones.
    const core::TKRVEstimate *callersTotals = core::CurrentEstimateTotals.get();
    ASSERT_NE(callersTotals, nullptr);
    static_cast<void>(print(*form));
    EXPECT_EQ(core::CurrentEstimateTotals.get(), callersTotals);
    EXPECT_EQ(core::EstimateTable->fieldByName("UniqueTransaction").asInteger(), Dwelling);
    // The names are indexed by depth: level 1 is the enclosing Main Level, level 2 the Kitchen
    // Wing that was asked for. GroupLevel therefore ends at 2, and the note at index 1 is that of
    // the enclosing group.
    EXPECT_EQ(form->GroupNames[1], "Main Level");
    EXPECT_EQ(form->GroupNames[2], "Kitchen Wing");
    EXPECT_EQ(form->GroupLevel, 2);
    EXPECT_EQ(form->GroupTargetIsArea, 0);
    EXPECT_EQ(form->GroupNoteBuffers[1].text(), "Ground floor of the dwelling.");
}

TEST_F(PageFrameTest, AnAuditPairThatIsNotThereIsBoxedAndThePrintoutGoesOn)
{
    auto form = prepare(BuildingKind, Dwelling);
    form->CBGMT->setChecked(true);
    // Set after the audit box is checked, so that this name is the one the run looks up. No such
    // database exists, so the pair cannot be found.
    form->EDB->setText(QStringLiteral("Nowhere"));
    static_cast<void>(print(*form));
    // Exactly one message, and print has returned normally: the audit is dropped without ending
    // the printout.
    ASSERT_EQ(m_boxes->messages().size(), 1u);
    EXPECT_EQ(m_boxes->messages()[0].text, "DB/GPT Not Found, Audit Cancelled");
    EXPECT_EQ(m_boxes->messages()[0].style, dialogs::Style::Error);
}

TEST_F(PageFrameTest, AMissingEstimateRaisesAndWritesNothing)
{
    // Puts the table on a known row of another estimate, so that a move made by the failed
    // preparation would show.
    ASSERT_TRUE(core::EstimateTable->findKey({Shed}));
    try {
        static_cast<void>(prepare(BuildingKind, 9917));
        ADD_FAILURE() << "a missing estimate was prepared";
    } catch (const platform::DatabaseError &error) {
        EXPECT_THAT(error.what(), HasSubstr("9917"));
    }
    EXPECT_EQ(core::EstimateTable->fieldByName("UniqueTransaction").asInteger(), Shed);
    // A row left in edit would keep its lock, so the failure must come before any edit begins.
    EXPECT_FALSE(core::EstimateTable->isEditing());
}

struct AppendixCase
{
    const char *name;
    int estimate;
    // Object names of the check boxes as the form spells them: CBRemprot, not the template key
    // CBRemProt.
    std::vector<const char *> checked;
    // Entry of the trade breakdown group: 0 asks for the detailed breakdown, 1 for the summary,
    // which is titled CONTENTS SUMMARY for a contents estimate.
    int tradeEntry;
    // The complete list in order; a call too many fails just as a missing one does. Empty means
    // that a checked option has nothing to print, as with the Shed.
    std::vector<contractor::AppendixCall> calls;
};

using contractor::Appendix;

// Dwelling has a priced additional item of 450 and a removal/protection item of 200; the Shed none.
const AppendixCase appendixCases[] = {
    {"EveryBuildingAppendixInOrder", Dwelling,
        {"CBAreaDimSum", "CBAST", "CBTrades", "CBLessTrades", "CBRemprot", "CBAddons", "CBTPage"}, 0,
        {{Appendix::TotalPage}, {Appendix::AdditionalItems}, {Appendix::RemovalProtection},
            {Appendix::LessTrades, "ITEMS EXCLUDED FROM CONTRACTOR", "OVERHEAD AND PROFIT"},
            {Appendix::TradeBreakdown, "DETAILED TRADE BREAKDOWN", "", true}, {Appendix::GroupAreaSummary},
            {Appendix::AreaDimensionSummary}}},
    {"TradeBreakdownSummary", Dwelling, {"CBTrades"}, 1,
        {{Appendix::TradeBreakdown, "TRADE BREAKDOWN SUMMARY", "", false}}},
    {"ContentsGetTheSalvageReportAndTheContentsSummary", HouseholdContents, {"CBLessTrades", "CBTrades"}, 1,
        {{Appendix::Salvage}, {Appendix::TradeBreakdown, "CONTENTS SUMMARY", "", false}}},
    {"NoRemovalProtectionNoAppendix", Shed, {"CBRemprot"}, 0, {}},
};

class AppendixOrderTest : public PageFrameTest, public testcases::WithCase<AppendixCase>
{
};

// Only asks the form which appendices are due and prints nothing. The first case checks its boxes
// in exactly the reverse of the expected order, so the order must come from the form and not from
// the clicks.
CASE_TEST(AppendixOrderTest, TheReportEndCallsTheCheckedAppendicesInOrder)
{
    const AppendixCase &row = GetParam();
    auto form = prepare(row.estimate == HouseholdContents ? ContentsKind : BuildingKind, row.estimate);
    uncheckAll(*form);
    for (const char *name : row.checked)
        form->findChild<QCheckBox *>(QLatin1String(name))->setChecked(true);
    // Set for every case, since uncheckAll does not touch this group and the entry decides between
    // two titles.
    form->RGTradeBrkDwn->setItemIndex(row.tradeEntry);
    EXPECT_EQ(form->AppendicesDue(), row.calls);
}

INSTANTIATE_CASES(Appendices, AppendixOrderTest, appendixCases,
    [](const testing::TestParamInfo<AppendixCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(PageFrameTest, OnlyTheFirstAdditionalItemRowIsAskedWhenTheEstimateHasNoAdditionalTotal)
{
    // The Garage's stored ADD_RCV is 0; its first add-on row is unpriced, the second priced.
    ASSERT_TRUE(core::EstimateTable->findKey({Garage}));
    // Confirms the stored total first, because the answer below depends on it being exactly zero.
    ASSERT_EQ(core::EstimateTable->fieldByName("ADD_RCV").asFloat(), 0.0);
    // The function looks at the table's current row, so findKey must come before each call. For
    // the Garage the answer stays false although its second row has a price, since the first row
    // alone decides.
    EXPECT_FALSE(TForm_ContEstPrint::HasAdditionalItems(*core::EstimateTable));
    ASSERT_TRUE(core::EstimateTable->findKey({Dwelling}));
    EXPECT_TRUE(TForm_ContEstPrint::HasAdditionalItems(*core::EstimateTable));
}

} // namespace

} // namespace contractortest
