/*
 * Finds, rebuilds and creates the secondary indexes that lie beside a table. Each is a pair of
 * files: an .X file with sorted records of indexed fields, table key and block number, and a .Y
 * file with the search tree over its blocks. findSecondaryIndexes reads definitions from the .X
 * headers, and addSecondaryIndexChanges uses them to rebuild both files from the table's blocks,
 * handing the result back as pending changes. If the order cannot be reproduced exactly, the index
 * is marked stale instead. createSecondaryIndex writes a new pair without entries straight to
 * disk.
 */
#include "SecondaryIndex.h"

#include "Bytes.h"
#include "Collation.h"
#include "Companions.h"
#include "PrimaryIndex.h"

#include <text/Errors.h>

#include <algorithm>
#include <cctype>
#include <numeric>

namespace paradox {

namespace {

// Combined with a field number in the header: 8003 hex means field 3, descending. It has to be
// masked off before the number is looked up.
constexpr int descendingFieldBit = 0x8000;
// The descending value contains descendingBit, which is what definitionOf tests when it reads the
// header back.
constexpr int descendingDirection = 0x11;
constexpr int ascendingDirection = 0x01;
// Where a case-insensitive index keeps its flag is not known from real files; this bit of the
// direction byte is our choice.
constexpr int caseInsensitiveBit = 0x20;
constexpr int descendingBit = 0x10;

bool isHexDigit(char c)
{
    // The cast is needed because isxdigit is undefined for negative values, which a plain char can
    // hold.
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// ".X05" -> ".Y05", ".xg0" -> ".yg0"
std::filesystem::path indexFileOf(
    const std::vector<std::filesystem::path> &companions, const std::filesystem::path &dataFile)
{
    // Keeps the case of the first letter. The extension must have at least one character after the
    // dot; findSecondaryIndexes passes only names it has already matched. substr(1) drops the dot.
    std::string extension = dataFile.extension().string();
    extension[1] = extension[1] == 'x' ? 'y' : 'Y';
    return companionFile(companions, dataFile, extension.substr(1));
}

Header readHeader(const File &file)
{
    // Reads a fixed-size probe first, and reads again if the size stored in it shows that the
    // header is longer.
    std::string probe = file.readAt(0, headerProbeSize);
    if (probe.size() >= 4 && bytes::le16(probe, offsets::headerSize) > probe.size())
        probe = file.readAt(0, bytes::le16(probe, offsets::headerSize));
    return parseHeader(file.path().string(), probe, file.size());
}

int positionOfFieldNumber(const Header &dbHeader, int number)
{
    // Field numbers need not equal positions: with numbers 1, 3, 4, field 3 is at position 1. If
    // the number is not listed, it is taken as a 1-based position; 0 then gives -1, which
    // definitionOf refuses.
    for (std::size_t i = 0; i < dbHeader.fieldNumbers.size(); ++i)
        if (dbHeader.fieldNumbers[i] == number)
            return static_cast<int>(i);
    return number - 1;
}

IndexDefinition definitionOf(const std::string &fileName, const Header &x, const Header &dbHeader)
{
    IndexDefinition definition;
    definition.name = x.indexName;
    definition.maintained = isMaintainedIndex(x.fileType);
    // The key of an index record is the indexed fields followed by the table's key, so subtracting
    // the table's key fields leaves the indexed ones: 3 key fields in the index over a table with
    // 1 give 2. At least one is assumed.
    const int hints = dbHeader.keyFields > 0 ? dbHeader.keyFields : 2;
    const int indexed = std::max(1, x.keyFields - hints);
    bool descending = (x.direction & descendingBit) != 0;
    definition.caseInsensitive = (x.direction & caseInsensitiveBit) != 0;
    for (int i = 0; i < indexed && i < static_cast<int>(x.fields.size()); ++i) {
        int position = 0;
        if (static_cast<std::size_t>(i) < x.fieldNumbers.size()) {
            const int number = x.fieldNumbers[static_cast<std::size_t>(i)];
            // A single descending field makes the whole index descending, since the definition has
            // one flag for all fields.
            descending = descending || (number & descendingFieldBit) != 0;
            position = positionOfFieldNumber(dbHeader, number & ~descendingFieldBit);
        } else {
            position = x.indexFieldNumber - 1;
        }
        // Positions from the file are checked here because later code uses them to index the
        // table's fields without another check.
        if (position < 0 || position >= static_cast<int>(dbHeader.fields.size()))
            throw platform::DamagedInputError(
                fileName + ": the index names field " + std::to_string(position + 1) + ", which the table lacks");
        definition.fields.push_back(position);
    }
    definition.descending = descending;
    return definition;
}

// Start of each field within a table record, as a running sum of recordBytes().
std::vector<std::size_t> offsetsOf(const std::vector<Field> &fields)
{
    std::vector<std::size_t> starts;
    std::size_t at = 0;
    for (const Field &field : fields) {
        starts.push_back(at);
        at += static_cast<std::size_t>(field.recordBytes());
    }
    return starts;
}

// Packs the records, already sorted, into consecutive full blocks and updates the header to match.
// With room for 100 per block, 250 records make blocks of 100, 100 and 50. No records give no
// blocks, and the first and last block become 0.
std::string packedBlocks(Header &header, const std::vector<std::string> &records)
{
    const auto recordSize = static_cast<std::size_t>(header.recordSize);
    const auto blockSize = static_cast<std::size_t>(header.blockSize);
    const std::size_t perBlock = (blockSize - dataBlockHeaderBytes) / recordSize;
    const std::size_t blocks = (records.size() + perBlock - 1) / perBlock;
    std::string out(blocks * blockSize, '\0');
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t count = std::min(perBlock, records.size() - b * perBlock);
        std::string block(blockSize, '\0');
        // Block numbers start at 1 while `b` starts at 0, so the next block is b + 2 and the
        // previous one is b. 0 ends the chain on both sides.
        bytes::putLe16(block, 0, static_cast<std::uint16_t>(b + 1 < blocks ? b + 2 : 0));
        bytes::putLe16(block, 2, static_cast<std::uint16_t>(b));
        // Holds the offset of the last record: 50 records of 20 bytes give 980.
        bytes::putLe16(block, 4, static_cast<std::uint16_t>((static_cast<int>(count) - 1) * header.recordSize));
        for (std::size_t i = 0; i < count; ++i)
            block.replace(dataBlockHeaderBytes + i * recordSize, recordSize, records[b * perBlock + i]);
        out.replace(b * blockSize, blockSize, block);
    }
    header.numRecords = static_cast<std::uint32_t>(records.size());
    header.usedBlocks = static_cast<int>(blocks);
    header.fileBlocks = static_cast<int>(blocks);
    header.firstBlock = blocks > 0 ? 1 : 0;
    header.lastBlock = static_cast<int>(blocks);
    header.firstFreeBlock = 0;
    // Puts the new counters into header.bytes; the caller must write those bytes only after this
    // call.
    header.storeCounters();
    return out;
}

// Describes an index record as indexed fields, then table key, then a 2-byte block hint. An
// indexed field of 10 bytes and a key of 4 give indexedBytes 10, sortBytes 14 and a record of 16.
struct IndexLayout
{
    std::vector<int> sourceFields; // table fields copied into an index record, in order
    std::size_t sortBytes = 0; // bytes that order the records (all but the block hint)
    std::size_t indexedBytes = 0; // bytes of the indexed fields
};

IndexLayout layoutOf(const IndexDefinition &definition, const Schema &schema)
{
    IndexLayout layout;
    layout.sourceFields = definition.fields;
    for (int field : definition.fields)
        layout.indexedBytes += static_cast<std::size_t>(schema.fields[static_cast<std::size_t>(field)].recordBytes());
    layout.sortBytes = layout.indexedBytes;
    // The table's key is its first keyFieldCount fields. A key field that is also indexed is
    // copied twice, once in each part.
    for (int i = 0; i < schema.keyFieldCount; ++i) {
        layout.sourceFields.push_back(i);
        layout.sortBytes += static_cast<std::size_t>(schema.fields[static_cast<std::size_t>(i)].recordBytes());
    }
    return layout;
}

void reportNotRebuilt(const OpenOptions &options, const std::string &problem)
{
    // The callback is optional; without one the problem is not reported, but the index is still
    // marked stale by the caller.
    if (options.onIndexNotRebuilt)
        options.onIndexNotRebuilt(problem);
}

} // namespace

// Recognizes indexes by extension alone, in either case, then checks the type in the header. One
// companion with a matching name but another file type makes the whole call fail.
std::vector<SecondaryIndexFiles> findSecondaryIndexes(const std::filesystem::path &dbFile, const Header &dbHeader)
{
    std::vector<SecondaryIndexFiles> found;
    const std::vector<std::filesystem::path> companions = companionFiles(dbFile);
    for (const std::filesystem::path &candidate : companions) {
        const std::string extension = lowered(candidate.extension().string());
        // Two hex digits mark a single-field index, as in .x05. 'g' is not a hex digit, so .xg0
        // can match only the composite pattern.
        const bool single =
            extension.size() == 4 && extension[1] == 'x' && isHexDigit(extension[2]) && isHexDigit(extension[3]);
        const bool composite = extension.size() == 4 && extension.substr(0, 3) == ".xg"
            && std::isalnum(static_cast<unsigned char>(extension[3]));
        if (!(single || composite))
            continue;
        const File file(candidate, FileAccess::ReadOnly);
        const Header header = readHeader(file);
        if (!isSecondaryIndex(header.fileType))
            throw platform::DamagedInputError(candidate.string() + ": not a secondary index");
        SecondaryIndexFiles index{
            candidate, indexFileOf(companions, candidate), definitionOf(candidate.string(), header, dbHeader)};
        found.push_back(std::move(index));
    }
    // Sorting by path makes the result independent of the order in which the companions are
    // listed.
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.dataFile < b.dataFile; });
    return found;
}

