// The contractor estimate's sign-off box, printed alone on a page through the form's header and
// footer: the party the "SOff-Addr" setting chooses, read back from the PDF; the shaded memo frame,
// the fonts and the cells, read from the page's drawing operations.
#include "ContractorFixture.h"

#include <testcases/TestCases.h>

#include <report/Canvas.h>
#include <report/PageOperations.h>
#include <report/Report.h>

#include <gmock/gmock.h>

#include <algorithm>

namespace contractortest {

namespace {

using contractor::TForm_ContEstPrint;
using report::PageOperation;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

constexpr double Tolerance = 1e-6;

class SignOffTest : public ContractorFixture
{
protected:
    // The block on the first page, below the header; cells and end position kept for the test.
    report::Document printBlock(TForm_ContEstPrint &form)
    {
        form.OpenTables();
        form.Page.setKind(contractor::TotalPage);
        report::ReportEvents events;
        events.pageHeader = [&](report::Canvas &report) { form.PrintPageHeader(report); };
        events.pageFooter = [&](report::Canvas &report) { form.PrintPageFooter(report); };
        events.print = [&](report::Canvas &report) {
            report.setFont("Arial", 10);
            report.adjustLine();
            report.newLine();
            m_startBaseline = report.y();
            m_lineHeight = report.lineHeight();
            form.PrintSignatureBlock(report);
            m_endBaseline = report.y();
            m_tabs = report.tabs();
            m_rightMargin = report.pageWidth() - report.marginRight();
        };
        report::Document document = report::generateReport(events);
        form.CloseTables();
        return document;
    }

    // The texts of the block, below the page header.
    std::string blockTexts(const report::Document &document) const
    {
        std::string texts;
        for (const PageOperation &operation : report::pageOperations(document, 0)) {
            if (operation.kind == PageOperation::Kind::Text && operation.baseline.y() > m_startBaseline - m_lineHeight)
                texts += operation.text + "\n";
        }
        return texts;
    }

    static std::vector<PageOperation> shadedFills(const report::Document &document)
    {
        std::vector<PageOperation> fills;
        for (const PageOperation &operation : report::pageOperations(document, 0)) {
            if (operation.kind == PageOperation::Kind::FillRectangle && operation.color != Qt::white)
                fills.push_back(operation);
        }
        return fills;
    }

