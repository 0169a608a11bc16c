/*
 * Maps field types to their schema letters and back, and answers simple questions about fields and
 * schemas. Both letter lookups search one table, so they cannot disagree.
 */
#include "paradox/Table.h"

#include <array>
#include <utility>

namespace paradox {

namespace {

// Types and letters must each appear once, since the lookups stop at the first match. A new type
// needs a row and a larger array size.
constexpr std::array<std::pair<FieldType, char>, 17> typeLetters{{
    {FieldType::Alpha, 'A'},
    {FieldType::Date, 'D'},
    {FieldType::Short, 'S'},
    {FieldType::Long, 'I'},
    {FieldType::Currency, '$'},
    {FieldType::Number, 'N'},
    {FieldType::Logical, 'L'},
    {FieldType::Memo, 'M'},
    {FieldType::Blob, 'B'},
    {FieldType::FormattedMemo, 'F'},
    {FieldType::Ole, 'O'},
    {FieldType::Graphic, 'G'},
    {FieldType::Time, 'T'},
    {FieldType::Timestamp, '@'},
    {FieldType::AutoIncrement, '+'},
    {FieldType::Bcd, '#'},
    {FieldType::Bytes, 'Y'},
}};

} // namespace

char typeLetter(FieldType type)
{
    for (const auto &[candidate, letter] : typeLetters)
        if (candidate == type)
            return letter;
    return '?';
}

// Case matters: 'A' is found, 'a' gives nullopt.
std::optional<FieldType> fieldTypeFromLetter(char letter)
{
    for (const auto &[type, candidate] : typeLetters)
        if (candidate == letter)
            return type;
    return std::nullopt;
}

bool isBlobType(FieldType type)
{
    switch (type) {
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
        return true;
    default:
        return false;
    }
}

int Field::recordBytes() const
{
    // For BCD, `size` is the number of decimals, not the width, which is fixed at 17 bytes.
    return type == FieldType::Bcd ? 17 : size;
}

// Names are compared exactly, case included; with duplicates the first field wins.
std::optional<std::size_t> Schema::fieldIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name)
            return i;
    return std::nullopt;
}

} // namespace paradox
