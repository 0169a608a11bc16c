// A stored text ends at its first NUL: what a memo keeps after it is what is left of an older,
// longer note, and no merged document prints it. Each row stores "<kept>\0Leftovers" in a memo of
// claim 1 of the merge fixture and merges the field that reads it: the text is the kept one.
#include "MergeFixture.h"

#include <testcases/TestCases.h>

#include <db/Dataset.h>

#include <string>

namespace mergetest {

// Its own namespace: the test binary is built in batches of files, whose private names must differ.
namespace storedtexts {

struct StoredTextCase
{
    const char *name;
    const char *folder; // under the claims database: "" for claims.db, else the claim's folder
    const char *table;
    const char *textBefore; // the row's memo, as the fixture has it, before the kept text is stored
    const char *field;
    const char *kept;
    MergeRow merge;
    const char *expected;
};

const StoredTextCase storedTextCases[] = {
    {"ClaimMemo", "", "claims.db", "Roof first.\r\nThen the floors.", "ClaimNotes", "Roof first.",
        {1, 0, "", "ClaimNotes", "MEMO", 0}, "Roof first."},
    // Code 245, the insured's street: its lines joined by ", ".
    {"AddressLines", "", "claims.db", "12 Harbor Road\r\n\r\nUnit 4", "Primary Ins Street", "12 Harbor Road\r\nUnit 4",
        {0, 245, "", "", "", 0}, "12 Harbor Road, Unit 4"},
    {"OtherTableMemo", "CLAIMS/C1", "Rm.db", "Cabinets\r\nand counters", "Notes", "Cabinets",
        {0, 611, "Rm.db", "Notes", "MEMO", 0}, "Cabinets"},
    // Code 266, the next open diary entry's description.
    {"DiaryDescription", "CLAIMS/C1", "MTDiary.DB", "Call the insured\r\nabout the roof", "Description",
        "Call the insured", {0, 266, "", "", "", 0}, "Call the insured"},
};

class StoredTextTest : public MergeFixture, public testcases::WithCase<StoredTextCase>
{
protected:
    // The memo that holds the row's text before gets the kept text, a NUL and a stale word.
    void storeTextWithStaleBytes(const StoredTextCase &row)
    {
        db::Dataset table;
        table.setDatabaseName(folder() / row.folder);
        table.setTableName(row.table);
        table.open();
        table.first();
        while (!table.eof() && table.fieldByName(row.field).asBytes() != row.textBefore)
            table.next();
        ASSERT_FALSE(table.eof()) << row.table << " holds no \"" << row.textBefore << '"';
        table.edit();
        table.fieldByName(row.field).setBytes(std::string(row.kept) + '\0' + "Leftovers");
        table.post();
        claim(1).refresh();
    }
};

CASE_TEST(StoredTextTest, MergesTheTextUpToItsNul)
{
    const StoredTextCase &row = GetParam();
    storeTextWithStaleBytes(row);
    EXPECT_EQ(valueOf(1, row.merge), row.expected);
}

INSTANTIATE_CASES(Memos, StoredTextTest, storedTextCases,
    [](const testing::TestParamInfo<StoredTextCase> &row) { return std::string(row.param.name); });

} // namespace storedtexts

} // namespace mergetest
