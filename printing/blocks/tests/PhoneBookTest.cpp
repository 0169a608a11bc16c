// The claim's phone book: each role's first row in table order, blank-marked values, memo lines,
// and parties the claim does not have.
#include "BlocksFixture.h"

#include <testcases/TestCases.h>

#include "printing/ReportBlocks.h"

#include <core/ClaimTables.h>
#include <text/Errors.h>

namespace blockstest {
namespace {

// fixtures/blocks-claims.json. Claim 1 (C1): carrier Coastal Mutual (address memo of three lines),
// Ana Reyes as adjuster and adjusting company, Bayside Builders as contractor, Lee k Tran as
// estimator, then "Second Contractor" playing contractor and estimator again. Claim 2 (C2): the
// carrier Delta Casualty with its address and contact last name marked blank (character 160), and
// nobody as contractor or estimator.
struct FieldCase
{
    int claimId;
    const char *role;
    const char *field;
    int line;
    const char *expected;
};

const FieldCase fieldCases[] = {
    {1, "Carrier", "Company", 0, "Coastal Mutual"},
    {1, "Carrier", "Address 2", 0, "400 Bay Street"},
    {1, "carrier", "address 2", 2, "Attn: Claims"},
    {1, "Carrier", "Address 2", 3, ""},
    {1, "Carrier", "Company", 1, ""},
    {1, "AdjCompany", "City 2", 0, "Daphne"},
    // The first contractor row wins over the later one.
    {1, "Contractor", "Company", 0, "Bayside Builders"},
    {1, "contractor", "Phone 1", 0, "251-555-0134"},
    {1, "MT Bool", "Last Name", 0, "Tran"},
    {2, "Carrier", "Address 2", 0, ""},
    {2, "Carrier", "City 2", 0, "Biloxi"},
    // No row plays the role: an ordinary claim without the party.
    {2, "Contractor", "Company", 0, ""},
    {2, "MT Bool", "Phone 1", 0, ""},
};

class PhoneBookFieldTest : public BlocksFixture, public testcases::WithCase<FieldCase>
{
};

CASE_TEST(PhoneBookFieldTest, ReadsTheRolesEntry)
{
    openClaim(GetParam().claimId);
    EXPECT_EQ(printing::GetPhoneBookField(GetParam().role, GetParam().field, GetParam().line), GetParam().expected);
}

INSTANTIATE_CASES(Roles, PhoneBookFieldTest, fieldCases);

struct PersonCase
{
    int claimId;
    const char *role;
    const char *expected;
};

const PersonCase personCases[] = {
    {1, "MT Bool", "Lee K. Tran"}, // the middle initial upper-cased
    {1, "Adjuster", "Ana Reyes"}, {1, "Carrier", ""}, // a company row without a contact
    {2, "Carrier", ""}, // the last name is marked blank
    {2, "MT Bool", ""}, // nobody plays the role
};

class PhoneBookPersonTest : public BlocksFixture, public testcases::WithCase<PersonCase>
{
};

CASE_TEST(PhoneBookPersonTest, NamesTheRolesContact)
{
    openClaim(GetParam().claimId);
    EXPECT_EQ(printing::GetPhoneBookPersonName(GetParam().role), GetParam().expected);
}

INSTANTIATE_CASES(Roles, PhoneBookPersonTest, personCases);

class PhoneBookTest : public BlocksFixture
{
};

TEST_F(PhoneBookTest, CountsTheLinesOfTheRolesField)
{
    openClaim(1);
    EXPECT_EQ(printing::CountPhoneBookFieldLines("Carrier", "Address 2"), 3);
    EXPECT_EQ(printing::CountPhoneBookFieldLines("Carrier", "Company"), 1);
    openClaim(2);
    EXPECT_EQ(printing::CountPhoneBookFieldLines("Contractor", "Address 2"), 0);
}

TEST_F(PhoneBookTest, OpenEntryStandsOnTheRolesFirstRow)
{
    openClaim(1);
    db::Dataset entry = printing::OpenPhoneBookEntry("Contractor");
    EXPECT_EQ(printing::FormatPhoneFields(entry, "Phone 1", "Ext 1"), "251-555-0134 Ext. 12");
    EXPECT_EQ(printing::FormatCityStateZipFields(entry, "City 2", "State 2", "Zip 2"), "Fairhope, AL 36532");
    EXPECT_EQ(
        printing::FormatPersonNameFields(entry, "First Name", "MI", "Last Name", printing::NameOrder::LastFirst), "");
    EXPECT_THROW(entry.edit(), platform::DatabaseError) << "the phone book is opened read only";
}

// Inside a scope a role's entry is read once and kept, even when the book changes under it (a print
// run never changes it); another claim's folder reads its own book; after the scope the change shows.
TEST_F(PhoneBookTest, AScopeReadsEachRolesEntryOnce)
{
    const auto renameContractor = [] {
        db::Dataset book;
        book.setDatabaseName(core::GetClaimFolder());
        book.setTableName("LOCALPB.DB");
        book.open();
        for (book.first(); !book.fieldByName("Contractor").asBoolean(); book.next()) {
        }
        book.edit();
        book.fieldByName("Company").setAsString("Renamed Builders");
        book.post();
    };
    openClaim(1);
    {
        const printing::PhoneBookScope run;
        EXPECT_EQ(printing::GetPhoneBookField("Contractor", "Company", 0), "Bayside Builders");
        renameContractor();
        {
            const printing::PhoneBookScope inner;
        }
        EXPECT_EQ(printing::GetPhoneBookField("Contractor", "Company", 0), "Bayside Builders");
        EXPECT_EQ(printing::CountPhoneBookFieldLines("Carrier", "Address 2"), 3);
        EXPECT_EQ(printing::GetPhoneBookPersonName("MT Bool"), "Lee K. Tran");
        openClaim(2);
        EXPECT_EQ(printing::GetPhoneBookField("Carrier", "City 2", 0), "Biloxi");
        EXPECT_EQ(printing::GetPhoneBookField("Contractor", "Company", 0), "");
        EXPECT_THROW(printing::GetPhoneBookField("Plumber", "Company", 0), platform::DatabaseError);
    }
    openClaim(1);
    EXPECT_EQ(printing::GetPhoneBookField("Contractor", "Company", 0), "Renamed Builders");
}

struct MissingCase
{
    int claimId;
    const char *role;
};

// No row plays the role on claim 2; no table field is named "Plumber" anywhere.
const MissingCase missingCases[] = {{2, "Contractor"}, {2, "MT Bool"}, {1, "Plumber"}};

class PhoneBookMissingRoleTest : public BlocksFixture, public testcases::WithCase<MissingCase>
{
};

CASE_TEST(PhoneBookMissingRoleTest, OpeningTheEntryRaisesNamingTheRole)
{
    openClaim(GetParam().claimId);
    try {
        [[maybe_unused]] db::Dataset entry = printing::OpenPhoneBookEntry(GetParam().role);
        FAIL() << "no error";
    } catch (const platform::DatabaseError &error) {
        EXPECT_EQ(std::string(error.what()), "Invalid Phone Book Field - " + std::string(GetParam().role));
    }
}

INSTANTIATE_CASES(Roles, PhoneBookMissingRoleTest, missingCases);

TEST_F(PhoneBookTest, ARoleTheTableDoesNotKnowStillRaisesForFieldReads)
{
    openClaim(1);
    EXPECT_THROW(printing::GetPhoneBookField("Plumber", "Company", 0), platform::DatabaseError);
    EXPECT_THROW(printing::GetPhoneBookField("Carrier", "Fax 9", 0), platform::DatabaseError);
}

TEST_F(PhoneBookTest, AClaimWithoutAPhoneBookRaises)
{
    openClaim(4); // C4 holds no LOCALPB.DB
    EXPECT_THROW(printing::GetPhoneBookField("Carrier", "Company", 0), platform::DatabaseError);
}

} // namespace
} // namespace blockstest
