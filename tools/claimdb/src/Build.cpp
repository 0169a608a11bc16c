/*
 * Builds a tree of folders, Paradox tables and raw files from a JSON description. buildFromFile
 * parses the JSON and passes it to buildDatabase, which starts the recursive buildFolder at the
 * root with an empty prefix. Each level checks its entry names, creates its folder, then writes
 * tables, files and sub-folders in that order. The slash-joined prefix handed down names the place
 * in error messages, while the real path grows separately in the folder argument. Failures travel
 * as exceptions, and nothing here removes what was written before one.
 */
#include "TableDescription.h"
#include "claimdb/ClaimDb.h"

#include <text/Encoding.h>
#include <text/Errors.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace claimdb {
namespace {

using nlohmann::json;

std::string joinedName(const std::string &prefix, const std::string &name)
{
    // The root has an empty prefix, so "a.db" stays as it is there; below it, "sub" and "a.db"
    // give "sub/a.db".
    return prefix.empty() ? name : prefix + "/" + name;
}

std::string tableName(const json &entry, std::size_t index)
{
    // This runs before the entry has been checked, so it must cope with a non-object or a missing
    // name; the entry at index 0 is then called "table #1".
    if (entry.is_object() && entry.contains("file") && entry["file"].is_string())
        return entry["file"].get<std::string>();
    return "table #" + std::to_string(index + 1);
}

void createFolder(const std::filesystem::path &folder, const std::string &where)
{
    std::error_code error;
    // With an error code the call does not throw, and a folder that already exists is no error, so
    // building into an existing folder works.
    std::filesystem::create_directories(folder, error);
    if (error)
        throw platform::FileError(where + ": cannot create the folder \"" + folder.string() + "\": " + error.message());
}

// The batch insert refuses a duplicate key as a whole; finding it first lets the message name its row.
void requireUniqueKeys(const paradox::Table &table, const std::vector<paradox::Record> &records,
                       const TableDescription &description)
{
    const paradox::Schema &schema = table.schema();
    // One past the last key field, because the key is made of the first keyFieldCount fields.
    const auto keyFields = schema.fields.begin() + schema.keyFieldCount;
    // Auto-increment keys left empty are given by the table, so they cannot clash here.
    if (schema.keyFieldCount == 0 || std::any_of(schema.fields.begin(), keyFields, [](const paradox::Field &field) {
            return field.type == paradox::FieldType::AutoIncrement;
        }))
        return;
    // Row numbers are sorted instead of the records, so each row keeps its original position for
    // the message. Equal keys end up as neighbours, and one pass over adjacent pairs finds them.
    std::vector<std::size_t> order(records.size());
    for (std::size_t row = 0; row < order.size(); ++row)
        order[row] = row;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return table.compareKeys(records[a], records[b]) < 0; });
    for (std::size_t i = 1; i < order.size(); ++i) {
        if (table.compareKeys(records[order[i - 1]], records[order[i]]) == 0) {
            // The row that comes later in the description is the one to blame: if the rows at
            // indexes 2 and 7 share a key, index 7 is named.
            const std::size_t later = std::max(order[i - 1], order[i]);
            throw platform::DatabaseError(description.rowPlace(later).text() + ": the key is already in the table");
        }
    }
}

void writeTable(const TableDescription &description, const std::filesystem::path &folder)
{
    // Every value is checked before the table exists, so that a faulty description leaves no
    // half-written table behind.
    std::vector<paradox::Record> records;
    for (std::size_t row = 0; row < description.rowCount(); ++row)
        records.push_back(description.record(row));
    // Comparing keys is a method of the table, so the table has to exist before the records can be
    // checked against each other.
    paradox::Table table = paradox::Table::create(folder / description.fileName(), description.definition());
    requireUniqueKeys(table, records, description);
    // One committed change for the whole table: a row at a time would flush the disk for every row.
    table.insertMany(records);
}

void writeFile(const std::filesystem::path &file, const std::string &content, const Place &place)
{
    // Binary mode keeps line ends as they are given, and truncation replaces an existing file of
    // the same name.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Closing flushes the buffer, so a write that fails only at that point still shows in the
    // stream state. A failed open sets the same state, which lets the one test below cover
    // opening, writing and closing.
    out.close();
    if (!out)
        throw platform::FileError(place.text() + ": cannot write \"" + file.string() + "\"");
}

