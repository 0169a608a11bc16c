// The A.L.E. worksheet: its totals down to the claim amount, the categories and items it leaves out,
// the continued category, the first advance it creates, and what it writes to the claim's tables
// (dumps before and after, also when the report or the estimate lookup fails).
#include "DocumentsFixture.h"

#include "TForm_ALEPrint.h"

#include <claimdb/ClaimDb.h>
#include <core/ClaimTables.h>
#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <files/Paths.h>
#include <report/Report.h>
#include <text/DateTime.h>
#include <text/Errors.h>

#include <sstream>

namespace {

using namespace documentstest;

// The clock print() hands to each form. The first-advance test looks for its date, 2026-12-14, in
// the stored row, so changing it here means changing it there.
const text::TDateTime PinnedNow = text::combineDateTime(text::EncodeDate(2026, 12, 14), text::EncodeTime(10, 30, 0, 0));

// The line of the page's layout text that holds `label`; empty when none does.
std::string lineWith(const std::string &page, const std::string &label)
{
    // The search returns the first line that holds the label, so when a label is part of several
    // lines, the order on the page decides which one is checked. With no match the empty string
    // makes a following find() give npos, and an EXPECT_NE against npos fails as it should.
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(label) != std::string::npos)
            return line;
    }
    return {};
}

// Stands for a damaged notes memo: the read raises where the totals print.
class FailingNotesForm : public documents::TForm_ALEPrint
{
protected:
    // The exception has to leave generateReport() unchanged, since the failure test expects this
    // very type from it.
    std::string notesText() override { throw platform::DatabaseError("notes memo unreadable"); }
};

class ALEPrintTest : public DocumentsFixture
{
protected:
    std::string fixtureName() const override { return "ale-claims.json"; }

    void SetUp() override
    {
        // The base set-up comes first, because the estimate table opened next lies in the
        // fixture's folder. The form takes no table as an argument: the open estimates reach it
        // through the global core::EstimateTable.
        DocumentsFixture::SetUp();
        core::EstimateTable = std::make_unique<db::Dataset>();
        core::EstimateTable->setDatabaseName(claimFolder());
        core::EstimateTable->setTableName("estimate.db");
        core::EstimateTable->open();
    }

    void TearDown() override
    {
        // The global is released before the base tears down, the reverse of SetUp, so no open
        // estimate table outlives the test that made it.
        core::EstimateTable.reset();
        DocumentsFixture::TearDown();
    }

    fs::path claimFolder() const { return folder() / "CLAIMS" / "C3001"; }

    fs::path print(documents::TForm_ALEPrint &form, int estimateId, const std::string &name = "ale.pdf")
    {
        // The clock and SourceID are set before OpenTables(), which looks the estimate up and
        // fails when the id has no row. The report is generated between OpenTables() and
        // CloseTables(), as its callbacks call into the form. Rendering can wait until the tables
        // are closed, because it works from the finished document alone. Tests that must look at
        // the tables midway, or expect a throw, run these steps themselves.
        form.setClock([] { return PinnedNow; });
        form.SourceID = estimateId;
        form.OpenTables();
        report::ReportEvents events;
        events.pageHeader = [&](report::Canvas &report) { form.PrintPageHeader(report); };
        events.print = [&](report::Canvas &report) { form.PrintBody(report); };
        const report::Document document = report::generateReport(events);
        form.CloseTables();
        const fs::path pdf = folder() / name;
        report::renderToPdf(document, pdf);
        return pdf;
    }

    fs::path print(int estimateId, const std::string &name = "ale.pdf")
    {
        // A new form for each print, so nothing one print leaves in its form can reach the next;
        // what carries over is what was written to the tables.
        documents::TForm_ALEPrint form;
        return print(form, estimateId, name);
    }

