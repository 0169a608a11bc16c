// The service invoice: time and expense and fee schedule, with and without the adjuster's share; the
// rate's four decimals that stay in its description, also when printing fails half way; the spacer
// rows; the parties; the logo's size; the options; and the user option printing must not write.
#include "ClaimDocumentsFixture.h"

#include <testcases/TestCases.h>

#include <core/ClaimTables.h>
#include <db/Catalogue.h>
#include <paradox/Table.h>
#include <report/PageOperations.h>
#include <text/Format.h>

#include <QCheckBox>

namespace {

using namespace documentstest;

// Prints invoices from a claim folder of test tables and checks the result as page text, drawing
// operations, word positions or pixels. Most tests first change the invoice row or the form's
// check boxes, then print and read the page back; the order matters, because the form has to see
// the changed data and options. Expected figures are worked out by hand rather than taken from the
// printing code. Three things outlive a form and link the tests: the global company logo, the
// global currency decimals and the stored user preferences.
constexpr int InvoiceKind = 13;

class InvoicePrintTest : public ClaimDocumentsFixture
{
protected:
    void TearDown() override
    {
        // The logo is a global that two tests set. Resetting it here covers a test that ends early
        // on a failed ASSERT as well, since TearDown still runs then.
        core::CompanyLogo.reset();
        ClaimDocumentsFixture::TearDown();
    }

