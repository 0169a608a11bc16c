// The boxed claim headers on real claims: each case is a golden page (image within a tolerance),
// its PDF text in reading order, where its columns start and where it leaves the page body.
#include "BlocksFixture.h"

#include <testcases/TestCases.h>

#include "printing/OwnerContractorBlocks.h"
#include "printing/ReportBlocks.h"

#include <core/ClaimTables.h>
#include <text/Encoding.h>

#include <cmath>
#include <set>

namespace blockstest {
namespace {

constexpr const char *ReportDate = "04/05/2024";

enum class Block { InsuredAdjuster, ReportHeader, OwnerContractor, OwnerContractorPolicy };

struct HeaderCase
{
    const char *name;
    int claimId;
    std::vector<std::string> options; // UserP.ini lines
    bool logo;
    Block block;
    std::vector<std::string> texts; // pdftotext -layout, in reading order
    int rows; // lines of text inside the boxes
    const char *firstLabel;
    double firstLabelLeft; // inches
    const char *rightLabel;
    double rightLabelLeft;
    double marginTopAfter;
    double marginBottomAfter;
};

// Letter, margins 0.5: printable width W = 7.5.
const HeaderCase headerCases[] = {
    // Six rows without a claimant; columns at the margin + 0.03 and at the margin + W / 2 + 0.03.
    {"insuredadjuster", 1, {}, false, Block::InsuredAdjuster,
        {"INSURED", ": John Q. Smith", "DATE OF REPORT", ": 04/05/2024", "LOCATION", ": 12 Harbor Road", "DATE OF LOSS",
            ": 03/15/2024", ": Mobile, AL 36602", "POLICY NUMBER", ": FL-100200", "COMPANY", ": Coastal Mutual",
            "CLAIM NUMBER", ": CLM-2024-17", ": 400 Bay Street", "OUR FILE NUMBER", ": F0017", ": Mobile, AL 36601",
            "ADJUSTER NAME", ": Ana Reyes"},
        6, "INSURED", 0.53, "DATE", 4.28, 0.5 + 1.21, 0.5 + 0.3},
    // Seven rows with a claimant. The logo moves the text 1.2 in to the right: the right labels
    // start at 0.5 + 1.2 + 0.75 + ((7.5 - 1.2) / 2 - 0.75) + 0.03. The claim's phone book has no
    // estimator and marks the carrier's address blank: both print as ": " alone.
    {"insuredadjusterlogo", 2, {"Header-Choice-PEorA=1"}, true, Block::InsuredAdjuster,
        {"INSURED", ": Mark Doe", "DATE OF REPORT", ": 04/05/2024", "CLAIMANT", ": Mary E. Doe", "DATE OF LOSS",
            "LOCATION", ": 7 Pine Street", "POLICY NUMBER", "CLAIM NUMBER", "COMPANY", ": Delta Casualty",
            "OUR FILE NUMBER", ": Caf\xE9-2", "ESTIMATOR NAME", ": Biloxi, MS 39530"},
        7, "INSURED", 1.73, "DATE", 4.88, 0.5 + 1.21, 0.5 + 0.3},
    // "Header-Choice-Adjuster" nonzero: the owner/contractor box with the policy box under it. With
    // the logo the labels start 0.9 in right of the margin, the right ones half of
    // 8.5 - (0.5 + 0.9 + 0.5) further on.
    {"ownercontractorpolicy", 1, {"Header-Choice-Adjuster=2"}, true, Block::ReportHeader,
        {"OWNER", ": John Q. Smith", "CONTRACTOR", ": Bayside Builders", "LOCATION", ": 12 Harbor Road",
            "CONTRACTOR PHONE", ": 251-555-0134 Ext 12", ": Mobile, AL 36602", "ESTIMATOR NAME", ": Lee K. Tran",
            "OUR JOB #", ": F0017", "ESTIMATE DATE", ": 03/20/2024", "POLICY #", ": FL-100200", "DATE RECEIVED",
            ": 03/18/2024", "CLAIM #", ": CLM-2024-17", "TYPE OF LOSS", ": Tidal surge"},
        6, "OWNER", 1.43, "CONTRACTOR", 4.73, 0.5 + 1.11, 0.5 + 0.3},
    // Neither policy number nor claim name: the owner box alone. No contractor in the phone book,
    // a loss city of state and zip only, no inspection date: values print as ": " alone.
    {"ownercontractor", 2, {}, false, Block::OwnerContractorPolicy,
        {"OWNER", ": Mark Doe", "CONTRACTOR", "LOCATION", ": 7 Pine Street", "CONTRACTOR PHONE", "ESTIMATOR NAME",
            "OUR JOB #", ": Caf\xE9-2", "ESTIMATE DATE"},
        4, "OWNER", 0.53, "CONTRACTOR", 4.28, 0.5 + 0.71, 0.5 + 0.3},
    // A policy number alone brings the policy box: T + 0.7 + 0.01 + 0.4.
    {"policynumberonly", 3, {}, false, Block::OwnerContractorPolicy,
        {"OWNER", ": Lindqvist", "POLICY #", ": HO-3301", "DATE RECEIVED", "CLAIM #", "TYPE OF LOSS", ": USER DEFINED"},
        6, "OWNER", 0.53, "CONTRACTOR", 4.28, 0.5 + 1.11, 0.5 + 0.3},
    // "Header-Choice-Adjuster" 1 inside the insured/adjuster block: the owner box only.
    {"insuredadjusterasowner", 1, {"Header-Choice-Adjuster=1"}, false, Block::InsuredAdjuster,
        {"OWNER", ": John Q. Smith", "OUR JOB #", ": F0017", "ESTIMATE DATE", ": 03/20/2024"}, 4, "OWNER", 0.53,
        "CONTRACTOR", 4.28, 0.5 + 0.71, 0.5 + 0.3},
};

struct Margins
{
    double top = 0;
    double bottom = 0;
};

class HeaderBlockTest : public BlocksFixture, public testcases::WithCase<HeaderCase>
{
protected:
    void SetUp() override
    {
        BlocksFixture::SetUp();
        setUserOptions(GetParam().options);
        openClaim(GetParam().claimId);
        if (GetParam().logo)
            core::CompanyLogo = testLogo();
    }