    void appendItem(int category, int estimate, const std::string &title, double normal, double actual)
    {
        // Call this before printing, as the worksheet adds up the rows it finds. Category 1 of
        // estimate 10 is the one headed "Housing". The dataset is local and is gone when the
        // function returns, so the row is posted before the form opens its own tables.
        db::Dataset items;
        items.setDatabaseName(claimFolder());
        items.setTableName("ALEITEMS.DB");
        items.open();
        items.append();
        items.fieldByName("catid").setAsInteger(category);
        items.fieldByName("Estid").setAsInteger(estimate);
        items.fieldByName("Title").setAsString(title);
        items.fieldByName("normal").setAsFloat(normal);
        items.fieldByName("actual").setAsFloat(actual);
        items.post();
    }

    // Field `name` of the row `key` of the claim folder's table.
    db::Value stored(const std::string &table, int key, const std::string &name)
    {
        // A dataset of its own reads what the table holds now, not what a form or the global table
        // has in its buffer.
        db::Dataset rows;
        rows.setDatabaseName(claimFolder());
        rows.setTableName(table);
        rows.open();
        // EXPECT and not ASSERT: gtest's fatal checks need a function returning void, and this one
        // returns the value.
        EXPECT_TRUE(rows.findKey({key})) << table << " " << key;
        const db::Field field = rows.fieldByName(name);
        // A null field comes back as an empty value, a logical one as bool and everything else as
        // a double. Expected figures are therefore written as 3000.0, and a text field can't be
        // read this way.
        if (field.isNull())
            return {};
        if (field.type() == paradox::FieldType::Logical)
            return field.asBoolean();
        return field.asFloat();
    }

    // Dumps are compared as whole strings, so a change in any dumped row shows, not just in the
    // row a test has in mind. claims.db lies in the fixture's root, the other tables in the
    // claim's own folder.
    std::string dump(const std::string &table) { return claimdb::dumpTable(files::resolvePath(claimFolder(), table)); }
    std::string claimsDump() { return claimdb::dumpTable(folder() / "claims.db"); }

    // Collects the message boxes raised during a test; the missing-estimate test reads its one
    // message here.
    dialogs::ScriptedMessages m_boxes;
};

TEST_F(ALEPrintTest, TotalsComeDownToTheClaimAmountAfterDeductibleAndAdvances)
{
    // Actual 2,400 + 600 = 3,000, normal 1,000; deductible 250 of "Loss of Use"; payment 500.
    const std::string text = allPages(print(10));

    // Both figures are sought as one string, which also fixes their order: normal first, then
    // actual.
    EXPECT_NE(lineWith(text, "Normal vs. Actual Expense Totals:").find("$1,000.00 $3,000.00"), std::string::npos)
        << text;
    EXPECT_NE(lineWith(text, "Deduct Normal Expenses:").find("($1,000.00)"), std::string::npos) << text;
    EXPECT_NE(lineWith(text, "Additional Living Expense Total:").find("$2,000.00"), std::string::npos) << text;
    EXPECT_NE(lineWith(text, "Less Deductible:").find("($250.00)"), std::string::npos) << text;
    EXPECT_NE(lineWith(text, "Less Previously Paid Advances:").find("($500.00)"), std::string::npos) << text;
    // 3,000 less 1,000 leaves 2,000; less the deductible of 250 and the advance of 500 that is
    // 1,250.
    EXPECT_NE(lineWith(text, "A.L.E. Claim Amount:").find("$1,250.00"), std::string::npos) << text;
    EXPECT_EQ(text.find("Less Excess Over Limit of Coverage:"), std::string::npos) << "nothing computes the excess";
    EXPECT_NE(lineWith(text, "ADJUSTER: ____").find("DATE: ____"), std::string::npos) << text;
    EXPECT_NE(text.find("ALE-1/"), std::string::npos) << text;
    EXPECT_NE(text.find("Page: 1"), std::string::npos) << text;
    EXPECT_NE(text.find("Receipts kept by the insured."), std::string::npos) << text;
}

