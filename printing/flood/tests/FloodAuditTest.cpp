// The flood audit of the print screen on the claims of fixtures/flood-audit-claims.json: what it
// finds, the "Flood Checks" button, the report "Flood Claim Electronic Audit" printed to a PDF
// and read back, and the question the upload and export buttons ask first. Boxes and forms are
// scripted.
//
// The claims (price database db.RES "Residential", set "Std"; its FloodGypsum.db lists the items
// 1010 in scopes 1, 2 and 4, 1020 in scope 3 and 150000 in scope 1):
//   5001 Flood: building "Dwelling" RCV 60,000 + add-ons 5,000 against the valuation RCV 100,000,
//        ACV 85,000 against 80,000, coverage 7 with a limit of 250,000 against 80% coinsurance;
//        a second building estimate far above its valuation (not the first: not audited);
//        A.P.S. "Garage" RCV 12,000 against 10,000, ACV 8,000 against 9,000; contents "Household
//        goods" RCV 15,000 against an upper RCV of 20,000, ACV 12,500 against 10,000; an NFIP RC
//        proof of loss and a preliminary report answering "Seasonal Residence X" with X; ten
//        line items, two of them gypsum 8 high on walls 50 in plain areas of scopes 1 to 3.
//   5002 Flood: within its valuations; A.P.S. "Shed" RCV 500 with no valuation.
//   5003 Homeowners: the figures of 5001.
//   5004 Flood: the general property form marked, the limit 50,000 short of the required 80,000.
//   5005 ICC Flood: as 5004 with replacement cost forced; "Seasonal Residence X" answered "x".
//   5006 Flood: a seasonal residence marked, but no RC proof of loss.
//   5007 Flood: no estimate.db.
#include "InteractiveTestForms.h"
#include "ScreenFixture.h"

#include <testcases/TestCases.h>

#include "printing/FloodAudit.h"
#include "printing/TCmdLineRQXPrinter.h"
#include "printing/TForm_GPrint.h"
#include "printing/TMTSetupForm.h"

#include "GoldenPage.h"
#include "PdfReadBack.h"

#include <core/ProgInfo.h>
#include <dialogs/MessageBox.h>
#include <dialogs/ModalForms.h>
#include <report/Report.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using printing::FloodFindingKind;

text::TDateTime pinnedAuditClock()
{
    return text::TDateTime{text::EncodeDate(2026, 12, 15).days + text::EncodeTime(8, 30, 0, 0).days};
}

std::vector<FloodFindingKind> kinds(const printing::FloodAuditFindings &audit)
{
    std::vector<FloodFindingKind> found;
    for (const printing::FloodFinding &finding : audit.findings)
        found.push_back(finding.kind);
    return found;
}

class FloodAuditTest : public screentest::ScreenFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(prepareClaims("flood-audit-claims.json"));
        interactivetest::RegisterAnyKindPrint(m_factory);
    }

    printing::TForm_GPrint &openScreen(int claimId) { return ScreenFixture::openScreen(claimId, pinnedAuditClock); }

    // The report system's setup dialog answered with a PDF file (the dialog gives it ".PDF").
    void queueSetupToPdf(const fs::path &pdf)
    {
        m_forms.queueStep([pdf](QDialog &form) {
            auto &setup = dynamic_cast<printing::TMTSetupForm &>(form);
            setup.RB_PDF->setChecked(true);
            setup.Edit_PDF->setText(QString::fromStdString(pdf.string()));
            setup.OKBB->click();
        });
    }

    void addLossControlSheet(printing::TForm_GPrint &screen)
    {
        const std::vector<printing::SourceNode> &tree = screen.TV_Source();
        for (std::size_t index = 0; index < tree.size(); ++index) {
            if (tree[index].text == "Loss Control Sheet") {
                screen.selectSourceNode(printing::SourcePath{printing::SourceTree::Source, {index}});
                screen.IncludeBtnClick();
            }
        }
        ASSERT_EQ(screen.TV_Dest().size(), 1u);
    }

    dialogs::ScriptedForms m_forms;
};

// ---- What the audit finds -----------------------------------------------------------------------

struct FindingsCase
{
    const char *name;
    int claimId;
    std::vector<FloodFindingKind> kinds;
    bool floodChecksShown;
};

