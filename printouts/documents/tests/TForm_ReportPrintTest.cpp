// The narrative reports: merge fields filled from the claim (or kept with "Print Merge Fields"),
// the frozen copy of a locked report, one report page per document page with the form's footer, the
// standard header, and a stored document that cannot be read.
#include "DocumentsFixture.h"

#include "TForm_ReportPrint.h"

#include <claimdb/ClaimDb.h>
#include <core/ClaimTables.h>
#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <report/Report.h>
#include <text/Errors.h>

namespace {

using namespace documentstest;

constexpr int CaptionReport = 1;
constexpr int LockedSupplement = 2;
constexpr int ThreePages = 4;
constexpr int WordProcessorFormat = 5;

class ReportPrintTest : public DocumentsFixture
{
protected:
    std::string fixtureName() const override { return "report-claims.json"; }

    fs::path claimFolder() const { return folder() / "CLAIMS" / "C3001"; }

    // A `covered` area (inches) is painted white at the end of every page.
    report::Document run(int reportId, const QRectF &covered = QRectF())
    {
        m_form.SourceID = reportId;
        m_form.OpenTables();
        report::ReportEvents events;
        events.pageHeader = [this](report::Canvas &report) { m_form.PrintPageHeader(report); };
        events.pageFooter = [this, &covered](report::Canvas &report) {
            m_form.PrintPageFooter(report);
            if (!covered.isEmpty())
                coverArea(report, covered);
        };
        events.print = [this](report::Canvas &report) { m_form.PrintBody(report); };
        report::Document document = report::generateReport(events);
        m_form.CloseTables();
        return document;
    }

    fs::path print(int reportId)
    {
        const fs::path pdf = folder() / ("report-" + std::to_string(reportId) + ".pdf");
        report::renderToPdf(run(reportId), pdf);
        return pdf;
    }

    std::string reportDump() { return claimdb::dumpTable(claimFolder() / "Report.DB"); }

    dialogs::ScriptedMessages m_boxes;
    documents::TForm_ReportPrint m_form;
};

TEST_F(ReportPrintTest, MergeFieldsPrintTheClaimsValues)
{
    const std::string before = reportDump();
    const std::string page = squeezedText(print(CaptionReport), 1);

    // Stored under "ClaimNo": the code is matched whatever its letter case. "TAG100" is the last
    // name by its UniqueIndex; the "*" after the first field never prints.
    EXPECT_NE(page.find("Insured:Smith"), std::string::npos) << page;
    EXPECT_EQ(page.find("Smith*"), std::string::npos) << page;
    EXPECT_NE(page.find("Claim:F0017"), std::string::npos) << page;
    EXPECT_NE(page.find("Dateofloss:03/15/2024"), std::string::npos) << page;
    EXPECT_NE(page.find("Bytag:Smith"), std::string::npos) << page;
    EXPECT_NE(page.find("Unknown:<invalidcode:\"[[Bogus]]\">"), std::string::npos) << page;
    EXPECT_NE(page.find("Badtag:<invalidcode:\"[[Tagx]]\">"), std::string::npos) << page;
    EXPECT_EQ(reportDump(), before) << "Report.DB is never written";
}

TEST_F(ReportPrintTest, PrintMergeFieldsKeepsTheFieldsOwnTexts)
{
    m_form.CB_PrintDefs->setChecked(true);
    const std::string page = squeezedText(print(CaptionReport), 1);

    EXPECT_NE(page.find("Insured:[[Insured]]"), std::string::npos) << page;
    EXPECT_NE(page.find("Claim:[[ClaimNumber]]"), std::string::npos) << page;
    EXPECT_NE(page.find("Unknown:[[Bogus]]"), std::string::npos) << page;
    EXPECT_EQ(page.find("invalidcode"), std::string::npos) << page;
}

TEST_F(ReportPrintTest, ALockedReportPrintsItsFrozenCopy)
{
    const std::string page = squeezedText(print(LockedSupplement), 1);

    EXPECT_FALSE(m_form.CB_PrintDefs->isEnabled());
    EXPECT_NE(page.find("SupplementforFrozenJones"), std::string::npos) << page;
    EXPECT_EQ(page.find("Smith"), std::string::npos) << page;
    EXPECT_EQ(m_form.reportDescription(), "SUPPLEMENTAL REPORT #1");
}

TEST_F(ReportPrintTest, EachDocumentPageIsAReportPageWithTheFormsFooter)
{
    const fs::path pdf = print(ThreePages);

    ASSERT_EQ(pdfPageCount(pdf), 3);
    const char *texts[] = {"Firstpageofthree", "Secondpageofthree", "Thirdpageofthree"};
    for (int page = 1; page <= 3; ++page) {
        const std::string text = squeezedText(pdf, page);
        EXPECT_NE(text.find(texts[page - 1]), std::string::npos) << page << "\n" << text;
        EXPECT_NE(text.find("FormREP-1/6.0"), std::string::npos) << page << "\n" << text;
    }
    // Letter at 72 points per inch: the document's own page.
    EXPECT_NE(commandOutput(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf.string())}).find("612 x 792"),
        std::string::npos);
}

