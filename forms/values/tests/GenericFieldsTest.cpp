/*
 * Checks what the generic prompts answer for the claim in values-claim.json. Each row of a table
 * goes through ask, and the Found, Text and PText of its answer are compared with the row. Two
 * further tests cover what the table cannot hold: that the full prompt list is found, and that the
 * date prompts follow the current day. The expected amounts depend on the claim data, so a change
 * to that file means working out the rows again.
 */
#include "ValuesFixture.h"

#include <testcases/TestCases.h>

#include "GenericClaimFields.h"

#include <QDate>

namespace valuestest {
namespace {

// One prompt and the whole answer expected for it. The prompt is matched as written, blanks
// included: "MAIL  ADDRESS" with two blanks is found, with one it is not.
struct FieldCase
{
    // The defaults keep the common row to two strings: {"CAT NO", "CAT-24"} expects that text, no
    // PText and Found true. {"ADJ CO STREET", "", "1 Main St, Suite 4"} expects an empty Text and
    // the street in PText. A row for an unknown prompt has to write std::nullopt out, because
    // found comes after ptext.
    FieldCase(const char *prompt_, const char *text_, std::optional<std::string> ptext_ = std::nullopt,
        bool found_ = true)
        : prompt(prompt_), text(text_), ptext(std::move(ptext_)), found(found_)
    {
    }

