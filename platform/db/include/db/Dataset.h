// Datasets: a cursor on one table of the claims database (or on an in-memory table) with the
// states browse, edit and insert, named indexes, ranges, filters in the original expression
// syntax, locates and bookmarks. Text comes and goes as Windows-1252 whatever the table's code
// page; what a program keeps of a text, copies between tables and keys go by the bytes the table
// stores (Field::asStoredBytes and the calls beside it). Every post and delete is on disk when it
// returns. Errors are platform::DatabaseError (platform::LockError when another holder has the
// record), naming the table.
#pragma once

#include "paradox/Table.h"
#include "text/DateTime.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace db {

enum class DatasetState {
    Inactive,
    Browse,
    Edit,
    Insert,
};

enum class OpenMode {
    ReadWrite,
    ReadOnly,
    Exclusive,
};

enum class LocateOption : unsigned {
    None = 0,
    CaseInsensitive = 1,
    PartialKey = 2,
};

constexpr LocateOption operator|(LocateOption a, LocateOption b)
{
    return static_cast<LocateOption>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

constexpr bool hasOption(LocateOption options, LocateOption option)
{
    return (static_cast<unsigned>(options) & static_cast<unsigned>(option)) != 0;
}

// Text as a table stores it: its bytes and the code page they are in. A copy between tables
// carries text so, and a character Windows-1252 lacks reaches a table of the same code page as it
// was stored.
struct CodePageText
{
    std::string bytes;
    int codePage = 1252;
    bool operator==(const CodePageText &) const = default;
};

// A key or locate value as the caller gives it; it is converted to the field's type when used
// (an integer locates a text field by its decimal text, a text an integer field by its number).
class Value
{
public:
    // Text in the code page of the table it is looked for in, as Field::asStoredBytes() reads it:
    // found by its bytes, whatever characters they hold.
    struct Stored
    {
        std::string bytes;
        bool operator==(const Stored &) const = default;
    };
    static Value stored(std::string bytes)
    {
        Value value;
        value.m_value = Stored{std::move(bytes)};
        return value;
    }

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool value) : m_value(value) {}
    Value(int value) : m_value(std::int64_t{value}) {}
    Value(long value) : m_value(std::int64_t{value}) {}
    Value(long long value) : m_value(std::int64_t{value}) {}
    Value(double value) : m_value(value) {}
    Value(const char *value) : m_value(std::string(value)) {}
    Value(std::string value) : m_value(std::move(value)) {}
    Value(std::string_view value) : m_value(std::string(value)) {}

    using Holder = std::variant<std::monostate, bool, std::int64_t, double, std::string, Stored>;
    const Holder &holder() const { return m_value; }
    bool isNull() const { return std::holds_alternative<std::monostate>(m_value); }
    bool operator==(const Value &) const = default;

private:
    Holder m_value;
};

// Days since 1899-12-30, the fraction being the time of day.
using DateTime = text::TDateTime;

class Dataset;

// A field of the dataset's current record (or of the record being edited or inserted). Cheap to
// copy; valid while its dataset is open and stays where it is (not moved from).
class Field
{
public:
    const std::string &name() const;
    paradox::FieldType type() const;
    int size() const;
    // Auto-increment values are given by the table.
    bool isReadOnly() const;

    bool isNull() const;
    // Null reads as "", 0, 0.0, false and day 0 as the original platform did.
    std::string asString() const;
    std::int32_t asInteger() const;
    double asFloat() const;
    bool asBoolean() const;
    DateTime asDateTime() const;
    // Memo, binary, graphic and OLE values as stored; for other fields the same as asString().
    std::string asBytes() const;
    // The text a user reads: a memo ends at its first NUL, as an alpha field does, and what follows
    // it (what is left of an older, longer note) is no part of it. Printouts take this; copies and
    // writes take asBytes(), so that the stored bytes stay as they were.
    std::string asText() const;
    // Text (alpha and memo fields) as the table stores it, in its own code page, where asString()
    // gives Windows-1252 with "?" for what that lacks; other fields as asBytes(). What a program
    // keeps of a text it writes back is taken from here.
    std::string asStoredBytes() const;
    CodePageText storedText() const;
    void saveToFile(const std::filesystem::path &file) const;

