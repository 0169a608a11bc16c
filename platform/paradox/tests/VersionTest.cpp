// Tables of every version are written in their own header layout and read back.
#include "TestSupport.h"

#include <testcases/TestCases.h>

#include "Bytes.h"

#include <gtest/gtest.h>

namespace paradox::test {
namespace {

// Creates a small keyed table in each listed file version, fills it, then checks the result twice:
// as raw bytes at the offsets that version uses, and through a second, read-only Table. A
// VersionCase supplies the version and code page for the definition, and the descriptor offset and
// sort order name expected back. A separate test cuts a finished file inside its last block and
// expects the records to survive. The tables are written in an inner scope, so the writer is gone
// before its file is read.
struct VersionCase
{
    int fileVersionId;
    int codePage;
    std::size_t fieldDescriptorsAt; // 0x58 without the 4.x header extension, 0x78 with it
    const char *sortOrderName; // 3.x headers have none
};

const VersionCase versionCases[] = {
    {3, 437, 0x58, ""},
    {4, 866, 0x58, ""}, // 3.5: no code page field; the "cyrr" sort order gives 866
    {9, 850, 0x78, "intl850"},
    {11, 1252, 0x78, "ANSIINTL"},
    {12, 1252, 0x78, "ANSIINTL"},
};

class VersionTest : public testcases::TestWithCase<VersionCase>
{
protected:
    TempFolder m_folder;
    TempFolder m_journal;
};

CASE_TEST(VersionTest, WritesItsOwnLayoutAndReadsBack)
{
    const VersionCase &row = GetParam();
    TableDefinition definition;
    definition.fileVersionId = row.fileVersionId;
    definition.codePage = row.codePage;
    definition.blockSizeKb = 2;
    definition.fields = {Field{"Key", FieldType::Short, 2}, Field{"Text", FieldType::Alpha, 12},
        Field{"Amount", FieldType::Currency, 8}, Field{"Day", FieldType::Date, 4}};
    definition.keyFieldCount = 1;
    const std::filesystem::path db = m_folder / "v.db";
    {
        Table table = Table::create(db, definition, optionsWithJournalIn(m_journal.path()));
        std::vector<Record> rows; // descending keys: every insert lands in front, blocks split
        for (std::int32_t key = 200; key > 0; --key)
            rows.push_back({key, "row " + std::to_string(key), key * 1.25, std::int32_t{730006}});
        table.insertMany(rows);
        // Removing key 100 leaves 199 of the 200 rows, so the last position is 198 and still holds
        // key 200.
        table.remove(table.lowerBound({std::int32_t{100}}).position);
    }
    const std::string bytes = readFile(db);
    EXPECT_EQ(bytes::u8(bytes, 0x39), row.fileVersionId);
    EXPECT_EQ(bytes::u8(bytes, row.fieldDescriptorsAt), static_cast<int>(FieldType::Short));
    // Descriptors are two bytes apart, type first: the second field's type is at 0x5A in version 3
    // and at 0x7A in version 11.
    EXPECT_EQ(bytes::u8(bytes, row.fieldDescriptorsAt + 2), static_cast<int>(FieldType::Alpha));
    // In version 3 the header, whose size is the 16-bit value at offset 2, need not be a multiple
    // of 2048, so its remainder carries over into the file size.
    EXPECT_EQ(bytes.size() % 2048, row.fileVersionId == 3 ? bytes::le16(bytes, 2) % 2048 : 0u)
        << "whole blocks after the header";

    const Table table = Table::open(db, optionsWithJournalIn(m_journal.path(), OpenMode::ReadOnly));
    EXPECT_EQ(table.schema().fileVersionId, row.fileVersionId);
    EXPECT_EQ(table.schema().codePage, row.codePage == 437 && row.fileVersionId < 5 ? 0 : row.codePage)
        << "3.x: only the cyrr sort order fixes a code page";
    EXPECT_EQ(table.schema().sortOrderName, row.sortOrderName);
    EXPECT_EQ(table.schema().fields[1].name, "Text");
    ASSERT_EQ(table.recordCount(), 199u);
    EXPECT_EQ(table.record(0), (Record{std::int32_t{1}, std::string("row 1"), 1.25, std::int32_t{730006}}));
    EXPECT_EQ(table.record(198)[0], Value(std::int32_t{200}));
}

INSTANTIATE_CASES(Versions, VersionTest, versionCases);

TEST(ShortLastBlock, MissingBytesOfTheLastBlockReadAsZeros)
{
    // Some old writers stop the file at the first 1 KB boundary after the used bytes of the last block.
    TempFolder folder;
    TempFolder journal;
    TableDefinition definition;
    definition.blockSizeKb = 2;
    definition.fields = {Field{"Id", FieldType::Long, 4}};
    const std::filesystem::path db = folder / "short.db";
    {
        Table table = Table::create(db, definition, optionsWithJournalIn(journal.path()));
        table.insertMany({{std::int32_t{1}}, {std::int32_t{2}}, {std::int32_t{3}}});
    }
    std::string bytes = readFile(db);
    ASSERT_EQ(bytes.size(), 2048u + 2048u);
    // The 3072 bytes left keep half of the only data block. Its 6-byte head and three 4-byte
    // records take 18 bytes, so only unused space is cut.
    bytes.resize(2048 + 1024);
    writeFile(db, bytes);
    const Table table = Table::open(db, optionsWithJournalIn(journal.path(), OpenMode::ReadOnly));
    ASSERT_EQ(table.recordCount(), 3u);
    EXPECT_EQ(table.record(2)[0], Value(std::int32_t{3}));
}

} // namespace
} // namespace paradox::test
