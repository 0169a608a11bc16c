/*
 * Answers the prompts of the short form, property loss notice, CIGNA and P.I.L.R. reports from
 * constant tables. Each Calc function passes the prompt to claimPrompt, which runs the rule of the
 * matching row only, so an estimate is read when its value is asked for. The rules take limits,
 * deductibles, raw estimate columns or computed figures and return finished text. The coverage
 * table serves two reports, and no value is kept here between calls.
 */
#include "Calculators.h"
#include "PromptRules.h"

#include <text/Format.h>

#include <array>
#include <optional>

namespace values {

namespace {

// Fixed notation keeps one digit after the point for whole numbers too, so 1850 reads as 1850.0.
std::string oneDecimal(double value)
{
    return text::FloatToStrF(value, text::TFloatFormat::ffFixed, 15, 1);
}

// The area is spread over three columns of the building estimate: 1200, 600 and 50 give 1850.
double squareFeet()
{
    return EstimateFieldValue(EstimateKind::Building, "VSQFT1") + EstimateFieldValue(EstimateKind::Building, "VSQFT2")
        + EstimateFieldValue(EstimateKind::Building, "VSQFT3");
}

// Takes the amount from a column of the estimate, whereas acvTotalText takes it from the computed
// figures.
std::string valueText(EstimateKind kind, std::string_view column)
{
    return MoneyText(EstimateFieldValue(kind, column));
}

// The building's (or the contents') actual cash value loss before salvage and deductible.
std::string acvTotalText(EstimateKind kind)
{
    // Without figures the text is the money form of 0, so the prompt still counts as found.
    const std::optional<core::EstimateCoverageFigures> figures = FiguresOf(kind);
    return MoneyText(figures ? figures->ACVTotal : 0);
}

std::optional<std::string> pricePerSquareFoot()
{
    const double feet = squareFeet();
    const double replacementCost = EstimateFieldValue(EstimateKind::Building, "VRCV");
    // Both amounts must be positive: a zero area would divide by zero, and a zero cost gives no
    // price. A cost of 300000 over 2000 square feet gives 150. Otherwise the empty optional makes
    // claimPrompt claim the prompt without marking it found.
    if (feet > 0 && replacementCost > 0)
        return MoneyText(replacementCost / feet);
    return std::nullopt;
}

// The lambdas wrap their text in std::optional because a lambda converts to the Rule pointer only
// if its return type is exactly the one Rule declares.
const std::array coverageRows{
    PromptRule{"BUILDING COVERAGE", [] { return std::optional(LimitText(EstimateKind::Building)); }},
    PromptRule{"BUILDING DEDUCTIBLE", [] { return std::optional(DeductibleText(EstimateKind::Building)); }},
    PromptRule{"A.P.S. COVERAGE", [] { return std::optional(LimitText(EstimateKind::Aps)); }},
    PromptRule{"A.P.S. DEDUCTIBLE", [] { return std::optional(DeductibleText(EstimateKind::Aps)); }},
    PromptRule{"CONTENTS COVERAGE", [] { return std::optional(LimitText(EstimateKind::Contents)); }},
    PromptRule{"CONTENTS DEDUCTIBLE", [] { return std::optional(DeductibleText(EstimateKind::Contents)); }},
    PromptRule{"A.L.E. COVERAGE", [] { return std::optional(LimitText(EstimateKind::Ale)); }},
    PromptRule{"A.L.E. DEDUCTIBLE", [] { return std::optional(DeductibleText(EstimateKind::Ale)); }},
};

// None of these prompts is also in coverageRows, so the order of the two lookups in
// CalcShortFormReport does not affect an answer. A prompt added to both would be answered from
// here.
const std::array shortFormRows{
    PromptRule{"BUILDING TYPE", [] { return std::optional(EstimateFieldText(EstimateKind::Building, "TypeOfRisk")); }},
    PromptRule{"BUILDING AGE", [] { return std::optional(EstimateFieldText(EstimateKind::Building, "Age")); }},
    PromptRule{"LIVING AREA", [] { return std::optional(oneDecimal(squareFeet())); }},
    PromptRule{"REPLACEMENT COST", [] { return std::optional(valueText(EstimateKind::Building, "VRCV")); }},
    PromptRule{"DEPRECIATION", [] { return std::optional(valueText(EstimateKind::Building, "VDEP")); }},
};

// LIVING AREA of the short form and SF.TOTAL here share squareFeet, so a change to the area
// changes both reports and the price per square foot.
const std::array cignaRows{
    PromptRule{"AGE OF BUILDING", [] { return std::optional(EstimateFieldText(EstimateKind::Building, "Age")); }},
    PromptRule{"APS. COVERAGE AMT.", [] { return std::optional(LimitText(EstimateKind::Aps)); }},
    PromptRule{"PRICE PER SF", pricePerSquareFoot},
    PromptRule{"SF.TOTAL", [] { return std::optional(oneDecimal(squareFeet())); }},
    PromptRule{"BLDG.RC TOTAL", [] { return std::optional(valueText(EstimateKind::Building, "VRCV")); }},
    PromptRule{"BLDG.ACV TOTAL", [] { return std::optional(valueText(EstimateKind::Building, "VACV")); }},
};

// Several prompts share a value: both building insurance prompts give the building limit, and both
// contents prompts the contents limit. The contents amounts have their own column names, EstUPPRCV
// and EstUPPACV, in place of VRCV and VACV.
const std::array pilrRows{
    PromptRule{"BUILDING POLICY AMT", [] { return std::optional(LimitText(EstimateKind::Building)); }},
    PromptRule{"TOTAL BLDG INSURANCE", [] { return std::optional(LimitText(EstimateKind::Building)); }},
    PromptRule{"CONTENTS POLICY AMT", [] { return std::optional(LimitText(EstimateKind::Contents)); }},
    PromptRule{"TOT CONTENTS", [] { return std::optional(LimitText(EstimateKind::Contents)); }},
    PromptRule{"RCV BLDG AMT", [] { return std::optional(valueText(EstimateKind::Building, "VRCV")); }},
    PromptRule{"RCV CONT AMT", [] { return std::optional(valueText(EstimateKind::Contents, "EstUPPRCV")); }},
    PromptRule{"ACV BLDG AMT", [] { return std::optional(valueText(EstimateKind::Building, "VACV")); }},
    PromptRule{"ACV CONT AMT", [] { return std::optional(valueText(EstimateKind::Contents, "EstUPPACV")); }},
    PromptRule{"CLAIM PAYABLE BLDG", [] { return std::optional(acvTotalText(EstimateKind::Building)); }},
    PromptRule{"CLAIM PAYABLE CONT", [] { return std::optional(acvTotalText(EstimateKind::Contents)); }},
};

} // namespace

bool CalcShortFormReport(std::string_view upperPrompt, std::string &text, bool &found)
{
    // The second table is searched only if the first has no row for the prompt.
    return claimPrompt(shortFormRows, upperPrompt, text, found) || claimPrompt(coverageRows, upperPrompt, text, found);
}

bool CalcPropertyLossNotice(std::string_view upperPrompt, std::string &text, bool &found)
{
    // Prompts outside the coverage table return false and so pass on to the generic claim fields.
    return claimPrompt(coverageRows, upperPrompt, text, found);
}

bool CalcCignaReport(std::string_view upperPrompt, std::string &text, bool &found)
{
    // PRICE PER SF is claimed even when it has no value, so the generic fields are not asked for
    // it.
    return claimPrompt(cignaRows, upperPrompt, text, found);
}

bool CalcPilrReport(std::string_view upperPrompt, std::string &text, bool &found)
{
    return claimPrompt(pilrRows, upperPrompt, text, found);
}

} // namespace values
