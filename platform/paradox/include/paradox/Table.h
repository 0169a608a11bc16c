// Paradox table files (.DB with its .MB, .PX and secondary .X/.Y files), read and written so that
// the other programs of the product, which share the claims database, read them as their own.
// Text values are bytes in the table's own code page; converting them is the dataset layer's job.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace paradox {

enum class FieldType : std::uint8_t {
    Alpha = 0x01,
    Date = 0x02,
    Short = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Number = 0x06,
    Logical = 0x09,
    Memo = 0x0C,
    Blob = 0x0D,
    FormattedMemo = 0x0E,
    Ole = 0x0F,
    Graphic = 0x10,
    Time = 0x14,
    Timestamp = 0x15,
    AutoIncrement = 0x16,
    Bcd = 0x17,
    Bytes = 0x18,
};

// The letter the format uses for the type: A D S I $ N L M B F O G T @ + # Y.
char typeLetter(FieldType type);
std::optional<FieldType> fieldTypeFromLetter(char letter);
bool isBlobType(FieldType type);
// The most bytes one blob value holds: its block counts its 4 KB units, its own header included,
// in 16 bits.
[[nodiscard]] std::uint64_t largestBlobValue();
// Whether the name is that of one of a table's files, in any letter case: the .DB, its blob file
// .MB, its primary index .PX, a secondary index .Xnn/.Ynn (nn the field number in hex) or .XGn/.YGn.
[[nodiscard]] bool isTableFileName(std::string_view fileName);

struct Field
{
    std::string name; // in the table's code page
    FieldType type = FieldType::Alpha;
    // The field descriptor's size byte: bytes in the record for A and Y, leader + 10 for blob
    // fields, the number of decimal places for BCD; the fixed width for every other type.
    int size = 0;

    // Bytes the field takes in a record (17 for BCD).
    int recordBytes() const;
    bool operator==(const Field &) const = default;
};

struct IndexDefinition
{
    std::string name;        // empty for a single-field index (.Xnn)
    std::vector<int> fields; // positions in the table's field list, 0-based
    bool descending = false;
    bool caseInsensitive = false;
    bool maintained = true;
    bool operator==(const IndexDefinition &) const = default;
};

struct TableDefinition
{
    std::vector<Field> fields;
    int keyFieldCount = 0; // leading fields that form the primary key; 0 = unkeyed
    int codePage = 1252;
    int fileVersionId = 12; // 3 and 4: Paradox 3.x, 9: 4.x, 11: 5.x, 12: 7.x
    int blockSizeKb = 4;
    std::vector<IndexDefinition> secondaryIndexes;
};

struct Schema
{
    std::vector<Field> fields;
    int keyFieldCount = 0;
    int codePage = 0; // 0 when the table does not say and its sort order fixes none
    int fileVersionId = 0;
    int blockSizeKb = 0;
    int sortOrder = 0;         // language driver code, header byte 0x29
    std::string sortOrderName; // "ANSIINTL", "ascii", ...; empty in 3.x tables
    std::vector<IndexDefinition> secondaryIndexes;

    // Position of the field with this exact name, if any.
    std::optional<std::size_t> fieldIndex(std::string_view name) const;
};

// A blob value as a record stores it: the leader and where the rest lies in the .MB. Reading a
// record never touches the .MB; Table::blobData does. Writing a BlobRef back keeps the stored
// value as it is, without copying it.
struct BlobRef
{
    std::uint32_t location = 0; // 0: the whole value is in the leader
    std::uint32_t length = 0;
    std::uint16_t modification = 0;
    std::string leader;
    bool operator==(const BlobRef &) const = default;
};

// A BCD value as decimal text with exactly the field's number of fraction digits ("-40.000000").
struct Decimal
{
    std::string text;
    bool operator==(const Decimal &) const = default;
};