    double m_startBaseline = 0;
    double m_endBaseline = 0;
    double m_lineHeight = 0;
    double m_rightMargin = 0;
    report::TabSet m_tabs;
};

struct PartyCase
{
    const char *name;
    const char *setting; // the "SOff-Addr" line; empty: not set
    const char *shown;
    const char *notShown;
};

// LOCALPB of C5001: 1 carrier "Claims Department" of Meridian Mutual; 2 adjusting company and
// adjuster Dana Whitcomb of Northfield Adjusting; 3 contractor Sam Okafor of Riverbend Builders;
// 4 "MT Bool" Lee R Marsh of Northfield Adjusting.
const PartyCase partyCases[] = {
    {"Carrier", "SOff-Addr=0\r\n", "Claims Department", "Meridian Mutual"},
    // Only the adjusting company is named by its company.
    {"AdjustingCompany", "SOff-Addr=1\r\n", "Northfield Adjusting", "Dana Whitcomb"},
    {"Adjuster", "SOff-Addr=2\r\n", "Dana Whitcomb", "Northfield Adjusting"},
    {"Contractor", "SOff-Addr=3\r\n", "Sam Okafor", "Riverbend Builders"},
    {"MarkedEntry", "SOff-Addr=4\r\n", "Lee R. Marsh", "Northfield Adjusting"},
    {"Missing", "", "Dana Whitcomb", "Northfield Adjusting"},
    {"NotANumber", "SOff-Addr=many\r\n", "Dana Whitcomb", "Northfield Adjusting"},
    // No filter: the phone book's first row, by the person's name.
    {"OutsideTheList", "SOff-Addr=7\r\n", "Claims Department", "Meridian Mutual"},
};

class SignOffPartyTest : public SignOffTest, public testcases::WithCase<PartyCase>
{
};

CASE_TEST(SignOffPartyTest, TheSettingChoosesTheEntryAndItsNameRow)
{
    openClaim(HomeClaim);
    setUserPrefs(GetParam().setting);
    auto form = prepare(BuildingKind, Dwelling);
    const report::Document document = printBlock(*form);
    EXPECT_THAT(layoutText(writePdf(document, std::string(GetParam().name) + ".pdf")), HasSubstr(GetParam().shown));
    // The page header names the carrier and the adjuster too: the block's own texts tell.
    const std::string texts = blockTexts(document);
    EXPECT_THAT(texts, HasSubstr(GetParam().shown));
    EXPECT_THAT(texts, Not(HasSubstr(GetParam().notShown)));
}

INSTANTIATE_CASES(Parties, SignOffPartyTest, partyCases,
    [](const testing::TestParamInfo<PartyCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(SignOffTest, ThePartyRowsGiveAddressCityPhoneAndFaxInTenPointReportFont)
{
    openClaim(HomeClaim);
    setUserPrefs("SOff-Addr=3\r\n");
    auto form = prepare(BuildingKind, Dwelling);
    const report::Document document = printBlock(*form);
    const std::string text = layoutText(writePdf(document, "party.pdf"));
    EXPECT_THAT(text, HasSubstr("88 Mill Road"));
    EXPECT_THAT(text, HasSubstr("Dublin, OH 43017"));
    EXPECT_THAT(text, HasSubstr("Phone: 614-555-0103"));
    // The fixture has no fax number: the label stands alone, five blanks after its colon.
    EXPECT_THAT(text, ContainsRegex("Fax: *\n"));
    bool sawPhoneRow = false;
    double size = 0;
    for (const PageOperation &operation : report::pageOperations(document, 0)) {
        if (operation.kind == PageOperation::Kind::Font)
            size = operation.fontSize;
        if (operation.kind == PageOperation::Kind::Text && operation.text.find("Phone: ") == 0) {
            sawPhoneRow = true;
            EXPECT_DOUBLE_EQ(size, 10);
        }
    }
    EXPECT_TRUE(sawPhoneRow);
}

TEST_F(SignOffTest, AFreeTextSetsTheShadedFrameAndALongLineIsCutToItsCell)
{
    openClaim(HomeClaim);
    const std::string longLine = "Repairs agreed with the insured " + std::string(80, 'x') + " END";
    setUserPrefs("SOff-Memo2=" + longLine + "\r\n");
    auto form = prepare(BuildingKind, Dwelling);
    form->HeaderShade = 10;
    const report::Document document = printBlock(*form);
    const std::string text = layoutText(writePdf(document, "memo.pdf"));
    EXPECT_THAT(text, HasSubstr("Repairs agreed with the insured"));
    EXPECT_THAT(text, Not(HasSubstr("END")));
    EXPECT_FALSE(shadedFills(document).empty());
}

TEST_F(SignOffTest, WithoutFreeTextThereIsNoFrameButTheRowsKeepTheirPlace)
{
    openClaim(HomeClaim);
    setUserPrefs("SOff-Addr=2\r\n");
    auto form = prepare(BuildingKind, Dwelling);
    form->HeaderShade = 10;
    const report::Document document = printBlock(*form);
    EXPECT_TRUE(shadedFills(document).empty());
    // The name row is the sixth below the top border: four free-text rows and a blank row above it.
    double nameBaseline = 0;
    for (const PageOperation &operation : report::pageOperations(document, 0)) {
        if (operation.kind == PageOperation::Kind::Text && operation.text == "Dana Whitcomb")
            nameBaseline = operation.baseline.y();
    }
    EXPECT_NEAR(nameBaseline, m_startBaseline + 6 * m_lineHeight, 0.02);
}

TEST_F(SignOffTest, OnlyTheSecondCaptionPrintsOneSignatureLineInTheFirstPlace)
{
    openClaim(HomeClaim);
    setUserPrefs("SOff-Line2=Contractor\r\n");
    auto form = prepare(BuildingKind, Dwelling);
    const report::Document document = printBlock(*form);
    const std::string text = layoutText(writePdf(document, "caption.pdf"));
    EXPECT_THAT(text, HasSubstr("Contractor"));
    EXPECT_THAT(text, HasSubstr("Date"));
    int rules = 0;
    double captionSize = 0;
    double size = 0;
    double ruleBaseline = 0;
    for (const PageOperation &operation : report::pageOperations(document, 0)) {
        if (operation.kind == PageOperation::Kind::Font)
            size = operation.fontSize;
        if (operation.kind != PageOperation::Kind::Text)
            continue;
        if (operation.text.find("_____") == 0 && operation.baseline.x() < m_rightMargin - 1.0) {
            ++rules;
            ruleBaseline = operation.baseline.y();
        }
        if (operation.text == "Contractor")
            captionSize = size;
    }
    EXPECT_EQ(rules, 1);
    // Two rows below the top border, in the caller's 10-point font.
    EXPECT_NEAR(ruleBaseline, m_startBaseline + 2 * m_lineHeight, 0.02);
    EXPECT_DOUBLE_EQ(captionSize, 8);
}

TEST_F(SignOffTest, NoCaptionEndsTwoRowsBelowTheTopBorderWithTheSixCellsSet)
{
    openClaim(HomeClaim);
    auto form = prepare(BuildingKind, Dwelling);
    static_cast<void>(printBlock(*form));
    EXPECT_NEAR(m_endBaseline, m_startBaseline + 2 * m_lineHeight, Tolerance);
    ASSERT_EQ(m_tabs.stops().size(), 6U);
    // Letter paper with half-inch margins: a printable width of 7.5 in.
    EXPECT_NEAR(m_tabs.stops().at(1).width, 3.3, Tolerance);
    const std::vector<report::TabStop> &cells = m_tabs.stops();
    const double signatureLeft = cells.at(0).position + cells.at(0).width + cells.at(1).width + cells.at(2).width;
    EXPECT_NEAR(m_rightMargin - signatureLeft, 3.8, Tolerance);
}

} // namespace

} // namespace contractortest
