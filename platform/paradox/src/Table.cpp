#include "paradox/Table.h"

#include "BlobFile.h"
#include "Bytes.h"
#include "Collation.h"
#include "Companions.h"
#include "File.h"
#include "Header.h"
#include "Journal.h"
#include "Locks.h"
#include "PrimaryIndex.h"
#include "RecordCodec.h"
#include "SecondaryIndex.h"
#include "Snapshots.h"
#include "TableState.h"

#include <text/Errors.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>

namespace paradox {

namespace {

constexpr int maxBlocks = 0xFFFF;

std::uint8_t nextChangeCount(std::uint8_t count)
{
    // Wraps to 2: the engine is said to trust an index only while the counter is at least 2.
    return count >= 255 ? 2 : static_cast<std::uint8_t>(std::max(count + 1, 2));
}

std::uint32_t unixTimeNow()
{
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// The first record whose key starts with `key`, wherever it lies.
std::optional<std::size_t> findKeyAnywhere(const TableState &from, std::string_view key)
{
    const auto size = static_cast<std::size_t>(from.header.recordSize);
    std::size_t position = 0;
    for (const DataBlock &block : from.chain) {
        for (std::size_t at = 0; at + size <= block.records.size(); at += size, ++position) {
            if (std::string_view(block.records).substr(at, key.size()) == key)
                return position;
        }
    }
    return std::nullopt;
}

} // namespace

struct RecordLock::State
{
    std::shared_ptr<File> file;
    std::uint64_t offset = 0;
    ~State() { file->unlock(offset, 1); }
};

RecordLock::RecordLock() = default;
RecordLock::RecordLock(RecordLock &&) noexcept = default;
RecordLock &RecordLock::operator=(RecordLock &&) noexcept = default;
RecordLock::~RecordLock() = default;

bool RecordLock::isHeld() const
{
    return m_state != nullptr;
}

// A file beside the .DB that changes reach by its name, and which file that name led to when the
// table last saw it: a copy another program renames over it, or its removal, is then told from the
// table's own file, which the layer only ever changes in place.
struct CompanionFile
{
    const char *what = ""; // "blob file", "primary index"
    std::filesystem::path path;
    // None while the table has seen no such file: one the layer makes later is the table's own.
    std::optional<FileIdentity> identity;
};

struct TableCore
{
    std::filesystem::path path;
    OpenOptions options;
    std::filesystem::path journal;
    // Where builds that keyed journals by absolute path left theirs; empty when it is `journal`.
    std::filesystem::path journalByAbsoluteName;
    std::shared_ptr<File> db;
    std::optional<File> mb;
    CompanionFile seenBlobFile{"blob file", {}, std::nullopt};
    CompanionFile seenPrimaryIndex{"primary index", {}, std::nullopt};
    Schema schema;
    std::vector<std::size_t> fieldStarts;
    std::size_t keyBytes = 0;
    std::shared_ptr<const Snapshot> snapshot;
    std::vector<SecondaryIndexFiles> secondaryIndexes;

    std::string name() const { return path.string(); }
    const TableState &state() const { return snapshot->state(); }
    bool isKeyed() const { return schema.keyFieldCount > 0; }
    std::string_view keyOf(std::string_view record) const { return record.substr(0, keyBytes); }

    void openFiles();
    // With Companions::Note, also notes which blob file and primary index the table has, under the
    // lock the snapshot is taken under: no change is half done then.
    enum class Companions { Keep, Note };
    void takeSnapshot(Companions companions = Companions::Keep);
    void seeCompanionFiles();
    bool hasHotJournal() const;
    // REQUIRES: `table` is the open .DB, or a descriptor of it open for writing, with the write lock.
    void rollBackJournals(File &table);
    void recover();
    File &blobFile(FileAccess access);
    void setSchema();
    std::string encodeKey(const Record &key, std::size_t fieldCount) const;
    Record decodeRecord(std::string_view bytes) const;
    // The first record whose key starts with `key`, and whether there is one. A search by bytes,
    // except in a table whose keys are out of byte order: a record it misses is looked for in all.
    std::size_t lowerBoundBytes(const TableState &state, std::string_view key, bool *found) const;

    // Whether the file still holds what `read` was read from.
    bool isAsRead(const TableState &read) const;
    // Raises when the table's path no longer leads to the open file, or a companion's path to the
    // file the table saw there.
    void requireFilesAtPaths() const;
    template <typename Change> auto write(Change &&change);
};

struct Table::Private : TableCore
{
};

// One change of the table, made on a fresh reading of the file under the write lock.
class Transaction
{
public:
    Transaction(TableCore &table, TableState state)
        : m_table(table)
        , m_state(std::move(state))
        , m_originalHeader(m_state.header)
        , m_fileBlocks(m_state.header.fileBlocks)
        , m_availableHead(m_state.header.firstFreeBlock)
    {
        for (const DataBlock &block : m_state.chain)
            m_originalChain.push_back({block.number, m_state.recordsIn(block)});
        for (int number : m_state.emptyBlocks)
            freeBlock(number);
    }

    TableState &state() { return m_state; }
    std::string encode(const Record &record, std::optional<std::string_view> old);
    void releaseBlobs(std::string_view record);
    std::size_t insertBytes(const std::string &record);
    void removeAt(std::size_t position);
    void replaceAt(std::size_t position, const std::string &record);
    std::size_t find(std::string_view snapshotRecord, std::size_t snapshotPosition) const;
    // Nothing to write: no record or value was added, removed or replaced.
    bool isEmpty() const { return !m_changed && !m_blobs; }
    void commit();

private:
    std::size_t capacity() const;
    int allocateBlock();
    void freeBlock(int number);
    void insertInto(std::size_t block, std::size_t index, const std::string &record);
    BlobWriter &blobs();
    // Where the records' blob values say the .MB reaches.
    std::uint64_t blobFileReach() const;
    std::string storeBlob(const Field &field, const std::string &data);
    bool isReshaped() const;
    std::vector<FileChange> dataSteps();
    std::string blockBytes(const DataBlock &block, int next, int previous) const;
    std::uint64_t blockOffset(int number) const;
    void reportInexactKeyOrder() const;

    struct BlockShape
    {
        int number = 0;
        int records = 0;
    };

