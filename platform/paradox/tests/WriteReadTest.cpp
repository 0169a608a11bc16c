// What the writer stores reads back the same, in the byte forms the format prescribes.
#include "TestSupport.h"

#include <testcases/TestCases.h>

#include "Bytes.h"

#include <text/Errors.h>

#include <gtest/gtest.h>

namespace paradox::test {
namespace {

// Writes tables through Table, then checks them as raw bytes in the .db and .mb files and as
// values read by a newly opened Table. The fixture creates and reopens tables by name in temporary
// folders, and the parameterised tests add a case row to it. The first tests cover field
// encodings, NULLs, code pages and refused input; the later ones follow blob values into the
// record, shared blocks or blocks of their own, and check that freed space is reused. The last
// test shortens a finished file by hand and expects the records to be unharmed.
Field field(const char *name, FieldType type, int size = 0)
{
    Field made;
    made.name = name;
    made.type = type;
    made.size = size;
    return made;
}

class WriteReadTest : public testing::Test
{
protected:
    Table create(const std::string &name, const TableDefinition &definition)
    {
        return Table::create(m_folder / name, definition, optionsWithJournalIn(m_journal.path()));
    }
    // Opens the files by path as a new Table with the default open mode. Some tests call this
    // while the writing Table is still alive, so what they compare has already reached the files
    // by then.
    Table reopen(const std::string &name)
    {
        return Table::open(m_folder / name, optionsWithJournalIn(m_journal.path()));
    }

