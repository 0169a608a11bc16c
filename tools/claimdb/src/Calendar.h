// Paradox day numbers (0001-01-01 is day 1, proleptic Gregorian, no lower or upper year bound)
// and the text forms the descriptions and dumps use for dates, times and timestamps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace claimdb {

constexpr std::int64_t MillisecondsPerDay = 86'400'000;

struct CivilDate
{
    std::int64_t year = 1; // astronomical: year 0 is 1 BC
    int month = 1;
    int day = 1;
    bool operator==(const CivilDate &) const = default;
};

std::int64_t dayNumber(const CivilDate &date);
CivilDate civilDate(std::int64_t dayNumber);

// "YYYY-MM-DD"; years outside 0..9999 in ISO expanded form ("-0001-12-31", "+10000-01-01").
std::string dateText(std::int64_t dayNumber);
// "HH:MM:SS.mmm" for 0..86 399 999 ms; any other value as the bare integer.
std::string timeText(std::int64_t milliseconds);
// "YYYY-MM-DDTHH:MM:SS.mmm", rounded to whole milliseconds.
std::string timestampText(double milliseconds);

// The inverses; nullopt for text that is not in the form or names no real day or time.
std::optional<std::int64_t> parseDate(std::string_view text);
// "HH:MM:SS.mmm" or "HH:MM:SS".
std::optional<std::int64_t> parseTime(std::string_view text);
std::optional<std::int64_t> parseTimestamp(std::string_view text);

} // namespace claimdb
