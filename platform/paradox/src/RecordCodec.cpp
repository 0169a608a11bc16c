/*
 * Converts between the fixed-width bytes of a record's fields and typed values. decodeField and
 * encodeScalar pick the conversion by field type and hand BCD to its own pair of helpers, while
 * blob descriptors have separate functions because their contents lie outside the record. All-zero
 * bytes mean NULL for every type but BCD, which has flag bits in its first byte, and several range
 * checks exist to keep real values away from that pattern. Encoders build the field in a buffer
 * and copy it at the end, so a refused value leaves the record untouched.
 */
#include "RecordCodec.h"

#include "Bytes.h"

#include <text/Errors.h>

#include <cmath>
#include <limits>

namespace paradox {

namespace {

// A BCD field is one head byte plus 32 digits in 16 bytes, 17 in all. The head holds the two flags
// below and, when written here, the number of decimals in its low bits.
constexpr std::size_t bcdDigits = 32;
constexpr std::uint8_t bcdPositive = 0x80;
constexpr std::uint8_t bcdNotNull = 0x40;

// Callers depend on this never returning: expect dereferences its pointer right after the check.
[[noreturn]] void refuse(const Field &field, const std::string &what)
{
    throw platform::DatabaseError("Field '" + field.name + "': " + what);
}

// Rebuilds the text from 32 digits, the last field.size of them being decimals. Negative values
// have each digit's bits inverted, so they are flipped back before the noise check. With 2
// decimals, trailing bytes ED AF under a negative head become 12 50, and the result is "-12.50".
std::string decodeBcd(const Field &field, std::string_view bytes)
{
    const std::uint8_t head = bytes::u8(bytes, 0);
    const bool negative = (head & bcdPositive) == 0;
    std::string digits;
    for (std::size_t i = 0; i < bcdDigits; ++i) {
        std::uint8_t nibble = bytes::u8(bytes, 1 + i / 2);
        nibble = (i % 2 == 0) ? static_cast<std::uint8_t>(nibble >> 4) : static_cast<std::uint8_t>(nibble & 0x0F);
        if (negative)
            nibble ^= 0x0F;
        // Some writers leave conversion noise above 9 in the far digits; those digits carry no value.
        digits.push_back(static_cast<char>('0' + (nibble > 9 ? 0 : nibble)));
    }
    const auto decimals = static_cast<std::size_t>(field.size);
    std::string integer = digits.substr(0, bcdDigits - decimals);
    const std::string fraction = digits.substr(bcdDigits - decimals);
    // For an all-zero integer part the search returns npos, which min turns into the full length;
    // the empty rest then becomes a single "0".
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    if (integer.empty())
        integer.assign(1, '0');
    // Looks at all digits, fraction included, so "-0.05" keeps its sign and zero never gets one.
    const bool isZero = digits.find_first_not_of('0') == std::string::npos;
    std::string text;
    if (negative && !isZero)
        text.push_back('-');
    text.append(integer);
    if (decimals > 0) {
        text.push_back('.');
        text.append(fraction);
    }
    return text;
}

// Accepts an optional sign, digits and at most one point; one side of the point may be empty, as
// in ".5" or "5.", but not both. Extra decimals are refused rather than rounded, even when they
// are zeros: "1.500" does not fit a field with 2 decimals.
void encodeBcd(const Field &field, const Decimal &value, char *out)
{
    std::string_view text = value.text;
    const bool negative = !text.empty() && text.front() == '-';
    if (negative || (!text.empty() && text.front() == '+'))
        text.remove_prefix(1);
    const std::size_t point = text.find('.');
    std::string integer(text.substr(0, point));
    std::string fraction(point == std::string_view::npos ? std::string_view() : text.substr(point + 1));
    const auto decimals = static_cast<std::size_t>(field.size);
    const auto isDigits = [](const std::string &s) { return s.find_first_not_of("0123456789") == std::string::npos; };
    if ((integer.empty() && fraction.empty()) || !isDigits(integer) || !isDigits(fraction))
        refuse(field, "'" + value.text + "' is not a decimal number");
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    if (fraction.size() > decimals || integer.size() > bcdDigits - decimals)
        refuse(field, "'" + value.text + "' does not fit " + std::to_string(decimals) + " decimal places");
    fraction.resize(decimals, '0');
    // Both parts are padded to a fixed total of 32 digits. For "-12.5" with 2 decimals this is 28
    // zeros, then "12" and "50".
    const std::string digits = std::string(bcdDigits - decimals - integer.size(), '0') + integer + fraction;
    const bool isZero = digits.find_first_not_of('0') == std::string::npos;
    // "-0" is stored as plain zero, so zero has a single stored form.
    const bool storeNegative = negative && !isZero;

    std::string buffer(17, '\0');
    // The example "-12.5" gets head byte 42 hex (not null, 2 decimals, no positive bit) and ends
    // in ED AF; "12.5" gets C2 and ends in 12 50.
    bytes::putU8(buffer, 0,
        static_cast<std::uint8_t>(
            (storeNegative ? 0 : bcdPositive) | bcdNotNull | static_cast<std::uint8_t>(decimals)));
    for (std::size_t i = 0; i < bcdDigits; i += 2) {
        auto high = static_cast<std::uint8_t>(digits[i] - '0');
        auto low = static_cast<std::uint8_t>(digits[i + 1] - '0');
        if (storeNegative) {
            high ^= 0x0F;
            low ^= 0x0F;
        }
        bytes::putU8(buffer, 1 + i / 2, static_cast<std::uint8_t>((high << 4) | low));
    }
    std::copy(buffer.begin(), buffer.end(), out);
}

// Returns a reference into `value`, so it is valid only as long as that value lives.
template <typename T> const T &expect(const Field &field, const Value &value, const char *what)
{
    const T *held = std::get_if<T>(&value);
    if (!held)
        refuse(field, std::string("expects ") + what);
    return *held;
}

// Integers are accepted for floating-point fields, since every 32-bit integer is exact in a
// double. Infinities and NaN are refused.
double numberOf(const Field &field, const Value &value)
{
    if (const auto *integer = std::get_if<std::int32_t>(&value))
        return *integer;
    const double number = expect<double>(field, value, "a number");
    if (!std::isfinite(number))
        refuse(field, "cannot store a value that is not a finite number");
    return number;
}

} // namespace

// A running sum of field widths: fields of 10, 2 and 17 bytes start at 0, 10 and 12.
std::vector<std::size_t> fieldOffsets(const std::vector<Field> &fields)
{
    std::vector<std::size_t> offsets;
    std::size_t offset = 0;
    for (const Field &field : fields) {
        offsets.push_back(offset);
        offset += static_cast<std::size_t>(field.recordBytes());
    }
    return offsets;
}

// The field starts with the blob's first bytes and ends with the 10-byte descriptor, so a field of
// size 30 has 20 leader bytes. The leader is cut to the blob's length, which keeps padding out
// when a blob is shorter than that. The field size must be at least 10.
BlobRef decodeBlobField(const Field &field, std::string_view bytes)
{
    const std::size_t leaderBytes = static_cast<std::size_t>(field.size) - blobDescriptorBytes;
    BlobRef blob;
    blob.location = bytes::le32(bytes, leaderBytes);
    blob.length = bytes::le32(bytes, leaderBytes + 4);
    blob.modification = bytes::le16(bytes, leaderBytes + 8);
    blob.leader = std::string(bytes.substr(0, std::min<std::size_t>(leaderBytes, blob.length)));
    return blob;
}

void encodeBlobField(const Field &field, const BlobRef &blob, char *out)
{
    const std::size_t leaderBytes = static_cast<std::size_t>(field.size) - blobDescriptorBytes;
    std::string buffer(static_cast<std::size_t>(field.size), '\0');
    // A longer leader is cut to the room before the descriptor; a shorter one is followed by
    // zeros.
    buffer.replace(0, std::min(leaderBytes, blob.leader.size()), blob.leader.substr(0, leaderBytes));
    bytes::putLe32(buffer, leaderBytes, blob.location);
    bytes::putLe32(buffer, leaderBytes + 4, blob.length);
    bytes::putLe16(buffer, leaderBytes + 8, blob.modification);
    std::copy(buffer.begin(), buffer.end(), out);
}

Value decodeField(const Field &field, std::string_view data)
{
    // BCD is tested by its flags before the all-zero test because a NULL written by encodeScalar
    // still holds the decimals count and need not be all zeros.
    if (field.type == FieldType::Bcd) {
        if ((bytes::u8(data, 0) & (bcdPositive | bcdNotNull)) == 0)
            return {};
        return Decimal{decodeBcd(field, data)};
    }
    if (bytes::allZero(data))
        return {};
    switch (field.type) {
    case FieldType::Alpha:
        // A value that fills the field has no terminator; find then returns npos and the whole
        // field is taken.
        return std::string(data.substr(0, data.find('\0')));
    case FieldType::Bytes:
        return std::string(data);
    case FieldType::Short:
        return bytes::flippedInt(data, 0, 2);
    case FieldType::Long:
    case FieldType::AutoIncrement:
    case FieldType::Date:
    case FieldType::Time:
        return bytes::flippedInt(data, 0, 4);
    case FieldType::Number:
    case FieldType::Currency:
    case FieldType::Timestamp:
        return bytes::flippedDouble(data, 0);
    case FieldType::Logical:
        // False is stored as 80 hex, not 0, which has already been taken as NULL above.
        return bytes::u8(data, 0) != 0x80;
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic: {
        BlobRef blob = decodeBlobField(field, data);
        // A descriptor can have nonzero bytes, such as its modification number, and still describe
        // no data.
        if (blob.length == 0)
            return {};
        return blob;
    }
    case FieldType::Bcd:
        break;
    }
    return {};
}

void encodeScalar(const Field &field, const Value &value, char *out)
{
    // `out` is zero on entry, so for the other types leaving it alone already stores NULL.
    if (isNull(value)) {
        // The engine writes a blank BCD value as its decimals count alone.
        if (field.type == FieldType::Bcd)
            out[0] = static_cast<char>(field.size);
        return;
    }
    const auto width = static_cast<std::size_t>(field.recordBytes());
    std::string buffer(width, '\0');
    switch (field.type) {
    case FieldType::Alpha:
    case FieldType::Bytes: {
        // Like the original engine, a value longer than its field is cut to the field's size.
        const std::string &text = expect<std::string>(field, value, "text");
        buffer.replace(0, std::min(width, text.size()), text.substr(0, width));
        break;
    }
    case FieldType::Short: {
        const std::int32_t number = expect<std::int32_t>(field, value, "an integer");
        // The smallest value would be stored as all zeros, which reads back as NULL.
        if (number < -32767 || number > 32767)
            refuse(field, std::to_string(number) + " is out of range");
        bytes::putFlippedInt(buffer, 0, 2, number);
        break;
    }
    case FieldType::Long:
    case FieldType::AutoIncrement:
    case FieldType::Date:
    case FieldType::Time: {
        const std::int32_t number = expect<std::int32_t>(field, value, "an integer");
        if (number == std::numeric_limits<std::int32_t>::min())
            refuse(field, std::to_string(number) + " is out of range");
        bytes::putFlippedInt(buffer, 0, 4, number);
        break;
    }
    case FieldType::Number:
    case FieldType::Currency:
    case FieldType::Timestamp:
        bytes::putFlippedDouble(buffer, 0, numberOf(field, value));
        break;
    case FieldType::Logical:
        bytes::putU8(buffer, 0, expect<bool>(field, value, "true or false") ? 0x81 : 0x80);
        break;
    case FieldType::Bcd:
        // encodeBcd writes all 17 bytes to `out` itself; falling through to the final copy would
        // overwrite them with the empty buffer.
        encodeBcd(field, expect<Decimal>(field, value, "a decimal"), out);
        return;
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
        refuse(field, "a blob value is written through the table");
    }
    std::copy(buffer.begin(), buffer.end(), out);
}

} // namespace paradox
