// The activity log: billable and non-billable rows, the two-column format, comments marked for
// printing, a text longer than a page, the totals block and where it goes, the number formats, and
// the first invoice settings row an empty MTINV.DB gets; text and figures inside their column lines.
#include "ClaimDocumentsFixture.h"

#include <testcases/TestCases.h>

#include <RuledLines.h>

#include "TForm_ActLogPrint.h"

#include <db/Catalogue.h>
#include <paradox/Table.h>
#include <text/DateTime.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

using namespace documentstest;

constexpr int ActivityLogKind = 12;

struct TimeSheetRow
{
    int day; // of March 2024
    std::string description;
    bool billable = false;
    documents::TForm_ActLogPrint::Quantities quantities{};
    std::string comments;
    bool printInNotes = false;
};

class ActLogPrintTest : public ClaimDocumentsFixture
{
protected:
    void addRows(const std::vector<TimeSheetRow> &rows)
    {
        static const char *const quantityFields[] = {
            "Hours", "Miles", "Photos", "Phone", "Tolls", "Parking", "Official Reports", "Other"};
        db::Dataset sheet;
        sheet.setDatabaseName(claimFolder());
        sheet.setTableName("MTTS.DB");
        sheet.open();
        for (const TimeSheetRow &row : rows) {
            sheet.append();
            sheet.fieldByName("MTIndex").setAsInteger(++m_lastIndex);
            sheet.fieldByName("Date").setAsDateTime(text::EncodeDate(2024, 3, row.day));
            sheet.fieldByName("Description").setBytes(row.description);
            sheet.fieldByName("Billable").setAsBoolean(row.billable);
            for (std::size_t column = 0; column < row.quantities.size(); ++column)
                sheet.fieldByName(quantityFields[column]).setAsFloat(row.quantities[column]);
            sheet.fieldByName("Comments").setBytes(row.comments);
            sheet.fieldByName("Print in Notes").setAsBoolean(row.printInNotes);
            sheet.post();
        }
    }

    fs::path printLog(const std::string &name, bool twoColumns = false)
    {
        return print(ActivityLogKind, name, -1, [&](printing::TForm_PLVPrint &form) {
            form.findChild<QCheckBox *>(QStringLiteral("CB_2Col"))->setChecked(twoColumns);
        });
    }

    std::string allText(const fs::path &pdf)
    {
        std::string text;
        for (int page = 1; page <= pdfPageCount(pdf); ++page)
            text += layoutText(pdf, page);
        return text;
    }

    int m_lastIndex = 0;
};

TimeSheetRow billable(int day, std::string description, documents::TForm_ActLogPrint::Quantities quantities)
{
    return {day, std::move(description), true, quantities, "", false};
}

struct LogCase
{
    const char *name;
    std::vector<TimeSheetRow> rows;
    bool twoColumns;
    std::vector<std::string> present; // each a whole line of the layout text, or a part of it
    std::vector<std::string> absent;
};

