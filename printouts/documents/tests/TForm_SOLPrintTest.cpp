// The statement of loss: what each kind of SOL.DB row prints (one table of cases), the continued bar
// and the room checks at a page end, the coverage figures opening recomputes, and the shared
// estimate table left unfiltered.
#include "DocumentsFixture.h"

#include <testcases/TestCases.h>

#include "TForm_SOLPrint.h"

#include <claimdb/ClaimDb.h>
#include <core/ClaimTables.h>
#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <report/Report.h>
#include <text/Errors.h>

#include <utility>
#include <vector>

namespace {

using namespace documentstest;

using Row = std::vector<std::pair<std::string, db::Value>>;

// A building statement with data of every kind: coverage, valuation, loss, an advance and a prior
// payment, replacement cost "YES" and comments.
Row dwellingStatement()
{
    // The amounts form one chain that must stay consistent when edited: 48,000 less 6,000
    // depreciation (4,000 recoverable plus 2,000 not) gives the acv of 42,000; less 500 salvage
    // and the 1,000 deductible gives payable 40,500; less the 5,000 advance and the 1,500 prior
    // payment gives payablenow 34,000.
    return {{"EstimateType", 2}, {"EstimateID", 21}, {"CoverageAmount", 350000.0}, {"CoverageDeductible", 1000.0},
        {"Replacement", "YES"}, {"vrcv", 200000.0}, {"vdep", 20000.0}, {"vacv", 180000.0}, {"rcv", 48000.0},
        {"dep", 6000.0}, {"acv", 42000.0}, {"rec", 4000.0}, {"non", 2000.0}, {"salvage", 500.0}, {"payable", 40500.0},
        {"advance1", 5000.0}, {"advanced1", "4/10/24"}, {"PriorPayment1", 1500.0}, {"PriorDate1", "5/1/24"},
        {"payablenow", 34000.0}, {"cnotes", "Dwelling per the declarations page."},
        {"enotes", "Roof and interior water damage."}};
}

// The smallest row that still prints a full statement: no depreciation, no valuation, and 8,000
// less the 500 deductible gives 7,500. With no advance or prior payment it adds a single "Claim
// Payable:" line to a case's count. The expected titles show what the types select: 2 a building,
// 8 APS, 9 contents and 10 Coverage D.
Row plainStatement(int type, int estimateId)
{
    return {{"EstimateType", type}, {"EstimateID", estimateId}, {"CoverageAmount", 35000.0},
        {"CoverageDeductible", 500.0}, {"Replacement", "Not Applicable"}, {"rcv", 8000.0}, {"acv", 8000.0},
        {"payable", 7500.0}};
}

Row aleStatement()
{
    // The zero coverage amount is deliberate: for type 10 it is expected to print as "Unlimited",
    // whereas a recap row with amount zero is expected to print nothing. The payment of 500 takes
    // 2,750 down to 2,250 and brings the second "Claim Payable:" line.
    return {{"EstimateType", 10}, {"EstimateID", 24}, {"CoverageAmount", 0.0}, {"CoverageDeductible", 250.0},
        {"rcv", 3000.0}, {"payable", 2750.0}, {"PriorPayment1", 500.0}, {"PriorDate1", "4/20/24"},
        {"payablenow", 2250.0}};
}

Row recap(double coverageAmount)
{
    // Only the coverage amount varies, because it decides whether the recap prints at all; the
    // other figures stay filled in so that a recap of amount zero is left out on account of that
    // amount alone. 59,000 less 6,000 is 53,000, less 1,250 is 51,750, and less 5,000 and 2,000 is
    // 44,750.
    return {{"EstimateType", 100}, {"CoverageAmount", coverageAmount}, {"CoverageDeductible", 1250.0},
        {"Replacement", "YES"}, {"rcv", 59000.0}, {"dep", 6000.0}, {"acv", 53000.0}, {"rec", 4000.0}, {"non", 2000.0},
        {"payable", 51750.0}, {"advance1", 5000.0}, {"PriorPayment1", 2000.0}, {"payablenow", 44750.0},
        {"enotes", "All coverages recapped."}};
}

// The building statement's figures a billion times over: past what the amounts' cells of an inch
// and a half hold at 10 points.
Row largeDwellingStatement()
{
    // Every amount is a whole number well below 2 to the 53rd, about 9,007 trillion, so a double
    // holds it exactly and the printed digits can be compared as text. Larger figures could fail
    // through rounding, not through the layout under test.
    return {{"EstimateType", 2}, {"EstimateID", 21}, {"CoverageAmount", 350000000000000.0},
        {"CoverageDeductible", 1000000000000.0}, {"Replacement", "YES"}, {"vrcv", 200000000000000.0},
        {"vdep", 20000000000000.0}, {"vacv", 180000000000000.0}, {"rcv", 48000000000000.0}, {"dep", 6000000000000.0},
        {"acv", 42000000000000.0}, {"rec", 4000000000000.0}, {"non", 2000000000000.0}, {"salvage", 500000000000.0},
        {"payable", 40500000000000.0}, {"advance1", 5000000000000.0}, {"advanced1", "4/10/24"},
        {"PriorPayment1", 1500000000000.0}, {"PriorDate1", "5/1/24"}, {"payablenow", 34000000000000.0}};
}

// The row is taken by value, so the caller's row stays as it was. The pair goes at the end without
// a search for an earlier one of the same name: with(plainStatement(2, 21), "Replacement", "No")
// holds Replacement twice, and the later value wins because addStatements sets the fields in
// order.
Row with(Row row, const std::string &field, db::Value value)
{
    row.emplace_back(field, std::move(value));
    return row;
}

// One case of the table below: the rows go into SOL.DB, the statement is printed, and the text of
// its pages is searched for the listed pieces.
struct StatementCase
{
    // Becomes part of the test's name, where googletest accepts only letters, digits and
    // underscores and wants each name unique.
    const char *name;
    std::vector<Row> rows;
    // Removes estimate.db before printing, so that no coverage can be looked up and the titles
    // have to come from the counted fallback names, such as "Coverage Bldg 2".
    bool withoutEstimateTable;
    // Plain substrings, searched for separately: neither their order on the page nor how often
    // they occur is checked.
    std::vector<std::string> shown;
    // These need care, as a piece that is part of some expected text would fail the case.
    // "Depreciation: $" keeps its dollar sign because the note "*Depreciation: Recoverable:"
    // contains the words without it.
    std::vector<std::string> notShown;
    // One per statement printed, two where advances or prior payments follow.
    int claimPayables;
};

// Estimates 21 to 24 refer to rows of the fixture's estimate table, so a title depends on the
// EstimateID as well as on the type. In the first case 0.004 is less than half a cent and the
// second row has no amount, and neither may print a statement. When adding a case, count one claim
// payable for each plain statement and two for one with payments: the three plain rows and the
// A.L.E. row of titles_from_the_coverages make 5.
const StatementCase statementCases[] = {
    {"no_data",
        {{{"EstimateType", 2}, {"EstimateID", 21}, {"CoverageAmount", 0.004}, {"Replacement", "Not Applicable"}},
            {{"EstimateType", 9}, {"EstimateID", 21}}},
        false, {"Policy Information", "Policy Type: Flood - NFIP", "Policy Number: HO-778", "Policy Term:"},
        {"Coverage A", "Coverage Contents", "Coverage Amount:", "Recap of Coverages"}, 0},
    {"fallback_titles_without_estimate_table",
        {plainStatement(2, 21), plainStatement(2, 22), plainStatement(8, 23), plainStatement(9, 21),
            plainStatement(9, 22), plainStatement(10, 24)},
        true,
        {"Coverage Bldg 1", "Coverage Bldg 2", "Coverage APS 1", "Coverage Contents 1", "Coverage Contents 2",
            "Coverage D"},
        {"Coverage A -", "Coverage Bldg 3", "Coverage APS 2"}, 6},
    // Estimate 22 does not apply its coverage; estimate 23's coverage is a child of coverage 1.
    {"titles_from_the_coverages",
        {plainStatement(2, 21), plainStatement(2, 22), plainStatement(8, 23), with(aleStatement(), "excess", 10.0)},
        false,
        {"Coverage A - Dwelling", "Coverage Bldg 1", "Subcoverage of Coverage A - Debris Removal",
            "Coverage D - Loss of Use", "Excess Over Limit: $10.00"},
        {"Coverage B -", "Coverage Bldg 2"}, 5},
    {"replacement_yes_in_any_case", {with(plainStatement(2, 21), "Replacement", "yEs")}, false,
        {"R/C Status: yEs", "Depreciation*:", "*Depreciation: Recoverable:", "Non-recoverable:"}, {"Depreciation: $"},
        1},
    {"replacement_other_words", {with(plainStatement(2, 21), "Replacement", "No")}, false,
        {"R/C Status: No", "Depreciation: $0.00"}, {"Depreciation*:", "Recoverable:"}, 1},
    {"every_part_of_a_statement", {dwellingStatement()}, false,
        {"Coverage Amount: $350,000.00", "Coverage Deductible: $1,000.00", "Coverage Comments: Dwelling per the",
            "Property Valuation R.C.V.: $200,000.00", "A.C.V.: $180,000.00", "Estimate of Loss: R.C.V.: $48,000.00",
            "Less Salvage: $500.00", "Less Deductible: $1,000.00", "Claim Payable: $40,500.00",
            "Less Advance on 4/10/24: $5,000.00", "Less PriorPayment on 5/1/24: $1,500.00", "Claim Payable: $34,000.00",
            "Estimate Comments: Roof and interior"},
        {"Non-Deductible Items:", "Excess Over Limit:", "Valuation Comments:"}, 2},
    {"figures_in_the_tens_of_trillions_print_whole", {largeDwellingStatement()}, false,
        {"Coverage Amount: $350,000,000,000,000.00", "Coverage Deductible: $1,000,000,000,000.00",
            "Property Valuation R.C.V.: $200,000,000,000,000.00", "A.C.V.: $180,000,000,000,000.00",
            "Estimate of Loss: R.C.V.: $48,000,000,000,000.00", "Less Salvage: $500,000,000,000.00",
            "Less Deductible: $1,000,000,000,000.00", "Claim Payable: $40,500,000,000,000.00",
            "Less Advance on 4/10/24: $5,000,000,000,000.00", "Less PriorPayment on 5/1/24: $1,500,000,000,000.00",
            "Claim Payable: $34,000,000,000,000.00"},
        {}, 2},
    {"unlimited_ale_coverage", {aleStatement()}, false,
        {"Coverage Amount: Unlimited", "Estimate of Loss: A.L.E. Total: $3,000.00",
            "Less Prior Payment on 4/20/24: $500.00", "Claim Payable: $2,250.00"},
        {"R/C Status:", "Property Valuation", "Less Salvage:"}, 2},
    // A payment's date fills more than its label's cell of two inches: cut from the end, "05/20/2024"
    // read "05/20/20" on the coverage statement and "05/20/2" on the A.L.E. statement.
    {"payment_dates_print_whole",
        {with(with(with(with(dwellingStatement(), "advanced1", "05/20/2024"), "PriorDate1", "05/20/2024"),
                  "PriorPayment2", 250.0),
             "PriorDate2", "12/31/2024"),
            with(with(with(aleStatement(), "PriorDate1", "05/20/2024"), "advance2", 125.0), "advanced2",
                "11/30/2024")},
        false,
        {"Less Advance on 05/20/2024:", "Less PriorPayment on 05/20/2024:", "Less PriorPayment on 12/31/2024:",
            "Less Prior Payment on 05/20/2024:", "Less Advance on 11/30/2024:", "$1,500.00", "$250.00", "$500.00",
            "$125.00"},
        {}, 4},
    {"recap", {recap(385000)}, false,
        {"Recap of Coverages", "R.C.V.: $59,000.00", "Depreciation*: $6,000.00", "Total Advances: $5,000.00",
            "Prior Payments: $2,000.00", "Claim Payable: $44,750.00", "Recap Comments: All coverages recapped."},
        {"Total Adjustments:"}, 2},
    {"recap_of_amount_zero", {recap(0)}, false, {"Policy Information"}, {"Recap of Coverages", "Total Advances:"}, 0},
};

// Gives each test a claim folder and the shared estimate table, which the form reads through the
// global core::EstimateTable and not through a parameter. A test adds its SOL.DB rows first and
// prints afterwards.
class SOLPrintFixture : public DocumentsFixture
{
protected:
    std::string fixtureName() const override { return "sol-claims.json"; }

