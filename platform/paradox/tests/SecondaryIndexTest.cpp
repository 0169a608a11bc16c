// Secondary indexes: their definitions are read from the files, and maintained ones are rebuilt
// in step with every write.
#include "TestSupport.h"

#include "Bytes.h"
#include "PrimaryIndex.h"
#include "TableState.h"

#include <text/Errors.h>

#include <gtest/gtest.h>

namespace paradox::test {
namespace {

// Field numbers here are zero-based positions in the table's field list. Case sensitivity is left
// at its default, and a caller that needs otherwise sets it afterwards.
IndexDefinition index(const char *name, std::vector<int> fields, bool maintained)
{
    IndexDefinition definition;
    definition.name = name;
    definition.fields = std::move(fields);
    definition.maintained = maintained;
    return definition;
}

// Covers three kinds of index: a maintained one on City alone, a maintained one on City and Name
// together, and a non-maintained one on Name. The single-field indexes have no name of their own.
TableDefinition citiesDefinition()
{
    TableDefinition definition;
    definition.fields = {
        Field{"Id", FieldType::Long, 4}, Field{"City", FieldType::Alpha, 20}, Field{"Name", FieldType::Alpha, 20}};
    definition.keyFieldCount = 1;
    definition.secondaryIndexes = {index("", {1}, true), index("ByCityName", {1, 2}, true), index("", {2}, false)};
    definition.secondaryIndexes[1].caseInsensitive = true;
    return definition;
}

class SecondaryIndexTest : public testing::Test
{
protected:
    // The callback captures the fixture, so a table opened with these options must not outlive it.
    // The tests keep their tables in local variables.
    OpenOptions options()
    {
        OpenOptions made = optionsWithJournalIn(m_journal.path());
        made.onIndexNotRebuilt = [this](const std::string &problem) { m_problems.push_back(problem); };
        return made;
    }
    Table create()
    {
        Table table = Table::create(m_folder / "cities.db", citiesDefinition(), options());
        const char *cities[] = {"PARIS", "BERLIN", "OSLO", "ROME", "BERLIN", "AMSTERDAM"};
        std::vector<Record> rows;
        // The cities repeat every six ids, with BERLIN at remainders 1 and 4, so 200 rows share it
        // and the index has to order them by what follows the city. Names run from N999 down to
        // N400 as ids rise, which sets index order against primary key order.
        for (std::int32_t id = 1; id <= 600; ++id)
            rows.push_back({id, std::string(cities[id % 6]), "N" + std::to_string(1000 - id)});
        table.insertMany(rows);
        return table;
    }

