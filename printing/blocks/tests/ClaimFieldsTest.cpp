// What the blocks read from the claim row and other tables: insured names, memo lines, memo
// buffers, the loss type, policy tests and the estimate date.
#include "BlocksFixture.h"

#include <testcases/TestCases.h>

#include "printing/ReportBlocks.h"

#include <core/ClaimTables.h>
#include <text/Errors.h>

#include <QDate>

namespace blockstest {
namespace {

using printing::NameOrder;

// One party of one claim with its name in both orders. Parties 0 and 5 lie just outside the valid
// 1 to 4 and give an empty name, as a missing claimant does. Initials get a period, and a party
// with only an initial and a last name shows the initial in first-last order alone: "P. Vance" but
// "Vance".
struct InsuredCase
{
    int claimId;
    int party;
    const char *firstLast;
    const char *lastFirst;
};

// fixtures/blocks-claims.json: claim 1 John Q Smith, Ruth Smith, initial P with Vance, no
// claimant; claim 2 the claimant Mary E Doe.
const InsuredCase insuredCases[] = {
    {1, 1, "John Q. Smith", "Smith, John Q."},
    {1, 2, "Ruth Smith", "Smith, Ruth"},
    {1, 3, "P. Vance", "Vance"},
    {1, 4, "", ""},
    {2, 4, "Mary E. Doe", "Doe, Mary E."},
    {1, 0, "", ""},
    {1, 5, "", ""},
};

class InsuredNameTest : public BlocksFixture, public testcases::WithCase<InsuredCase>
{
};

CASE_TEST(InsuredNameTest, NamesTheParty)
{
    // The claim must be opened first, as GetInsuredName takes only the party and the order and
    // reads the current claim row.
    openClaim(GetParam().claimId);
    EXPECT_EQ(printing::GetInsuredName(GetParam().party, NameOrder::FirstLast), GetParam().firstLast);
    EXPECT_EQ(printing::GetInsuredName(GetParam().party, NameOrder::LastFirst), GetParam().lastFirst);
}

INSTANTIATE_CASES(Parties, InsuredNameTest, insuredCases);

// Lines count from 0. A line past the end or below 0 gives an empty string, and a plain text field
// behaves like a memo of one line.
struct LineCase
{
    const char *field;
    int line;
    const char *expected;
};

// Claim 1: "Lstreet" is a memo "12 Harbor Road" CR LF "Unit 4"; "lCity" a text field "Mobile".
const LineCase lineCases[] = {
    {"Lstreet", 0, "12 Harbor Road"},
    {"Lstreet", 1, "Unit 4"},
    {"Lstreet", 2, ""},
    {"Lstreet", -1, ""},
    {"lCity", 0, "Mobile"},
    {"lCity", 1, ""},
};

class FieldLineTest : public BlocksFixture, public testcases::WithCase<LineCase>
{
};

CASE_TEST(FieldLineTest, ReadsOneLine)
{
    openClaim(1);
    // The field is taken from the table just opened, so the same function is tried on a memo and
    // on a text field.
    EXPECT_EQ(
        printing::GetFieldLine(core::ClaimTable->fieldByName(GetParam().field), GetParam().line), GetParam().expected);
}

INSTANTIATE_CASES(MemoAndText, FieldLineTest, lineCases);

class ClaimFieldsTest : public BlocksFixture
{
};

TEST_F(ClaimFieldsTest, CountsTheLinesOfMemoAndTextFields)
{
    openClaim(1);
    EXPECT_EQ(printing::CountFieldLines(core::ClaimTable->fieldByName("Lstreet")), 2);
    EXPECT_EQ(printing::CountFieldLines(core::ClaimTable->fieldByName("lCity")), 1);
    // Opening claim 2 replaces the global table, so the field is fetched again. Its street has no
    // line break and counts as one line.
    openClaim(2);
    EXPECT_EQ(printing::CountFieldLines(core::ClaimTable->fieldByName("Lstreet")), 1);
}

// The memo has 22 characters: 14, then CR and LF, then 6. Size 100 holds it whole with each
// control character turned into one blank. Size 8 leaves 7 characters, and size 16 leaves 15, the
// last being the blanked CR. Sizes 1 and 0 leave no room for text and give an empty string.
TEST_F(ClaimFieldsTest, MemoBufferHoldsOneCharacterLessThanItsSizeWithControlsBlanked)
{
    openClaim(1);
    db::Dataset &claim = *core::ClaimTable;
    EXPECT_EQ(printing::ReadMemoToBuffer(claim, "Lstreet", 100), "12 Harbor Road  Unit 4");
    EXPECT_EQ(printing::ReadMemoToBuffer(claim, "Lstreet", 8), "12 Harb");
    EXPECT_EQ(printing::ReadMemoToBuffer(claim, "Lstreet", 16), "12 Harbor Road ");
    EXPECT_EQ(printing::ReadMemoToBuffer(claim, "Lstreet", 1), "");
    EXPECT_EQ(printing::ReadMemoToBuffer(claim, "Lstreet", 0), "");
    // ReadMemoText is the counterpart without a size: it neither cuts the text nor blanks the CR
    // LF.
    EXPECT_EQ(printing::ReadMemoText(claim, "Lstreet"), "12 Harbor Road\r\nUnit 4");
}

TEST_F(ClaimFieldsTest, MemoTextWrittenReadsBack)
{
    // The row is changed through a table of its own, not through the global one, so the read at
    // the end has to come from the database.
    db::Dataset claims;
    claims.setDatabaseName(folder());
    claims.setTableName("claims.db");
    claims.open();
    ASSERT_TRUE(claims.findKey({2}));
    // The field is set between edit and post, and claim 2 is opened only after post, so that the
    // new table sees the stored text.
    claims.edit();
    printing::SetMemoText(claims.fieldByName("Lstreet"), "1 Quay\r\nBack lot");
    claims.post();
    openClaim(2);
    EXPECT_EQ(printing::ReadMemoText(*core::ClaimTable, "Lstreet"), "1 Quay\r\nBack lot");
}

// The stored type is printed without its outer blanks. The type "user defined" gives way to the
// user's own text, but only when that text is not blank; otherwise the stored words themselves are
// printed.
TEST_F(ClaimFieldsTest, LossTypeTakesTheUserDefinedTypeWhenOneIsGiven)
{
    openClaim(1); // "user defined", " Tidal surge "
    EXPECT_EQ(printing::GetLossTypeText(), "Tidal surge");
    openClaim(2); // " Wind "
    EXPECT_EQ(printing::GetLossTypeText(), "Wind");
    openClaim(3); // "USER DEFINED" with a blank user-defined type
    EXPECT_EQ(printing::GetLossTypeText(), "USER DEFINED");
}

// Apart from the one row with a date, each check takes away something the function needs: an open
// table, a filled date, the table itself, or the field. None of them may raise; each gives today's
// date.
TEST_F(ClaimFieldsTest, EstimateDateFallsBackToToday)
{
    const std::string today = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")).toStdString();
    db::Dataset dates;
    // This table belongs to one claim and lies in that claim's folder, not beside claims.db.
    dates.setDatabaseName(claimFolder("C1"));
    dates.setTableName("EstimateDates.db");
    EXPECT_EQ(printing::GetDateOfEstimate(&dates), today) << "a closed table";
    dates.open();
    ASSERT_TRUE(dates.findKey({1}));
    EXPECT_EQ(printing::GetDateOfEstimate(&dates), "04/02/2024");
    ASSERT_TRUE(dates.findKey({2}));
    EXPECT_EQ(printing::GetDateOfEstimate(&dates), today) << "an empty date";
    EXPECT_EQ(printing::GetDateOfEstimate(nullptr), today);
    openClaim(1);
    EXPECT_EQ(printing::GetDateOfEstimate(core::ClaimTable.get()), today) << "a table without the field";
}

// SetUp leaves the claim table empty and this test opens none, so both calls meet a missing claim
// and must raise rather than return an empty name or false.
TEST_F(ClaimFieldsTest, ReadingWithoutAnOpenClaimRaises)
{
    EXPECT_THROW(printing::GetInsuredName(1, NameOrder::FirstLast), platform::DatabaseError);
    EXPECT_THROW(printing::IsFloodPolicy(), platform::DatabaseError);
}

// Only claimId selects the data; policyType is not compared, it just tells the reader of a failure
// which text the claim holds.
struct PolicyCase
{
    int claimId;
    const char *policyType; // as stored, for the reader
    bool flood;
    bool icc;
};

// The rows mark where the match begins and ends. Case does not matter, and text after the word is
// allowed, as in "Flood - NFIP". "Floor covering" and "Floo" share only four letters with "flood",
// and "IC" is one letter short of "icc". An ICC policy also counts as flood, while a flood policy
// is not ICC.
const PolicyCase policyCases[] = {
    {1, "Flood - NFIP", true, false},
    {2, "icc coverage", true, true},
    {3, "Floor covering", false, false},
    {4, "FLOOD", true, false},
    {5, "Floo", false, false},
    {6, "IC", false, false},
    {7, "Homeowners", false, false},
    {8, "(null)", false, false},
};

class PolicyTypeTest : public BlocksFixture, public testcases::WithCase<PolicyCase>
{
};

CASE_TEST(PolicyTypeTest, TellsFloodAndIccPolicies)
{
    // Both tests read the current claim and take no argument, so one opened claim serves the two
    // checks.
    openClaim(GetParam().claimId);
    EXPECT_EQ(printing::IsFloodPolicy(), GetParam().flood) << GetParam().policyType;
    EXPECT_EQ(printing::IsIccPolicy(), GetParam().icc) << GetParam().policyType;
}

INSTANTIATE_CASES(PolicyTypes, PolicyTypeTest, policyCases);

} // namespace
} // namespace blockstest
