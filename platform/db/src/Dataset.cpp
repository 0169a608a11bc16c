/*
 * Implements a cursor over a table on disk or in memory. Opening takes a snapshot of the storage's
 * records, an index puts that snapshot in order, and the range and filter cut the order down to
 * the view in which the cursor moves. A direct post or a delete goes to the storage first, after
 * which the snapshot is taken again, the view rebuilt and the cursor placed anew. Cached edits
 * wait beside the snapshot until they are applied. A Field holds no value of its own: it names a
 * dataset and a field index and asks the dataset each time.
 */
#include "db/Dataset.h"

#include "Filter.h"
#include "MemoryStorage.h"
#include "ParadoxStorage.h"
#include "SortedOrder.h"
#include "Values.h"
#include "files/Paths.h"
#include "text/Encoding.h"
#include "text/Errors.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <span>
#include <stdexcept>
#include <utility>

namespace db {

namespace {

// A static inside a function is built on first use, so the hook can be set from another file's
// static initialisation. One hook serves all datasets.
BeforeEditLockHook &beforeEditLockHook()
{
    static BeforeEditLockHook hook;
    return hook;
}

// One shared empty snapshot stands in for a closed dataset, so snapshot() can be dereferenced
// without a null check.
std::shared_ptr<const Rows> noRecords()
{
    static const std::shared_ptr<const Rows> none = std::make_shared<const RecordRows>(std::vector<paradox::Record>());
    return none;
}

// The largest size_t stands for "none": positions and view indexes are smaller than the record
// count, so no real one reaches it.
constexpr std::size_t NotInView = std::numeric_limits<std::size_t>::max();

// The order the cursor walks in: the primary key, or a named index.
struct IndexOrder
{
    std::string name; // empty: the primary index
    // Positions of the index fields in the table, leading field first. Empty when the table has no
    // primary key and no index was named; indexKey then refuses any key.
    std::vector<std::size_t> fields;
    Case letterCase = Case::Sensitive;
    bool descending = false;

    bool isPrimary() const { return name.empty(); }
    OrderKey sortKey() const { return {isPrimary(), fields, letterCase, descending}; }
};

// Both ends belong to the range. Either key may hold fewer values than the index has fields, and
// then just those leading fields are compared. In a descending index low is the key met first in
// the walk, so it is the larger one, as in 9 to 5.
struct Range
{
    paradox::Record low;
    paradox::Record high;
};

// Spaces around a name are dropped, so "A; B" gives "A" and "B". The loop also runs when start
// equals the length, so the result has at least one entry: an empty text gives one empty name, and
// "A;" gives "A" and an empty name.
std::vector<std::string> splitFieldNames(std::string_view names)
{
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start <= names.size()) {
        const std::size_t end = std::min(names.find(';', start), names.size());
        std::string name(names.substr(start, end - start));
        const auto first = name.find_first_not_of(' ');
        const auto last = name.find_last_not_of(' ');
        result.push_back(first == std::string::npos ? std::string() : name.substr(first, last - first + 1));
        start = end + 1;
    }
    return result;
}

bool isBlank(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The records the cursor walks, as positions in the snapshot. Without a filter it is a slice of
// the index order and costs nothing to take; under a filter it holds the matching positions of the
// slice and forgets only its own entries when it changes, so a range costs what it keeps, not the
// size of the table.
class View
{
public:
    View() = default;
    // Under a filter m_items points into m_selected of the same object, so a copy's span would
    // still point at the vector of the view it was copied from.
    View(const View &) = delete;
    View &operator=(const View &) = delete;

    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    std::size_t operator[](std::size_t at) const { return m_items[at]; }
    std::span<const std::size_t> items() const { return m_items; }

    // Index in the view of a position in the snapshot, or NotInView.
    std::size_t indexOf(std::size_t position) const
    {
        if (m_rankOf) {
            if (position >= m_rankOf->size())
                return NotInView;
            // For a slice of 5 records starting at rank 10, rank 12 is index 2 and rank 15 lies
            // outside, since 5 is not below 5. The test against m_begin comes first because the
            // unsigned subtraction would wrap for a lower rank.
            const std::size_t rank = (*m_rankOf)[position];
            return rank >= m_begin && rank - m_begin < m_items.size() ? rank - m_begin : NotInView;
        }
        return position < m_indexOf.size() ? m_indexOf[position] : NotInView;
    }

    // ordered[begin, end), rankOf being the inverse of ordered.
    void showSlice(const std::vector<std::size_t> &ordered, const std::vector<std::size_t> &rankOf, std::size_t begin,
                   std::size_t end)
    {
        // Both vectors are borrowed, not copied, so the SortedOrder they belong to has to outlive
        // the slice. sortRecords() and close() clear the view before they let go of that order.
        m_rankOf = &rankOf;
        m_begin = begin;
        m_items = std::span<const std::size_t>(ordered).subspan(begin, end - begin);
    }

    // Has to come before the first select(), which writes to m_indexOf without a bounds check. A
    // slice shown in between leaves m_selected and m_indexOf alone, so the entries of the last
    // selection are still known here and can be reset one by one.
    void startSelection(std::size_t recordCount)
    {
        m_rankOf = nullptr;
        m_items = {};
        if (m_indexOf.size() != recordCount) {
            m_indexOf.assign(recordCount, NotInView);
        } else {
            for (const std::size_t position : m_selected)
                m_indexOf[position] = NotInView;
        }
        m_selected.clear();
    }

    void select(std::size_t position)
    {
        // The size before the push is the index of the new entry: the first position selected gets
        // 0.
        m_indexOf[position] = m_selected.size();
        m_selected.push_back(position);
        // Taken again after each push, since push_back may move the vector's elements and the span
        // would point at the old ones.
        m_items = m_selected;
    }

    void clear()
    {
        m_rankOf = nullptr;
        m_items = {};
        m_selected.clear();
        m_indexOf.clear();
    }

private:
    std::span<const std::size_t> m_items;
    // A slice: the rank of every position in the index order, and where the slice starts.
    const std::vector<std::size_t> *m_rankOf = nullptr;
    std::size_t m_begin = 0;
    // A selection: the positions kept, and position -> index among them (NotInView elsewhere).
    std::vector<std::size_t> m_selected;
    std::vector<std::size_t> m_indexOf;
};

} // namespace

struct Dataset::Private
{
    std::filesystem::path folder;
    std::string tableName;
    OpenMode mode = OpenMode::ReadWrite;
    std::string indexName;
    std::string filterText;
    bool filtered = false;
    bool inMemory = false;

    std::unique_ptr<Storage> storage;
    DatasetState state = DatasetState::Inactive;

    // The snapshot, in primary order; shared with other datasets on the same unchanged table.
    std::shared_ptr<const Rows> records = noRecords();
    const Rows &snapshot() const { return *records; }
    // The values of one record of the snapshot read so far, decoded as they are asked for: a
    // value handed out stays while the cursor stays on its record.
    std::size_t readPosition = NotInView;
    std::vector<paradox::Value> readValues;
    std::vector<bool> readDone;

    // Needed whenever the snapshot is replaced: position 3 of the new one may be another record,
    // and the cached values would be taken for its own.
    void forgetRead() { readPosition = NotInView; }
    const paradox::Value &readValue(std::size_t position, std::size_t field)
    {
        const Rows &rows = snapshot();
        // Rows that hold the decoded value hand it out directly and bypass the cache below.
        if (const paradox::Value *stored = rows.stored(position, field))
            return *stored;
        if (field >= rows.fieldCount() || position >= rows.size())
            throw std::out_of_range("no value " + std::to_string(field) + " of record " + std::to_string(position));
        // Another record starts with all flags off. The vector itself is reused, so a reference
        // handed out for the former record sees its value replaced once the same field is read
        // here.
        if (position != readPosition) {
            readValues.resize(rows.fieldCount());
            readDone.assign(rows.fieldCount(), false);
            readPosition = position;
        }
        // A flag of its own marks a field as decoded, because a null value is a valid result and
        // could not be told from "not read yet".
        if (!readDone[field]) {
            readValues[field] = rows.value(position, field);
            readDone[field] = true;
        }
        return readValues[field];
    }
    IndexOrder order;
    std::optional<Range> range;
    std::optional<Filter> filter;
    // The snapshot in the order of the index, kept until the index or the snapshot changes.
    std::shared_ptr<const SortedOrder> sorted;
    // Cleared when the index or the snapshot changes; rebuildView() then sorts before it uses the
    // order.
    bool orderCurrent = false;
    View view; // the order with the range and filter applied

