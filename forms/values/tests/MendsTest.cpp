/*
 * Checks what prompts answer when the claim has gaps or damage. Rows run against a claim without
 * form estimates expect empty or zero values and no exception. Another group overwrites the stored
 * loss date with days before the calendar begins and expects no month name from any listed form.
 * The last test removes the phone book file, where an exception is the right result.
 */
#include "ValuesFixture.h"

#include <testcases/TestCases.h>

#include "GenericClaimFields.h"

#include <core/ClaimTables.h>
#include <db/Dataset.h>
#include <text/DateTime.h>
#include <text/Errors.h>

namespace valuestest {
namespace {

// no-estimates.json: no estimate marked for forms, no carrier in the phone book, an empty
// DateOfLoss and TimeOfLoss, PM not set.
class NoEstimatesTest : public ValuesFixture
{
protected:
    // The one difference from ValuesFixture; the suites built on this class therefore run the same
    // steps on another claim.
    std::string fixtureName() const override { return "no-estimates.json"; }
};

// Like a row of the generic table, but with the form's title first, because the same prompt can
// answer differently by form: "RC CLAIM" gives "$0.00" on NFIP RC PROOF OF LOSS and an empty text
// on CONTENTS RC PROOF OF LOSS.
struct EmptyCase
{
    EmptyCase(const char *form_, const char *prompt_, const char *text_,
        std::optional<std::string> ptext_ = std::nullopt, bool found_ = true)
        : form(form_), prompt(prompt_), text(text_), ptext(std::move(ptext_)), found(found_)
    {
    }

