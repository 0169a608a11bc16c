/*
 * Works out the charges that come on top of an estimate's line-item totals (overhead and profit,
 * APT, add-ons, sales tax) and carries the result to the claim. The steps take their rates and
 * switches from the open estimate row and store their figures in a target row, which may be the
 * estimate itself or a sub-estimate. They depend on one another through the fields of that row:
 * add-ons may be based on overhead and profit, and the sales tax on both, so RecalculateEstimate
 * runs them in that order. It holds their posts back until the whole chain has succeeded, then
 * updates the claim.
 */
#include "core/EstimateRecalc.h"

#include "CalcTables.h"
#include "EstimateTypes.h"
#include "core/ClaimTables.h"
#include "core/Coverages.h"
#include "core/Misc_Funcs.h"

#include <set>
#include <string>
#include <utility>

namespace core {

namespace {

// The APT step, the exclusion sums asked for from outside and the final write of the estimate row
// report under this context too, not just overhead and profit.
constexpr ContextMessageId RetotalOPContext = EstimateContextBase + 60;
constexpr ContextMessageId RetotalAddonsContext = EstimateContextBase + 61;
constexpr ContextMessageId ClaimTotalsContext = GeneralDatabaseException;

// Overhead and profit bases.
constexpr int OnRCV = 0;
constexpr int OnACV = 1;
// The one basis that can give the charge a depreciation of its own; under the other two REC is 0
// and ACV equals RCV.
constexpr int OnRCVWithDepreciation = 2;

// Bases of a variable add-on.
constexpr int ApplyToRCV = 1;
constexpr int ApplyToACV = 2;
constexpr int ApplyToRCVWithOP = 3;
constexpr int ApplyToACVWithOP = 4;

double round2(double value)
{
    return RoundDecimals(2, value);
}

// Throws instead of returning null, so the steps can hold a reference; without an open estimate
// they stop before a charge field is set.
db::Dataset &estimateToRecalc()
{
    if (!EstimateTable || !EstimateTable->isActive())
        throw platform::DatabaseError("No estimate is open to recalculate");
    return *EstimateTable;
}

// The context of a step's failures in its chain.
ContextMessageId contextIn(RecalcChain chain, ContextMessageId estimateContext)
{
    return chain == RecalcChain::SubEstimate ? GeneralDatabaseException : estimateContext;
}

std::string estimateIdText()
{
    return std::to_string(integerOf(estimateToRecalc(), "UniqueTransaction"));
}

// The target row in edit for one step: posted by finish(); an error leaves it to the caller (in
// the estimate's own chain, to the row's change, which drops it).
class TargetEdit
{
public:
    TargetEdit(db::Dataset &target, ContextMessageId context)
        : m_target(target)
        , m_context(context)
    {
        requireSuccess(EditTableGuarded(&m_target, m_context));
    }
    // Has to be called on each path that succeeds, early returns included: no destructor posts the
    // row, so a step that leaves without it has its figures still unposted.
    void finish() { requireSuccess(PostTableGuarded(&m_target, m_context)); }

private:
    db::Dataset &m_target;
    const ContextMessageId m_context;
};

TradeTotals operator-(const TradeTotals &a, const TradeTotals &b)
{
    return {a.RCV - b.RCV, a.Recoverable - b.Recoverable, a.NonRecoverable - b.NonRecoverable, a.ACV - b.ACV};
}

// Overhead or profit ("O_" or "P_" fields) at `rate` on the base.
void setChargeOnBase(db::Dataset &target, const std::string &prefix, double rate, const TradeTotals &base)
{
    db::Dataset &estimate = estimateToRecalc();
    const std::string rcv = prefix + "RCV", rec = prefix + "REC", non = prefix + "NON", acv = prefix + "ACV";
    // With a rate of 0.10 on a base of RCV 1000, recoverable 150, non-recoverable 50 and ACV 800,
    // OnRCV charges 100 and OnACV 80, both without depreciation. An OPBasis outside the three
    // leaves RCV, REC and ACV as the row had them.
    switch (integerOf(estimate, "OPBasis")) {
    case OnRCV:
        setAmount(target, rcv, round2(rate * base.RCV));
        setAmount(target, rec, 0.0);
        setAmount(target, acv, amountOf(target, rcv));
        break;
    case OnACV:
        setAmount(target, rcv, round2(rate * base.ACV));
        setAmount(target, rec, 0.0);
        setAmount(target, acv, amountOf(target, rcv));
        break;
    case OnRCVWithDepreciation:
        setAmount(target, rcv, round2(rate * base.RCV));
        // On the same base the charge is 100. With the switch on, its depreciation is split into
        // NON 5 and REC 15, and ACV is 80. With it off, ACV is 80 as well, but the whole
        // difference of 20 goes to REC.
        if (flagOf(estimate, "ExclOPNRDep")) {
            setAmount(target, non, round2(rate * base.NonRecoverable));
            setAmount(target, rec, round2(rate * base.Recoverable));
            // Taken as the remainder so that ACV, REC and NON add up to RCV although those were
            // rounded one by one. At 0.10 on RCV 10.10, recoverable 0.24, non-recoverable 0.24 and
            // ACV 9.62 this gives 1.01 - 0.04 = 0.97, where rounding the ACV share by itself would
            // give 0.96.
            setAmount(target, acv, amountOf(target, rcv) - (amountOf(target, rec) + amountOf(target, non)));
        } else {
            setAmount(target, acv, round2(rate * base.ACV));
            setAmount(target, rec, amountOf(target, rcv) - amountOf(target, acv));
        }
        break;
    default:
        break;
    }
}

// The add-on sums of one group ("ADD_", "ADDT_", "ADDN_").
struct AddonSums
{
    double rcv = 0;
    double recoverable = 0;
    double nonRecoverable = 0;
    double acv = 0;