    // An index in the view, not a position in the snapshot. Each rebuild of the view is followed
    // by first() or placeCursor(), which bring it back below the view's size, or to 0 when the
    // view is empty.
    std::size_t current = 0;
    bool atBof = true;
    bool atEof = true;

    paradox::Record buffer; // the record being edited or inserted
    StoredTexts bufferStored; // its texts given in the table's code page
    // Snapshot position of the record in edit. It has a meaning in the Edit state alone, as an
    // insert does not set it.
    std::size_t editPosition = 0;
    // Taken by edit() and given up by post(), cancel() or close(). When updates are cached, post()
    // moves it into the kept update instead, so the record stays held after the edit has ended.
    paradox::RecordLock lock;

    // Cached updates: posted edits by snapshot position, each with its record still held.
    struct PendingUpdate
    {
        paradox::Record record;
        StoredTexts stored;
        paradox::RecordLock lock;
    };
    bool cachedUpdates = false;
    // Ordered by snapshot position, so applyUpdates() hands its changes to the storage from the
    // lowest position to the highest.
    std::map<std::size_t, PendingUpdate> pendingUpdates;

    const std::string &displayName() const
    {
        static const std::string memoryTable = "(memory table)";
        return inMemory ? memoryTable : tableName;
    }
};

Dataset::Dataset() : d(std::make_unique<Private>()) {}
// The moves and the destructor are defined here because unique_ptr needs the complete Private to
// delete it. A dataset that was moved from has no Private left and can be assigned to or
// destroyed, but not used; a Field made earlier still points at that old object.
Dataset::Dataset(Dataset &&) noexcept = default;
Dataset &Dataset::operator=(Dataset &&) noexcept = default;
Dataset::~Dataset() = default;

Dataset Dataset::inMemory(const MemoryTableDefinition &definition)
{
    Dataset dataset;
    dataset.d->inMemory = true;
    // Set before open(), which makes a storage for tables on disk and takes the one it finds for a
    // memory table.
    dataset.d->storage = std::make_unique<MemoryStorage>(definition);
    dataset.open();
    return dataset;
}

// Throws in every case, which is why fieldByName() and storableText() can end in a call to it
// without returning a value.
void Dataset::fail(const std::string &problem) const
{
    throw platform::DatabaseError(problem + ". Table: " + d->displayName());
}

// A separate exception type, so that a caller can tell a record changed or deleted by someone else
// from the other database errors and, say, read again.
void Dataset::failChangedRecord(const std::string &problem) const
{
    throw platform::RecordChangedError(problem + ". Table: " + d->displayName());
}

// ---- configuration and opening ----

void Dataset::setDatabaseName(const std::filesystem::path &folder)
{
    if (isActive())
        fail("Cannot change the folder of an open table");
    d->folder = folder;
}

const std::filesystem::path &Dataset::databaseName() const
{
    return d->folder;
}

void Dataset::setTableName(std::string_view fileName)
{
    if (isActive())
        fail("Cannot change the name of an open table");
    d->tableName = std::string(fileName);
}

const std::string &Dataset::tableName() const
{
    return d->tableName;
}

void Dataset::setOpenMode(OpenMode mode)
{
    if (isActive())
        fail("Cannot change the open mode of an open table");
    d->mode = mode;
}

namespace {

std::filesystem::path tableFile(const std::filesystem::path &folder, const std::string &tableName)
{
    if (folder.empty() || tableName.empty())
        throw platform::DatabaseError("No table to open: folder \"" + folder.string() + "\", table \"" + tableName
                                      + "\"");
    std::string fileName = tableName;
    // "Claims" becomes "Claims.db", while a name that has an extension is used as it is.
    if (!std::filesystem::path(fileName).has_extension())
        fileName += ".db";
    const std::filesystem::path file = files::resolvePath(folder, fileName);
    if (!std::filesystem::is_regular_file(file))
        throw platform::DatabaseError("Table does not exist: " + files::displayName(file));
    return file;
}

} // namespace

void Dataset::open()
{
    if (isActive())
        return;
    if (!d->inMemory)
        d->storage = std::make_unique<ParadoxStorage>(tableFile(d->folder, d->tableName), d->mode);
    d->order = IndexOrder{};
    d->range.reset();
    d->filter.reset();
    // Set before the steps below: setIndexName() on an inactive dataset would do no more than
    // store the name, and first() would refuse to move.
    d->state = DatasetState::Browse;
    // Leave the table closed when the index or filter it was given cannot be used.
    struct CloseUnlessOpened
    {
        Dataset &dataset;
        bool opened = false;
        ~CloseUnlessOpened()
        {
            if (!opened)
                dataset.close();
        }
    } guard{*this};
    loadRecords();
    // An index name given while the table was closed was not checked then; it is looked up here
    // and fails the opening if the table lacks it. The call also resets the range, so the filter
    // is applied after it and the view built once more.
    setIndexName(d->indexName);
    applyFilter();
    rebuildView();
    first();
    guard.opened = true;
}

// Throws away a record in edit and the kept updates without writing them. Their locks go first,
// while the storage they were taken from still exists, and the view goes before the order it may
// point into.
void Dataset::close()
{
    d->pendingUpdates.clear();
    d->lock = paradox::RecordLock();
    d->buffer.clear();
    d->bufferStored.clear();
    // The storage of a memory table is kept, so a later open() finds its records again.
    if (!d->inMemory)
        d->storage.reset();
    d->view.clear();
    d->records = noRecords();
    d->forgetRead();
    d->sorted.reset();
    d->orderCurrent = false;
    // The parsed filter goes, but its text, the filtered flag and the index name stay, so
    // reopening the table applies them again. A range has to be set anew.
    d->filter.reset();
    d->range.reset();
    d->state = DatasetState::Inactive;
}

int Dataset::codePage() const
{
    // Without a storage there is no table to ask, so a closed table on disk answers 1252.
    return d->storage ? d->storage->codePage() : 1252;
}

bool Dataset::isActive() const
{
    return d->state != DatasetState::Inactive;
}

DatasetState Dataset::state() const
{
    return d->state;
}

void Dataset::requireActive() const
{
    if (!isActive())
        fail("Cannot perform this operation on a closed dataset");
}

// Guards the operations that move the cursor or rebuild the view: during an edit they would part
// the buffer from the record it was taken from.
void Dataset::requireBrowse(const char *operation) const
{
    requireActive();
    if (isEditing())
        fail(std::string("Cannot ") + operation + " while a record is being edited or inserted");
}

// ---- the snapshot and the view over it ----

void Dataset::loadRecords()
{
    // Leaves the view and the cursor as they were on the old snapshot, so the caller has to go on
    // with rebuildView() and placeCursor() or first() before anything is read.
    d->orderCurrent = false;
    d->forgetRead();
    d->records = d->storage->records();
}

// Compares as many leading fields as the key has values: on an index of ClaimID and Line the key
// {7} equals both (7, 1) and (7, 2). The sign follows the walk, not the value: in a descending
// index a stored 9 against the key 5 gives a negative result, because 9 comes first.
int Dataset::compareToKey(std::size_t position, const paradox::Record &key) const
{
    const std::size_t count = std::min(key.size(), d->order.fields.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t field = d->order.fields[i];
        const paradox::Value *stored = d->snapshot().stored(position, field);
        const int order = stored ? compareValues(*stored, key[i], d->order.letterCase)
                                 : compareValues(d->snapshot().value(position, field), key[i], d->order.letterCase);
        if (order != 0)
            return d->order.descending ? -order : order;
    }
    return 0;
}

void Dataset::sortRecords()
{
    // The view may point into the order being replaced.
    d->view.clear();
    // Stays false if the sort throws, so the next rebuildView() sorts again instead of using an
    // order that does not fit.
    d->orderCurrent = false;
    d->sorted = sortedOrder(d->records, d->order.sortKey());
    d->orderCurrent = true;
}

// Builds the view in two stages: searches narrow the order to one stretch [begin, end), then that
// stretch is shown as it is or walked record by record. Needs a current snapshot and leaves the
// cursor to the caller.
void Dataset::rebuildView()
{
    if (!d->orderCurrent)
        sortRecords();
    const SortedOrder &sorted = *d->sorted;
    std::size_t begin = 0;
    std::size_t end = sorted.ordered.size();
    // The records between two keys, found by searching the order.
    const auto narrowTo = [&](const paradox::Record &low, const paradox::Record &high) {
        // Searches inside the stretch found so far, so a second call can narrow it further but not
        // widen it. With the ClaimIDs 3, 5, 5, 5, 8 and {5} as both low and high, the result is
        // [1, 4).
        const auto from = sorted.ordered.begin() + static_cast<std::ptrdiff_t>(begin);
        const auto to = sorted.ordered.begin() + static_cast<std::ptrdiff_t>(end);
        const auto first = std::partition_point(
            from, to, [&](std::size_t position) { return compareToKey(position, low) < 0; });
        const auto last = std::partition_point(
            first, to, [&](std::size_t position) { return compareToKey(position, high) <= 0; });
        begin = static_cast<std::size_t>(first - sorted.ordered.begin());
        end = static_cast<std::size_t>(last - sorted.ordered.begin());
    };
    // A binary search needs an order that agrees with compareToKey(). When the order is not
    // searchable, the range is tested on each record in the loop below instead.
    const bool sliced = d->range && sorted.searchable;
    if (sliced)
        narrowTo(d->range->low, d->range->high);
    // A filter that pins the order's leading field (a claim's table filtered to its ClaimID) keeps
    // only records holding that value: the search finds them, the filter is tested on them alone.
    if (d->filter && sorted.searchable && !d->order.fields.empty()) {
        if (const std::optional<std::int32_t> pinned = d->filter->pinnedInteger(d->order.fields.front()))
            narrowTo({*pinned}, {*pinned});
    }
    // Here each record of the stretch belongs to the view: there is no filter, and a range, if
    // set, was already applied by the search.
    if (!d->filter && (sliced || !d->range)) {
        d->view.showSlice(sorted.ordered, sorted.rankOf, begin, end);
        return;
    }
    d->view.startSelection(d->snapshot().size());
    for (std::size_t at = begin; at < end; ++at) {
        const std::size_t position = sorted.ordered[at];
        if (d->range && !sliced
            && (compareToKey(position, d->range->low) < 0 || compareToKey(position, d->range->high) > 0))
            continue;
        if (d->filter && !d->filter->matches(d->snapshot(), position))
            continue;
        d->view.select(position);
    }
}

// Parses the filter but does not touch the view, so rebuildView() has to follow. A blank text, or
// the flag turned off, leaves no filter and keeps every record of the range.
void Dataset::applyFilter()
{
    d->filter.reset();
    if (d->filtered && !isBlank(d->filterText))
        d->filter = Filter::parse(d->filterText, d->storage->fields(), d->displayName());
}

// Reloads after a change and puts the cursor on `position` of the new snapshot, or as near to the
// old place as the view allows.
void Dataset::reloadAt(std::optional<std::size_t> position)
{
    const std::size_t previous = d->current;
    loadRecords();
    rebuildView();
    placeCursor(position, previous);
}

// Clears both end flags, except on an empty view, which is at both ends. A position the view does
// not hold gives way to the fallback index, capped at the last record: with the last of 5 records
// gone, index 4 becomes 3.
void Dataset::placeCursor(std::optional<std::size_t> position, std::size_t fallbackIndex)
{
    d->atBof = false;
    d->atEof = false;
    if (d->view.empty()) {
        d->current = 0;
        d->atBof = d->atEof = true;
        return;
    }
    if (position && d->view.indexOf(*position) != NotInView)
        d->current = d->view.indexOf(*position);
    else
        d->current = std::min(fallbackIndex, d->view.size() - 1);
}

// Turns the cursor's view index into a snapshot position, which stays the same when the index,
// range or filter changes and so can be used to find the record again afterwards.
std::optional<std::size_t> Dataset::currentPosition() const
{
    if (d->view.empty())
        return std::nullopt;
    return d->view[d->current];
}

// ---- navigation ----

void Dataset::first()
{
    requireBrowse("move");
    d->current = 0;
    d->atBof = true;
    // An empty view is at the beginning and the end at once, so a loop that runs until eof() is
    // not entered.
    d->atEof = d->view.empty();
}

void Dataset::last()
{
    requireBrowse("move");
    d->current = d->view.empty() ? 0 : d->view.size() - 1;
    d->atEof = true;
    d->atBof = d->view.empty();
}

void Dataset::next()
{
    moveBy(1);
}

void Dataset::prior()
{
    moveBy(-1);
}

// Returns the steps really taken. Eof is set by trying to go past the last record, not by reaching
// it: with 3 records, a step from index 1 reaches 2 with eof false, and one more stays on 2, sets
// eof and returns 0.
int Dataset::moveBy(int distance)
{
    requireBrowse("move");
    if (d->view.empty()) {
        d->atBof = d->atEof = true;
        return 0;
    }
    // Computed as long long, so a large distance in either direction is clamped instead of
    // overflowing an int or wrapping below zero.
    const auto current = static_cast<long long>(d->current);
    const auto lastIndex = static_cast<long long>(d->view.size()) - 1;
    const long long wanted = current + distance;
    const long long reached = std::clamp(wanted, 0LL, lastIndex);
    d->current = static_cast<std::size_t>(reached);
    // A move by 0 leaves the flags as they were, so a cursor at eof stays there.
    if (distance != 0) {
        d->atBof = wanted < 0;
        d->atEof = wanted > lastIndex;
    }
    return static_cast<int>(reached - current);
}

bool Dataset::bof() const
{
    requireActive();
    return d->atBof;
}

bool Dataset::eof() const
{
    requireActive();
    return d->atEof;
}

bool Dataset::isEmpty() const
{
    requireActive();
    return d->view.empty();
}

std::size_t Dataset::recordCount() const
{
    requireActive();
    return d->view.size();
}

std::size_t Dataset::recNo() const
{
    requireActive();
    // Counts from 1 within the view, not the table; 0 says there is no current record.
    return d->view.empty() ? 0 : d->current + 1;
}

// ---- fields ----

std::size_t Dataset::fieldCount() const
{
    requireActive();
    return d->storage->fields().size();
}

Field Dataset::field(std::size_t index)
{
    if (index >= fieldCount())
        fail("Field index " + std::to_string(index) + " out of range");
    return Field(this, index);
}

std::optional<Field> Dataset::findField(std::string_view name)
{
    requireActive();
    const auto &fields = d->storage->fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (equalsIgnoringCase(fields[i].name, name))
            return Field(this, i);
    }
    return std::nullopt;
}