// The invoice settings bill 85.00 an hour, 0.55 a mile and 1.3333 a photo.
const LogCase logCases[] = {
    {"NonBillableRowsPrintDateAndTextOnly", {{4, "Site inspection", false, {3, 20, 12, 5, 0, 0, 0, 0}, "", false}},
        false, {"03/04/2024 Site inspection", "Employee Activity / Time Sheet Totals", "Grand Totals : $0.00"},
        {"3.00", "20.00", "Hours :"}},
    {"TwoColumnsPrintNoQuantitiesAndNoTotals", {billable(4, "Site inspection", {2.5, 0, 0, 0, 0, 0, 0, 0})}, true,
        {"03/04/2024 Site inspection"}, {"2.50", "Totals", "Hours", "Photos"}},
    {"QuantitiesPrintInTheirFormatsAndThePricedTotals",
        {billable(4, "Inspection", {2.5, 0, 7, 12.5, 34.5, 0, 0, 0}),
            billable(5, "Photos uploaded", {0, 0, 1234, 0, 0, 0, 0, 0})},
        false,
        {"03/04/2024 Inspection 2.50 7 12.50 34.50", "03/05/2024 Photos uploaded 1,234",
            "Hours : 2.50 @ $85.0000 = $212.50", "Photographs : 1,241.00 @ $1.3333 = $1,654.63",
            "Phone Charges : $12.50", "Tolls : $34.50", "Grand Totals : $1,914.13"},
        {"Miles :", "Parking Charges"}},
    // 98,765.4 miles have five integer digits, one more than the column's precision of 4: the general
// format's four significant digits, 9.8765|4 rounded up.
    {"TooManyDigitsPrintInExponentForm", {billable(6, "Long drive", {0, 98765.4, 0, 0, 0, 0, 0, 0})}, false,
        {"03/06/2024 Long drive 9.877E4", "Miles : 98,765.40 @ $0.5500 = $54,320.97"}, {}},
    // 1,250,000 hours at 85.00 an hour: 106,250,000.00.
    {"HoursPricedPastAHundredMillionPrintWhole", {billable(9, "Catastrophe team", {1250000, 0, 0, 0, 0, 0, 0, 0})},
        false, {"Hours : 1,250,000.00 @ $85.0000 = $106,250,000.00"}, {}},
    {"MarkedCommentsFollowTheDescription",
        {{7, "Phone call", false, {}, "Insured asked about the roof", true},
            {8, "Letter", false, {}, "Not for the log", false}},
        false, {"Phone call", "Insured asked about the roof", "Letter"}, {"Not for the log"}},
};

class ActLogCases : public ActLogPrintTest, public testcases::WithCase<LogCase>
{
};

CASE_TEST(ActLogCases, PrintsTheRowsAndTotals)
{
    addRows(GetParam().rows);
    const std::string text = allText(printLog("log.pdf", GetParam().twoColumns));
    for (const std::string &expected : GetParam().present)
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    for (const std::string &unexpected : GetParam().absent)
        EXPECT_EQ(text.find(unexpected), std::string::npos) << unexpected << "\n" << text;
}

INSTANTIATE_CASES(TimeSheets, ActLogCases, logCases,
    [](const testing::TestParamInfo<LogCase> &row) { return std::string(row.param.name); });

TEST_F(ActLogPrintTest, AZeroRateDropsItsTotalsRow)
{
    editInvoice([](db::Dataset &invoice) { invoice.fieldByName("Mileage").setAsFloat(0); });
    addRows({billable(4, "Drive", {1, 40, 0, 0, 0, 0, 0, 0})});
    const std::string text = allText(printLog("log.pdf"));
    EXPECT_NE(text.find("Hours : 1.00 @ $85.0000 = $85.00"), std::string::npos) << text;
    EXPECT_EQ(text.find("Miles :"), std::string::npos) << text;
    EXPECT_NE(text.find("Grand Totals : $85.00"), std::string::npos) << text;
}

TEST_F(ActLogPrintTest, MarkedButEmptyCommentsAddNoBlankLine)
{
    addRows({{4, "First", false, {}, "", true}, {5, "Second", false, {}, "", false},
        {6, "Third", false, {}, "Comment", true}, {7, "Fourth", false, {}, "", false}});
    const std::vector<Word> found = pdfWords(printLog("log.pdf"));
    const auto top = [&](const std::string &text) {
        const auto word = std::find_if(found.begin(), found.end(), [&](const Word &w) { return w.text == text; });
        EXPECT_NE(word, found.end()) << text;
        return word == found.end() ? 0.0 : word->top;
    };
    const double plainRow = top("Second") - top("First");
    ASSERT_GT(plainRow, 0.1);
    // A row of one line takes two lines (its line and the rule's); a blank line and one of comments
    // make two more.
    EXPECT_NEAR(top("Third") - top("Second"), plainRow, 0.01);
    EXPECT_NEAR(top("Fourth") - top("Third"), 2 * plainRow, 0.01);
}

