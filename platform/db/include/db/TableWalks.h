// The few statements the programs ran through the engine's SQL, as walks over a dataset: counts
// and sums over the records a filter keeps, and deletes. Each walk leaves the dataset's filter,
// range and current record as it found them (a deleted current record excepted).
#pragma once

#include "db/Dataset.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace db {

// filter: in the dataset filter syntax; empty keeps every record of the current range.
std::size_t countWhere(Dataset &table, std::string_view filter);
// Null values add nothing.
std::vector<double> sumWhere(Dataset &table, const std::vector<std::string> &fields, std::string_view filter);
// Returns how many records were deleted; each delete is on disk when it returns.
std::size_t deleteWhere(Dataset &table, std::string_view filter);

} // namespace db
