// The Condensed format's totals block: its rows worked out from the estimate row's figures, and the
// lines the block reserves at the foot of the last body page.
#pragma once

#include <string>
#include <vector>

namespace contractor {

enum class EstimateKind { Building, Aps, Contents };

// The figures the block reads, RCV side only where only RCV prints.
struct TotalsFigures
{
    EstimateKind kind = EstimateKind::Building;
    double rcv = 0;
    double overhead = 0; // O_RCV
    double profit = 0; // P_RCV
    double overheadPercent = 0;
    double profitPercent = 0;
    bool variableOverhead = false; // IsOpVariable
    bool additionalItems = false; // any ADD_ figure is not 0
    double additionalRcv = 0;
    bool salesTax = false; // any ST_ figure is not 0
    double salesTaxRcv = 0;
    double privilegeTax = 0; // APT_RCV
    bool privilegeTaxOverride = false; // APT_OR
    double privilegeTaxPercent = 0;
    double deductible = 0;
    bool showDeductible = false;
    double excludedRcv = 0; // XR
    bool excludedTrades = false; // XR, XA or XN + XRe is not 0
};

struct TotalsRow
{
    std::string label;
    double amount = 0;
    bool deduction = false; // printed in parentheses
    bool last = false; // bold, with the rule below
};

std::vector<TotalsRow> EstimateTotalsRows(const TotalsFigures &figures);
// The lines reserved, not the rows printed: the sign-off takes 13 lines when it prints.
int TotalsRowsReserved(const TotalsFigures &figures, bool signOff);

} // namespace contractor