Field Dataset::fieldByName(std::string_view name)
{
    if (const auto found = findField(name))
        return *found;
    fail("Field '" + std::string(name) + "' not found");
}

const paradox::Field &Dataset::fieldDefinition(std::size_t index) const
{
    return d->storage->fields().at(index);
}

// An edit in progress comes first, then a kept update of the current record, then the snapshot; an
// empty view reads as null. The reference points into one of these places, so it must not be held
// across a move, a post or a write to the same field.
const paradox::Value &Dataset::valueOf(std::size_t index) const
{
    requireActive();
    static const paradox::Value null;
    if (isEditing())
        return d->buffer.at(index);
    if (d->view.empty())
        return null;
    const std::size_t position = d->view[d->current];
    if (const auto kept = d->pendingUpdates.find(position); kept != d->pendingUpdates.end())
        return kept->second.record.at(index);
    return d->readValue(position, index);
}

std::string Dataset::blobOf(std::size_t index) const
{
    const paradox::Value &value = valueOf(index);
    // A blob set by the program is already in the value as its bytes; one still as read goes to
    // the storage to be fetched.
    if (const auto *bytes = std::get_if<std::string>(&value))
        return *bytes;
    return d->storage->blobData(value, fieldDefinition(index).type);
}

void Dataset::setValue(std::size_t index, paradox::Value value)
{
    requireActive();
    if (!isEditing())
        fail("Dataset not in edit or insert mode");
    const paradox::Field &definition = fieldDefinition(index);
    // Numbers of this type are not the program's to set, so a write is refused before the buffer
    // changes.
    if (definition.type == paradox::FieldType::AutoIncrement)
        fail("Field '" + definition.name + "' cannot be modified");
    d->buffer.at(index) = std::move(value);
    // Bytes given earlier belong to the value just replaced. Left in place, they would go to the
    // storage and be returned by storedBytesOf() instead of the new value.
    d->bufferStored.erase(index);
}

