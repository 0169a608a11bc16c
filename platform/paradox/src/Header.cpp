/*
 * Turns the header of a table or index file into a Header, and builds the bytes of a new one.
 * Parsing checks the fixed part first, then walks the variable part in stored order, bounded by
 * the header's own size. Building lays out that same order and runs the result through the parser,
 * so the two must change together. A Header keeps its raw bytes: the setters write straight into
 * them, while the counters get there through storeCounters().
 */
#include "Header.h"

#include "Bytes.h"

#include <text/Errors.h>

#include <algorithm>

namespace paradox {

namespace {

constexpr int tableNameBytesBefore7 = 79;
constexpr int tableNameBytes7 = 261;
constexpr int headerUnit = 0x800;
// These are values of the version id stored in the header, not the numbers in the constants'
// names: id 12 has the long table name, id 5 and up can have the extension.
constexpr int version7 = 12;
constexpr int version4 = 5;

int tableNameBytes(int fileVersionId)
{
    return fileVersionId >= version7 ? tableNameBytes7 : tableNameBytesBefore7;
}

} // namespace

// 0 stands for a type without a fixed width; checkField() then judges the size byte by the type's
// own limits.
int fixedWidth(FieldType type)
{
    switch (type) {
    case FieldType::Date:
    case FieldType::Long:
    case FieldType::Time:
    case FieldType::AutoIncrement:
        return 4;
    case FieldType::Short:
        return 2;
    case FieldType::Currency:
    case FieldType::Number:
    case FieldType::Timestamp:
        return 8;
    case FieldType::Logical:
        return 1;
    default:
        return 0;
    }
}

namespace {

// The gaps 0x07, 0x08, 0x0A, 0x0B and 0x11 to 0x13 are refused. Asked before a code is cast to
// FieldType.
bool isKnownType(std::uint8_t code)
{
    return (code >= 0x01 && code <= 0x06) || code == 0x09 || (code >= 0x0C && code <= 0x10)
        || (code >= 0x14 && code <= 0x18);
}

// Checks positions against a limit while a header is read. It holds a reference to the file name
// and a view of the data, so both must outlive it. The limit is cut to the data at hand, so a
// header claiming more cannot widen it.
class Reader
{
public:
    Reader(const std::string &fileName, std::string_view data, std::size_t limit)
        : m_fileName(fileName)
        , m_data(data)
        , m_limit(std::min(limit, data.size()))
    {
    }

    [[noreturn]] void fail(const std::string &what) const
    {
        throw platform::DamagedInputError(m_fileName + ": damaged header: " + what);
    }

    // To be called before the bytes are fetched, since the fetching functions are handed the whole
    // data and not this limit.
    void need(std::size_t offset, std::size_t length, const char *what) const
    {
        if (offset + length > m_limit)
            fail(std::string(what) + " lies beyond the header");
    }

