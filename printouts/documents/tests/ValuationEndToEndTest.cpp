// The claim printer run as a separate process on fixtures/printer-valuation.json: the demo's claim
// 1001 with its square-foot valuation and the cost data "2024Z2E", cut to what the valuation reads.
// Its one estimate names the valuation on line 1 and is of no kind the unattended run prints, so the
// run stores the valuation report and the archive. Valuation 1, by hand: components 100,000.00,
// add-ons 300.00 + 2,500.00, built-in 1,500 sq. ft. x 3.00 = 4,500.00, total 107,300.00 on
// 1,500 sq. ft. (71.53 a sq. ft.), 20 % depreciation 21,460.00, actual cash value 85,840.00.
#include <EndToEnd.h>
#include <PdfReadBack.h>

#include <core/ClaimCatalogue.h>
#include <db/Dataset.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace {

namespace fs = std::filesystem;
using endtoend::PrinterFolder;
using endtoend::QueueRow;
using testing::HasSubstr;
using testing::Not;

std::string flat(const std::string &text)
{
    return std::regex_replace(text, std::regex("\\s+"), " ");
}

double valueOf(const fs::path &folder, const char *table, const char *field)
{
    db::Dataset rows;
    rows.setDatabaseName(folder);
    rows.setTableName(table);
    rows.setOpenMode(db::OpenMode::ReadOnly);
    rows.open();
    EXPECT_TRUE(rows.findKey({1}));
    return rows.fieldByName(field).asFloat();
}

class ValuationEndToEndTest : public testing::Test
{
protected:
    void SetUp() override { core::RegisterClaimTables(); }
};

TEST_F(ValuationEndToEndTest, TheValuationReportIsStoredAsTheBvRowAndItsTotalsWrittenBack)
{
    PrinterFolder printer{DOCUMENTS_CLAIM_PRINTER, "printer-valuation.json"};
    const endtoend::RunResult run = printer.run({"1001"});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_THAT(run.standardError, Not(HasSubstr("Printing Error")));

    const std::vector<QueueRow> rows = printer.queueRows();
    ASSERT_EQ(rows.size(), 2U) << run.standardError;
    const QueueRow &valuation = rows[0];
    EXPECT_EQ(valuation.ShortDescription, "Valuation");
    EXPECT_EQ(valuation.AttachmentType, "BV");
    EXPECT_THAT(valuation.AttachmentName, HasSubstr("_Plovex_BV_"));
    EXPECT_EQ(valuation.ClaimID, 1001);
    EXPECT_EQ(rows[1].ShortDescription, "Archive");

    // Detailed, with insurance values: the totals block takes the second page.
    const fs::path pdf = printer.folder() / "valuation.pdf";
    std::ofstream(pdf, std::ios::binary) << valuation.AttachmentData;
    EXPECT_EQ(readback::pdfPageCount(pdf), 2);
    // The layout text reads a row of cells as one line.
    const std::string text = flat(readback::layoutText(pdf));
    for (const char *shown :
        {"Building Valuation Report", "Property Owner: Dana R. Holt", "Total Components Value: $100,000.00",
            "Total Construction Additions: $2,800.00", "Total Building Systems and Equipment: $4,500.00",
            "Replacement Value: $107,300.00", "Replacement Sq. Ft. Value: $71.53", "Depreciation (20.00 %): $21,460.00",
            "Actual Cash Value: $85,840.00", "Replacement costs are estimated from 2024 cost data"})
        EXPECT_THAT(text, HasSubstr(shown));

    // Printing wrote the totals back: into the valuation and into estimate 1's line 1, whose
    // 1,850 sq. ft. at 112.50 are replaced.
    const fs::path claim = printer.database() / "CLAIMS" / "C1001";
    EXPECT_DOUBLE_EQ(valueOf(claim, "Value.DB", "Building TC"), 107300.0);
    EXPECT_DOUBLE_EQ(valueOf(claim, "Value.DB", "Building Dep"), 21460.0);
    EXPECT_DOUBLE_EQ(valueOf(claim, "estimate.db", "VSQFT1"), 1500.0);
    EXPECT_DOUBLE_EQ(valueOf(claim, "estimate.db", "VTotal1"), 107300.0);
    EXPECT_DOUBLE_EQ(valueOf(claim, "estimate.db", "VDep1"), 21460.0);
}

// DataYear names the cost data and, after its year, the kind of valuation ("2024Z2E"): cut to the
// year, the valuation is not one the valuation report reads, and its form prints nothing.
TEST_F(ValuationEndToEndTest, AValuationThatPrintsNothingIsNeitherStoredNorTakenForStored)
{
    PrinterFolder printer{DOCUMENTS_CLAIM_PRINTER, "printer-valuation.json"};
    {
        db::Dataset values;
        values.setDatabaseName(printer.database() / "CLAIMS" / "C1001");
        values.setTableName("Value.DB");
        values.open();
        ASSERT_TRUE(values.findKey({1}));
        values.edit();
        values.fieldByName("DataYear").setAsString("2024");
        values.post();
    }
    const endtoend::RunResult run = printer.run({"1001"});
    EXPECT_EQ(run.exitCode, 1) << run.standardError;
    EXPECT_THAT(run.standardError, HasSubstr("Valuation: \"Dwelling\" printed nothing; it has no page."));
    EXPECT_THAT(run.standardError, HasSubstr("Valuation: nothing was printed; no PDF and no queue row are stored."));

    const std::vector<QueueRow> rows = printer.queueRows();
    ASSERT_EQ(rows.size(), 1U) << run.standardError;
    EXPECT_EQ(rows[0].ShortDescription, "Archive");
}

} // namespace