// A penthouse at 1,400,000,000,000.00 against a normal 1,000,000,000,000.00 beside the fixture's
// items (actual 3,000, normal 1,000): normal 1,000,000,001,000.00 against actual
// 1,400,000,003,000.00, so 400,000,002,000.00 of additional expense, less the deductible of 250
// and the advance of 500: 400,000,001,250.00. The bracketed normal total is wider than its cell of
// an inch and a half at the worksheet's 10 points; every figure reads back whole.
TEST_F(ALEPrintTest, FiguresInTheTrillionsPrintWhole)
{
    appendItem(1, 10, "Penthouse suite", 1000000000000.0, 1400000000000.0);
    const std::string text = allPages(print(10));

    // The search stays within one line, so a figure that wrapped or lost digits would not match.
    EXPECT_NE(lineWith(text, "Penthouse suite").find("$1,000,000,000,000.00 $1,400,000,000,000.00"), std::string::npos)
        << text;
    EXPECT_NE(lineWith(text, "Normal vs. Actual Expense Totals:").find("$1,000,000,001,000.00 $1,400,000,003,000.00"),
        std::string::npos)
        << text;
    EXPECT_NE(lineWith(text, "Deduct Normal Expenses:").find("($1,000,000,001,000.00)"), std::string::npos) << text;
    EXPECT_NE(lineWith(text, "Additional Living Expense Total:").find("$400,000,002,000.00"), std::string::npos)
        << text;
    EXPECT_NE(lineWith(text, "A.L.E. Claim Amount:").find("$400,000,001,250.00"), std::string::npos) << text;
}

TEST_F(ALEPrintTest, NormalCostsAboveActualOnesGiveNothingToClaim)
{
    // 300 less 800 would be -500; the total is held at zero and the claim amount with it.
    appendItem(2, 11, "Home meals", 800, 0);
    const std::string text = allPages(print(11));

    // Actual 300 against normal 800: no deductible (no coverage) and no payment to take off.
    EXPECT_NE(lineWith(text, "Additional Living Expense Total:").find("$0.00"), std::string::npos) << text;
    EXPECT_NE(lineWith(text, "A.L.E. Claim Amount:").find("$0.00"), std::string::npos) << text;
    EXPECT_EQ(text.find("Less Deductible:"), std::string::npos) << text;
    EXPECT_EQ(text.find("Less Previously Paid Advances:"), std::string::npos) << text;
}

