/*
 * Keeps one list of table descriptions for the whole process, looked up by file name without
 * regard to case, and turns a description into the definition the paradox layer takes. A single
 * mutex guards both the list and the handler that is told of indexes not rebuilt. Lookups return
 * copies, so a caller holds no reference into the list once the lock is released.
 */
#include "db/Catalogue.h"

#include "Values.h"
#include "text/Errors.h"

#include <algorithm>
#include <mutex>

namespace db {

namespace {

struct Registry
{
    std::mutex mutex;
    std::vector<TableDescription> tables;
    IndexNotRebuiltHandler onIndexNotRebuilt;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

paradox::TableDefinition TableDescription::definition() const
{
    paradox::TableDefinition definition;
    definition.fields = fields;
    definition.keyFieldCount = keyFieldCount;
    for (const IndexDescription &index : indexes) {
        paradox::IndexDefinition stored{index.name, {}, index.descending, index.caseInsensitive, true};
        for (const std::string &fieldName : index.fields) {
            const auto found = std::find_if(fields.begin(), fields.end(),
                [&](const paradox::Field &field) { return equalsIgnoringCase(field.name, fieldName); });
            if (found == fields.end())
                throw platform::DatabaseError("Index '" + index.name + "' of " + fileName + " names the field '"
                    + fieldName + "', which the table lacks");
            // A description names its index fields, the definition numbers them from 0: with the
            // fields ClaimID and Line, an index on "line" is stored as field 1.
            stored.fields.push_back(static_cast<int>(found - fields.begin()));
        }
        definition.secondaryIndexes.push_back(std::move(stored));
    }
    return definition;
}

void registerTable(TableDescription description)
{
    Registry &tables = registry();
    const std::lock_guard lock(tables.mutex);
    const auto known = std::find_if(tables.tables.begin(), tables.tables.end(),
        [&](const TableDescription &table) { return equalsIgnoringCase(table.fileName, description.fileName); });
    // A second registration of the same name replaces the first in place, so each name stands once
    // in the list and the latest description wins.
    if (known != tables.tables.end())
        *known = std::move(description);
    else
        tables.tables.push_back(std::move(description));
}

std::optional<TableDescription> describedTable(std::string_view fileName)
{
    Registry &tables = registry();
    const std::lock_guard lock(tables.mutex);
    for (const TableDescription &table : tables.tables) {
        if (equalsIgnoringCase(table.fileName, fileName))
            return table;
    }
    return std::nullopt;
}

std::optional<paradox::TableDefinition> describedDefinition(const std::string &fileName)
{
    if (std::optional<TableDescription> known = describedTable(fileName))
        return known->definition();
    return std::nullopt;
}

void setIndexNotRebuiltHandler(IndexNotRebuiltHandler handler)
{
    Registry &tables = registry();
    const std::lock_guard lock(tables.mutex);
    tables.onIndexNotRebuilt = std::move(handler);
}

void reportIndexNotRebuilt(const std::string &problem)
{
    // Copied under the lock and called after it is released: std::mutex is not recursive, so a
    // handler that came back to this registry would otherwise wait for itself.
    IndexNotRebuiltHandler handler;
    {
        Registry &tables = registry();
        const std::lock_guard lock(tables.mutex);
        handler = tables.onIndexNotRebuilt;
    }
    if (handler)
        handler(problem);
}

} // namespace db