    const char *form;
    const char *prompt;
    const char *text;
    std::optional<std::string> ptext;
    bool found;
};

void PrintTo(const EmptyCase &row, std::ostream *out)
{
    *out << row.form << ": \"" << row.prompt << '"';
}

// Four results must stay apart: a zero amount, an empty text that is found, a prompt that is not
// found, and the two blanks of an unmarked box. Of the three INS. QUAL R/C COV. boxes only N/A
// holds its X here.
const EmptyCase emptyCases[] = {
    {"", "CARRIER CONTACT", "Claims Examiner"}, // no carrier entry: found and empty, then the default
    {"", "CARRIER TELEPHONE #", ""},
    {"", "CARRIER ADDRESS", "", ""},
    {"", "ADJ CO OR CARRIER", "Bayou Adjusters"},
    {"", "LOSS DAY", ""}, // not 30 (December 1899)
    {"", "LOSS MONTH", ""},
    {"", "LOSS YEAR", ""},
    {"", "LOSS MONTH STRING", ""},
    {"", "DATE OF LOSS", ""},
    {"", " DATE/TIME WATER ENTERED BLDG.", ""},
    {"", "MERIDIAN", "AM"},
    {"", "BUILDING COVERAGE A", "$0.00"},
    {"", "ALE COVERAGE AMT", "$0.00"},
    {"", "A.L.E. RESERVE", "$0.00"},
    {"", "APS COVERAGE B", "", std::nullopt, false},
    {"", "CLAIM DEDUCT AMT", "", std::nullopt, false},
    {"", "PAYMENT RECOMMENDATION INITIAL AMT", "$0.00"},
    {"", "RCC RECOMMENDED", "$0.00"},
    {"", "FOUNDATION TYPE", ""},
    {"", "SIGNATURE", "", ""}, // no Graphics\SG0.DAT
    {"SHORT FORM REPORT", "LIVING AREA", "0.0"},
    {"P.I.L.R.", "CLAIM PAYABLE BLDG", "$0.00"},
    {"CIGNA < 10 REPORT", "PRICE PER SF", "", std::nullopt, false},
    {"PROPERTY LOSS NOTICE", "CONTENTS COVERAGE", "$0.00"},
    {"NFIP FINAL REPORT", "CONTENTS MAIN GROSS LOSS RCV", "$0.00"},
    {"NFIP FINAL REPORT", "CONTENTS MAIN RCV", "$0.00"},
    {"NFIP FINAL REPORT", "R/C CLAIM", "$0.00"},
    {"NFIP FINAL REPORT", "INS. QUAL R/C COV. YES X", "  "},
    {"NFIP FINAL REPORT", "INS. QUAL R/C COV. NO X", "  "},
    {"NFIP FINAL REPORT", "INS. QUAL R/C COV. N/A X", "X"},
    {"ICC ADJUSTER REPORT", "AMT PAID ICC COVERAGE D", "$0.00"},
    {"PROOF OF LOSS", "LOSS MONTH", ""}, // not "December"
    {"PROOF OF LOSS", "TOTAL POLICY COVERAGE AMT.", "$0.00"},
    {"PROOF OF LOSS", "TOTAL LOSS ACV", "$0.00"},
    {"SWORN STATEMENT OF LOSS W/SUB", "RC CLAIM", "$0.00"},
    {"CONTENTS RC PROOF OF LOSS", "RC CLAIM", ""}, // found and empty
    {"CONTENTS RC PROOF OF LOSS", "RISK TYPE", ""},
    {"NFIP RC PROOF OF LOSS", "RC CLAIM", "$0.00"},
};

class EmptyValuesTest : public NoEstimatesTest, public testcases::WithCase<EmptyCase>
{
};

CASE_TEST(EmptyValuesTest, GivesEmptyValuesWithoutRaising)
{
    // The row names the form first but ask takes the prompt first. Both are plain strings, so the
    // compiler would not notice a swap.
    const EmptyCase &row = GetParam();
    Answer answer;
    // The answer is declared before the macro because the later checks read it. ASSERT ends the
    // test on an exception, so those checks never compare an answer that was not filled.
    ASSERT_NO_THROW(answer = ask(row.prompt, row.form));
    EXPECT_EQ(answer.Found, row.found);
    EXPECT_EQ(answer.Text, row.text);
    EXPECT_EQ(answer.PText, row.ptext);
}

INSTANTIATE_CASES(NoEstimates, EmptyValuesTest, emptyCases);

// A loss date stored before the first day of the calendar (a damaged or foreign table) decodes to
// month 0: a prompt naming the month gives no name, as for an empty date, and reads no further
// than the month names.
struct DamagedLossDateCase
{
    // Becomes part of the test's name, for which GoogleTest requires unique names of letters,
    // digits and underscores.
    const char *name;
    std::int32_t dayNumber; // 1 is 1 January of the year 1
};

// Zero is the nearest day before the calendar's first, -1 the next, and -36500 lies 100 times 365
// days back, about a century.
const DamagedLossDateCase damagedLossDateCases[] = {
    {"DayZero", 0},
    {"DayBefore", -1},
    {"YearsBefore", -36500},
};

// Every form whose "LOSS MONTH" is a month's name, and the flood forms' generic one.
const char *const proofOfLossForms[] = {"PROOF OF LOSS", "PROOF OF LOSS W/FRAUD", "PROOF OF LOSS W/FRAUD (CA)",
    "(NY) PROOF OF LOSS W/FRAUD", "(NFIP) PROOF OF LOSS", "NFIP PROOF OF LOSS", "NFIP POL W/O NOTARY",
    "NFIP MTG PROOF OF LOSS", "NFIP RCBAP PROOF OF LOSS", "NFIP RCBAP POL W/O NOTARY", "WNC PROOF OF LOSS",
    "PUBLIC ADJUSTER PROOF OF LOSS", "SWORN PROOF OF LOSS", "TWIA - PROOF OF LOSS", "PROOF OF LOSS W/SUBROGATION",
    "SWORN STATEMENT OF LOSS W/SUB"};
// These are asked for "LOSS MONTH STRING", since the generic "LOSS MONTH" is a number. PROOF OF
// LOSS stands in both lists because it answers both prompts with a name.
const char *const genericForms[] = {"CLAIM FORM", "NFIP PRELIMINARY REPORT", "NFIP FINAL REPORT", "PROOF OF LOSS"};

class DamagedLossDateTest : public ValuesFixture, public testcases::WithCase<DamagedLossDateCase>
{
protected:
    // The base SetUp runs first because the claim table used below has to be ready. The damaged
    // date is then written between edit and post, before the test body asks anything.
    void SetUp() override
    {
        ValuesFixture::SetUp();
        db::Dataset &claim = *core::ClaimTable;
        claim.edit();
        claim.fieldByName("DateOfLoss").setAsDateTime(text::fromParadoxDate(GetParam().dayNumber));
        claim.post();
    }
};

// Each damaged date is tried on 16 forms with one prompt and 4 with the other. A fresh answer for
// each form keeps an earlier result from passing for a later one.
CASE_TEST(DamagedLossDateTest, NamesNoMonth)
{
    for (const char *form : proofOfLossForms) {
        Answer answer;
        ASSERT_NO_THROW(answer = ask("LOSS MONTH", form)) << form;
        EXPECT_TRUE(answer.Found) << form;
        EXPECT_EQ(answer.Text, "") << form;
    }
    for (const char *form : genericForms) {
        Answer answer;
        ASSERT_NO_THROW(answer = ask("LOSS MONTH STRING", form)) << form;
        EXPECT_TRUE(answer.Found) << form;
        EXPECT_EQ(answer.Text, "") << form;
    }
}

INSTANTIATE_CASES(Values, DamagedLossDateTest, damagedLossDateCases,
    [](const testing::TestParamInfo<DamagedLossDateCase> &row) { return std::string(row.param.name); });

// Tests the ends of the range, 1 and 12, their outer neighbours 0 and 13, and two values further
// out. It needs no claim, hence no fixture.
TEST(EnglishMonthNameTest, NamesTwelveMonthsAndNothingElse)
{
    EXPECT_EQ(values::EnglishMonthName(1), "January");
    EXPECT_EQ(values::EnglishMonthName(12), "December");
    for (const int month : {0, -1, 13, 1000})
        EXPECT_EQ(values::EnglishMonthName(month), "") << month;
}

using DamagedClaimTest = ValuesFixture;

// The counterpart of the "CARRIER CONTACT" row above: a phone book without a carrier gives the
// default "Claims Examiner", but a missing phone book must raise and not pass for an empty one.
TEST_F(DamagedClaimTest, AClaimWithoutItsPhoneBookStillRaises)
{
    // Removed after the fixture's SetUp, so the test relies on the phone book being read when a
    // prompt needs it.
    fs::remove(folder() / "CLAIMS" / "V1" / "LOCALPB.DB");
    values::FormFieldValues given;
    EXPECT_THROW(values::GetFormFieldValue("CARRIER CONTACT", "", 0, given), platform::DatabaseError);
    // Nothing else needs the phone book.
    EXPECT_EQ(ask("CLAIM NUMBER").Text, "FL-2024-0315");
}

} // namespace
} // namespace valuestest