void Dataset::setStoredValue(std::size_t index, std::string bytes)
{
    const paradox::Field &definition = fieldDefinition(index);
    if (definition.type == paradox::FieldType::Alpha) {
        // A text field keeps what fits, as the original platform did; its code pages take a byte
        // a character.
        bytes.resize(std::min(bytes.size(), static_cast<std::size_t>(std::max(definition.size, 0))));
        // An empty text is kept as null, as in Field::setAsString().
        if (bytes.empty()) {
            setValue(index, paradox::Value());
            return;
        }
    }
    // Reads of the record being edited give it in Windows-1252, as they give every text.
    setValue(index, text::toCp1252(bytes, codePage()));
    // Comes after setValue(), which erases the entry for this field.
    d->bufferStored[index] = std::move(bytes);
}

// Gives a text as the table's code page holds it, from the first source that has it: bytes the
// program gave, then the bytes the record was read from, then a conversion of the Windows-1252
// value. Fields that are not code page text have no second form and come back as blob bytes or
// displayed text.
std::string Dataset::storedBytesOf(std::size_t index) const
{
    requireActive();
    const paradox::Field &definition = fieldDefinition(index);
    const bool blob = isBlobType(definition.type);
    if (!isCodePageText(definition.type))
        return blob ? blobOf(index) : displayText(valueOf(index), definition.type);
    const StoredTexts *given = nullptr;
    std::optional<std::size_t> position;
    if (isEditing()) {
        given = &d->bufferStored;
        // A record being inserted has no place in the snapshot, so position stays empty and its
        // texts are converted.
        if (d->state == DatasetState::Edit)
            position = d->editPosition;
    } else if (!d->view.empty()) {
        position = d->view[d->current];
        if (const auto kept = d->pendingUpdates.find(*position); kept != d->pendingUpdates.end())
            given = &kept->second.stored;
    }
    if (given) {
        if (const auto found = given->find(index); found != given->end())
            return found->second;
    }
    const paradox::Value &value = valueOf(index);
    if (paradox::isNull(value))
        return {};
    // A value as the record was read keeps the bytes it was read from; one the program set is
    // converted as a post would convert it.
    if (position && *position < d->snapshot().size()) {
        const paradox::Value read = d->snapshot().value(*position, index);
        // A blob set by the program is a string in the value, one untouched since reading is a
        // BlobRef. So a blob counts as read when it still holds the same reference, while other
        // texts are compared by value.
        const bool asRead = blob ? (std::holds_alternative<paradox::BlobRef>(value) && value == read) : value == read;
        if (asRead) {
            const paradox::Value stored = d->snapshot().storedValue(*position, index);
            if (const auto *text = std::get_if<std::string>(&stored))
                return *text;
            return d->storage->storedBlobData(stored);
        }
    }
    const std::string cp1252 = blob ? blobOf(index) : displayText(value, definition.type);
    return storableText(index, cp1252);
}

// A character the table's code page lacks ends in an error that names the field, so no substitute
// is stored in its place. A table in 1252 and a field without code page text take the bytes
// unchanged.
std::string Dataset::storableText(std::size_t index, std::string_view cp1252) const
{
    if (codePage() == 1252 || !isCodePageText(fieldDefinition(index).type))
        return std::string(cp1252);
    try {
        return text::fromCp1252(cp1252, codePage());
    } catch (const platform::EncodingError &error) {
        fail("Field '" + fieldDefinition(index).name + "' holds a character code page " + std::to_string(codePage())
            + " lacks (" + error.what() + ")");
    }
}

// ---- indexes, keys, locate, ranges ----

void Dataset::setIndexName(std::string_view name)
{
    // With the table closed the name is just remembered; open() looks it up.
    if (!isActive()) {
        d->indexName = std::string(name);
        return;
    }
    requireBrowse("change the index");
    IndexOrder order;
    if (!name.empty()) {
        const auto &indexes = d->storage->indexes();
        const auto found = std::find_if(indexes.begin(), indexes.end(), [&](const paradox::IndexDefinition &index) {
            return equalsIgnoringCase(index.name, name);
        });
        if (found == indexes.end())
            fail("Index '" + std::string(name) + "' not found");
        order.name = found->name;
        for (const int field : found->fields)
            order.fields.push_back(static_cast<std::size_t>(field));
        order.letterCase = found->caseInsensitive ? Case::Insensitive : Case::Sensitive;
        order.descending = found->descending;
    } else {
        // An empty name selects the primary key, which consists of the table's first
        // keyFieldCount() fields.
        for (int i = 0; i < d->storage->keyFieldCount(); ++i)
            order.fields.push_back(static_cast<std::size_t>(i));
    }
    // Read through the old view, so it is taken before the order changes. The snapshot itself
    // stays, which lets placeCursor() find the same record in the new order.
    const auto position = currentPosition();
    d->order = std::move(order);
    d->orderCurrent = false;
    // Takes the table's own spelling of the name. open() passes this very string as the argument,
    // so it must not be written before the last use of name above.
    d->indexName = d->order.name;
    // The keys of the range were converted for the fields of the old index and mean nothing in the
    // new one.
    d->range.reset();
    rebuildView();
    placeCursor(position, 0);
}

const std::string &Dataset::indexName() const
{
    return d->indexName;
}

std::vector<std::string> Dataset::indexFieldNames() const
{
    requireActive();
    std::vector<std::string> names;
    for (const std::size_t field : d->order.fields)
        names.push_back(fieldDefinition(field).name);
    return names;
}

// Converts each value to the type of its index field, as comparisons expect. A key may have fewer
// values than the index has fields and then works as a prefix, but it cannot be empty or longer.
paradox::Record Dataset::indexKey(const std::vector<Value> &key) const
{
    if (d->order.fields.empty())
        fail("The table has no primary key");
    if (key.empty() || key.size() > d->order.fields.size())
        fail("A key of " + std::to_string(key.size()) + " values does not fit an index of "
             + std::to_string(d->order.fields.size()) + " fields");
    paradox::Record stored;
    for (std::size_t i = 0; i < key.size(); ++i)
        stored.push_back(convertedValue(key[i], d->order.fields[i]));
    return stored;
}

