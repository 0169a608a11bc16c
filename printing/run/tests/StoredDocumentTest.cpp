// What the unattended run stores for a document, in process with the test print forms on claim 2001
// of fixtures/printer-claims.json: a print form that prints nothing has no page, a document whose
// forms all print nothing has neither a PDF nor a queue row, and a PDF that is not whole (a write
// that failed, a full volume) never reaches the queue. Each of these ends the run as not all stored.
#include "InteractiveTestForms.h"

#include <testcases/TestCases.h>

#include "printing/ReportOutput.h"
#include "printing/TForm_GPrint.h"

#include "EndToEnd.h"
#include "ScreenFixture.h"
#include "TextCount.h"

#include <core/ClaimCatalogue.h>
#include <pdf/PdfDocument.h>
#include <report/Document.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using textcount::occurrences;

constexpr int StoredClaim = 2001;
// Claim 2001 stores twelve documents and the archive; the diagrams PDF is the eighth.
constexpr std::size_t DocumentCount = 12;
const std::string DiagramsFile = "ABC_Plovex_DDIAG_261213185837008.PDF";

class StoredDocumentTest : public screentest::ScreenFixture
{
protected:
    void SetUp() override
    {
        core::RegisterClaimTables();
        ASSERT_NO_FATAL_FAILURE(prepareClaims("printer-claims.json"));
        interactivetest::RegisterAnyKindPrint(m_factory);
    }

    // The unattended run of the claim, as the claim printer starts it; returns what it wrote to stderr.
    std::string runClaim()
    {
        openClaim(StoredClaim);
        printing::TForm_GPrint &screen = makeScreen(screentest::pinnedClock);
        screen.CommandLineMode = true;
        screen.AutoSelectAll = true;
        testing::internal::CaptureStderr();
        screen.FormShow();
        return testing::internal::GetCapturedStderr();
    }

    std::vector<endtoend::QueueRow> queueRows() const { return endtoend::queueRowsOf(databaseFolder()); }
    static const endtoend::QueueRow *rowOf(const std::vector<endtoend::QueueRow> &rows, const std::string &type)
    {
        const auto found = std::find_if(
            rows.begin(), rows.end(), [&type](const endtoend::QueueRow &row) { return row.AttachmentType == type; });
        return found == rows.end() ? nullptr : &*found;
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
    std::vector<std::string> pdfsLeft() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry &entry : fs::directory_iterator(folder() / "tmp")) {
            if (entry.path().extension() == ".PDF" || entry.path().extension() == ".pdf")
                names.push_back(entry.path().filename().string());
        }
        return names;
    }
    fs::path scratch() const { return folder() / "scratch"; }
};

// ---- Forms that print nothing ---------------------------------------------------------------------

struct BlankCase
{
    const char *name;
    std::set<int> blankSources;
    const char *attachmentType;
    const char *entries; // the blank forms' entries as stderr names them, one line each
    const char *forms; // what the stored PDF holds; nullptr: no PDF and no row
    int pages;
};

void PrintTo(const BlankCase &row, std::ostream *out)
{
    *out << row.name;
}

// Claim 2001: valuations 51 "Main house" and 52 "Barn" print into one PDF, diagrams 71 "Floor plan"
// and 72 "Roof" into another, and the A.L.E. estimate 41 alone. Each test form prints one page with
// "Page: n" in its footer.
const BlankCase blankCases[] = {
    {"FirstDiagram", {71}, "DDIAG", "Diagrams: \"Floor plan\"", "2:72", 1},
    {"SecondDiagram", {72}, "DDIAG", "Diagrams: \"Roof\"", "2:71", 1},
    {"EveryDiagram", {71, 72}, "DDIAG", "Diagrams: \"Floor plan\"\nDiagrams: \"Roof\"", nullptr, 0},
    {"FirstValuation", {51}, "BV", "Valuation: \"Main house\"", "11:52", 1},
    {"TheOnlyForm", {41}, "DALER", "ALE Estimate: \"A.L.E Estimate\"", nullptr, 0},
};

class BlankFormTest : public StoredDocumentTest, public testcases::WithCase<BlankCase>
{
};

CASE_TEST(BlankFormTest, HasNoPageAndADocumentWithoutPagesIsNotStored)
{
    const BlankCase &blank = GetParam();
    interactivetest::TForm_AnyKindPrint::blankSources() = blank.blankSources;
    const std::string errors = runClaim();
    EXPECT_FALSE(m_screen->everythingStored());
    std::istringstream entries(blank.entries);
    for (std::string entry; std::getline(entries, entry);)
        EXPECT_THAT(errors, HasSubstr(entry + " printed nothing; it has no page.\n"));

    const std::vector<endtoend::QueueRow> rows = queueRows();
    const endtoend::QueueRow *document = rowOf(rows, blank.attachmentType);
    if (!blank.forms) {
        EXPECT_EQ(document, nullptr);
        EXPECT_EQ(rows.size(), DocumentCount) << "the other documents and the archive";
        EXPECT_THAT(errors, HasSubstr(": nothing was printed; no PDF and no queue row are stored.\n"));
    } else {
        ASSERT_NE(document, nullptr) << errors;
        EXPECT_EQ(rows.size(), DocumentCount + 1);
        EXPECT_EQ(endtoend::pdfPageCount(document->AttachmentData, scratch()), blank.pages);
        const std::string text = endtoend::pdfText(document->AttachmentData, scratch());
        EXPECT_EQ(screentest::printedForms(text), blank.forms);
        // The form that printed starts at page 1, alone on its page.
        EXPECT_EQ(occurrences(text, "Page: 1"), 1) << text;
    }
    EXPECT_EQ(rows.back().AttachmentType, "RQX");
    EXPECT_TRUE(printingErrors().empty());
    EXPECT_TRUE(pdfsLeft().empty());
}

