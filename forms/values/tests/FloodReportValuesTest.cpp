/*
 * Asks the flood report forms for their valuation, loss, deductible and payable figures and
 * compares the answers with literal texts. A table of prompts runs against the unchanged claim.
 * Two further tests edit the building estimate through the shared estimate table and ask again, to
 * reach the replacement cost outcomes that the claim's own figures do not: not qualifying, and a
 * claim cut at the remaining limit.
 */
#include "ValuesFixture.h"

#include <testcases/TestCases.h>

#include <core/ClaimTables.h>
#include <db/Dataset.h>

namespace valuestest {
namespace {

// One prompt and its expected text. There is no found flag because every row here must be found; a
// prompt that should not be found does not fit this table.
struct FloodCase
{
    const char *form;
    const char *prompt;
    // Compared exactly: a replacement cost box that is not marked holds two blanks, not an empty
    // text.
    const char *text;
};

// Names the form and prompt when a case fails; GoogleTest finds it through the namespace of the
// row type.
void PrintTo(const FloodCase &row, std::ostream *out)
{
    *out << row.form << ": \"" << row.prompt << '"';
}

// The title used by most rows and by both edit tests. Rows that spell out another title check that
// it is answered as well.
constexpr const char *Final = "NFIP FINAL REPORT";

// values-claim.json. Building: VRCV 200,000, VACV 150,000; RcvTotal 60,000 + 3,000 + 1,000 =
// 64,000; AcvTotal 50,000 + 3,000 + 1,000 = 54,000; salvage 500, deductible 1,250, removal 250,
// payable 52,500; recoverable 8,000 against 250,000 - 200,000 - 3,000 = 47,000 remaining; 80 %
// of 200,000 = 160,000 within the limit 250,000: qualifies. A.P.S.: no valuation, RcvTotal 5,000,
// AcvTotal 4,000, user deductible 300, 3,700 cut to 3,000 (700 over). Contents: EstUppRCV 30,000,
// EstUppACV 21,000, RcvTotal 12,000, AcvTotal 9,000, user salvage 200, deductible 1,000 (1 %),
// payable 7,800.
const FloodCase floodCases[] = {
    {Final, "CONTENTS MAIN RCV", "$30,000.00"},
    {Final, "BLDG. UNIT RCV", "$0.00"},
    {Final, "BLDG. MAIN RCV", "$200,000.00"},
    {Final, "MAIN BUILDING RCV", "$200,000.00"},
    {"NFIP MTG FINAL REPORT", "CONTENTS MAIN ACV", "$21,000.00"},
    {Final, "BLDG. MAIN ACV", "$150,000.00"},
    {Final, "CONTENTS MAIN GROSS LOSS RCV", "$12,000.00"},
    {Final, "BLDG. UNIT GROSS LOSS RCV", "$5,000.00"},
    {Final, "BLDG. MAIN GROSS LOSS RCV", "$64,000.00"},
    {Final, "CONTENTS MAIN COVERED DAMAGE ACV", "$9,000.00"},
    {Final, "BLDG. UNIT COVERED DAMAGE ACV", "$4,000.00"},
    {Final, "BLDG. MAIN COVERED DAMAGE ACV", "$54,000.00"},
    {Final, "BLDG. MAIN REMOVAL / PROTECTION", "$250.00"},
    {Final, "CONTENTS MAIN REMOVAL / PROTECTION", "$0.00"},
    {Final, "CONTENTS MAIN SALVAGE", "$200.00"}, // the user's, not the estimate's 999
    {Final, "BLDG. MAIN SALVAGE", "$500.00"},
    {Final, "CONTENTS MAIN DEDUCTIBLE", "$1,000.00"},
    {Final, "BLDG. UNIT DEDUCTIBLE", "$300.00"},
    {Final, "BLDG. MAIN DEDUCTIBLE", "$1,250.00"},
    {Final, "BLDG. UNIT EXCESS OVER LIMIT", "$700.00"},
    {Final, "BLDG. MAIN EXCESS OVER LIMIT", "$0.00"},
    {Final, "CONTENTS MAIN CLAIM PAYABLE (ACV)", "$7,800.00"},
    {"WNC FINAL REPORT", "BLDG. UNIT CLAIM PAYABLE (ACV)", "$3,000.00"},
    {"NFIP RCBAP FINAL REPORT", "BLDG. MAIN CLAIM PAYABLE (ACV)", "$52,500.00"},
    {Final, "R/C CLAIM", "$8,000.00"}, // the recoverable 8,000 under the 47,000 remaining
    {Final, "INS. QUAL R/C COV. YES X", "X"},
    {Final, "INS. QUAL R/C COV. NO X", "  "},
    {"(NFIP) FINAL REPORT", "INS. QUAL R/C COV. N/A X", "  "},
    {"NFIP PRELIMINARY REPORT", "ALE DEDUCTIBLE AMT", "$0.00"},
    {"NFIP PRELIMINARY REPORT MENTOR", "ALE COVERAGE AMT.", "$20,000.00"},
    {"NFIP PRELIMINARY REPORT", "ALE COVERAGE AMT", "$20,000.00"}, // the generic field
    {"NFIP ADJUSTER PRELIM ASSESSMENT", "BLDG. MAIN RCV", "$200,000.00"},
    {"NFIP ADJUSTER PRELIM ASSESSMENT", "BLDG. MAIN ACV", "$150,000.00"},
    {"NFIP ADJUSTER PRELIM ASSESSMENT", "BLDG. MAIN GROSS LOSS RCV", "$64,000.00"},
    {"ICC ADJUSTER REPORT", "OCCUPANCY TYPE", "Single Family"},
    {"ICC ADJUSTER REPORT", "BUILDING COVERAGE", "$250,000.00"},
    {"ICC ADJUSTER REPORT", "AMT OF COMPLIANCE", "$64,000.00"},
    {"ICC ADJUSTER REPORT", "AMT PAID ICC COVERAGE D", "$64,000.00"}, // RcvTotal under the limit
};

// Adds nothing to the base fixture, so the rows read the claim just as it was opened.
class FloodReportValuesTest : public ValuesFixture, public testcases::WithCase<FloodCase>
{
};

CASE_TEST(FloodReportValuesTest, AnswersThePromptOfItsForm)
{
    const FloodCase &row = GetParam();
    const Answer answer = ask(row.prompt, row.form);
    // A fixed expectation, so an unknown prompt fails here as well as on its text.
    EXPECT_TRUE(answer.Found);
    EXPECT_EQ(answer.Text, row.text);
    EXPECT_FALSE(answer.PText.has_value());
}

INSTANTIATE_CASES(ValuesClaim, FloodReportValuesTest, floodCases);

using ReplacementCostMarksTest = ValuesFixture;

// The three marks are asked together because exactly one of them may be set.
TEST_F(ReplacementCostMarksTest, ABuildingThatDoesNotQualifyGetsTheNoMarkAndNoClaim)
{
    // 80 % of 400,000 = 320,000 is above the limit 250,000, and nothing forces the coverage.
    core::EstimateTable->first();
    // The cursor is on the building, the first estimate. The new value has to be posted before the
    // prompts are asked.
    core::EstimateTable->edit();
    core::EstimateTable->fieldByName("VRCV").setAsFloat(400000);
    core::EstimateTable->post();
    EXPECT_EQ(ask("INS. QUAL R/C COV. YES X", Final).Text, "  ");
    EXPECT_EQ(ask("INS. QUAL R/C COV. NO X", Final).Text, "X");
    EXPECT_EQ(ask("INS. QUAL R/C COV. N/A X", Final).Text, "  ");
    // The row still holds its recoverable 8,000, yet none of it may be claimed once the building
    // fails to qualify.
    EXPECT_EQ(ask("R/C CLAIM", Final).Text, "$0.00");
}

// The upper side of the limit; the table's R/C CLAIM row covers the lower one, where 8,000 fits
// within 47,000.
TEST_F(ReplacementCostMarksTest, TheReplacementCostClaimStopsAtTheRemainingLimit)
{
    // Recoverable 60,000 against 47,000 remaining.
    core::EstimateTable->first();
    core::EstimateTable->edit();
    // Only the recoverable amount changes. The valuation must still be 200,000, not the 400,000 of
    // the test above, or the building would not qualify and the answer would be $0.00.
    core::EstimateTable->fieldByName("Recoverable").setAsFloat(60000);
    core::EstimateTable->post();
    EXPECT_EQ(ask("R/C CLAIM", Final).Text, "$47,000.00");
}

} // namespace
} // namespace valuestest
