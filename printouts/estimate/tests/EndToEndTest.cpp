// The claim printer with the estimate printout, run as a separate process without a display on a
// claims database written by claimdb: one PDF and one queue row per estimate in the run's order,
// the estimate rows stored with their totals and free, the user's settings untouched.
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

std::string fileBytes(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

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
