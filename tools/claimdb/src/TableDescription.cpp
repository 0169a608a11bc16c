/*
 * Turns one JSON table entry into a table definition and, on request, each of its rows into a
 * codec record. The constructor settles the definition first, either from the entry's own "fields"
 * or from the catalogue, and record() then converts row values against it by field type. Two lists
 * run in step throughout: the definition's field names in the table's code page and the same names
 * in UTF-8, by which JSON keys are matched. The code page has to be known before text is encoded.
 * Errors in the description's structure and errors in a value throw different exception types,
 * both prefixed with the place they concern.
 */
#include "TableDescription.h"

#include "Bytes.h"
#include "Calendar.h"

#include <text/Encoding.h>
#include <text/Errors.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>

namespace claimdb {
namespace {

using nlohmann::json;
using paradox::FieldType;

// Used when a table that gives its own "fields" names no code page.
constexpr int DefaultCodePage = 1252;
constexpr int LargestAlphaSize = 255;
// A blob field's "size" counts these bytes plus the leader, the part of the value kept in the
// record itself. A size of 20 therefore means a leader of 10.
constexpr int BlobDescriptorBytes = 10;
constexpr int LargestBlobLeader = 240;
constexpr int LargestBcdDecimals = 32;
constexpr int BcdDigits = 32;
// Used as a limit in both directions, so a Short runs from -32767 to 32767 and a Long from
// -2147483647 to 2147483647.
constexpr std::int64_t LargestShort = std::numeric_limits<std::int16_t>::max();
constexpr std::int64_t LargestLong = std::numeric_limits<std::int32_t>::max();

// Being noreturn, this and the two wrappers below may end a function that returns a value, and
// code after a failed check may rely on the check having passed.
template <typename Error> [[noreturn]] void fail(const Place &place, const std::string &what)
{
    throw Error(place.text() + ": " + what);
}

// For faults in the shape of the description: missing, unknown or mistyped entries, sizes out of
// range, names that match no field.
[[noreturn]] void failDescription(const Place &place, const std::string &what)
{
    fail<platform::DamagedInputError>(place, what);
}

// For a single value that does not fit its field, while the description around it is well formed.
[[noreturn]] void failValue(const Place &place, const std::string &what)
{
    fail<platform::ConvertError>(place, what);
}

// Refuses unknown entries, so that a misspelled optional one, say "descendng", is an error and
// does not quietly take its default.
void requireKeys(const json &object, std::initializer_list<const char *> allowed, const Place &place)
{
    // Must come before the loop, because items() also walks arrays, with the indexes as keys, and
    // the message would then complain of an unknown entry "0".
    if (!object.is_object())
        failDescription(place, "expected a JSON object, found " + object.dump());
    for (const auto &item : object.items()) {
        const std::string &key = item.key();
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char *name) { return key == name; }))
            failDescription(place, "unknown entry \"" + key + "\"");
    }
}

// The result refers into `object` and is valid as long as that JSON value lives unchanged. A
// missing entry and one of another type give the same message.
const std::string &stringEntry(const json &object, const char *key, const Place &place)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        failDescription(place, std::string("\"") + key + "\" must be a string");
    return it->get_ref<const std::string &>();
}