const FindingsCase findingsCases[] = {
    {"EveryCheck", 5001,
        {FloodFindingKind::HalfValuation, FloodFindingKind::BuildingAcv, FloodFindingKind::ApsRcv,
            FloodFindingKind::ContentsAcv, FloodFindingKind::CoverageDiscrepancy, FloodFindingKind::ReplacementCost,
            FloodFindingKind::Gypsum, FloodFindingKind::Gypsum},
        true},
    // An A.P.S. RCV above its valuation is listed but shows no button.
    {"WithinValuations", 5002, {FloodFindingKind::ApsRcv}, false},
    {"NoFloodPolicy", 5003, {}, false},
    // The limit falls short of 80% of 100,000 and nothing forces replacement cost.
    {"GeneralPropertyFormLimitShort", 5004, {FloodFindingKind::CoverageDiscrepancy}, true},
    {"ReplacementCostForced", 5005, {FloodFindingKind::CoverageDiscrepancy, FloodFindingKind::ReplacementCost}, true},
    // The discrepancy needs the RC proof of loss beside the preliminary report.
    {"NoProofOfLoss", 5006, {}, false},
    {"NoEstimates", 5007, {}, false},
};

class FloodFindingsTest : public FloodAuditTest, public testcases::WithCase<FindingsCase>
{
};

CASE_TEST(FloodFindingsTest, FindsAndShowsTheButton)
{
    const printing::TForm_GPrint &screen = openScreen(GetParam().claimId);
    EXPECT_EQ(kinds(screen.floodAudit()), GetParam().kinds);
    EXPECT_EQ(screen.Btn_Flood->isVisibleTo(&screen), GetParam().floodChecksShown);
    EXPECT_TRUE(m_boxes.messages().empty());
}

INSTANTIATE_CASES(FloodAudit, FloodFindingsTest, findingsCases,
    [](const testing::TestParamInfo<FindingsCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(FloodAuditTest, EachFindingNamesEstimateFigureAndReference)
{
    const printing::TForm_GPrint &screen = openScreen(5001);
    std::vector<std::string> texts;
    for (const printing::FloodFinding &finding : screen.floodAudit().findings)
        texts.push_back(finding.text);
    EXPECT_EQ(texts,
        (std::vector<std::string>{
            "Building \"Dwelling\": RCV $65,000.00 is over 50% of the valuation RCV $100,000.00",
            "Building \"Dwelling\": ACV $85,000.00 is above the valuation ACV $80,000.00",
            "A.P.S. \"Garage\": RCV $12,000.00 is above the valuation RCV $10,000.00",
            "Contents \"Household goods\": ACV $12,500.00 is above the upper ACV $10,000.00",
            "NFIP RC Proof of Loss, but the NFIP Preliminary Report marks a seasonal residence",
            // 80% of the valuation RCV 100,000.
            "Building \"Dwelling\": replacement cost applies (limit $250,000.00, required $80,000.00) despite a "
            "seasonal residence",
            "Building \"Dwelling\": gypsum item 1010, scope 1 \"Drywall 1/2 in. hung taped\" in \"Kitchen\": "
            "height 8, walls 50",
            "Building \"Dwelling\": gypsum item 1020, scope 3 \"Drywall 5/8 in.\" in \"Den\": height 8, walls 50",
        }));
    EXPECT_EQ(screen.floodAudit().reportDate, "09/02/2026");
}

TEST_F(FloodAuditTest, BothMarksAreNamed)
{
    const printing::TForm_GPrint &screen = openScreen(5005);
    ASSERT_EQ(screen.floodAudit().findings.size(), 2u);
    // "x" is not the answer "X": only the general property form counts.
    EXPECT_EQ(screen.floodAudit().findings[0].text,
        "NFIP RC Proof of Loss, but the NFIP Preliminary Report marks the general property form");
}

// ---- The report ---------------------------------------------------------------------------------

TEST_F(FloodAuditTest, FloodChecksPrintsTheReportThenTheScreenPrintsItsListAgain)
{
    printing::TForm_GPrint &screen = openScreen(5001);
    const fs::path audit = folder() / "audit.PDF";
    queueSetupToPdf(audit);
    screen.Btn_Flood->click();
    EXPECT_EQ(m_forms.formsShown(), std::vector<std::string>{"MTSetupForm"});
    ASSERT_EQ(readback::pdfPageCount(audit), 1);
    const std::string text = readback::layoutText(audit);
    const std::vector<std::string> expectedInOrder = {"Flood Claim Electronic Audit", "Item", "Description",
        "1 Building \"Dwelling\": RCV $65,000.00 is over 50% of the valuation RCV $100,000.00",
        "6 Building \"Dwelling\": replacement cost applies", "8 Building \"Dwelling\": gypsum item 1020, scope 3",
        "Page: 1", "Flood Estimate Audit-1/" + core::GetVersionText()};
    std::string squeezed;
    for (const char c : text) {
        if (c != ' ' || squeezed.empty() || squeezed.back() != ' ')
            squeezed += c;
    }
    std::size_t at = 0;
    for (const std::string &part : expectedInOrder) {
        at = squeezed.find(part, at);
        ASSERT_NE(at, std::string::npos) << part << "\n" << squeezed;
    }
    EXPECT_NE(squeezed.find("Marsh"), std::string::npos) << "the insured's block";
    EXPECT_TRUE(m_boxes.messages().empty());

    // The screen's own events are back: the list prints, not the audit.
    addLossControlSheet(screen);
    const fs::path list = folder() / "list.PDF";
    queueSetupToPdf(list);
    screen.BitBtn_PrintClick();
    const std::string listText = readback::layoutText(list);
    EXPECT_NE(listText.find("Test kind 3 source -1"), std::string::npos) << listText;
    EXPECT_EQ(listText.find("Flood Claim Electronic Audit"), std::string::npos);
}

TEST_F(FloodAuditTest, AuditPageMatchesItsGoldenPage)
{
    const printing::TForm_GPrint &screen = openScreen(5001);
    const report::Document page = report::generateReport(printing::FloodAuditReportEvents(screen.floodAudit()));
    golden::expectGoldenPage(page, fs::path(FLOOD_GOLDEN_DIR) / "flood-audit.png");
}

TEST_F(FloodAuditTest, FloodChecksWithoutIssuesSaysSo)
{
    printing::TForm_GPrint &screen = openScreen(5002);
    screen.Btn_FloodClick();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"No Flood Audit item issues found at this time"});
    EXPECT_TRUE(m_forms.formsShown().empty());
}