paradox::Value Dataset::convertedValue(const Value &value, std::size_t field) const
{
    try {
        // Stored bytes where the cursor compares Windows-1252: as the table's reading gives them.
        if (const auto *stored = std::get_if<Value::Stored>(&value.holder()))
            return storedValue(Value(text::toCp1252(stored->bytes, codePage())), fieldDefinition(field));
        return storedValue(value, fieldDefinition(field));
    } catch (const platform::ConvertError &error) {
        fail(std::string(error.what()) + " for field '" + fieldDefinition(field).name + "'");
    }
}

// First index in the view whose leading index fields are >= key.
std::size_t Dataset::lowerBoundInView(const paradox::Record &key) const
{
    if (d->order.isPrimary() && d->storage->keyFieldCount() > 0) {
        // The table's own order decides, so the search agrees with the file's collation.
        const std::size_t position = d->storage->lowerBound(key).position;
        const auto items = d->view.items();
        // The snapshot is in primary order, so the positions in the view ascend and can be
        // searched as plain numbers. With the positions 2, 5, 9 in view and 6 from the storage,
        // the result is index 2. It equals the view's size when all records in view come earlier.
        return static_cast<std::size_t>(std::lower_bound(items.begin(), items.end(), position) - items.begin());
    }
    const auto items = d->view.items();
    // Works for a descending index too, since compareToKey() is negative for the records that come
    // first in the walk.
    const auto at = std::partition_point(items.begin(), items.end(), [&](std::size_t position) {
        return compareToKey(position, key) < 0;
    });
    return static_cast<std::size_t>(at - items.begin());
}

namespace {

bool holdsStoredText(const std::vector<Value> &values)
{
    return std::any_of(values.begin(), values.end(),
        [](const Value &value) { return std::holds_alternative<Value::Stored>(value.holder()); });
}

} // namespace

// A search that fails leaves the cursor and its flags where they were. A key with fewer values
// than the index finds the first record in view that begins with it.
bool Dataset::findKey(const std::vector<Value> &key)
{
    requireBrowse("search");
    const paradox::Record converted = indexKey(key);
    std::optional<std::size_t> found;
    if (codePage() != 1252 && holdsStoredText(key)) {
        found = findStoredKey(key);
    } else {
        const std::size_t at = lowerBoundInView(converted);
        // The search gives the first record not before the key, which need not equal it: among 3,
        // 5, 8 a search for 6 arrives at 8 and has to be turned down here.
        if (at < d->view.size() && compareToKey(d->view[at], converted) == 0)
            found = at;
    }
    if (!found)
        return false;
    d->current = *found;
    d->atBof = d->atEof = false;
    return true;
}

std::optional<std::size_t> Dataset::findStoredKey(const std::vector<Value> &key) const
{
    // Read in Windows-1252, keys of characters it lacks are all "?": the stored bytes tell them apart.
    const paradox::Record converted = indexKey(key);
    const auto storedMatches = [&](std::size_t position) {
        for (std::size_t i = 0; i < key.size(); ++i) {
            const auto *stored = std::get_if<Value::Stored>(&key[i].holder());
            // Values not given as stored bytes need no test here; compareToKey() has already
            // compared them.
            if (!stored)
                continue;
            const paradox::Value value = d->snapshot().storedValue(position, d->order.fields[i]);
            const auto *bytes = std::get_if<std::string>(&value);
            // A field without text, such as a null one, matches stored bytes that are empty and no
            // others.
            if (!(bytes ? *bytes == stored->bytes : stored->bytes.empty()))
                return false;
        }
        return true;
    };
    if (d->order.isPrimary() && d->storage->keyFieldCount() > 0) {
        // The table's own search, on the key as it stores it, agrees with the file's collation.
        paradox::Record stored;
        for (std::size_t i = 0; i < key.size(); ++i) {
            const std::size_t field = d->order.fields[i];
            if (const auto *bytes = std::get_if<Value::Stored>(&key[i].holder())) {
                stored.emplace_back(bytes->bytes);
                continue;
            }
            paradox::Value value = converted[i];
            // Plain text in the key is Windows-1252 and has to be brought into the table's code
            // page before the storage can compare it with its own keys.
            if (auto *text = std::get_if<std::string>(&value); text && isCodePageText(fieldDefinition(field).type)) {
                try {
                    *text = text::fromCp1252(*text, codePage());
                } catch (const platform::EncodingError &) {
                    return std::nullopt; // the table holds no such key
                }
            }
            stored.push_back(std::move(value));
        }
        const auto search = d->storage->lowerBoundStored(stored);
        if (!search.found)
            return std::nullopt;
        // A key with fewer values can match several records in a row, and the filter or range may
        // hide the first of them, so the walk goes on to the first match the view shows.
        for (std::size_t position = search.position; position < d->snapshot().size(); ++position) {
            if (compareToKey(position, converted) != 0 || !storedMatches(position))
                break;
            if (const std::size_t at = d->view.indexOf(position); at != NotInView)
                return at;
        }
        return std::nullopt;
    }
    // In a named index the records whose keys read alike in Windows-1252 stand together. The walk
    // passes over those whose stored bytes differ and stops where the converted key no longer
    // matches.
    for (std::size_t at = lowerBoundInView(converted); at < d->view.size(); ++at) {
        if (compareToKey(d->view[at], converted) != 0)
            break;
        if (storedMatches(d->view[at]))
            return at;
    }
    return std::nullopt;
}

void Dataset::findNearest(const std::vector<Value> &key)
{
    requireBrowse("search");
    const std::size_t at = lowerBoundInView(indexKey(key));
    if (d->view.empty()) {
        d->atBof = d->atEof = true;
        return;
    }
    // Moves even when nothing equals the key. Among 3, 5, 8 a search for 6 stops on 8; a search
    // for 9 gives index 3, so the cursor stays on 8 with eof set.
    d->current = std::min(at, d->view.size() - 1);
    d->atBof = false;
    d->atEof = at >= d->view.size();
}

namespace {

bool locateMatches(const paradox::Value &value, const paradox::Value &wanted, Case letterCase, bool partial)
{
    const auto *text = std::get_if<std::string>(&value);
    const auto *prefix = std::get_if<std::string>(&wanted);
    // A partial match applies when both sides are text, so "Smi" finds "Smith"; other values are
    // compared whole. The length is tested first, as the view of the text's start must not reach
    // past its end.
    if (partial && text && prefix) {
        if (prefix->size() > text->size())
            return false;
        const std::string_view start(text->data(), prefix->size());
        return letterCase == Case::Insensitive ? equalsIgnoringCase(start, *prefix) : start == *prefix;
    }
    return compareValues(value, wanted, letterCase) == 0;
}

} // namespace