// Gives nothing for a value that is not an integer or does not fit in 64 signed bits. A number
// written with a fraction, even 3.0, is a floating-point value to the JSON library and gives
// nothing too.
std::optional<std::int64_t> integerOf(const json &value)
{
    if (value.is_number_unsigned()) {
        // The parser keeps non-negative integers as unsigned. One above 9223372036854775807 would
        // turn negative in the cast, so it is turned away first.
        const auto unsignedValue = value.get<std::uint64_t>();
        if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(unsignedValue);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    return std::nullopt;
}

// The fallback is returned without the range check, which lets a caller pass -1 to recognise an
// absent entry. An explicit null counts as present and is refused.
int intEntry(const json &object, const char *key, int fallback, const Place &place)
{
    const auto it = object.find(key);
    if (it == object.end())
        return fallback;
    const auto value = integerOf(*it);
    if (!value || *value < 0 || *value > std::numeric_limits<int>::max())
        failDescription(place, std::string("\"") + key + "\" must be a non-negative integer");
    return static_cast<int>(*value);
}

// Takes JSON true and false alone; 0, 1, "true" and null are refused instead of being read as a
// truth value.
bool boolEntry(const json &object, const char *key, bool fallback, const Place &place)
{
    const auto it = object.find(key);
    if (it == object.end())
        return fallback;
    if (!it->is_boolean())
        failDescription(place, std::string("\"") + key + "\" must be true or false");
    return it->get<bool>();
}

// The width of every type whose size the format fixes.
std::optional<int> fixedSize(FieldType type)
{
    switch (type) {
    case FieldType::Logical:
        return 1;
    case FieldType::Short:
        return 2;
    case FieldType::Date:
    case FieldType::Long:
    case FieldType::Time:
    case FieldType::AutoIncrement:
        return 4;
    case FieldType::Currency:
    case FieldType::Number:
    case FieldType::Timestamp:
        return 8;
    // Types whose size the description has to give. BCD does not get this far, as fieldSize deals
    // with it first.
    default:
        return std::nullopt;
    }
}

// Covers the types whose width the description chooses. A missing "size" reads as 0, which lies
// below both ranges, so the entry is in effect required. A memo may have 11 to 250, another blob
// type 10 to 250, the rest 1 to 255.
int sizedFieldSize(const json &entry, FieldType type, const Place &place)
{
    const int size = intEntry(entry, "size", 0, place);
    if (paradox::isBlobType(type)) {
        // A memo keeps at least one character in the record; the other blob types may keep none.
        const int smallest = BlobDescriptorBytes + (type == FieldType::Memo ? 1 : 0);
        if (size < smallest || size > BlobDescriptorBytes + LargestBlobLeader)
            failDescription(place,
                "\"size\" (leader + 10) must be " + std::to_string(smallest) + " to "
                    + std::to_string(BlobDescriptorBytes + LargestBlobLeader));
    } else if (size < 1 || size > LargestAlphaSize) {
        failDescription(place, "\"size\" must be 1 to " + std::to_string(LargestAlphaSize));
    }
    return size;
}

// Gives the number that goes into the field's `size`. For BCD that is the count of decimal places,
// not a width, and fieldValue later hands it to decimalText as such.
int fieldSize(const json &entry, FieldType type, const Place &place)
{
    if (type == FieldType::Bcd) {
        if (entry.contains("size"))
            failDescription(place, "a BCD field gives \"decimals\", not \"size\"");
        // The -1 fallback fails the range check below, so leaving "decimals" out is an error and
        // not a silent 0.
        const int decimals = intEntry(entry, "decimals", -1, place);
        if (decimals < 0 || decimals > LargestBcdDecimals)
            failDescription(place, "\"decimals\" must be 0 to " + std::to_string(LargestBcdDecimals));
        return decimals;
    }
    if (entry.contains("decimals"))
        failDescription(place, "only BCD fields give \"decimals\"");
    if (const auto fixed = fixedSize(type)) {
        // A fixed size may be repeated but not changed: a Long passes with "size": 4 or with none,
        // and fails with "size": 8.
        if (intEntry(entry, "size", *fixed, place) != *fixed)
            failDescription(place, "the size of this type is " + std::to_string(*fixed));
        return *fixed;
    }
    return sizedFieldSize(entry, type, place);
}

// The length is tested before the first character is read, so an empty or longer string ends in
// the same message as an unknown letter.
FieldType fieldType(const json &entry, const Place &place)
{
    const std::string &letter = stringEntry(entry, "type", place);
    const auto type = letter.size() == 1 ? paradox::fieldTypeFromLetter(letter[0]) : std::nullopt;
    if (!type)
        failDescription(place, "unknown field type \"" + letter + "\" (one of A D S I $ N L M B F O G T @ + # Y)");
    return *type;
}

// Opened in binary mode, since text mode on Windows would alter line ends and so the stored bytes.
std::string readWholeFile(const std::filesystem::path &file, const Place &place)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        fail<platform::FileError>(place, "cannot read \"" + file.string() + "\"");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The prefix the format stores before graphic and OLE data: u16 1, the kind, u32 length.
std::string withStoredPrefix(FieldType type, const std::string &data)
{
    // Counts the data alone, without the eight bytes of prefix put before it.
    const auto length = static_cast<std::uint32_t>(data.size());
    // Built from a list of characters because a plain string literal would end at its first zero
    // byte.
    std::string prefix = {'\x01', '\x00', '\x00', type == FieldType::Graphic ? '\x01' : '\x02'};
    // Lowest byte first: 300 bytes of data, 0x12C, are written as 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        prefix += static_cast<char>((length >> shift) & 0xFFu);
    return prefix + data;
}

// Checks decimal text and brings it to one form: no leading zeros, exactly `decimals` places, no
// minus on zero. With two decimals "-007.5" splits into "007" and "5", and comes out as "-7.50".
std::string decimalText(const std::string &text, int decimals, const Place &place)
{
    const bool negative = !text.empty() && text[0] == '-';
    const std::string unsignedText = negative ? text.substr(1) : text;
    // Without a point this is npos, and the substr below then takes the whole text as the integer
    // part.
    const auto point = unsignedText.find('.');
    const std::string integerDigits = unsignedText.substr(0, point);
    const std::string fractionDigits = point == std::string::npos ? "" : unsignedText.substr(point + 1);
    const auto isDigits = [](const std::string &s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Digits are needed before the point, and after it if there is one, so "", "-", ".5", "5." and
    // "+5" are all refused.
    if (integerDigits.empty() || !isDigits(integerDigits) || !isDigits(fractionDigits)
        || (point != std::string::npos && fractionDigits.empty()))
        failValue(place, "\"" + text + "\" is not a decimal number");
    // Surplus places are refused and not rounded, even when they are zeros. The padding below also
    // relies on this, as its subtraction would otherwise wrap around.
    if (fractionDigits.size() > static_cast<std::size_t>(decimals))
        failValue(place, "\"" + text + "\" has more than " + std::to_string(decimals) + " decimal places");
    // Drops leading zeros but keeps the last digit: for "000" the search finds nothing, the
    // minimum is 2, and "0" remains.
    const std::string significant =
        integerDigits.substr(std::min(integerDigits.find_first_not_of('0'), integerDigits.size() - 1));
    // The 32 digits are shared between both sides of the point: with 30 decimals two integer
    // digits fit. With 32 decimals none do, yet "0" must still pass so that fractions can be
    // written.
    if (significant.size() > static_cast<std::size_t>(BcdDigits - decimals) && significant != "0")
        failValue(place, "\"" + text + "\" has more integer digits than the field holds");
    // Minus zero is zero.
    const bool isZero = significant == "0" && fractionDigits.find_first_not_of('0') == std::string::npos;
    std::string result = (negative && !isZero ? "-" : "") + significant;
    // Pads with zeros on the right; a field without decimals gets no point at all.
    if (decimals > 0)
        result += "." + fractionDigits + std::string(static_cast<std::size_t>(decimals) - fractionDigits.size(), '0');
    return result;
}

// `largest` must not exceed LargestLong, or the cast at the end could lose bits.
std::int32_t integerValue(const json &value, std::int64_t largest, const Place &place)
{
    const auto integer = integerOf(value);
    // The smallest value of each width is the NULL pattern on disk, so it cannot be stored.
    if (!integer || *integer > largest || *integer < -largest)
        failValue(place,
            value.dump() + " is not an integer from " + std::to_string(-largest) + " to " + std::to_string(largest));
    return static_cast<std::int32_t>(*integer);
}

// Anything but a string takes the same error path as text that is no date. The range is symmetric
// for the reason given in integerValue.
std::int32_t dayValue(const json &value, const Place &place)
{
    const auto day = value.is_string() ? parseDate(value.get<std::string>()) : std::nullopt;
    if (!day || *day > LargestLong || *day < -LargestLong)
        failValue(place, value.dump() + " is not a date (YYYY-MM-DD)");
    return static_cast<std::int32_t>(*day);
}

std::int32_t timeValue(const json &value, const Place &place)
{
    const auto time = value.is_string() ? parseTime(value.get<std::string>()) : std::nullopt;
    if (!time)
        failValue(place, value.dump() + " is not a time (HH:MM:SS.mmm)");
    return static_cast<std::int32_t>(*time);
}

// Timestamps go into the record as a double, unlike dates and times, which go in as 32-bit
// integers.
double timestampValue(const json &value, const Place &place)
{
    const auto timestamp = value.is_string() ? parseTimestamp(value.get<std::string>()) : std::nullopt;
    if (!timestamp)
        failValue(place, value.dump() + " is not a timestamp (YYYY-MM-DDTHH:MM:SS.mmm)");
    return static_cast<double>(*timestamp);
}

// Takes integers as well as fractions, so 40 becomes 40.0, but not numbers written as strings.
double numberValue(const json &value, const Place &place)
{
    if (!value.is_number())
        failValue(place, value.dump() + " is not a number");
    return value.get<double>();
}

// A value shorter than the field is returned at its own length, without padding; a longer one is
// refused, not cut.
std::string bytesValue(const json &value, const paradox::Field &field, const Place &place)
{
    const auto bytes = value.is_string() ? bytesFromHex(value.get<std::string>()) : std::nullopt;
    if (!bytes)
        failValue(place, value.dump() + " is not hex digits");
    if (bytes->size() > static_cast<std::size_t>(field.size))
        failValue(place,
            "the field holds " + std::to_string(field.size) + " bytes, the value has " + std::to_string(bytes->size()));
    return *bytes;
}

} // namespace

// Row 0 and an empty field name are left out, so a fault in the entry as a whole is reported under
// the table's name alone.
std::string Place::text() const
{
    std::string result = table;
    if (row > 0)
        result += ", row " + std::to_string(row);
    if (!field.empty())
        result += ", field \"" + field + "\"";
    return result;
}

// Both separators are refused on every platform, so a description is accepted or refused alike
// wherever it is built.
void requirePlainName(const std::string &name, const Place &place)
{
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
        failDescription(place, "\"" + name + "\" is not a plain file or folder name");
}

// The object must have exactly one entry, which rules out giving "base64" and "file" together and
// having to rank them.
std::string binaryContent(const json &value, const std::filesystem::path &baseDir, const Place &place)
{
    if (!value.is_object() || value.size() != 1)
        failValue(place, "binary data is {\"base64\": ...} or {\"file\": ...}");
    if (value.contains("base64")) {
        const auto bytes =
            value["base64"].is_string() ? bytesFromBase64(value["base64"].get<std::string>()) : std::nullopt;
        if (!bytes)
            failValue(place, "\"base64\" is not base64 text");
        return *bytes;
    }
    // Joining a path to `baseDir` replaces it when that path is absolute, so absolute paths are
    // taken as they stand.
    if (value.contains("file") && value["file"].is_string())
        return readWholeFile(baseDir / value["file"].get<std::string>(), place);
    // Reached when the one entry has another name, or when "file" is not a string.
    failValue(place, "binary data is {\"base64\": ...} or {\"file\": ...}");
}

// Keeps a reference to `entry`, not a copy, and reads the rows from it later. The JSON document
// must therefore outlive this object.
TableDescription::TableDescription(
    const json &entry, const std::string &tablePath, const std::filesystem::path &baseDir, const BuildOptions &options)
    : m_entry(entry)
    , m_tablePath(tablePath)
    , m_baseDir(baseDir)
{
    const Place place(tablePath);
    requireKeys(entry, {"file", "fields", "key", "codepage", "indexes", "rows"}, place);
    m_fileName = stringEntry(entry, "file", place);
    requirePlainName(m_fileName, place);
    if (entry.contains("fields")) {
        readDefinition(place);
    } else {
        // The catalogue knows the table's whole definition; the description then gives only rows,
        // and the code page when the table is in another than the catalogue's (databases exist
        // whose every table is in 437, 850 or 866).
        for (const char *key : {"key", "indexes"}) {
            if (entry.contains(key))
                failDescription(place, std::string("\"") + key + "\" needs \"fields\" beside it");
        }
        // BuildOptions may carry no catalogue, hence the test before the call. Both that and a
        // catalogue without this table end in the error below.
        const auto known = options.catalogue ? options.catalogue(m_fileName) : std::nullopt;
        if (!known)
            failDescription(place, "no \"fields\", and no catalogue knows the table");
        m_definition = *known;
        // Has to happen while the definition still holds the catalogue's code page, since that is
        // the one its names are encoded in.
        for (const paradox::Field &field : m_definition.fields)
            m_utf8FieldNames.push_back(text::decode(field.name, m_definition.codePage));
        if (entry.contains("codepage")) {
            // Replaces the code page, after which the names are encoded anew from UTF-8. An "ä" in
            // a field name is byte E4 in 1252 but 84 in 437, so keeping the old bytes would change
            // the name.
            readCodePage(place);
            for (std::size_t i = 0; i < m_definition.fields.size(); ++i)
                m_definition.fields[i].name = encodeText(m_utf8FieldNames[i], place);
        }
    }
    // "rows" may be missing, which means an empty table. When it is there it must be an array, as
    // rowCount and record take for granted.
    if (entry.contains("rows") && !entry["rows"].is_array())
        failDescription(place, "\"rows\" must be an array");
}

// Must run before encodeText, which uses the code page set here. The catalogue branch calls it
// only when "codepage" is present, because the default would otherwise overwrite the catalogue's
// own page.
void TableDescription::readCodePage(const Place &place)
{
    m_definition.codePage = intEntry(m_entry, "codepage", DefaultCodePage, place);
    if (!text::isSupportedCodePage(m_definition.codePage))
        failDescription(
            place, "code page " + std::to_string(m_definition.codePage) + " is not one of 1252, 437, 850, 866");
}

void TableDescription::readDefinition(const Place &place)
{
    readCodePage(place);
    const json &fields = m_entry["fields"];
    if (!fields.is_array() || fields.empty())
        failDescription(place, "\"fields\" must be a non-empty array");
    for (std::size_t i = 0; i < fields.size(); ++i) {
        Place fieldPlace = place;
        // Until its name has been read, a field is identified in messages by its position, counted
        // from 1: "#2" is the second.
        fieldPlace.field = "#" + std::to_string(i + 1);
        requireKeys(fields[i], {"name", "type", "size", "decimals"}, fieldPlace);
        fieldPlace.field = stringEntry(fields[i], "name", fieldPlace);
        if (std::find(m_utf8FieldNames.begin(), m_utf8FieldNames.end(), fieldPlace.field) != m_utf8FieldNames.end())
            failDescription(fieldPlace, "the name is given twice");
        paradox::Field field;
        field.name = encodeText(fieldPlace.field, fieldPlace);
        field.type = fieldType(fields[i], fieldPlace);
        field.size = fieldSize(fields[i], field.type, fieldPlace);
        // Both lists grow together, so position i means the same field in each. readIndexes and
        // record depend on it.
        m_definition.fields.push_back(field);
        m_utf8FieldNames.push_back(fieldPlace.field);
    }
    // A count of fields, not a list of names; 0, the default, means no key. It may equal the
    // number of fields but not exceed it.
    m_definition.keyFieldCount = intEntry(m_entry, "key", 0, place);
    if (static_cast<std::size_t>(m_definition.keyFieldCount) > fields.size())
        failDescription(place, "\"key\" counts more fields than the table has");
    // Comes last because index fields are looked up among the names collected above.
    if (m_entry.contains("indexes"))
        readIndexes(place);
}

// Translates each index's field names into 0-based positions in the table. "name" may be left out,
// and the index then keeps the name it was constructed with.
void TableDescription::readIndexes(const Place &place)
{
    const json &indexes = m_entry["indexes"];
    if (!indexes.is_array())
        failDescription(place, "\"indexes\" must be an array");
    for (const json &entry : indexes) {
        Place indexPlace = place;
        requireKeys(entry, {"name", "fields", "descending", "caseInsensitive", "maintained"}, indexPlace);
        paradox::IndexDefinition index;
        if (entry.contains("name"))
            index.name = encodeText(stringEntry(entry, "name", indexPlace), indexPlace);
        const auto fields = entry.find("fields");
        if (fields == entry.end() || !fields->is_array() || fields->empty())
            failDescription(indexPlace, "an index needs \"fields\", a non-empty array of field names");
        for (const json &name : *fields) {
            // An entry that is not a string is treated as not found, so it shares the error below.
            // In a table of Id and AttachmentName, "AttachmentName" gives 1.
            const auto found = name.is_string()
                ? std::find(m_utf8FieldNames.begin(), m_utf8FieldNames.end(), name.get<std::string>())
                : m_utf8FieldNames.end();
            if (found == m_utf8FieldNames.end())
                failDescription(indexPlace, "index field " + name.dump() + " is not a field of the table");
            index.fields.push_back(static_cast<int>(found - m_utf8FieldNames.begin()));
        }
        // With nothing given, an index is ascending, case-sensitive and maintained.
        index.descending = boolEntry(entry, "descending", false, indexPlace);
        index.caseInsensitive = boolEntry(entry, "caseInsensitive", false, indexPlace);
        index.maintained = boolEntry(entry, "maintained", true, indexPlace);
        m_definition.secondaryIndexes.push_back(index);
    }
}

std::size_t TableDescription::rowCount() const
{
    const auto rows = m_entry.find("rows");
    return rows == m_entry.end() ? 0 : rows->size();
}

// Turns the 0-based index into the row number of messages, where the first row is 1 and 0 stands
// for no row.
Place TableDescription::rowPlace(std::size_t index) const
{
    return Place(m_tablePath, index + 1);
}

// `index` must be below rowCount(): the access to the row is not checked. Conversion happens here
// and not in the constructor, so a bad value comes to light when its row is asked for.
paradox::Record TableDescription::record(std::size_t index) const
{
    const json &row = m_entry["rows"][index];
    Place place = rowPlace(index);
    if (!row.is_object())
        failDescription(place, "a row must be a JSON object of field names and values");
    // Without this check a misspelled field name would pass unnoticed and leave its column unset.
    for (const auto &[name, value] : row.items()) {
        if (std::find(m_utf8FieldNames.begin(), m_utf8FieldNames.end(), name) == m_utf8FieldNames.end())
            failDescription(place, "\"" + name + "\" is not a field of the table");
    }
    paradox::Record record(m_definition.fields.size());
    // Goes by the definition's order, so the order of names in the JSON row does not matter. A
    // missing name and an explicit null are treated alike: the slot keeps its initial value.
    for (std::size_t i = 0; i < record.size(); ++i) {
        place.field = m_utf8FieldNames[i];
        const auto value = row.find(m_utf8FieldNames[i]);
        if (value != row.end() && !value->is_null())
            record[i] = fieldValue(*value, m_definition.fields[i], place);
    }
    return record;
}

// Chooses the conversion by field type. Null does not reach this method, as record leaves it out.
paradox::Value TableDescription::fieldValue(const json &value, const paradox::Field &field, const Place &place) const
{
    switch (field.type) {
    case FieldType::Alpha:
        if (!value.is_string())
            failValue(place, value.dump() + " is not text");
        return encodeText(value.get<std::string>(), place);
    case FieldType::Short:
        return integerValue(value, LargestShort, place);
    case FieldType::Long:
    case FieldType::AutoIncrement:
        return integerValue(value, LargestLong, place);
    case FieldType::Date:
        return dayValue(value, place);
    case FieldType::Time:
        return timeValue(value, place);
    case FieldType::Timestamp:
        return timestampValue(value, place);
    case FieldType::Currency:
    case FieldType::Number:
        return numberValue(value, place);
    case FieldType::Logical:
        if (!value.is_boolean())
            failValue(place, value.dump() + " is not true or false");
        return value.get<bool>();
    case FieldType::Bcd:
        // BCD values are given as text because a JSON number is read as a double, which cannot
        // hold 32 digits exactly.
        if (!value.is_string())
            failValue(place, value.dump() + " is not decimal text");
        return paradox::Decimal{decimalText(value.get<std::string>(), field.size, place)};
    case FieldType::Bytes:
        return bytesValue(value, field, place);
    default: {
        std::string bytes = blobBytes(value, field, place);
        // A stored blob is never empty: an empty one is NULL.
        if (bytes.empty())
            return std::monostate{};
        return bytes;
    }
    }
}

// Plain text is encoded to the table's code page, while bytes from base64 or a file are stored as
// they are. A memo accepts both forms, so one given as a file must already be in the right code
// page.
std::string TableDescription::blobBytes(const json &value, const paradox::Field &field, const Place &place) const
{
    if (value.is_string()) {
        if (field.type != FieldType::Memo)
            failValue(place, "only memo fields take plain text; give {\"base64\": ...} or {\"file\": ...}");
        return encodeText(value.get<std::string>(), place);
    }
    const std::string data = binaryContent(value, m_baseDir, place);
    // Empty data gets no prefix. With one it would be eight bytes long, and fieldValue would no
    // longer recognise it as NULL.
    if (field.type == FieldType::Graphic || field.type == FieldType::Ole)
        return data.empty() ? data : withStoredPrefix(field.type, data);
    return data;
}

// Catches the encoding error to throw it again with the place in front, which the text library
// cannot know. Other exceptions pass through unchanged.
std::string TableDescription::encodeText(const std::string &utf8, const Place &place) const
{
    try {
        return text::encode(utf8, m_definition.codePage);
    } catch (const platform::EncodingError &error) {
        fail<platform::EncodingError>(place, error.what());
    }
}

} // namespace claimdb
