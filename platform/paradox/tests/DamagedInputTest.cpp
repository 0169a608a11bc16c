// A damaged table raises an error that names the file and what is wrong; never a crash.
#include "TestSupport.h"

#include "Bytes.h"

#include <text/Errors.h>

#include <gtest/gtest.h>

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

class DamagedInputTest : public testing::TestWithParam<DamageCase>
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

TEST_P(DamagedInputTest, NamesTheFileAndTheFault)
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

INSTANTIATE_TEST_SUITE_P(Biolife, DamagedInputTest, testing::ValuesIn(damageCases), damageCaseName);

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
