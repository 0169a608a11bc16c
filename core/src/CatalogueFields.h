// Field builders for the table descriptions of the claim, estimate and cost catalogues (not API).
// Amounts are currency fields, percents, quantities and measures plain numbers, kinds and ids
// long integers.
#pragma once

#include <paradox/Table.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace core::catalogue {

using paradox::FieldType;

inline paradox::Field alpha(std::string name, int width)
{
    return {std::move(name), FieldType::Alpha, width};
}
inline paradox::Field integer(std::string name)
{
    return {std::move(name), FieldType::Long, 4};
}
inline paradox::Field shortInteger(std::string name)
{
    return {std::move(name), FieldType::Short, 2};
}
inline paradox::Field number(std::string name)
{
    return {std::move(name), FieldType::Number, 8};
}
inline paradox::Field amount(std::string name)
{
    return {std::move(name), FieldType::Currency, 8};
}
inline paradox::Field flag(std::string name)
{
    return {std::move(name), FieldType::Logical, 1};
}

// Appends one field of `type` per name. REQUIRES: type is Logical, Long, Number or Currency.
inline void add(std::vector<paradox::Field> &fields, FieldType type, std::initializer_list<const char *> names)
{
    const int size = type == FieldType::Logical ? 1 : type == FieldType::Long ? 4 : 8;
    for (const char *name : names)
        fields.push_back({name, type, size});
}

} // namespace core::catalogue
