// A large keyed table stays in key order through scattered changes, and its .PX agrees with the
// data blocks after every kind of change.
#include "FileChecks.h"
#include "TestSupport.h"

#include <testcases/TestCases.h>

#include <claimdb/ClaimDb.h>
#include <text/Errors.h>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace paradox::test {
namespace {

struct AmountRow
{
    std::string name;
    double amount = 0;
    bool operator==(const AmountRow &) const = default;
};

TableDefinition amountsDefinition()
{
    TableDefinition definition;
    Field id{"Id", FieldType::Long, 4};
    Field name{"Name", FieldType::Alpha, 30};
    Field amount{"Amount", FieldType::Number, 8};
    definition.fields = {id, name, amount};
    definition.keyFieldCount = 1;
    return definition;
}

Record amountRecord(std::int32_t id, const AmountRow &row)
{
    return {id, row.name, row.amount};
}

std::map<std::int32_t, AmountRow> amountRowsOf(const Table &table)
{
    std::map<std::int32_t, AmountRow> content;
    std::int32_t previous = INT32_MIN;
    for (std::size_t position = 0; position < table.recordCount(); ++position) {
        const Record record = table.record(position);
        const std::int32_t id = std::get<std::int32_t>(record[0]);
        EXPECT_LT(previous, id) << "key order at position " << position;
        previous = id;
        content[id] = AmountRow{std::get<std::string>(record[1]), std::get<double>(record[2])};
    }
    return content;
}

TEST(KeyedTable, TwentyThousandRowsSurviveScatteredChangesInKeyOrder)
{
    TempFolder folder;
    TempFolder journal;
    const std::filesystem::path db = folder / "claims.db";
    Table table = Table::create(db, amountsDefinition(), optionsWithJournalIn(journal.path()));

    std::mt19937 random(20240611);
    std::map<std::int32_t, AmountRow> expected;
    std::vector<std::int32_t> ids;
    for (std::int32_t i = 1; i <= 20000; ++i)
        ids.push_back(2 * i); // even keys; odd ones are inserted later between them
    std::shuffle(ids.begin(), ids.end(), random);
    std::vector<Record> bulk;
    for (std::int32_t id : ids) {
        expected[id] = AmountRow{"Claim " + std::to_string(id), id / 4.0};
        bulk.push_back(amountRecord(id, expected[id]));
    }
    table.insertMany(bulk);
    expectConsistentFiles(db, folder / "claims.px");

    std::uniform_int_distribution<std::int32_t> anyKey(1, 40001);
    for (int i = 0; i < 600; ++i) {
        const std::int32_t id = anyKey(random) | 1;
        if (expected.count(id))
            continue;
        expected[id] = AmountRow{"Inserted " + std::to_string(id), -1.5};
        table.insert(amountRecord(id, expected[id]));
    }
    for (int i = 0; i < 400; ++i) {
        const std::int32_t id = anyKey(random) & ~1;
        if (!expected.count(id))
            continue;
        expected[id] = AmountRow{"Updated", i * 1.0};
        table.update(table.lowerBound({id}).position, amountRecord(id, expected[id]));
    }
    for (int i = 0; i < 100; ++i) { // key changes move records to other blocks
        const std::int32_t id = anyKey(random) & ~1;
        if (!expected.count(id))
            continue;
        const std::int32_t moved = 100000 + id;
        expected[moved] = expected[id];
        expected.erase(id);
        const std::size_t position =
            table.update(table.lowerBound({id}).position, amountRecord(moved, expected[moved]));
        EXPECT_EQ(position, static_cast<std::size_t>(std::distance(expected.begin(), expected.find(moved))));
    }
    // A run of 600 neighbouring keys empties whole blocks (about 6 of them).
    const std::size_t runStart = table.lowerBound({std::int32_t{15000}}).position;
    for (int i = 0; i < 600; ++i) {
        const std::int32_t id = std::get<std::int32_t>(table.record(runStart)[0]);
        expected.erase(id);
        table.remove(runStart);
    }
    for (int i = 0; i < 300; ++i) {
        const auto position = std::uniform_int_distribution<std::size_t>(0, table.recordCount() - 1)(random);
        expected.erase(std::get<std::int32_t>(table.record(position)[0]));
        table.remove(position);
    }
    expectConsistentFiles(db, folder / "claims.px");
    EXPECT_EQ(amountRowsOf(Table::open(db, optionsWithJournalIn(journal.path(), OpenMode::ReadOnly))), expected);
}

TEST(KeyedTable, EmptyingTheTableAndFillingItAgainReusesTheBlocks)
{
    TempFolder folder;
    TempFolder journal;
    const std::filesystem::path db = folder / "small.db";
    Table table = Table::create(db, amountsDefinition(), optionsWithJournalIn(journal.path()));
    std::vector<Record> rows;
    for (std::int32_t id = 1; id <= 300; ++id)
        rows.push_back(amountRecord(id, AmountRow{"x", 1}));
    table.insertMany(rows);
    const auto size = std::filesystem::file_size(db);
    while (table.recordCount() > 0)
        table.remove(table.recordCount() / 2);
    expectConsistentFiles(db, folder / "small.px");
    EXPECT_EQ(readFile(folder / "small.px").size(), 2048u) << "an empty index is its header";
    table.insertMany(rows);
    EXPECT_EQ(std::filesystem::file_size(db), size);
    expectConsistentFiles(db, folder / "small.px");
    EXPECT_EQ(Table::open(db, optionsWithJournalIn(journal.path())).recordCount(), 300u);
}

TEST(KeyedTable, DuplicateKeysAreRefused)
{
    TempFolder folder;
    TempFolder journal;
    Table table = Table::create(folder / "dup.db", amountsDefinition(), optionsWithJournalIn(journal.path()));
    table.insert(amountRecord(1, AmountRow{"a", 1}));
    table.insert(amountRecord(2, AmountRow{"b", 2}));
    EXPECT_THROW(table.insert(amountRecord(1, AmountRow{"c", 3})), platform::DatabaseError);
    EXPECT_THROW(table.update(1, amountRecord(1, AmountRow{"c", 3})), platform::DatabaseError);
    EXPECT_EQ(amountRowsOf(table), (std::map<std::int32_t, AmountRow>{{1, {"a", 1}}, {2, {"b", 2}}}));
}

// Records stay in the byte order of their keys. Where the table's sort order orders the alpha keys
// otherwise (or may: its collation is not known here), the write says so through the same call as
// a secondary index it cannot rebuild, so that the product's rebuild puts the table in order.
struct KeyOrderCase
{
    const char *name;
    int codePage; // 1252: "ANSIINTL", 850: "intl850", 437: "ascii" (byte order)
    bool alphaKey; // the key is the name, not the number
    std::vector<std::string> names; // UTF-8
    bool reported;
};

const KeyOrderCase keyOrderCases[] = {
    {"UpperCaseAsciiKeepsByteOrder", 1252, true, {"ZULU", "APPLE", "BANANA"}, false},
    {"LowerCaseAsciiKeepsByteOrder", 1252, true, {"zulu", "apple", "banana"}, false},
    // Byte order puts "Banana" before "apple"; a collation that ignores case does not.
    {"MixedCaseUnderAnsiIntl", 1252, true, {"APPLE", "Banana", "apple"}, true},
    {"MixedCaseUnderIntl850", 850, true, {"APPLE", "Banana", "apple"}, true},
    // Where "É" sorts under the collation is not known.
    {"AccentedUpperCase", 1252, true, {"ÉCOLE", "EAGLE", "ZULU"}, true},
    {"MixedCaseUnderAscii", 437, true, {"APPLE", "Banana", "apple"}, false},
    {"MixedCaseOutsideTheKey", 1252, false, {"APPLE", "Banana", "apple"}, false},
};

class KeyOrderTest : public testcases::TestWithCase<KeyOrderCase>
{
};

CASE_TEST(KeyOrderTest, AnAlphaKeyOutOfTheSortOrdersReachIsReported)
{
    const KeyOrderCase &row = GetParam();
    TempFolder folder;
    TempFolder journal;
    TableDefinition definition;
    const Field id{"Id", FieldType::Long, 4};
    const Field name{"Name", FieldType::Alpha, 20};
    definition.fields = row.alphaKey ? std::vector<Field>{name, id} : std::vector<Field>{id, name};
    definition.keyFieldCount = 1;
    definition.codePage = row.codePage;
    std::vector<std::string> problems;
    OpenOptions options = optionsWithJournalIn(journal.path());
    options.onIndexNotRebuilt = [&](const std::string &problem) { problems.push_back(problem); };
    Table table = Table::create(folder / "fruits.db", definition, options);

    std::vector<Record> records;
    std::int32_t number = 0;
    for (const std::string &text : row.names) {
        const Value value = text::encode(text, row.codePage);
        records.push_back(row.alphaKey ? Record{value, ++number} : Record{++number, value});
    }
    table.insertMany(records);
    if (!row.reported) {
        EXPECT_TRUE(problems.empty()) << problems.front();
        return;
    }
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0],
        "fruits.px: the primary index could not be rebuilt exactly; the records are in the byte order of their keys");
    // Every later write finds the order still out of reach and says so again.
    table.remove(0);
    EXPECT_EQ(problems.size(), 2u);
}