// Plain text is the product's own ini text, kept in Windows-1252.
std::string fileContent(const json &value, const std::filesystem::path &baseDir, const Place &place)
{
    // A JSON string is taken as text; a value of any other type is left to binaryContent to
    // interpret or refuse.
    if (!value.is_string())
        return binaryContent(value, baseDir, place);
    try {
        return text::fromUtf8(value.get<std::string>());
    } catch (const platform::EncodingError &error) {
        // The error is thrown again with the place in front, since the conversion knows the text
        // but not which file it belongs to.
        throw platform::EncodingError(place.text() + ": " + error.what());
    }
}

const json &objectEntry(const json &description, const char *key, const std::string &where)
{
    // Static, because a reference to it is returned and must outlive the call. An absent entry
    // thus reads as an empty object, and the caller's loop runs zero times.
    static const json none = json::object();
    const auto it = description.find(key);
    if (it == description.end())
        return none;
    if (!it->is_object())
        throw platform::DamagedInputError(where + ": \"" + key + "\" must be a JSON object");
    return *it;
}

void buildFolder(const json &description, const std::filesystem::path &folder, const std::string &prefix,
    const std::filesystem::path &baseDir, const BuildOptions &options)
{
    const std::string where = prefix.empty() ? "the description" : prefix;
    if (!description.is_object())
        throw platform::DamagedInputError(where + ": expected a JSON object");
    // Entry names are checked before the folder is made, so a misspelt "table" stops this level
    // before it writes anything.
    for (const auto &[key, value] : description.items()) {
        if (key != "tables" && key != "folders" && key != "files")
            throw platform::DamagedInputError(where + ": unknown entry \"" + key + "\"");
    }
    createFolder(folder, where);

    if (description.contains("tables")) {
        const json &tables = description["tables"];
        if (!tables.is_array())
            throw platform::DamagedInputError(where + ": \"tables\" must be an array");
        for (std::size_t i = 0; i < tables.size(); ++i) {
            const std::string tablePath = joinedName(prefix, tableName(tables[i], i));
            // Each table is described and written before the next is looked at, so an error in the
            // third leaves the first two on disk.
            writeTable(TableDescription(tables[i], tablePath, baseDir, options), folder);
        }
    }
    for (const auto &[name, content] : objectEntry(description, "files", where).items()) {
        const Place place(joinedName(prefix, name));
        // The name is checked before it is joined to the folder, because a name with path parts
        // such as ".." would point somewhere else.
        requirePlainName(name, place);
        // The content is converted before writeFile opens the file, so a value that cannot be
        // converted neither creates nor truncates it.
        writeFile(folder / name, fileContent(content, baseDir, place), place);
    }
    for (const auto &[name, subtree] : objectEntry(description, "folders", where).items()) {
        const std::string subPrefix = joinedName(prefix, name);
        requirePlainName(name, Place(subPrefix));
        // The call creates the sub-folder itself, so an empty object as subtree gives an empty
        // folder.
        buildFolder(subtree, folder / name, subPrefix, baseDir, options);
    }
}

} // namespace

void buildDatabase(const json &description, const std::filesystem::path &folder, const std::filesystem::path &baseDir,
    const BuildOptions &options)
{
    buildFolder(description, folder, "", baseDir, options);
}

void buildFromFile(
    const std::filesystem::path &descriptionFile, const std::filesystem::path &folder, const BuildOptions &options)
{
    std::ifstream in(descriptionFile, std::ios::binary);
    if (!in)
        throw platform::FileError("cannot read \"" + descriptionFile.string() + "\"");
    json description;
    try {
        description = json::parse(in);
    } catch (const json::parse_error &error) {
        throw platform::DamagedInputError("\"" + descriptionFile.string() + "\" is not valid JSON: " + error.what());
    }
    // The base folder is that of the description file: "data" for "data/db.json", and an empty
    // path for a bare "db.json".
    buildDatabase(description, folder, descriptionFile.parent_path(), options);
}

} // namespace claimdb