// One field value. std::monostate is NULL. By field type:
//   A: std::string (code-page bytes, no trailing NULs)   Y: std::string (raw bytes)
//   S, I, +: std::int32_t   D: std::int32_t day number, 0001-01-01 = 1   T: std::int32_t ms since midnight
//   N, $: double   @: double ms since the start of day 0 of the date scale
//   L: bool   #: Decimal
//   M, B, F, O, G: BlobRef when read; std::string (the bytes as stored, graphic and OLE values with
//   their 8-byte prefix) or a BlobRef read from this table when written.
using Value = std::variant<std::monostate, bool, std::int32_t, double, std::string, Decimal, BlobRef>;
using Record = std::vector<Value>;

inline bool isNull(const Value &value)
{
    return std::holds_alternative<std::monostate>(value);
}

// Every record of one reading of a table, kept as the file stores them and decoded a value at a
// time. A decoded value takes far more memory than its stored bytes (a record of 76 fields about
// four times as much), and the claim code reads a few fields of the records it visits, so a large
// table is held once, as stored, whoever reads it.
class RecordSet
{
public:
    std::size_t size() const { return m_records.size(); }
    std::size_t fieldCount() const { return m_fields.size(); }
    // Raises std::out_of_range for a position or field the set lacks.
    Value value(std::size_t position, std::size_t field) const;
    // All fields, as Table::record() gives them.
    Record record(std::size_t position) const;

private:
    friend class Snapshot;
    std::vector<Field> m_fields;
    std::vector<std::size_t> m_offsets;
    std::size_t m_recordSize = 0;
    std::vector<const char *> m_records; // into the stored bytes of the reading that owns the set
};

enum class OpenMode {
    ReadOnly,
    ReadWrite,
    Exclusive, // no other Table object, in this process or another, may open the file meanwhile
};

struct OpenOptions
{
    OpenMode mode = OpenMode::ReadWrite;
    // Told when a maintained secondary index could not be rebuilt exactly after a write (for
    // instance a collation the codec does not know); the index files are then left marked out of
    // date for the product's own rebuild. Told as well when the records of a keyed table cannot be
    // kept in the order its sort order gives their alpha keys: they stay in the byte order of
    // their keys until that rebuild, or, in a table another program keeps in its collation's
    // order, where they were, with the records written here where the bytes of their keys lead.
    std::function<void(const std::string &problem)> onIndexNotRebuilt;
    // Where the rollback journal of a change lives while the change is made. Every program and every
    // user sharing a table must use the same folder, so that a change one of them left unfinished is
    // rolled back before another reads or writes: give a folder all users of the database can write to
    // (the claims programs use the database folder's "Network" folder). The folder that holds it is
    // taken as the database: a table inside it is known to its journal by its path below it, so that
    // workstations that reach the database by different paths, or a database restored elsewhere with
    // its journal folder, find each other's journals. A table outside that database (a run's own
    // scratch table) keeps its journal in its own folder instead, so that the journal goes when the
    // folder goes and never stays in the shared folder naming a table that is gone. It must be a real
    // folder, not a link; a journal is only ever rolled back into the files of its own table, and only
    // while that table still holds the content the change was made on. Empty: "paradox-journals" in
    // the user's state folder ($XDG_STATE_HOME, else ~/.local/state), which survives a reboot but
    // serves one user only.
    std::filesystem::path journalFolder;
};

// The bytes this process has read from each file of its tables (.DB, .PX, .MB, index files), by
// the path it opened the file by: what reading the tables costs, for benchmarks.
std::map<std::filesystem::path, std::uint64_t> bytesReadByFile();

// Makes the journal folder when missing; raises platform::DatabaseError, in the words an open or a
// write of a table would give, when it cannot be made or is not a real folder. For a program that
// must know before it starts work that every table write would be refused.
void requireJournalFolder(const std::filesystem::path &journalFolder);

// Raises platform::DatabaseError naming the journal and why when the journal of the table at
// `dbFile` is there and this process can neither write it nor, as it holds no change, take it
// away when the table is closed: every change of the table would be refused at its start until
// someone mends it. For a program that says a standing fault once instead of at every change.
void requireUsableJournal(const std::filesystem::path &journalFolder, const std::filesystem::path &dbFile);

