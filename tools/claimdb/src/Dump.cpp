/*
 * Prints a Paradox table as JSON lines, a schema line followed by one line per record.
 * dumpEveryRecord opens the table and fills a fresh JsonLine for each line; writeRecord sends
 * blobs to writeBlob and other values to writeValue, which picks the JSON form from the type held
 * and, where that is not enough, from the field type. A damaged blob does not stop the dump but is
 * marked in its place and collected. dumpTable is the strict variant, which throws if there was
 * any.
 */
#include "Bytes.h"
#include "Calendar.h"
#include "JsonLine.h"
#include "Reading.h"
#include "claimdb/ClaimDb.h"

#include <text/Encoding.h>
#include <text/Errors.h>

#include <optional>
#include <variant>

namespace claimdb {
namespace {

// The width a field takes in the record; bytes fields are printed at that full width.
std::size_t recordBytes(const paradox::Field &field)
{
    return static_cast<std::size_t>(field.recordBytes());
}

void writeSchema(JsonLine &line, const paradox::Table &table)
{
    const paradox::Schema &schema = table.schema();
    line.beginObject().key("schema").beginObject();
    line.key("codepage");
    // Without a code page only ASCII is decoded; the dump says so with null.
    if (schema.codePage == 0)
        line.null();
    else
        line.integer(schema.codePage);
    line.key("primary_key_fields").integer(schema.keyFieldCount);
    line.key("records").integer(static_cast<std::int64_t>(table.recordCount()));
    line.key("fields").beginArray();
    for (const paradox::Field &field : schema.fields) {
        line.beginObject();
        line.key("name").string(text::decode(field.name, schema.codePage));
        line.key("type").string(std::string(1, paradox::typeLetter(field.type)));
        line.key("len").integer(field.recordBytes());
        // For this type the length above is the width in the record, and the field's size is
        // printed as the number of decimals.
        if (field.type == paradox::FieldType::Bcd)
            line.key("decimals").integer(field.size);
        line.endObject();
    }
    // Closes the fields array, the schema object and the outer object of the line, in that order.
    line.endArray().endObject().endObject();
}

// A value the .MB file does not hold as the record says is marked in its place, so that the
// record's other values and the records after it still show; the result is why it is damaged.
std::optional<std::string> writeBlob(JsonLine &line, const paradox::Table &table, const paradox::BlobRef &blob)
{
    std::string data;
    try {
        // The data is fetched before anything is added to the line, so a failure cannot leave a
        // half-written object behind. Only damaged input is caught; other errors end the dump.
        data = table.blobData(blob);
    } catch (const platform::DamagedInputError &error) {
        line.beginObject().key("damaged").boolean(true).endObject();
        return error.what();
    }
    line.beginObject();
    line.key("len").integer(static_cast<std::int64_t>(data.size()));
    // Length and digest stand in for the content, so a changed byte shows without the blob being
    // printed.
    line.key("sha256").string(sha256Hex(data));
    line.endObject();
    return std::nullopt;
}

void writeInteger(JsonLine &line, const paradox::Field &field, std::int32_t value)
{
    switch (field.type) {
    case paradox::FieldType::Date:
        line.string(dateText(value));
        break;
    case paradox::FieldType::Time:
        // timeText would also give a bare integer for a value out of range, but it would land in
        // the line as a string; here -1 stays the JSON number -1.
        if (value >= 0 && value < MillisecondsPerDay)
            line.string(timeText(value));
        else
            line.integer(value);
        break;
    default:
        line.integer(value);
        break;
    }
}

void writeText(JsonLine &line, const paradox::Field &field, const std::string &bytes, int codePage)
{
    if (field.type == paradox::FieldType::Bytes) {
        std::string padded = bytes;
        // A shorter value is filled up with zero bytes: "AB" in a field four bytes wide prints as
        // "41420000". The maximum keeps a longer value from being cut.
        padded.resize(std::max(padded.size(), recordBytes(field)), '\0');
        line.string(hexText(padded));
    } else {
        line.string(text::decode(bytes, codePage));
    }
}

void writeValue(JsonLine &line, const paradox::Table &table, const paradox::Field &field, const paradox::Value &value)
{
    const int codePage = table.schema().codePage;
    // The branch is chosen at compile time from the type held, and an empty value becomes null. A
    // type without a branch writes nothing and would leave its key without a value, which is why
    // writeRecord takes blobs out beforehand.
    std::visit(
        [&](const auto &v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                line.null();
            else if constexpr (std::is_same_v<T, bool>)
                line.boolean(v);
            else if constexpr (std::is_same_v<T, std::int32_t>)
                writeInteger(line, field, v);
            else if constexpr (std::is_same_v<T, double>)
                field.type == paradox::FieldType::Timestamp ? line.string(timestampText(v)) : line.number(v);
            else if constexpr (std::is_same_v<T, std::string>)
                writeText(line, field, v, codePage);
            else if constexpr (std::is_same_v<T, paradox::Decimal>)
                line.string(v.text);
        },
        value);
}

void writeRecord(JsonLine &line, const paradox::Table &table, std::size_t position, std::vector<DamagedBlob> &damaged)
{
    const paradox::Schema &schema = table.schema();
    const paradox::Record record = table.record(position);
    line.beginObject();
    // Stops at the shorter of the two lists, so neither is read past its end.
    for (std::size_t i = 0; i < schema.fields.size() && i < record.size(); ++i) {
        const std::string name = text::decode(schema.fields[i].name, schema.codePage);
        line.key(name);
        if (const auto *blob = std::get_if<paradox::BlobRef>(&record[i])) {
            // Positions count from 0, but the record number reported counts from 1.
            if (std::optional<std::string> reason = writeBlob(line, table, *blob))
                damaged.push_back({position + 1, name, std::move(*reason)});
        } else {
            writeValue(line, table, schema.fields[i], record[i]);
        }
    }
    line.endObject();
}

} // namespace

TableDump dumpEveryRecord(const std::filesystem::path &dbFile, const ReadOptions &options)
{
    const paradox::Table table = openForReading(dbFile, options);
    JsonLine schemaLine;
    writeSchema(schemaLine, table);
    TableDump dump;
    dump.text = schemaLine.text() + "\n";
    // The list of damaged blobs is shared by all records, so it ends up in record order and,
    // within a record, in field order.
    for (std::size_t position = 0; position < table.recordCount(); ++position) {
        JsonLine recordLine;
        writeRecord(recordLine, table, position, dump.damagedBlobs);
        dump.text += recordLine.text() + "\n";
    }
    return dump;
}

std::string dumpTable(const std::filesystem::path &dbFile, const ReadOptions &options)
{
    TableDump dump = dumpEveryRecord(dbFile, options);
    // The first entry is the earliest damage in the table; its reason becomes the message.
    if (!dump.damagedBlobs.empty())
        throw platform::DamagedInputError(dump.damagedBlobs.front().reason);
    // Returning a member of a local object would copy it, so the text is moved out explicitly.
    return std::move(dump.text);
}

} // namespace claimdb
