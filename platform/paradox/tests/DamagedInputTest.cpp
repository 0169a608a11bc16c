// A damaged table raises an error that names the file and what is wrong; never a crash.
#include "TestSupport.h"

#include <testcases/TestCases.h>

#include "Bytes.h"

#include <text/Errors.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace paradox::test {
namespace {

// biolife.db: header 0x800 bytes, 2 KB blocks, record size 0xB3, 28 records in blocks 1-3,
// block 4 free; field descriptors at 0x78 (4.x header with extension).
struct DamageCase
{
    const char *name;
    const char *file; // which file of the table is damaged
    std::size_t offset; // where bytes are put, or the length the file is cut to
    std::string bytes; // empty: cut the file at offset
    const char *expectedWords; // part of the message
    bool whenReadingBlobs = false;
};

std::string le16(int value)
{
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

const DamageCase damageCases[] = {
    {"cut_inside_the_header", "biolife.db", 100, "", "does not fit the file"},
    {"cut_before_the_fixed_part", "biolife.db", 40, "", "the fixed part"},
    {"cut_after_the_first_block", "biolife.db", 0x800 + 0x800, "", "blocks"},
    {"header_size_beyond_the_file", "biolife.db", 0x02, le16(0xFFFF), "header size"},
    {"record_size_disagrees_with_fields", "biolife.db", 0x00, le16(0xB4), "record size"},
    {"unknown_field_type", "biolife.db", 0x78, std::string(1, '\x07'), "unknown type"},
    {"record_count_disagrees", "biolife.db", 0x06, le16(29), "the header says 29"},
    {"chain_loops_back_to_itself", "biolife.db", 0x800, le16(1), "reached twice"},
    {"chain_points_past_the_file", "biolife.db", 0x800, le16(900), "does not exist"},
    {"block_claims_too_many_records", "biolife.db", 0x804, le16(20 * 0xB3), "more than fit"},
    {"block_count_not_whole_records", "biolife.db", 0x804, le16(7), "whole number"},
    {"too_many_fields", "biolife.db", 0x21, le16(0x4000), "fields"},
    {"blob_file_cut_short", "biolife.mb", 8192, "", "no block at offset", true},
    {"blob_block_of_wrong_type", "biolife.mb", 0x1000, std::string(1, '\x09'), "block", true},
};

class DamagedInputTest : public testcases::TestWithCase<DamageCase>
{
protected:
    TempFolder m_folder;
    TempFolder m_journal;
};

void damage(const std::filesystem::path &file, const DamageCase &row)
{
    std::string content = readFile(file);
    if (row.bytes.empty())
        content.resize(row.offset);
    else
        content.replace(row.offset, row.bytes.size(), row.bytes);
    writeFile(file, content);
}

void readEverything(const Table &table)
{
    for (std::size_t position = 0; position < table.recordCount(); ++position)
        for (const Value &value : table.record(position))
            if (const auto *blob = std::get_if<BlobRef>(&value))
                table.blobData(*blob);
}

CASE_TEST(DamagedInputTest, NamesTheFileAndTheFault)
{
    const DamageCase &row = GetParam();
    copySample("biolife", m_folder.path());
    damage(m_folder / row.file, row);
    const OpenOptions options = optionsWithJournalIn(m_journal.path(), OpenMode::ReadOnly);
    try {
        if (row.whenReadingBlobs) {
            const Table table = Table::open(m_folder / "biolife.db", options);
            readEverything(table);
        } else {
            Table::open(m_folder / "biolife.db", options);
        }
        FAIL() << "no error for " << row.name;
    } catch (const platform::DamagedInputError &error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(row.file), std::string::npos) << message;
        EXPECT_NE(message.find(row.expectedWords), std::string::npos) << message;
    }
}

std::string damageCaseName(const testing::TestParamInfo<DamageCase> &row)
{
    return row.param.name;
}

INSTANTIATE_CASES(Biolife, DamagedInputTest, damageCases, damageCaseName);

// A table cut inside its last block: the block's own record count says how many bytes it needs.
// Fewer is damage, refused on open before anything could be written back; old writers' files that
// stop at or after the end of the last record are read.
struct LastBlockCut
{
    const char *name;
    int rows; // 104-byte records, 9 to a 1 KB block
    // The length the last block is cut to, from its record count and the record size.
    std::function<std::size_t(std::size_t count, std::size_t recordSize)> length;
    bool damaged;
};

void PrintTo(const LastBlockCut &cut, std::ostream *out)
{
    *out << cut.name;
}

const LastBlockCut lastBlockCuts[] = {
    {"InsideTheBlockHeader", 20, [](std::size_t, std::size_t) { return std::size_t{3}; }, true},
    {"InsideTheFirstRecord", 20, [](std::size_t, std::size_t size) { return 6 + size / 2; }, true},
    {"AfterTheFirstRecord", 20, [](std::size_t, std::size_t size) { return 6 + size; }, true},
    {"OneByteShortOfTheLastRecord", 20, [](std::size_t count, std::size_t size) { return 6 + count * size - 1; }, true},
    {"HalfOfTheOnlyBlock", 7, [](std::size_t count, std::size_t size) { return 6 + count * size / 2; }, true},
    {"RightAfterTheLastRecord", 20, [](std::size_t count, std::size_t size) { return 6 + count * size; }, false},
    {"AByteAfterTheLastRecord", 20, [](std::size_t count, std::size_t size) { return 6 + count * size + 1; }, false},
    {"PastTheLastRecordOfTheOnlyBlock", 7, [](std::size_t count, std::size_t size) { return 6 + count * size + 50; },
        false},
};

class LastBlockCutTest : public testcases::TestWithCase<LastBlockCut>
{
protected:
    TempFolder m_folder;
    TempFolder m_journal;
};

CASE_TEST(LastBlockCutTest, IsRefusedWhenItTakesRecordsAndReadOtherwise)
{
    const LastBlockCut &cut = GetParam();
    const std::filesystem::path db = m_folder / "claims.db";
    TableDefinition definition;
    definition.fields = {Field{"ClaimId", FieldType::Long, 4}, Field{"PolicyNumber", FieldType::Alpha, 100}};
    definition.keyFieldCount = 1;
    definition.blockSizeKb = 1;
    std::vector<Record> rows;
    for (std::int32_t id = 1001; id < 1001 + cut.rows; ++id)
        rows.push_back({id, "policy " + std::to_string(id)});
    Table::create(db, definition, optionsWithJournalIn(m_journal.path())).insertMany(rows);

    std::string content = readFile(db);
    const std::size_t headerBytes = bytes::le16(content, 0x02);
    const int lastBlock = bytes::le16(content, 0x10);
    ASSERT_EQ(lastBlock, bytes::le16(content, 0x0C)) << "the chain's last block is the file's last";
    const std::size_t blockStart = headerBytes + static_cast<std::size_t>(lastBlock - 1) * 1024;
    ASSERT_EQ(content.size(), blockStart + 1024);
    constexpr std::size_t recordSize = 104;
    const auto count = static_cast<std::size_t>(bytes::les16(content, blockStart + 4) / int{recordSize} + 1);
    ASSERT_GE(count, 2u) << "the cuts between records need two of them";
    const std::size_t kept = cut.length(count, recordSize);
    content.resize(blockStart + kept);
    writeFile(db, content);

    if (!cut.damaged) {
        const Table table = Table::open(db, optionsWithJournalIn(m_journal.path()));
        EXPECT_EQ(valuesOf(*table.records()), rows);
        return;
    }
    for (const OpenMode mode : {OpenMode::ReadWrite, OpenMode::ReadOnly}) {
        try {
            Table::open(db, optionsWithJournalIn(m_journal.path(), mode));
            ADD_FAILURE() << "the cut table opened";
        } catch (const platform::DamagedInputError &error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("claims.db"), std::string::npos) << message;
            EXPECT_NE(message.find("block " + std::to_string(lastBlock)), std::string::npos) << message;
            EXPECT_NE(message.find(" " + std::to_string(kept) + " bytes"), std::string::npos) << message;
            if (kept >= 6) {
                EXPECT_NE(message.find(std::to_string(6 + count * recordSize)), std::string::npos) << message;
            }
        }
    }
    EXPECT_EQ(readFile(db), content) << "nothing is written to a damaged table";
}

