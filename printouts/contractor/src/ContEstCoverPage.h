// The contractor estimate's own cover-page blocks: insurance information, building valuation,
// estimate recap and estimate vitals. Each prints alone, its block's top given, in the font name
// the caller has set at 10 pt, so that a printout with a reduced cover page prints the ones it
// keeps. The frame, the title, the building information and the comments come from the estimate
// printouts' kit.
#pragma once

#include <db/Dataset.h>

#include <filesystem>
#include <optional>

namespace report {
class Canvas;
}

namespace contractor {

inline constexpr double InsuranceBlockHeight = 1.05; // inches
inline constexpr double ValuationBlockHeight = 1.35;
inline constexpr double RecapBlockHeight = 1.9;
inline constexpr double VitalsBlockHeight = 0.85;

// The recap's starting amounts, from the estimate row.
struct CoverFigures
{
    // The user's when overridden, else the estimate's coverage's.
    double deductible = 0;
    // RCV with the mold clean-up, overhead and profit.
    double estimateTotal = 0;
};
CoverFigures CoverPageFigures(db::Dataset &estimateRow);

// The valuation lines with a positive cost; with none the valuation block does not print.
int CountValuationLines(db::Dataset &estimateRow);

// Carrier, adjuster and claim from the claim row, the adjuster's phone from the phone book (empty
// when no entry plays the adjuster).
void PrintInsuranceInformation(report::Canvas &report, double top);

// A table of the three valuation lines under a bold heading, a double rule under the values and
// the bold total.
void PrintBuildingValuation(report::Canvas &report, db::Dataset &estimateRow, double top);

struct RecapRows
{
    bool privilegeTax = true; // the transaction privilege tax row, added to the total
    bool deductible = true; // the grand total and the deductible, when there is one
};
// One running column in the left half, from the estimate total down to the bold final total.
void PrintEstimateRecap(
    report::Canvas &report, db::Dataset &estimateRow, const CoverFigures &figures, const RecapRows &rows, double top);

// Database, location factors and mark-up of the claim's settings, price tables; at 8 pt, the
// font given back afterwards. Without a value for Show Overrides the third row holds only the
// local pricing table.
void PrintEstimateVitals(report::Canvas &report, db::Dataset &estimateRow, const std::filesystem::path &claimFolder,
    std::optional<bool> showOverrides, double top);

} // namespace contractor
