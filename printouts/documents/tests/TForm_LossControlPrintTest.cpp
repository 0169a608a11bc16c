// The loss control sheet: one page against its golden image; six of eight coverages with the
// deductible held in another coverage found without disturbing the walk; the empty phone mask;
// the mailing address only when it differs; unset dates as underscores; note lines to the bottom.
#include "ClaimDocumentsFixture.h"

#include <testcases/TestCases.h>

#include <GoldenPage.h>

#include <algorithm>

namespace {

using namespace documentstest;

constexpr int LossControlSheetKind = 3;
constexpr double PageBottomMargin = 10.5; // inches from the paper's top: 11 in. less 0.5

class LossControlPrintTest : public ClaimDocumentsFixture
{
};

TEST_F(LossControlPrintTest, ThePageMatchesItsGoldenImage)
{
    const std::unique_ptr<printing::TForm_PLVPrint> form = makeForm(LossControlSheetKind);
    ASSERT_NE(form, nullptr);
    golden::expectGoldenPage(printDocument(*form), fs::path(TEST_SOURCE_DIR) / "golden/loss-control-sheet.png");
}

TEST_F(LossControlPrintTest, SixCoveragesPrintInTableOrderWithTheirDeductibles)
{
    const std::vector<std::string> lines = layoutLines(print(LossControlSheetKind, "sheet.pdf"), 1);

    // Coverage 3 takes its deductible from coverage 1; coverage 5 names a coverage that is not there;
    // coverage 6 has no deductible type; 7 and 8 are past the sixth.
    const std::vector<std::string> expected = {
        "Dwelling $350,000.00 Deductible: $1,000.00",
        "Other Structures $35,000.00 Deductible %: 2",
        "Debris Removal $17,500.00 Incl. In Coverage Dwelling",
        "Personal Property $175,000.00 Deductible: $500.00",
        "Loss of Use $70,000.00 Incl. In Coverage",
        "Trees and Shrubs $5,000.00",
    };
    std::vector<std::string> coverages;
    for (const std::string &line : lines) {
        if (std::any_of(expected.begin(), expected.end(),
                [&](const std::string &row) { return line.starts_with(row.substr(0, row.find(" $"))); }))
            coverages.push_back(line);
    }
    EXPECT_EQ(coverages, expected);
    EXPECT_EQ(lineStarting(lines, "Ordinance or Law"), "");
    EXPECT_EQ(lineStarting(lines, "Mold Remediation"), "");
}

// The Dwelling's coverage raised to a limit of 14,444,444,444.44 and a deductible of
// 123,456,789.00: both print whole in their cells of an inch and a half.
TEST_F(LossControlPrintTest, ALimitInTheBillionsAndItsDeductiblePrintWhole)
{
    {
        db::Dataset coverages;
        coverages.setDatabaseName(claimFolder());
        coverages.setTableName("Coverage.db");
        coverages.open();
        ASSERT_TRUE(coverages.locate("Description", {std::string("Dwelling")}));
        coverages.edit();
        coverages.fieldByName("LimitAmount").setAsFloat(14444444444.44);
        coverages.fieldByName("DeductibleAmount").setAsFloat(123456789.0);
        coverages.post();
    }
    const std::vector<std::string> lines = layoutLines(print(LossControlSheetKind, "sheet.pdf"), 1);
    EXPECT_EQ(lineStarting(lines, "Dwelling"), "Dwelling $14,444,444,444.44 Deductible: $123,456,789.00");
}

struct SheetCase
{
    const char *name;
    int claimId;
    std::vector<std::string> lines; // each the whole of a line of the page
};

// Claim 3001: the carrier phone and the insured's fax hold the empty mask, the mailing address
// differs from the loss address, nobody contacted or inspected yet. Claim 3002: a carrier phone, the
// mailing address is the loss address, both dates set.
const SheetCase sheetCases[] = {
    {"MaskAndDifferentMailingAddress", 3001,
        {"Client Phone: Agent: Ortiz, Paula J.", "Client Fax: (251) 555-0109 Agent Phone: (251) 555-0300",
            "Agent Fax: (251) 555-0309", "Cat. #: CAT-24 Adjuster: Reyes, Ana M.",
            "Loss Address: 12 Harbor Road Business Phone: (251) 555-0122 Ext: 45",
            "Unit 4 Fax Phone:", "Mobile, AL 36602", "Mailing Address: 88 Pine Court", "(if different) Apt 2",
            "Daphne, AL 36526", "Date Contacted: ___________________ Date Inspected: ___________________"}},
    {"SameMailingAddressAndDates", 3002,
        {"Client Phone: (251) 555-0190 Agent: Ortiz, Paula J.",
            "Loss Address: 12 Harbor Road Business Phone: (251) 555-0122", "Mailing Address:", "(if different)",
            "Date Contacted: 03/19/2024 Date Inspected: 03/21/2024"}},
};

class LossControlSheetCases : public LossControlPrintTest, public testcases::WithCase<SheetCase>
{
};

CASE_TEST(LossControlSheetCases, PrintsTheClaimsPartiesAndDates)
{
    selectClaim(GetParam().claimId);
    const fs::path pdf = print(LossControlSheetKind, "sheet.pdf");
    const std::vector<std::string> lines = layoutLines(pdf, 1);
    for (const std::string &expected : GetParam().lines)
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected << "\n"
                                                                                << layoutText(pdf, 1);
    EXPECT_EQ(pageText(pdf, 1).find("(   )"), std::string::npos);
}

INSTANTIATE_CASES(Claims, LossControlSheetCases, sheetCases,
    [](const testing::TestParamInfo<SheetCase> &row) { return std::string(row.param.name); });

TEST_F(LossControlPrintTest, NoteLinesFillThePageDownToTheBottomMargin)
{
    const fs::path pdf = print(LossControlSheetKind, "sheet.pdf");
    ASSERT_EQ(pdfPageCount(pdf), 1);

    std::vector<Word> noteLines;
    for (const Word &word : pdfWords(pdf)) {
        if (word.text.size() > 60 && word.text.find_first_not_of('_') == std::string::npos)
            noteLines.push_back(word);
    }
    ASSERT_GE(noteLines.size(), 5u);
    // Each a whole line of 66 underscores: none cut short by its cell.
    for (const Word &line : noteLines)
        EXPECT_EQ(line.text.size(), 66u) << "at " << line.top;
    const double lineHeight = noteLines[1].top - noteLines[0].top;
    ASSERT_GT(lineHeight, 0.1);
    const Word &last = noteLines.back();
    EXPECT_LE(last.bottom, PageBottomMargin + 0.02);
    // Another line would have fitted if this one ended a line's height above the margin.
    EXPECT_GT(last.top + 2 * lineHeight, PageBottomMargin);
}

} // namespace