INSTANTIATE_CASES(SortOrders, KeyOrderTest, keyOrderCases,
    [](const testing::TestParamInfo<KeyOrderCase> &test) { return test.param.name; });

// Another program keeps a table of sort order "intl850" in its collation's order, which ignores
// case: "bolivia" between "Argentina" and "Brazil". A write leaves the records where they are and
// puts the new one where the bytes of its key lead, so the table is in neither order.
TEST(CollatedKeyOrderTest, AWriteSaysTheRecordsKeepTheOrderTheTableHad)
{
    TempFolder folder;
    TempFolder journal;
    const nlohmann::json description = {{"tables",
        {{{"file", "Country.DB"}, {"codepage", 850}, {"key", 1},
            {"fields", {{{"name", "Name"}, {"type", "A"}, {"size", 24}}}},
            {"rows", {{{"Name", "Argentina"}}, {{"Name", "Bolivia"}}, {{"Name", "Brazil"}}, {{"Name", "Canada"}}}}}}}};
    claimdb::buildDatabase(description, folder.path(), folder.path());
    std::string bytes = readFile(folder / "Country.DB");
    const std::size_t at = bytes.find(std::string("Bolivia\0", 8));
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 1, "b");
    writeFile(folder / "Country.DB", bytes);

    std::vector<std::string> problems;
    OpenOptions options = optionsWithJournalIn(journal.path());
    options.onIndexNotRebuilt = [&](const std::string &problem) { problems.push_back(problem); };
    Table table = Table::open(folder / "Country.DB", options);
    table.insert({std::string("Chile")});
    EXPECT_EQ(problems,
        std::vector<std::string>{"Country.PX: the primary index could not be rebuilt exactly; the "
                                 "records are in the order the table had, not in the byte order of "
                                 "their keys; those written now lie where the bytes of their keys put "
                                 "them"});
}

} // namespace
} // namespace paradox::test
