// The per-group figures of the summary details: overhead and profit, sales tax and ATP tax
// recomputed for one top-level group (or the ungrouped areas) from the estimate's settings, each
// group rounded on its own.
#pragma once

namespace db {
class Dataset;
}

namespace estimate {

struct DetailAmounts
{
    double rcv = 0;
    double nonRecoverable = 0;
    double recoverable = 0;
    double acv = 0;

    DetailAmounts &operator+=(const DetailAmounts &other);
};

struct DetailSettings
{
    bool isOPVariable = false;
    double overheadPercent = 0;
    double profitPercent = 0;
    int opBasis = 0;
    bool exclOPNRDep = false;
    bool isOPCumulative = false;
    bool useRate = false;
    bool incMat = false;
    bool incLab = false;
    bool incEquip = false;
    bool incO = false;
    bool incP = false;
    double salesTaxRate = 0;
    double atpPercent = 0;
    bool atpOverride = false;
    double atpRCV = 0;

    static DetailSettings read(db::Dataset &estimateRow);
    bool atpApplies() const { return atpRCV > 0 && !atpOverride; }
};

struct FooterInput
{
    DetailAmounts totals;
    DetailAmounts exclusions;
    // The included material, labour and equipment, before overhead and profit join them.
    double taxableRCV = 0;
    double taxableACV = 0;
    double atpBaseRCV = 0;
    double atpBaseACV = 0;
};

struct FooterFigures
{
    DetailAmounts overhead;
    DetailAmounts profit;
    double taxRCV = 0;
    double taxACV = 0;
    double atpRCV = 0;
    double atpACV = 0;
    double grandRCV = 0;
    double grandACV = 0;
};

// One of overhead or profit on a base at a rate given as a fraction.
DetailAmounts OverheadOrProfit(int opBasis, bool exclOPNRDep, const DetailAmounts &base, double rate);

FooterFigures ComputeFooter(const DetailSettings &settings, const FooterInput &input);

} // namespace estimate
