// The table catalogue: what the programs know of their tables beyond what the files say. A table
// whose secondary index files are missing still gets its named indexes from here, and the fixture
// tools create tables, index files included, from the same descriptions. The platform knows no
// claim table: the claim code registers its own at start-up.
#pragma once

#include "paradox/Table.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

struct IndexDescription
{
    std::string name;
    std::vector<std::string> fields;
    bool caseInsensitive = false;
    bool descending = false;
    bool operator==(const IndexDescription &) const = default;
};

struct TableDescription
{
    std::string fileName; // "repairs.db"; matched without regard to case
    std::vector<paradox::Field> fields;
    int keyFieldCount = 0;
    std::vector<IndexDescription> indexes;

    // What paradox::Table::create needs, the named indexes turned into field positions. Raises
    // platform::DatabaseError for an index naming a field the table lacks.
    paradox::TableDefinition definition() const;
};

// Replaces an earlier description of the same file name.
void registerTable(TableDescription description);
std::optional<TableDescription> describedTable(std::string_view fileName);
// The registered table's paradox definition: the form the fixture tools take a catalogue in.
std::optional<paradox::TableDefinition> describedDefinition(const std::string &fileName);

// Told, with the table file and the problem, when a write left a secondary index out of date
// (the product's own rebuild refreshes it). One handler for the process; an empty one clears it.
using IndexNotRebuiltHandler = std::function<void(const std::string &problem)>;
void setIndexNotRebuiltHandler(IndexNotRebuiltHandler handler);
void reportIndexNotRebuilt(const std::string &problem);

// Where the rollback journals of every table this process opens live. All users of a database
// must give the same folder, one they can all write to, so that a change one of them left
// unfinished is rolled back before another uses the table. Empty (the default): the user's own
// state folder, which serves that user only.
void setJournalFolder(const std::filesystem::path &folder);
std::filesystem::path journalFolder();
// Raises platform::DatabaseError, as every table open and write would, when that folder cannot be
// made or is not a real folder; makes it when missing.
void requireJournalFolder();
// Raises platform::DatabaseError, as every write of the table would, when the table's journal in
// that folder can be neither written nor taken away by this process.
void requireUsableJournal(const std::filesystem::path &dbFile);

} // namespace db