TEST_F(ActLogPrintTest, ATextLongerThanAPageIsCutEightLinesAboveTheBottom)
{
    std::string text;
    for (int line = 1; line <= 200; ++line) {
        char buffer[24];
        std::snprintf(buffer, sizeof buffer, "Entry%03d\r\n", line);
        text += buffer;
    }
    addRows({{4, text, false, {}, "", false}, {5, "After", false, {}, "", false}});
    const fs::path pdf = printLog("log.pdf");

    std::vector<Word> lines;
    for (const Word &word : pdfWords(pdf)) {
        if (word.text.starts_with("Entry"))
            lines.push_back(word);
    }
    ASSERT_GE(lines.size(), 10u);
    ASSERT_LT(lines.size(), 200u);
    // The text went to the second page whole, under a fresh heading, in order and without a gap.
    for (std::size_t index = 0; index < lines.size(); ++index) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "Entry%03zu", index + 1);
        EXPECT_EQ(lines[index].text, expected);
        EXPECT_EQ(lines[index].page, 2);
    }
    EXPECT_NE(pageText(pdf, 2).find("Employee Activity / Time Sheet"), std::string::npos);
    const double lineHeight = lines[1].top - lines[0].top;
    // The body ends at the enlarged bottom margin, 0.8 in. above the paper's edge.
    const double linesBelow = (11.0 - 0.8 - (lines.back().top + lineHeight)) / lineHeight;
    EXPECT_GE(linesBelow, 7.9);
    EXPECT_LT(linesBelow, 9.1);
    EXPECT_NE(allText(pdf).find("After"), std::string::npos);
}

TEST_F(ActLogPrintTest, TotalsThatDoNotFitFollowUnderAFreshHeading)
{
    // However many rows there are, the totals either close the last page or, announced by "Total On
    // Next Page", open a page of their own; some row counts must take the second way.
    int announced = 0;
    for (int day = 1; day <= 15; ++day)
        addRows({billable(day, "Visit", {1, 0, 0, 0, 0, 0, 0, 0})});
    for (int rows = 16; rows <= 28; ++rows) {
        SCOPED_TRACE(rows);
        addRows({billable(1 + rows % 28, "Visit", {1, 0, 0, 0, 0, 0, 0, 0})});
        const fs::path pdf = printLog("log" + std::to_string(rows) + ".pdf");
        const int pages = pdfPageCount(pdf);
        const std::string last = pageText(pdf, pages);
        ASSERT_NE(last.find("Employee Activity / Time Sheet Totals"), std::string::npos);
        for (int page = 1; page < pages; ++page)
            EXPECT_EQ(pageText(pdf, page).find("Totals"), std::string::npos) << page;
        if (pages > 1 && pageText(pdf, pages - 1).find("Total On Next Page") != std::string::npos) {
            ++announced;
            EXPECT_EQ(last.find("Visit"), std::string::npos) << "rows on the totals page";
            EXPECT_NE(last.find("page " + std::to_string(pages)), std::string::npos);
        }
    }
    EXPECT_GT(announced, 0);
}

// The right lines of the full format's columns on a Letter page with half-inch margins, inches from
// the paper's left edge: the description's at 0.5 + 0.6 + (7.5 - 5.2) = 3.4, each quantity's 2.8 in
// right of its border (1.25, 1.7, ... 4.45), the last quantity closed by the frame at 8.0.
constexpr std::array<double, 9> RightLines{3.4, 4.05, 4.5, 4.85, 5.4, 5.95, 6.5, 7.25, 8.0};
constexpr double LineClearance = 0.02; // inches a text ends inside its column's right line

TEST_F(ActLogPrintTest, TextAndFiguresEndInsideTheirColumnLines)
{
    // The demo's row whose "insured;" ran through the description's line, with a figure in every
    // column, and a row of text that wraps at the line.
    addRows({billable(20, "A.L.E. worksheet with the insured; hotel receipts reviewed.",
                 {12.5, 24, 6, 12.5, 8.75, 20, 45, 30}),
        billable(21,
            "Went over the building, A.P.S. and contents estimates with the contractor; requested the building "
            "advance of $2,500.00.",
            {3, 0, 0, 0, 0, 0, 0, 0})});
    const fs::path pdf = printLog("log.pdf");
    const std::vector<Word> words = pdfWords(pdf, 1);
    const Word *totalsTitle = readback::firstWordReading(words, 1, "Totals");
    ASSERT_NE(totalsTitle, nullptr);
    int rowWords = 0;
    for (const Word &word : words) {
        // The rows' words, between the dates' column and the totals block.
        if (word.left < 1.3 || word.top < 2.2 || word.top >= totalsTitle->top)
            continue;
        ++rowWords;
        const auto line =
            std::find_if(RightLines.begin(), RightLines.end(), [&](double right) { return right > word.left; });
        ASSERT_NE(line, RightLines.end()) << word.text;
        EXPECT_LE(word.right, *line - LineClearance) << word.text << " at " << word.left << "-" << word.right;
    }
    EXPECT_GE(rowWords, 30);
    // Nor does any line of the page, the totals' box included, touch a word.
    const std::vector<readback::WordBesideRule> crossed = readback::wordsCrossedByRules(pdf, folder());
    EXPECT_TRUE(crossed.empty()) << testing::PrintToString(crossed);
}

