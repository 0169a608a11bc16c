/*
 * Checks how text passes between a table's own code page and the Windows-1252 strings a cursor
 * hands out. The first fixture starts from an empty code page 850 table and follows single
 * characters through set, post and read. The second runs each test on rows in code pages 850, 866
 * and 437 whose names and notes Windows-1252 cannot hold, so a trip through the cursor's strings
 * would lose bytes. Results are mostly checked by opening the file again as a paradox::Table,
 * which gives the stored bytes without conversion.
 */
#include "TestTables.h"

#include <testcases/TestCases.h>

#include "text/Errors.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

class CodePageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The trailing 850 is the table's code page. The table is written without rows, so record
        // 0 is the first one a test adds.
        layout = {"Names.db", {dbtest::typed("ID", paradox::FieldType::Long), dbtest::alpha("Name", 20),
                             dbtest::typed("Notes", paradox::FieldType::Memo)},
                1, {}, 850};
        dbtest::writeParadoxTable(folder.path() / layout.fileName, layout, {});
    }
    // Reads the name past the cursor's conversion. The table must hold a record whose name is not
    // null, since std::get throws for any other alternative.
    std::string storedName()
    {
        paradox::Table table = paradox::Table::open(folder.path() / layout.fileName);
        return std::get<std::string>(table.record(0).at(1));
    }
    dbtest::TempFolder folder;
    dbtest::TableLayout layout;
};

TEST_F(CodePageTest, TextIsStoredInTheTablesCodePageAndReadAsWindows1252)
{
    db::Dataset names = dbtest::openTable(folder.path(), layout.fileName);
    names.append();
    names.fieldByName("ID").setAsInteger(1);
    names.fieldByName("Name").setAsString("Caf\xE9 \xC4");   // é Ä in Windows-1252
    names.fieldByName("Notes").setAsString("na\xEFve");       // ï
    names.post();
    EXPECT_EQ(storedName(), "Caf\x82 \x8E"); // é Ä in code page 850

    // A new cursor has to read from the file, so this checks the conversion back and not a value
    // the first cursor still holds.
    db::Dataset again = dbtest::openTable(folder.path(), layout.fileName);
    EXPECT_EQ(again.fieldByName("Name").asString(), "Caf\xE9 \xC4");
    EXPECT_EQ(again.fieldByName("Notes").asString(), "na\xEFve");
}

TEST_F(CodePageTest, ACharacterWindows1252LacksReadsAsQuestionMark)
{
    {
        // The inner block closes this table before the cursor opens the same file.
        paradox::Table table = paradox::Table::open(folder.path() / layout.fileName);
        table.insert({std::int32_t{1}, std::string("\xB0\xB1 box"), paradox::Value()}); // shade characters
    }
    db::Dataset names = dbtest::openTable(folder.path(), layout.fileName);
    EXPECT_EQ(names.fieldByName("Name").asString(), "?? box");
}

TEST_F(CodePageTest, ACharacterTheTablesCodePageLacksIsRefusedOnPost)
{
    db::Dataset names = dbtest::openTable(folder.path(), layout.fileName);
    names.append();
    names.fieldByName("ID").setAsInteger(1);
    names.fieldByName("Name").setAsString("5 \x80"); // the euro sign: not in code page 850
    // The message is examined too, which EXPECT_THROW would not allow: it must name the field at
    // fault.
    try {
        names.post();
        FAIL() << "posted a character code page 850 lacks";
    } catch (const platform::DatabaseError &error) {
        EXPECT_NE(std::string(error.what()).find("Name"), std::string::npos) << error.what();
    }
    // A refused post leaves the insert pending, so the caller can correct the field or cancel.
    EXPECT_EQ(names.state(), db::DatasetState::Insert);
    names.cancel();
    EXPECT_TRUE(names.isEmpty());
}

// requireStorable gives its verdict with no append or edit begun, and the table stays empty
// whether it accepts or refuses.
TEST_F(CodePageTest, TextIsJudgedBeforeAnythingIsWritten)
{
    db::Dataset names = dbtest::openTable(folder.path(), layout.fileName);
    EXPECT_NO_THROW(names.fieldByName("Name").requireStorable("Caf\xE9 \xC4"));
    for (const char *field : {"Name", "Notes"}) {
        try {
            names.fieldByName(field).requireStorable("5 \x80"); // the euro sign: not in code page 850
            // Unlike FAIL, ADD_FAILURE does not leave the test, so the memo field is still tried
            // when the alpha field fails.
            ADD_FAILURE() << field << " took a character code page 850 lacks";
        } catch (const platform::DatabaseError &error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("'" + std::string(field) + "'"), std::string::npos) << message;
            EXPECT_NE(message.find("U+20AC"), std::string::npos) << message;
        }
    }
    EXPECT_TRUE(names.isEmpty());
}

} // namespace