    // Only in the edit and insert states.
    void setAsString(std::string_view value);
    void setAsInteger(std::int32_t value);
    void setAsFloat(double value);
    void setAsBoolean(bool value);
    void setAsDateTime(DateTime value);
    void setBytes(std::string_view bytes);
    // Text already in the table's code page (from asStoredBytes(), or made of such parts and of
    // storableBytes()), written as it is; an alpha field keeps what fits.
    void setStoredBytes(std::string_view bytes);
    // Text of another table: as it is when that table has this one's code page, else converted;
    // raises platform::DatabaseError naming the field and the character this table's code page lacks.
    void setStoredText(const CodePageText &text);
    // Windows-1252 text in the table's code page, as a post would store it; raises
    // platform::DatabaseError naming the field and the character when the code page lacks one.
    std::string storableBytes(std::string_view cp1252) const;
    // Converted to the field's type as a key value is.
    void setValue(const Value &value);
    void loadFromFile(const std::filesystem::path &file);
    void clear();
    // Raises platform::DatabaseError naming the field and the character when the table's code page
    // lacks a character of `text`, as posting it would: input is refused before anything is written.
    void requireStorable(std::string_view text) const;
    // Field to field: nulls and blobs copy too; text as setStoredText() writes it.
    void assign(const Field &source);

private:
    friend class Dataset;
    Field(Dataset *dataset, std::size_t index) : m_dataset(dataset), m_index(index) {}
    Dataset *m_dataset;
    std::size_t m_index;
};

// Where a record was: gotoBookmark() finds it again after refreshes, posts and index changes.
class Bookmark
{
public:
    Bookmark() = default;
    bool isValid() const { return !m_values.empty(); }
    bool operator==(const Bookmark &) const = default;

private:
    friend class Dataset;
    paradox::Record m_values; // the primary key, or the whole record of an unkeyed table
    std::size_t m_position = 0;
};

// The description an in-memory table is made from: fields, the leading fields that form its key
// (0: the records stay in insertion order) and its named indexes as field lists.
struct MemoryTableDefinition
{
    std::vector<paradox::Field> fields;
    int keyFieldCount = 0;
    std::vector<paradox::IndexDefinition> indexes; // with names
};

class Storage;

class Dataset
{
public:
    Dataset();
    // A table that lives in memory only, open and empty, with the same cursor as a table on disk.
    static Dataset inMemory(const MemoryTableDefinition &definition);
    Dataset(Dataset &&) noexcept;
    Dataset &operator=(Dataset &&) noexcept;
    ~Dataset();

    // Where the table is: a folder and a file name found there without regard to case; ".db" is
    // added when the name has no extension.
    void setDatabaseName(const std::filesystem::path &folder);
    const std::filesystem::path &databaseName() const;
    void setTableName(std::string_view fileName);
    const std::string &tableName() const;
    void setOpenMode(OpenMode mode);
    // The code page the table stores text in (1252 for an in-memory table or one naming none).
    int codePage() const;

    void open();
    void close();
    bool isActive() const;
    DatasetState state() const;
    bool isEditing() const { return state() == DatasetState::Edit || state() == DatasetState::Insert; }

    // Navigation over the records the index, range and filter leave.
    void first();
    void next();
    void prior();
    void last();
    // Moves at most to the first or last record; returns how far it moved.
    int moveBy(int distance);
    bool bof() const;
    bool eof() const;
    bool isEmpty() const;
    std::size_t recordCount() const;
    // 1-based position of the current record in the dataset's order; 0 when empty.
    std::size_t recNo() const;

    std::size_t fieldCount() const;
    Field field(std::size_t index);
    // Case-insensitive; raises when the table has no such field.
    Field fieldByName(std::string_view name);
    std::optional<Field> findField(std::string_view name);

    // "" is the primary index. Changing it cancels the range and keeps the current record.
    void setIndexName(std::string_view name);
    const std::string &indexName() const;
    // The fields of the current index, in order.
    std::vector<std::string> indexFieldNames() const;

    // Exact match on the leading fields of the current index. A Value::stored text matches the
    // stored bytes of its field.
    bool findKey(const std::vector<Value> &key);
    // The first record at or after the key.
    void findNearest(const std::vector<Value> &key);
    // fields: names separated by ";", as many values as names.
    bool locate(std::string_view fields, const std::vector<Value> &values, LocateOption options = LocateOption::None);