TEST_F(ALEPrintTest, ItemsAndCategoriesWithNothingInThemAreLeftOut)
{
    const std::string text = allPages(print(10));

    for (const char *shown : {"Housing", "Harbor Inn", "Mortgage", "Meals", "Restaurant meals"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    // Groceries and the laundromat are 0 and 0; the motel belongs to the other estimate.
    for (const char *left : {"Groceries", "Laundry", "Laundromat", "Roadside Motel", "(Continued)"})
        EXPECT_EQ(text.find(left), std::string::npos) << left << "\n" << text;
    // One zero does not drop an item: Harbor Inn has no normal cost but 2,400 actual, and prints.
    // An item goes when both figures are zero.
    EXPECT_NE(lineWith(text, "Harbor Inn").find("$0.00 $2,400.00"), std::string::npos) << text;
    EXPECT_NE(text.find("Housing NORMAL ACTUAL"), std::string::npos) << text;
    EXPECT_NE(text.find("Meals NORMAL ACTUAL"), std::string::npos) << text;
}

TEST_F(ALEPrintTest, TheHeadingListsOnlyTheFactsTheEstimateHas)
{
    const std::string full = layoutText(print(10, "full.pdf"), 1);
    EXPECT_NE(full.find("Temporary Housing"), std::string::npos) << full;
    EXPECT_NE(lineWith(full, "Insured Annual Income").find("$52,000.00"), std::string::npos) << full;
    EXPECT_NE(lineWith(full, "Family Members Residing at Location").find("4"), std::string::npos) << full;
    EXPECT_NE(lineWith(full, "Monthly Fair Rental Value").find("$1,800.00"), std::string::npos) << full;
    EXPECT_NE(lineWith(full, "Source of Fair Rental Value").find("Bay Realty"), std::string::npos) << full;

    // A fact the estimate lacks loses its label too, instead of printing a blank or a zero.
    // Finding "Motel Stay" first shows that the right page was read, without which the absences
    // below would prove nothing.
    const std::string bare = layoutText(print(11, "bare.pdf"), 1);
    EXPECT_NE(bare.find("Motel Stay"), std::string::npos) << bare;
    for (const char *label : {"Insured Annual Income", "Family Members", "Cost of Repairs", "Time to Restore",
             "Agreed With", "Fair Rental Value"})
        EXPECT_EQ(bare.find(label), std::string::npos) << label << "\n" << bare;
}

TEST_F(ALEPrintTest, ALongCategoryRepeatsItsHeadingOnTheNextPage)
{
    // Numbering from 101 to 170 keeps the names equally long, so none is the start of another:
    // "Night 1" would also be found inside "Night 10".
    for (int item = 1; item <= 70; ++item)
        appendItem(1, 10, "Night " + std::to_string(100 + item), 0, 100);
    const fs::path pdf = print(10);

    // Fatal, because the checks below read page 2.
    ASSERT_GE(pdfPageCount(pdf), 2);
    const std::string second = layoutText(pdf, 2);
    EXPECT_NE(lineWith(second, "Housing (Continued)").find("NORMAL ACTUAL"), std::string::npos) << second;
    EXPECT_NE(second.find("Page: 2"), std::string::npos) << second;
    const std::string all = allPages(pdf);
    for (int item = 1; item <= 70; ++item)
        EXPECT_NE(all.find("Night " + std::to_string(100 + item)), std::string::npos) << item;
}

TEST_F(ALEPrintTest, TheFirstPrintCreatesTheAdvancesTableWithThePaymentAndTheNextAddsNone)
{
    // The premise of the test: the fixture has no advances table, so whatever is found later was
    // created by the print.
    ASSERT_FALSE(fs::exists(files::resolvePath(claimFolder(), "ALEAdvances.db")));
    const std::string text = allPages(print(10));

    const std::string advances = dump("ALEAdvances.db");
    EXPECT_NE(advances.find("\"Previous Advance\""), std::string::npos) << advances;
    EXPECT_NE(advances.find("\"EstID\":10"), std::string::npos) << advances;
    EXPECT_NE(advances.find("\"Amount\":500"), std::string::npos) << advances;
    EXPECT_NE(advances.find("2026-12-14"), std::string::npos) << advances;
    EXPECT_NE(lineWith(text, "Previous Advance").find("-$500.00"), std::string::npos) << text;
    // lineWith() takes the first line holding "Advances", so the list's heading has to come before
    // "Less Previously Paid Advances:" in the totals.
    EXPECT_NE(lineWith(text, "Advances").find("DATE DESCRIPTION AMOUNT"), std::string::npos) << text;

    // The payment of 500 is already in the table now. An equal dump shows that the second print
    // neither added it again nor changed its row.
    print(10, "again.pdf");
    EXPECT_EQ(dump("ALEAdvances.db"), advances);
}

TEST_F(ALEPrintTest, PrintingStoresTheTotalsAndGivesTheCoverageBack)
{
    const std::string claimsBefore = claimsDump();
    // Driven by hand instead of through print(), since the coverage has to be read while the form
    // still has its tables open.
    documents::TForm_ALEPrint form;
    form.SourceID = 10;
    form.OpenTables();
    EXPECT_EQ(stored("coverage.db", 4, "InUse"), db::Value(false)) << "not in use while the worksheet is open";
    report::ReportEvents events;
    events.pageHeader = [&](report::Canvas &report) { form.PrintPageHeader(report); };
    events.print = [&](report::Canvas &report) { form.PrintBody(report); };
    (void)report::generateReport(events);
    form.CloseTables();

    // RCV takes the actual total, Nonrecoverable the normal one and ACV their difference, 3,000 -
    // 1,000 = 2,000. The deductible and the advance are not taken off the stored figures.
    EXPECT_EQ(stored("estimate.db", 10, "RCV"), db::Value(3000.0));
    EXPECT_EQ(stored("estimate.db", 10, "Nonrecoverable"), db::Value(1000.0));
    EXPECT_EQ(stored("estimate.db", 10, "ACV"), db::Value(2000.0));
    EXPECT_EQ(stored("estimate.db", 10, "ApplyCoverage"), db::Value(true));
    EXPECT_EQ(stored("coverage.db", 4, "InUse"), db::Value(true));
    EXPECT_EQ(claimsDump(), claimsBefore);
}

TEST_F(ALEPrintTest, AFailureInTheReportStillGivesTheCoverageBack)
{
    const std::string claimsBefore = claimsDump();
    FailingNotesForm form;
    form.SourceID = 10;
    form.OpenTables();
    report::ReportEvents events;
    events.pageHeader = [&](report::Canvas &report) { form.PrintPageHeader(report); };
    events.print = [&](report::Canvas &report) { form.PrintBody(report); };
    // The throw ends the report but not the form's work: CloseTables() still has to be called, and
    // it is what puts the coverage back in use.
    EXPECT_THROW((void)report::generateReport(events), platform::DatabaseError);
    form.CloseTables();

    EXPECT_EQ(stored("coverage.db", 4, "InUse"), db::Value(true));
    // The totals were summed in full before the report: they stand.
    EXPECT_EQ(stored("estimate.db", 10, "RCV"), db::Value(3000.0));
    EXPECT_EQ(claimsDump(), claimsBefore);
}

TEST_F(ALEPrintTest, ACoverageRowThatNoLongerExistsClearsApplyCoverage)
{
    {
        // The inner block closes this dataset before the worksheet opens the same table. Row 4 is
        // the coverage that gives estimate 10 its deductible of 250.
        db::Dataset coverages;
        coverages.setDatabaseName(claimFolder());
        coverages.setTableName("coverage.db");
        coverages.open();
        ASSERT_TRUE(coverages.findKey({4}));
        coverages.deleteRecord();
    }
    const std::string text = allPages(print(10));

    EXPECT_EQ(stored("estimate.db", 10, "ApplyCoverage"), db::Value(false));
    // No coverage, no deductible: 2,000 less the advance of 500.
    EXPECT_EQ(text.find("Less Deductible:"), std::string::npos) << text;
    EXPECT_NE(lineWith(text, "A.L.E. Claim Amount:").find("$1,500.00"), std::string::npos) << text;
}

TEST_F(ALEPrintTest, AMissingEstimateRowEndsTheEntryWritingNothing)
{
    // Taken before the form exists, so the comparison covers OpenTables() and CloseTables()
    // together.
    const std::string estimates = dump("estimate.db");
    const std::string coverages = dump("coverage.db");
    const std::string claimsBefore = claimsDump();
    documents::TForm_ALEPrint form;
    form.SourceID = 99;

    EXPECT_THROW(form.OpenTables(), platform::DatabaseError);
    // CloseTables() must also cope with an OpenTables() that threw halfway, and must not write
    // totals or a coverage flag for an estimate that was not found.
    form.CloseTables();

    // Fatal, because the next line reads the first message.
    ASSERT_EQ(m_boxes.messages().size(), 1U);
    EXPECT_EQ(m_boxes.messages()[0].text, "Can not find ALE 99");
    EXPECT_EQ(dump("estimate.db"), estimates);
    EXPECT_EQ(dump("coverage.db"), coverages);
    EXPECT_EQ(claimsDump(), claimsBefore);
    // The lookup fails before the advances table would be created, so not even an empty one is
    // left.
    EXPECT_FALSE(fs::exists(files::resolvePath(claimFolder(), "ALEAdvances.db")));
}

} // namespace