    void SetUp() override
    {
        // The base has to run first, since the estimate table is opened from the claim folder
        // inside its folder().
        DocumentsFixture::SetUp();
        openEstimateTable();
    }

    void TearDown() override
    {
        // The pointer is global and would otherwise carry this test's table into the next one. It
        // is released before the base takes down its own setup; for a case that already dropped
        // the table the reset does nothing.
        core::EstimateTable.reset();
        DocumentsFixture::TearDown();
    }

    fs::path claimFolder() const { return folder() / "CLAIMS" / "C3001"; }

    void openEstimateTable()
    {
        core::EstimateTable = std::make_unique<db::Dataset>();
        core::EstimateTable->setDatabaseName(claimFolder());
        core::EstimateTable->setTableName("estimate.db");
        core::EstimateTable->open();
    }

    // Writes through a dataset of its own, which is gone when the method returns, before the form
    // opens its tables. Fields a row does not name are not set at all, which is how the cases
    // express missing data.
    void addStatements(const std::vector<Row> &rows)
    {
        db::Dataset statements;
        statements.setDatabaseName(claimFolder());
        statements.setTableName("SOL.DB");
        statements.open();
        for (const Row &row : rows) {
            statements.append();
            for (const auto &[name, value] : row)
                statements.fieldByName(name).setValue(value);
            statements.post();
        }
    }

