/*
 * Builds the tables the database tests run on. A layout and its rows become either a Paradox file
 * in a temporary folder, written through paradox::Table and then opened as a dataset, or an
 * in-memory dataset filled by append and post. Both ways end in a db::Dataset, so one test can run
 * on either backing.
 */
#include "TestTables.h"

#include "Values.h"


#include <atomic>
#include <unistd.h>

namespace dbtest {

TempFolder::TempFolder()
{
    // The process id keeps test programs running at the same time apart, the counter the folders
    // within one process. Process ids come round again, so a folder left by an earlier run is
    // removed first.
    static std::atomic<int> counter{0};
    m_path = std::filesystem::temp_directory_path()
        / ("db_tests_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder()
{
    // The overload with an error code doesn't throw on a failed removal, which in a destructor
    // would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string backingName(Backing backing)
{
    return backing == Backing::ParadoxFile ? "ParadoxFile" : "Memory";
}

paradox::Field alpha(std::string name, int size)
{
    return paradox::Field{std::move(name), paradox::FieldType::Alpha, size};
}

paradox::Field typed(std::string name, paradox::FieldType type)
{
    using paradox::FieldType;
    int size = 0;
    switch (type) {
    case FieldType::Short:
        size = 2;
        break;
    case FieldType::Logical:
        size = 1;
        break;
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::Graphic:
        size = 20; // a leader of 10 bytes
        break;
    case FieldType::Bcd:
        size = 2;
        break;
    default:
        // Four bytes for Long, AutoIncrement, Date and Time, eight for the rest, such as Number.
        // Alpha fields need a length of their own and are made by alpha().
        size = type == FieldType::Long || type == FieldType::AutoIncrement || type == FieldType::Date
                || type == FieldType::Time
            ? 4
            : 8;
    }
    return paradox::Field{std::move(name), type, size};
}

namespace {

paradox::Record storedRow(const TableLayout &layout, const Row &row)
{
    // A row must give a value for each field, with db::Value() for a null; a wrong count throws
    // before anything of that row is inserted.
    if (row.size() != layout.fields.size())
        throw std::logic_error("row of " + std::to_string(row.size()) + " values for " + layout.fileName);
    paradox::Record record;
    for (std::size_t i = 0; i < layout.fields.size(); ++i)
        record.push_back(i < row.size() ? db::storedValue(row[i], layout.fields[i]) : paradox::Value());
    return record;
}

} // namespace

void writeParadoxTable(const std::filesystem::path &dbFile, const TableLayout &layout, const std::vector<Row> &rows)
{
    paradox::TableDefinition definition;
    definition.fields = layout.fields;
    definition.keyFieldCount = layout.keyFieldCount;
    definition.codePage = layout.codePage;
    definition.secondaryIndexes = layout.indexes;
    // The table object goes out of scope on return, so callers open the file only after this
    // writer is done with it.
    paradox::Table table = paradox::Table::create(dbFile, definition);
    for (const Row &row : rows)
        table.insert(storedRow(layout, row));
}

db::Dataset openTable(const std::filesystem::path &folder, const std::string &fileName, db::OpenMode mode)
{
    db::Dataset table;
    table.setDatabaseName(folder);
    table.setTableName(fileName);
    table.setOpenMode(mode);
    table.open();
    return table;
}

db::Dataset makeTable(Backing backing, const TempFolder &folder, const TableLayout &layout, const std::vector<Row> &rows)
{
    if (backing == Backing::ParadoxFile) {
        writeParadoxTable(folder.path() / layout.fileName, layout, rows);
        return openTable(folder.path(), layout.fileName);
    }
    db::Dataset table = db::Dataset::inMemory({layout.fields, layout.keyFieldCount, layout.indexes});
    for (const Row &row : rows) {
        table.append();
        for (std::size_t i = 0; i < row.size(); ++i) {
            // Auto-increment fields are read-only in a dataset and get their number from the
            // table, so the row's value for them is passed over.
            if (layout.fields[i].type != paradox::FieldType::AutoIncrement)
                table.field(i).setValue(row[i]);
        }
        table.post();
    }
    // Ends on the first record, where a newly opened file table also stands.
    table.first();
    return table;
}

std::vector<int> column(db::Dataset &table, const std::string &fieldName)
{
    std::vector<int> values;
    // Fetched once before the loop: the field reads whichever record the cursor is on. The walk
    // follows the active index and filter and leaves the cursor at the end.
    const db::Field field = table.fieldByName(fieldName);
    for (table.first(); !table.eof(); table.next())
        values.push_back(field.asInteger());
    return values;
}

std::filesystem::path sampleFolder()
{
    return std::filesystem::path(PROJECT_SOURCE_DIR) / "platform/paradox/tests/samples";
}

} // namespace dbtest
