#include "ValuesFixture.h"

#include <text/Errors.h>

namespace valuestest {
namespace {

// no-estimates.json: no estimate marked for forms, no carrier in the phone book, an empty
// DateOfLoss and TimeOfLoss, PM not set.
class NoEstimatesTest : public ValuesFixture
{
protected:
    std::string fixtureName() const override { return "no-estimates.json"; }
};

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

class EmptyValuesTest : public NoEstimatesTest, public testing::WithParamInterface<EmptyCase>
{
};

TEST_P(EmptyValuesTest, GivesEmptyValuesWithoutRaising)
{
    const EmptyCase &row = GetParam();
    Answer answer;
    ASSERT_NO_THROW(answer = ask(row.prompt, row.form));
    EXPECT_EQ(answer.Found, row.found);
    EXPECT_EQ(answer.Text, row.text);
    EXPECT_EQ(answer.PText, row.ptext);
}

INSTANTIATE_TEST_SUITE_P(NoEstimates, EmptyValuesTest, testing::ValuesIn(emptyCases));

using DamagedClaimTest = ValuesFixture;

TEST_F(DamagedClaimTest, AClaimWithoutItsPhoneBookStillRaises)
{
    fs::remove(folder() / "CLAIMS" / "V1" / "LOCALPB.DB");
    values::FormFieldValues given;
    EXPECT_THROW(values::GetFormFieldValue("CARRIER CONTACT", "", 0, given), platform::DatabaseError);
    // Nothing else needs the phone book.
    EXPECT_EQ(ask("CLAIM NUMBER").Text, "FL-2024-0315");
}

} // namespace
} // namespace valuestest