INSTANTIATE_CASES(Claim2001, BlankFormTest, blankCases,
    [](const testing::TestParamInfo<BlankCase> &row) { return std::string(row.param.name); });

// ---- PDFs that are not whole ----------------------------------------------------------------------

// A PDF writer that fails without saying so, standing in for the PDF export.
class SilentlyFailingExport
{
public:
    explicit SilentlyFailingExport(std::function<void(const fs::path &)> damage)
        : m_renderer{"Adobe PDF Files", "*.pdf", true,
            [damage = std::move(damage)](const report::Document &document, const fs::path &file) {
                report::renderToPdf(document, file);
                damage(file);
            }}
    {
        printing::UnregisterRenderer(printing::PdfRenderer());
        printing::RegisterRenderer(m_renderer);
    }
    ~SilentlyFailingExport()
    {
        printing::UnregisterRenderer(m_renderer);
        printing::RegisterRenderer(printing::PdfRenderer());
    }
    SilentlyFailingExport(const SilentlyFailingExport &) = delete;
    SilentlyFailingExport &operator=(const SilentlyFailingExport &) = delete;

private:
    const printing::ReportRenderer m_renderer;
};

struct PdfDamageCase
{
    const char *name;
    std::function<void(const fs::path &)> damage;
    const char *named; // what the printing error says besides the file
};

void PrintTo(const PdfDamageCase &row, std::ostream *out)
{
    *out << row.name;
}

const PdfDamageCase pdfDamageCases[] = {
    // The write stopped after two thirds of the file, as on a full volume: no trailer.
    {"CutShort", [](const fs::path &file) { fs::resize_file(file, fs::file_size(file) * 2 / 3); },
        "Cannot open the PDF"},
    // A whole PDF, one page short of what was printed.
    {"APageShort",
        [](const fs::path &file) {
            pdf::Document document = pdf::Document::fromFile(file);
            document.deletePages(document.pageCount(), 1);
            document.save(file);
        },
        "pages instead of the"},
};

class DamagedPdfTest : public StoredDocumentTest, public testcases::WithCase<PdfDamageCase>
{
};

CASE_TEST(DamagedPdfTest, NeverReachesTheQueue)
{
    const SilentlyFailingExport failingExport(GetParam().damage);
    runClaim();
    EXPECT_FALSE(m_screen->everythingStored());
    const std::vector<endtoend::QueueRow> rows = queueRows();
    ASSERT_EQ(rows.size(), 1u) << "the archive alone";
    EXPECT_EQ(rows.front().AttachmentType, "RQX");
    const std::vector<std::string> errors = printingErrors();
    ASSERT_EQ(errors.size(), DocumentCount);
    EXPECT_THAT(errors[7], HasSubstr(DiagramsFile));
    for (const std::string &error : errors)
        EXPECT_THAT(error, HasSubstr(GetParam().named));
}

INSTANTIATE_CASES(Writers, DamagedPdfTest, pdfDamageCases,
    [](const testing::TestParamInfo<PdfDamageCase> &row) { return std::string(row.param.name); });

// The PDFs are written beside the generation of the next document: a document whose generation
// fails must neither cost the row of the one before it nor change the order of those after it.
TEST_F(StoredDocumentTest, ADocumentThatFailsToGenerateLeavesTheOthersStoredInTheirOrder)
{
    interactivetest::TForm_AnyKindPrint::failingKinds().insert(2); // the diagrams, the eighth document
    runClaim();
    EXPECT_FALSE(m_screen->everythingStored());

    const std::vector<endtoend::QueueRow> rows = queueRows();
    ASSERT_EQ(rows.size(), DocumentCount) << "every other document and the archive";
    EXPECT_EQ(rowOf(rows, "DDIAG"), nullptr);
    EXPECT_EQ(rows.back().AttachmentType, "RQX");
    // A file name ends in the document's place in the run ("...008.PDF"); the rows keep that order.
    const auto place = [](const std::string &name) { return name.substr(name.size() - 7, 3); };
    for (std::size_t row = 1; row + 1 < rows.size(); ++row) {
        EXPECT_LT(rows[row - 1].AttachmentID, rows[row].AttachmentID);
        EXPECT_LT(place(rows[row - 1].AttachmentName), place(rows[row].AttachmentName))
            << rows[row - 1].AttachmentName << " before " << rows[row].AttachmentName;
    }
    const std::vector<std::string> errors = printingErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors.front(), HasSubstr("Test form of kind 2 failed"));
}

TEST_F(StoredDocumentTest, AFullVolumeIsNamedWithItsFolderAndTheOtherDocumentsAreStored)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "this machine has no /dev/full";
    // The diagrams PDF is written where no byte fits.
    fs::create_symlink("/dev/full", folder() / "tmp" / DiagramsFile);
    runClaim();
    EXPECT_FALSE(m_screen->everythingStored());
    const std::vector<endtoend::QueueRow> rows = queueRows();
    EXPECT_EQ(rows.size(), DocumentCount);
    EXPECT_EQ(rowOf(rows, "DDIAG"), nullptr);
    const std::vector<std::string> errors = printingErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors.front(), HasSubstr("\"" + DiagramsFile + "\""));
    EXPECT_THAT(errors.front(), HasSubstr("\"" + (folder() / "tmp").string() + "\""));
    EXPECT_THAT(errors.front(), HasSubstr("No space left on device"));
}

} // namespace
