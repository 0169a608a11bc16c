// The steps of the writer the crash tests kill, shared by the test and the writer program: each
// step is chosen from the table's content before it, so that both agree on every step.
#pragma once

#include <paradox/Table.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace paradox::test {

struct Row
{
    std::string name;
    std::string note; // memo
    std::string picture; // binary blob; empty for NULL
    bool operator==(const Row &) const = default;
};
using Rows = std::map<std::int32_t, Row>;

// Records of 225 bytes, 18 to a block, with a maintained index on the name.
inline TableDefinition picturesDefinition()
{
    TableDefinition definition;
    definition.fields = {Field{"Id", FieldType::Long, 4}, Field{"Name", FieldType::Alpha, 200},
        Field{"Note", FieldType::Memo, 11}, Field{"Picture", FieldType::Blob, 10}};
    definition.keyFieldCount = 1;
    definition.secondaryIndexes = {IndexDefinition{"", {1}, false, false, true}};
    return definition;
}

// Memos in the leader, in shared .MB blocks and in blocks of their own; pictures of both sizes.
inline Row rowFor(int step)
{
    static const std::size_t notes[] = {1, 40, 300, 3000, 5000};
    static const std::size_t pictures[] = {0, 100, 2500};
    const char letter = static_cast<char>('a' + step % 26);
    return Row{"ROW " + std::to_string(step), std::string(notes[step % 5], letter),
        std::string(pictures[step % 3], static_cast<char>(letter - 32))};
}

inline std::int32_t freeKeyAfter(const Rows &rows, std::int32_t key)
{
    while (rows.count(key))
        ++key;
    return key;
}

inline std::int32_t keyAt(const Rows &rows, std::size_t position)
{
    return std::next(rows.begin(), static_cast<std::ptrdiff_t>(position % rows.size()))->first;
}

struct Change
{
    enum Kind { Insert, InsertMany, Update, Remove, ChangeKey } kind = Insert;
    std::vector<std::pair<std::int32_t, Row>> rows;
    std::int32_t key = 0; // the record an update, removal or key change is made on
};

// Step j: appends, inserts between keys (splitting full blocks), several rows at once, updates that
// free the old blob values for later steps to reuse, removals and key changes that empty blocks.
inline Change plannedChange(const Rows &rows, int j)
{
    const std::int32_t last = rows.empty() ? 0 : rows.rbegin()->first;
    const auto index = static_cast<std::size_t>(j) * 7;
    Change change;
    switch (rows.empty() ? 0 : j % 6) {
    case 0:
        change.rows = {{last + 10, rowFor(j)}};
        break;
    case 1:
        change.rows = {{freeKeyAfter(rows, keyAt(rows, index) + 1), rowFor(j)}};
        break;
    case 2:
        change.kind = Change::InsertMany;
        for (std::size_t i = 1; i <= 3; ++i) {
            const std::int32_t key = freeKeyAfter(rows, keyAt(rows, index + i * 5) + 1);
            const bool taken = std::any_of(change.rows.begin(), change.rows.end(),
                [&](const std::pair<std::int32_t, Row> &row) { return row.first == key; });
            if (!taken)
                change.rows.push_back({key, rowFor(j + static_cast<int>(i))});
        }
        break;
    case 3:
        change.kind = Change::Update;
        change.key = keyAt(rows, index);
        change.rows = {{change.key, rowFor(j)}};
        break;
    case 4:
        change.kind = Change::Remove;
        change.key = keyAt(rows, index);
        break;
    default:
        change.kind = Change::ChangeKey;
        change.key = keyAt(rows, index);
        change.rows = {{freeKeyAfter(rows, keyAt(rows, index + rows.size() / 2) + 1), rows.at(change.key)}};
        break;
    }
    return change;
}

inline void applyToRows(Rows &rows, const Change &change)
{
    if (change.kind == Change::Remove || change.kind == Change::ChangeKey)
        rows.erase(change.key);
    for (const auto &[key, row] : change.rows)
        rows[key] = row;
}

inline Rows rowsAfter(Rows rows, int firstStep, int steps)
{
    for (int j = firstStep; j < firstStep + steps; ++j)
        applyToRows(rows, plannedChange(rows, j));
    return rows;
}

inline Record recordOf(std::int32_t key, const Row &row)
{
    return {key, row.name, row.note, row.picture.empty() ? Value{} : Value{row.picture}};
}

inline void applyToTable(Table &table, const Change &change)
{
    switch (change.kind) {
    case Change::Insert:
        table.insert(recordOf(change.rows[0].first, change.rows[0].second));
        break;
    case Change::InsertMany: {
        std::vector<Record> records;
        for (const auto &[key, row] : change.rows)
            records.push_back(recordOf(key, row));
        table.insertMany(records);
        break;
    }
    case Change::Remove:
        table.remove(table.lowerBound({change.key}).position);
        break;
    case Change::Update:
    case Change::ChangeKey:
        table.update(table.lowerBound({change.key}).position, recordOf(change.rows[0].first, change.rows[0].second));
        break;
    }
}

// Every row and every blob, as a reader sees them; raises what the reader raises.
inline Rows rowsOf(const Table &table)
{
    Rows rows;
    for (std::size_t position = 0; position < table.recordCount(); ++position) {
        const Record record = table.record(position);
        const auto blob = [&](const Value &value) {
            const auto *stored = std::get_if<BlobRef>(&value);
            return stored ? table.blobData(*stored) : std::string();
        };
        rows[std::get<std::int32_t>(record[0])] =
            Row{std::get<std::string>(record[1]), blob(record[2]), blob(record[3])};
    }
    return rows;
}

} // namespace paradox::test
