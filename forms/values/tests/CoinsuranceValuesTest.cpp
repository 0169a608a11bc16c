/*
 * Asks form prompts by title and compares the answers with literal texts, on three claim fixtures.
 * The rows follow a building and contents loss through coinsurance: whether the cover carried
 * meets the required share, what penalty that costs, and whether settlement is at replacement cost
 * or actual cash value. Rows for coinsurance-claim.json also name a claim, and the suite moves the
 * shared claim and estimate tables to it before asking. The other two suites share a simpler row
 * type and stay on the claim their fixture opens. The expected amounts are worked out by hand
 * beside the tables, so a changed fixture figure means working the rows out again.
 */
#include "ValuesFixture.h"

#include <testcases/TestCases.h>

#include <core/ClaimTables.h>
#include <db/Dataset.h>
#include <files/Paths.h>

namespace valuestest {
namespace {

// One row of the coinsurance table. Rows are filled by position, and form, prompt and text have
// the same type, so changing the order of those fields would still compile and silently mix up the
// table.
struct CoinsuranceCase
{
    // Key of the claim row to find, one of the constants below.
    int claim;
    const char *form;
    // In the rows for claims 1 and 2 an amount can have up to three prompts. The plain one is
    // filled at replacement cost, the one ending in 1 at actual cash value, and the one ending in
    // 2 in both cases. For claim 1, RECOVERABLE DEPRECIATION and its 2 give $12,000.00 and its 1
    // is empty.
    const char *prompt;
    // Compared character for character, padding included: percentages take three places (" 80", "
    // 0"), and an unmarked box may be a blank rather than an empty text. Penalty amounts carry
    // neither dollar sign nor thousands comma, as in 10000.00.
    const char *text;
    // Kept apart from the text because an empty answer can still be found: BLDG. LOSS RCV1 on
    // claim 1 is found and empty, while HAVECONTENTSPENALTY on the worksheet is not found at all.
    bool found;
};

// GoogleTest picks this up by argument-dependent lookup, so it must stay in the namespace of the
// row type; otherwise a failing case is shown as raw bytes. The claim is printed because the same
// form and prompt recur for several claims.
void PrintTo(const CoinsuranceCase &row, std::ostream *out)
{
    *out << "claim " << row.claim << ", " << row.form << ": \"" << row.prompt << '"';
}

// The title decides which prompts are answered and how: for claim 1 PENALTYAMOUNT is 10000.00 on
// this form and on the commercial statement, but 0.00 on the homeowner one.
constexpr const char *Worksheet = "NFIP RCBAP PENALTY WORK SHEET";
// Adds the contents side, whose penalty is worked out apart from the building's: for claim 1 it is
// 2,500 against 10,000, and it raises the contents deductible from 500 to 3,000.
constexpr const char *Commercial = "TWIA - COM STATEMENT OF LOSS";
// Claim 1 is asked here too, so the same figures are seen without a penalty: the claim line rises
// from 15,000 to 25,000, and the recoverable depreciation shown drops to $0.00.
constexpr const char *Homeowner = "TWIA - HO STATEMENT OF LOSS";
// Answers the building valuation and the A.L.E. limit but not the penalty prompts, hence the row
// that expects PENALTYPERCENT not to be found.
constexpr const char *LivingExpense = "TWIA - LIVING EXPENSE WRKSHT";

// These numbers are looked up as keys in the claim table, so they must match the claims of
// coinsurance-claim.json.
constexpr int Rc = 1;  // recoverable 12,000
constexpr int Acv = 2; // recoverable 8,000
// Drives the claim line below zero: 40,000 - 12,000 - 2,000 - 30,000 - 10,000 = -14,000, which
// must print as $0.00. The deductible prompt still shows the full 30,000 + 10,000 = 40,000.
constexpr int HighDeductible = 3; // claim 1 with a building deductible of 30,000
// A percentage of 0 is a found answer, unlike a missing estimate. With no penalty the claim line
// is 40,000 - 12,000 - 2,000 - 1,000 = 25,000.
constexpr int NoCoinsurance = 4;  // claim 1 without a coinsurance percentage

// coinsurance-claim.json. Building: coinsurance 80, VRCV 200,000, VACV 150,000, coverage limit
// 120,000, deductible 1,000, RcvTotal 40,000, non-recoverable 2,000, salvage 400, removal 300,
// RccApplies set and short of the required 160,000 (so RcQualifies clear). Contents: limit 50,000,
// deductible 500, RcvTotal 10,000, recoverable 2,000, AcvTotal 8,000. A.L.E.: limit 15,000.
// Penalty factor 1 - 120,000 / 160,000 = 0.25; building penalty 0.25 x 40,000 = 10,000.
// Claim 1: recoverable 12,000 > 10,000, so replacement cost with a penalty; AcvTotal 26,000;
// claim line 40,000 - 12,000 - 2,000 - 1,000 - 10,000 = 15,000; contents penalty 0.25 x 10,000 =
// 2,500, contents line 10,000 - 2,000 - 500 - 2,500 = 5,000.
// Claim 2: recoverable 8,000 < 10,000, so actual cash value; AcvTotal 30,000; claim line
// 40,000 - 8,000 - 2,000 - 1,000 = 29,000 (no penalty to take off); contents line 7,500.
// Claim 3: 26,000 - 30,000 < 26,000 - 30,000 - 10,000 + 12,000, replacement cost with a penalty;
// claim line 40,000 - 12,000 - 2,000 - 30,000 - 10,000 below 0.
// Claim 4: required insurance 0, so no penalty check: actual cash value, no penalty.
const CoinsuranceCase coinsuranceCases[] = {
    {Rc, Worksheet, "BLDG. COVERAGE AMT.", "$120,000.00", true},
    {Rc, Worksheet, "REQUIRED COINSURANCE PERCENT", " 80", true},
    {Rc, Worksheet, "BLDG. DEDUCTIBLE", "$1,000.00", true},
    {Rc, Worksheet, "BLDG. MAIN RCV", "$200,000.00", true},
    {Rc, Worksheet, "BLDG. MAIN ACV", "$150,000.00", true},
    {Rc, Worksheet, "RCBAP_80_COMPLIANCE YES X", " ", true}, // 160,000 above the 120,000 carried
    {Rc, Worksheet, "RCBAP_80_COMPLIANCE NO X", "X", true},
    {Rc, Worksheet, "BLDG. NO UNITS", "", true},
    {Rc, Worksheet, "AMT MAXIUM INSURANCE", "$250,000.00", true},
    {Rc, Worksheet, "RCBAP_COMPLIANCE YES X", " ", true},
    {Rc, Worksheet, "RCBAP_COMPLIANCE NO X", " ", true},
    {Rc, Worksheet, "HAVEPENALTY", "Yes", true},
    {Rc, Worksheet, "PENALTYPERCENT", "25.00", true},
    {Rc, Worksheet, "PENALTYAMOUNT", "10000.00", true},
    {Rc, Worksheet, "RCV COINS COMPLIES", "Yes", true},
    {Rc, Worksheet, "BLDG. LOSS RCV", "$40,000.00", true},
    {Rc, Worksheet, "BLDG. LOSS RCV1", "", true},
    {Rc, Worksheet, "BLDG. LOSS DEPRECIATION", "$14,000.00", true},
    {Rc, Worksheet, "BLDG. LOSS DEPRECIATION1", "", true},
    {Rc, Worksheet, "BLDG. ACV LOSS RC DETAIL", "$26,000.00", true},
    {Rc, Worksheet, "BLDG. ACV LOSS RC DETAIL1", "", true},
    {Rc, Worksheet, "BLDG. ACV LOSS RC DETAIL2", "$26,000.00", true},
    {Rc, Worksheet, "BLDG. DEDUCTIBLE RC DETAIL", "$11,000.00", true}, // 1,000 + 10,000
    {Rc, Worksheet, "BLDG. ACV CLAIM RC DETAIL", "$15,000.00", true},
    {Rc, Worksheet, "BLDG. ACV CLAIM RC DETAIL1", "", true},
    {Rc, Worksheet, "BLDG. ACV CLAIM RC DETAIL2", "$15,000.00", true},
    {Rc, Worksheet, "RECOVERABLE DEPRECIATION", "$12,000.00", true},
    {Rc, Worksheet, "RECOVERABLE DEPRECIATION1", "", true},
    {Rc, Worksheet, "RECOVERABLE DEPRECIATION2", "$12,000.00", true},
    {Rc, Worksheet, "BLDG. MAIN REMOVAL / PROTECTION", "$300.00", true},
    {Rc, Worksheet, "BLDG. MAIN SALVAGE", "$400.00", true},
    {Rc, Worksheet, "HAVECONTENTSPENALTY", "", false}, // the statements' only
    {Acv, Worksheet, "HAVEPENALTY", "No", true},
    {Acv, Worksheet, "PENALTYPERCENT", "25.00", true}, // worked out, then not charged
    {Acv, Worksheet, "RCV COINS COMPLIES", "No", true},
    {Acv, Worksheet, "RCBAP_80_COMPLIANCE NO X", "X", true},
    {Acv, Worksheet, "BLDG. LOSS RCV", "", true},
    {Acv, Worksheet, "BLDG. LOSS RCV1", "$40,000.00", true},
    {Acv, Worksheet, "BLDG. LOSS DEPRECIATION1", "$10,000.00", true},
    {Acv, Worksheet, "BLDG. ACV LOSS RC DETAIL1", "$30,000.00", true},
    {Acv, Worksheet, "BLDG. DEDUCTIBLE RC DETAIL", "", true},
    {Acv, Worksheet, "BLDG. ACV CLAIM RC DETAIL1", "$29,000.00", true},
    {Acv, Worksheet, "BLDG. ACV CLAIM RC DETAIL2", "$29,000.00", true},
    {Acv, Worksheet, "RECOVERABLE DEPRECIATION", "", true},
    {Acv, Worksheet, "RECOVERABLE DEPRECIATION1", "$0.00", true},
    {Acv, Worksheet, "RECOVERABLE DEPRECIATION2", "$0.00", true},
    {HighDeductible, Worksheet, "HAVEPENALTY", "Yes", true},
    {HighDeductible, Worksheet, "BLDG. DEDUCTIBLE RC DETAIL", "$40,000.00", true},
    {HighDeductible, Worksheet, "BLDG. ACV CLAIM RC DETAIL", "$0.00", true},
    {HighDeductible, Worksheet, "BLDG. ACV CLAIM RC DETAIL2", "$0.00", true},
    {NoCoinsurance, Worksheet, "REQUIRED COINSURANCE PERCENT", "  0", true},
    {NoCoinsurance, Worksheet, "HAVEPENALTY", "No", true},
    {NoCoinsurance, Worksheet, "PENALTYPERCENT", "0.00", true},
    {NoCoinsurance, Worksheet, "PENALTYAMOUNT", "0.00", true},
    {NoCoinsurance, Worksheet, "RCV COINS COMPLIES", "No", true},
    {NoCoinsurance, Worksheet, "RCBAP_80_COMPLIANCE YES X", "X", true}, // 0 is not above 120,000
    {NoCoinsurance, Worksheet, "BLDG. ACV CLAIM RC DETAIL1", "$25,000.00", true},
    {Rc, Commercial, "HAVEPENALTY", "Yes", true},
    {Rc, Commercial, "HAVECONTENTSPENALTY", "Yes", true},
    {Rc, Commercial, "PENALTYPERCENT", "25.00", true},
    {Rc, Commercial, "PENALTYAMOUNT", "10000.00", true},
    {Rc, Commercial, "CONTENTSPENALTYAMOUNT", "2500.00", true},
    {Rc, Commercial, "BLDG. COVERAGE AMT.", "$120,000.00", true},
    {Rc, Commercial, "RCV COINS COMPLIES", "Yes", true},
    {Rc, Commercial, "BLDG. DEDUCTIBLE RC DETAIL", "$11,000.00", true},
    {Rc, Commercial, "BLDG. ACV CLAIM RC DETAIL", "$15,000.00", true},
    {Rc, Commercial, "RECOVERABLE DEPRECIATION2", "$12,000.00", true},
    {Rc, Commercial, "CONT. COVERAGE AMT.", "$50,000.00", true},
    {Rc, Commercial, "CONTENTS COINSURANCE PERCENT", " 80", true},
    {Rc, Commercial, "CONT. DEDUCTIBLE AMT", "$500.00", true},
    {Rc, Commercial, "CONTENTS RCV COINS COMPLIES", "Yes", true},
    {Rc, Commercial, "CONTENTS LOSS RCV", "$10,000.00", true},
    {Rc, Commercial, "CONTENTS LOSS RCV1", "", true},
    {Rc, Commercial, "CONTENTS DEPRECIATION", "$2,000.00", true},
    {Rc, Commercial, "CONTENTS DEPRECIATION1", "", true},
    {Rc, Commercial, "CONTENTS LOSS ACV", "$8,000.00", true},
    {Rc, Commercial, "CONTENTS LOSS ACV2", "$8,000.00", true},
    {Rc, Commercial, "CONTENTS DEDUCTIBLE", "$3,000.00", true}, // 500 + 2,500
    {Rc, Commercial, "CONTENTS DEDUCTIBLE1", "", true},
    {Rc, Commercial, "CONTENTS ACV FINAL", "$5,000.00", true},
    {Rc, Commercial, "CONTENTS ACV FINAL2", "$5,000.00", true},
    {Rc, Commercial, "CONTENTS REC DEPRECIATION", "$2,000.00", true},
    {Rc, Commercial, "CONTENTS REC DEPRECIATION1", "", true},
    {Rc, Commercial, "CONTENTS REC DEPRECIATION2", "$2,000.00", true},
    {Rc, Commercial, "RCBAP_80_COMPLIANCE YES X", "", false}, // the worksheet's only
    {Acv, Commercial, "HAVECONTENTSPENALTY", "No", true},
    {Acv, Commercial, "CONTENTSPENALTYAMOUNT", "0.00", true},
    {Acv, Commercial, "CONTENTS RCV COINS COMPLIES", "No", true},
    {Acv, Commercial, "CONTENTS LOSS RCV1", "$10,000.00", true},
    {Acv, Commercial, "CONTENTS DEPRECIATION1", "$2,000.00", true},
    {Acv, Commercial, "CONTENTS LOSS ACV1", "$8,000.00", true},
    {Acv, Commercial, "CONTENTS DEDUCTIBLE1", "$500.00", true},
    {Acv, Commercial, "CONTENTS ACV FINAL1", "$7,500.00", true},
    {Acv, Commercial, "CONTENTS REC DEPRECIATION1", "$0.00", true},
    {Acv, Commercial, "CONTENTS REC DEPRECIATION2", "$0.00", true},
    // The homeowner statement never charges a penalty: claim 1 is settled at actual cash value.
    {Rc, Homeowner, "HAVEPENALTY", "No", true},
    {Rc, Homeowner, "PENALTYPERCENT", "0.00", true},
    {Rc, Homeowner, "PENALTYAMOUNT", "0.00", true},
    {Rc, Homeowner, "CONTENTSPENALTYAMOUNT", "0.00", true},
    {Rc, Homeowner, "RCV COINS COMPLIES", "No", true},
    {Rc, Homeowner, "BLDG. LOSS RCV1", "$40,000.00", true},
    {Rc, Homeowner, "BLDG. ACV CLAIM RC DETAIL1", "$25,000.00", true}, // 40,000 - 12,000 - 2,000 - 1,000
    {Rc, Homeowner, "RECOVERABLE DEPRECIATION1", "$0.00", true},
    {Rc, Homeowner, "CONTENTS DEDUCTIBLE1", "$500.00", true},
    {Rc, Homeowner, "CONTENTS ACV FINAL1", "$7,500.00", true},
    {Rc, LivingExpense, "BLDG. MAIN RCV", "$200,000.00", true},
    {Rc, LivingExpense, "BLDG. MAIN ACV", "$150,000.00", true},
    {Rc, LivingExpense, "ALE INSURED CARRIED", "$15,000.00", true},
    {Rc, LivingExpense, "PENALTYPERCENT", "", false},
};

// Runs each row on its own claim of one fixture, which takes the extra table work in SetUp.
class CoinsuranceValuesTest : public ValuesFixture, public testcases::WithCase<CoinsuranceCase>
{
protected:
    std::string fixtureName() const override { return "coinsurance-claim.json"; }