    TableCore &m_table;
    TableState m_state;
    const Header m_originalHeader;
    std::vector<BlockShape> m_originalChain;
    int m_fileBlocks = 0;
    // The free list as the change found it; new blocks come from here or from the end of the file.
    int m_availableHead = 0;
    // Blocks the change takes out of the chain, in that order. Until the change's own blocks are
    // written the old chain still runs through them, so the change never reuses them itself.
    std::vector<int> m_freed;
    std::optional<BlobWriter> m_blobs;
    bool m_changed = false;
    // Blob values copied from where a record's descriptor names them: the blob file writes them
    // from here at the commit.
    std::list<std::string> m_copiedValues;
};

void TableCore::openFiles()
{
    const bool readOnly = options.mode == OpenMode::ReadOnly;
    db = std::make_shared<File>(path, readOnly ? FileAccess::ReadOnly : FileAccess::ReadWrite);
    const bool exclusive = options.mode == OpenMode::Exclusive;
    if (!db->lock(openLockOffset, 1, exclusive ? LockKind::Exclusive : LockKind::Shared, LockWait::DontWait))
        throw platform::LockError(name()
            + (exclusive ? ": the table is in use by another user"
                         : ": the table is opened exclusively by another user"));
}

void TableCore::recover()
{
    // Rolling back needs the write lock, which a read-only descriptor cannot take: a descriptor
    // for writing, of the file this table reads, takes it.
    std::optional<File> writable;
    File *table = db.get();
    if (options.mode == OpenMode::ReadOnly) {
        writable.emplace(path, FileAccess::ReadWrite);
        if (writable->identity() != db->identity())
            throw platform::DatabaseError(name() + ": the table file was replaced; open it again");
        table = &*writable;
    }
    RangeLock lock(*table, tableLockOffset, LockKind::Exclusive);
    rollBackJournals(*table);
}

bool TableCore::hasHotJournal() const
{
    return paradox::hasHotJournal(journal)
        || (!journalByAbsoluteName.empty() && paradox::hasHotJournal(journalByAbsoluteName));
}

void TableCore::rollBackJournals(File &table)
{
    // A build that knows only the absolute-path journal can have written over a change of ours
    // that it did not see: its change is the later one and goes back first.
    if (!journalByAbsoluteName.empty())
        rollBack(journalByAbsoluteName, table);
    rollBack(journal, table);
}

void TableCore::takeSnapshot(Companions companions)
{
    for (;;) {
        {
            RangeLock lock(*db, tableLockOffset, LockKind::Shared);
            if (!hasHotJournal()) {
                snapshot = currentSnapshot(path, *db);
                if (companions == Companions::Note)
                    seeCompanionFiles();
                return;
            }
        }
        recover();
    }
}

void TableCore::seeCompanionFiles()
{
    const Header &header = state().header;
    const bool hasBlobFields = std::any_of(
        header.fields.begin(), header.fields.end(), [](const Field &field) { return isBlobType(field.type); });
    if (!hasBlobFields && header.keyFields == 0)
        return;
    const std::vector<std::filesystem::path> companions = companionFiles(path);
    const auto see = [&](CompanionFile &file, const char *extension) {
        file.path = companionFile(companions, path, extension);
        file.identity = identityAt(file.path);
    };
    if (hasBlobFields)
        see(seenBlobFile, "MB");
    if (header.keyFields > 0)
        see(seenPrimaryIndex, "PX");
}

File &TableCore::blobFile(FileAccess access)
{
    if (!mb) {
        const std::filesystem::path mbPath = seenBlobFile.identity ? seenBlobFile.path : companionFile(path, "MB");
        std::error_code error;
        if (!std::filesystem::exists(mbPath, error))
            throw platform::DamagedInputError(name() + ": the blob file " + mbPath.filename().string() + " is missing");
        mb.emplace(mbPath, access);
        if (!seenBlobFile.identity) {
            seenBlobFile.path = mbPath;
            seenBlobFile.identity = mb->identity();
        }
    }
    return *mb;
}

void TableCore::setSchema()
{
    const Header &header = state().header;
    schema.fields = header.fields;
    schema.keyFieldCount = header.keyFields;
    schema.codePage = header.codePage;
    schema.fileVersionId = header.fileVersionId;
    schema.blockSizeKb = header.blockSize / 0x400;
    schema.sortOrder = header.sortOrder;
    schema.sortOrderName = header.sortOrderName;
    fieldStarts = fieldOffsets(schema.fields);
    keyBytes = 0;
    for (int i = 0; i < schema.keyFieldCount; ++i)
        keyBytes += static_cast<std::size_t>(schema.fields[static_cast<std::size_t>(i)].recordBytes());
    secondaryIndexes = findSecondaryIndexes(path, header);
    schema.secondaryIndexes.clear();
    for (const SecondaryIndexFiles &index : secondaryIndexes)
        schema.secondaryIndexes.push_back(index.definition);
}

Record TableCore::decodeRecord(std::string_view bytes) const
{
    Record record;
    record.reserve(schema.fields.size());
    for (std::size_t i = 0; i < schema.fields.size(); ++i) {
        const Field &field = schema.fields[i];
        record.push_back(
            decodeField(field, bytes.substr(fieldStarts[i], static_cast<std::size_t>(field.recordBytes()))));
    }
    return record;
}

std::string TableCore::encodeKey(const Record &key, std::size_t fieldCount) const
{
    std::string bytes;
    for (std::size_t i = 0; i < fieldCount; ++i) {
        const Field &field = schema.fields[i];
        std::string part(static_cast<std::size_t>(field.recordBytes()), '\0');
        if (isBlobType(field.type))
            throw platform::DatabaseError(name() + ": field '" + field.name + "' cannot be part of a key");
        encodeScalar(field, key[i], part.data());
        bytes += part;
    }
    return bytes;
}

std::size_t TableCore::lowerBoundBytes(const TableState &from, std::string_view key, bool *found) const
{
    std::size_t low = 0;
    std::size_t high = from.recordCount();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (from.recordBytes(middle).substr(0, key.size()) < key)
            low = middle + 1;
        else
            high = middle;
    }
    bool isThere = low < from.recordCount() && from.recordBytes(low).substr(0, key.size()) == key;
    // A record the search by bytes cannot reach is found wherever it lies; a key not found still
    // goes where the order of its bytes puts it.
    if (!isThere && from.keysOutOfByteOrder) {
        if (const std::optional<std::size_t> position = findKeyAnywhere(from, key)) {
            low = *position;
            isThere = true;
        }
    }
    if (found)
        *found = isThere;
    return low;
}

bool TableCore::isAsRead(const TableState &read) const
{
    // Every write changes the header (change counter, counts) and the file times: when none of
    // them changed, nobody wrote since the reading, which then is the current content. The change
    // time also shows an edit in place that gave the file its old modification time back.
    const File::Stamp now = db->stamp();
    return now.modified == read.modified && now.changed == read.changed
        && db->readAt(0, read.header.bytes.size()) == read.header.bytes;
}

namespace {

// A companion the table has seen, as it stands now. Its blob file stays open as the .DB does, and
// its index is written by name: a change would go to a file nobody finds, or into another
// program's file, with records that point at blob blocks that file does not have.
void requireCompanionAtPath(const CompanionFile &file)
{
    if (!file.identity)
        return;
    const std::string named = file.path.string() + ": the " + file.what;
    switch (pathStatus(file.path, *file.identity)) {
    case PathStatus::SameFile:
        return;
    case PathStatus::OtherFile:
        throw platform::DatabaseError(named + " was replaced; open the table again");
    case PathStatus::NoFile:
        throw platform::DatabaseError(named + " was removed");
    }
}

} // namespace

void TableCore::requireFilesAtPaths() const
{
    // Another program may have written a copy and renamed it over the table, or taken the table
    // away: the open file is then one no other program finds, and what is written to it is lost.
    switch (db->pathStatus()) {
    case PathStatus::SameFile:
        break;
    case PathStatus::OtherFile:
        throw platform::DatabaseError(name() + ": the table file was replaced; open it again");
    case PathStatus::NoFile:
        throw platform::DatabaseError(name() + ": the table file was removed");
    }
    requireCompanionAtPath(seenBlobFile);
    requireCompanionAtPath(seenPrimaryIndex);
}

template <typename Change> auto TableCore::write(Change &&change)
{
    if (options.mode == OpenMode::ReadOnly)
        throw platform::DatabaseError(name() + ": the table is open read-only");
    RangeLock lock(*db, tableLockOffset, LockKind::Exclusive);
    requireFilesAtPaths();
    rollBackJournals(*db);
    // Behind this table's snapshot, another table of this process may have written: the reading
    // kept for the file then holds that write, and a file nobody else changed is not read again.
    const std::shared_ptr<const Snapshot> current = isAsRead(state()) ? snapshot : currentSnapshot(path, *db);
    Transaction transaction(*this, current->state());
    auto result = change(transaction);
    // A change that leaves every record as it was writes nothing: no journal, no sync, no new
    // change count for other programs to read the table again for.
    if (transaction.isEmpty()) {
        snapshot = current;
        return result;
    }
    transaction.commit();
    TableState committed = std::move(transaction.state());
    committed.updateStarts();
    snapshot = keepSnapshot(path, *db, std::move(committed));
    return result;
}

// ---- Transaction ----

std::size_t Transaction::capacity() const
{
    return (static_cast<std::size_t>(m_state.header.blockSize) - dataBlockHeaderBytes)
        / static_cast<std::size_t>(m_state.header.recordSize);
}

BlobWriter &Transaction::blobs()
{
    if (!m_blobs)
        m_blobs.emplace(m_table.blobFile(FileAccess::ReadWrite), blobFileReach());
    return *m_blobs;
}

std::uint64_t Transaction::blobFileReach() const
{
    const Schema &schema = m_table.schema;
    std::vector<std::size_t> blobFields;
    for (std::size_t i = 0; i < schema.fields.size(); ++i)
        if (isBlobType(schema.fields[i].type))
            blobFields.push_back(i);
    std::uint64_t reach = 0;
    const auto size = static_cast<std::size_t>(m_state.header.recordSize);
    for (const DataBlock &block : m_state.chain)
        for (std::size_t at = 0; at + size <= block.records.size(); at += size)
            for (std::size_t i : blobFields) {
                const Field &field = schema.fields[i];
                const std::string_view value =
                    std::string_view(block.records)
                        .substr(at + m_table.fieldStarts[i], static_cast<std::size_t>(field.recordBytes()));
                reach = std::max(reach, blobFileEnd(decodeBlobField(field, value)));
            }
    return reach;
}

std::string Transaction::storeBlob(const Field &field, const std::string &data)
{
    const std::size_t leaderBytes = static_cast<std::size_t>(field.size) - blobDescriptorBytes;
    std::string bytes(static_cast<std::size_t>(field.size), '\0');
    if (data.empty())
        return bytes;
    // Graphic and OLE values always carry their prefix in the .MB.
    const bool keepsPrefix = field.type == FieldType::Graphic || field.type == FieldType::Ole;
    BlobRef blob;
    if (data.size() <= leaderBytes && !keepsPrefix) {
        blob.length = static_cast<std::uint32_t>(data.size());
        blob.leader = data;
    } else {
        if (data.size() > 0xFFFFFF00u)
            throw platform::DatabaseError("Field '" + field.name + "': the value is too large");
        blob = blobs().store(data, leaderBytes, field.type);
    }
    encodeBlobField(field, blob, bytes.data());
    return bytes;
}

std::string Transaction::encode(const Record &record, std::optional<std::string_view> old)
{
    const Schema &schema = m_table.schema;
    if (record.size() != schema.fields.size())
        throw platform::DatabaseError(m_table.name() + ": a record needs " + std::to_string(schema.fields.size())
            + " values, got " + std::to_string(record.size()));
    std::string bytes(static_cast<std::size_t>(m_state.header.recordSize), '\0');
    for (std::size_t i = 0; i < schema.fields.size(); ++i) {
        const Field &field = schema.fields[i];
        const std::size_t start = m_table.fieldStarts[i];
        const auto width = static_cast<std::size_t>(field.recordBytes());
        const std::string_view oldBytes = old ? old->substr(start, width) : std::string_view();
        const Value &value = record[i];
        std::string encoded(width, '\0');

        if (isBlobType(field.type)) {
            if (const auto *blob = std::get_if<BlobRef>(&value)) {
                const BlobRef stored = old ? decodeBlobField(field, oldBytes) : BlobRef();
                const bool unchanged = old && stored.location == blob->location && stored.length == blob->length
                    && stored.modification == blob->modification;
                // Writing back what was read keeps the stored value; anything else is a copy.
                if (unchanged)
                    encoded = std::string(oldBytes);
                else if (blob->location == 0)
                    encoded = storeBlob(field, blob->leader);
                else
                    encoded = storeBlob(
                        field, m_copiedValues.emplace_back(readBlob(m_table.blobFile(FileAccess::ReadWrite), *blob)));
            } else if (const auto *data = std::get_if<std::string>(&value)) {
                encoded = storeBlob(field, *data);
            } else if (!isNull(value)) {
                throw platform::DatabaseError("Field '" + field.name + "' expects the bytes of a blob");
            }
        } else if (field.type == FieldType::AutoIncrement) {
            std::int32_t number = 0;
            if (isNull(value) && old && !bytes::allZero(oldBytes)) {
                number = bytes::flippedInt(oldBytes, 0, 4);
            } else if (isNull(value)) {
                number = static_cast<std::int32_t>(++m_state.header.autoInc);
            } else {
                number = std::get_if<std::int32_t>(&value) ? std::get<std::int32_t>(value) : 0;
                encodeScalar(field, value, encoded.data()); // raises for a wrong type
            }
            if (number > 0 && static_cast<std::uint32_t>(number) > m_state.header.autoInc)
                m_state.header.autoInc = static_cast<std::uint32_t>(number);
            encodeScalar(field, number, encoded.data());
        } else {
            encodeScalar(field, value, encoded.data());
        }
        bytes.replace(start, width, encoded);
    }
    if (old) {
        // Old blob values the new record no longer points to are freed.
        for (std::size_t i = 0; i < schema.fields.size(); ++i) {
            const Field &field = schema.fields[i];
            if (!isBlobType(field.type))
                continue;
            const auto width = static_cast<std::size_t>(field.recordBytes());
            const std::string_view before = old->substr(m_table.fieldStarts[i], width);
            if (before != std::string_view(bytes).substr(m_table.fieldStarts[i], width))
                blobs().release(decodeBlobField(field, before));
        }
    }
    return bytes;
}

void Transaction::releaseBlobs(std::string_view record)
{
    const Schema &schema = m_table.schema;
    for (std::size_t i = 0; i < schema.fields.size(); ++i) {
        const Field &field = schema.fields[i];
        if (!isBlobType(field.type))
            continue;
        const BlobRef blob = decodeBlobField(
            field, record.substr(m_table.fieldStarts[i], static_cast<std::size_t>(field.recordBytes())));
        if (blob.location != 0)
            blobs().release(blob);
    }
}

std::uint64_t Transaction::blockOffset(int number) const
{
    const Header &header = m_state.header;
    return static_cast<std::uint64_t>(header.headerSize)
        + static_cast<std::uint64_t>(number - 1) * static_cast<std::uint64_t>(header.blockSize);
}

int Transaction::allocateBlock()
{
    if (m_availableHead != 0) {
        const int number = m_availableHead;
        const std::string link = m_table.db->readAt(blockOffset(number), 2);
        const int next = link.size() == 2 ? bytes::le16(link, 0) : 0;
        const bool inChain = std::any_of(
            m_state.chain.begin(), m_state.chain.end(), [&](const DataBlock &block) { return block.number == number; });
        const bool freedNow = std::find(m_freed.begin(), m_freed.end(), number) != m_freed.end();
        if (number < 1 || number > m_fileBlocks || next > m_fileBlocks || inChain || freedNow || next == number)
            throw platform::DamagedInputError(
                m_table.name() + ": the free-block list is damaged at block " + std::to_string(number));
        m_availableHead = next;
        return number;
    }
    if (m_fileBlocks >= maxBlocks)
        throw platform::DatabaseError(m_table.name() + ": the table is full");
    return ++m_fileBlocks;
}

void Transaction::freeBlock(int number)
{
    m_freed.push_back(number);
}

void Transaction::insertInto(std::size_t blockIndex, std::size_t index, const std::string &record)
{
    const auto size = static_cast<std::size_t>(m_state.header.recordSize);
    DataBlock &block = m_state.chain[blockIndex];
    const auto count = static_cast<std::size_t>(m_state.recordsIn(block));
    if (count < capacity()) {
        block.records.insert(index * size, record);
        block.isChanged = true;
    } else if (blockIndex + 1 == m_state.chain.size() && index == count) {
        // Appending at the end starts a new block, as the engine does.
        DataBlock fresh;
        fresh.number = allocateBlock();
        fresh.records = record;
        m_state.chain.push_back(std::move(fresh));
    } else {
        // A full block splits in half.
        const std::size_t half = count / 2;
        DataBlock upper;
        upper.number = allocateBlock();
        DataBlock &lower = m_state.chain[blockIndex];
        upper.records = lower.records.substr(half * size);
        lower.records.resize(half * size);
        lower.isChanged = true;
        if (index <= half)
            lower.records.insert(index * size, record);
        else
            upper.records.insert((index - half) * size, record);
        m_state.chain.insert(m_state.chain.begin() + static_cast<std::ptrdiff_t>(blockIndex) + 1, std::move(upper));
    }
    m_state.updateStartsFrom(blockIndex);
}

std::size_t Transaction::insertBytes(const std::string &record)
{
    m_changed = true;
    if (m_state.chain.empty()) {
        DataBlock fresh;
        fresh.number = allocateBlock();
        fresh.records = record;
        m_state.chain.push_back(std::move(fresh));
        m_state.updateStarts();
        return 0;
    }
    if (!m_table.isKeyed()) {
        const std::size_t last = m_state.chain.size() - 1;
        insertInto(last, static_cast<std::size_t>(m_state.recordsIn(m_state.chain[last])), record);
        return m_state.recordCount() - 1;
    }
    bool found = false;
    const std::string_view key = m_table.keyOf(record);
    const std::size_t position = m_table.lowerBoundBytes(m_state, key, &found);
    if (found)
        throw platform::DatabaseError(m_table.name() + ": Key violation");
    std::size_t blockIndex = m_state.chain.size() - 1;
    std::size_t index = static_cast<std::size_t>(m_state.recordsIn(m_state.chain[blockIndex]));
    if (position < m_state.recordCount()) {
        std::tie(blockIndex, index) = m_state.locate(position);
        // A record that sorts between two blocks goes to the end of the earlier one if it has room.
        if (index == 0 && blockIndex > 0
            && static_cast<std::size_t>(m_state.recordsIn(m_state.chain[blockIndex - 1])) < capacity()) {
            --blockIndex;
            index = static_cast<std::size_t>(m_state.recordsIn(m_state.chain[blockIndex]));
        }
    }
    insertInto(blockIndex, index, record);
    return m_table.lowerBoundBytes(m_state, key, nullptr);
}

void Transaction::removeAt(std::size_t position)
{
    m_changed = true;
    const auto size = static_cast<std::size_t>(m_state.header.recordSize);
    const auto [blockIndex, index] = m_state.locate(position);
    DataBlock &block = m_state.chain[blockIndex];
    block.records.erase(index * size, size);
    block.isChanged = true;
    if (block.records.empty()) {
        if (m_state.chain.size() == 1) {
            // The only block waits for the end of the change: a record the change inserts next
            // goes back into it, so that the chain still starts at block 1.
        } else if (blockIndex == 0) {
            // The first block stays first: the next block's records move into it instead.
            DataBlock &next = m_state.chain[1];
            block.records = std::move(next.records);
            freeBlock(next.number);
            m_state.chain.erase(m_state.chain.begin() + 1);
        } else {
            freeBlock(block.number);
            m_state.chain.erase(m_state.chain.begin() + static_cast<std::ptrdiff_t>(blockIndex));
        }
    }
    m_state.updateStarts();
}

void Transaction::replaceAt(std::size_t position, const std::string &record)
{
    m_changed = true;
    const auto size = static_cast<std::size_t>(m_state.header.recordSize);
    const auto [blockIndex, index] = m_state.locate(position);
    DataBlock &block = m_state.chain[blockIndex];
    block.records.replace(index * size, size, record);
    block.isChanged = true;
}

std::size_t Transaction::find(std::string_view snapshotRecord, std::size_t snapshotPosition) const
{
    if (m_table.isKeyed()) {
        bool found = false;
        const std::size_t position = m_table.lowerBoundBytes(m_state, m_table.keyOf(snapshotRecord), &found);
        if (found)
            return position;
    } else {
        if (snapshotPosition < m_state.recordCount() && m_state.recordBytes(snapshotPosition) == snapshotRecord)
            return snapshotPosition;
        for (std::size_t position = 0; position < m_state.recordCount(); ++position)
            if (m_state.recordBytes(position) == snapshotRecord)
                return position;
    }
    throw platform::DatabaseError(m_table.name() + ": the record was deleted by another user");
}

std::string Transaction::blockBytes(const DataBlock &block, int next, int previous) const
{
    const Header &header = m_state.header;
    std::string bytes(static_cast<std::size_t>(header.blockSize), '\0');
    bytes::putLe16(bytes, 0, static_cast<std::uint16_t>(next));
    bytes::putLe16(bytes, 2, static_cast<std::uint16_t>(previous));
    const int count = m_state.recordsIn(block);
    bytes::putLe16(bytes, 4, static_cast<std::uint16_t>((count - 1) * header.recordSize));
    bytes.replace(dataBlockHeaderBytes, block.records.size(), block.records);
    return bytes;
}

bool Transaction::isReshaped() const
{
    if (!m_freed.empty() || m_fileBlocks != m_originalHeader.fileBlocks || m_originalHeader.isMarkedForRebuild()
        || m_state.chain.size() != m_originalChain.size())
        return true;
    for (std::size_t i = 0; i < m_originalChain.size(); ++i) {
        if (m_state.chain[i].number != m_originalChain[i].number
            || m_state.recordsIn(m_state.chain[i]) != m_originalChain[i].records)
            return true;
    }
    return false;
}

// The .DB's part of the change, in an order that leaves the table readable at every point by a
// reader that does not know the journal. A change that only rewrites records where they are writes
// them and the header, whose counters stay the same. A change that moves records between blocks, or
// takes blocks into the chain or out of it, cannot make the header agree with the blocks at every
// point: it first marks the header (a reader then trusts the chain, not the counters), writes the
// blocks that join the chain, then the blocks of the chain that change, then frees the blocks that
// left it, and ends with the final header. A block joins the chain only once it is written and is
// freed only once no block links to it, so the chain from block 1 runs through whole blocks to its
// end at every point.
std::vector<FileChange> Transaction::dataSteps()
{
    if (m_state.chain.size() == 1 && m_state.chain.front().records.empty()) {
        freeBlock(m_state.chain.front().number);
        m_state.chain.clear();
        m_state.updateStarts();
    }
    const bool reshaped = isReshaped();
    Header &header = m_state.header;
    FileChanges joining;
    FileChanges changed;
    FileChanges leaving;
    for (std::size_t i = 0; i < m_state.chain.size(); ++i) {
        DataBlock &block = m_state.chain[i];
        const int next = i + 1 < m_state.chain.size() ? m_state.chain[i + 1].number : 0;
        const int previous = i > 0 ? m_state.chain[i - 1].number : 0;
        if (block.isChanged || block.next != next || block.previous != previous) {
            const bool wasInChain = std::any_of(m_originalChain.begin(), m_originalChain.end(),
                [&](const BlockShape &shape) { return shape.number == block.number; });
            (wasInChain ? changed : joining).writes[blockOffset(block.number)] = blockBytes(block, next, previous);
        }
        block.next = next;
        block.previous = previous;
        block.isChanged = false;
    }
    // The freed blocks go in front of the free list, the last one freed first.
    int freeHead = m_availableHead;
    for (int number : m_freed) {
        std::string bytes(static_cast<std::size_t>(header.blockSize), '\0');
        bytes::putLe16(bytes, 0, static_cast<std::uint16_t>(freeHead));
        bytes::putLe16(bytes, 4, static_cast<std::uint16_t>(-header.recordSize));
        leaving.writes[blockOffset(number)] = bytes;
        freeHead = number;
    }
    m_freed.clear();
    m_state.emptyBlocks.clear();

    header.numRecords = static_cast<std::uint32_t>(m_state.recordCount());
    header.usedBlocks = static_cast<int>(m_state.chain.size());
    header.fileBlocks = m_fileBlocks;
    header.firstBlock = m_state.chain.empty() ? 0 : m_state.chain.front().number;
    header.lastBlock = m_state.chain.empty() ? 0 : m_state.chain.back().number;
    header.firstFreeBlock = freeHead;
    header.storeCounters();
    header.setMarkedForRebuild(false);
    header.setChangeCount1(nextChangeCount(header.changeCount1()));
    header.setUpdateTime(unixTimeNow());
    const std::uint64_t wholeSize = blockOffset(m_fileBlocks + 1);
    std::optional<std::uint64_t> newSize;
    if (m_table.db->size() < wholeSize)
        newSize = wholeSize;

    File *db = m_table.db.get();
    if (!reshaped) {
        changed.writes[0] = header.bytes;
        changed.newSize = newSize;
        return {{db, std::move(changed)}};
    }
    Header mark = m_originalHeader;
    mark.fileBlocks = m_fileBlocks;
    mark.autoInc = header.autoInc;
    // Blocks of this change may come from the free list: detached until the change ends, it hands
    // none of them to a writer that finds the table as a crash left it.
    mark.firstFreeBlock = 0;
    if (m_state.chain.empty())
        mark.firstBlock = 0;
    mark.storeCounters();
    mark.setMarkedForRebuild(true);
    joining.writes[0] = mark.bytes;
    joining.newSize = newSize;
    FileChanges finalHeader;
    finalHeader.writes[0] = header.bytes;
    std::vector<FileChange> steps;
    steps.push_back({db, std::move(joining)});
    steps.push_back({db, std::move(changed)});
    steps.push_back({db, std::move(leaving), Flush::WithNextStep});
    steps.push_back({db, std::move(finalHeader)});
    return steps;
}

void Transaction::reportInexactKeyOrder() const
{
    std::vector<std::size_t> alphaKeys;
    for (std::size_t i = 0; i < static_cast<std::size_t>(m_table.schema.keyFieldCount); ++i)
        if (m_table.schema.fields[i].type == FieldType::Alpha)
            alphaKeys.push_back(i);
    if (alphaKeys.empty() || !m_table.options.onIndexNotRebuilt)
        return;
    std::vector<std::string> values;
    const auto size = static_cast<std::size_t>(m_state.header.recordSize);
    for (const DataBlock &block : m_state.chain)
        for (std::size_t at = 0; at < block.records.size(); at += size)
            for (std::size_t field : alphaKeys) {
                const std::string_view record = std::string_view(block.records).substr(at, size);
                const auto width = static_cast<std::size_t>(m_table.schema.fields[field].size);
                const std::string_view value = record.substr(m_table.fieldStarts[field], width);
                values.emplace_back(value.substr(0, value.find('\0')));
            }
    if (byteOrderIsExact(values, m_state.header.sortOrder))
        return;
    // A table another program keeps in its collation's order stays in it: the records written
    // here go where a search by the bytes of their keys puts them, the others stay where they were.
    const std::string order = keysAreInByteOrder(m_state)
        ? "the records are in the byte order of their keys"
        : "the records are in the order the table had, not in the byte order of their keys; those written now "
          "lie where the bytes of their keys put them";
    m_table.options.onIndexNotRebuilt(companionFile(m_table.path, "PX").filename().string()
        + ": the primary index could not be rebuilt exactly; " + order);
}

void Transaction::commit()
{
    std::optional<BlobChanges> blobChanges;
    File *blobFile = nullptr;
    if (m_blobs) {
        blobChanges = m_blobs->finish();
        blobFile = &m_table.blobFile(FileAccess::ReadWrite);
    }
    std::vector<FileChange> steps;
    // New values are on the disk before any record points to them.
    if (blobChanges)
        steps.push_back({blobFile, std::move(blobChanges->additions)});
    for (FileChange &step : dataSteps())
        steps.push_back(std::move(step));

    // The indexes follow the records: an index that lags behind carries the old change count,
    // which tells the engine that it is out of date.
    std::optional<File> primaryIndex;
    if (m_table.isKeyed()) {
        reportInexactKeyOrder();
        std::vector<IndexEntry> level1;
        for (const DataBlock &block : m_state.chain)
            level1.push_back({std::string(m_table.keyOf(block.records)), block.number, m_state.recordsIn(block)});
        // The index the table has seen, or one found or made now.
        const CompanionFile &seen = m_table.seenPrimaryIndex;
        const std::filesystem::path pxPath = seen.identity ? seen.path : companionFile(m_table.path, "PX");
        std::error_code error;
        const bool exists = std::filesystem::exists(pxPath, error);
        primaryIndex.emplace(pxPath, exists ? FileAccess::ReadWrite : FileAccess::CreateNew);
        const Header pxHeader = primaryIndexHeader(*primaryIndex, m_state.header);
        const std::string content = buildIndexFile(pxHeader, level1, m_state.header.changeCount1());
        FileChanges pxChanges;
        pxChanges.writes[0] = content;
        pxChanges.newSize = content.size();
        pxChanges.isNewFile = !exists;
        steps.push_back({&*primaryIndex, std::move(pxChanges)});
    }
    std::vector<std::unique_ptr<File>> indexFiles;
    for (const SecondaryIndexFiles &index : m_table.secondaryIndexes)
        addSecondaryIndexChanges(index, m_state, m_table.schema, m_table.options, indexFiles, steps);

    // Old values are freed once no record points to them any more.
    if (blobChanges)
        steps.push_back({blobFile, std::move(blobChanges->releases)});
    // The files as the write found them at its start: a blob file renamed over the table's before
    // the change opened it took the change's values, while the records were made for the old one.
    commitChanges(m_table.journal, *m_table.db, steps, [this] { m_table.requireFilesAtPaths(); });
    // Only now: a change that fails before its end is rolled back, and an index it made goes.
    if (primaryIndex && !m_table.seenPrimaryIndex.identity) {
        m_table.seenPrimaryIndex.path = primaryIndex->path();
        m_table.seenPrimaryIndex.identity = primaryIndex->identity();
    }
}

// ---- Table ----

Table::Table(std::unique_ptr<Private> state)
    : d(std::move(state))
{
}

Table::Table(Table &&) noexcept = default;
Table &Table::operator=(Table &&) noexcept = default;
Table::~Table()
{
    // The last user of a table clears away its journal; while another writer is busy, it stays.
    if (!d || !d->db || d->options.mode == OpenMode::ReadOnly)
        return;
    try {
        if (d->db->lock(tableLockOffset, 1, LockKind::Exclusive, LockWait::DontWait)) {
            dropIdleJournal(d->journal);
            if (!d->journalByAbsoluteName.empty())
                dropIdleJournal(d->journalByAbsoluteName);
            d->db->unlock(tableLockOffset, 1);
        }
    } catch (const platform::DatabaseError &) {
        // A destructor cannot report it; the journal then simply stays for the next writer.
    }
}

Table Table::open(const std::filesystem::path &dbFile, const OpenOptions &options)
{
    auto table = std::make_unique<Private>();
    // The journal knows the table by this name (inside the database, by the part below the
    // database folder), and another process in another working folder must find the same files
    // through it.
    table->path = canonicalTablePath(dbFile);
    table->options = options;
    table->journal = journalPathOfCanonical(options.journalFolder, table->path);
    if (const std::filesystem::path earlier = journalPathByAbsoluteName(options.journalFolder, table->path);
        earlier != table->journal)
        table->journalByAbsoluteName = earlier;
    table->openFiles();
    table->takeSnapshot(TableCore::Companions::Note);
    if (table->state().header.fileType != KeyedData && table->state().header.fileType != UnkeyedData)
        throw platform::DamagedInputError(table->name() + ": not a table");
    table->setSchema();
    return Table(std::move(table));
}

const std::filesystem::path &Table::path() const
{
    return d->path;
}

const Schema &Table::schema() const
{
    return d->schema;
}

bool Table::refresh()
{
    const std::shared_ptr<const Snapshot> before = d->snapshot;
    d->requireFilesAtPaths();
    d->takeSnapshot();
    if (d->snapshot == before || sameContent(d->state(), before->state()))
        return false;
    d->setSchema();
    return true;
}

std::size_t Table::recordCount() const
{
    return d->state().recordCount();
}

Record Table::record(std::size_t position) const
{
    if (position >= recordCount())
        throw platform::DatabaseError(d->name() + ": record " + std::to_string(position) + " does not exist");
    return d->decodeRecord(d->state().recordBytes(position));
}

std::shared_ptr<const RecordSet> Table::records() const
{
    return d->snapshot->records(d->schema.fields);
}

Value RecordSet::value(std::size_t position, std::size_t field) const
{
    if (position >= m_records.size() || field >= m_fields.size())
        throw std::out_of_range("no value " + std::to_string(field) + " of record " + std::to_string(position));
    const Field &definition = m_fields[field];
    return decodeField(definition,
        std::string_view(m_records[position], m_recordSize)
            .substr(m_offsets[field], static_cast<std::size_t>(definition.recordBytes())));
}

Record RecordSet::record(std::size_t position) const
{
    Record record;
    record.reserve(m_fields.size());
    for (std::size_t field = 0; field < m_fields.size(); ++field)
        record.push_back(value(position, field));
    return record;
}

void Table::requireBlobFits(std::uint64_t bytes) const
{
    paradox::requireBlobFits(companionFile(d->path, "MB"), bytes);
}

std::string Table::blobData(const BlobRef &blob) const
{
    if (blob.location == 0 && blob.leader.size() == blob.length)
        return blob.leader;
    File &file = d->blobFile(d->options.mode == OpenMode::ReadOnly ? FileAccess::ReadOnly : FileAccess::ReadWrite);
    RangeLock lock(*d->db, tableLockOffset, LockKind::Shared);
    try {
        return readBlob(file, blob);
    } catch (const platform::DamagedInputError &) {
        // Another writer may have freed the value since our snapshot: that is no damage.
        if (!d->isAsRead(d->state()))
            throw platform::DatabaseError(d->name() + ": the record was changed by another user; refresh the table");
        throw;
    }
}

std::int32_t Table::lastAutoIncrement() const
{
    return static_cast<std::int32_t>(d->state().header.autoInc);
}

Table::KeySearch Table::lowerBound(const Record &key) const
{
    if (!d->isKeyed())
        throw platform::DatabaseError(d->name() + ": the table has no primary key");
    const std::size_t fields = std::min(key.size(), static_cast<std::size_t>(d->schema.keyFieldCount));
    KeySearch search;
    search.position = d->lowerBoundBytes(d->state(), d->encodeKey(key, fields), &search.found);
    return search;
}

int Table::compareKeys(const Record &a, const Record &b) const
{
    const std::size_t fields = std::min({a.size(), b.size(), static_cast<std::size_t>(d->schema.keyFieldCount)});
    const std::string left = d->encodeKey(a, fields);
    const std::string right = d->encodeKey(b, fields);
    return left < right ? -1 : (left == right ? 0 : 1);
}

std::size_t Table::insert(const Record &record)
{
    return d->write(
        [&](Transaction &transaction) { return transaction.insertBytes(transaction.encode(record, std::nullopt)); });
}

void Table::insertMany(const std::vector<Record> &records)
{
    d->write([&](Transaction &transaction) {
        for (const Record &record : records)
            transaction.insertBytes(transaction.encode(record, std::nullopt));
        return 0;
    });
}

namespace {

// One record's change inside a write: `snapshotRecord` is the record as the caller's snapshot had
// it at `position`. Returns its position afterwards.
std::size_t updateIn(TableCore &table, Transaction &transaction, const std::string &snapshotRecord,
    std::size_t position, const Record &record)
{
    const std::size_t current = transaction.find(snapshotRecord, position);
    const std::string old(transaction.state().recordBytes(current));
    const std::string bytes = transaction.encode(record, old);
    if (bytes == old)
        return current;
    if (!table.isKeyed() || table.keyOf(bytes) == table.keyOf(old)) {
        transaction.replaceAt(current, bytes);
        return current;
    }
    bool taken = false;
    table.lowerBoundBytes(transaction.state(), table.keyOf(bytes), &taken);
    if (taken)
        throw platform::DatabaseError(table.name() + ": Key violation");
    transaction.removeAt(current);
    return transaction.insertBytes(bytes);
}

} // namespace

std::size_t Table::update(std::size_t position, const Record &record)
{
    if (position >= recordCount())
        throw platform::DatabaseError(d->name() + ": record " + std::to_string(position) + " does not exist");
    const std::string snapshotRecord(d->state().recordBytes(position));
    return d->write(
        [&](Transaction &transaction) { return updateIn(*d, transaction, snapshotRecord, position, record); });
}

void Table::updateMany(const std::vector<std::pair<std::size_t, Record>> &changes)
{
    std::vector<std::string> snapshotRecords;
    snapshotRecords.reserve(changes.size());
    for (const auto &[position, record] : changes) {
        if (position >= recordCount())
            throw platform::DatabaseError(d->name() + ": record " + std::to_string(position) + " does not exist");
        snapshotRecords.emplace_back(d->state().recordBytes(position));
    }
    d->write([&](Transaction &transaction) {
        for (std::size_t i = 0; i < changes.size(); ++i)
            updateIn(*d, transaction, snapshotRecords[i], changes[i].first, changes[i].second);
        return 0;
    });
}

void Table::remove(std::size_t position)
{
    if (position >= recordCount())
        throw platform::DatabaseError(d->name() + ": record " + std::to_string(position) + " does not exist");
    const std::string snapshotRecord(d->state().recordBytes(position));
    d->write([&](Transaction &transaction) {
        const std::size_t current = transaction.find(snapshotRecord, position);
        transaction.releaseBlobs(transaction.state().recordBytes(current));
        transaction.removeAt(current);
        return 0;
    });
}

RecordLock Table::lockRecord(std::size_t position)
{
    if (position >= recordCount())
        throw platform::DatabaseError(d->name() + ": record " + std::to_string(position) + " does not exist");
    if (d->options.mode == OpenMode::ReadOnly)
        throw platform::DatabaseError(d->name() + ": the table is open read-only");
    const std::string_view bytes = d->state().recordBytes(position);
    // Keyed records are known by their key, which survives moves; others by their content.
    const std::uint64_t offset = recordLockBase + bytes::hash(d->isKeyed() ? d->keyOf(bytes) : bytes) % recordLockSpan;
    if (!d->db->lock(offset, 1, LockKind::Exclusive, LockWait::DontWait))
        throw platform::LockError(d->name() + ": Record locked by another user");
    RecordLock lock;
    lock.m_state = std::make_unique<RecordLock::State>();
    lock.m_state->file = d->db;
    lock.m_state->offset = offset;
    return lock;
}

} // namespace paradox