TEST_F(ActLogPrintTest, AnEmptyInvoiceTableGetsItsFirstRowOnOpening)
{
    {
        db::Dataset invoice;
        invoice.setDatabaseName(claimFolder());
        invoice.setTableName("MTINV.DB");
        invoice.open();
        invoice.first();
        invoice.deleteRecord();
    }
    writeUserOptions("R-Basis=FALSE\r\nR-Memo=Net 30 days\r\n");
    const std::unique_ptr<printing::TForm_PLVPrint> form = makeForm(ActivityLogKind);
    form->OpenTables();
    form->CloseTables();

    db::Dataset invoice;
    invoice.setDatabaseName(claimFolder());
    invoice.setTableName("MTINV.DB");
    invoice.open();
    ASSERT_EQ(invoice.recordCount(), 1u);
    EXPECT_FALSE(invoice.fieldByName("TandE Boolean").asBoolean());
    EXPECT_EQ(invoice.fieldByName("comment").asBytes(), "Net 30 days");
    EXPECT_TRUE(invoice.fieldByName("Hourly").isNull());
}

TEST_F(ActLogPrintTest, AFirstRowThatCannotBeFilledIsNotLeftBehind)
{
    // An invoice table of another layout, without the note's field: filling the row fails.
    const fs::path table = claimFolder() / "MTINV.DB";
    fs::remove(table);
    fs::remove(claimFolder() / "MTINV.MB");
    paradox::TableDefinition definition = db::describedTable("MTINV.DB")->definition();
    std::erase_if(definition.fields, [](const paradox::Field &field) { return field.name == "comment"; });
    {
        const paradox::Table created = paradox::Table::create(table, definition);
    }

    const std::unique_ptr<printing::TForm_PLVPrint> form = makeForm(ActivityLogKind);
    EXPECT_ANY_THROW(form->OpenTables());

    db::Dataset invoice;
    invoice.setDatabaseName(claimFolder());
    invoice.setTableName("MTINV.DB");
    invoice.open();
    EXPECT_EQ(invoice.recordCount(), 0u);
}

TEST_F(ActLogPrintTest, OptionsRoundTrip)
{
    const std::unique_ptr<printing::TForm_PLVPrint> form = makeForm(ActivityLogKind);
    form->findChild<QCheckBox *>(QStringLiteral("CB_Print"))->setChecked(false);
    form->findChild<QCheckBox *>(QStringLiteral("CB_2Col"))->setChecked(true);
    db::Dataset attachments;
    attachments.setDatabaseName(claimFolder());
    attachments.setTableName("AttachDoc.DB");
    attachments.open();
    attachments.edit();
    form->SaveOptions(attachments.fieldByName("DataFile"));
    attachments.post();
    EXPECT_EQ(attachments.fieldByName("DataFile").asBytes(), "[PLVPrint]\r\nCB_Print=FALSE\r\nCB_2Col=TRUE\r\n");

    const std::unique_ptr<printing::TForm_PLVPrint> restored = makeForm(ActivityLogKind);
    restored->LoadOptions(attachments.fieldByName("DataFile"));
    EXPECT_FALSE(restored->findChild<QCheckBox *>(QStringLiteral("CB_Print"))->isChecked());
    EXPECT_TRUE(restored->findChild<QCheckBox *>(QStringLiteral("CB_2Col"))->isChecked());
}

} // namespace
