// The calculators' prompt tables (not API): one row per prompt, the value rule beside it, and the
// notation their values share.
#pragma once

#include "EstimateValues.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace values {

// No value: the prompt is claimed but not found.
using Rule = std::optional<std::string> (*)();

struct PromptRule
{
    std::string_view prompt;
    Rule rule;
};

// The first row naming the prompt answers it.
inline bool claimPrompt(std::span<const PromptRule> rows, std::string_view upperPrompt, std::string &text, bool &found)
{
    for (const PromptRule &row : rows) {
        if (row.prompt != upperPrompt)
            continue;
        if (std::optional<std::string> value = row.rule()) {
            text = std::move(*value);
            found = true;
        }
        return true;
    }
    return false;
}

// Estimate columns that more than one family reads.
inline constexpr char VRCV[] = "VRCV";
inline constexpr char VACV[] = "VACV";
inline constexpr char RemovalProtection[] = "RemovalProtection";

using Figure = double core::EstimateCoverageFigures::*;

// Figure F of kind K in the money format; of 0 when the kind's estimate is not used on forms.
template <EstimateKind K, Figure F>
std::optional<std::string> figureOf()
{
    const std::optional<core::EstimateCoverageFigures> figures = FiguresOf(K);
    return MoneyText(figures ? (*figures).*F : 0);
}

template <EstimateKind K, const char *Column>
std::optional<std::string> moneyOf()
{
    return EstimateMoneyText(K, Column);
}

template <EstimateKind K>
std::optional<std::string> limitOf()
{
    return LimitText(K);
}

template <EstimateKind K>
std::optional<std::string> deductibleOf()
{
    return DeductibleText(K);
}

// The building's RCV up to its limit, the most the ICC coverage pays.
inline std::optional<std::string> iccAmountPaid()
{
    const std::optional<core::EstimateCoverageFigures> figures = FiguresOf(EstimateKind::Building);
    return MoneyText(figures ? std::min(figures->RCVTotal, figures->ActualLimit) : 0.0);
}

} // namespace values