    // Both pointers are kept without a copy, so rows must be built from string literals or other
    // text that outlives the table.
    const char *prompt;
    const char *text;
    // No value means that the answer must carry no PText at all, which differs from an empty one:
    // MENTORSIGNATURE expects "" here, BEHALF FIELD expects nothing. In this table a row with a
    // PText always expects an empty Text.
    std::optional<std::string> ptext;
    // Tells a known prompt with nothing to print from an unknown one, since both give an empty
    // Text.
    bool found;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FieldCase; without it a failure would show the row as raw bytes. The quotes make a leading blank
// in the prompt visible.
void PrintTo(const FieldCase &row, std::ostream *out)
{
    *out << '"' << row.prompt << '"';
}

// Today's date in the form the date prompts print, with two-digit month and day and a four-digit
// year: 5 March 2024 gives "03/05/2024".
std::string todayText()
{
    // In a Qt format MM is the month and lower-case mm the minutes, so the letter case matters
    // here.
    return QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")).toStdString();
}

// values-claim.json. Estimates used on forms: building (coverage 1: limit 250,000, fixed deductible
// 1,250, reserve 40,000), A.P.S. (child coverage 2: 10 % of 250,000 = 25,000, deductible 500, no
// reserve of its own), contents (coverage 3: 100,000, 1 % deductible = 1,000, reserve 15,000),
// A.L.E. (coverage 4: 20,000, no deductible, reserve 5,000).
// Claim payable: building ACV 50,000 + 3,000 (overhead) + 1,000 (tax) - salvage 500 - deductible
// 1,250 + removal 250 = 52,500; A.P.S. 4,000 - user deductible 300 = 3,700, cut to its applicable
// limit 3,000; contents 9,000 - user salvage 200 - deductible 1,000 = 7,800; A.L.E. 2,500 - salvage
// 100 = 2,400: 65,700.
// RCC: building min(recoverable 8,000, remaining 250,000 - 200,000 - 3,000) = 8,000; A.P.S.
// (forced) min(1,000, 25,000 - 3,000) = 1,000: 9,000.
const FieldCase genericCases[] = {
    {" DATE/TIME WATER ENTERED BLDG.", "03/15/2024 02:30 PM"},
    {"2ND INSURED NAME", "Ruth Smith"},
    {"A.L.E. RESERVE", "$5,000.00"},
    {"A.P.S. RESERVE", "$0.00"}, // a child coverage has no reserve
    {"ADJUSTING FIRM ADDRESS", "", "1 Main St\r\nSuite 4\r\nDallas, TX 75201"},
    {"ADJUSTER LOCAL NUMBER", "251-555-0508"},
    {"ADJUSTER CELL NUMBER", "251-555-0505"},
    {"ADJUSTER WORK NUMBER", "251-555-0501"},
    {"ADJUSTER FAX NUMBER", "251-555-0503"},
    {"ADJUSTER EMAIL", "ana@bayou.example"},
    {"ADJUSTER TAX ID NO.", "12-3456789"},
    {"ADJ CO TAX ID", "75-0000001"},
    {"ADJUSTER'S SSN", "123-45-6789"},
    {"ADJ CO OR CARRIER", "Bayou Adjusters"},
    {"ADJ CO OR CARRIER STREET", "", "1 Main St\r\nSuite 4"},
    {"ADJ CO OR CARRIER ZIP", "75201"},
    {"ADJ CO ADDRESS", "", "1 Main St, Suite 4, Dallas, TX 75201"},
    {"ADJ CO STREET", "", "1 Main St, Suite 4"},
    {"ADJ CO CSZ", "", "Dallas, TX 75201"},
    {"ADJUSTER MAILING ADDRESS", "", "PO Box 77, Suite 2, Daphne, AL 36526"},
    {"ADJUSTING COMPANY NAME", "Bayou Adjusters"},
    {"ADJUSTER NAME", "Ana L. Reyes"}, // the middle initial upper-cased
    {"ADJUSTER FILE NO", "FL-2024-0315"},
    {"ADJUST FIRM FAX", "214-555-0103"},
    {"ADJUST FIRM EMAIL", "office@bayou.example"},
    {"ADJ EMAIL", "ana@bayou.example"},
    {"ADJUST FIRM TELEPHONE", "214-555-0100"},
    {"ADJUSTERS LICENSE NO", "ADJ-9"},
    {"ADJUSTERS NFIP LICENSE NO", "Y-1234"},
    {"ADJUSTING FIRM CITY", "", "Dallas"},
    {"AGENTS NAME", "Dana R. Cole"},
    {"AGENCY NAME", "Cole Agency"},
    {"AGENCY LOCATION", "", "12 Main St, Suite 5"}, // the empty middle line left out
    {"ALL INSUREDS", "John Q. Smith & Ruth Smith & Paul T. Vance"},
    {"ALE COVERAGE AMT", "$20,000.00"},
    {"APS COVERAGE B", "$25,000.00"},
    {"APPLICABLE FORM", "Dwelling"},
    {"HLV FILE", "HX-77"},
    {"BEHALF FIELD", ""},
    {"BUILDING COVERAGE A", "$250,000.00"},
    {"BRANCH NAME", "Mobile Office"},
    {"BLDG. DEDUCTIBLE AMT.", "$1,250.00"},
    {"BUILDING RESERVE", "$40,000.00"},
    // The carrier's address starts with an empty line: the separator comes first.
    {"CARRIER ADDRESS", "", ", PO Box 9, Mobile, AL 36601"},
    {"CARRIER STREET", "", ", PO Box 9"},
    {"CARRIER MAILING ADDRESS", "", ", PO Box 9\r\nMobile, AL 36601"},
    {"CARRIER CONTACT", "Claims Examiner"}, // the carrier entry has no person name
    {"CARRIER TELEPHONE #", "251-555-0900"},
    {"CARRIER NAME", "Gulf Mutual"},
    {"CARRIER FAX #", ""}, // begins with character 160
    {"CARRIER EMAIL", "claims@gulf.example"},
    {"CAT NO", "CAT-24"},
    {"CLAIMANT HOME PHONE", "251-555-0101"},
    {"CLAIMANT WORK PHONE", "251-555-0102"},
    {"CLAIM DEDUCT AMT", "$1,250.00"},
    {"CLAIM NUMBER", "FL-2024-0315"},
    {"CONT. COVERAGE AMT.", "$100,000.00"},
    {"CONT. DEDUCTIBLE AMT", "$1,000.00"},
    {"CONTENTS RESERVE", "$15,000.00"},
    {"COV. TERM FROM", "01/01/2024"},
    {"CONTRACTOR MAILING ADDRESS", "", "9 Dock Lane\r\nFairhope, AL 36532"},
    {"CONTRACTOR LICENSE", "GC-8"},
    {"CONTRACTOR NAME", "Bayside Builders"}, // no person name: the company
    {"CONTACT DATE", "03/16/2024"},
    {"DATE OF CONTACT", "03/16/2024"},
    {"DATE OF LOSS", "03/15/2024"},
    {"DATE ASSIGNED", "03/15/2024"},
    {"DATE RECEIVED", "03/17/2024"},
    {"DATE INSPECTED", "03/18/2024"},
    {"DATE TIME OF LOSS", "03/15/2024 at 2:30:00 PM"},
    {"ENGRAINED NAME", "Bayou Adjusters"},
    {"FORWARD ADDRESS 2", "  PO Box 12"}, // CR LF as two blanks
    {"FORWARD CITY STATE ZIP 2", "Daphne, AL 36526"},
    {"FOUNDATION TYPE", "Slab"},
    {"FORWARD ADVANCE TO", "", "Bayou Adjusters\r\n1 Main St\r\nSuite 4\r\nDallas, TX 75201"},
    {"INSURED MORTGAGEE(S)", "First Federal & Second Savings / John Q. Smith"},
    {"INSURED NAME", "John Q. Smith"},
    {"INSURED NAME LFM", "Smith, John Q."},
    {"INSURED CELL PHONE", "251-555-0104"},
    {"INSURED PROPERTY ADDRESS", "12 Harbor Rd    Unit 4\nMobile, AL 36602"},
    {"INSURED MAIL CITY STATE ZIP ADDRESS", "Mobile, AL 36602"},
    {"INSURED MAILING ADDRESS", "SAME AS ABOVE"},
    {"INSURED MAIL STREET ADDRESS", "", "12 Harbor Rd, Unit 4"},
    {"INSURED ADDRESS", "", "12 Harbor Rd\r\n\r\nUnit 4\r\nMobile, AL 36602"},
    {"INTEREST DETAIL", "First Federal & Second Savings"},
    {"LOSS DATE", "03/15/2024"},
    {"LOSS DAY", "15"},
    {"LOSS MONTH", "3"},
    {"LOSS MONTH STRING", "March"},
    {"LOSS YEAR", "2024"},
    {"LOSS PAYEE NAME", "John Q. Smith & Ruth Smith & Paul T. Vance"}, // no loss payee
    {"LOSS LOCATION", "", "40 Shore Dr\r\nLot 9\r\nGulf Shores, AL 36542"},
    {"LOSS CSZ", "Gulf Shores, AL 36542"},
    {"LOSS ADDRESS 1 LINE", "", "40 Shore Dr, Lot 9, Gulf Shores, AL 36542"},
    {"LOSS CITY", "Gulf Shores"},
    {"LOSS STREET", "", "40 Shore Dr\r\nLot 9"},
    {"LOSS STREET 1 LINE", "", "40 Shore Dr, Lot 9"},
    {"LOSS TYPE", "Flood"},
    {"MAIL  ADDRESS", "", "12 Harbor Rd, Unit 4"},
    {"MAIL STATE", "AL"},
    {"MAILING ADDRESS 1 LINE", "", "12 Harbor Rd, Unit 4, Mobile, AL 36602"},
    {"MERIDIAN", "PM"},
    {"MENTORNAME", "Mary Mentor"},
    {"MENTORNFIPLIC", "NF-42"},
    {"MENTORSIGNATURE", "", ""}, // no Graphics\SGM0.DAT: empty, found
    {"MORTAGAGEE(S)", "First Federal & Second Savings"},
    {"MORTGAGEE_2", "Second Savings"},
    {"NAME OF SERVICING OFFICE", "Bayou Adjusters"},
    {"OCCUPANCY DETAIL", "Single Family"},
    {"PAYMENT RECOMMENDATION INITIAL AMT", "$65,700.00"},
    {"PERSONAL PROPERTY RESERVE", "$15,000.00"},
    {"POLICY NUMBER", "P-100"},
    {"POLICY TERM", "01/01/2024 - 01/01/2025"},
    {"PRODUCERS CSZ", "Mobile, AL 36602"},
    {"PRODUCERS PHONE NO", "251-555-0111"},
    {"PRODUCERS PHONE EXT", "7"},
    {"RCC RECOMMENDED", "$9,000.00"},
    {"SPOUCE NAME LFM", "Smith, Ruth"},
    {"TIME OF LOSS", "2:30:00 PM"},
    {"TYPE OF LOSS", "Flood"},
    {"WORK TELEPHONE #", "251-555-0102"},
    {"DATE/TIME WATER ENTERED BLDG.", "", std::nullopt, false}, // without its leading blank
    {"MAIL ADDRESS", "", std::nullopt, false},                  // one blank only
    {"", "", std::nullopt, false},
};

// Joins the claim set up by ValuesFixture with the row that GetParam returns.
class GenericFieldsTest : public ValuesFixture, public testcases::WithCase<FieldCase>
{
};

// Compares the three parts of the answer on their own. With EXPECT rather than ASSERT, one wrong
// part does not hide the others.
CASE_TEST(GenericFieldsTest, AnswersThePromptFromTheClaim)
{
    const FieldCase &row = GetParam();
    const Answer answer = ask(row.prompt);
    EXPECT_EQ(answer.Found, row.found);
    EXPECT_EQ(answer.Text, row.text);
    // Compares two optionals: an absent PText equals only another absent one, so an answer with an
    // empty PText fails a row that expects none.
    EXPECT_EQ(answer.PText, row.ptext);
}

INSTANTIATE_CASES(ValuesClaim, GenericFieldsTest, genericCases);

using EveryGenericFieldTest = ValuesFixture;

// The table above has rows for part of the prompts only, so this test walks the whole list and
// asks just for Found. It needs a claim with its estimates: on no-estimates.json, "APS COVERAGE B"
// and "CLAIM DEDUCT AMT" are not found.
TEST_F(EveryGenericFieldTest, AllTwoHundredTwentyAreFoundOnAFullClaim)
{
    const std::vector<std::string_view> prompts = values::GenericFieldPrompts();
    // Catches a prompt dropped from or added to the list, which the loop alone would not notice.
    // Whoever changes the list on purpose changes this number too.
    EXPECT_EQ(prompts.size(), 220u);
    // The view is copied into a string because std::string has no implicit conversion from
    // std::string_view. The loop goes on after a failure, so one run names every prompt that is
    // not found.
    for (std::string_view prompt : prompts)
        EXPECT_TRUE(ask(std::string(prompt)).Found) << '"' << prompt << '"';
}

using TodayTest = ValuesFixture;

// These prompts are kept out of genericCases because their answer changes from day to day, while
// the rows there hold fixed text.
TEST_F(TodayTest, TheDateFieldsGiveTodaysShortDate)
{
    // The five prompts must all give the same date, taken from the clock and not from the claim,
    // whose own dates lie in March 2024.
    for (const char *prompt : {"DATE OF REPORT", "DATE OF FORM", "DATE", "TODAY DATE", "TODAYS DATE"}) {
        const Answer answer = ask(prompt);
        EXPECT_TRUE(answer.Found) << prompt;
        EXPECT_EQ(answer.Text, todayText()) << prompt;
    }
}


} // namespace
} // namespace valuestest