    report::Document print(Margins *after = nullptr)
    {
        return printPage([&](report::Canvas &report) {
            printing::SetReportMargins(report, PageMargin, PageMargin, PageMargin, PageMargin);
            printBlock(report);
            if (after != nullptr)
                *after = {report.marginTop(), report.marginBottom()};
        });
    }

    static void printBlock(report::Canvas &report)
    {
        switch (GetParam().block) {
        case Block::InsuredAdjuster:
            printing::PrintInsuredAdjusterBlock(report, ReportDate);
            break;
        case Block::ReportHeader:
            printing::PrintReportHeaderBlock(report, ReportDate);
            break;
        case Block::OwnerContractor:
            printing::PrintOwnerContractorBlock(report);
            break;
        case Block::OwnerContractorPolicy:
            printing::PrintOwnerContractorPolicyBlock(report);
            break;
        }
    }
};

CASE_TEST(HeaderBlockTest, ImageMatchesTheGoldenPage)
{
    expectGoldenPage(print(), GetParam().name);
}

CASE_TEST(HeaderBlockTest, PdfHoldsTheRowsInReadingOrder)
{
    const fs::path pdf = writePdf(print(), GetParam().name);
    EXPECT_TRUE(containsInOrder(pdfText(pdf), [] {
        std::vector<std::string> utf8;
        for (const std::string &part : GetParam().texts)
            utf8.push_back(text::toUtf8(part));
        return utf8;
    }()));
}

CASE_TEST(HeaderBlockTest, PrintsItsRowsInItsColumns)
{
    const std::vector<PdfWord> words = pdfWords(writePdf(print(), GetParam().name));
    std::set<long> baselines;
    for (const PdfWord &word : words)
        baselines.insert(std::lround(word.bottom * 50)); // rows lie 0.15 in or more apart
    EXPECT_EQ(static_cast<int>(baselines.size()), GetParam().rows);
    EXPECT_NEAR(findWord(words, GetParam().firstLabel).left, GetParam().firstLabelLeft, ColumnTolerance);
    EXPECT_NEAR(findWord(words, GetParam().rightLabel).left, GetParam().rightLabelLeft, ColumnTolerance);
}

CASE_TEST(HeaderBlockTest, MovesThePageBodyBelowTheBoxes)
{
    Margins after;
    [[maybe_unused]] const report::Document document = print(&after);
    EXPECT_NEAR(after.top, GetParam().marginTopAfter, 1e-9);
    EXPECT_NEAR(after.bottom, GetParam().marginBottomAfter, 1e-9);
}

CASE_TEST(HeaderBlockTest, GivesTheCallerItsFontAndTabsBack)
{
    report::ReportFont callerFont;
    callerFont.name = "Times New Roman";
    callerFont.size = 12;
    callerFont.italic = true;
    const report::TabSet callerTabs = report::TabSet().add(2.0, report::Justify::Right).add(1.5, report::Justify::Left);
    [[maybe_unused]] const report::Document document = printPage([&](report::Canvas &report) {
        printing::SetReportMargins(report, PageMargin, PageMargin, PageMargin, PageMargin);
        report.setFont(callerFont);
        report.setTabs(callerTabs);
        printBlock(report);
        EXPECT_EQ(report.font(), callerFont);
        EXPECT_EQ(report.tabs(), callerTabs);
    });
}

INSTANTIATE_CASES(ClaimHeaders, HeaderBlockTest, headerCases,
    [](const ::testing::TestParamInfo<HeaderCase> &row) { return std::string(row.param.name); });

} // namespace
} // namespace blockstest