    // Runs the form the way a report run does: the tables are open while generateReport calls the
    // three handlers, which hold the form by reference. The PDF is written only after CloseTables,
    // so the document must by then carry everything it shows.
    fs::path print(const std::string &name = "sol.pdf")
    {
        documents::TForm_SOLPrint form;
        form.OpenTables();
        report::ReportEvents events;
        events.pageHeader = [&](report::Canvas &report) { form.PrintPageHeader(report); };
        events.pageFooter = [&](report::Canvas &report) { form.PrintPageFooter(report); };
        events.print = [&](report::Canvas &report) { form.PrintBody(report); };
        const report::Document document = report::generateReport(events);
        form.CloseTables();
        const fs::path pdf = folder() / name;
        report::renderToPdf(document, pdf);
        return pdf;
    }

    dialogs::ScriptedMessages m_boxes;
};

class SOLStatementTest : public SOLPrintFixture, public testcases::WithCase<StatementCase>
{
};

CASE_TEST(SOLStatementTest, PrintsWhatTheRowsHold)
{
    const StatementCase &test = GetParam();
    addStatements(test.rows);
    if (test.withoutEstimateTable) {
        // The dataset is let go before its file is deleted, because Windows refuses to remove a
        // file that is still open. The rows were added earlier and are not affected, as they live
        // in SOL.DB.
        core::EstimateTable.reset();
        fs::remove(claimFolder() / "estimate.db");
    }
    const std::string text = allPages(print());

    EXPECT_NE(text.find("STATEMENT OF LOSS"), std::string::npos) << text;
    EXPECT_NE(text.find("SOL-1/"), std::string::npos) << text;
    for (const std::string &shown : test.shown)
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    for (const std::string &notShown : test.notShown)
        EXPECT_EQ(text.find(notShown), std::string::npos) << notShown << "\n" << text;
    int claimPayables = 0;
    // Counts the occurrences by resuming one character past each hit. The building statement with
    // payments gives 2: $40,500.00 before them and $34,000.00 after.
    for (std::size_t at = text.find("Claim Payable:"); at != std::string::npos;
         at = text.find("Claim Payable:", at + 1))
        ++claimPayables;
    EXPECT_EQ(claimPayables, test.claimPayables) << text;
}

INSTANTIATE_CASES(Rows, SOLStatementTest, statementCases,
    [](const testing::TestParamInfo<StatementCase> &row) { return std::string(row.param.name); });

class SOLPageTest : public SOLPrintFixture
{
};

TEST_F(SOLPageTest, AContinuedSectionRepeatsItsBarWithNoBlankLineBelowTheHeader)
{
    std::vector<Row> rows;
    // Eight statements of one kind are more than a page holds, so the contents section has to
    // break; the page count is asserted below because the loop over later pages would otherwise
    // check nothing.
    for (int statement = 0; statement < 8; ++statement)
        rows.push_back(plainStatement(9, 22));
    addStatements(rows);
    const fs::path pdf = print();
    ASSERT_GE(pdfPageCount(pdf), 2);

    const std::vector<Word> found = pdfWords(pdf);
    // Row pitch in points: "Coverage Amount:" to "Coverage Deductible:" of one statement.
    const auto points = [](double inches) { return inches * readback::PointsPerInch; };
    // -1 marks a top not found yet, as 0 would be a valid position. Only the first "Amount:" and
    // the first "Deductible:" after it are used, so both belong to the same statement and lie one
    // row apart.
    double amountTop = -1;
    double pitch = 0;
    for (const Word &word : found) {
        if (word.text == "Amount:" && amountTop < 0)
            amountTop = points(word.top);
        else if (word.text == "Deductible:" && amountTop >= 0 && pitch == 0)
            pitch = points(word.top) - amountTop;
    }
    // Stops the test when either word was missing, which leaves the pitch at 0. It also keeps a
    // row well above the tolerance of one point used below, so that an extra blank line cannot
    // pass unnoticed.
    ASSERT_GT(pitch, 5.0);
    for (int page = 2; page <= pdfPageCount(pdf); ++page) {
        const std::string text = layoutText(pdf, page);
        EXPECT_NE(text.find("(continued)"), std::string::npos) << page << "\n" << text;
        // The header's bar, then the body two lines below it: the header's own gap, no blank line
        // more (the bar's row has its room under the descenders).
        double barTop = -1;
        double nextTop = -1;
        for (const Word &word : found) {
            if (word.page != page)
                continue;
            // Words of the bar's own row can differ slightly in their tops, so the next row counts
            // only from more than one point below. The first such word is kept, and words met
            // before the bar are passed over.
            if (word.text == "(continued)")
                barTop = points(word.top);
            else if (barTop >= 0 && points(word.top) > barTop + 1 && nextTop < 0)
                nextTop = points(word.top);
        }
        ASSERT_GE(barTop, 0) << page;
        ASSERT_GE(nextTop, 0) << page;
        // With a pitch of 12 points, for example, the gap must be 24 plus the ruled row's room;
        // one blank line more would make it 36 plus that room and fail.
        EXPECT_NEAR(nextTop - barTop, 2 * pitch + points(report::RuledRowRoom), 1.0) << "page " << page;
    }
}

TEST_F(SOLPageTest, LongEstimateCommentsMoveTheLossBlockToTheNextPage)
{
    std::string comments;
    for (int line = 1; line <= 40; ++line)
        comments += "Comment line " + std::to_string(line) + "\r\n";
    // Estimate 22 does not apply its coverage, so the second statement gets the first fallback
    // title, "Coverage Bldg 1", while the first is titled from its coverage. Forty comment lines
    // are too many for what the first statement leaves of page 1.
    addStatements({plainStatement(2, 21), with(plainStatement(2, 22), "enotes", comments)});
    const fs::path pdf = print();

    ASSERT_EQ(pdfPageCount(pdf), 2);
    const std::string first = layoutText(pdf, 1);
    const std::string second = layoutText(pdf, 2);
    // The second statement's bar and coverage rows stay on page 1; its loss block, comments
    // included, starts page 2 under the continued bar.
    EXPECT_NE(first.find("Coverage Bldg 1"), std::string::npos) << first;
    EXPECT_NE(second.find("Coverage Bldg 1 (continued)"), std::string::npos) << second;
    EXPECT_NE(second.find("Estimate of Loss:"), std::string::npos) << second;
    EXPECT_NE(second.find("Comment line 40"), std::string::npos) << second;
    EXPECT_NE(second.find("Page: 2"), std::string::npos) << second;
}

TEST_F(SOLPageTest, OpeningRecomputesTheCoverageFigures)
{
    addStatements({plainStatement(2, 21)});
    // Printed only for what OpenTables does to the coverage table; the PDF itself is not looked
    // at.
    print();

    db::Dataset coverages;
    coverages.setDatabaseName(claimFolder());
    coverages.setTableName("Coverage.db");
    coverages.open();
    // The figures are read back through a separate dataset, so they must have reached the table on
    // disk. They cannot stem from the statement row, which says 35,000 and 500.
    ASSERT_TRUE(coverages.findKey({1}));
    // Limit 350,000 and deductible 1,000 against estimate 21's loss of 40,000 (its ACV).
    EXPECT_DOUBLE_EQ(coverages.fieldByName("ActualLimit").asFloat(), 350000);
    EXPECT_DOUBLE_EQ(coverages.fieldByName("ActualDeductible").asFloat(), 1000);
    EXPECT_DOUBLE_EQ(coverages.fieldByName("ApplicableDeductible").asFloat(), 1000);
    // The loss of 40,000 less the deductible of 1,000 is 39,000, which is under the limit of
    // 350,000 and so is not capped.
    EXPECT_DOUBLE_EQ(coverages.fieldByName("ApplicableLimit").asFloat(), 39000);
}

TEST_F(SOLPageTest, TheSharedEstimateTableIsLeftUnfilteredOnTheRowFound)
{
    documents::TForm_SOLPrint form;
    form.OpenTables();
    // Leaves a filter text in place but switched off, so that the lookup meets a table with an old
    // expression on it. What must hold afterwards is that filtering is still off.
    core::EstimateTable->setFilter("EstimateType = 2");
    core::EstimateTable->setFiltered(false);

    EXPECT_EQ(form.GetEstimateCoverageField(23, "Coverage"), std::optional<std::int32_t>(3));
    EXPECT_FALSE(core::EstimateTable->isFiltered());
    // The lookup moves the shared table's cursor: it stays on the estimate found, whose
    // UniqueTransaction is the id passed in.
    EXPECT_EQ(core::EstimateTable->fieldByName("UniqueTransaction").asInteger(), 23);

    // A lookup that fails, and one whose field does not exist, leave it unfiltered too.
    EXPECT_EQ(form.GetEstimateCoverageField(99, "Coverage"), std::nullopt);
    EXPECT_FALSE(core::EstimateTable->isFiltered());
    EXPECT_EQ(form.GetEstimateCoverageField(22, "Coverage"), std::nullopt) << "ApplyCoverage false";
    // The estimate exists, so the failure comes from reading the field, after the row was looked
    // up. The filter has to be switched off on this way out as well, which the next line checks.
    EXPECT_THROW((void)form.GetEstimateCoverageField(21, "NoSuchField"), platform::DatabaseError);
    EXPECT_FALSE(core::EstimateTable->isFiltered());
    // All four estimates are visible again; a filter still in force would lower the count.
    EXPECT_EQ(core::EstimateTable->recordCount(), 4U);
    form.CloseTables();
}

} // namespace
