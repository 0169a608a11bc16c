// The narrative reports: merge fields filled from the claim (or kept with "Print Merge Fields"),
// the frozen copy of a locked report, one report page per document page with the form's footer, the
// standard header, and a stored document that cannot be read.
#include "DocumentsFixture.h"

#include "TForm_ReportPrint.h"

#include <GoldenPage.h>
#include <claimdb/ClaimDb.h>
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

    report::Document run(int reportId)
    {
        m_form.SourceID = reportId;
        m_form.OpenTables();
        report::ReportEvents events;
        events.pageHeader = [this](report::Canvas &report) { m_form.PrintPageHeader(report); };
        events.pageFooter = [this](report::Canvas &report) { m_form.PrintPageFooter(report); };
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

TEST_F(ReportPrintTest, TheFirstPageMatchesItsGoldenImage)
{
    // The standard header prints today's date: the golden page goes without it.
    {
        db::Dataset reports;
        reports.setDatabaseName(claimFolder());
        reports.setTableName("Report.DB");
        reports.open();
        ASSERT_TRUE(reports.findKey({CaptionReport}));
        reports.edit();
        reports.fieldByName("PLOVEX Standard Header").setAsBoolean(false);
        reports.post();
    }
    const report::Document document = run(CaptionReport);
    ASSERT_EQ(document.pageCount(), 2);
    // The first of the two pages carries the filled fields and the footer.
    const QImage actual = report::renderToImage(document, 0, golden::GoldenDpi).convertToFormat(QImage::Format_RGB32);
    const QString goldenFile = QStringLiteral(TEST_SOURCE_DIR "/golden/narrative-report.png");
    if (qEnvironmentVariableIntValue("DOCUMENTS_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(actual.save(goldenFile, "PNG"));
        GTEST_SKIP() << "golden image written";
    }
    const QImage expected(goldenFile);
    ASSERT_FALSE(expected.isNull()) << goldenFile.toStdString() << " missing; see DOCUMENTS_UPDATE_GOLDEN";
    ASSERT_EQ(actual.size(), expected.size());
    EXPECT_LE(golden::changedShare(actual, expected.convertToFormat(QImage::Format_RGB32)), golden::ChangedPixelShare);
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