namespace paradox {

namespace {

std::vector<Field> checkedFields(const std::string &name, const TableDefinition &definition)
{
    const auto refuse = [&](const std::string &what) { throw platform::DatabaseError(name + ": " + what); };
    if (definition.fields.empty() || definition.fields.size() > 255)
        refuse("a table needs 1 to 255 fields");
    if (definition.keyFieldCount < 0 || definition.keyFieldCount > static_cast<int>(definition.fields.size()))
        refuse("more key fields than fields");
    std::vector<Field> fields = definition.fields;
    std::set<std::string> names;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        Field &field = fields[i];
        const std::string where = "field '" + field.name + "'";
        if (field.name.empty() || field.name.size() > 25 || field.name.find('\0') != std::string::npos)
            refuse("field " + std::to_string(i + 1) + " needs a name of 1 to 25 characters");
        if (!names.insert(lowered(field.name)).second)
            refuse(where + " appears twice");
        if (!versionAllows(definition.fileVersionId, field.type))
            refuse(where + ": type " + std::string(1, typeLetter(field.type)) + " needs a newer table version");
        if (const int fixed = fixedWidth(field.type); fixed != 0)
            field.size = fixed;
        const bool sized = field.type == FieldType::Alpha || field.type == FieldType::Bytes;
        if (sized && (field.size < 1 || field.size > 255))
            refuse(where + ": size must be 1 to 255");
        if (isBlobType(field.type) && (field.size < (field.type == FieldType::Memo ? 11 : 10) || field.size > 250))
            refuse(where + ": a blob field's size is its leader plus 10, at most 250");
        if (field.type == FieldType::Bcd && (field.size < 0 || field.size > 32))
            refuse(where + ": 0 to 32 decimal places");
        if (static_cast<int>(i) < definition.keyFieldCount && isBlobType(field.type))
            refuse(where + ": a blob field cannot be part of the key");
    }
    return fields;
}

} // namespace

