// The sections' keys in writing order, and the claim summary grid of the final report.
#pragma once

#include "printing/FloodIni.h"

#include <array>
#include <span>
#include <string_view>

namespace printing::flood {

struct KeyRow
{
    std::string_view section;
    std::string_view key;
    std::string_view prompt;
    AnswerConversion conversion;
};

// Every row of a section, in the order the keys are written.
std::span<const KeyRow> keyRows();

// The grid goes into the final report's keys right after this one.
inline constexpr std::string_view SummaryGridFollows = "CS_NotHabitable_5";

inline constexpr std::size_t GridColumns = 5;
// Bldg_Main, Bldg_APP, Cont_Main, Cont_APP, Totals
inline constexpr std::array<std::string_view, GridColumns> GridColumnNames = {
    "Bldg_Main", "Bldg_APP", "Cont_Main", "Cont_APP", "Totals"};

struct GridRow
{
    std::string_view name;
    std::array<std::string_view, GridColumns> prompts; // the standard form's prompt of each column
};

std::span<const GridRow> summaryGridRows();

} // namespace printing::flood
