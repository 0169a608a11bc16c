// The unattended run with no screen: a print list of labelled reports stands in for the print
// screen's, on claim 2001 of fixtures/printer-claims.json. Rows come in the order of their
// documents whatever the writers' number, the archive last; the fault of one document is its own;
// a process that may use one CPU writes on one thread. Rows read back from VTPrintQueue.DB, PDFs
// with pdfinfo and pdftotext.
#include "printing/ClaimArchive.h"
#include "printing/ReportOutput.h"
#include "printing/UnattendedRun.h"

#include <testcases/TestCases.h>

#include "EndToEnd.h"
#include "FileSizeLimit.h"
#include "PinnedCpu.h"
#include "ScreenFixture.h"

#include <core/ClaimCatalogue.h>
#include <core/Misc_Funcs.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <report/Report.h>
#include <text/Errors.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

constexpr int ValuationKind = 11;
constexpr int DiagramsKind = 2;
constexpr int ReportKind = 6;

// A document of the stand-in list: its text labels its pages, its ID is its page count. "Failing"
// raises while it is generated; "Unwritable" is generated with no renderer.
printing::SourceNode document(const std::string &text, int kind, int pages)
{
    return {text, printing::TSourceIdent{kind, pages, false, 0}, {}, std::nullopt};
}

printing::SourceNode group(const std::string &text, int kind, std::vector<printing::SourceNode> children)
{
    return {text, std::nullopt, std::move(children), kind};
}

class LabelledPrintList : public printing::RunPrintList
{
public:
    bool load(const printing::SourceNode &node) override
    {
        if (node.ident)
            m_loaded.push_back(node);
        for (const printing::SourceNode &child : node.children)
            m_loaded.push_back(child);
        return !m_loaded.empty();
    }
    void presetOptions() override { ++presets; }
    printing::GeneratedPrintList generate(
        const std::function<std::string(const printing::DocumentCode &)> &fileNameFor) override
    {
        const printing::SourceNode &first = m_loaded.front();
        if (first.text == "Failing")
            throw platform::DatabaseError("Value.DB: record locked");
        printing::GeneratedPrintList generated;
        generated.code = printing::DocumentCodeFor(first.ident->Kind, first.text);
        generated.fileName = fileNameFor(generated.code);
        report::ReportEvents events;
        events.print = [this](report::Canvas &canvas) {
            const int firstPage = canvas.pageNumber();
            bool pageBefore = false;
            for (const printing::SourceNode &entry : m_loaded) {
                for (int page = 1; page <= entry.ident->ID; ++page) {
                    if (pageBefore)
                        canvas.newPage();
                    pageBefore = true;
                    canvas.setFont("Arial", 12);
                    canvas.printXY(1.0, 1.5, entry.text + " page " + std::to_string(page));
                }
            }
            // As the screen's report does: a page around no body is no page of the document.
            if (!pageBefore)
                canvas.discardPagesFrom(firstPage);
        };
        generated.pdf.document = report::generateReport(events);
        generated.pdf.file = files::joinPath(core::TempFolder, generated.fileName);
        if (first.text != "Unwritable")
            generated.pdf.render = printing::PdfRenderer().render;
        generated.pdf.nativeOptions = {false, true};
        for (const printing::SourceNode &entry : m_loaded) {
            if (entry.ident->ID == 0)
                generated.entriesPrintedNothing.push_back(entry.text);
        }
        ++generatedLists;
        return generated;
    }
    void clear() override { m_loaded.clear(); }

    int presets = 0;
    int generatedLists = 0;

private:
    std::vector<printing::SourceNode> m_loaded;
};

class UnattendedRunStepsTest : public screentest::ScreenFixture
{
protected:
    void SetUp() override
    {
        core::RegisterClaimTables();
        ASSERT_NO_FATAL_FAILURE(prepareClaims("printer-claims.json"));
        openClaim(2001);
    }

    // "type name pages" per queue row, the archive as "RQX".
    std::vector<std::string> rows() const
    {
        std::vector<std::string> lines;
        for (const endtoend::QueueRow &row : endtoend::queueRowsOf(databaseFolder())) {
            if (row.AttachmentType == "RQX") {
                lines.push_back("RQX");
                continue;
            }
            const std::optional<int> pages = endtoend::pdfPageCount(row.AttachmentData, folder() / "scratch");
            lines.push_back(row.AttachmentType + " " + row.AttachmentName + " " + std::to_string(pages.value_or(-1)));
        }
        return lines;
    }
    std::vector<std::string> printingErrors() const
    {
        std::vector<std::string> errors;
        for (const std::string &text : boxTexts()) {
            if (text.starts_with("Printing Error: "))
                errors.push_back(text);
        }
        return errors;
    }

    LabelledPrintList m_list;
};

// Valuations of 3 pages, diagrams of 2 and 1 in one PDF, reports of 1, 4 and 2 pages.
std::vector<printing::SourceNode> claimDocuments()
{
    return {document("Valuation", ValuationKind, 3),
        group("Diagrams", DiagramsKind, {document("Floor plan", DiagramsKind, 2), document("Roof", DiagramsKind, 1)}),
        group("Reports", ReportKind,
            {document("Caption notes", ReportKind, 1), document("First report", ReportKind, 4),
                document("Supplemental findings", ReportKind, 2)})};
}