Table Table::create(
    const std::filesystem::path &requestedFile, const TableDefinition &definition, const OpenOptions &options)
{
    const std::filesystem::path dbFile = canonicalTablePath(requestedFile);
    const std::string name = dbFile.string();
    const std::vector<Field> fields = checkedFields(name, definition);
    const std::optional<LanguageDriver> driver = languageDriverFor(definition.codePage);
    if (!driver)
        throw platform::DatabaseError(
            name + ": code page " + std::to_string(definition.codePage) + " is not supported");
    const std::set<int> versions{3, 4, 9, 11, 12};
    if (!versions.count(definition.fileVersionId))
        throw platform::DatabaseError(name + ": unknown table version " + std::to_string(definition.fileVersionId));
    const std::set<int> blockSizes{1, 2, 4, 8, 16, 32};
    if (!blockSizes.count(definition.blockSizeKb))
        throw platform::DatabaseError(
            name + ": blocks of " + std::to_string(definition.blockSizeKb) + " KB are not possible");
    int recordSize = 0;
    for (const Field &field : fields)
        recordSize += field.recordBytes();
    if (recordSize > definition.blockSizeKb * 0x400 - 6)
        throw platform::DatabaseError(
            name + ": a record of " + std::to_string(recordSize) + " bytes does not fit a block");
    std::error_code error;
    if (std::filesystem::exists(dbFile, error))
        throw platform::DatabaseError(name + ": the table already exists");
    // A journal left by an earlier table of this name would otherwise be rolled into the new one.
    for (const std::filesystem::path &staleJournal : {journalPathOfCanonical(options.journalFolder, dbFile),
             journalPathByAbsoluteName(options.journalFolder, dbFile)}) {
        if (std::filesystem::remove(staleJournal, error))
            syncFolder(staleJournal.parent_path());
    }

    HeaderSpec spec;
    spec.fileType = definition.keyFieldCount > 0 ? KeyedData : UnkeyedData;
    spec.fileVersionId = definition.fileVersionId;
    spec.blockSizeKb = definition.blockSizeKb;
    spec.fields = fields;
    spec.keyFields = definition.keyFieldCount;
    spec.codePage = definition.codePage;
    spec.sortOrder = driver->sortOrder;
    spec.sortOrderName = definition.fileVersionId > 4 ? driver->name : "";
    spec.tableName = dbFile.filename().string();
    Header header = buildHeader(spec);
    header.setUpdateTime(unixTimeNow());
    {
        File file(dbFile, FileAccess::CreateNew);
        file.writeAt(0, header.bytes);
        file.sync();
    }
    if (std::any_of(fields.begin(), fields.end(), [](const Field &field) { return isBlobType(field.type); })) {
        File file(companionFile(dbFile, "MB"), FileAccess::CreateNew);
        file.writeAt(0, newBlobFileHeader());
        file.sync();
    }
    if (definition.keyFieldCount > 0) {
        File file(companionFile(dbFile, "PX"), FileAccess::CreateNew);
        file.writeAt(0, buildIndexFile(primaryIndexHeader(file, header), {}, header.changeCount1()));
        file.sync();
    }
    for (std::size_t i = 0; i < definition.secondaryIndexes.size(); ++i)
        createSecondaryIndex(dbFile, header, definition.secondaryIndexes[i], static_cast<int>(i));
    syncFolder(dbFile.parent_path());
    return open(dbFile, options);
}

} // namespace paradox