    // Keys hold values for the leading fields of the current index; fewer values than the index has
    // fields range on those leading fields only.
    void setRange(const std::vector<Value> &low, const std::vector<Value> &high);
    void cancelRange();

    // The original syntax: "(EstimateID = 12) and (remprot = False)". A filter text that names a
    // field the table lacks or does not parse raises when the filter comes into force.
    void setFilter(std::string_view filter);
    const std::string &filter() const;
    void setFiltered(bool filtered);
    bool isFiltered() const;

    Bookmark bookmark() const;
    // Returns false, leaving the cursor where it was, when the record is no longer there.
    bool gotoBookmark(const Bookmark &bookmark);

    // Takes what other cursors and processes posted; the cursor stays on its record.
    void refresh();

    // A new empty record; posting puts it in its key place (keyed) or at the end.
    void append();
    void insert();
    // Re-reads the table, then holds the current record against other editors (LockError when
    // another holder has it), and reads the record again once it is held, so that the edit starts
    // from what no one can change any more: platform::RecordChangedError when another process
    // changed it in between so that it is another record or has left the filter or range. On an
    // empty dataset it inserts.
    void edit();
    // On disk when it returns, auto-increment values filled in; the cursor follows the record. A
    // failed post leaves the edit or insert pending.
    void post();
    void cancel();
    // The cursor moves to the record that followed.
    void deleteRecord();

    // Cached updates, as the original platform had them, for a change of several records that
    // must be all or nothing: while on, post() of an edited record keeps its new values (reads of
    // the record give them) and keeps the record held against other editors, writing nothing;
    // applyUpdates() writes every kept record as one change and lets them go. A record is found
    // again by its key when applied; while edits are kept, refresh() and edit() keep the reading
    // they were made on. Append, insert and delete raise while updates are cached. Tables on disk
    // only. Switching off, cancelUpdates() and close() drop what is kept.
    void setCachedUpdates(bool cached);
    bool cachedUpdates() const;
    std::size_t pendingUpdateCount() const;
    // On an error nothing is written and every kept record stays kept.
    void applyUpdates();
    void cancelUpdates();

private:
    friend class Field;
    struct Private;

    // Raises platform::DatabaseError naming this table.
    [[noreturn]] void fail(const std::string &problem) const;
    // Raises platform::RecordChangedError naming this table.
    [[noreturn]] void failChangedRecord(const std::string &problem) const;

    void requireActive() const;
    void requireBrowse(const char *operation) const;
    void requireWritable() const;
    void requireNoCachedUpdates(const char *operation) const;
    void loadRecords();
    void applyFilter();
    void refilter();
    void sortRecords();
    void rebuildView();
    void reloadAt(std::optional<std::size_t> position);
    void placeCursor(std::optional<std::size_t> position, std::size_t fallbackIndex);
    std::optional<std::size_t> currentPosition() const;
    std::optional<std::size_t> positionOf(const Bookmark &mark) const;
    // The record at `position` of the snapshot against a key of the index fields.
    int compareToKey(std::size_t position, const paradox::Record &key) const;
    paradox::Record indexKey(const std::vector<Value> &key) const;
    paradox::Value convertedValue(const Value &value, std::size_t field) const;
    std::size_t lowerBoundInView(const paradox::Record &key) const;
    const paradox::Field &fieldDefinition(std::size_t index) const;
    const paradox::Value &valueOf(std::size_t index) const;
    std::string blobOf(std::size_t index) const;
    std::string storedBytesOf(std::size_t index) const;
    std::string storableText(std::size_t index, std::string_view cp1252) const;
    void setStoredValue(std::size_t index, std::string bytes);
    // A key holding Value::stored texts: where it is in the view, matched by their bytes.
    std::optional<std::size_t> findStoredKey(const std::vector<Value> &key) const;
    void setValue(std::size_t index, paradox::Value value);

    std::unique_ptr<Private> d;
};

// For tests of what another process does in the one gap edit() cannot close: called with the
// table's name after the record is read and before it is locked. One for the process; an empty
// one clears it.
using BeforeEditLockHook = std::function<void(const std::string &tableName)>;
void setBeforeEditLockHook(BeforeEditLockHook hook);

} // namespace db