// Finds the first match in the order of the view, counted from its beginning and not from the
// cursor. Without a match the cursor stays where it was. An unknown field name, or a count of
// values that differs from the count of fields, is an error.
bool Dataset::locate(std::string_view fields, const std::vector<Value> &values, LocateOption options)
{
    requireBrowse("locate");
    std::vector<std::size_t> indexes;
    for (const std::string &name : splitFieldNames(fields))
        indexes.push_back(fieldByName(name).m_index);
    if (indexes.size() != values.size())
        fail("Locate on " + std::to_string(indexes.size()) + " fields was given " + std::to_string(values.size())
             + " values");
    paradox::Record wanted;
    // Converted once before the walk, so that each comparison has two values of the field's own
    // type.
    for (std::size_t i = 0; i < indexes.size(); ++i)
        wanted.push_back(convertedValue(values[i], indexes[i]));
    // A stored text is compared with the stored bytes of its field.
    std::vector<std::optional<std::string>> wantedStored(indexes.size());
    if (codePage() != 1252) {
        for (std::size_t i = 0; i < indexes.size(); ++i) {
            if (const auto *stored = std::get_if<Value::Stored>(&values[i].holder()))
                wantedStored[i] = stored->bytes;
        }
    }

    // When the named fields are the leading ones of the current index, in the same order, and the
    // match is exact, findKey() can search instead of walking. With an index on ClaimID and Line,
    // "ClaimID" qualifies and "Line" does not.
    const bool onIndexFields = indexes.size() <= d->order.fields.size()
        && std::equal(indexes.begin(), indexes.end(), d->order.fields.begin())
        && d->order.letterCase == Case::Sensitive && options == LocateOption::None;
    if (onIndexFields)
        return findKey(values);

    const Case letterCase = hasOption(options, LocateOption::CaseInsensitive) ? Case::Insensitive : Case::Sensitive;
    const bool partial = hasOption(options, LocateOption::PartialKey);
    for (std::size_t at = 0; at < d->view.size(); ++at) {
        const std::size_t position = d->view[at];
        bool matches = true;
        for (std::size_t i = 0; i < indexes.size() && matches; ++i) {
            if (wantedStored[i]) {
                matches = locateMatches(
                    d->snapshot().storedValue(position, indexes[i]), *wantedStored[i], letterCase, partial);
                continue;
            }
            const paradox::Value *stored = d->snapshot().stored(position, indexes[i]);
            // A value the rows already hold is compared in place; otherwise one is decoded just
            // for this test, without disturbing the cached values of the current record.
            matches = stored ? locateMatches(*stored, wanted[i], letterCase, partial)
                             : locateMatches(d->snapshot().value(position, indexes[i]), wanted[i], letterCase, partial);
        }
        if (matches) {
            d->current = at;
            d->atBof = d->atEof = false;
            return true;
        }
    }
    return false;
}

void Dataset::setRange(const std::vector<Value> &low, const std::vector<Value> &high)
{
    requireBrowse("set a range");
    // Both keys are converted before d->range is touched, so a key that does not convert leaves
    // the former range in force.
    Range range{indexKey(low), indexKey(high)};
    d->range = std::move(range);
    rebuildView();
    first();
}

void Dataset::cancelRange()
{
    requireBrowse("cancel a range");
    if (!d->range)
        return;
    // The record under the cursor stays in view when the range is lifted, but its index may grow
    // by the records that come in before it, so it is found again by position.
    const auto position = currentPosition();
    d->range.reset();
    rebuildView();
    placeCursor(position, 0);
}

// ---- filters ----

void Dataset::setFilter(std::string_view filter)
{
    d->filterText = std::string(filter);
    // With filtering off the text is just kept, for setFiltered(true) or the next open() to use.
    if (d->filtered)
        refilter();
}

const std::string &Dataset::filter() const
{
    return d->filterText;
}

void Dataset::setFiltered(bool filtered)
{
    d->filtered = filtered;
    refilter();
}

bool Dataset::isFiltered() const
{
    return d->filtered;
}

void Dataset::refilter()
{
    // Nothing to rebuild on a closed table; open() applies the filter itself. On an open one the
    // cursor goes to the first record kept.
    if (!isActive())
        return;
    requireBrowse("change the filter");
    applyFilter();
    rebuildView();
    first();
}

// ---- bookmarks and refresh ----

Bookmark Dataset::bookmark() const
{
    requireActive();
    Bookmark mark;
    const auto position = currentPosition();
    if (!position)
        return mark;
    const auto keyFields = static_cast<std::size_t>(d->storage->keyFieldCount());
    if (keyFields > 0) {
        // The key as stored: read in Windows-1252 it may be "?" where the table holds characters
        // that code page lacks, and another record's key too.
        for (std::size_t field = 0; field < keyFields; ++field)
            mark.m_values.push_back(d->snapshot().storedValue(*position, field));
    } else {
        // Without a key, the values of all fields together have to identify the record.
        for (std::size_t field = 0; field < d->snapshot().fieldCount(); ++field)
            mark.m_values.push_back(d->snapshot().storedValue(*position, field));
    }
    // Used by positionOf() for tables without a key, where two records may be equal in every field
    // and just their place tells them apart.
    mark.m_position = *position;
    return mark;
}

// Returns a position in the snapshot, which the filter or range may still hide; gotoBookmark() and
// placeCursor() check the view. With a key the storage searches for it; without one the old place
// is tried first, then the first record equal in all fields is taken.
std::optional<std::size_t> Dataset::positionOf(const Bookmark &mark) const
{
    if (!mark.isValid())
        return std::nullopt;
    if (d->storage->keyFieldCount() > 0) {
        const auto search = d->storage->lowerBoundStored(mark.m_values);
        return search.found ? std::optional(search.position) : std::nullopt;
    }
    const Rows &rows = d->snapshot();
    const auto holds = [&](std::size_t position) {
        if (rows.fieldCount() != mark.m_values.size())
            return false;
        for (std::size_t field = 0; field < mark.m_values.size(); ++field) {
            if (rows.storedValue(position, field) != mark.m_values[field])
                return false;
        }
        return true;
    };
    if (mark.m_position < rows.size() && holds(mark.m_position))
        return mark.m_position;
    for (std::size_t position = 0; position < rows.size(); ++position) {
        if (holds(position))
            return position;
    }
    return std::nullopt;
}

bool Dataset::gotoBookmark(const Bookmark &mark)
{
    requireBrowse("move");
    const auto position = positionOf(mark);
    // A record that exists but lies outside the range or filter counts as not found, and the
    // cursor does not move.
    if (!position || d->view.indexOf(*position) == NotInView)
        return false;
    d->current = d->view.indexOf(*position);
    d->atBof = d->atEof = false;
    return true;
}

void Dataset::refresh()
{
    requireBrowse("refresh");
    // Kept edits name records by their place in this reading, which stays until they are applied.
    if (!d->pendingUpdates.empty())
        return;
    if (!d->storage->refresh())
        return;
    // Read from the old snapshot, which d->records still holds at this point. positionOf() below
    // runs after the reload, so the position it returns fits the new snapshot; if the record is
    // gone, the cursor falls back to its old index.
    const Bookmark mark = bookmark();
    const std::size_t previous = d->current;
    loadRecords();
    rebuildView();
    placeCursor(positionOf(mark), previous);
}

// ---- changes ----

void Dataset::requireWritable() const
{
    requireActive();
    if (d->storage->isReadOnly())
        fail("Cannot modify a read-only dataset");
}

void Dataset::append()
{
    insert();
}

// Prepares an empty record in the buffer; nothing reaches the storage before post(). The cursor
// does not move, so a cancel returns to the record it was on.
void Dataset::insert()
{
    requireWritable();
    requireNoCachedUpdates("insert");
    // An edit in progress is posted first. If that fails, the exception leaves it open and no
    // insert begins.
    if (isEditing())
        post();
    d->buffer.assign(d->storage->fields().size(), paradox::Value());
    d->bufferStored.clear();
    d->state = DatasetState::Insert;
}

void setBeforeEditLockHook(BeforeEditLockHook hook)
{
    beforeEditLockHook() = std::move(hook);
}