// Gives buildIndexFile a header to start from: the one already in the file if it is an index of
// the right kind with the same number of fields, otherwise a new one derived from `data`. A newly
// created, empty file goes straight to the second case.
Header primaryIndexHeader(const File &indexFile, const Header &data)
{
    const int keyFields = isSecondaryIndex(data.fileType) ? data.keyFields : data.keyFields;
    if (indexFile.size() > 0) {
        try {
            Header existing = readHeader(indexFile);
            if (isIndexOfIndex(existing.fileType) && static_cast<int>(existing.fields.size()) == keyFields)
                return existing;
        } catch (const platform::DamagedInputError &) {
            // A damaged index is simply built anew: the data blocks are the truth.
        }
    }
    HeaderSpec spec;
    // The tree's type follows from the file it covers: a keyed table gets a primary index, a
    // composite .X file a composite tree and the rest a single one.
    spec.fileType = data.fileType == KeyedData                                         ? PrimaryIndex
        : data.fileType == MaintainedCompositeIndex || data.fileType == CompositeIndex ? CompositeIndexOfIndex
                                                                                       : SingleIndexOfIndex;
    spec.fileVersionId = data.fileVersionId;
    spec.blockSizeKb = data.blockSize / 0x400;
    // The tree stores only key fields. For an .X file this leaves out the block hint, which lies
    // after the key.
    spec.fields.assign(data.fields.begin(), data.fields.begin() + keyFields);
    spec.sortOrder = data.sortOrder;
    spec.codePage = data.codePage;
    spec.tableName = indexFile.path().filename().string();
    return buildHeader(spec);
}