    TempFolder m_folder;
    TempFolder m_journal;
    std::vector<std::string> m_problems;
};

TEST_F(SecondaryIndexTest, DefinitionsAreReadFromTheIndexFiles)
{
    // The returned table is dropped at once, so the definitions below have to come from the files
    // on disk.
    create();
    const Table table = Table::open(m_folder / "cities.db", options());
    // Found by file name: the order is that of the files, not of the definition.
    const auto byFields = [](const IndexDefinition &a, const IndexDefinition &b) { return a.fields < b.fields; };
    std::vector<IndexDefinition> found = table.schema().secondaryIndexes;
    std::vector<IndexDefinition> made = citiesDefinition().secondaryIndexes;
    // The field lists {1}, {1, 2} and {2} all differ, so sorting by them gives one definite order
    // on both sides.
    std::sort(found.begin(), found.end(), byFields);
    std::sort(made.begin(), made.end(), byFields);
    EXPECT_EQ(found, made);
    // A single-field index takes the one-based field number as its suffix: City is at position 1
    // and becomes x02, Name becomes x03. The composite index gets xg1 instead.
    EXPECT_TRUE(std::filesystem::exists(m_folder / "cities.x02"));
    EXPECT_TRUE(std::filesystem::exists(m_folder / "cities.y02"));
    EXPECT_TRUE(std::filesystem::exists(m_folder / "cities.xg1"));
    EXPECT_TRUE(std::filesystem::exists(m_folder / "cities.yg1"));
    EXPECT_TRUE(std::filesystem::exists(m_folder / "cities.x03"));
}

// Checks the .X against the .DB (one entry per record, sorted, block hints right) and the .Y
// against the .X, with the stamps that tie them together.
enum class Case { Sensitive, Insensitive };

// An entry holds the indexed fields, then the 4-byte Id, then a 2-byte block hint. With City alone
// that is 20 + 4 + 2 = 26 bytes. indexedBytes therefore also gives the offset of the Id.
void expectIndexInStep(const std::filesystem::path &db, const std::filesystem::path &x, const std::filesystem::path &y,
    std::size_t indexedBytes, Case compare = Case::Sensitive)
{
    // An .X file has the layout of a table, so the same loader reads both it and the .DB.
    const TableState table = loadTableState(File(db, FileAccess::ReadOnly));
    const TableState index = loadTableState(File(x, FileAccess::ReadOnly));
    const auto recordSize = static_cast<std::size_t>(index.header.recordSize);
    ASSERT_EQ(index.recordCount(), table.recordCount());
    std::string previous;
    for (std::size_t position = 0; position < index.recordCount(); ++position) {
        const std::string_view entry = index.recordBytes(position);
        // Leaves off the hint, which says where a record lives and takes no part in the order.
        std::string sortKey(entry.substr(0, recordSize - 2));
        // Folds just the indexed text. The Id bytes behind it are binary, and folding them could
        // change the order. The cast to unsigned char is needed because toupper is undefined for
        // negative values.
        if (compare == Case::Insensitive) // all indexed fields of these tests are alpha
            for (std::size_t i = 0; i < indexedBytes; ++i)
                sortKey[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(sortKey[i])));
        // The empty starting value is below any entry, so the first one passes. Strict order holds
        // even among equal cities because the Id makes each sort key unique.
        EXPECT_LT(previous, sortKey) << "sorted by the indexed fields, then the primary key";
        previous = sortKey;
        const std::string_view key = entry.substr(indexedBytes, 4);
        const int hint = bytes::flippedInt(entry, recordSize - 2, 2);
        // Finds the block by walking its records in steps of the record size. Id is the table's
        // first field, so its raw bytes can be compared without decoding.
        const auto holder = std::find_if(table.chain.begin(), table.chain.end(), [&](const DataBlock &block) {
            for (std::size_t at = 0; at < block.records.size(); at += static_cast<std::size_t>(table.header.recordSize))
                if (std::string_view(block.records).substr(at, 4) == key)
                    return true;
            return false;
        });
        // Has to end the check here, since the next line dereferences the iterator.
        ASSERT_NE(holder, table.chain.end());
        EXPECT_EQ(hint, holder->number) << "Blk Num names the block that holds the record";
    }
    // The .Y has one entry for each .X block, in chain order, giving the block's number, its entry
    // count and its first entry without the hint.
    const std::vector<IndexEntry> tree = readIndexFile(File(y, FileAccess::ReadOnly));
    ASSERT_EQ(tree.size(), index.chain.size());
    for (std::size_t i = 0; i < tree.size(); ++i) {
        EXPECT_EQ(tree[i].block, index.chain[i].number);
        EXPECT_EQ(tree[i].count, index.recordsIn(index.chain[i]));
        EXPECT_EQ(tree[i].key, index.chain[i].records.substr(0, recordSize - 2));
    }
    const std::string dbBytes = readFile(db);
    const std::string xBytes = readFile(x);
    const std::string yBytes = readFile(y);
    // The .X repeats a byte of the .DB, and the .Y repeats a different byte of the .X. An index
    // left behind by a write shows up as a mismatch here.
    EXPECT_EQ(bytes::u8(xBytes, 0x2E), bytes::u8(dbBytes, 0x2E));
    EXPECT_EQ(bytes::u8(yBytes, 0x2C), bytes::u8(xBytes, 0x2D));
}

TEST_F(SecondaryIndexTest, MaintainedIndexesFollowEveryWrite)
{
    Table table = create();
    table.insert({std::int32_t{1000}, std::string("BERN"), std::string("X")});
    // Positions shift with each insert and remove, so the record is looked up by key just before
    // it is used.
    table.remove(table.lowerBound({std::int32_t{7}}).position);
    // The Id stays but the city changes, so the record keeps its place in the table while its
    // index entries have to move.
    table.update(
        table.lowerBound({std::int32_t{8}}).position, {std::int32_t{8}, std::string("ZURICH"), std::string("Y")});
    // Each removal pulls the next record into position 10, so this deletes 120 neighbours and
    // leaves 480 of the 600 records.
    for (int i = 0; i < 120; ++i) // empties blocks, so that records move
        table.remove(10);

    const std::filesystem::path db = m_folder / "cities.db";
    expectIndexInStep(db, m_folder / "cities.x02", m_folder / "cities.y02", 20);
    expectIndexInStep(db, m_folder / "cities.xg1", m_folder / "cities.yg1", 40, Case::Insensitive);
    // All text so far is upper-case ASCII or digits, which both maintained indexes can order.
    EXPECT_TRUE(m_problems.empty());
    EXPECT_EQ(readFile(m_folder / "cities.x03").size(), 2048u) << "a non-maintained index is left alone";
}

TEST_F(SecondaryIndexTest, AnIndexWhoseCollationIsUnknownIsReportedAndMarkedStale)
{
    Table table = create();
    // Mixed case under ANSIINTL: the engine's order is not byte order, which is all we know.
    // The case-insensitive index compares folded ASCII, which it can still order exactly.
    table.insert({std::int32_t{2000}, std::string("amsterdam"), std::string("Z")});
    // The insert itself succeeds; the index that can't be ordered is reported through the callback
    // and not thrown.
    ASSERT_EQ(m_problems.size(), 1u);
    EXPECT_NE(m_problems[0].find("cities.x02"), std::string::npos) << m_problems[0];
    const std::string x = readFile(m_folder / "cities.x02");
    const std::string y = readFile(m_folder / "cities.y02");
    EXPECT_NE(bytes::u8(y, 0x2C), bytes::u8(x, 0x2D)) << "the .Y no longer matches its .X";
    expectIndexInStep(m_folder / "cities.db", m_folder / "cities.xg1", m_folder / "cities.yg1", 40, Case::Insensitive);

    // Outside ASCII nobody knows how the engine folds: then the case-insensitive index is stale too.
    table.insert({std::int32_t{2001}, text::fromUtf8("Zürich"), std::string("Z")});
    // The first insert reported one index. This one reports both maintained indexes, which makes 1
    // + 2 = 3.
    EXPECT_EQ(m_problems.size(), 3u);
}

TEST_F(SecondaryIndexTest, AnIndexNamingAFieldTheTableLacksIsReportedAsDamaged)
{
    create();
    const std::filesystem::path x = m_folder / "cities.x02";
    // This variable shares its name with the bytes namespace. Lookup before :: ignores variables,
    // so the bytes:: calls below still resolve.
    std::string bytes = readFile(x);
    const std::size_t fieldNumbers = 0x58 + bytes::le16(bytes, 0x66); // offset 66 counts from 58
    // The table has three fields, so number 99 can't refer to any of them.
    bytes::putLe16(bytes, fieldNumbers, 99);
    writeFile(x, bytes);
    // Written out instead of EXPECT_THROW because the message is checked too: it must name the
    // damaged file.
    try {
        Table::open(m_folder / "cities.db", options());
        FAIL() << "a damaged index went unnoticed";
    } catch (const platform::DamagedInputError &error) {
        EXPECT_NE(std::string(error.what()).find("cities.x02"), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace paradox::test
