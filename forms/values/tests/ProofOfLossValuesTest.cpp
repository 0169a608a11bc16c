#include "ValuesFixture.h"

#include <testcases/TestCases.h>

namespace valuestest {
namespace {

struct ProofCase
{
    const char *form;
    const char *prompt;
    const char *text;
    bool found;
};

void PrintTo(const ProofCase &row, std::ostream *out)
{
    *out << row.form << ": \"" << row.prompt << '"';
}

constexpr const char *Proof = "PROOF OF LOSS";
constexpr const char *Sworn = "SWORN PROOF OF LOSS";
constexpr const char *WithSub = "SWORN STATEMENT OF LOSS W/SUB";
constexpr const char *Parts = "PROOF OF LOSS PART 1";
constexpr const char *Icc = "ICC PROOF OF LOSS";
constexpr const char *BuildingRc = "BUILDING RC PROOF OF LOSS";
constexpr const char *NfipRc = "NFIP RC PROOF OF LOSS";
constexpr const char *ContentsRc = "CONTENTS RC PROOF OF LOSS";

// values-claim.json, kinds used on forms: building (limit 250,000; RcvTotal 64,000, AcvTotal
// 54,000, recoverable 8,000, non-recoverable 2,000, removal 250, salvage 500, deductible 1,250;
// VRCV 200,000, VACV 150,000), A.P.S. (25,000; RcvTotal 5,000, AcvTotal 4,000, recoverable 1,000,
// deductible 300, 700 over its limit), contents (100,000; RcvTotal 12,000, AcvTotal 9,000,
// recoverable 3,000, salvage 200, deductible 1,000; EstUPPRCV 30,000, EstUPPAcv 21,000), A.L.E.
// (20,000; RCV and ACV 2,500, salvage 100).
// Loss deductions: building 1,250 + 500 = 1,750; A.P.S. 300 + 700 = 1,000; contents 1,000 + 200 =
// 1,200; A.L.E. 100.
const ProofCase proofCases[] = {
    {Proof, "OCCUPANCY DETAIL", "Single Family", true},
    {Proof, "TOTAL POLICY COVERAGE AMT.", "$395,000.00", true}, // 250,000 + 25,000 + 100,000 + 20,000
    {Proof, "BLDG. MAIN COVERAGE AMT.", "$250,000.00", true},
    {Proof, "CONTS. COVERAGE AMT.", "$100,000.00", true},
    {Proof, "ACV VALUE", "$171,000.00", true}, // 150,000 + 0 + 21,000
    {Proof, "BLDG. ACV AMT.", "$150,000.00", true},
    {Proof, "CONTS. ACV AMT.", "$21,000.00", true},
    {Proof, "TOTAL RCV AMT.", "$81,250.00", true},   // 64,000 + 250 + 5,000 + 12,000
    {Proof, "TOTAL DEP. AMT.", "$14,000.00", true},  // 8,000 + 2,000 + 1,000 + 3,000
    {Proof, "RECOVERABLE DEP. AMT.", "$8,000.00", true},
    // Kept as stated: the A.P.S. and contents depreciation in full as non-recoverable, 2,000 +
    // 1,000 + 3,000.
    {Proof, "NON-RECOVERABLE DEP. AMT.", "$6,000.00", true},
    {Proof, "TOTAL LOSS ACV", "$69,750.00", true},        // 54,250 + 4,000 + 9,000 + the A.L.E.'s 2,500
    {Proof, "TOTAL LOSS DEDUCTIBLE", "$4,050.00", true},  // 1,750 + 1,000 + 1,200 + 100
    {Proof, "TOTAL DEDUCTIBLE AMT.", "$3,950.00", true},  // without the A.L.E.
    {Proof, "LOSS MONTH", "March", true},                 // a name here, a number among the generic fields
    {"NFIP RCBAP POL W/O NOTARY", "BLDG. MAIN COVERAGE AMT.", "$250,000.00", true},
    {Proof, "BLDG. MAIN GROSS LOSS RCV", "", false}, // no calculator of this title, no generic field
    {Sworn, "BLDG. MAIN GROSS LOSS RCV", "$64,000.00", true}, // the second calculator of the title
    {Sworn, "BLDG. MAIN COVERED DAMAGE ACV", "$54,000.00", true},
    {Sworn, "BLDG. UNIT COVERED DAMAGE ACV", "$4,000.00", true},
    {Sworn, "CONTENTS MAIN GROSS LOSS RCV", "$12,000.00", true},
    {Sworn, "BLDG. UNIT CLAIM PAYABLE (ACV)", "$3,000.00", true},
    {Sworn, "TOTAL POLICY COVERAGE AMT.", "$395,000.00", true},
    {Parts, "ACV VALUE", "$171,000.00", true},
    {"PROOF OF LOSS PART 2", "TOTAL RCV AMT.", "$81,250.00", true},
    {Parts, "TOTAL LOSS DEDUCTIBLE", "$4,050.00", true},
    {Parts, "TOTAL LOSS ACV", "$69,750.00", true},
    {Parts, "CONTENTS MAIN CLAIM PAYABLE (ACV)", "$7,800.00", true},
    {Parts, "TOTAL DEP. AMT.", "", false},
    {Icc, "OCCUPANCY", "Single Family", true},
    {Icc, "AMT OF BLDG COV", "$250,000.00", true},
    {"ICC POL W/O NOTARY", "FULL AMOUNT ICC INSURANCE", "$250,000.00", true},
    {Icc, "BLDG RCV AMT", "$200,000.00", true},
    {Icc, "ACV BUILDING", "$150,000.00", true},
    {Icc, "BLDG ACV AMT", "$150,000.00", true},
    {Icc, "COST OF COMPLIANCE", "$64,000.00", true},
    {Icc, "AMT PAID ICC COV D", "$64,000.00", true},
    {WithSub, "TOTAL POLICY COVERAGE AMT.", "$395,000.00", true}, // from the proof of loss
    {WithSub, "FULL REPLACEMENT COST", "$230,000.00", true},     // 200,000 + 0 + 30,000
    {WithSub, "FULL COST OF REPAIR", "$83,500.00", true},        // 64,000 + 5,000 + 12,000 + 2,500
    {WithSub, "TOTAL DEPRECIATION", "$14,000.00", true},
    {WithSub, "TOTAL LOSS DEDUCTIBLE", "$4,050.00", true},
    // Building min(8,000, 47,000) + A.P.S. (forced) min(1,000, 22,000); contents has no RCC.
    {WithSub, "RC CLAIM", "$9,000.00", true},
    {BuildingRc, "RISK TYPE", "Single Family", true},
    {BuildingRc, "PROPERTY INSURANCE", "$250,000.00", true}, // the A.P.S.'s child coverage adds 0
    {BuildingRc, "FULL REPLACEMENT COST", "$200,000.00", true},
    {BuildingRc, "FULL COST OF REPAIR", "$69,000.00", true}, // 64,000 + 5,000
    {BuildingRc, "TOTAL DEPRECIATION", "$11,000.00", true},  // 8,000 + 2,000 + 1,000
    {BuildingRc, "DEDUCTIBLE", "$2,750.00", true},           // 1,750 + 1,000
    {BuildingRc, "REC DEP", "$9,000.00", true},
    {BuildingRc, "NONREC DEP", "$2,000.00", true},
    {"GERM RC PROOF", "RC CLAIM", "$9,000.00", true}, // building 8,000 + A.P.S. 1,000
    {BuildingRc, "RECOVERABLE DEPRECIATION", "", false},
    {NfipRc, "PROPERTY INSURANCE", "$250,000.00", true},
    {NfipRc, "TOTAL DEPRECIATION", "$11,000.00", true},
    {NfipRc, "RECOVERABLE DEPRECIATION", "$8,000.00", true},
    {NfipRc, "NON-RECOVERABLE DEPRECIATION", "$3,000.00", true}, // 2,000 + the A.P.S.'s 1,000
    {NfipRc, "DEDUCTIBLE", "$2,750.00", true},
    {"REPLACEMENT COST PROOF OF LOSS", "RC CLAIM", "$8,000.00", true}, // the building only
    {NfipRc, "REC DEP", "", false},
    {ContentsRc, "RISK TYPE", "Single Family", true}, // the building estimate's
    {ContentsRc, "PROPERTY INSURANCE", "$100,000.00", true},
    {ContentsRc, "FULL REPLACEMENT COST", "$30,000.00", true},
    {ContentsRc, "FULL COST OF REPAIR", "$12,000.00", true},
    {ContentsRc, "TOTAL DEPRECIATION", "$3,000.00", true},
    {ContentsRc, "DEDUCTIBLE", "$1,200.00", true},
    {ContentsRc, "RC CLAIM", "$0.00", true}, // the contents estimate has no RCC
};

class ProofOfLossValuesTest : public ValuesFixture, public testcases::WithCase<ProofCase>
{
};

CASE_TEST(ProofOfLossValuesTest, AnswersThePromptOfItsForm)
{
    const ProofCase &row = GetParam();
    const Answer answer = ask(row.prompt, row.form);
    EXPECT_EQ(answer.Found, row.found);
    EXPECT_EQ(answer.Text, row.text);
    EXPECT_FALSE(answer.PText.has_value());
}

INSTANTIATE_CASES(ValuesClaim, ProofOfLossValuesTest, proofCases);

} // namespace
} // namespace valuestest