void Dataset::edit()
{
    requireWritable();
    if (isEditing())
        return;
    // With no record to edit, the call starts an insert instead, so the caller may find itself in
    // the Insert state.
    if (d->view.empty()) {
        insert();
        return;
    }
    // Start from what is on disk now: another process may have changed the record since. Once
    // edits are kept, the reading they were made on stays until they are applied; their records
    // are found again by key then.
    const Bookmark mark = bookmark();
    refresh();
    const auto position = currentPosition();
    // When the record is gone, refresh() leaves the cursor on a neighbour, so the mark is compared
    // with the place reached. Without a key a mark holds all fields, and a record merely changed
    // would look deleted; such tables are checked once the lock is taken.
    if (!position || (d->storage->keyFieldCount() > 0 && positionOf(mark) != position))
        failChangedRecord("Record to edit was deleted by another user");
    if (const auto kept = d->pendingUpdates.find(*position); kept != d->pendingUpdates.end()) {
        // Held already, by the kept edit: a cancel of this edit leaves that one as it was.
        d->buffer = kept->second.record;
        d->bufferStored = kept->second.stored;
        d->editPosition = *position;
    } else {
        // Taken again, because the refresh above may have brought in newer values; the check after
        // the lock has to compare with these.
        const Bookmark locked = bookmark();
        if (const BeforeEditLockHook hook = beforeEditLockHook())
            hook(tableName());
        d->lock = d->storage->lockRecord(*position);
        // Read again now that no one else can change the record: another process may have
        // changed it and let go of it between the reading above and the lock, and an edit of the
        // older reading would undo that change (a row marked by another uploader, unmarked again).
        refresh();
        const auto lockedPosition = currentPosition();
        if (!lockedPosition || positionOf(locked) != lockedPosition) {
            // Given up before the error is thrown, so that a failed edit does not keep others from
            // the record.
            d->lock = paradox::RecordLock();
            failChangedRecord("Record to edit was changed by another user");
        }
        d->buffer = d->snapshot().record(*lockedPosition);
        d->bufferStored.clear();
        d->editPosition = *lockedPosition;
    }
    // Set last, because refresh() refuses to run during an edit. If a step above throws, the
    // dataset is still in Browse.
    d->state = DatasetState::Edit;
}

// Writes the buffer to the storage, or sets it aside when updates are cached. Without a record in
// edit it does nothing.
void Dataset::post()
{
    requireActive();
    if (!isEditing())
        return;
    if (d->cachedUpdates && d->state == DatasetState::Edit) {
        Private::PendingUpdate &kept = d->pendingUpdates[d->editPosition];
        kept.record = std::move(d->buffer);
        kept.stored = std::move(d->bufferStored);
        // An edit of a record that already has a kept update takes no lock of its own. Moving the
        // empty one over would lose the lock held since the first edit.
        if (d->lock.isHeld())
            kept.lock = std::move(d->lock);
        d->buffer.clear();
        d->bufferStored.clear();
        d->state = DatasetState::Browse;
        return;
    }
    std::size_t position = 0;
    // Written before anything is cleared: if the storage throws, the buffer, the lock and the
    // state are still there, and the caller can correct the values and post again or cancel.
    if (d->state == DatasetState::Edit)
        position = d->storage->updateStored(d->editPosition, d->buffer, d->bufferStored);
    else
        position = d->storage->insertStored(d->buffer, d->bufferStored);
    d->lock = paradox::RecordLock();
    d->buffer.clear();
    d->bufferStored.clear();
    d->state = DatasetState::Browse;
    // The storage returns the place of the record after the write, which may differ from the old
    // one when the key has changed.
    reloadAt(position);
}

void Dataset::cancel()
{
    requireActive();
    if (!isEditing())
        return;
    d->lock = paradox::RecordLock();
    d->buffer.clear();
    d->bufferStored.clear();
    d->state = DatasetState::Browse;
}

void Dataset::requireNoCachedUpdates(const char *operation) const
{
    if (d->cachedUpdates)
        fail(std::string("Cannot ") + operation + " while updates are cached");
}

void Dataset::setCachedUpdates(bool cached)
{
    if (cached && d->inMemory)
        fail("Cached updates need a table on disk");
    // Turning caching off discards the kept edits; call applyUpdates() first to write them.
    if (!cached)
        cancelUpdates();
    d->cachedUpdates = cached;
}

bool Dataset::cachedUpdates() const
{
    return d->cachedUpdates;
}

std::size_t Dataset::pendingUpdateCount() const
{
    return d->pendingUpdates.size();
}

void Dataset::applyUpdates()
{
    requireBrowse("apply updates");
    if (d->pendingUpdates.empty())
        return;
    std::vector<StoredChange> changes;
    changes.reserve(d->pendingUpdates.size());
    // The records are copied, not moved, so if updateMany() throws, the kept updates and their
    // locks are still complete for another attempt or for cancelUpdates().
    for (const auto &[position, kept] : d->pendingUpdates)
        changes.push_back({position, kept.record, kept.stored});
    const Bookmark mark = bookmark();
    const std::size_t previous = d->current;
    d->storage->updateMany(changes);
    // Drops the locks as well, and so has to wait until the changes are written.
    d->pendingUpdates.clear();
    loadRecords();
    rebuildView();
    // The mark holds the key from before the changes. If the current record was given another key,
    // it is not found under the old one and the cursor goes to its former index.
    placeCursor(positionOf(mark), previous);
}

void Dataset::cancelUpdates()
{
    // An edit still open is dropped along with the kept ones; an insert in progress is left alone.
    if (isEditing() && d->state == DatasetState::Edit)
        cancel();
    d->pendingUpdates.clear();
}

void Dataset::deleteRecord()
{
    requireWritable();
    // The new record was not stored yet, so giving up the insert is all there is to do; the record
    // under the cursor must not be deleted in its place.
    if (d->state == DatasetState::Insert) {
        cancel();
        return;
    }
    // Ends an edit in progress and gives up its lock before one is taken on the record below.
    cancel();
    requireNoCachedUpdates("delete");
    const auto position = currentPosition();
    if (!position)
        fail("Cannot perform this operation on an empty dataset");
    // A row another user is editing is theirs until they post or cancel: deleting it under them
    // would throw their edit away.
    const paradox::RecordLock held = d->storage->lockRecord(*position);
    d->storage->remove(*position);
    // With no position given the cursor keeps its index, which now belongs to the record after the
    // deleted one, or to the new last record if the last was deleted.
    reloadAt(std::nullopt);
}

// ---- Field ----

const std::string &Field::name() const
{
    return m_dataset->fieldDefinition(m_index).name;
}

paradox::FieldType Field::type() const
{
    return m_dataset->fieldDefinition(m_index).type;
}

int Field::size() const
{
    return m_dataset->fieldDefinition(m_index).size;
}

bool Field::isReadOnly() const
{
    return type() == paradox::FieldType::AutoIncrement || m_dataset->d->storage->isReadOnly();
}

bool Field::isNull() const
{
    return paradox::isNull(m_dataset->valueOf(m_index));
}

std::string Field::asString() const
{
    if (isBlobType(type()))
        return m_dataset->blobOf(m_index);
    return displayText(m_dataset->valueOf(m_index), type());
}

namespace {

// Runs a conversion and adds the field's name to the message if it fails, since the conversion
// itself reports just the value's problem.
template<typename Convert>
auto converted(const Field &field, Convert convert)
{
    try {
        return convert();
    } catch (const platform::ConvertError &error) {
        throw platform::ConvertError(std::string(error.what()) + " in field '" + field.name() + "'");
    }
}

} // namespace

std::int32_t Field::asInteger() const
{
    const paradox::Value &value = m_dataset->valueOf(m_index);
    if (paradox::isNull(value))
        return 0;
    if (const auto *integer = std::get_if<std::int32_t>(&value))
        return *integer;
    // A made-up field of type Long serves as the target, so that reading a text or a number as an
    // integer follows the same rules as storing it in an integer field. Null has already been
    // answered with 0.
    paradox::Field asLong{name(), paradox::FieldType::Long, 4};
    return converted(*this, [&] {
        if (const auto *text = std::get_if<std::string>(&value))
            return std::get<std::int32_t>(storedValue(Value(*text), asLong));
        return std::get<std::int32_t>(storedValue(Value(asFloat()), asLong));
    });
}

double Field::asFloat() const
{
    const paradox::Value &value = m_dataset->valueOf(m_index);
    if (paradox::isNull(value))
        return 0.0;
    // A date reads as its count of days; the other types go on to the conversions below, where
    // true is 1.0 and false 0.0, and a text is parsed as a number.
    if (isDateType(type()))
        return asDateTime().days;
    const paradox::Field asNumber{name(), paradox::FieldType::Number, 8};
    return converted(*this, [&] {
        if (const auto *integer = std::get_if<std::int32_t>(&value))
            return static_cast<double>(*integer);
        if (const auto *real = std::get_if<double>(&value))
            return *real;
        if (const auto *flag = std::get_if<bool>(&value))
            return *flag ? 1.0 : 0.0;
        return std::get<double>(storedValue(Value(displayText(value, type())), asNumber));
    });
}