// ---- The question before an upload or export ----------------------------------------------------

struct QuestionCase
{
    const char *name;
    int claimId;
    // The button the user presses in the question; none when no question is expected.
    const char *answer;
    bool reportPrinted;
    bool exportShown;
};

const QuestionCase questionCases[] = {
    {"CancelReturnsToTheScreen", 5001, "Cancel", false, false},
    {"YesShowsTheReportInstead", 5001, "Yes", true, false},
    {"NoGoesOn", 5001, "No", false, true},
    {"NoIssuesNoQuestion", 5002, nullptr, false, true},
};

class FloodQuestionTest : public FloodAuditTest, public testcases::WithCase<QuestionCase>
{
};

CASE_TEST(FloodQuestionTest, AnswerDecidesTheExport)
{
    int shown = 0;
    printing::RegisterNxeExportForm([&shown](QWidget *) { ++shown; });
    printing::TForm_GPrint &screen = openScreen(GetParam().claimId);
    addLossControlSheet(screen);
    const fs::path audit = folder() / "audit.PDF";
    std::vector<std::string> expectedForms;
    if (GetParam().answer != nullptr) {
        const QString button = QString::fromLatin1(GetParam().answer);
        m_forms.queueStep([button](QDialog &form) { form.findChild<QPushButton *>(button)->click(); });
        expectedForms.push_back("MessageForm");
    }
    if (GetParam().reportPrinted) {
        queueSetupToPdf(audit);
        expectedForms.push_back("MTSetupForm");
    }
    screen.BitBtn1Click(screen.BTN_NXE);

    EXPECT_EQ(m_forms.formsShown(), expectedForms);
    EXPECT_EQ(m_forms.stepsLeft(), 0u);
    EXPECT_EQ(fs::exists(audit), GetParam().reportPrinted);
    if (GetParam().reportPrinted) {
        EXPECT_NE(readback::layoutText(audit).find("Flood Claim Electronic Audit"), std::string::npos);
    }
    EXPECT_EQ(shown, GetParam().exportShown ? 1 : 0);
    const fs::path working = databaseFolder() / "XML_Output" / "XMLworking.pdf";
    EXPECT_EQ(fs::exists(working), GetParam().exportShown);
    if (GetParam().exportShown) {
        EXPECT_NE(readback::layoutText(working).find("Test kind 3 source -1"), std::string::npos);
    }
    EXPECT_TRUE(m_boxes.messages().empty());
}

INSTANTIATE_CASES(FloodAudit, FloodQuestionTest, questionCases,
    [](const testing::TestParamInfo<QuestionCase> &testInfo) { return std::string(testInfo.param.name); });

} // namespace