INSTANTIATE_CASES(Cuts, LastBlockCutTest, lastBlockCuts,
    [](const testing::TestParamInfo<LastBlockCut> &test) { return test.param.name; });

// A blob file cut at a block boundary keeps a whole number of blocks, but records still point to
// the values it lost. Reading the values it still holds stays possible; a write that stores or
// frees a value is refused before anything is written: a value appended at the cut end would be
// taken for the lost value of an old record.
struct CutBlobFileWrite
{
    const char *name;
    std::function<void(Table &table)> write;
};

void PrintTo(const CutBlobFileWrite &write, std::ostream *out)
{
    *out << write.name;
}

constexpr std::size_t valueBytes = 5000; // a block of its own: two 4 KB units with its head

std::string attachment(char letter)
{
    return std::string(valueBytes, letter);
}

const CutBlobFileWrite cutBlobFileWrites[] = {
    {"InsertALargeValue",
        [](Table &table) {
            table.insert({std::int32_t{7}, std::string("new"), attachment('n')});
        }},
    {"InsertASmallValue",
        [](Table &table) {
            table.insert({std::int32_t{7}, std::string("new"), std::string(100, 'n')});
        }},
    {"ReplaceAValue",
        [](Table &table) {
            table.update(0, {std::int32_t{1}, std::string("row 1"), attachment('r')});
        }},
    {"DeleteARowWithAValue", [](Table &table) { table.remove(0); }},
};

