// The claim printer with the estimate printout, run as a separate process without a display on a
// claims database written by claimdb: one PDF and one queue row per estimate in the run's order,
// the estimate rows stored with their totals and free, the user's settings untouched.
#include "FileBytes.h"

#include <EndToEnd.h>
#include <PdfReadBack.h>

#include <core/ClaimCatalogue.h>
#include <core/EstimateCatalogue.h>
#include <db/Dataset.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace estimatetest {

namespace {

namespace fs = std::filesystem;
using endtoend::PrinterFolder;
using endtoend::QueueRow;
using testing::HasSubstr;
using testing::Not;

std::vector<std::string> shortDescriptions(const std::vector<QueueRow> &rows)
{
    std::vector<std::string> descriptions;
    for (const QueueRow &row : rows)
        descriptions.push_back(row.ShortDescription);
    return descriptions;
}

class EstimateEndToEndTest : public testing::Test
{
protected:
    void SetUp() override
    {
        core::RegisterClaimTables();
        core::RegisterEstimateTables();
    }
};

TEST_F(EstimateEndToEndTest, EveryEstimateIsStoredAsItsOwnPdfInTheRunOrder)
{
    PrinterFolder printer{ESTIMATE_CLAIM_PRINTER, "estimate-claims.json"};
    const std::string userPrefs = fileBytes(printer.database() / "UserP.ini");
    const endtoend::RunResult run = printer.run({"5001"});
    // This build prints estimates only: the claim's diagram has no print form and is left out.
    EXPECT_THAT(run.standardError, Not(HasSubstr("Printing Error")));

    const std::vector<QueueRow> rows = printer.queueRows();
    EXPECT_THAT(shortDescriptions(rows),
        testing::ElementsAre("Dwelling/Building", "Garage/Building", "Shed/A.P.S.", "Household Contents/Contents",
            "Stored Contents/Contents", "Archive"));
    for (std::size_t index = 0; index + 1 < rows.size(); ++index) {
        SCOPED_TRACE(rows[index].ShortDescription);
        const fs::path scratch = printer.folder() / ("pdf" + std::to_string(index));
        ASSERT_TRUE(endtoend::pdfPageCount(rows[index].AttachmentData, scratch).has_value());
        // The preset asks for a cover page: its footer labels the first page.
        EXPECT_THAT(endtoend::pdfText(rows[index].AttachmentData, scratch), HasSubstr("Cover Page"));
    }

    // The unattended run never showed a form: the shared settings stay as they were.
    EXPECT_EQ(fileBytes(printer.database() / "UserP.ini"), userPrefs);

    // The dwelling's row holds its totals and nobody holds the row.
    db::Dataset estimates;
    estimates.setDatabaseName(printer.database() / "CLAIMS" / "C5001");
    estimates.setTableName("estimate.db");
    estimates.open();
    ASSERT_TRUE(estimates.findKey({1}));
    // Cabinets 1,200 (100 recoverable depreciation), drywall labour 300 (60 not recoverable),
    // shingles 500.
    EXPECT_DOUBLE_EQ(estimates.fieldByName("RCV").asFloat(), 2000.0);
    EXPECT_DOUBLE_EQ(estimates.fieldByName("Recoverable").asFloat(), 100.0);
    EXPECT_DOUBLE_EQ(estimates.fieldByName("NonRecoverable").asFloat(), 60.0);
    EXPECT_DOUBLE_EQ(estimates.fieldByName("ACV").asFloat(), 1840.0);
    estimates.edit();
    estimates.fieldByName("Description").setAsString("Dwelling, reviewed");
    estimates.post();
}

// The appendix fixture's dwelling (AppendixFixture.h) with the unattended preset: its additional
// items, the detailed trade breakdown and the group/area summary follow the total page, each with
// its own page label and its figures to the cent.
TEST_F(EstimateEndToEndTest, TheUnattendedRunPrintsTheAppendicesAfterTheTotalPage)
{
    PrinterFolder printer{ESTIMATE_CLAIM_PRINTER, "appendix-claims.json"};
    const endtoend::RunResult run = printer.run({"5001"});
    EXPECT_THAT(run.standardError, Not(HasSubstr("Printing Error")));
    const std::vector<QueueRow> rows = printer.queueRows();
    ASSERT_THAT(shortDescriptions(rows),
        testing::ElementsAre("Dwelling/Building", "Garage/Building", "Household Contents/Contents", "Archive"));

    const fs::path pdf = printer.folder() / "dwelling.pdf";
    std::ofstream(pdf, std::ios::binary) << rows[0].AttachmentData;
    const std::string text = readback::layoutText(pdf);
    const auto at = [&text](const char *what) {
        const std::size_t found = text.find(what);
        EXPECT_NE(found, std::string::npos) << what;
        return found;
    };
    EXPECT_LT(at("Total Page"), at("Page: A.1"));
    EXPECT_LT(at("Page: A.1"), at("Page: D.1"));
    EXPECT_LT(at("Page: D.1"), at("EST. Summary/6.0"));
    EXPECT_THAT(text, testing::ContainsRegex("1 +Debris removal +\\$450\\.00 +\\$0\\.00 +\\$450\\.00"));
    EXPECT_THAT(text, testing::ContainsRegex("ADDITIONAL ITEMS TOTAL +\\$575\\.50 +\\$25\\.50 +\\$550\\.00"));
    EXPECT_THAT(text, testing::ContainsRegex("6\\.1 +Cabinets +\\$1,700\\.00 +\\$100\\.00 +\\$1,600\\.00"));
    EXPECT_THAT(text, testing::ContainsRegex("0\\.0 +UNCLASSIFIED +\\$40\\.00 +\\$0\\.00 +\\$40\\.00"));
    EXPECT_THAT(text, testing::ContainsRegex("ALL TRADES TOTAL +\\$2,410\\.00 +\\$210\\.00 +\\$2,200\\.00"));
    EXPECT_THAT(text, testing::ContainsRegex("Kitchen +\\$1,870\\.00 +\\$210\\.00 +\\$1,660\\.00"));
    EXPECT_THAT(text, testing::ContainsRegex("ESTIMATE TOTALS: +\\$2,410\\.00 +\\$210\\.00 +\\$2,200\\.00"));
    // The summary's page counter starts at 1 of its own.
    EXPECT_THAT(text.substr(at("ESTIMATE SUMMARY TOTALS")), HasSubstr("Page: 1"));
}

TEST_F(EstimateEndToEndTest, AnEstimateThatCannotBePreparedIsReportedAndTheNextIsStored)
{
    // Claim 5003 has no coverage.db; its first estimate applies a coverage.
    PrinterFolder printer{ESTIMATE_CLAIM_PRINTER, "estimate-claims.json"};
    const endtoend::RunResult run = printer.run({"5003"});
    EXPECT_EQ(run.exitCode, 1) << run.standardError;
    EXPECT_THAT(run.standardError, HasSubstr("Printing Error: "));
    EXPECT_THAT(shortDescriptions(printer.queueRows()), testing::ElementsAre("Fence/Building", "Archive"));
}

} // namespace

} // namespace estimatetest