class WritersTest : public UnattendedRunStepsTest, public testcases::WithCase<std::size_t>
{
};

CASE_TEST(WritersTest, RowsComeInTheOrderOfTheDocumentsTheArchiveLast)
{
    printing::UnattendedRun run(m_list, screentest::pinnedClock, GetParam());
    EXPECT_EQ(run.writerThreads(), GetParam());
    run.print(claimDocuments(), true);

    EXPECT_THAT(rows(),
        ElementsAre("BV ABC_Plovex_BV_261213185837001.PDF 3", "DDIAG ABC_Plovex_DDIAG_261213185837002.PDF 3",
            "CAPT ABC_Plovex_CAPT_261213185837003.PDF 1", "INSUP ABC_Plovex_INSUP_261213185837004.PDF 2", "RQX"));
    EXPECT_TRUE(run.everythingStored());
    EXPECT_TRUE(printingErrors().empty());
    EXPECT_EQ(m_list.presets, 4);
}

INSTANTIATE_CASES(OneAndTwo, WritersTest, testing::Values(std::size_t{1}, std::size_t{2}),
    [](const testing::TestParamInfo<std::size_t> &row) { return std::to_string(row.param) + "Writers"; });

TEST_F(UnattendedRunStepsTest, AnUploadsNamedReportsAllGo)
{
    printing::UnattendedRun run(m_list, screentest::pinnedClock, 2);
    run.print(claimDocuments(), false);

    const std::vector<std::string> stored = rows();
    ASSERT_EQ(stored.size(), 6u);
    EXPECT_EQ(stored[3], "INSUP ABC_Plovex__261213185837004.PDF 4") << "the report naming neither";
}

TEST_F(UnattendedRunStepsTest, AFaultBelongsToItsDocumentAndTheRunGoesOn)
{
    const std::vector<printing::SourceNode> source = {document("Valuation", ValuationKind, 3),
        document("Failing", ValuationKind, 1), document("Unwritable", DiagramsKind, 2),
        document("Blank", ValuationKind, 0), document("Last", DiagramsKind, 1)};
    printing::UnattendedRun run(m_list, screentest::pinnedClock, 2);
    testing::internal::CaptureStderr();
    run.print(source, true);
    const std::string errors = testing::internal::GetCapturedStderr();

    // Each document keeps its number, stored or not.
    EXPECT_THAT(rows(),
        ElementsAre("BV ABC_Plovex_BV_261213185837001.PDF 3", "DDIAG ABC_Plovex_DDIAG_261213185837005.PDF 1", "RQX"));
    EXPECT_THAT(printingErrors(),
        ElementsAre("Printing Error: Value.DB: record locked",
            "Printing Error: No PDF renderer ran for \"ABC_Plovex_DDIAG_261213185837003.PDF\"; it cannot be written"));
    EXPECT_THAT(errors, HasSubstr("Valuation: \"Blank\" printed nothing; it has no page.\n"));
    EXPECT_THAT(errors, HasSubstr("Valuation: nothing was printed; no PDF and no queue row are stored.\n"));
    EXPECT_FALSE(run.everythingStored());
}

// A full private folder: the archive's claims table cannot be copied there, and the archive's own
// box carries the reason and the folder the copy's box named.
TEST_F(UnattendedRunStepsTest, AnArchiveWithoutRoomForItsClaimsTableSaysWhy)
{
    std::optional<printing::ClaimArchiveFile> archive;
    {
        const FileSizeLimit full(512);
        archive = printing::BuildClaimArchive();
    }
    EXPECT_FALSE(archive);
    const std::vector<std::string> texts = boxTexts();
    ASSERT_EQ(texts.size(), 2u);
    // The system's reason (which depends on how the copy meets the limit), the template, the folder.
    const std::string copyBox = texts[0];
    const std::size_t copied = copyBox.find(" : Error Copying File : " + (databaseFolder() / "EMPTY").string());
    ASSERT_NE(copied, std::string::npos) << copyBox;
    EXPECT_GT(copied, 0u) << copyBox;
    const std::string cause = copyBox.substr(0, copyBox.find("\r\n"));
    EXPECT_THAT(cause, EndsWith(" to " + core::TempFolder.string()));
    EXPECT_EQ(texts[1], "Could not create RQX file for Closing Report Upload\r\nMakeTempEmptyCopy failed: " + cause);
}

TEST_F(UnattendedRunStepsTest, NothingToPrintStoresNoArchive)
{
    printing::UnattendedRun run(m_list, screentest::pinnedClock, 2);
    run.print({}, true);
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(run.everythingStored());
}

TEST_F(UnattendedRunStepsTest, AProcessThatMayUseOneCpuWritesOnOneThread)
{
    const printingtest::PinnedToOneCpu pin;
    ASSERT_TRUE(pin.pinned());
    printing::UnattendedRun run(m_list, screentest::pinnedClock);
    EXPECT_EQ(run.writerThreads(), 1u);

    run.print(claimDocuments(), true);
    EXPECT_EQ(rows().size(), 5u);
    EXPECT_TRUE(run.everythingStored());
}

} // namespace