    // Has to run before printing, either in print's callback or on a form from makeForm. The box
    // is looked up by its object name, so renaming it in the form breaks every test with the
    // share.
    static void showShare(printing::TForm_PLVPrint &form)
    {
        form.findChild<QCheckBox *>(QStringLiteral("CB1"))->setChecked(true);
    }
};

// One way of printing the same invoice row; only the two flags differ between cases, so any
// difference on the page comes from them.
struct InvoiceCase
{
    const char *name;
    bool timeAndExpense;
    bool share;
    // Compared for equality, so a line with a further column fails: with the share on, "$106.68"
    // alone at the end would not match "$106.68 $53.34".
    std::vector<std::string> lines; // each the whole of a line of the page
    // Searched for as parts of the whole page text, so a short piece such as "Hours @" rules out
    // every line that contains it.
    std::vector<std::string> absent;
};

// MTINV.DB of the fixture: 85.00 an hour, 0.55 a mile, 1.3333 a photo; 1.255 hours, 7 photos, 40
// miles, reports 25, tolls 3.50, phone 12, parking 8, other 4, misc 160; a fee of 600 by the
// "Standard Wind" schedule; commission 50 %, expense 10 %; stored totals 342.41 and 760.
//
// Hand calculation: services 1.255 x 85 = 106.675, rounded at 2 decimals 106.68 (net 53.34);
// photos 7 x 1.3333 = 9.3331 at 4 decimals, printed 9.33; miles 40 x 0.55 = 22.00. The total's net
// reads the hours at 2 decimals: 50 % of 1.26 x 85 = 53.55, plus 10 % of (22.00 + 9.33 + 12 + 3.50
// + 8 + 25 + 4 + 160 = 243.83) = 24.383, makes 77.933. Fee schedule net: 50 % of 600 + 10 % of 160
// = 316.
const InvoiceCase invoiceCases[] = {
    {"TimeAndExpense", true, false,
        {"ITEM DESCRIPTION AMOUNT", "Services: 1.255 Hours @ $85.0000 $106.68", "Photographs: 7 Photos @ $1.3333 $9.33",
            "Miles: 40 Miles @ $0.5500 $22.00", "Official Reports: $25.00", "Tolls: $3.50", "Phone: $12.00",
            "Parking: $8.00", "Other: $4.00", "Misc: Ladder assist $150.00", "Misc: Courtesy visit", "Misc: $10.00",
            "THANK YOU", "Total Amount Due $342.41"},
        {"GROSS", "Commission:", "Fee Based on"}},
    {"TimeAndExpenseWithShare", true, true,
        {"ITEM DESCRIPTION GROSS NET", "Services: 1.255 Hours @ $85.0000 $106.68 $53.34",
            "Photographs: 7 Photos @ $1.3333 $9.33 $0.93", "Miles: 40 Miles @ $0.5500 $22.00 $2.20",
            "Misc: Ladder assist $150.00 $15.00", "Misc: Courtesy visit", "Commission: 50%", "Expense: 10%",
            "Total Amount Due / Amount Due Estimator $342.41 $77.93"},
        {"ITEM DESCRIPTION AMOUNT"}},
    {"FeeSchedule", false, false,
        {"Services: Fee Based on Standard Wind $600.00", "Misc: Ladder assist $150.00", "Total Amount Due $760.00"},
        {"Hours @", "Photographs:", "Tolls:"}},
    {"FeeScheduleWithShare", false, true,
        {"Services: Fee Based on Standard Wind $600.00 $300.00",
            "Total Amount Due / Amount Due Estimator $760.00 $316.00"},
        {"Hours @"}},
};

class InvoiceCases : public InvoicePrintTest, public testcases::WithCase<InvoiceCase>
{
};

CASE_TEST(InvoiceCases, PricesTheItemsAndTotals)
{
    const InvoiceCase &c = GetParam();
    // Only the flag changes. Hours, miles and the schedule's fee all stay in the row, so the fee
    // schedule cases also show that filled time and expense fields are left off the page.
    editInvoice([&](db::Dataset &invoice) { invoice.fieldByName("TandE Boolean").setAsBoolean(c.timeAndExpense); });
    const fs::path pdf = print(InvoiceKind, "invoice.pdf", -1, [&](printing::TForm_PLVPrint &form) {
        if (c.share)
            showShare(form);
    });
    ASSERT_EQ(pdfPageCount(pdf), 1);
    const std::vector<std::string> lines = layoutLines(pdf, 1);
    // The printed total is the stored one, not a sum of the rows: the time and expense rows add up
    // to 190.51 + 160.00 = 350.51, yet the line expected is the table's 342.41.
    for (const std::string &expected : c.lines)
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    const std::string text = layoutText(pdf, 1);
    for (const std::string &unexpected : c.absent)
        EXPECT_EQ(text.find(unexpected), std::string::npos) << unexpected;
    EXPECT_NE(text.find("SERVICE INVOICE"), std::string::npos);
    EXPECT_NE(text.find("INV-1/"), std::string::npos);
    EXPECT_NE(text.find("Payment due within 30 days."), std::string::npos);
}

// The case's name becomes part of the test's name, so it must be unique in the table and free of
// spaces.
INSTANTIATE_CASES(Invoices, InvoiceCases, invoiceCases,
    [](const testing::TestParamInfo<InvoiceCase> &row) { return std::string(row.param.name); });

// The fee schedule's sub total raised to 123,456,789.00 (the invoice's total to that and the misc
// charges' 160.00: 123,456,949.00) and the claim amount to 123,456,789.00, with the adjuster's
// share: 50 % of the fee is 61,728,394.50, and with 10 % of the misc charges the share of the total
// is 61,728,410.50. Every figure reads back whole.
TEST_F(InvoicePrintTest, FiguresInTheHundredsOfMillionsPrintWhole)
{
    editInvoice([](db::Dataset &invoice) {
        invoice.fieldByName("TandE Boolean").setAsBoolean(false);
        invoice.fieldByName("Schedule Sub Total").setAsFloat(123456789.0);
        // The total has a field of its own and has to be raised together with the sub total:
        // 123,456,789.00 + 160.00.
        invoice.fieldByName("Schedule cost").setAsFloat(123456949.0);
        invoice.fieldByName("Claim Amount").setAsFloat(123456789.0);
    });
    // The share also keeps the last check honest: it makes the fee and total lines end with their
    // net figures. Without it the fee line itself would end with $123,456,789.00 and could stand
    // in for the claim amount.
    const fs::path pdf = print(InvoiceKind, "invoice.pdf", -1, [](printing::TForm_PLVPrint &form) { showShare(form); });
    ASSERT_EQ(pdfPageCount(pdf), 1);
    const std::vector<std::string> lines = layoutLines(pdf, 1);
    for (const char *expected : {"Services: Fee Based on Standard Wind $123,456,789.00 $61,728,394.50",
             "Total Amount Due / Amount Due Estimator $123,456,949.00 $61,728,410.50"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    // The claim block's last row ends with the claim amount.
    EXPECT_TRUE(std::any_of(
        lines.begin(), lines.end(), [](const std::string &line) { return line.ends_with(" $123,456,789.00"); }));
}

// The item table runs from the left margin to the right one (0.5 and 8.0 in on a Letter page):
// every item row draws its outer lines, so that they run on from the heading to the totals.
class ItemRowLinesTest : public InvoicePrintTest, public testcases::WithCase<bool>
{
};

CASE_TEST(ItemRowLinesTest, EveryItemRowIsClosedOnBothSides)
{
    const std::unique_ptr<printing::TForm_PLVPrint> form = makeForm(InvoiceKind);
    if (GetParam())
        showShare(*form);
    // The drawing operations are read instead of the text, because a missing border leaves no
    // trace in the text. Positions are in inches from the paper's corner.
    const std::vector<report::PageOperation> operations = report::pageOperations(printDocument(*form), 0);
    // Looks for a vertical line at x that passes through height y. Both ends must lie within 0.005
    // in of x, so 0.503 counts as 0.5 and 0.506 does not. The ends are ordered by min and max,
    // since a line may be drawn upwards, and one that merely touches y does not count.
    const auto closedAt = [&](double x, double y) {
        return std::any_of(operations.begin(), operations.end(), [&](const report::PageOperation &operation) {
            const QLineF &line = operation.line;
            return operation.kind == report::PageOperation::Kind::Line && std::abs(line.x1() - x) < 0.005
                && std::abs(line.x2() - x) < 0.005 && std::min(line.y1(), line.y2()) < y
                && std::max(line.y1(), line.y2()) > y;
        });
    };
    // Counts the rows checked. Without it the test would pass if no label were found, as the
    // expectations inside the loop would never run.
    int rows = 0;
    for (const report::PageOperation &operation : operations) {
        if (operation.kind != report::PageOperation::Kind::Text)
            continue;
        for (const char *item : {"Services:", "Photographs:", "Miles:", "Tolls:", "Misc:"}) {
            if (!operation.text.starts_with(item))
                continue;
            ++rows;
            // The label's baseline lies inside its row, so a border crossing that height belongs
            // to the row itself and not to a neighbour.
            const double y = operation.baseline.y();
            EXPECT_TRUE(closedAt(0.5, y)) << item << " left";
            EXPECT_TRUE(closedAt(8.0, y)) << item << " right";
        }
    }
    EXPECT_GE(rows, 5);
}

// Runs both ways, as the share adds a column and the outer lines must stay at the same margins.
INSTANTIATE_CASES(Invoices, ItemRowLinesTest, testing::Bool(),
    [](const testing::TestParamInfo<bool> &row) { return row.param ? "WithShare" : "Plain"; });

TEST_F(InvoicePrintTest, TheSendersAndReceiversBlocksAndTheClaimBlock)
{
    // Sender and receiver stand side by side, so one line of text joins both: "Ana M. Reyes" on
    // the left and "Coastal Mutual" on the right.
    const std::string text = layoutText(print(InvoiceKind, "invoice.pdf"), 1);
    for (const char *expected :
        {"INVOICE NUMBER INV-2024-031", "05/02/2024 F0417", "FROM: TO:", "Ana M. Reyes Coastal Mutual",
            "PO Box 77 400 Bay Street", "Desk 3 Suite 9", "Daphne, AL 36526 Mobile, AL 36601", "Phone : (251) 555-0210",
            "Email : ana@gulfadj.example", "Fed. Tax ID : 41-7654321", "Smith, John Q. HO-5521 CC-88123",
            "Wind 03/15/2024 Reyes, Ana M.", "03/18/2024 $12,500.00"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST_F(InvoicePrintTest, AnOwnerReceivesTheInvoiceFromTheClaimFoldersClaimsTable)
{
    editInvoice([](db::Dataset &invoice) {
        invoice.fieldByName("To").setAsString("Owner");
        invoice.fieldByName("From").setAsString("Adjusting Company");
    });
    // The two blocks differ in length. The sender has no second address line, so its city stands
    // beside the receiver's "Lot 7", and the receiver's city has a line to itself before the
    // phone; the line break in the expected text pins that.
    const std::string text = layoutText(print(InvoiceKind, "invoice.pdf"), 1);
    for (const char *expected : {"Gulf Adjusting Owen R. Marsh", "PO Box 77 5 Owner Lane", "Lot 7",
             "Daphne, AL 36526 Lot 7",
             "Foley, AL 36535\nPhone : (251) 555-0200", "Fed. Tax ID : 63-1234567"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST_F(InvoicePrintTest, OnlyTheRateKeepsFourDecimalsEvenWhenPrintingFails)
{
    // The settings are global, so the check after the failure means something only if the decimals
    // were 2 to begin with.
    ASSERT_EQ(text::formatSettings().CurrencyDecimals, 2);
    // An invoice table of another layout whose hours are text that is no number: reading them
    // fails while the rate's decimals are in force.
    const fs::path table = claimFolder() / "MTINV.DB";
    // The table and its memo file go together, so that the new table does not meet memo data of
    // the old one.
    fs::remove(table);
    fs::remove(claimFolder() / "MTINV.MB");
    paradox::TableDefinition definition = db::describedTable("MTINV.DB")->definition();
    for (paradox::Field &field : definition.fields) {
        if (field.name == "Total Hours")
            field = {"Total Hours", paradox::FieldType::Alpha, 10};
    }
    {
        // The handle is closed at the end of this block, before the dataset opens the same file.
        const paradox::Table created = paradox::Table::create(table, definition);
    }
    {
        db::Dataset invoice;
        invoice.setDatabaseName(claimFolder());
        invoice.setTableName("MTINV.DB");
        invoice.open();
        invoice.append();
        // Time and expense has to be on, because the fee schedule prints no hours and so would not
        // reach the bad value.
        invoice.fieldByName("TandE Boolean").setAsBoolean(true);
        invoice.fieldByName("Hourly").setAsFloat(85);
        // Two points make it no number, but a text field accepts it, so nothing fails until the
        // value is read as a number during printing.
        invoice.fieldByName("Total Hours").setAsString("1.2.5");
        invoice.post();
    }
    const std::unique_ptr<printing::TForm_PLVPrint> form = makeForm(InvoiceKind);
    EXPECT_ANY_THROW(printDocument(*form));
    EXPECT_EQ(text::formatSettings().CurrencyDecimals, 2);
    // Shows the effect as well as the setting: with four decimals still in force this would give
    // "$1.5000".
    EXPECT_EQ(text::Format("%m", {1.5}), "$1.50");
}

TEST_F(InvoicePrintTest, OnlyTheFirstItemRowHasNoSpacerAboveIt)
{
    const std::vector<Word> found = pdfWords(print(InvoiceKind, "invoice.pdf"));
    // Gives the top of the first word that equals the text, so "Misc:" means the first of its
    // rows. A lambda that returns a value cannot use ASSERT, hence the 0.0 after a failed EXPECT.
    const auto top = [&](const std::string &text) {
        const auto word = std::find_if(found.begin(), found.end(), [&](const Word &w) { return w.text == text; });
        EXPECT_NE(word, found.end()) << text;
        return word == found.end() ? 0.0 : word->top;
    };
    // Four points are about 0.056 in, well over the 0.01 tolerance below, so a missing or doubled
    // spacer is noticed.
    constexpr double Spacer = 4.0 / 72.0; // inches
    // The step from the heading to the first item is one row without a spacer and serves as the
    // measure for the others.
    const double firstStep = top("Services:") - top("ITEM");
    ASSERT_GT(firstStep, 0.1);
    EXPECT_NEAR(top("Photographs:") - top("Services:"), firstStep + Spacer, 0.01);
    EXPECT_NEAR(top("Miles:") - top("Photographs:"), firstStep + Spacer, 0.01);
    EXPECT_NEAR(top("Misc:") - top("Other:"), firstStep + Spacer, 0.01);
}

TEST_F(InvoicePrintTest, TheLogosLongerSideIsTwoInchesAndItKeepsItsProportions)
{
    // Twice as wide as high: the longer side becomes 2 in, or 200 pixels at 100 dpi, and the
    // height 150 / 300 x 2 = 1 in, or 100 pixels. Plain red lets colourBox find it on the page.
    core::CompanyLogo = QImage(300, 150, QImage::Format_RGB32);
    core::CompanyLogo->fill(QColor(255, 0, 0));
    const std::unique_ptr<printing::TForm_PLVPrint> form = makeForm(InvoiceKind);
    form->findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(true);
    constexpr double Dpi = 100;
    const QImage page = report::renderToImage(printDocument(*form), 0, Dpi);

    const QRect logo = colourBox(page, QColor(255, 0, 0));
    ASSERT_FALSE(logo.isEmpty());
    EXPECT_NEAR(logo.left(), 0.5 * Dpi, 2);
    EXPECT_NEAR(logo.top(), 0.5 * Dpi, 2);
    EXPECT_NEAR(logo.width(), 2.0 * Dpi, 2);
    EXPECT_NEAR(logo.height(), 1.0 * Dpi, 2);
}

TEST_F(InvoicePrintTest, WithoutTheLogoOptionNoLogoPrints)
{
    // A logo is loaded here too, so its absence from the page is due to the unchecked option and
    // not to a missing picture.
    core::CompanyLogo = QImage(300, 150, QImage::Format_RGB32);
    core::CompanyLogo->fill(QColor(255, 0, 0));
    const std::unique_ptr<printing::TForm_PLVPrint> form = makeForm(InvoiceKind);
    const QImage page = report::renderToImage(printDocument(*form), 0, 100);
    EXPECT_TRUE(colourBox(page, QColor(255, 0, 0)).isEmpty());
}

TEST_F(InvoicePrintTest, OptionsRoundTrip)
{
    const std::unique_ptr<printing::TForm_PLVPrint> form = makeForm(InvoiceKind);
    showShare(*form);
    form->findChild<QObject *>(QStringLiteral("RGShading"))->setProperty("ItemIndex", 4);
    form->findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(true);
    db::Dataset attachments;
    attachments.setDatabaseName(claimFolder());
    attachments.setTableName("AttachDoc.DB");
    attachments.open();
    attachments.edit();
    // The field can only be written while the record is being edited, and post then stores it.
    form->SaveOptions(attachments.fieldByName("DataFile"));
    attachments.post();
    // Compared byte for byte, so key names, order and line ends are all fixed. The keys are not
    // the controls' names: RGShading is saved as CB2Shading_Value and CheckBox1 as CB_Logo.
    EXPECT_EQ(attachments.fieldByName("DataFile").asBytes(),
        "[PLVPrint]\r\nCB1=TRUE\r\nCB2Shading_Value=4\r\nCB_Logo=TRUE\r\n");

    // A second form is used because the first still holds the chosen values and would pass even if
    // loading did nothing.
    const std::unique_ptr<printing::TForm_PLVPrint> restored = makeForm(InvoiceKind);
    restored->LoadOptions(attachments.fieldByName("DataFile"));
    EXPECT_TRUE(restored->findChild<QCheckBox *>(QStringLiteral("CB1"))->isChecked());
    EXPECT_EQ(restored->findChild<QObject *>(QStringLiteral("RGShading"))->property("ItemIndex").toInt(), 4);
    EXPECT_TRUE(restored->findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->isChecked());
}

TEST_F(InvoicePrintTest, PrintingWithAFormNeverShownLeavesTheUserOptionsAsTheyWere)
{
    // The two shadings differ on purpose. The form takes the master's 4 over the invoice's own 1,
    // so storing the form's value would turn the 1 into a 4 and change the file.
    writeUserOptions("Inv_CB2Shading_Value=1\r\nMasterShading=TRUE\r\nMasterShading_Value=4\r\n");
    const std::string before = fileBytes(folder() / "UserP.ini");
    {
        const std::unique_ptr<printing::TForm_PLVPrint> form = makeForm(InvoiceKind);
        EXPECT_EQ(form->findChild<QObject *>(QStringLiteral("RGShading"))->property("ItemIndex").toInt(), 4);
        printDocument(*form);
    }
    // Compared only once the form is destroyed and the preferences are closed, so a late write
    // would be seen as well.
    core::CloseUserPrefs();
    EXPECT_EQ(fileBytes(folder() / "UserP.ini"), before);
}

TEST_F(InvoicePrintTest, AFormShownToTheUserStoresItsShading)
{
    {
        const std::unique_ptr<printing::TForm_PLVPrint> form = makeForm(InvoiceKind);
        // Being shown is what separates this form from the one in the test before; its shading is
        // expected in the preferences after it is destroyed.
        form->show();
        form->findChild<QObject *>(QStringLiteral("RGShading"))->setProperty("ItemIndex", 5);
    }
    core::CloseUserPrefs();
    // The fallback of -1 cannot be mistaken for the stored 5.
    EXPECT_EQ(core::GetUserPrefInt("Inv_CB2Shading_Value", -1), 5);
}

TEST_F(InvoicePrintTest, AnEmptyInvoiceTablePrintsNoItemsAndBlankTotals)
{
    {
        db::Dataset invoice;
        invoice.setDatabaseName(claimFolder());
        invoice.setTableName("MTINV.DB");
        invoice.open();
        invoice.first();
        // Empties the table only as long as the fixture's invoice table holds a single row.
        invoice.deleteRecord();
    }
    const std::vector<std::string> lines = layoutLines(print(InvoiceKind, "invoice.pdf"), 1);
    // An empty result means that no line starts with the label.
    EXPECT_EQ(lineStarting(lines, "Services:"), "");
    EXPECT_EQ(lineStarting(lines, "Misc:"), "");
    // The whole line must be the label, with no figure after it, not even $0.00.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Total Amount Due"), lines.end());
}

} // namespace