namespace {

// A name and a note in a table's code page, each with characters Windows-1252 lacks (they read as
// "?"), and a remark that Windows-1252 holds.
struct StoredTextCase
{
    const char *name;
    // Becomes the table's code page, and picks the expected result where code page 866 lacks a
    // character the other two have.
    int codePage;
    std::string storedName;
    std::string storedNote; // longer than the memo's leader: it lies in the .MB
    // Differs by code page because 866 has no é: its row holds plain "Cafe".
    std::string storedRemark;
    // Another name that reads as the same Windows-1252 text ("?" where the first has "?").
    std::string otherName;
};

// Within a row, the name and the other name need their unreadable characters in the same places.
// In code page 850, D5 and B0 both read as "?", so the two names give one Windows-1252 text while
// their bytes differ. The key test relies on this.
const StoredTextCase storedTextCases[] = {
    // "Yıldız, Sıla": ı is D5 in code page 850.
    {"CodePage850", 850, "Y\xD5ld\xD5z, S\xD5la", "Notes of S\xD5la Y\xD5ld\xD5z, Istanbul",
        "Caf\x82", // é
        "Y\xB0ld\xD5z, S\xD5la"}, // ░ for the first ı
    // "Иванова, Анна": И 88, в A2, а A0, н AD, о AE, А 80 in code page 866.
    {"CodePage866", 866, "\x88\xA2\xA0\xAD\xAE\xA2\xA0, \x80\xAD\xAD\xA0",
        "\x80\xAD\xAD\xA0 \x88\xA2\xA0\xAD\xAE\xA2\xA0 said so", "Cafe",
        "\x8F\xA5\xE2\xE0\xAE\xA2\xA0, \x80\xAD\xAD\xA0"}, // "Петрова, Анна"
    // "≥ π Σ": F2 E3 E4 in code page 437.
    {"CodePage437", 437, "\xF2 \xE3 \xE4", "the figures: \xF2 1 \xE3 \xE4 2", "Caf\x82", // é
        "\xF3 \xE3 \xE4"}, // "≤ π Σ"
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StoredTextCase. A failure then shows the row's name instead of its raw contents.
void PrintTo(const StoredTextCase &row, std::ostream *out)
{
    *out << row.name;
}

class StoredTextTest : public testcases::TestWithCase<StoredTextCase>
{
protected:
    void SetUp() override
    {
        // The key is ID, so the order of the rows does not depend on the text under test and the
        // row with the special characters stays record 0.
        layout = {"Names.db",
            {dbtest::typed("ID", paradox::FieldType::Long), dbtest::alpha("Name", 24), dbtest::alpha("Remark", 24),
                dbtest::typed("Notes", paradox::FieldType::Memo), dbtest::typed("Total", paradox::FieldType::Number)},
            1, {}, GetParam().codePage};
        dbtest::writeParadoxTable(folder.path() / layout.fileName, layout,
            {{1, GetParam().storedName, GetParam().storedRemark, GetParam().storedNote, 0.0},
                {2, "zz", "last", nullptr, 0.0}});
    }
    // The cursor opens on the first record, which the tests edit without moving.
    db::Dataset open() { return dbtest::openTable(folder.path(), layout.fileName); }

    // The first record as the file stores it, its note read whole.
    struct Stored
    {
        std::string name;
        std::string remark;
        std::string note;
        double total = 0;
    };
    // Opens the file anew on each call, so it sees what was written and not what a cursor holds.
    // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    Stored stored() const
    {
        const paradox::Table table = paradox::Table::open(folder.path() / layout.fileName);
        const paradox::Record record = table.record(0);
        EXPECT_EQ(table.recordCount(), 2u);
        EXPECT_EQ(std::get<std::int32_t>(record.at(0)), 1);
        // The memo field of a record is just a reference; blobData fetches the text itself.
        return {std::get<std::string>(record.at(1)), std::get<std::string>(record.at(2)),
            table.blobData(std::get<paradox::BlobRef>(record.at(3))), std::get<double>(record.at(4))};
    }
    // The caller must have posted a Total of 12.5 first. The rows start at 0.0, so that value
    // proves the record was really rewritten and its text did not survive merely because nothing
    // was saved.
    void expectTextAsStored(const std::string &remark) const
    {
        const Stored now = stored();
        EXPECT_EQ(now.name, GetParam().storedName);
        EXPECT_EQ(now.remark, remark);
        EXPECT_EQ(now.note, GetParam().storedNote);
        EXPECT_EQ(now.total, 12.5);
    }

    dbtest::TempFolder folder;
    dbtest::TableLayout layout;
};

CASE_TEST(StoredTextTest, APostKeepsTheBytesOfEveryFieldItDidNotSet)
{
    db::Dataset names = open();
    // Guards the test's premise: if the name read without "?", writing the cursor's text back
    // would lose nothing and the test would prove nothing.
    ASSERT_NE(names.fieldByName("Name").asString().find('?'), std::string::npos) << "read as Windows-1252";
    names.edit();
    names.fieldByName("Total").setAsFloat(12.5);
    names.post();
    expectTextAsStored(GetParam().storedRemark);
}

CASE_TEST(StoredTextTest, CachedUpdatesKeepTheBytesOfEveryFieldTheyDidNotSet)
{
    db::Dataset names = open();
    names.setCachedUpdates(true);
    names.edit();
    names.fieldByName("Total").setAsFloat(12.5);
    names.post();
    // The bytes pass through the kept edit before they reach the file, a longer way than a direct
    // post.
    names.applyUpdates();
    expectTextAsStored(GetParam().storedRemark);
}

CASE_TEST(StoredTextTest, TextGivenBackAsItWasReadKeepsItsBytes)
{
    // An editor's save sets every box it shows, changed or not.
    db::Dataset names = open();
    names.edit();
    // The strings set here already contain "?" for the characters lost in reading. Converting them
    // would store real question marks, so a text equal to the one read must leave the stored bytes
    // alone.
    for (const char *field : {"Name", "Remark", "Notes"})
        names.fieldByName(field).setAsString(names.fieldByName(field).asString());
    names.fieldByName("Total").setAsFloat(12.5);
    names.post();
    expectTextAsStored(GetParam().storedRemark);
    EXPECT_EQ(names.fieldByName("Name").asString(), open().fieldByName("Name").asString()) << "still the first row";
}

CASE_TEST(StoredTextTest, AFieldTheProgramSetsIsConvertedToTheTablesCodePage)
{
    db::Dataset names = open();
    names.edit();
    names.fieldByName("Remark").setAsString("Zo\xEB"); // ë: 89 in code pages 850 and 437; 866 lacks it
    names.fieldByName("Total").setAsFloat(12.5);
    // Setting the text succeeds in every code page; the refusal comes from post().
    if (GetParam().codePage == 866) {
        try {
            names.post();
            FAIL() << "posted a character code page 866 lacks";
        } catch (const platform::DatabaseError &error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("'Remark'"), std::string::npos) << message;
            EXPECT_NE(message.find("U+EB"), std::string::npos) << message;
        }
        names.cancel();
        // expectTextAsStored does not fit here: nothing was posted, so Total is still 0.0.
        EXPECT_EQ(stored().name, GetParam().storedName);
        return;
    }
    names.post();
    expectTextAsStored("Zo\x89");
}

CASE_TEST(StoredTextTest, ATextMadeOfStoredAndNewPartsKeepsTheStoredParts)
{
    // A form's answers: those kept go back as stored, the new one converted.
    db::Dataset names = open();
    // Stored bytes can be read while browsing and set again later without passing through
    // Windows-1252.
    const std::string keptNote = names.fieldByName("Notes").asStoredBytes();
    const std::string keptName = names.fieldByName("Name").asStoredBytes();
    EXPECT_EQ(keptNote, GetParam().storedNote);
    EXPECT_EQ(keptName, GetParam().storedName);
    names.edit();
    EXPECT_EQ(names.fieldByName("Notes").asStoredBytes(), GetParam().storedNote) << "while edited, before it is set";
    const db::Field notes = names.fieldByName("Notes");
    // Joins bytes already in the table's code page with newly converted ones. The backslash and
    // line break are ASCII, which these code pages share, so they need no conversion.
    names.fieldByName("Notes").setStoredBytes(keptNote + "\\\r\n" + notes.storableBytes("5 lbs") + "\\\r\n");
    // Cutting after five bytes splits no character, as these code pages use one byte for each. In
    // the code page 437 row the five bytes are the whole name.
    names.fieldByName("Remark").setStoredBytes(keptName.substr(0, 5) + names.fieldByName("Remark").storableBytes("!"));
    // Each stored byte reads as one Windows-1252 character, so the size of the kept note is also
    // the offset at which the new text starts.
    EXPECT_EQ(names.fieldByName("Notes").asString().substr(keptNote.size()), "\\\r\n5 lbs\\\r\n")
        << "read as Windows-1252 while edited";
    names.fieldByName("Total").setAsFloat(12.5);
    names.post();
    EXPECT_EQ(stored().note, GetParam().storedNote + "\\\r\n5 lbs\\\r\n");
    EXPECT_EQ(stored().remark, GetParam().storedName.substr(0, 5) + "!");
    EXPECT_EQ(stored().name, GetParam().storedName);
    try {
        // Called for its exception alone, hence the discarded result. The record is already
        // posted, so the conversion needs no edit in progress.
        static_cast<void>(names.fieldByName("Notes").storableBytes("5 \x80")); // the euro sign: in none of them
        ADD_FAILURE() << "converted a character the code page lacks";
    } catch (const platform::DatabaseError &error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("'Notes'"), std::string::npos) << message;
        EXPECT_NE(message.find("U+20AC"), std::string::npos) << message;
    }
}

