// How the estimate calculation finds and reads the claim tables, beside the steps in TableSteps.h.
#pragma once

#include "TableSteps.h"

#include <db/Dataset.h>

#include <filesystem>
#include <string_view>

namespace core {

// Whether the folder holds the table, its name matched without regard to case.
bool tableExists(const std::filesystem::path &folder, std::string_view fileName);

// The row's flag and integer, null read as false and 0; setAmount writes an amount.
inline bool flagOf(db::Dataset &row, std::string_view field)
{
    return row.fieldByName(field).asBoolean();
}
inline int integerOf(db::Dataset &row, std::string_view field)
{
    return row.fieldByName(field).asInteger();
}
inline void setAmount(db::Dataset &row, std::string_view field, double value)
{
    row.fieldByName(field).setAsFloat(value);
}

} // namespace core