bool Field::asBoolean() const
{
    const paradox::Value &value = m_dataset->valueOf(m_index);
    if (paradox::isNull(value))
        return false;
    if (const auto *flag = std::get_if<bool>(&value))
        return *flag;
    const paradox::Field asLogical{name(), paradox::FieldType::Logical, 1};
    // Values that are not logical go through their displayed text, which is then read as a logical
    // field would read it.
    return converted(*this, [&] { return std::get<bool>(storedValue(Value(displayText(value, type())), asLogical)); });
}

DateTime Field::asDateTime() const
{
    return converted(*this, [&] { return dateTimeOf(m_dataset->valueOf(m_index), type()); });
}

std::string Field::asBytes() const
{
    return isBlobType(type()) ? m_dataset->blobOf(m_index) : asString();
}

std::string Field::asText() const
{
    std::string text = asBytes();
    // Cuts the text at its first zero byte. Without one, find() returns the largest size_t and
    // min() keeps the whole text.
    text.resize(std::min(text.size(), text.find('\0')));
    return text;
}

std::string Field::asStoredBytes() const
{
    return m_dataset->storedBytesOf(m_index);
}

CodePageText Field::storedText() const
{
    return {asStoredBytes(), m_dataset->codePage()};
}

void Field::saveToFile(const std::filesystem::path &file) const
{
    const std::string bytes = asBytes();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // One test covers opening, writing and flushing, since a stream that has failed stays failed.
    // Without the flush, an error on the last buffered bytes would come up in the destructor,
    // where it goes unnoticed.
    if (!out.flush())
        throw platform::FileError("Cannot write " + file.string());
}

void Field::setAsString(std::string_view value)
{
    if (type() == paradox::FieldType::Alpha) {
        // A text field keeps what fits, as the original platform did.
        const auto width = static_cast<std::size_t>(std::max(size(), 0));
        value = value.substr(0, std::min(value.size(), width));
    }
    // An empty text clears the field to null. A blob keeps it as an empty value instead.
    if (value.empty() && !isBlobType(type())) {
        clear();
        return;
    }
    m_dataset->setValue(m_index, converted(*this, [&] {
                            return storedValue(Value(std::string(value)), m_dataset->fieldDefinition(m_index));
                        }));
}

void Field::setAsInteger(std::int32_t value)
{
    m_dataset->setValue(m_index,
                        converted(*this, [&] { return storedValue(Value(value), m_dataset->fieldDefinition(m_index)); }));
}

void Field::setAsFloat(double value)
{
    m_dataset->setValue(m_index,
                        converted(*this, [&] { return storedValue(Value(value), m_dataset->fieldDefinition(m_index)); }));
}

void Field::setAsBoolean(bool value)
{
    m_dataset->setValue(m_index,
                        converted(*this, [&] { return storedValue(Value(value), m_dataset->fieldDefinition(m_index)); }));
}

void Field::setAsDateTime(DateTime value)
{
    // Checked here rather than left to the conversion, so that a date given to a field of another
    // type is refused with the field's name.
    if (!isDateType(type()))
        m_dataset->fail("Field '" + name() + "' holds no date");
    m_dataset->setValue(m_index, storedDateTime(value, type()));
}

void Field::setBytes(std::string_view bytes)
{
    // Blobs and Bytes fields take the bytes as they are; for other types the bytes are a text to
    // be converted.
    if (isBlobType(type()) || type() == paradox::FieldType::Bytes)
        m_dataset->setValue(m_index, std::string(bytes));
    else
        setAsString(bytes);
}

void Field::setStoredBytes(std::string_view bytes)
{
    // Numbers, dates and other fields without code page text have no stored form of their own, so
    // their bytes are taken as plain ones.
    if (!isCodePageText(type())) {
        setBytes(bytes);
        return;
    }
    m_dataset->setStoredValue(m_index, std::string(bytes));
}

void Field::setStoredText(const CodePageText &text)
{
    const int codePage = m_dataset->codePage();
    // Bytes already in the table's code page go in unchanged, without a round trip that could
    // fail. Others are decoded and encoded again, and a character the table's code page lacks is
    // an error.
    if (text.codePage == codePage || !isCodePageText(type())) {
        setStoredBytes(text.bytes);
        return;
    }
    std::string bytes;
    try {
        bytes = text::encode(text::decode(text.bytes, text.codePage), codePage);
    } catch (const platform::EncodingError &error) {
        m_dataset->fail("Field '" + name() + "' holds a character code page " + std::to_string(codePage) + " lacks ("
            + error.what() + ")");
    }
    setStoredBytes(bytes);
}

std::string Field::storableBytes(std::string_view cp1252) const
{
    return m_dataset->storableText(m_index, cp1252);
}

void Field::setValue(const Value &value)
{
    // The holder decides the way in: stored bytes keep their code page form, a text for a blob is
    // taken byte for byte, and the rest is converted to the field's type.
    if (const auto *stored = std::get_if<Value::Stored>(&value.holder())) {
        setStoredBytes(stored->bytes);
        return;
    }
    if (const auto *text = std::get_if<std::string>(&value.holder()); text && isBlobType(type())) {
        setBytes(*text);
        return;
    }
    m_dataset->setValue(m_index, converted(*this, [&] { return storedValue(value, m_dataset->fieldDefinition(m_index)); }));
}

void Field::loadFromFile(const std::filesystem::path &file)
{
    // Read straight into the value: a claim archive is as large as the claim's photos, and each
    // further copy of it would count against the memory of the run. A file the table could never
    // store is refused before it is read.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in)
        throw platform::FileError("Cannot read " + file.string());
    const std::streamoff size = in.tellg();
    if (size < 0)
        throw platform::FileError("Cannot read " + file.string());
    if (isBlobType(type()) && m_dataset->d->storage)
        m_dataset->d->storage->requireBlobFits(static_cast<std::uint64_t>(size));
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    // Also fails when fewer bytes arrive than were measured, for instance because the file has
    // shrunk, so a half-read value does not get into the record.
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw platform::FileError("Cannot read " + file.string());
    // Moved into the buffer for blobs and Bytes fields; other types need the conversion in
    // setAsString().
    if (isBlobType(type()) || type() == paradox::FieldType::Bytes)
        m_dataset->setValue(m_index, std::move(bytes));
    else
        setAsString(bytes);
}

void Field::requireStorable(std::string_view text) const
{
    m_dataset->d->storage->requireStorable(m_index, text);
}

void Field::clear()
{
    m_dataset->setValue(m_index, paradox::Value());
}

// The order of the cases matters. Null is settled first, and text to text comes before blobs
// because a field can be both; then follow blobs, equal types and dates, and the displayed text
// serves for what is left.
void Field::assign(const Field &source)
{
    const paradox::Value &value = source.m_dataset->valueOf(source.m_index);
    if (paradox::isNull(value)) {
        clear();
        return;
    }
    // Text goes as stored: read in Windows-1252 it would bring "?" for what that lacks.
    if (isCodePageText(source.type()) && isCodePageText(type())) {
        setStoredText(source.storedText());
        return;
    }
    if (isBlobType(source.type()) || isBlobType(type())) {
        setBytes(source.asBytes());
        return;
    }
    if (source.type() == type()) {
        // The value may lie in the buffer of the same dataset. setValue() takes its argument by
        // value, so the copy is made before the buffer is written.
        m_dataset->setValue(m_index, value);
        return;
    }
    // Date types that differ from each other meet in DateTime, which avoids writing the date out
    // as text and parsing it again.
    if (isDateType(source.type()) && isDateType(type())) {
        setAsDateTime(source.asDateTime());
        return;
    }
    setAsString(source.asString());
}

} // namespace db
