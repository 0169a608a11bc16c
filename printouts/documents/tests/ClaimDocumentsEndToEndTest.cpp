// The claim printer run as a separate process on fixtures/printer-claim-documents.json: claim 5003
// has an A.L.E. estimate, a statement of loss with its recap row and three narrative reports, of
// which the caption report and the supplement print. They are stored in the unattended order, each
// in its own PDF, before the archive; the worksheet creates the claim's advances table.
#include <EndToEnd.h>

#include <claimdb/ClaimDb.h>
#include <core/ClaimCatalogue.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using endtoend::PrinterFolder;
using endtoend::QueueRow;
using testing::HasSubstr;
using testing::Not;

class ClaimDocumentsEndToEndTest : public testing::Test
{
protected:
    void SetUp() override { core::RegisterClaimTables(); }
};

TEST_F(ClaimDocumentsEndToEndTest, TheWorksheetTheStatementAndTheReportsAreStoredInTheUnattendedOrder)
{
    PrinterFolder printer{DOCUMENTS_CLAIM_PRINTER, "printer-claim-documents.json"};
    const fs::path claim = printer.database() / "CLAIMS" / "C5003";
    const std::string reportsBefore = claimdb::dumpTable(claim / "Report.DB");
    const endtoend::RunResult run = printer.run({"5003"});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_THAT(run.standardError, Not(HasSubstr("Printing Error")));

    const std::vector<QueueRow> rows = printer.queueRows();
    std::vector<std::string> descriptions;
    for (const QueueRow &row : rows)
        descriptions.push_back(row.ShortDescription);
    ASSERT_THAT(descriptions,
        testing::ElementsAre(
            "ALE Estimate", "Statement Of Loss", "CAPTION REPORT/Report", "SUPPLEMENTAL REPORT #1/Report", "Archive"))
        << run.standardError;
    EXPECT_THAT(rows[0].AttachmentName, HasSubstr("_Plovex_DALER_"));
    EXPECT_EQ(rows[0].AttachmentType, "DALER");
    EXPECT_THAT(rows[1].AttachmentName, HasSubstr("_Plovex_SOL_"));
    EXPECT_EQ(rows[1].AttachmentType, "FS");
    EXPECT_THAT(rows[2].AttachmentName, HasSubstr("_Plovex_CAPT_"));
    EXPECT_THAT(rows[3].AttachmentName, HasSubstr("_Plovex_INSUP_"));

    const fs::path scratch = printer.folder() / "pdf";
    const std::string worksheet = endtoend::pdfText(rows[0].AttachmentData, scratch);
    EXPECT_THAT(worksheet, HasSubstr("ALE-1/"));
    EXPECT_THAT(worksheet, HasSubstr("$1,250.00"));
    const std::string statement = endtoend::pdfText(rows[1].AttachmentData, scratch);
    EXPECT_THAT(statement, HasSubstr("STATEMENT OF LOSS"));
    EXPECT_THAT(statement, HasSubstr("Recap of Coverages"));
    EXPECT_EQ(endtoend::pdfPageCount(rows[2].AttachmentData, scratch), 2);
    EXPECT_THAT(endtoend::pdfText(rows[2].AttachmentData, scratch), HasSubstr("Form REP-1/"));
    EXPECT_THAT(endtoend::pdfText(rows[3].AttachmentData, scratch), HasSubstr("Frozen Jones"));

    EXPECT_EQ(claimdb::dumpTable(claim / "Report.DB"), reportsBefore);
    EXPECT_THAT(claimdb::dumpTable(claim / "ALEAdvances.db"), HasSubstr("Previous Advance"));
}

} // namespace
