#include "ValuesFixture.h"

#include <testcases/TestCases.h>

namespace valuestest {
namespace {

struct CalculatorCase
{
    const char *form;
    const char *prompt;
    const char *text;
    bool found;
};

void PrintTo(const CalculatorCase &row, std::ostream *out)
{
    *out << row.form << ": \"" << row.prompt << '"';
}

// values-claim.json: building VRCV 200,000, VDEP 50,000, VACV 150,000, valuation lines of 1,200,
// 600 and 0 square feet, age 35; contents EstUPPRCV 30,000 and EstUPPACV 21,000; coverages as in
// the generic fields' table.
const CalculatorCase calculatorCases[] = {
    {"SHORT FORM REPORT", "BUILDING TYPE", "Single Family", true},
    {"HLV SHORT FORM REPORT", "BUILDING AGE", "35", true},
    {"SHORT FORM REPORT", "LIVING AREA", "1800.0", true}, // no thousands separator
    {"SHORT FORM REPORT", "BUILDING COVERAGE", "$250,000.00", true},
    {"SHORT FORM REPORT", "A.L.E. DEDUCTIBLE", "$0.00", true},
    {"SHORT FORM REPORT", "REPLACEMENT COST", "$200,000.00", true},
    {"SHORT FORM REPORT", "DEPRECIATION", "$50,000.00", true},
    {"PROPERTY LOSS NOTICE", "BUILDING DEDUCTIBLE", "$1,250.00", true},
    {"PROPERTY LOSS NOTICE", "A.P.S. COVERAGE", "$25,000.00", true},   // 10 % of the parent's 250,000
    {"PROPERTY LOSS NOTICE", "A.P.S. DEDUCTIBLE", "$500.00", true},    // the coverage's, not the user's 300
    {"PROPERTY LOSS NOTICE", "CONTENTS COVERAGE", "$100,000.00", true},
    {"PROPERTY LOSS NOTICE", "CONTENTS DEDUCTIBLE", "$1,000.00", true}, // 1 % of 100,000
    {"PROPERTY LOSS NOTICE", "A.L.E. COVERAGE", "$20,000.00", true},
    {"PROPERTY LOSS NOTICE", "LIVING AREA", "", false}, // not among its eight prompts
    {"CIGNA < 10 REPORT", "AGE OF BUILDING", "35", true},
    {"CIGNA < 10 REPORT", "APS. COVERAGE AMT.", "$25,000.00", true},
    {"CIGNA < 10 REPORT", "PRICE PER SF", "$111.11", true}, // 200,000 / 1,800 = 111.111
    {"CIGNA < 10 REPORT", "SF.TOTAL", "1800.0", true},
    {"CIGNA < 10 REPORT", "BLDG.RC TOTAL", "$200,000.00", true},
    {"CIGNA < 10 REPORT", "BLDG.ACV TOTAL", "$150,000.00", true},
    {"P.I.L.R.", "BUILDING POLICY AMT", "$250,000.00", true},
    {"P.I.L.R. REPORT", "TOTAL BLDG INSURANCE", "$250,000.00", true},
    {"P.I.L.R.", "CONTENTS POLICY AMT", "$100,000.00", true},
    {"P.I.L.R.", "TOT CONTENTS", "$100,000.00", true},
    {"P.I.L.R.", "RCV BLDG AMT", "$200,000.00", true},
    {"P.I.L.R.", "RCV CONT AMT", "$30,000.00", true},
    {"P.I.L.R.", "ACV BLDG AMT", "$150,000.00", true},
    {"P.I.L.R.", "ACV CONT AMT", "$21,000.00", true},
    // AcvTotal, kept as stated: 50,000 + 3,000 + 1,000 before salvage and deductible, not the
    // payable 52,500.
    {"P.I.L.R.", "CLAIM PAYABLE BLDG", "$54,000.00", true},
    {"P.I.L.R.", "CLAIM PAYABLE CONT", "$9,000.00", true}, // before the user salvage of 200
};

class OtherReportValuesTest : public ValuesFixture, public testcases::WithCase<CalculatorCase>
{
};

CASE_TEST(OtherReportValuesTest, AnswersThePromptOfItsForm)
{
    const CalculatorCase &row = GetParam();
    const Answer answer = ask(row.prompt, row.form);
    EXPECT_EQ(answer.Found, row.found);
    EXPECT_EQ(answer.Text, row.text);
    EXPECT_FALSE(answer.PText.has_value());
}

INSTANTIATE_CASES(ValuesClaim, OtherReportValuesTest, calculatorCases);

} // namespace
} // namespace valuestest