    // Both folders belong to the fixture and so outlive the tables, which are locals of the test
    // bodies.
    TempFolder m_folder;
    TempFolder m_journal;
};

// ---- Encodings: the bytes in the data block, from the format's own examples ----

struct EncodingCase
{
    const char *name;
    Field field;
    Value value;
    // Two lower-case digits for each byte of the field, so the text also fixes the field's width:
    // 4 digits for a Short, 34 for a Bcd.
    const char *expectedHex;
};

// Integers are stored high byte first with the sign bit flipped: -1 is ffff and becomes 7fff, 1
// becomes 8001. A Number is a double with the sign bit set when positive and all bits inverted
// when negative: 40.0 is 4044... and becomes c044..., -40.0 is c044... and becomes 3fbb... Stored
// bytes therefore sort like the values, and zero stays distinct from the all-zero NULL. For Bcd
// the field size is the number of decimals, which is also in the low bits of the first byte.
const EncodingCase encodingCases[] = {
    {"number 40", field("N", FieldType::Number), 40.0, "c044000000000000"},
    {"number -40", field("N", FieldType::Number), -40.0, "3fbbffffffffffff"},
    {"number zero is not null", field("N", FieldType::Number), 0.0, "8000000000000000"},
    {"short 1", field("S", FieldType::Short), std::int32_t{1}, "8001"},
    {"short 256", field("S", FieldType::Short), std::int32_t{256}, "8100"},
    {"short -1", field("S", FieldType::Short), std::int32_t{-1}, "7fff"},
    {"long -40", field("I", FieldType::Long), std::int32_t{-40}, "7fffffd8"},
    {"time 11:11:11", field("T", FieldType::Time), std::int32_t{40271000}, "82667c98"},
    {"date 1999-09-09 is day 730006", field("D", FieldType::Date), std::int32_t{730006}, "800b2396"},
    {"logical false", field("L", FieldType::Logical), false, "80"},
    {"logical true", field("L", FieldType::Logical), true, "81"},
    {"bcd 40 with 6 decimals", field("B", FieldType::Bcd, 6), Decimal{"40.000000"},
        "c600000000000000000000000040000000"},
    {"bcd -40 with 6 decimals", field("B", FieldType::Bcd, 6), Decimal{"-40.000000"},
        "46ffffffffffffffffffffffffbfffffff"},
    {"bcd 13.123457", field("B", FieldType::Bcd, 6), Decimal{"13.123457"}, "c600000000000000000000000013123457"},
    {"bcd null is the decimals count", field("B", FieldType::Bcd, 6), Value{}, "0600000000000000000000000000000000"},
    {"alpha padded with NUL", field("A", FieldType::Alpha, 4), std::string("ab"), "61620000"},
    {"alpha cut to its size", field("A", FieldType::Alpha, 4), std::string("abcdef"), "61626364"},
    {"bytes kept whole", field("Y", FieldType::Bytes, 3), std::string("\x01\x00\x02", 3), "010002"},
};

// WriteReadTest already brings in testing::Test, so the case row comes from a second base class.
class EncodingTest : public WriteReadTest, public testcases::WithCase<EncodingCase>
{
};

CASE_TEST(EncodingTest, StoresTheDocumentedBytes)
{
    const EncodingCase &row = GetParam();
    TableDefinition definition;
    definition.fields = {row.field};
    Table table = create("enc.db", definition);
    table.insert({row.value});

    const std::string file = readFile(m_folder / "enc.db");
    const std::size_t headerSize = bytes::le16(file, 2);
    const auto width = static_cast<std::size_t>(table.schema().fields[0].recordBytes());
    // The only record starts right after the 6-byte head of the first data block, which itself
    // follows the header.
    EXPECT_EQ(hexText(file.substr(headerSize + 6, width)), row.expectedHex);
    // Compared with the writer's own record and not with row.value, since a value may be stored
    // changed: "abcdef" goes into the Alpha field of size 4 as "abcd".
    EXPECT_EQ(reopen("enc.db").record(0)[0], table.record(0)[0]);
}

std::string encodingCaseName(const testing::TestParamInfo<EncodingCase> &row)
{
    std::string name = row.param.name;
    // GoogleTest accepts only letters, digits and underscores in a case name, and the names must
    // differ: "short 1" becomes short_1 and "short -1" becomes short__1. The cast is needed
    // because isalnum is undefined for negative char values.
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_CASES(Format, EncodingTest, encodingCases, encodingCaseName);

// ---- Every field type, NULLs included ----

TableDefinition everyType()
{
    TableDefinition definition;
    // The order must match the values in fullRow(), and the picture must stay at index 11, where
    // the leader test looks for it. For the blob types the size includes 10 bytes of descriptor,
    // so 20 leaves a 10-byte leader and 10 leaves none.
    definition.fields = {field("Id", FieldType::Long), field("Name", FieldType::Alpha, 20),
        field("Day", FieldType::Date), field("Small", FieldType::Short), field("Money", FieldType::Currency),
        field("Amount", FieldType::Number), field("Done", FieldType::Logical), field("Note", FieldType::Memo, 20),
        field("Data", FieldType::Blob, 10), field("Styled", FieldType::FormattedMemo, 15),
        field("Object", FieldType::Ole, 10), field("Picture", FieldType::Graphic, 20), field("At", FieldType::Time),
        field("Stamp", FieldType::Timestamp), field("Counter", FieldType::AutoIncrement),
        field("Exact", FieldType::Bcd, 2), field("Raw", FieldType::Bytes, 8)};
    definition.keyFieldCount = 1;
    return definition;
}

std::string graphic(const std::string &picture)
{
    // The 8-byte prefix: u16 1, u16 0x0100, u32 length of what follows.
    std::string prefix("\x01\x00\x00\x01", 4);
    // Low byte first: the 44-byte picture of fullRow() gives 2C 00 00 00.
    for (int i = 0; i < 4; ++i)
        prefix.push_back(static_cast<char>((picture.size() >> (8 * i)) & 0xFF));
    return prefix + picture;
}

Record fullRow()
{
    // Strings with embedded zeros are given an explicit length, or they would end at the first
    // NUL. Raw fills all 8 bytes of its field and Exact has exactly two decimals, so both can be
    // compared unchanged after reading. The empty Value is for Counter, whose number the table
    // assigns.
    return {std::int32_t{7}, std::string("Claim 7"), std::int32_t{738000}, std::int32_t{-12}, 1234.56, -0.125, true,
        std::string("a memo longer than ten bytes"), std::string("binary\0data", 11),
        std::string("\x07\x00\x00\x00styled", 10), std::string("OLE object bytes"),
        graphic("BM picture bytes, more than the leader holds"), std::int32_t{3723004}, 63190926671000.0, Value{},
        Decimal{"-1234.50"}, std::string("\x00\x01\x02\x00\x00\x00\x00\x00", 8)};
}

TEST_F(WriteReadTest, EveryTypeReadsBackAfterReopening)
{
    const Record row = fullRow();
    // Default-made Values are NULL. Only the key is set, and 8 sorts behind the 7 of the full row,
    // so this record is read back at position 1.
    Record nulls(row.size());
    nulls[0] = std::int32_t{8};
    {
        Table table = create("types.db", everyType());
        table.insert(row);
        table.insert(nulls);
    }
    const Table table = reopen("types.db");
    ASSERT_EQ(table.recordCount(), 2u);
    const Record first = table.record(0);
    for (std::size_t i = 0; i < row.size(); ++i) {
        const Field &f = table.schema().fields[i];
        // Blob fields were given as strings but come back as BlobRef descriptors, so their content
        // has to be fetched with blobData before it can be compared.
        if (isBlobType(f.type))
            EXPECT_EQ(table.blobData(std::get<BlobRef>(first[i])), std::get<std::string>(row[i])) << f.name;
        else if (f.type == FieldType::AutoIncrement)
            EXPECT_EQ(first[i], Value(std::int32_t{1})) << "the first value given is 1";
        else
            EXPECT_EQ(first[i], row[i]) << f.name;
    }
    const Record second = table.record(1);
    // Starts behind the key, the one field given a value. Counter is not NULL either, because the
    // table numbers this record as well.
    for (std::size_t i = 1; i < second.size(); ++i) {
        if (table.schema().fields[i].type == FieldType::AutoIncrement)
            EXPECT_EQ(second[i], Value(std::int32_t{2}));
        else
            EXPECT_TRUE(isNull(second[i])) << table.schema().fields[i].name;
    }
    EXPECT_EQ(table.lastAutoIncrement(), 2);
}

TEST_F(WriteReadTest, GraphicLeaderShowsThePictureNotThePrefix)
{
    Table table = create("pic.db", everyType());
    table.insert(fullRow());
    const BlobRef picture = std::get<BlobRef>(table.record(0)[11]);
    EXPECT_EQ(picture.leader, std::string("BM picture")); // leader of 10 bytes after the prefix
    EXPECT_EQ(picture.length, 8u + 44u); // the prefix counts in the length
}

TEST_F(WriteReadTest, Cp1252TextKeepsAccentsAndTheEuroSign)
{
    const std::string text = text::fromUtf8("Müller – 5 € Straße, Été");
    TableDefinition definition;
    // The 24 characters take one byte each and fit the Alpha field uncut. A Memo of size 11 has a
    // leader of just one byte, so its text must come from the .MB file.
    definition.fields = {field("Name", FieldType::Alpha, 40), field("Note", FieldType::Memo, 11)};
    {
        Table table = create("text.db", definition);
        table.insert({text, text});
    }
    const Table table = reopen("text.db");
    const Record row = table.record(0);
    EXPECT_EQ(std::get<std::string>(row[0]), text);
    // Decoding with the code page of the reopened schema also checks the header: the byte
    // comparison above would pass even if a wrong code page had been stored.
    EXPECT_EQ(text::decode(std::get<std::string>(row[0]), table.schema().codePage), "Müller – 5 € Straße, Été");
    EXPECT_EQ(table.blobData(std::get<BlobRef>(row[1])), text);
    EXPECT_EQ(text.find("\x80"), 11u); // the euro sign is one byte, 0x80, in cp1252
}

TEST_F(WriteReadTest, WrongValueTypesAndUnstorableValuesAreRefused)
{
    TableDefinition definition;
    definition.fields = {field("S", FieldType::Short), field("I", FieldType::Long), field("B", FieldType::Bcd, 2)};
    Table table = create("refuse.db", definition);
    EXPECT_THROW(table.insert({std::int32_t{-32768}, Value{}, Value{}}), platform::DatabaseError); // reads as NULL
    // With its sign bit flipped INT32_MIN would be stored as four zero bytes, the same as NULL.
    EXPECT_THROW(table.insert({Value{}, std::int32_t{INT32_MIN}, Value{}}), platform::DatabaseError);
    EXPECT_THROW(table.insert({std::string("1"), Value{}, Value{}}), platform::DatabaseError);
    // Three decimals do not fit a field with two, and the value is refused, not rounded.
    EXPECT_THROW(table.insert({Value{}, Value{}, Decimal{"1.234"}}), platform::DatabaseError);
    EXPECT_THROW(table.insert({Value{}, Value{}}), platform::DatabaseError);
    // None of the refused inserts may leave a record behind, not even a partly filled one.
    EXPECT_EQ(reopen("refuse.db").recordCount(), 0u);
}

TEST_F(WriteReadTest, DefinitionsTheVersionCannotHoldAreRefused)
{
    TableDefinition old;
    old.fileVersionId = 9;
    // The field type is what version 9 refuses here: other tests create version 9 tables with
    // Short, Alpha, Currency, Date, Number and Memo fields.
    old.fields = {field("Flag", FieldType::Logical)};
    EXPECT_THROW(create("old.db", old), platform::DatabaseError);
    TableDefinition keyedMemo;
    keyedMemo.fields = {field("Note", FieldType::Memo, 20)};
    // The same Memo field is accepted outside the key, as in everyType(), so the key count alone
    // makes this definition fail.
    keyedMemo.keyFieldCount = 1;
    EXPECT_THROW(create("memo.db", keyedMemo), platform::DatabaseError);
    TableDefinition unknownCodePage;
    unknownCodePage.codePage = 936;
    unknownCodePage.fields = {field("A", FieldType::Alpha, 5)};
    EXPECT_THROW(create("cp.db", unknownCodePage), platform::DatabaseError);
}

TEST_F(WriteReadTest, ATableKeepsTheVersionItWasCreatedIn)
{
    TableDefinition definition;
    definition.fileVersionId = 9;
    definition.codePage = 437;
    definition.fields = {field("Key", FieldType::Number), field("Note", FieldType::Memo, 20)};
    definition.keyFieldCount = 1;
    {
        Table table = create("v4.db", definition);
        table.insert({1.0, std::string(500, 'x')});
    }
    Table table = reopen("v4.db");
    // The version is not passed when reopening, so this insert has to follow what the header says.
    // The checks below make sure that writing did not move the table to another version.
    table.insert({2.0, std::string(5, 'y')});
    EXPECT_EQ(table.schema().fileVersionId, 9);
    EXPECT_EQ(table.schema().sortOrderName, "ascii");
    EXPECT_EQ(table.schema().codePage, 437);
    const std::string file = readFile(m_folder / "v4.db");
    EXPECT_EQ(bytes::u8(file, 0x39), 9);
    EXPECT_EQ(reopen("v4.db").recordCount(), 2u);
}

// ---- Blob values of every size class ----

struct BlobCase
{
    const char *name;
    FieldType type;
    int fieldSize;
    std::size_t length;
    // Told apart by BlobRef::location: 0 when the whole value is in the record's leader, a low
    // byte below 64 for a slot in a shared block, and a low byte of 0xFF for a block of its own.
    enum { InRecord, SubAllocated, OwnBlock } where;
};

const BlobCase blobCases[] = {
    {"memo_10B", FieldType::Memo, 20, 10, BlobCase::InRecord}, // fits the 10-byte leader
    {"memo_300B", FieldType::Memo, 20, 300, BlobCase::SubAllocated},
    {"memo_5KB", FieldType::Memo, 20, 5 * 1024, BlobCase::OwnBlock},
    {"memo_100KB", FieldType::Memo, 20, 100 * 1024, BlobCase::OwnBlock},
    {"binary_10KB", FieldType::Blob, 10, 10 * 1024, BlobCase::OwnBlock},
    {"binary_1MB", FieldType::Blob, 10, 1024 * 1024, BlobCase::OwnBlock},
    {"binary_2048B_is_still_small", FieldType::Blob, 10, 2048, BlobCase::SubAllocated},
    {"binary_2049B_is_large", FieldType::Blob, 10, 2049, BlobCase::OwnBlock},
    // A large block is a 9-byte head and the value in whole 4 KB units: 2 x 4096 - 9 fills two.
    {"binary_8183B_fills_two_units", FieldType::Blob, 10, 2 * 4096 - 9, BlobCase::OwnBlock},
    {"binary_8184B_takes_a_third_unit", FieldType::Blob, 10, 2 * 4096 - 8, BlobCase::OwnBlock},
};

// The large block holding `blob` in the .MB's bytes: the head, the value and zeros to the end of
// its last unit.
void expectLargeBlock(const std::string &mb, const BlobRef &blob, const std::string &value)
{
    // The low byte of the location is not part of the offset: 0x10FF means the block at 0x1000.
    const std::size_t offset = blob.location & ~0xFFu;
    // Rounds up to whole units with the 9-byte head included: 8183 bytes give 12287 / 4096 = 2,
    // and 8184 bytes give 12288 / 4096 = 3.
    const std::size_t units = (9 + value.size() + 4095) / 4096;
    // Must come before the reads below, which would otherwise index past the end of a file that is
    // too short.
    ASSERT_LE(offset + units * 4096, mb.size());
    EXPECT_EQ(mb[offset], '\x02');
    EXPECT_EQ(bytes::le16(mb, offset + 1), units);
    EXPECT_EQ(bytes::le32(mb, offset + 3), value.size());
    EXPECT_EQ(bytes::le16(mb, offset + 7), blob.modification);
    EXPECT_EQ(mb.substr(offset + 9, value.size()), value);
    // For 10000 bytes in three units this is 12288 - 9 - 10000 = 2279 zeros. Bytes left over from
    // an earlier value in the same place would show up here.
    EXPECT_EQ(mb.substr(offset + 9 + value.size(), units * 4096 - 9 - value.size()),
        std::string(units * 4096 - 9 - value.size(), '\0'));
}

class BlobSizeTest : public WriteReadTest, public testcases::WithCase<BlobCase>
{
};

// Bytes that depend on their position. With i * 7 alone the pattern would repeat every 256 bytes
// and all 4 KB units would look the same; i / 251 shifts it, so byte 0 is 0 but byte 4096 is 16,
// and swapped or repeated units are noticed.
std::string patterned(std::size_t length)
{
    std::string data(length, '\0');
    for (std::size_t i = 0; i < length; ++i)
        data[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return data;
}

CASE_TEST(BlobSizeTest, ReadsBackFromWhereItBelongs)
{
    const BlobCase &row = GetParam();
    TableDefinition definition;
    definition.fields = {field("Id", FieldType::Long), field("Value", row.type, row.fieldSize)};
    definition.keyFieldCount = 1;
    const std::string data = patterned(row.length);
    {
        Table table = create("blob.db", definition);
        table.insert({std::int32_t{1}, data});
        // A second value is stored after the one under test, which must still read back whole
        // afterwards.
        table.insert({std::int32_t{2}, std::string("second")});
    }
    const Table table = reopen("blob.db");
    const BlobRef blob = std::get<BlobRef>(table.record(0)[1]);
    EXPECT_EQ(blob.length, row.length);
    EXPECT_EQ(table.blobData(blob), data);
    switch (row.where) {
    case BlobCase::InRecord:
        EXPECT_EQ(blob.location, 0u);
        break;
    case BlobCase::SubAllocated:
        EXPECT_LT(blob.location & 0xFF, 64u);
        EXPECT_NE(blob.location, 0u);
        break;
    case BlobCase::OwnBlock:
        EXPECT_EQ(blob.location & 0xFF, 0xFFu);
        expectLargeBlock(readFile(m_folder / "blob.mb"), blob, data);
        break;
    }
    // Holds for each size class, even memo_10B, where both values stay in their records and the
    // .MB file exists all the same.
    EXPECT_EQ(std::filesystem::file_size(m_folder / "blob.mb") % 4096, 0u);
    const std::string mb = readFile(m_folder / "blob.mb");
    EXPECT_EQ(bytes::le16(mb, 0x29), 0x02A1);
}

std::string blobCaseName(const testing::TestParamInfo<BlobCase> &row)
{
    // These names already consist of letters, digits and underscores, so nothing has to be
    // replaced as in encodingCaseName.
    return row.param.name;
}

INSTANTIATE_CASES(Sizes, BlobSizeTest, blobCases, blobCaseName);

TEST_F(WriteReadTest, WritingABlobRefBackLeavesTheBlobFileUntouched)
{
    TableDefinition definition;
    definition.fields = {
        field("Id", FieldType::Long), field("Count", FieldType::Long), field("Pdf", FieldType::Blob, 10)};
    definition.keyFieldCount = 1;
    Table table = create("queue.db", definition);
    table.insert({std::int32_t{1}, std::int32_t{0}, patterned(300000)});
    const std::string before = readFile(m_folder / "queue.mb");

    // The Pdf field of this record is a BlobRef, not the content. Handing it back unchanged in
    // update() tells the table to keep the stored value.
    Record row = table.record(0);
    row[1] = std::int32_t{5};
    table.update(0, row);

    // Compares the whole file, so even rewriting the same 300000 bytes with a new modification
    // number would fail.
    EXPECT_EQ(readFile(m_folder / "queue.mb"), before);
    EXPECT_EQ(reopen("queue.db").record(0)[1], Value(std::int32_t{5}));
    EXPECT_EQ(table.blobData(std::get<BlobRef>(reopen("queue.db").record(0)[2])), patterned(300000));
}

TEST_F(WriteReadTest, ReplacedAndDeletedBlobsFreeTheirSpaceForReuse)
{
    TableDefinition definition;
    definition.fields = {field("Id", FieldType::Long), field("Note", FieldType::Memo, 11)};
    definition.keyFieldCount = 1;
    Table table = create("notes.db", definition);
    for (std::int32_t id = 1; id <= 40; ++id)
        table.insert({id, std::string(100, static_cast<char>('a' + id % 26))});
    const auto sizeAfterFill = std::filesystem::file_size(m_folder / "notes.mb");
    for (std::int32_t round = 0; round < 5; ++round) {
        // Position 0 is the lowest key, so the rounds remove ids 1 to 5, while ids 100 to 104 go
        // in at the end. Old and new notes are 100 bytes each, so a freed slot fits the next value
        // exactly.
        table.remove(0);
        table.insert({std::int32_t{100 + round}, std::string(100, 'z')});
    }
    // Freed slots of the shared blocks take the new values: the file does not grow.
    EXPECT_EQ(std::filesystem::file_size(m_folder / "notes.mb"), sizeAfterFill);
    const Table reread = reopen("notes.db");
    EXPECT_EQ(reread.recordCount(), 40u);
    for (std::size_t position = 0; position < reread.recordCount(); ++position) {
        const Record row = reread.record(position);
        const std::int32_t id = std::get<std::int32_t>(row[0]);
        const char letter = id >= 100 ? 'z' : static_cast<char>('a' + id % 26);
        EXPECT_EQ(reread.blobData(std::get<BlobRef>(row[1])), std::string(100, letter)) << id;
    }
}

TEST_F(WriteReadTest, FreedLargeBlobSpaceIsReusedPieceByPiece)
{
    TableDefinition definition;
    definition.fields = {field("Id", FieldType::Long), field("Pdf", FieldType::Blob, 10)};
    definition.keyFieldCount = 1;
    Table table = create("queue.db", definition);
    table.insert({std::int32_t{1}, patterned(100 * 1024)}); // 26 blocks of 4 KB
    // This value stays in the table throughout. Reading it back at the end shows that reusing the
    // space of its neighbour did not overwrite it.
    table.insert({std::int32_t{2}, patterned(7000)});
    const auto grown = std::filesystem::file_size(m_folder / "queue.mb");
    table.remove(0);
    table.insert({std::int32_t{3}, patterned(50 * 1024)}); // 13 blocks out of the freed 26
    table.insert({std::int32_t{4}, patterned(40 * 1024)}); // 11 blocks out of the remaining 13
    EXPECT_EQ(std::filesystem::file_size(m_folder / "queue.mb"), grown);

    const Table reread = reopen("queue.db");
    // Ids 2, 3 and 4 are left, in key order at positions 0, 1 and 2.
    ASSERT_EQ(reread.recordCount(), 3u);
    EXPECT_EQ(reread.blobData(std::get<BlobRef>(reread.record(0)[1])), patterned(7000));
    EXPECT_EQ(reread.blobData(std::get<BlobRef>(reread.record(1)[1])), patterned(50 * 1024));
    EXPECT_EQ(reread.blobData(std::get<BlobRef>(reread.record(2)[1])), patterned(40 * 1024));
    // The reused units held the freed value: the new values' last units are cleared behind them.
    const std::string mb = readFile(m_folder / "queue.mb");
    // 13 units hold 53248 bytes, so 2039 zeros must follow the 51200 bytes of this value; in the
    // 11 units of the next one 4087 zeros must follow.
    expectLargeBlock(mb, std::get<BlobRef>(reread.record(1)[1]), patterned(50 * 1024));
    expectLargeBlock(mb, std::get<BlobRef>(reread.record(2)[1]), patterned(40 * 1024));
}

// A descriptor of another record is a copy: the copy is read from the .MB and written, as large
// values are, from where the change keeps it until the commit.
TEST_F(WriteReadTest, ALargeValueCopiedFromAnotherRecordReadsBackInItsOwnBlock)
{
    TableDefinition definition;
    definition.fields = {field("Id", FieldType::Long), field("Pdf", FieldType::Blob, 10)};
    definition.keyFieldCount = 1;
    {
        Table table = create("copy.db", definition);
        table.insert({std::int32_t{1}, patterned(10000)});
        const BlobRef original = std::get<BlobRef>(table.record(0)[1]);
        table.insert({std::int32_t{2}, original});
    }
    const Table reread = reopen("copy.db");
    const BlobRef first = std::get<BlobRef>(reread.record(0)[1]);
    const BlobRef second = std::get<BlobRef>(reread.record(1)[1]);
    // Each record needs its own copy: removing a record frees its blob's space, which would take
    // the value away from another record pointing to the same place.
    EXPECT_NE(first.location, second.location);
    const std::string mb = readFile(m_folder / "copy.mb");
    expectLargeBlock(mb, first, patterned(10000));
    expectLargeBlock(mb, second, patterned(10000));
}

// Some old files stop right after the last record of their last block: the missing rest of the
// block reads as zeros, and the records are all there.
class CutLastBlockTest : public WriteReadTest, public testcases::WithCase<int>
{
};

CASE_TEST(CutLastBlockTest, ATableEndingInsideItsLastBlockReadsAllItsRecords)
{
    const int count = GetParam();
    TableDefinition definition;
    definition.fields = {field("Id", FieldType::Long)};
    definition.blockSizeKb = 1;
    std::vector<Record> records;
    for (int id = 1; id <= count; ++id)
        records.push_back({std::int32_t{id}});
    // The Table is a temporary and is destroyed at the end of this statement, before the file is
    // read and cut.
    create("cut.db", definition).insertMany(records);

    const std::filesystem::path file = m_folder / "cut.db";
    std::string content = readFile(file);
    const std::size_t headerBytes = bytes::le16(content, 2);
    const std::size_t blockBytes = 1024;
    // The start of the last block: the whole blocks behind the header are counted and one is taken
    // off. With two blocks this is headerBytes + 1024.
    const std::size_t lastBlock = headerBytes + (content.size() - headerBytes) / blockBytes * blockBytes - blockBytes;
    // The signed value at offset 4 of the block is the distance from its first record to its last,
    // so three 4-byte records give 8 / 4 + 1 = 3. A block without records would have -4 and give
    // 0, which the next line rules out.
    const std::size_t recordsInLast = static_cast<std::size_t>(bytes::les16(content, lastBlock + 4) / 4 + 1);
    ASSERT_GT(recordsInLast, 0u);
    // Keeps the 6-byte head and the used records only: with three records the block ends after 18
    // of its 1024 bytes.
    content.resize(lastBlock + 6 + recordsInLast * 4);
    writeFile(file, content);

    const Table table = reopen("cut.db");
    ASSERT_EQ(table.recordCount(), static_cast<std::size_t>(count));
    std::vector<Record> read;
    for (std::size_t position = 0; position < table.recordCount(); ++position)
        read.push_back(table.record(position));
    EXPECT_EQ(read, records);
    // Reads the records a second way, through records(), which must cope with the shortened block
    // just as access by position does.
    EXPECT_EQ(valuesOf(*table.records()), records);
}

// 1 KB blocks hold 254 four-byte records: one block, a full first block and a short second, three blocks.
INSTANTIATE_CASES(Records, CutLastBlockTest, testing::Values(3, 300, 600));

} // namespace
} // namespace paradox::test
