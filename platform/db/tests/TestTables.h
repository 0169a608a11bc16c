// Tables for the dataset tests: real Paradox files in a fresh temporary folder, or in-memory
// tables, filled with the same rows.
#pragma once

#include "db/Dataset.h"

#include <filesystem>
#include <string>
#include <vector>

namespace dbtest {

// A folder of its own, removed with everything in it.
class TempFolder
{
public:
    TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    ~TempFolder();
    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

enum class Backing {
    ParadoxFile,
    Memory,
};

std::string backingName(Backing backing);

using Row = std::vector<db::Value>;

struct TableLayout
{
    std::string fileName;
    std::vector<paradox::Field> fields;
    int keyFieldCount = 0;
    std::vector<paradox::IndexDefinition> indexes;
    int codePage = 1252;
};

paradox::Field alpha(std::string name, int size);
paradox::Field typed(std::string name, paradox::FieldType type);

// Writes the table (ParadoxFile: through the codec, not through a dataset) and opens a dataset
// on it, positioned on the first record.
db::Dataset makeTable(Backing backing, const TempFolder &folder, const TableLayout &layout, const std::vector<Row> &rows);
// A Paradox table written through the codec only.
void writeParadoxTable(const std::filesystem::path &dbFile, const TableLayout &layout, const std::vector<Row> &rows);
db::Dataset openTable(const std::filesystem::path &folder, const std::string &fileName,
                      db::OpenMode mode = db::OpenMode::ReadWrite);

// The values of one integer field over the whole dataset, in its order.
std::vector<int> column(db::Dataset &table, const std::string &fieldName);

std::filesystem::path sampleFolder();

} // namespace dbtest