CASE_TEST(StoredTextTest, ACopyToATableOfTheSameCodePageKeepsTheStoredBytes)
{
    // Same code page as the source, but Remark is a memo here and an alpha field there, so the
    // bytes must also survive a change of field type.
    const dbtest::TableLayout copyLayout{"Copy.db",
        {dbtest::typed("ID", paradox::FieldType::Long), dbtest::alpha("Name", 24),
            dbtest::typed("Remark", paradox::FieldType::Memo), dbtest::typed("Notes", paradox::FieldType::Memo)},
        1, {}, GetParam().codePage};
    dbtest::writeParadoxTable(folder.path() / copyLayout.fileName, copyLayout, {});
    db::Dataset names = open();
    db::Dataset copy = dbtest::openTable(folder.path(), copyLayout.fileName);
    copy.append();
    for (const char *field : {"ID", "Name", "Remark", "Notes"})
        copy.fieldByName(field).assign(names.fieldByName(field)); // alpha to memo too
    copy.post();

    const paradox::Table table = paradox::Table::open(folder.path() / copyLayout.fileName);
    ASSERT_EQ(table.recordCount(), 1u);
    const paradox::Record record = table.record(0);
    EXPECT_EQ(std::get<std::string>(record.at(1)), GetParam().storedName);
    EXPECT_EQ(table.blobData(std::get<paradox::BlobRef>(record.at(2))), GetParam().storedRemark);
    EXPECT_EQ(table.blobData(std::get<paradox::BlobRef>(record.at(3))), GetParam().storedNote);
}

