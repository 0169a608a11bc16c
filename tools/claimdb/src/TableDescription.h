// One entry of a description's "tables": its definition and its rows as codec records.
#pragma once

#include "claimdb/ClaimDb.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace claimdb {

// Where in a description something lies, for error messages: "CL0001/Estimate.DB, row 3, field
// "Name"". Rows count from 1; row 0 means not in a row.
struct Place
{
    explicit Place(std::string tableName, std::size_t rowNumber = 0, std::string fieldName = {})
        : table(std::move(tableName))
        , row(rowNumber)
        , field(std::move(fieldName))
    {
    }

    std::string table;
    std::size_t row = 0;
    std::string field;

    std::string text() const;
};

class TableDescription
{
public:
    // REQUIRES: entry is one element of "tables"; `tablePath` names it in messages.
    TableDescription(const nlohmann::json &entry, const std::string &tablePath, const std::filesystem::path &baseDir,
        const BuildOptions &options);

    const std::string &fileName() const { return m_fileName; }
    const paradox::TableDefinition &definition() const { return m_definition; }
    std::size_t rowCount() const;
    // The row at `index` (0-based) in the table's own form.
    paradox::Record record(std::size_t index) const;
    Place rowPlace(std::size_t index) const;

private:
    void readCodePage(const Place &place);
    void readDefinition(const Place &place);
    void readIndexes(const Place &place);
    paradox::Value fieldValue(const nlohmann::json &value, const paradox::Field &field, const Place &place) const;
    std::string blobBytes(const nlohmann::json &value, const paradox::Field &field, const Place &place) const;
    std::string encodeText(const std::string &utf8, const Place &place) const;

    const nlohmann::json &m_entry;
    std::string m_tablePath;
    std::filesystem::path m_baseDir;
    std::string m_fileName;
    paradox::TableDefinition m_definition;
    std::vector<std::string> m_utf8FieldNames;
};

// The bytes of {"base64": ...} or {"file": path}; relative paths are taken from `baseDir`.
std::string binaryContent(const nlohmann::json &value, const std::filesystem::path &baseDir, const Place &place);

// A name that is one plain component of a path: not empty, not "." or "..", no separator.
void requirePlainName(const std::string &name, const Place &place);

} // namespace claimdb
