// The children of the preliminary and the final report, as data rows in writing order.
#pragma once

#include <string_view>
#include <vector>

namespace floodexport {

enum class ValueKind {
    Text, // the key's value
    Amount, // fixed, two decimals
    Date, // yyyymmdd, empty for the no-date mark
    FirstSet, // the text of the first set flag
    LastSet, // the text of the last set flag
    List, // the texts of all set flags, joined by ","
    Group, // an empty text and children
    TotalClaim, // the figure inside the total's text
    Difference, // the first amount minus the second
};

struct Flag
{
    std::string_view key;
    std::string_view text;
};

struct ElementRow
{
    std::string_view name;
    ValueKind kind;
    std::vector<Flag> keys;
    std::vector<ElementRow> children;
};

const std::vector<ElementRow> &preliminaryElements();
const std::vector<ElementRow> &finalElements();

} // namespace floodexport