// Rebuilds one index completely from the table's chain instead of patching it. Nothing is written
// here: the opened files go into `files` and the new contents into `changes`. Each change holds a
// plain pointer to its file, so `files` must outlive `changes`.
void addSecondaryIndexChanges(const SecondaryIndexFiles &index, const TableState &table, const Schema &schema,
    const OpenOptions &options, std::vector<std::unique_ptr<File>> &files, std::vector<FileChange> &changes)
{
    if (!index.definition.maintained)
        return; // the engine rebuilds non-maintained indexes when it uses them
    auto &dataFile = files.emplace_back(std::make_unique<File>(index.dataFile, FileAccess::ReadWrite));
    Header x = readHeader(*dataFile);
    const IndexLayout layout = layoutOf(index.definition, schema);
    const std::vector<std::size_t> starts = offsetsOf(schema.fields);

    // Alpha bytes of the indexed fields, where a case-insensitive index compares them folded.
    std::vector<std::pair<std::size_t, std::size_t>> foldedRanges;
    if (index.definition.caseInsensitive) {
        // Offsets count from the start of an index entry, where the indexed fields come first in
        // definition order, not from the start of the table record.
        std::size_t at = 0;
        for (int field : index.definition.fields) {
            const Field &source = schema.fields[static_cast<std::size_t>(field)];
            if (source.type == FieldType::Alpha)
                foldedRanges.emplace_back(at, static_cast<std::size_t>(source.size));
            at += static_cast<std::size_t>(source.recordBytes());
        }
    }
    const auto sortKeyOf = [&](const std::string &entry) {
        // Only this copy is folded to upper case; the stored entry keeps the bytes of the table.
        std::string key = entry.substr(0, layout.indexedBytes);
        for (const auto &[start, length] : foldedRanges)
            for (std::size_t i = start; i < start + length; ++i)
                key[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[i])));
        return key;
    };

    struct Entry
    {
        std::string sortKey;
        std::string bytes;
    };
    // Every Alpha value that takes part in the order is collected, table key included, because one
    // value with an uncertain position makes the whole order uncertain.
    std::vector<Entry> entries;
    std::vector<std::string> alphaValues;
    bool allAscii = true;
    for (const DataBlock &block : table.chain) {
        const auto size = static_cast<std::size_t>(table.header.recordSize);
        for (std::size_t at = 0; at < block.records.size(); at += size) {
            const std::string_view record = std::string_view(block.records).substr(at, size);
            std::string entry;
            for (int field : layout.sourceFields) {
                const auto position = static_cast<std::size_t>(field);
                const std::string_view value =
                    record.substr(starts[position], static_cast<std::size_t>(schema.fields[position].recordBytes()));
                entry += value;
                if (schema.fields[position].type == FieldType::Alpha)
                    alphaValues.emplace_back(value.substr(0, value.find('\0')));
            }
            // Appends the number of the table block that holds the record. A record that moves to
            // another block changes its index entry even if its values stay the same.
            entry.resize(entry.size() + 2);
            bytes::putFlippedInt(entry, entry.size() - 2, 2, block.number);
            std::string key = sortKeyOf(entry);
            entries.push_back({std::move(key), std::move(entry)});
        }
    }
    for (const std::string &value : alphaValues)
        allAscii = allAscii
            && std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Folded values are all of one case; outside ASCII we do not know how the engine folds.
    const bool orderIsKnown =
        index.definition.caseInsensitive ? allAscii : byteOrderIsExact(alphaValues, table.header.sortOrder);
    // The rebuild goes ahead only if the record size in the .X header equals the computed layout
    // plus the 2-byte hint, the table has a key and the order is known. A mismatch in size means
    // that the file is laid out differently from what would be written.
    const bool exact =
        static_cast<std::size_t>(x.recordSize) == layout.sortBytes + 2 && table.header.keyFields > 0 && orderIsKnown;
    // The next change count, kept within 2 to 255: 0 and 1 both give 2, 254 gives 255 and 255
    // wraps to 2. The same value later goes into the .X header and the .Y stamp, which have to
    // match.
    const std::uint8_t xStamp =
        static_cast<std::uint8_t>(x.changeCount1() >= 255 ? 2 : std::max(x.changeCount1() + 1, 2));
    if (!exact) {
        reportNotRebuilt(options,
            index.dataFile.filename().string() + ": the index could not be rebuilt exactly; it is marked out of date");
        // A new change count no longer matches the stamp of the .Y: the engine sees the index as stale.
        FileChanges stale;
        // Only this one byte of the .X file changes and the .Y file is not touched, so their
        // numbers no longer agree.
        std::string count(1, static_cast<char>(xStamp));
        stale.writes[offsets::changeCount1] = count;
        changes.push_back({dataFile.get(), std::move(stale)});
        return;
    }

    const std::size_t indexed = layout.indexedBytes;
    const bool descending = index.definition.descending;
    // A descending index reverses only the indexed part. Records with equal indexed values are
    // ordered by the table key, ascending in both cases, and the block hint is left out of the
    // comparison. In a case-insensitive index "abc" and "ABC" tie in the first step, so the key
    // decides between them.
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        const int byIndexed = a.sortKey.compare(b.sortKey);
        if (byIndexed != 0)
            return descending ? byIndexed > 0 : byIndexed < 0;
        return std::string_view(a.bytes).substr(indexed, layout.sortBytes - indexed)
            < std::string_view(b.bytes).substr(indexed, layout.sortBytes - indexed);
    });
    std::vector<std::string> records;
    records.reserve(entries.size());
    // Empties the entries; from here on only `records` holds the sorted bytes.
    for (Entry &entry : entries)
        records.push_back(std::move(entry.bytes));

    // packedBlocks also updates the counters in x, so this call and the header settings below must
    // all come before x.bytes is copied into the change.
    const std::string blocks = packedBlocks(x, records);
    x.setChangeCount1(xStamp);
    // The index takes over the table's second change count and update time, so both files carry
    // the same values.
    bytes::putU8(x.bytes, offsets::changeCount2, table.header.changeCount2());
    x.setUpdateTime(bytes::le32(table.header.bytes, offsets::updateTime));
    FileChanges xChanges;
    xChanges.writes[0] = x.bytes + blocks;
    // The new size is given explicitly because the rebuilt file may have fewer blocks than the old
    // one.
    xChanges.newSize = x.bytes.size() + blocks.size();
    changes.push_back({dataFile.get(), std::move(xChanges)});

    std::vector<IndexEntry> level1;
    const auto blockSize = static_cast<std::size_t>(x.blockSize);
    const auto recordSize = static_cast<std::size_t>(x.recordSize);
    // Has to equal the value computed in packedBlocks; otherwise the tree's keys and block numbers
    // would not match the blocks just laid out.
    const std::size_t perBlock = (blockSize - dataBlockHeaderBytes) / recordSize;
    std::size_t keyBytes = 0;
    for (int i = 0; i < x.keyFields; ++i)
        keyBytes += static_cast<std::size_t>(x.fields[static_cast<std::size_t>(i)].recordBytes());
    // One tree entry per .X block, with the block's first key, its number from 1 and its record
    // count. 250 records at 100 per block give counts 100, 100 and 50 for blocks 1 to 3.
    for (std::size_t start = 0, number = 1; start < records.size(); start += perBlock, ++number)
        level1.push_back({records[start].substr(0, keyBytes), static_cast<int>(number),
            static_cast<int>(std::min(perBlock, records.size() - start))});
    // The overload with an error code does not throw; if the check itself fails, the file counts
    // as absent and is to be created.
    std::error_code error;
    const bool exists = std::filesystem::exists(index.indexFile, error);
    // Adding to `files` may move its elements, so the reference dataFile must not be used after
    // this. The pointer already stored in `changes` stays valid, since the File object itself does
    // not move.
    auto &treeFile = files.emplace_back(
        std::make_unique<File>(index.indexFile, exists ? FileAccess::ReadWrite : FileAccess::CreateNew));
    // Passing xStamp here is what makes the tree match the change count just set in the .X header.
    const std::string tree = buildIndexFile(primaryIndexHeader(*treeFile, x), level1, xStamp);
    FileChanges yChanges;
    yChanges.writes[0] = tree;
    yChanges.newSize = tree.size();
    yChanges.isNewFile = !exists;
    changes.push_back({treeFile.get(), std::move(yChanges)});
}

