// A stored text ends at its first NUL: what a memo keeps after it is what is left of an older,
// longer note, and no form prints it. Each row stores "<kept>\0Leftovers" in a street memo of
// claim 1 of values-claim.json and asks a prompt that reads it: the answer holds the kept street
// only. The loss is at Gulf Shores, AL 36542, the insured in Mobile, AL 36602.
#include "ValuesFixture.h"

#include <testcases/TestCases.h>

#include <core/ClaimTables.h>
#include <db/Dataset.h>

#include <optional>
#include <string>

namespace valuestest {

// Its own namespace: the test binary is built in batches of files, whose private names must differ.
namespace storedtexts {

struct StoredTextCase
{
    const char *prompt;
    const char *field;
    const char *kept;
    const char *text;
    std::optional<std::string> ptext;
};

void PrintTo(const StoredTextCase &row, std::ostream *out)
{
    *out << '"' << row.prompt << '"';
}

const StoredTextCase storedTextCases[] = {
    {"LOSS STREET", "LStreet", "40 Shore Dr", "", "40 Shore Dr"},
    {"LOSS LOCATION", "LStreet", "40 Shore Dr", "", "40 Shore Dr\r\nGulf Shores, AL 36542"},
    // Its lines joined by ", ": the stale bytes would be a line of their own.
    {"LOSS STREET 1 LINE", "LStreet", "40 Shore Dr\r\nLot 9", "", "40 Shore Dr, Lot 9"},
    // Read into a buffer whose control characters become blanks: the NUL would be one.
    {"INSURED PROPERTY ADDRESS", "Primary Ins Street", "12 Harbor Rd", "12 Harbor Rd\nMobile, AL 36602", std::nullopt},
    {"INSURED MAIL STREET ADDRESS", "Primary Ins Street", "12 Harbor Rd", "", "12 Harbor Rd"},
};

class StoredTextTest : public ValuesFixture, public testcases::WithCase<StoredTextCase>
{
protected:
    // The claim row's street holds the kept text, a NUL and a stale word.
    static void storeTextWithStaleBytes(const StoredTextCase &row)
    {
        core::ClaimTable->edit();
        core::ClaimTable->fieldByName(row.field).setBytes(std::string(row.kept) + '\0' + "Leftovers");
        core::ClaimTable->post();
    }
};

CASE_TEST(StoredTextTest, AnswersWithTheTextUpToItsNul)
{
    const StoredTextCase &row = GetParam();
    storeTextWithStaleBytes(row);
    const Answer answer = ask(row.prompt);
    EXPECT_TRUE(answer.Found);
    EXPECT_EQ(answer.Text, row.text);
    EXPECT_EQ(answer.PText, row.ptext);
}

INSTANTIATE_CASES(ClaimStreets, StoredTextTest, storedTextCases);

} // namespace storedtexts

} // namespace valuestest
