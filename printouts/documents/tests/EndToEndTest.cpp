// The claim printer with the document printouts, run as a separate process without a display on
// fixtures/printer-claims.json: claim 5001's two diagrams (a scale sketch facing north with three
// calculations, and a picture) print into one diagrams PDF, its three photos (1024 x 768, 700 x
// 400, 1920 x 1080) into one photo sheets PDF, both stored before the archive; DIAGS.DB is left as
// it was but for the picture diagram's empty sketch. Claim 5002 has no diagram and stores none.
// Claim 5004 lists a diagram that is not there before its picture diagram.
#include <EndToEnd.h>

#include <claimdb/ClaimDb.h>
#include <core/ClaimCatalogue.h>

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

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

// The schema line, then one line per row.
std::vector<std::string> dumpRows(const std::string &dump)
{
    std::vector<std::string> lines;
    std::istringstream stream(dump);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

std::string withoutSketch(const std::string &row)
{
    nlohmann::json parsed = nlohmann::json::parse(row);
    parsed.erase("DiagramBlob");
    return parsed.dump();
}

class DocumentsEndToEndTest : public testing::Test
{
protected:
    void SetUp() override { core::RegisterClaimTables(); }
};

TEST_F(DocumentsEndToEndTest, TheDiagramsAndPhotosPrintIntoOnePdfEachAndTheirTablesStayAsTheyWere)
{
    PrinterFolder printer{DOCUMENTS_CLAIM_PRINTER, "printer-claims.json"};
    const fs::path diagrams = printer.database() / "CLAIMS" / "C5001" / "DIAGS.DB";
    const fs::path images = printer.database() / "CLAIMS" / "C5001" / "Image.db";
    const std::string before = claimdb::dumpTable(diagrams);
    const std::string imagesBefore = claimdb::dumpTable(images);
    const endtoend::RunResult run = printer.run({"5001"});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_THAT(run.standardError, Not(HasSubstr("Printing Error")));

    const std::vector<QueueRow> rows = printer.queueRows();
    ASSERT_THAT(shortDescriptions(rows), testing::ElementsAre("Diagrams", "Photographs", "Archive"));
    EXPECT_THAT(rows[0].AttachmentName, HasSubstr("_Plovex_DDIAG_"));
    const fs::path scratch = printer.folder() / "pdf";
    // The sketch's page and its calculation page, then the picture's page.
    EXPECT_EQ(endtoend::pdfPageCount(rows[0].AttachmentData, scratch), 3);
    const std::string text = endtoend::pdfText(rows[0].AttachmentData, scratch);
    EXPECT_THAT(text, HasSubstr("Water line at 14 inches"));
    EXPECT_THAT(text, HasSubstr("North"));
    EXPECT_THAT(text, HasSubstr("Effective Squares"));
    EXPECT_THAT(text, HasSubstr("CALCS-1/"));
    EXPECT_THAT(text, HasSubstr("Rozuviva RUD/"));

    // Two photos a page, downsampled: the last page holds the third.
    EXPECT_THAT(rows[1].AttachmentName, HasSubstr("_Plovex_FPIC_"));
    EXPECT_EQ(endtoend::pdfPageCount(rows[1].AttachmentData, scratch), 2);
    EXPECT_EQ(endtoend::pdfImageSizes(rows[1].AttachmentData, scratch),
        (std::vector<std::string>{"640x480", "700x400", "640x360"}));
    const std::string photos = endtoend::pdfText(rows[1].AttachmentData, scratch);
    EXPECT_THAT(photos, HasSubstr("Front elevation"));
    EXPECT_THAT(photos, HasSubstr("PHOTO-1/"));
    EXPECT_EQ(claimdb::dumpTable(images), imagesBefore);

    // The picture diagram has no sketch: like any diagram that is not drawn to scale it is given
    // the fixed freehand canvas. Nothing else changes.
    const std::vector<std::string> beforeRows = dumpRows(before);
    std::vector<std::string> afterRows = dumpRows(claimdb::dumpTable(diagrams));
    ASSERT_EQ(afterRows.size(), 3u);
    EXPECT_EQ(afterRows[1], beforeRows[1]);
    EXPECT_THAT(afterRows[2], HasSubstr(R"("DiagramBlob":{"len":)"));
    EXPECT_EQ(withoutSketch(afterRows[2]), withoutSketch(beforeRows[2]));
}

TEST_F(DocumentsEndToEndTest, AClaimWithoutDiagramsStoresNoDiagramsPdf)
{
    PrinterFolder printer{DOCUMENTS_CLAIM_PRINTER, "printer-claims.json"};
    const endtoend::RunResult run = printer.run({"5002"});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_THAT(shortDescriptions(printer.queueRows()), Not(testing::Contains("Diagrams"))) << run.standardError;
}

// Claim 5004's first diagram row has UniqueTransaction 0, the id the diagram editor gives a diagram
// it has not stored yet: the row is listed, but no diagram has that id, and the diagram form prints
// nothing for it. Its second is the Garage picture, one page.
TEST_F(DocumentsEndToEndTest, ADiagramThatIsNotThereHasNoPageAndTheRunSaysSo)
{
    PrinterFolder printer{DOCUMENTS_CLAIM_PRINTER, "printer-claims.json"};
    const endtoend::RunResult run = printer.run({"5004"});
    EXPECT_EQ(run.exitCode, 1) << run.standardError;
    EXPECT_THAT(run.standardError, HasSubstr("Diagrams: \"Removed diagram\" printed nothing; it has no page."));

    const std::vector<QueueRow> rows = printer.queueRows();
    ASSERT_THAT(shortDescriptions(rows), testing::ElementsAre("Diagrams", "Archive")) << run.standardError;
    const fs::path scratch = printer.folder() / "pdf";
    EXPECT_EQ(endtoend::pdfPageCount(rows[0].AttachmentData, scratch), 1);
    EXPECT_THAT(endtoend::pdfText(rows[0].AttachmentData, scratch), HasSubstr("Rozuviva RUD/"));
}

} // namespace