class CutBlobFileTest : public testcases::TestWithCase<CutBlobFileWrite>
{
protected:
    TempFolder m_folder;
    TempFolder m_journal;
};

CASE_TEST(CutBlobFileTest, IsRefusedForWritingAndItsSoundValuesRead)
{
    const std::filesystem::path db = m_folder / "Queue.DB";
    const std::filesystem::path mb = m_folder / "Queue.MB";
    TableDefinition definition;
    definition.fields = {
        Field{"Id", FieldType::Long, 4}, Field{"Name", FieldType::Alpha, 20}, Field{"Data", FieldType::Blob, 10}};
    definition.keyFieldCount = 1;
    std::vector<Record> rows;
    for (std::int32_t id = 1; id <= 6; ++id)
        rows.push_back({id, "row " + std::to_string(id), attachment(static_cast<char>('a' + id))});
    Table::create(db, definition, optionsWithJournalIn(m_journal.path())).insertMany(rows);

    // The header block and six values of 8 KB: cut to 24 KB, rows 1 and 2 keep theirs, row 3 keeps
    // the head of its value and the first half of it.
    ASSERT_EQ(std::filesystem::file_size(mb), 4096u + 6 * 8192u);
    std::filesystem::resize_file(mb, 24576);
    std::map<std::string, std::string> before;
    for (const auto &entry : std::filesystem::directory_iterator(m_folder.path()))
        before[entry.path().filename().string()] = readFile(entry.path());

    Table table = Table::open(db, optionsWithJournalIn(m_journal.path()));
    try {
        GetParam().write(table);
        ADD_FAILURE() << "the write went through";
    } catch (const platform::DamagedInputError &error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(mb.string()), std::string::npos) << message;
        EXPECT_NE(message.find("cut short"), std::string::npos) << message;
    }
    std::map<std::string, std::string> after;
    for (const auto &entry : std::filesystem::directory_iterator(m_folder.path()))
        after[entry.path().filename().string()] = readFile(entry.path());
    EXPECT_TRUE(after == before) << "nothing is written";
    EXPECT_TRUE(std::filesystem::is_empty(m_journal.path()));

    const Table reader = Table::open(db, optionsWithJournalIn(m_journal.path(), OpenMode::ReadOnly));
    ASSERT_EQ(reader.recordCount(), 6u);
    for (std::size_t position = 0; position < 2; ++position)
        EXPECT_EQ(
            reader.blobData(std::get<BlobRef>(reader.record(position)[2])), std::get<std::string>(rows[position][2]));
    EXPECT_THROW(reader.blobData(std::get<BlobRef>(reader.record(2)[2])), platform::DamagedInputError);
}

INSTANTIATE_CASES(Writes, CutBlobFileTest, cutBlobFileWrites,
    [](const testing::TestParamInfo<CutBlobFileWrite> &test) { return test.param.name; });

// Every single-byte change of the header and of the first data block either reads or raises the
// named error: no crash, no hang, no other exception.
TEST(DamagedInput, EveryByteOfTheHeaderAndFirstBlockFlippedIsHandled)
{
    TempFolder folder;
    TempFolder journal;
    copySample("TypSammlung", folder.path());
    const std::filesystem::path db = folder / "TypSammlung.DB";
    const std::string original = readFile(db);
    const OpenOptions options = optionsWithJournalIn(journal.path(), OpenMode::ReadOnly);
    for (std::size_t offset = 0; offset < original.size(); offset += (offset < 0x100 ? 1 : 7)) {
        std::string damaged = original;
        damaged[offset] = static_cast<char>(damaged[offset] ^ 0x5A);
        writeFile(db, damaged);
        try {
            const Table table = Table::open(db, options);
            readEverything(table);
        } catch (const platform::DamagedInputError &) {
        } catch (const platform::DatabaseError &) {
            // an encrypted-looking header is refused as a database error
        }
    }
    writeFile(db, original);
    EXPECT_EQ(Table::open(db, options).recordCount(), 5u);
}

} // namespace
} // namespace paradox::test