TEST_F(ReportPrintTest, TheStandardHeaderComesOnlyWhenTheRowAsksForIt)
{
    const std::string withHeader = squeezedText(print(CaptionReport), 1);
    const std::string without = squeezedText(print(ThreePages), 1);

    EXPECT_NE(withHeader.find("JohnQ.Smith"), std::string::npos) << withHeader;
    EXPECT_EQ(without.find("JohnQ.Smith"), std::string::npos) << without;
}

TEST_F(ReportPrintTest, AReportThatCannotBeReadFailsTheEntryNamingItsRow)
{
    const std::string before = reportDump();
    m_form.SourceID = WordProcessorFormat;
    try {
        m_form.OpenTables();
        ADD_FAILURE() << "an unreadable report loaded";
    } catch (const platform::DatabaseError &error) {
        EXPECT_NE(std::string(error.what()).find("Report.DB row 5"), std::string::npos) << error.what();
    }
    m_form.CloseTables();
    EXPECT_EQ(reportDump(), before);
}

struct HeaderCase
{
    const char *name;
    bool logo;
};

// Without a logo the header is a bordered block of seven lines; with one, a row of the logo beside
// the lines. Either is taller than the report's top margin of 1 in.
const HeaderCase headerCases[] = {{"Plain", false}, {"WithTheLogo", true}};

class ReportHeaderTest : public ReportPrintTest, public testing::WithParamInterface<HeaderCase>
{
protected:
    void TearDown() override
    {
        core::CompanyLogo.reset();
        ReportPrintTest::TearDown();
    }
};

TEST_P(ReportHeaderTest, TheBodyStartsBelowTheStandardHeaderOnEveryPage)
{
    if (GetParam().logo) {
        core::CompanyLogo = QImage(200, 200, QImage::Format_RGB32);
        core::CompanyLogo->fill(QColor(255, 0, 0));
    }
    const report::Document document = run(CaptionReport);
    const fs::path pdf = folder() / "caption.pdf";
    report::renderToPdf(document, pdf);
    ASSERT_EQ(pdfPageCount(pdf), 2);
    const std::vector<Word> found = pdfWords(pdf);

    const char *const firstBodyWords[] = {"Caption", "Findings"};
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        // The header is drawn before the body: the words ahead of the body's first are the header's.
        double headerBottom = 0;
        const Word *body = nullptr;
        bool insured = false;
        for (const Word &word : found) {
            if (word.page != page)
                continue;
            if (word.text == firstBodyWords[page - 1]) {
                body = &word;
                break;
            }
            headerBottom = std::max(headerBottom, word.bottom);
            insured = insured || word.text == "INSURED";
        }
        ASSERT_NE(body, nullptr);
        ASSERT_TRUE(insured) << "the header prints on every page";
        EXPECT_GT(body->top, headerBottom);
        if (GetParam().logo) {
            const QRect logo = colourBox(report::renderToImage(document, page - 1, MeasureDpi), QColor(255, 0, 0));
            ASSERT_FALSE(logo.isEmpty());
            EXPECT_GT(body->top, (logo.bottom() + 1) / MeasureDpi);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Headers, ReportHeaderTest, testing::ValuesIn(headerCases),
    [](const testing::TestParamInfo<HeaderCase> &row) { return std::string(row.param.name); });

// The standard header's "DATE OF REPORT" is today's: a white box covers it on the golden page.
const QRectF ReportDateArea(5.76, 0.035, 0.7, 0.155);

TEST_F(ReportPrintTest, TheFirstPageMatchesItsGoldenImage)
{
    report::Document document = run(CaptionReport, ReportDateArea);
    ASSERT_EQ(document.pageCount(), 2);
    expectTodayInside(document, 1, ReportDateArea);
    // The first of the two pages carries the header, the filled fields and the footer.
    expectGoldenFirstPage(std::move(document), "narrative-report.png");
}

struct OptionsCase
{
    const char *stored;
    bool checked;
};

const OptionsCase optionsCases[] = {
    {"[PLVPrint]\r\nCB_PrintDefs=TRUE\r\n", true},
    {"[PLVPrint]\r\nCB_PrintDefs=FALSE\r\n", false},
    // Only exactly "TRUE" checks the box.
    {"[PLVPrint]\r\nCB_PrintDefs=true\r\n", false},
    {"", false},
};

class ReportOptionsTest : public testing::TestWithParam<OptionsCase>
{
};

TEST_P(ReportOptionsTest, LoadChecksTheBoxOnlyForTRUEAndSaveWritesItBack)
{
    db::Dataset row = db::Dataset::inMemory({{{"Options", paradox::FieldType::Blob, 20}}, 0, {}});
    row.append();
    row.fieldByName("Options").setBytes(GetParam().stored);
    documents::TForm_ReportPrint form;
    form.CB_PrintDefs->setChecked(!GetParam().checked);

    form.LoadOptions(row.fieldByName("Options"));
    EXPECT_EQ(form.CB_PrintDefs->isChecked(), GetParam().checked);
    form.SaveOptions(row.fieldByName("Options"));
    EXPECT_NE(
        row.fieldByName("Options").asBytes().find(GetParam().checked ? "CB_PrintDefs=TRUE" : "CB_PrintDefs=FALSE"),
        std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Stored, ReportOptionsTest, testing::ValuesIn(optionsCases));

} // namespace