CASE_TEST(StoredTextTest, ACopyToAnotherCodePageConvertsAndSaysWhatTheTargetLacks)
{
    const dbtest::TableLayout copyLayout{"Latin.db",
        {dbtest::typed("ID", paradox::FieldType::Long), dbtest::alpha("Name", 24), dbtest::alpha("Remark", 24)}, 1, {},
        1252};
    dbtest::writeParadoxTable(folder.path() / copyLayout.fileName, copyLayout, {});
    db::Dataset names = open();
    db::Dataset copy = dbtest::openTable(folder.path(), copyLayout.fileName);
    copy.append();
    copy.fieldByName("ID").assign(names.fieldByName("ID"));
    copy.fieldByName("Remark").assign(names.fieldByName("Remark"));
    try {
        // Between different code pages assign has to convert, and it raises at once instead of
        // leaving the error to post().
        copy.fieldByName("Name").assign(names.fieldByName("Name"));
        ADD_FAILURE() << "copied a character Windows-1252 lacks";
    } catch (const platform::DatabaseError &error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("'Name'"), std::string::npos) << message;
        EXPECT_NE(message.find("U+"), std::string::npos) << message;
    }
    // The failed assignment left Name unset, so the record can still be posted, with a null name
    // beside the fields that did convert.
    copy.post();
    const paradox::Table table = paradox::Table::open(folder.path() / copyLayout.fileName);
    ASSERT_EQ(table.recordCount(), 1u);
    // é moves from byte 82 in code pages 850 and 437 to E9 in Windows-1252.
    EXPECT_EQ(std::get<std::string>(table.record(0).at(2)), GetParam().codePage == 866 ? "Cafe" : "Caf\xE9");
    EXPECT_TRUE(paradox::isNull(table.record(0).at(1)));
}