    // The whole depreciation goes to one side or the other, and ACV falls by it in both cases: a
    // value of 500 with a depreciation of 50 adds 500 to rcv and 450 to acv.
    void add(double value, double depreciation, bool recoverableDepreciation)
    {
        rcv += value;
        (recoverableDepreciation ? recoverable : nonRecoverable) += depreciation;
        acv += value - depreciation;
    }

    // Overwrites the group's four fields even when no add-on fell into it, so the zeros replace
    // the figures of an earlier run.
    void store(db::Dataset &target, const std::string &prefix) const
    {
        setAmount(target, prefix + "RCV", rcv);
        setAmount(target, prefix + "REC", recoverable);
        setAmount(target, prefix + "NON", nonRecoverable);
        setAmount(target, prefix + "ACV", acv);
    }
};

// Reads the target's own figures: its totals and, for the two WithOP bases, its overhead and
// profit must already be in the row. An unknown applyTo gives a base of 0, and the add-on then
// comes to 0.
double variableAddonBase(db::Dataset &target, int applyTo)
{
    switch (applyTo) {
    case ApplyToRCV:
        return amountOf(target, "RCV");
    case ApplyToACV:
        return amountOf(target, "ACV");
    case ApplyToRCVWithOP:
        return amountOf(target, "RCV") + amountOf(target, "O_RCV") + amountOf(target, "P_RCV");
    case ApplyToACVWithOP:
        return amountOf(target, "ACV") + amountOf(target, "O_ACV") + amountOf(target, "P_ACV");
    default:
        return 0.0;
    }
}

void setSalesTax(db::Dataset &target, double rcv, double recoverable, double nonRecoverable, double acv)
{
    setAmount(target, "ST_RCV", rcv);
    setAmount(target, "ST_REC", recoverable);
    setAmount(target, "ST_NON", nonRecoverable);
    setAmount(target, "ST_ACV", acv);
}

// Contents items carry their own sales tax, so normally nothing is calculated here and the summed
// STAmount fields are copied. ORST replaces the sum with the entered amount, which goes to the
// Normal totals alone; another mode gets zeros.
void setContentsSalesTax(db::Dataset &target, TotalsMode mode)
{
    db::Dataset &estimate = estimateToRecalc();
    if (!flagOf(estimate, "ORST")) {
        // The line items' own sales tax, as the totaller summed it.
        setSalesTax(target, amountOf(target, "STAmount"), amountOf(target, "STRDep"), amountOf(target, "STNRDep"),
            amountOf(target, "STACV"));
    } else if (mode == TotalsMode::Normal) {
        // There is a single entered figure, so it serves as both RCV and ACV and leaves no
        // depreciation.
        const double entered = amountOf(estimate, "UserRCV_ST");
        setSalesTax(target, entered, 0.0, 0.0, entered);
    } else {
        setSalesTax(target, 0.0, 0.0, 0.0, 0.0);
    }
}

// Adds up the groups whose switch is on in the estimate row and taxes the sum at SalesTaxRate
// percent. Overhead, profit and the taxable add-ons are read from the target, so this has to come
// after the steps that store them. Non-taxable add-ons (ADDN_) are not among the groups.
void setRateSalesTax(db::Dataset &target)
{
    db::Dataset &estimate = estimateToRecalc();
    // The prefixes are in capitals where subest.db declares Mat_, Lab_ and Equip_, so the field
    // lookup has to ignore case for them to be found.
    const std::pair<const char *, const char *> parts[] = {{"IncMat", "MAT_"}, {"IncLab", "LAB_"},
        {"IncEquip", "EQUIP_"}, {"IncO", "O_"}, {"IncP", "P_"}, {"IncAddon", "ADDT_"}};
    TradeTotals taxed;
    for (const auto &[switchField, prefix] : parts) {
        if (!flagOf(estimate, switchField))
            continue;
        const std::string group = prefix;
        taxed.RCV += amountOf(target, group + "RCV");
        taxed.Recoverable += amountOf(target, group + "REC");
        taxed.NonRecoverable += amountOf(target, group + "NON");
        taxed.ACV += amountOf(target, group + "ACV");
    }
    const double rate = amountOf(estimate, "SalesTaxRate") / 100;
    const double rcv = round2(rate * taxed.RCV);
    // At 8 percent on RCV 1000, recoverable 150, non-recoverable 50 and ACV 800 the tax is 80.
    // With the switch on it splits into REC 12, NON 4 and ACV 64; with it off ACV is 64 and the
    // remaining 16 is all REC.
    if (flagOf(estimate, "ExclSTNRDep")) {
        const double nonRecoverable = round2(rate * taxed.NonRecoverable);
        const double recoverable = round2(rate * taxed.Recoverable);
        setSalesTax(target, rcv, recoverable, nonRecoverable, rcv - (recoverable + nonRecoverable));
    } else {
        const double acv = round2(rate * taxed.ACV);
        setSalesTax(target, rcv, rcv - acv, 0.0, acv);
    }
}

// UseRate works in any mode, because the rate is applied to the target's own amounts. Entered tax
// belongs to the Normal totals; without a rate another mode gets zeros.
void setOtherSalesTax(db::Dataset &target, TotalsMode mode)
{
    db::Dataset &estimate = estimateToRecalc();
    if (flagOf(estimate, "UseRate")) {
        setRateSalesTax(target);
    } else if (mode == TotalsMode::Normal) {
        const double rcv = amountOf(estimate, "UserRCV_ST");
        const double acv = amountOf(estimate, "UserACV_ST");
        // The gap between the two entered figures counts as recoverable: 80 and 64 give a REC of
        // 16.
        setSalesTax(target, rcv, rcv - acv, 0.0, acv);
    } else {
        setSalesTax(target, 0.0, 0.0, 0.0, 0.0);
    }
}

using Cell = std::pair<int, int>;

// The excluded cells of the estimate in Trades.db: those of the asked trade are added to `sum`,
// all of them are returned. The table's position comes back.
std::set<Cell> addExcludedCells(
    db::Dataset &trades, int estimateId, int trade, const TKRVEstimate &totals, TradeTotals &sum)
{
    std::set<Cell> excluded;
    // The table belongs to the caller: its filter is left alone and rows of other estimates are
    // skipped one by one, but the walk moves its cursor, so the place is kept to go back to.
    const db::Bookmark place = trades.bookmark();
    for (trades.first(); !trades.eof(); trades.next()) {
        if (integerOf(trades, "EstimateID") != estimateId || !flagOf(trades, "IsExcluded"))
            continue;
        const Cell cell{integerOf(trades, "trade"), integerOf(trades, "subtrade")};
        excluded.insert(cell);
        if (trade >= 0 && cell.first != trade)
            continue;
        // Trades.db is keyed on estimate, trade and subtrade, so a cell turns up once and is not
        // added twice. A cell without line items gives zeros.
        sum.RCV += totals.GetCellRCV(AllCategories, cell.first, cell.second);
        sum.Recoverable += totals.GetCellRecoverable(AllCategories, cell.first, cell.second);
        sum.NonRecoverable += totals.GetCellNonRecoverable(AllCategories, cell.first, cell.second);
        sum.ACV += totals.GetCellACV(AllCategories, cell.first, cell.second);
    }
    if (place.isValid())
        trades.gotoBookmark(place);
    return excluded;
}

// Line items the adjuster left out one by one, unless their whole cell is left out already.
void addExcludedLineItems(const std::filesystem::path &folder, int estimateId, int trade,
    const std::set<Cell> &excludedCells, const TKRVEstimate &totals, TradeTotals &sum, ContextMessageId context)
{
    // An estimate without line items has none to leave out.
    if (!tableExists(folder, "repairs.db"))
        return;
    StepTable lineItems(folder, "repairs.db", context, {}, db::OpenMode::ReadOnly);
    // Trade 0 is a trade like any other: only a trade below 0 asks for all of them.
    std::string filter = "(estimate = " + std::to_string(estimateId) + ") and (printgraphspec = true)";
    if (trade >= 0)
        filter += " and (trade = " + std::to_string(trade) + ")";
    // No first() follows, so the loop relies on the filter leaving the cursor on the first
    // matching row.
    lineItems.setFilter(filter);
    const bool mold = totals.Mode == TotalsMode::Mold;
    for (; !lineItems->eof(); lineItems->next()) {
        db::Dataset &item = *lineItems;
        // The cell's totals already contain this line item. If a cell of 500 holds an excluded
        // item of 200, adding both would take 700 off the base.
        if (excludedCells.contains({integerOf(item, "trade"), integerOf(item, "subtrade")}))
            continue;
        // A line item has one depreciation figure, put wholly on the side its recoverable flag
        // names. Mold mode changes the amounts read, not the flag.
        const double depreciation = amountOf(item, mold ? "Mdepreciation" : "depreciation");
        sum.RCV += amountOf(item, mold ? "MRCV" : "RCV");
        (flagOf(item, "recoverable") ? sum.Recoverable : sum.NonRecoverable) += depreciation;
        sum.ACV += amountOf(item, mold ? "Macv" : "acv");
    }
    lineItems.close();
}

// RecalculateEstimate and GetExcludedTradeTotals work from this shared object and do not build it,
// so it has to be set before either is called.
const TKRVEstimate &currentTotals()
{
    if (!CurrentEstimateTotals)
        throw platform::DatabaseError("The totals of the estimate being printed have not been built");
    return *CurrentEstimateTotals;
}

// Whole gives the full amounts of the trade, or of the estimate when trade is below 0, with
// nothing left out. Otherwise the result is the left-out part: first the excluded cells, then the
// single line items outside those cells. The difference of the two calls is the base for overhead
// and profit.
TradeTotals sumExcludedTradeTotals(
    TradePart part, db::Dataset &trades, int trade, const TKRVEstimate &totals, ContextMessageId context)
{
    TradeTotals sum;
    if (part == TradePart::Whole) {
        if (trade < 0)
            return {totals.GetRCV(AllCategories), totals.GetRecoverable(AllCategories),
                totals.GetNonRecoverable(AllCategories), totals.GetACV(AllCategories)};
        return {totals.GetTradeRCV(AllCategories, trade), totals.GetTradeRecoverable(AllCategories, trade),
            totals.GetTradeNonRecoverable(AllCategories, trade), totals.GetTradeACV(AllCategories, trade)};
    }
    const int estimateId = integerOf(estimateToRecalc(), "UniqueTransaction");
    const std::set<Cell> excludedCells = addExcludedCells(trades, estimateId, trade, totals, sum);
    addExcludedLineItems(trades.databaseName(), estimateId, trade, excludedCells, totals, sum, context);
    return sum;
}

} // namespace

TradeTotals SumExcludedTradeTotals(TradePart part, db::Dataset &trades, int trade, const TKRVEstimate &totals)
{
    return sumExcludedTradeTotals(part, trades, trade, totals, RetotalOPContext);
}

TradeTotals GetExcludedTradeTotals(TradePart part, db::Dataset &trades, int trade)
{
    return SumExcludedTradeTotals(part, trades, trade, currentTotals());
}

// Charges overhead and profit on the whole totals less the excluded work, or keeps entered amounts
// when IsOPVariable is off. With an RCV of 10000, 2000 of it excluded, and 10 percent each on the
// RCV basis, overhead is 800 and profit 800, or 880 when profit is cumulative.
void RecalculateOverheadAndProfit(db::Dataset &target, const TKRVEstimate &totals, RecalcChain chain)
{
    db::Dataset &estimate = estimateToRecalc();
    const ContextMessageId context = contextIn(chain, RetotalOPContext);
    StepTable trades(target.databaseName(), "Trades.db", context);
    TargetEdit edit(target, context);
    // Cleared first because setChargeOnBase stores NON in just one of its branches; an old figure
    // would otherwise stay in the row.
    setAmount(target, "O_NON", 0.0);
    setAmount(target, "P_NON", 0.0);
    if (!flagOf(estimate, "IsOPVariable")) {
        // Entered amounts: only their cash value follows them.
        setAmount(target, "O_ACV", amountOf(target, "O_RCV") - amountOf(target, "O_REC"));
        setAmount(target, "P_ACV", amountOf(target, "P_RCV") - amountOf(target, "P_REC"));
        edit.finish();
        trades.close();
        return;
    }
    TradeTotals base = sumExcludedTradeTotals(TradePart::Whole, *trades, AllTrades, totals, context)
        - sumExcludedTradeTotals(TradePart::ExcludedOnly, *trades, AllTrades, totals, context);
    // Rates are kept to a hundredth of a percent: 12.344 percent becomes 0.1234.
    const double overheadRate = RoundDecimals(4, amountOf(estimate, "O_Percent") / 100);
    const double profitRate = RoundDecimals(4, amountOf(estimate, "P_Percent") / 100);
    setChargeOnBase(target, "O_", overheadRate, base);
    // The overhead is read back from the target, so its charge must be stored before this. All
    // four figures are raised because OPBasis decides later which of them the profit uses.
    if (flagOf(estimate, "IsOPCumulative")) {
        // Profit is then taken on the base and the overhead together.
        base.RCV += amountOf(target, "O_RCV");
        base.Recoverable += amountOf(target, "O_REC");
        base.NonRecoverable += amountOf(target, "O_NON");
        base.ACV += amountOf(target, "O_ACV");
    }
    setChargeOnBase(target, "P_", profitRate, base);
    edit.finish();
    trades.close();
}

void RecalculateAPT(db::Dataset &target, const TKRVEstimate &, AptOverride aptOverride, RecalcChain chain)
{
    db::Dataset &estimate = estimateToRecalc();
    TargetEdit edit(target, contextIn(chain, RetotalOPContext));
    // Covers the paths below that store nothing; REC and NON are not set again, so APT has no
    // depreciation.
    for (const char *field : {"APT_RCV", "APT_REC", "APT_NON", "APT_ACV"})
        setAmount(target, field, 0.0);
    const double rate = RoundDecimals(5, amountOf(estimate, "APT_Percent") / 100);
    // The override shuts the rate out even when its amount is not to be used, in which case APT
    // stays at 0.
    if (flagOf(estimate, "APT_OR")) {
        if (aptOverride == AptOverride::Use) {
            setAmount(target, "APT_RCV", amountOf(target, "APT_ORAmount"));
            setAmount(target, "APT_ACV", amountOf(target, "APT_RCV"));
        }
    } else if (rate != 0) {
        // Taken on the whole estimate's amounts, whichever row receives it.
        const double estimateBase =
            amountOf(estimate, "RCV") + amountOf(estimate, "O_RCV") + amountOf(estimate, "P_RCV");
        // With APT_Percent 2, APT_Basis 50 and an estimate of RCV 10000, overhead 1000 and profit
        // 1000, this is 0.02 * (0.5 * 12000) = 120.
        setAmount(target, "APT_RCV", round2(rate * (amountOf(estimate, "APT_Basis") / 100 * estimateBase)));
        setAmount(target, "APT_ACV", amountOf(target, "APT_RCV"));
    }
    edit.finish();
}

// Sums the estimate's add-ons except those marked remprot, and stores them as a whole and split by
// IsTaxable. The target goes into edit first, since variable add-ons are worked out from the
// amounts it holds.
void RecalculateAddons(db::Dataset &target, TotalsMode mode, RecalcChain chain)
{
    db::Dataset &estimate = estimateToRecalc();
    const ContextMessageId context = contextIn(chain, RetotalAddonsContext);
    TargetEdit edit(target, context);
    StepTable addons(estimate.databaseName(), "Addons.db", context);
    addons.setFilter("(EstimateID =" + estimateIdText() + ") and (remprot = False)");
    AddonSums all, taxable, nonTaxable;
    for (; !addons->eof(); addons->next()) {
        db::Dataset &addon = *addons;
        double value = 0;
        double depreciation = 0;
        bool counts = true;
        if (flagOf(addon, "IsVariableCost")) {
            value =
                round2(amountOf(addon, "Percentage") / 100 * variableAddonBase(target, integerOf(addon, "ApplyTo")));
            // An add-on row has one RCV field, so just the Normal run writes the worked-out value
            // back; a mold run on another base would overwrite the estimate's figure.
            if (mode == TotalsMode::Normal) {
                requireSuccess(EditTableGuarded(&addon, context));
                setAmount(addon, "RCV", value);
                setAmount(addon, "Depreciation", 0.0);
                requireSuccess(PostTableGuarded(&addon, context));
            }
        } else {
            value = amountOf(addon, "RCV");
            depreciation = amountOf(addon, "Depreciation");
            // An entered amount is the same in any mode, so it needs IsInMold to count for mold. A
            // variable add-on needs no such mark, as its value follows the target's own base.
            counts = mode == TotalsMode::Normal || flagOf(addon, "IsInMold");
        }
        if (!counts)
            continue;
        const bool recoverable = flagOf(addon, "IsRecoverable");
        all.add(value, depreciation, recoverable);
        (flagOf(addon, "IsTaxable") ? taxable : nonTaxable).add(value, depreciation, recoverable);
    }
    all.store(target, "ADD_");
    taxable.store(target, "ADDT_");
    nonTaxable.store(target, "ADDN_");
    edit.finish();
    addons.close();
}

// Sums the add-ons that RecalculateAddons leaves out, so they are in neither the ADD_ fields nor
// the taxed amounts. Their depreciation is not taken off, and the sum goes to the estimate row,
// not to a sub-estimate.
void RecalculateRemovalProtection()
{
    db::Dataset &estimate = estimateToRecalc();
    TargetEdit edit(estimate, RetotalAddonsContext);
    StepTable addons(estimate.databaseName(), "Addons.db", RetotalAddonsContext);
    addons.setFilter("(EstimateID =" + estimateIdText() + ") and (remprot = True)");
    double protection = 0;
    for (; !addons->eof(); addons->next())
        protection += amountOf(*addons, "RCV");
    setAmount(estimate, "RemovalProtection", protection);
    edit.finish();
    addons.close();
}

// Has to follow overhead, profit and add-ons, whose stored amounts may be taxed here. OrigEstType
// decides between the line items' own tax for contents and the rate or entered figures for other
// estimates.
void RecalculateSalesTax(db::Dataset &target, TotalsMode mode, RecalcChain chain)
{
    TargetEdit edit(target, contextIn(chain, RetotalAddonsContext));
    if (integerOf(estimateToRecalc(), "OrigEstType") == ContentsEstimate)
        setContentsSalesTax(target, mode);
    else
        setOtherSalesTax(target, mode);
    edit.finish();
}

// Does nothing without an open claim. The estimate's original type picks the pair of claim fields
// to fill; a type outside the three changes none of them.
void UpdateClaimTotals()
{
    if (!ClaimTable || !ClaimTable->isActive())
        return;
    const EstimateCoverageFigures figures = GetCurrentEstimateCoverageFigures(CoverageRecalc::RecalculateFirst);
    const char *rcvField = nullptr;
    const char *claimField = nullptr;
    switch (integerOf(estimateToRecalc(), "OrigEstType")) {
    case BuildingEstimate:
        rcvField = "Building_RCV";
        claimField = "Building_Claim";
        break;
    case APSEstimate:
        rcvField = "APS_RCV";
        claimField = "APS_Claim";
        break;
    case ContentsEstimate:
        rcvField = "Contents_RCV";
        claimField = "Contents_Claim";
        break;
    default:
        break;
    }
    db::Dataset &claim = *ClaimTable;
    // An edit the caller already has open is left open, so that its other changes are not posted
    // from here.
    const bool putIntoEdit = !claim.isEditing();
    if (putIntoEdit)
        requireSuccess(EditTableGuarded(&claim, ClaimTotalsContext));
    if (rcvField) {
        setAmount(claim, rcvField, figures.RCVTotal);
        setAmount(claim, claimField, figures.NetClaim);
    }
    if (putIntoEdit)
        requireSuccess(PostTableGuarded(&claim, ClaimTotalsContext));
}

// While updates are cached, the steps' posts stay in memory. A row that is caching already belongs
// to an outer change, so m_opened stays false and the destructor leaves its mode alone.
EstimateRowChange::EstimateRowChange(db::Dataset &row)
    : m_row(row)
    , m_opened(!row.cachedUpdates())
{
    if (m_opened)
        m_row.setCachedUpdates(true);
}

// Switching caching off drops what apply() has not written, which is how an exception in a step
// undoes the earlier ones.
EstimateRowChange::~EstimateRowChange()
{
    if (m_opened)
        m_row.setCachedUpdates(false);
}

// Has to be called once the last step has succeeded; the destructor does not write.
void EstimateRowChange::apply(ContextMessageId context)
{
    requireSuccess(ApplyUpdatesGuarded(&m_row, context));
}

void RecalculateEstimate()
{
    db::Dataset &estimate = estimateToRecalc();
    const TKRVEstimate &totals = currentTotals();
    {
        // A step that fails must not leave the steps before it on disk: the row would hold
        // charges taken on other figures than its neighbours'.
        EstimateRowChange change(estimate);
        RecalculateOverheadAndProfit(estimate, totals, RecalcChain::Estimate);
        RecalculateAPT(estimate, totals, AptOverride::Use, RecalcChain::Estimate);
        RecalculateAddons(estimate, TotalsMode::Normal, RecalcChain::Estimate);
        RecalculateRemovalProtection();
        RecalculateSalesTax(estimate, TotalsMode::Normal, RecalcChain::Estimate);
        change.apply(RetotalOPContext);
    }
    // Runs after the estimate's change is applied, so a failure here does not undo the
    // recalculated row.
    UpdateClaimTotals();
}

} // namespace core
