// Every sample table written by other software reads exactly as its reference dump says.
#include "TestSupport.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

#include <fstream>

namespace paradox::test {
namespace {

// Pairs a sample table with its reference dump. Both names are relative to samplesFolder.
struct SampleCase
{
    const char *table;
    const char *dump;
};

const SampleCase sampleCases[] = {
    {"TypSammlung.DB", "TypSammlung.expected.jsonl"}, // 7.x, every type but F O G, BCD NULL form
    {"biolife.db", "biolife.expected.jsonl"}, // 4.x, sub-allocated memos, graphics, a free block
    {"country.db", "country.expected.jsonl"}, // 4.x, cp850, restructured field numbers
    {"empty.db", "empty.expected.jsonl"}, // 7.x, header only
};

// Parses one JSON document per non-empty line. The first entry describes the schema and each later
// one is a record, so record n sits at index n + 1. A malformed line throws from parse and fails
// the test.
std::vector<nlohmann::json> readDump(const std::string &name)
{
    std::ifstream in(samplesFolder / name);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(nlohmann::json::parse(line));
    return lines;
}

class SampleReadTest : public testcases::TestWithCase<SampleCase>
{
protected:
    Table open() const
    {
        return Table::open(
            samplesFolder / GetParam().table, optionsWithJournalIn(m_journal.path(), OpenMode::ReadOnly));
    }
    // A fixture member, so the folder outlasts the table that a test body opens with it.
    TempFolder m_journal;
};

CASE_TEST(SampleReadTest, SchemaMatchesTheDump)
{
    const Table table = open();
    // Taken by value: the vector from readDump dies at the end of this statement, so a reference
    // into it would dangle.
    const nlohmann::json expected = readDump(GetParam().dump).front()["schema"];
    const Schema &schema = table.schema();

    EXPECT_EQ(expected["codepage"], schema.codePage);
    EXPECT_EQ(expected["primary_key_fields"], schema.keyFieldCount);
    EXPECT_EQ(expected["records"], table.recordCount());
    // Must stop the test on a mismatch, because the loop indexes the dump's fields by the schema's
    // count.
    ASSERT_EQ(expected["fields"].size(), schema.fields.size());
    for (std::size_t i = 0; i < schema.fields.size(); ++i) {
        const nlohmann::json &field = expected["fields"][i];
        const Field &actual = schema.fields[i];
        // Field names are held in the table's own code page, so they are decoded before they meet
        // the dump's text.
        EXPECT_EQ(field["name"], text::decode(actual.name, schema.codePage));
        EXPECT_EQ(field["type"], std::string(1, typeLetter(actual.type)));
        EXPECT_EQ(field["len"], actual.recordBytes());
        // Where the dump gives decimals, the field's size holds that number and not a byte length.
        // This is why the length above is compared with recordBytes().
        if (field.contains("decimals")) {
            EXPECT_EQ(field["decimals"], actual.size);
        }
    }
}

CASE_TEST(SampleReadTest, EveryRecordMatchesTheDump)
{
    const Table table = open();
    const std::vector<nlohmann::json> dump = readDump(GetParam().dump);
    // The dump has one line more than the table has records: two records make three lines. For a
    // header-only table the single schema line gives 0 and the loop is skipped.
    ASSERT_EQ(dump.size() - 1, table.recordCount());
    const Schema &schema = table.schema();
    for (std::size_t position = 0; position < table.recordCount(); ++position) {
        const Record record = table.record(position);
        const nlohmann::json &expected = dump[position + 1];
        ASSERT_EQ(record.size(), schema.fields.size());
        for (std::size_t i = 0; i < record.size(); ++i) {
            const std::string name = text::decode(schema.fields[i].name, schema.codePage);
            EXPECT_EQ(expected[name], dumpValue(table, schema.fields[i], record[i]))
                << GetParam().table << " record " << position << " field " << name;
        }
    }
}

// The dataset layer reads a table through its record set, a value at a time: every type of every
// sample, blobs and BCD included, must read as record() reads it.
CASE_TEST(SampleReadTest, TheRecordSetReadsWhatRecordReads)
{
    const Table table = open();
    const auto set = table.records();
    ASSERT_EQ(set->size(), table.recordCount());
    ASSERT_EQ(set->fieldCount(), table.schema().fields.size());
    std::vector<Record> expected;
    for (std::size_t position = 0; position < table.recordCount(); ++position) {
        // record() serves as the reference. Its results are also collected, so that the check
        // after the loop can compare the whole set at once.
        expected.push_back(table.record(position));
        EXPECT_EQ(set->record(position), expected.back()) << GetParam().table << " record " << position;
    }
    EXPECT_EQ(valuesOf(*set), expected) << GetParam().table;
    // Valid rows and fields end one below their counts, so each call steps just past one limit. In
    // an empty table row 0 is already out of range, and both calls still throw.
    EXPECT_THROW((void)set->value(set->size(), 0), std::out_of_range);
    EXPECT_THROW((void)set->value(0, set->fieldCount()), std::out_of_range);
}

INSTANTIATE_CASES(Samples, SampleReadTest, sampleCases);

TEST(SampleRead, KeyedSamplesAreInKeyOrder)
{
    TempFolder journal;
    for (const char *name : {"TypSammlung.DB", "biolife.db", "country.db"}) {
        const Table table = Table::open(samplesFolder / name, optionsWithJournalIn(journal.path(), OpenMode::ReadOnly));
        // Starts at 1 so that each record has a predecessor. The comparison must be strictly
        // negative, which rules out duplicate keys as well as wrong order.
        for (std::size_t position = 1; position < table.recordCount(); ++position)
            EXPECT_LT(table.compareKeys(table.record(position - 1), table.record(position)), 0)
                << name << " " << position;
    }
}

TEST(SampleRead, LowerBoundFindsKeysOfTheSample)
{
    TempFolder journal;
    const Table table =
        Table::open(samplesFolder / "country.db", optionsWithJournalIn(journal.path(), OpenMode::ReadOnly));
    // country.expected.jsonl: "Cuba" is the 7th record, "Canada" the 4th; "D" falls before "Ecuador" (8th).
    EXPECT_EQ(table.lowerBound({std::string("Cuba")}).position, 6u);
    // The position alone can't tell a match from an insertion point, so found is checked
    // separately.
    EXPECT_TRUE(table.lowerBound({std::string("Cuba")}).found);
    // Positions count from zero: "Cuba" is at 6 and "Ecuador" at 7, so a missing "D" gets 7, the
    // first record not below it.
    EXPECT_EQ(table.lowerBound({std::string("D")}).position, 7u);
    EXPECT_FALSE(table.lowerBound({std::string("D")}).found);
    // A key above all others yields the position one past the last record, not an error.
    EXPECT_EQ(table.lowerBound({std::string("Zz")}).position, 18u);
}

TEST(SampleRead, AutoIncrementHighWaterMarkComesFromTheHeader)
{
    TempFolder journal;
    const Table table =
        Table::open(samplesFolder / "TypSammlung.DB", optionsWithJournalIn(journal.path(), OpenMode::ReadOnly));
    EXPECT_EQ(table.lastAutoIncrement(), 5); // README: header autoInc = 5 = highest value
    EXPECT_EQ(table.schema().sortOrderName, "ANSIINTL");
    EXPECT_EQ(table.schema().fileVersionId, 12);
}

} // namespace
} // namespace paradox::test
