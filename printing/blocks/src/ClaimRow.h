// Not API: what the header blocks read from the open claim's row, shared by both header units.
#pragma once

#include <db/Dataset.h>

#include <string>
#include <string_view>

namespace printing {

// The open claim's row of claims.db. Raises platform::DatabaseError when no claim is open.
db::Dataset &claimRow();

std::string claimText(std::string_view fieldName);
// The short date of a date field, or the empty text when it is null.
std::string claimDateText(std::string_view fieldName);
// "City, ST 12345" of the loss location, empty when there is no city. Unlike FormatCityStateZip it
// keeps a zip without a state, as the header always printed it.
std::string lossCityLine();
// "City, ST 12345" from three parts, left empty when the city is.
std::string headerCityLine(std::string_view city, std::string_view state, std::string_view zip);

} // namespace printing