    // Returns the text without its NUL and moves the offset past it: "ID" at 200 leaves the offset
    // at 203. The NUL must itself lie inside the limit, so a name cannot run on into the blocks.
    std::string cString(std::size_t &offset, const char *what) const
    {
        const std::size_t start = offset;
        while (offset < m_limit && m_data[offset] != 0)
            ++offset;
        if (offset >= m_limit)
            fail(std::string(what) + " is not terminated inside the header");
        ++offset;
        return std::string(m_data.substr(start, offset - 1 - start));
    }

private:
    const std::string &m_fileName;
    std::string_view m_data;
    std::size_t m_limit;
};

// Judges the size byte by type: a fixed-width type must state exactly its width, so a Long of size
// 8 is refused. The index counts from 0, the message from 1.
void checkField(const Reader &reader, const Field &field, std::size_t index)
{
    const std::string where = "field " + std::to_string(index + 1);
    const int fixed = fixedWidth(field.type);
    if (fixed != 0 && field.size != fixed)
        reader.fail(where + " has size " + std::to_string(field.size) + " for its type");
    if ((field.type == FieldType::Alpha || field.type == FieldType::Bytes) && field.size < 1)
        reader.fail(where + " has size 0");
    if (isBlobType(field.type) && (field.size < 10 || field.size > 250))
        reader.fail(where + " is a blob field of size " + std::to_string(field.size));
    // For Bcd the size byte holds decimal places, not a width in bytes.
    if (field.type == FieldType::Bcd && field.size > 32)
        reader.fail(where + " has " + std::to_string(field.size) + " decimal places");
}

} // namespace

// The primary index counts here too. These files share a shorter layout: no extension, no field
// names, and 6 more bytes in each record than the fields take.
bool isIndexOfIndex(int fileType)
{
    return fileType == PrimaryIndex || fileType == SingleIndexOfIndex || fileType == CompositeIndexOfIndex;
}

bool isSecondaryIndex(int fileType)
{
    return fileType == SingleIndex || fileType == MaintainedSingleIndex || fileType == CompositeIndex
        || fileType == MaintainedCompositeIndex;
}

bool isMaintainedIndex(int fileType)
{
    return fileType == MaintainedSingleIndex || fileType == MaintainedCompositeIndex;
}

// Decides where the variable part starts. Version alone is not enough: a primary index with id 12
// has no extension.
bool Header::hasExtension() const
{
    return fileVersionId >= version4 && !isIndexOfIndex(fileType);
}

std::uint8_t Header::changeCount1() const
{
    return bytes::u8(bytes, offsets::changeCount1);
}

void Header::setChangeCount1(std::uint8_t value)
{
    bytes::putU8(bytes, offsets::changeCount1, value);
}

std::uint8_t Header::changeCount2() const
{
    return bytes::u8(bytes, offsets::changeCount2);
}

void Header::setIndexStamp(std::uint8_t value)
{
    bytes::putU8(bytes, offsets::indexStamp, value);
}

// Without an extension the time is dropped and the caller is not told.
void Header::setUpdateTime(std::uint32_t unixTime)
{
    if (hasExtension())
        bytes::putLe32(bytes, offsets::updateTime, unixTime);
}

bool Header::isMarkedForRebuild() const
{
    // Any value but 0 counts as marked, though the setter writes only 0 or 1.
    return bytes::u8(bytes, offsets::modifiedFlags1) != 0;
}

void Header::setMarkedForRebuild(bool marked)
{
    bytes::putU8(bytes, offsets::modifiedFlags1, marked ? 1 : 0);
}

// Copies the counter members into the raw bytes. A changed member has no effect on the bytes until
// this runs, so call it before they are written out.
void Header::storeCounters()
{
    using namespace bytes;
    putLe32(bytes, offsets::numRecords, numRecords);
    // Block counts and numbers take two bytes each, so they must stay at 65535 or below.
    putLe16(bytes, offsets::usedBlocks, static_cast<std::uint16_t>(usedBlocks));
    putLe16(bytes, offsets::fileBlocks, static_cast<std::uint16_t>(fileBlocks));
    putLe16(bytes, offsets::firstBlock, static_cast<std::uint16_t>(firstBlock));
    putLe16(bytes, offsets::lastBlock, static_cast<std::uint16_t>(lastBlock));
    // Kept equal to fileBlocks.
    putLe16(bytes, offsets::maxBlocks, static_cast<std::uint16_t>(fileBlocks));
    putLe16(bytes, offsets::firstFreeBlock, static_cast<std::uint16_t>(firstFreeBlock));
    putLe16(bytes, offsets::indexRoot, static_cast<std::uint16_t>(indexRoot));
    putU8(bytes, offsets::indexLevels, static_cast<std::uint8_t>(indexLevels));
    if (!isIndexOfIndex(fileType) && fileVersionId > 4)
        putLe32(bytes, offsets::autoInc, autoInc);
}

// `file` is the start of the file as far as it was read and must hold the whole header; `fileSize`
// is the size of the file itself. Raises DamagedInputError for a header that contradicts itself,
// and DatabaseError for an encrypted table.
Header parseHeader(const std::string &fileName, std::string_view file, std::uint64_t fileSize)
{
    using namespace bytes;
    // The header's size is not known yet, so this first reader is bounded by the data at hand.
    Reader probe(fileName, file, file.size());
    probe.need(0, offsets::extension, "the fixed part");

    Header header;
    header.recordSize = le16(file, offsets::recordSize);
    header.headerSize = le16(file, offsets::headerSize);
    header.fileType = u8(file, offsets::fileType);
    // Stored in units of 1024 bytes: 2 gives blocks of 2048.
    header.blockSize = u8(file, offsets::blockSizeKb) * 0x400;
    header.numRecords = le32(file, offsets::numRecords);
    header.usedBlocks = le16(file, offsets::usedBlocks);
    header.fileBlocks = le16(file, offsets::fileBlocks);
    header.firstBlock = le16(file, offsets::firstBlock);
    header.lastBlock = le16(file, offsets::lastBlock);
    header.indexFieldNumber = u8(file, offsets::indexFieldNumber);
    header.indexRoot = le16(file, offsets::indexRoot);
    header.indexLevels = u8(file, offsets::indexLevels);
    const int numFields = les16(file, offsets::numFields);
    header.keyFields = les16(file, offsets::keyFields);
    header.sortOrder = u8(file, offsets::sortOrder);
    header.fileVersionId = u8(file, offsets::fileVersionId);
    header.autoInc = le32(file, offsets::autoInc);
    header.firstFreeBlock = le16(file, offsets::firstFreeBlock);
    header.direction = u8(file, offsets::direction);

    if (header.fileType > MaintainedCompositeIndex)
        probe.fail("unknown file type " + std::to_string(header.fileType));
    if (header.fileVersionId < 3 || header.fileVersionId > 12)
        probe.fail("unknown file version " + std::to_string(header.fileVersionId));
    if (header.headerSize < static_cast<int>(offsets::extension)
        || static_cast<std::uint64_t>(header.headerSize) > fileSize)
        probe.fail("header size " + std::to_string(header.headerSize) + " does not fit the file");
    if (header.blockSize == 0)
        probe.fail("block size 0");
    // Six bytes of each block are not for records, so a block of 2048 takes a record of 2042 at
    // most.
    if (header.recordSize == 0 || header.recordSize > header.blockSize - 6)
        probe.fail("record size " + std::to_string(header.recordSize) + " does not fit a block");
    if (numFields <= 0 || numFields > 255)
        probe.fail(std::to_string(numFields) + " fields");
    if (header.keyFields < 0 || header.keyFields > numFields)
        probe.fail(std::to_string(header.keyFields) + " key fields of " + std::to_string(numFields));
    if (file.size() < static_cast<std::size_t>(header.headerSize))
        probe.fail("the file ends inside its header");

    // From here on the limit is the header's own size, which keeps damaged counts and strings from
    // being read out of the data blocks behind it.
    const Reader reader(fileName, file, static_cast<std::size_t>(header.headerSize));
    header.bytes = std::string(file.substr(0, static_cast<std::size_t>(header.headerSize)));
    // Where the mark lies depends on the layout: encryption2 with an extension, encryption1 in
    // versions before it. An index of an index is let through whatever its bytes say.
    const bool encrypted = header.hasExtension()
        ? le32(file, offsets::encryption2) != 0
        : (header.fileVersionId < version4 && le32(file, offsets::encryption1) != 0);
    if (encrypted && !isIndexOfIndex(header.fileType))
        throw platform::DatabaseError(fileName + ": the table is encrypted");

    std::size_t offset = offsets::extension;
    if (header.hasExtension()) {
        reader.need(offset, 0x20, "the header extension");
        header.codePage = le16(file, offsets::codePage);
        offset = offsets::variablePartWithExtension;
    } else if (header.sortOrder == 0xC0) {
        header.codePage = 866; // the "cyrr" driver fixes its code page
    }

    const auto count = static_cast<std::size_t>(numFields);
    // Two bytes for each field, type then size: three fields take 6.
    reader.need(offset, 2 * count, "the field descriptors");
    int recordBytes = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t code = u8(file, offset + 2 * i);
        if (!isKnownType(code))
            reader.fail("field " + std::to_string(i + 1) + " has unknown type " + std::to_string(code));
        Field field;
        field.type = static_cast<FieldType>(code);
        field.size = u8(file, offset + 2 * i + 1);
        checkField(reader, field, i);
        recordBytes += field.recordBytes();
        header.fields.push_back(field);
    }
    offset += 2 * count;
    // The record size is stored and also follows from the fields, so the two must agree: fields of
    // 14 bytes make a record of 14 in a table and 20 in an index of an index.
    const int expectedRecordSize = isIndexOfIndex(header.fileType) ? recordBytes + 6 : recordBytes;
    if (expectedRecordSize != header.recordSize)
        reader.fail("record size " + std::to_string(header.recordSize) + " but the fields take "
            + std::to_string(expectedRecordSize));

