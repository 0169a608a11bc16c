#include "ClaimRow.h"

#include "printing/ReportBlocks.h"

#include <core/ClaimTables.h>
#include <text/Errors.h>
#include <text/Format.h>

namespace printing {

db::Dataset &claimRow()
{
    if (!core::ClaimTable || !core::ClaimTable->isActive())
        throw platform::DatabaseError("No claim is open: claims.db is not open on a claim row");
    return *core::ClaimTable;
}

std::string claimText(std::string_view fieldName)
{
    return claimRow().fieldByName(fieldName).asString();
}

std::string claimDateText(std::string_view fieldName)
{
    const db::Field date = claimRow().fieldByName(fieldName);
    return date.isNull() ? std::string() : text::DateToStr(date.asDateTime());
}

std::string headerCityLine(std::string_view city, std::string_view state, std::string_view zip)
{
    // Joined first and judged after: the header has always dropped the whole line when it starts
    // with the separator, which is exactly when the city is empty.
    const std::string line = std::string(city) + ", " + std::string(state) + " " + std::string(zip);
    return line.starts_with(',') ? std::string() : line;
}

std::string lossCityLine()
{
    return headerCityLine(claimText("lCity"), claimText("lstate"), claimText("lzip"));
}

} // namespace printing
