// A stored text ends at its first NUL: what a memo keeps after it is what is left of an older,
// longer note, and no page prints it. Each row stores "<kept>\0<stale>" in one memo of valuation 1
// of claim 1001, prints its report and reads the PDF back: the kept words are there, the stale one
// is not.
#include "ValuationFixture.h"

#include <testcases/TestCases.h>

#include <valuation/TForm_ValPrint.h>

#include <PdfReadBack.h>

#include <db/Dataset.h>
#include <report/Document.h>
#include <report/Report.h>

#include <StaleText.h>

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace valuationtest {

// Its own namespace: the test binary is built in batches of files, whose private names must differ.
namespace storedtexts {

using staletext::storedText;

struct StoredTextCase
{
    const char *name;
    const char *table;
    const char *keyFields;
    std::vector<db::Value> keyValues;
    const char *field;
};

const StoredTextCase storedTextCases[] = {
    {"PropertyStreet", "Value.DB", "UniqueTransaction", {1}, "Property Street"},
    // The roofing, whose adjustment factor is added to its text on the report.
    {"ComponentText", "STRUVALU.DB", "UniqueTransaction;ComponentIndex", {1, 3}, "ComponentText"},
};

class StoredTextTest : public ValuationFixture, public testcases::WithCase<StoredTextCase>
{
protected:
    // The row's memo holds the kept words, a NUL and the stale one, as the claim's folder stores it.
    void storeTextWithStaleBytes(const StoredTextCase &row)
    {
        db::Dataset table;
        table.setDatabaseName(claimFolder());
        table.setTableName(row.table);
        table.open();
        ASSERT_TRUE(table.locate(row.keyFields, row.keyValues)) << row.table;
        table.edit();
        table.fieldByName(row.field).setBytes(storedText());
        table.post();
        table.close();
        positionValuation(1);
    }

    // What the row's memo holds now.
    std::string bytesNow(const StoredTextCase &row)
    {
        db::Dataset table;
        table.setDatabaseName(claimFolder());
        table.setTableName(row.table);
        table.open();
        EXPECT_TRUE(table.locate(row.keyFields, row.keyValues)) << row.table;
        return table.fieldByName(row.field).asBytes();
    }

    // Valuation 1's report with its page header and footer, every page's text.
    std::string printedText(const std::string &name)
    {
        valuation::TForm_ValPrint form;
        form.SourceID = 1;
        form.OpenTables();
        report::ReportEvents events;
        events.pageHeader = [&](report::Canvas &report) { form.PrintPageHeader(report); };
        events.pageFooter = [&](report::Canvas &report) { form.PrintPageFooter(report); };
        events.print = [&](report::Canvas &report) { form.PrintBody(report); };
        const report::Document document = report::generateReport(events);
        form.CloseTables();
        const fs::path pdf = folder() / name;
        report::renderToPdf(document, pdf);
        std::string text;
        for (int page = 1; page <= readback::pdfPageCount(pdf); ++page)
            text += readback::layoutText(pdf, page);
        return text;
    }
};

CASE_TEST(StoredTextTest, PrintsTheTextUpToItsNul)
{
    const StoredTextCase &row = GetParam();
    storeTextWithStaleBytes(row);
    const std::string text = printedText(std::string(row.name) + ".pdf");
    staletext::expectPrintedUpToNul(text);
    // Only the print stops at the NUL: the report writes its totals back, and the claim keeps every
    // byte it stored.
    EXPECT_EQ(bytesNow(row), storedText());
}

INSTANTIATE_CASES(Paths, StoredTextTest, storedTextCases,
    [](const testing::TestParamInfo<StoredTextCase> &row) { return std::string(row.param.name); });

} // namespace storedtexts

} // namespace valuationtest