    // The order matters: base set-up, then the claim, then that claim's estimates. Asking with the
    // tables on different claims would mix the figures of two cases.
    void SetUp() override
    {
        ValuesFixture::SetUp();
        // A missing claim is a fatal failure that leaves SetUp here, and GoogleTest then skips the
        // test body, so no row is checked against another claim's figures.
        ASSERT_TRUE(core::ClaimTable->findKey({GetParam().claim}));
        // A new dataset takes the place of the one the shared pointer held, so the estimates asked
        // about are those opened below.
        core::EstimateTable = std::make_unique<db::Dataset>();
        // GetClaimFolder takes no argument, so it depends on the claim having been selected first.
        // Folder and table name are both set before the open.
        core::EstimateTable->setDatabaseName(files::toPath(core::GetClaimFolder()));
        core::EstimateTable->setTableName("estimate.db");
        core::EstimateTable->open();
    }
};

CASE_TEST(CoinsuranceValuesTest, AnswersThePromptOfItsForm)
{
    const CoinsuranceCase &row = GetParam();
    // The prompt comes first and the form second, the reverse of the row's field order. Both are
    // plain strings, so a swap would not be caught by the compiler.
    const Answer answer = ask(row.prompt, row.form);
    EXPECT_EQ(answer.Found, row.found);
    EXPECT_EQ(answer.Text, row.text);
    // None of these prompts has a second text, and an empty one would not do: the optional itself
    // must be unset.
    EXPECT_FALSE(answer.PText.has_value());
}

// Turns each row of the table into a test of its own, so a new row needs no further code.
INSTANTIATE_CASES(CoinsuranceClaim, CoinsuranceValuesTest, coinsuranceCases);

// A row without a claim number, shared by the two suites that stay on the claim their fixture
// opens. The same caution about field order applies.
struct PlainCase
{
    const char *form;
    const char *prompt;
    const char *text;
    // False in the no-estimates rows where a percentage has no estimate to come from, though the
    // same prompts are found on the other fixture.
    bool found;
};

void PrintTo(const PlainCase &row, std::ostream *out)
{
    *out << row.form << ": \"" << row.prompt << '"';
}

// values-claim.json: the building carries 250,000 against the 160,000 its coinsurance asks, so it
// qualifies for replacement cost and no penalty is looked for.
const PlainCase valuesClaimCases[] = {
    {Worksheet, "RCBAP_80_COMPLIANCE YES X", "X", true},
    {Worksheet, "RCBAP_80_COMPLIANCE NO X", "", true},
    {Worksheet, "HAVEPENALTY", "No", true},
    {Worksheet, "PENALTYPERCENT", "0.00", true},
    {Worksheet, "RCV COINS COMPLIES", "Yes", true},
    {Worksheet, "BLDG. DEDUCTIBLE RC DETAIL", "$1,250.00", true},
    // 64,000 - 8,000 - 2,000 - 1,250
    {Worksheet, "BLDG. ACV CLAIM RC DETAIL", "$52,750.00", true},
    {Worksheet, "BLDG. MAIN REMOVAL / PROTECTION", "$250.00", true},
    {Commercial, "CONTENTS LOSS RCV", "$12,000.00", true},
    {Commercial, "CONTENTS ACV FINAL", "$8,000.00", true}, // 12,000 - 3,000 - 1,000
    {LivingExpense, "ALE INSURED CARRIED", "$20,000.00", true},
};

// Keeps the base class's fixture and set-up, and covers the case where enough insurance is
// carried: the building deductible stays at 1,250 with no penalty added to it.
class CoinsuranceValuesClaimTest : public ValuesFixture, public testcases::WithCase<PlainCase>
{
};

CASE_TEST(CoinsuranceValuesClaimTest, AnswersThePromptOfItsForm)
{
    const PlainCase &row = GetParam();
    const Answer answer = ask(row.prompt, row.form);
    EXPECT_EQ(answer.Found, row.found);
    EXPECT_EQ(answer.Text, row.text);
}

INSTANTIATE_CASES(ValuesClaim, CoinsuranceValuesClaimTest, valuesClaimCases);

// no-estimates.json: no building, contents or A.L.E. estimate used on forms.
const PlainCase noEstimateCases[] = {
    {Worksheet, "RCBAP_80_COMPLIANCE YES X", " ", true},
    {Worksheet, "RCBAP_80_COMPLIANCE NO X", " ", true},
    {Worksheet, "REQUIRED COINSURANCE PERCENT", "", false},
    {Worksheet, "BLDG. COVERAGE AMT.", "$0.00", true},
    {Worksheet, "BLDG. DEDUCTIBLE", "$0.00", true},
    {Worksheet, "BLDG. MAIN RCV", "$0.00", true},
    {Worksheet, "RCV COINS COMPLIES", "", true},
    {Worksheet, "BLDG. ACV CLAIM RC DETAIL2", "", true},
    {Worksheet, "BLDG. MAIN SALVAGE", "", true},
    {Worksheet, "AMT MAXIUM INSURANCE", "$250,000.00", true},
    {Commercial, "HAVEPENALTY", "No", true},
    {Commercial, "CONTENTS COINSURANCE PERCENT", "", false},
    {Commercial, "CONTENTS RCV COINS COMPLIES", "No", true},
    {Commercial, "CONT. COVERAGE AMT.", "", true},
    {Commercial, "CONTENTS LOSS ACV2", "$0.00", true},
    {Commercial, "CONTENTS ACV FINAL2", "$0.00", true},
    {Commercial, "CONTENTS REC DEPRECIATION2", "", true},
    {LivingExpense, "ALE INSURED CARRIED", "$0.00", true},
};

// Pins down how absence is shown, which differs by prompt: BLDG. COVERAGE AMT. is $0.00, CONT.
// COVERAGE AMT. is found but empty, and the coinsurance percentages are not found. AMT MAXIUM
// INSURANCE stays at $250,000.00, as it does with estimates.
class CoinsuranceNoEstimatesTest : public ValuesFixture, public testcases::WithCase<PlainCase>
{
protected:
    std::string fixtureName() const override { return "no-estimates.json"; }
};

CASE_TEST(CoinsuranceNoEstimatesTest, AnswersThePromptOfItsForm)
{
    const PlainCase &row = GetParam();
    const Answer answer = ask(row.prompt, row.form);
    // Checked along with the text, since an empty text alone would not tell a found blank from a
    // prompt without an answer.
    EXPECT_EQ(answer.Found, row.found);
    EXPECT_EQ(answer.Text, row.text);
}

INSTANTIATE_CASES(NoEstimates, CoinsuranceNoEstimatesTest, noEstimateCases);

} // namespace
} // namespace valuestest