    offset += 4; // the table-name pointer, left from the writing process
    // Four more bytes per field, stepped over unread; an index of an index has none.
    if (!isIndexOfIndex(header.fileType))
        offset += 4 * count;
    offset += static_cast<std::size_t>(tableNameBytes(header.fileVersionId));
    // One check covers all that was stepped over. For a table with three fields and version id 12
    // that is 6 + 4 + 12 + 261 = 283 bytes of the variable part.
    reader.need(0, offset, "the table name");
    // Nothing more is read for these files, so their fields stay without names.
    if (isIndexOfIndex(header.fileType))
        return header;

    // Names follow in the order of the descriptors, and each call leaves the offset at the next
    // one.
    for (std::size_t i = 0; i < count; ++i)
        header.fields[i].name = reader.cString(offset, "a field name");
    if (header.fileVersionId >= version4) {
        reader.need(offset, 2 * count, "the field numbers");
        for (std::size_t i = 0; i < count; ++i)
            header.fieldNumbers.push_back(le16(file, offset + 2 * i));
        offset += 2 * count;
        header.sortOrderName = reader.cString(offset, "the sort-order name");
        // Only the composite kinds are read as having an index name; in other files what follows
        // is left alone.
        if (header.fileType == CompositeIndex || header.fileType == MaintainedCompositeIndex)
            header.indexName = reader.cString(offset, "the index name");
    }
    return header;
}