// Held while a record is being edited; another holder (another process or another Table object)
// gets platform::LockError. Released by its destructor.
class RecordLock
{
public:
    RecordLock();
    RecordLock(RecordLock &&) noexcept;
    RecordLock &operator=(RecordLock &&) noexcept;
    ~RecordLock();
    bool isHeld() const;

private:
    friend class Table;
    struct State;
    std::unique_ptr<State> m_state;
};

// One open table. Reading works on a snapshot taken at open and at refresh(): a reader never sees
// a half-written table. Every write is one committed change, on disk when it returns, made under
// the table's write lock against the current file content (not the snapshot), after which the
// snapshot is the new content. A change is written in an order that keeps the files readable at
// every point by programs that do not know the journal: new blob values before the records that
// point to them, the records before the indexes, old blob values freed last. Errors are platform::DatabaseError (platform::LockError when
// another holder blocks the change) or platform::DamagedInputError for a damaged file, each
// naming the file.
class Table
{
public:
    static Table open(const std::filesystem::path &dbFile, const OpenOptions &options = {});
    // Creates the .DB (and .PX, .MB, .X/.Y as the definition needs); raises when the file exists.
    static Table create(const std::filesystem::path &dbFile, const TableDefinition &definition,
                        const OpenOptions &options = {});

    Table(Table &&) noexcept;
    Table &operator=(Table &&) noexcept;
    ~Table();

    const std::filesystem::path &path() const;
    const Schema &schema() const;

    // Takes a new snapshot; true when the table changed since the last one. Refresh and every
    // write raise platform::DatabaseError once the table's path leads to another file (a copy
    // renamed over it) or to none: what the open file holds is then no longer the table. The same
    // holds for the blob file (.MB) and the primary index (.PX) the table had when it was opened
    // or made itself; a table without them works as before.
    bool refresh();
    std::size_t recordCount() const;
    // Position 0 .. recordCount()-1 in the order of the data-block chain: primary-key order for
    // keyed tables, insertion order otherwise.
    Record record(std::size_t position) const;
    // Every record of the snapshot, as record() gives them. Tables opened on the same stored bytes
    // share one set: a large table opened again and again, unchanged, is read once. The set keeps
    // the stored bytes it reads from.
    std::shared_ptr<const RecordSet> records() const;
    // The whole stored value of a blob field read from this table.
    std::string blobData(const BlobRef &blob) const;
    // Raises platform::DatabaseError, with the text a write of the value would give, when a value
    // of `bytes` bytes is more than one blob can hold (largestBlobValue): a caller about to read a
    // large file into a value refuses it before reading.
    void requireBlobFits(std::uint64_t bytes) const;
    // The highest auto-increment value given so far (header 0x49).
    std::int32_t lastAutoIncrement() const;

    // Keyed tables: the position of the first record whose leading key fields are >= key
    // (key may hold fewer values than the primary key has fields), and whether they are equal.
    // Where the sort order may order alpha keys otherwise than their bytes, the records may lie in
    // its collation's order: a record whose key equals `key` byte for byte is found wherever it lies.
    struct KeySearch
    {
        std::size_t position = 0;
        bool found = false;
    };
    KeySearch lowerBound(const Record &key) const;
    // Orders two records, or a record and a shorter key, by the leading primary-key fields.
    int compareKeys(const Record &a, const Record &b) const;

    // Returns the new record's position. Auto-increment fields left NULL get the next value;
    // read them back with record(position). A keyed table refuses a duplicate key.
    std::size_t insert(const Record &record);
    // Inserts all records as one committed change (a table built from a description, a copy).
    void insertMany(const std::vector<Record> &records);
    // `position` names a record of the current snapshot. If another writer moved it meanwhile it
    // is found again by its key (keyed) or content (unkeyed); if it is gone, DatabaseError.
    // Returns the record's position afterwards (a changed key moves it).
    std::size_t update(std::size_t position, const Record &record);
    // update() of each (position, record) as one committed change: all of them or, on an error,
    // none. Positions name records of the current snapshot.
    void updateMany(const std::vector<std::pair<std::size_t, Record>> &changes);
    void remove(std::size_t position);

    [[nodiscard]] RecordLock lockRecord(std::size_t position);

private:
    struct Private;
    explicit Table(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

} // namespace paradox