CASE_TEST(StoredTextTest, AKeyBeyondWindows1252IsFoundAndItsRowEdited)
{
    const dbtest::TableLayout keyedLayout{"People.db",
        {dbtest::alpha("Name", 24), dbtest::typed("Total", paradox::FieldType::Number)}, 1, {}, GetParam().codePage};
    // Both keys read as the same Windows-1252 text.
    dbtest::writeParadoxTable(
        folder.path() / keyedLayout.fileName, keyedLayout, {{GetParam().storedName, 1.0}, {GetParam().otherName, 2.0}});
    db::Dataset people = dbtest::openTable(folder.path(), keyedLayout.fileName);
    const std::string firstReading = people.fieldByName("Name").asString();
    people.next();
    // Guards the premise that the two records cannot be told apart by the text a cursor shows.
    ASSERT_EQ(people.fieldByName("Name").asString(), firstReading);
    // Looks the record up by its stored bytes in a newly opened table. After a failure it returns
    // 0.0, which matches neither expected total.
    const auto total = [&](const std::string &name) {
        const paradox::Table table = paradox::Table::open(folder.path() / keyedLayout.fileName);
        for (std::size_t position = 0; position < table.recordCount(); ++position) {
            if (std::get<std::string>(table.record(position).at(0)) == name)
                return std::get<double>(table.record(position).at(1));
        }
        ADD_FAILURE() << "no record of the key";
        return 0.0;
    };
    for (const std::string &name : {GetParam().otherName, GetParam().storedName}) {
        // Value::stored hands over the key as bytes of the table's code page. A Windows-1252 text
        // with "?" in it could not say which of the two records is meant.
        ASSERT_TRUE(people.findKey({db::Value::stored(name)}));
        EXPECT_EQ(people.fieldByName("Name").asStoredBytes(), name);
        people.edit(); // found again by its stored key
        // Different totals for the two names, so an edit that landed on the wrong record would
        // show in the checks after the loop.
        people.fieldByName("Total").setAsFloat(name == GetParam().storedName ? 10.0 : 20.0);
        people.post();
        EXPECT_EQ(people.fieldByName("Name").asStoredBytes(), name) << "the cursor stays on its record";
    }
    EXPECT_EQ(total(GetParam().storedName), 10.0);
    EXPECT_EQ(total(GetParam().otherName), 20.0);

    ASSERT_TRUE(people.locate("Name", {db::Value::stored(GetParam().otherName)}));
    EXPECT_EQ(people.fieldByName("Total").asFloat(), 20.0);
    ASSERT_TRUE(people.locate("Total;Name", {10.0, db::Value::stored(GetParam().storedName)}));
    EXPECT_EQ(people.fieldByName("Name").asStoredBytes(), GetParam().storedName);
    // Both values exist, but in different records: locate must match all its fields in one record.
    EXPECT_FALSE(people.locate("Total;Name", {20.0, db::Value::stored(GetParam().storedName)}));
    EXPECT_FALSE(people.findKey({db::Value::stored(GetParam().storedName + "x")}));

    // A bookmark names its record by the key as stored.
    ASSERT_TRUE(people.findKey({db::Value::stored(GetParam().otherName)}));
    const db::Bookmark mark = people.bookmark();
    // Moves away and rereads, so the bookmark has to find its record again among two that read
    // alike.
    people.first();
    people.refresh();
    ASSERT_TRUE(people.gotoBookmark(mark));
    EXPECT_EQ(people.fieldByName("Total").asFloat(), 20.0);
    people.deleteRecord();
    // The surviving total shows that the record deleted was the bookmarked one and not its double.
    EXPECT_EQ(total(GetParam().storedName), 10.0);
    EXPECT_EQ(paradox::Table::open(folder.path() / keyedLayout.fileName).recordCount(), 1u);
}

INSTANTIATE_CASES(CodePages, StoredTextTest, storedTextCases,
    [](const testing::TestParamInfo<StoredTextCase> &testInfo) { return std::string(testInfo.param.name); });

} // namespace