// Gives the sort order and driver name for a new table. Code page 437 yields sort order 0, the one
// for which collationMayDifferFromBytes() is false, and 866 yields the 0xC0 that parseHeader()
// maps back.
std::optional<LanguageDriver> languageDriverFor(int codePage)
{
    switch (codePage) {
    case 1252:
        return LanguageDriver{0x62, "ANSIINTL"};
    case 850:
        return LanguageDriver{0x54, "intl850"};
    case 437:
        return LanguageDriver{0x00, "ascii"};
    case 866:
        return LanguageDriver{0xC0, "cyrr"};
    default:
        return std::nullopt;
    }
}

bool versionAllows(int fileVersionId, FieldType type)
{
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Number:
    case FieldType::Currency:
    case FieldType::Date:
    case FieldType::Short:
        return true;
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
        return fileVersionId >= version4;
    // The remaining types need id 10: a Long is refused at 9 and allowed at 10.
    default:
        return fileVersionId >= 10;
    }
}

// Builds the variable part first, because its length settles the header size and the offsets
// stored in the fixed part. `fieldNumbers` must be empty or hold a number for each field. A spec
// that breaks the parser's rules, such as a blob field of size 5, raises from the parse at the
// end.
Header buildHeader(const HeaderSpec &spec)
{
    using namespace bytes;
    const bool indexOfIndex = isIndexOfIndex(spec.fileType);
    const bool extension = spec.fileVersionId >= version4 && !indexOfIndex;
    const std::size_t count = spec.fields.size();

    std::string variable;
    for (const Field &field : spec.fields) {
        variable.push_back(static_cast<char>(field.type));
        variable.push_back(static_cast<char>(field.size));
    }
    // Zeros in the places parseHeader() steps over: the table-name pointer, then four bytes per
    // field.
    variable.append(4, '\0');
    if (!indexOfIndex)
        variable.append(4 * count, '\0');
    // Cut one short of the space so that a NUL remains: 260 characters with version id 12, 78
    // before. The resize pads the rest with NULs.
    std::string tableName = spec.tableName.substr(0, static_cast<std::size_t>(tableNameBytes(spec.fileVersionId) - 1));
    tableName.resize(static_cast<std::size_t>(tableNameBytes(spec.fileVersionId)), '\0');
    variable += tableName;

    const std::size_t base = extension ? offsets::variablePartWithExtension : offsets::extension;
    std::size_t fieldNumbersOffset = 0;
    std::size_t sortOrderNameOffset = 0;
    std::size_t indexNameOffset = 0;
    // One above the highest field number, and at least the field count plus one: numbers 1, 2 and
    // 7 give 8. The top bit of a number is masked out of the comparison.
    int hiFieldId = static_cast<int>(count) + 1;
    if (!indexOfIndex) {
        for (const Field &field : spec.fields) {
            variable += field.name;
            variable.push_back('\0');
        }
        if (spec.fileVersionId >= version4) {
            // Taken before the numbers are appended, so it is where they begin, counted from the
            // start of the file. The fixed part stores such positions relative to
            // offsets::extension.
            fieldNumbersOffset = base + variable.size();
            for (std::size_t i = 0; i < count; ++i) {
                const int number = spec.fieldNumbers.empty() ? static_cast<int>(i + 1) : spec.fieldNumbers[i];
                variable.push_back(static_cast<char>(number & 0xFF));
                variable.push_back(static_cast<char>((number >> 8) & 0xFF));
                hiFieldId = std::max(hiFieldId, (number & 0x7FFF) + 1);
            }
            sortOrderNameOffset = base + variable.size();
            variable += spec.sortOrderName;
            variable.push_back('\0');
            if (!spec.indexName.empty()) {
                indexNameOffset = base + variable.size();
                variable += spec.indexName;
                variable.push_back('\0');
            }
        }
    }
    const std::size_t used = base + variable.size();
    // Rounded up to whole units of 0x800: 0x900 bytes used make a header of 0x1000, and exactly
    // 0x800 stays. Ids below 4 keep the exact length.
    const std::size_t headerSize = spec.fileVersionId < 4 ? used : (used + headerUnit - 1) / headerUnit * headerUnit;

    Header header;
    // Starts as zeros, so each place not written below reads as 0, the record and block counts
    // among them.
    header.bytes.assign(headerSize, '\0');
    std::string &b = header.bytes;
    int recordSize = 0;
    for (const Field &field : spec.fields)
        recordSize += field.recordBytes();
    if (indexOfIndex)
        recordSize += 6;
    putLe16(b, offsets::recordSize, static_cast<std::uint16_t>(recordSize));
    putLe16(b, offsets::headerSize, static_cast<std::uint16_t>(headerSize));
    putU8(b, offsets::fileType, static_cast<std::uint8_t>(spec.fileType));
    putU8(b, offsets::blockSizeKb, static_cast<std::uint8_t>(spec.blockSizeKb));
    putU8(b, offsets::indexFieldNumber, static_cast<std::uint8_t>(spec.indexFieldNumber));
    putLe16(b, offsets::numFields, static_cast<std::uint16_t>(count));
    putLe16(b, offsets::keyFields, static_cast<std::uint16_t>(spec.keyFields));
    // Does not mark the file as encrypted, since parseHeader() looks at encryption2 when there is
    // an extension.
    if (extension)
        putLe32(b, offsets::encryption1, 0xFF00FF00u);
    putU8(b, offsets::sortOrder, static_cast<std::uint8_t>(spec.sortOrder));
    if (!indexOfIndex) {
        // The engine is said to want a change counter of at least 2 before it trusts an index.
        putU8(b, offsets::changeCount1, 2);
        putU8(b, 0x3E, 0x1F);
        putU8(b, 0x3F, 0x0F);
    }
    putU8(b, offsets::fileVersionId, static_cast<std::uint8_t>(spec.fileVersionId));
    // The length before rounding, 0x900 in the example above, while headerSize holds 0x1000.
    if (spec.fileVersionId > 4)
        putLe16(b, offsets::realHeaderSize, static_cast<std::uint16_t>(used));
    putU8(b, offsets::direction, static_cast<std::uint8_t>(spec.direction));
    if (extension) {
        putU8(b, 0x56, 0x20);
        // Version id 12 gives 0x010C.
        const auto versionWord = static_cast<std::uint16_t>(0x0100 | spec.fileVersionId);
        putLe16(b, 0x58, versionWord);
        putLe16(b, 0x5A, versionWord);
        putLe16(b, 0x64, static_cast<std::uint16_t>(hiFieldId));
        putLe16(b, 0x66, static_cast<std::uint16_t>(fieldNumbersOffset - offsets::extension));
        // Stays 0 when there is no index name.
        if (indexNameOffset != 0)
            putLe16(b, 0x68, static_cast<std::uint16_t>(indexNameOffset - offsets::extension));
        putLe16(b, offsets::codePage, static_cast<std::uint16_t>(spec.codePage));
        putU8(b, 0x6C, 1);
        putU8(b, 0x6D, 1);
        putLe16(b, 0x6E, static_cast<std::uint16_t>(sortOrderNameOffset - offsets::extension));
    }
    // Replaces as many bytes as it inserts, so the header keeps its rounded size.
    b.replace(base, variable.size(), variable);
    // Must be set before the parse: storeCounters() writes back the root that the parse read.
    if (indexOfIndex)
        putLe16(b, offsets::indexRoot, 1); // an empty index still names its root

    const std::string name = "new header";
    // Puts the new bytes through the checks a file read from disk gets and fills the members from
    // them, so members and bytes agree. Errors name "new header" in place of a file.
    Header parsed = parseHeader(name, b, b.size());
    parsed.storeCounters();
    return parsed;
}

} // namespace paradox