// Writes both headers but no entries, even if the table has records. Fields in the definition are
// 0-based positions, while the numbers stored in the header start at 1. `number` matters only for
// a composite index, where it becomes part of the extension.
void createSecondaryIndex(
    const std::filesystem::path &dbFile, const Header &dbHeader, const IndexDefinition &definition, int number)
{
    if (definition.fields.empty())
        throw platform::DatabaseError(dbFile.string() + ": an index needs at least one field");
    Schema schema;
    schema.fields = dbHeader.fields;
    schema.keyFieldCount = dbHeader.keyFields;
    // Only an unnamed, ascending, case-sensitive index on one field counts as single; a name or
    // any other option makes it composite, even with one field.
    const bool single = definition.fields.size() == 1 && definition.name.empty() && !definition.caseInsensitive
        && !definition.descending;
    if (dbHeader.keyFields == 0 && definition.maintained)
        throw platform::DatabaseError(dbFile.string() + ": a maintained index needs a keyed table");

    HeaderSpec spec;
    spec.fileType = single ? (definition.maintained ? MaintainedSingleIndex : SingleIndex)
                           : (definition.maintained ? MaintainedCompositeIndex : CompositeIndex);
    spec.fileVersionId = dbHeader.fileVersionId;
    spec.blockSizeKb = dbHeader.blockSize / 0x400;
    spec.codePage = dbHeader.codePage;
    spec.sortOrder = dbHeader.sortOrder;
    spec.sortOrderName = dbHeader.sortOrderName;
    spec.indexName = definition.name;
    spec.tableName = dbFile.filename().string();
    // Descending and case-insensitive together give 11 | 20 = 31 hex, which definitionOf takes
    // apart again.
    spec.direction = (definition.descending ? descendingDirection : ascendingDirection)
        | (definition.caseInsensitive ? caseInsensitiveBit : 0);
    spec.indexFieldNumber = definition.fields.front() + 1;
    for (int field : definition.fields) {
        if (field < 0 || field >= static_cast<int>(dbHeader.fields.size()))
            throw platform::DatabaseError(
                dbFile.string() + ": index field " + std::to_string(field) + " does not exist");
        Field copy = dbHeader.fields[static_cast<std::size_t>(field)];
        copy.name = dbHeader.fields[static_cast<std::size_t>(field)].name;
        spec.fields.push_back(copy);
        // Uses the table's own field number if it has one, else the position plus one.
        // positionOfFieldNumber makes the same choice in reverse.
        const int dbNumber = static_cast<std::size_t>(field) < dbHeader.fieldNumbers.size()
            ? dbHeader.fieldNumbers[static_cast<std::size_t>(field)]
            : field + 1;
        spec.fieldNumbers.push_back(dbNumber | (definition.descending ? descendingFieldBit : 0));
    }
    for (int i = 0; i < dbHeader.keyFields; ++i) {
        spec.fields.push_back(dbHeader.fields[static_cast<std::size_t>(i)]);
        // Fields after the indexed ones are numbered by their place in the index record: with two
        // indexed fields the first key field gets 3. definitionOf does not read these numbers as
        // table fields.
        spec.fieldNumbers.push_back(static_cast<int>(spec.fieldNumbers.size()) + 1);
    }
    // Set before the block hint is added, so the hint is stored in each record but is not part of
    // the key. The subtraction in definitionOf depends on this count.
    spec.keyFields = static_cast<int>(spec.fields.size());
    // Its 2 bytes are the ones that addSecondaryIndexChanges adds to sortBytes when it checks the
    // record size.
    Field hint;
    hint.name = "Blk Num";
    hint.type = FieldType::Short;
    hint.size = 2;
    spec.fields.push_back(hint);
    spec.fieldNumbers.push_back(static_cast<int>(spec.fieldNumbers.size()) + 1);

    char extension[8];
    // A single index is named after its 1-based field number in hex: position 4 gives X05 and
    // position 9 gives X0A. A composite one with number 0 gives XG0.
    if (single)
        std::snprintf(extension, sizeof extension, "X%02X", static_cast<unsigned>(definition.fields.front() + 1));
    else
        std::snprintf(extension, sizeof extension, "XG%X", static_cast<unsigned>(number));
    const std::filesystem::path dataPath = companionFile(dbFile, extension);
    Header x = buildHeader(spec);
    bytes::putU8(x.bytes, offsets::indexStamp, 0xFF);
    bytes::putU8(x.bytes, offsets::changeCount2, dbHeader.changeCount2());
    File dataFile(dataPath, FileAccess::CreateNew);
    dataFile.writeAt(0, x.bytes);
    dataFile.sync();

    // Turns X05 into Y05 and XG0 into YG0. This must come after dataPath is formed from the same
    // buffer.
    extension[0] = 'Y';
    File treeFile(companionFile(dbFile, extension), FileAccess::CreateNew);
    // The tree file is still empty, so primaryIndexHeader builds a new header. Without entries the
    // result is that header alone, stamped with the .X file's change count so that the pair
    // matches from the start.
    const std::string tree = buildIndexFile(primaryIndexHeader(treeFile, x), {}, x.changeCount1());
    treeFile.writeAt(0, tree);
    treeFile.sync();
}

} // namespace paradox
