/*
 * Builds the lines and totals of a building cost valuation from database tables and shows them on
 * the form's pages. Component lines come from the structure table and are followed by up to three
 * computed deductions; add-ons and built-ins share one table, split by a kind filter. The totals
 * add these groups, and depreciation and the trade split are taken from the sum. The getters work
 * by moving shared table cursors, ranges and filters, so each one positions its table before
 * reading, and a row found by one call doesn't outlast the next.
 */
#include "valuation/TVCostForm1.h"

#include "EngineSupport.h"

#include <core/Misc_Funcs.h>
#include <printing/ReportBlocks.h>
#include <text/Errors.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <QLabel>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

namespace valuation {

namespace {

// Share of the component value that goes into foundation work, deducted for a basement.
constexpr double FoundationShare = 0.037;

// The extra line at extra position k (columns) for the flags basement + 2 slab + 4 metro (rows).
constexpr int ExtraLines[8][3] = {
    {3, 3, 3},
    {0, 3, 3},
    {1, 3, 3},
    {0, 1, 3},
    {2, 3, 3},
    {0, 2, 3},
    {1, 2, 3},
    {0, 1, 2},
};

// Ties a costing method's name, as the catalogue spells it, to the format of the text that follows
// an item's description.
struct CostMethod
{
    const char *name;
    const char *suffix;
};

// The order matters: addonSuffix switches on the index and takes entry 5 directly as its fallback.
// Each pattern also fixes the number and types of the arguments passed there, so a new or moved
// entry needs the switch changed with it.
constexpr CostMethod CostMethods[] = {
    {"% of Main", " (%d of %dSF @ %s/SF)"},
    {"Factor", " (%d of %f %s %dSF @ %s/SF)"},
    {"Unit Area", " (%d of %dSF @ %s/SF)"},
    {"Quality Area", " (%d of %dSF @ %s/SF)"},
    {"Sq. Ft. Area", " (%d of %dSF @ %s/SF)"},
    {"Each", " (%d @ %s)"},
    {"MF Bathroom", ""},
    {"Elevator", ""},
};
// Must equal the number of entries above. It bounds the search in CostMethodIndex and is also its
// answer for a name not in the table.
constexpr int UnknownCostMethod = 8;

std::string moneyText(double value, int precision = 18)
{
    return text::FloatToStrF(value, text::ffCurrency, precision, 2);
}

} // namespace

// ---- Component lines ------------------------------------------------------------------------------

int TVCostForm1::GetComponentCount()
{
    return wrapped("GetComponentCount", [this] {
        // Using the same key at both ends limits the table to the rows of this valuation. The
        // range is lifted again after counting, so callers count first and position the table
        // afterwards.
        StructValueTable.setRange({FDatabaseKey}, {FDatabaseKey});
        const auto count = static_cast<int>(StructValueTable.recordCount());
        StructValueTable.cancelRange();
        return count;
    });
}

// Table rows plus one line for each deduction that applies: 5 components with a basement and a
// location outside the metro area give 7 lines.
int TVCostForm1::GetTotalComponentCount()
{
    return GetComponentCount() + (GetSubtractBasementCost() ? 1 : 0) + (GetBuildingSlabDeduct() ? 1 : 0)
        + (GetBuildingOutsideMetro() ? 1 : 0);
}

// Translates a line position past the table rows into the kind of deduction printed there. With 5
// components and the basement and metro flags set, the row is 1 + 4 = 5, so position 6 gives entry
// 0, position 7 gives entry 2 and position 8 gives entry 3, which stands for no line.
int TVCostForm1::ExtraFromPos(int n)
{
    const int k = n - GetComponentCount();
    if (k < 1 || k > 3)
        return NoExtra;
    // The weights 1, 2 and 4 must match the row order of ExtraLines. The check above keeps k - 1
    // within its three columns.
    const int row =
        (GetSubtractBasementCost() ? 1 : 0) + (GetBuildingSlabDeduct() ? 2 : 0) + (GetBuildingOutsideMetro() ? 4 : 0);
    return ExtraLines[row][k - 1];
}

// Positions count from 1, so n = 1 stays on the first row. The range is left set on return, which
// keeps the cursor among this valuation's rows while the caller reads fields.
void TVCostForm1::StructValueTableByPos(int n)
{
    wrapped("StructValueTableByPos", [&] {
        StructValueTable.setRange({FDatabaseKey}, {FDatabaseKey});
        StructValueTable.first();
        for (int step = 1; step < n && !StructValueTable.eof(); ++step)
            StructValueTable.next();
        // Past the last row it stays on the last row.
        if (StructValueTable.eof() && !StructValueTable.isEmpty())
            StructValueTable.last();
    });
}

// Finds a row by its stored component index, not by its position on the printout. The range left
// by StructValueTableByPos is dropped first so that the key is looked up in the whole table. A
// missing row throws instead of leaving the caller on some other row.
void TVCostForm1::SeekStructValueTable(std::int32_t componentIndex)
{
    wrapped("SeekStructValueTable", [this] { CheckAssigned(&StructValueTable); });
    StructValueTable.cancelRange();
    if (!StructValueTable.findKey({FDatabaseKey, componentIndex}))
        throw platform::Error(text::Format("%d %d not found in Structure Value Table", {FDatabaseKey, componentIndex}));
}

// Positions up to the component count read the table, and the ones after it are resolved through
// ExtraFromPos. A position beyond the last deduction gives an empty name.
std::string TVCostForm1::GetComponentNameByPos(int n)
{
    return wrapped("GetComponentNameByPos", [&]() -> std::string {
        if (n <= GetComponentCount()) {
            StructValueTableByPos(n);
            return StructValueTable.fieldByName("ComponentName").asString();
        }
        switch (ExtraFromPos(n)) {
        case Foundation:
            return "Foundation";
        case Slab:
            return "Slab";
        case Adjustment:
            return "Adjustment";
        default:
            return {};
        }
    });
}

std::string TVCostForm1::GetComponentNameByIndex(std::int32_t componentIndex)
{
    return wrapped("GetComponentNameByIndex", [&] {
        SeekStructValueTable(componentIndex);
        return StructValueTable.fieldByName("ComponentName").asString();
    });
}

// The 3.7% in the foundation text is typed in and has to be changed together with FoundationShare.
// The other two percentages are read from the strategy fields, and the doubled percent sign in
// their formats prints as one.
std::string TVCostForm1::extraLineText(int extra)
{
    switch (extra) {
    case Foundation:
        return "Deduct 3.7% of total component value for foundation related construction items.";
    case Slab:
        return text::Format(
            "Deduct %4.1f%% for area of building on slab.", {strategyField("AreaOnSlabDecPct").asFloat()});
    case Adjustment:
        return text::Format(
            "Deduct %4.1f%% for building outside metropolitan area.", {strategyField("OutOfMetroDecPct").asFloat()});
    default:
        return {};
    }
}

std::string TVCostForm1::GetComponentText(int n)
{
    try {
        if (n <= GetComponentCount()) {
            StructValueTableByPos(n);
            return StructValueTable.fieldByName("ComponentText").asText();
        }
        return extraLineText(ExtraFromPos(n));
    } catch (const std::exception &) {
        // The line prints with this in place of its description; the cost says what went wrong.
        return "Error";
    }
}

// Gives the amount of one line, with deductions as negative numbers. Each deduction is a share of
// the plain component subtotal, so they don't compound: on 200,000 the foundation line is -7,400,
// and a slab ratio of 0.95 gives -10,000 whether or not the foundation line is present.
double TVCostForm1::GetComponentCostByPos(int n)
{
    return wrapped("GetComponentCostByPos", [&] {
        double cost = 0;
        if (n <= GetComponentCount()) {
            StructValueTableByPos(n);
            // An override replaces the calculated cost completely; the two are not combined.
            cost = StructValueTable.fieldByName("UseOverride").asBoolean()
                ? StructValueTable.fieldByName("OverrideCost").asFloat()
                : StructValueTable.fieldByName("ComponentCost").asFloat();
        } else {
            switch (ExtraFromPos(n)) {
            case Foundation:
                // GetComponentSubtotal calls back into this method, but only for positions up to
                // the component count. Those take the table branch above, so the recursion ends
                // after one level.
                cost = -FoundationShare * GetComponentSubtotal();
                break;
            case Slab:
                cost = -(1 - GetSlabSqFtRatio()) * GetComponentSubtotal();
                break;
            case Adjustment:
                cost = -(1 - GetOutsideMetroRatio()) * GetComponentSubtotal();
                break;
            default:
                break;
            }
        }
        // Rounding happens per line, so totals add up the same cents that are printed.
        return core::RoundDecimals(2, cost);
    });
}

std::string TVCostForm1::GetComponentCostTextByPos(int n)
{
    std::string result = moneyText(GetComponentCostByPos(n));
    // Amounts line up on their last digit whether or not the regional settings close a negative
    // amount with a parenthesis.
    if (result.empty() || result.back() != ')')
        result += ' ';
    return result;
}

// Picks between override and calculated cost as the lookup by position does, but returns the
// stored value without rounding it to cents. An unknown index throws.
double TVCostForm1::GetComponentCostByIndex(std::int32_t componentIndex)
{
    return wrapped("GetComponentCostByIndex", [&] {
        SeekStructValueTable(componentIndex);
        return StructValueTable.fieldByName("UseOverride").asBoolean()
            ? StructValueTable.fieldByName("OverrideCost").asFloat()
            : StructValueTable.fieldByName("ComponentCost").asFloat();
    });
}

// Only meaningful for table lines. StructValueTableByPos stops on the last row, so a deduction's
// position would report that row's flag; UpdateComponentPage therefore compares n with the
// component count first.
bool TVCostForm1::GetComponentCostIsOverrideByPos(int n)
{
    return wrapped("GetComponentCostIsOverrideByPos", [&] {
        StructValueTableByPos(n);
        return StructValueTable.fieldByName("UseOverride").asBoolean();
    });
}

bool TVCostForm1::GetComponentCostIsOverrideByIndex(std::int32_t componentIndex)
{
    return wrapped("GetComponentCostIsOverrideByIndex", [&] {
        SeekStructValueTable(componentIndex);
        return StructValueTable.fieldByName("UseOverride").asBoolean();
    });
}

// Takes a table line's position, from 1 to GetComponentCount; deductions have no row and so no
// factor of their own.
double TVCostForm1::GetComponentAdjFactorByPos(int n)
{
    return wrapped("GetComponentAdjFactorByPos", [&] {
        StructValueTableByPos(n);
        return StructValueTable.fieldByName("BaseAdjustment").asFloat();
    });
}

// Sums the table lines only. The loop must not run to GetTotalComponentCount, because the
// deductions are computed from this subtotal and would call it again without end.
double TVCostForm1::GetComponentSubtotal()
{
    double total = 0;
    const int count = GetComponentCount();
    for (int n = 1; n <= count; ++n)
        total += GetComponentCostByPos(n);
    return total;
}

// Adds the deductions to the components; as they are already negative, a plain sum is right.
// Components of 200,000 with only the foundation line give 192,600.
double TVCostForm1::GetTotalComponentValue()
{
    double total = 0;
    const int count = GetTotalComponentCount();
    for (int n = 1; n <= count; ++n)
        total += GetComponentCostByPos(n);
    return total;
}

std::string TVCostForm1::GetTotalComponentValueText()
{
    return moneyText(GetTotalComponentValue());
}

// Shared by the component, add-on and built-in rates. A total of 300,000 over an area of 1,500
// gives 200; if that area is per unit and there are 4 units, it gives 50.
double TVCostForm1::perSquareFoot(double total)
{
    const double area = GetArea();
    // Written as a negated comparison so that a NaN area also returns 0, along with zero and
    // negative ones.
    if (!(area > 0))
        return 0;
    if (!GetAreaIsPerUnit())
        return total / area;
    // A per-unit building of no units has no value per square foot: 0, as for no area.
    const std::int32_t units = GetUnits();
    return units > 0 ? total / area / units : 0.0;
}

double TVCostForm1::GetTotalComponentSFValue()
{
    return perSquareFoot(GetTotalComponentValue());
}

// ---- Add-ons and built-ins ------------------------------------------------------------------------

void TVCostForm1::SetUserAddonFilter(int kind)
{
    wrapped("SetUserAddonFilter", [&] {
        // Add-ons and built-ins lie in the same table, so the kind is part of the filter along
        // with the valuation's key.
        const std::string filter = text::Format("(DBKey = %d) AND (AddonBuiltinType = %d)", {FDatabaseKey, kind});
        // Loops ask for the same kind line after line; comparing the text first saves filtering
        // the table again on each call.
        if (UserAddonTable.isActive() && filter != m_addonFilter) {
            UserAddonTable.setFilter(filter);
            UserAddonTable.setFiltered(true);
        }
        m_addonFilter = filter;
    });
}

// Here n counts from 0, unlike component positions, and refers to the filtered rows, so
// SetUserAddonFilter must run first. With three rows, n = 2 reaches the last one and n = 3 runs
// off the end and throws.
void TVCostForm1::SeekAddonTable(int n)
{
    wrapped("SeekAddonTable", [&] {
        UserAddonTable.first();
        for (int step = 0; step < n && !UserAddonTable.eof(); ++step)
            UserAddonTable.next();
        if (UserAddonTable.eof())
            throw platform::Error(text::Format("%d %d not found in Addon Table", {FDatabaseKey, n}));
        // Brings the cost catalogue to the same item, because addonSuffix reads the method and
        // factor text from its current row. If the item has no catalogue entry, the catalogue goes
        // back to the row it was on.
        db::Dataset &catalogue = costTable(CostTableId::Addon1);
        if (catalogue.isActive()) {
            const db::Bookmark kept = catalogue.bookmark();
            if (!catalogue.findKey({UserAddonTable.fieldByName("GroupIndex").asInteger(),
                    UserAddonTable.fieldByName("ItemIndex").asInteger()})
                && kept.isValid())
                catalogue.gotoBookmark(kept);
        }
    });
}

int TVCostForm1::GetAddonBuiltinCount(int kind)
{
    return wrapped("GetAddonBuiltinCount", [&] {
        SetUserAddonFilter(kind);
        int count = 0;
        // Counting walks the filtered rows and leaves the cursor at the end, so a caller has to
        // seek again before reading a field.
        for (UserAddonTable.first(); !UserAddonTable.eof(); UserAddonTable.next())
            ++count;
        return count;
    });
}

std::string TVCostForm1::GetAddonBuiltinText(int kind, int n)
{
    return wrapped("GetAddonBuiltinText", [&]() -> std::string {
        SetUserAddonFilter(kind);
        // Only the seek and the read are covered here: a line that can't be found yields a
        // placeholder text, while a failure to set the filter still reaches the caller.
        try {
            SeekAddonTable(n);
            return UserAddonTable.fieldByName("Description").asString();
        } catch (const std::exception &) {
            return "Error";
        }
    });
}

// The comparison ignores case. The result indexes CostMethods only when it is below
// UnknownCostMethod; the caller must handle that value separately.
int TVCostForm1::CostMethodIndex(std::string_view name)
{
    for (int index = 0; index < UnknownCostMethod; ++index) {
        if (text::SameText(name, CostMethods[index].name))
            return index;
    }
    return UnknownCostMethod;
}

// Describes how the current item was priced. It takes no position and reads both tables where they
// stand, so SeekAddonTable must have run for the item. A quantity of 2, a Dim1 of 400 and a unit
// cost of 6,000 under "Unit Area" read as 2 of 400SF at 15.00 per SF.
std::string TVCostForm1::addonSuffix()
{
    const std::int32_t quantity = UserAddonTable.fieldByName("Quantity").asInteger();
    const double unitCost = UserAddonTable.fieldByName("UnitCost").asFloat();
    db::Dataset &catalogue = costTable(CostTableId::Addon1);
    // An item without a catalogue row, or read without cost data (no catalogue to name its
    // method), shows what it was priced from: its quantity and unit cost.
    if (UserAddonTable.fieldByName("GroupIndex").asInteger() < 0 || !catalogue.isActive())
        return text::Format(CostMethods[5].suffix, {quantity, moneyText(unitCost, 15)});
    const std::string strategy = catalogue.fieldByName("Strategy").asString();
    const std::string factorText = catalogue.fieldByName("FactorText").asString();
    const double d1 = UserAddonTable.fieldByName("Dim1").asFloat();
    const double d2 = UserAddonTable.fieldByName("Dim2").asFloat();
    // An item without a first dimension shows a rate of zero instead of dividing by zero.
    const double perSquareFoot = d1 == 0 ? 0.0 : unitCost / d1;
    // Cut to a whole number only for display; the rate above uses the full value, so 399.9 prints
    // as 399SF but is divided as 399.9.
    const auto squareFeet = static_cast<std::int32_t>(std::trunc(d1));
    const int method = CostMethodIndex(strategy);
    switch (method) {
    case 0:
    case 2:
    case 3:
    case 4:
        return text::Format(CostMethods[method].suffix, {quantity, squareFeet, moneyText(perSquareFoot, 15)});
    // The factor method is the only one that also prints the second dimension and the factor text,
    // so its arguments differ from the area methods.
    case 1:
        return text::Format(
            CostMethods[method].suffix, {quantity, d2, factorText, squareFeet, moneyText(perSquareFoot, 15)});
    case 5:
        return text::Format(CostMethods[method].suffix, {quantity, moneyText(unitCost, 15)});
    // These two methods have empty patterns, so the description stands alone.
    case 6:
    case 7:
        return {};
    // A method missing from the table is shown by name in angle brackets, which keeps it visible
    // on the printout.
    default:
        return text::Format(" <%s>", {strategy});
    }
}

std::string TVCostForm1::GetAddonBuiltinExpandedText(int kind, int n)
{
    return wrapped("GetAddonBuiltinExpandedText", [&] {
        // Must come before addonSuffix, since this call moves both tables to the item. Keeping it
        // in its own statement fixes the order, which the operands of a single + would not
        // guarantee.
        const std::string description = GetAddonBuiltinText(kind, n);
        return description + addonSuffix();
    });
}

// Returns the stored total of the line; it is not worked out again from quantity and unit cost.
double TVCostForm1::GetAddonBuiltinCost(int kind, int n)
{
    return wrapped("GetAddonBuiltinCost", [&] {
        SetUserAddonFilter(kind);
        SeekAddonTable(n);
        return UserAddonTable.fieldByName("TotalCost").asFloat();
    });
}

std::int32_t TVCostForm1::GetAddonBuiltinQuantity(int kind, int n)
{
    return wrapped("GetAddonBuiltinQuantity", [&] {
        SetUserAddonFilter(kind);
        SeekAddonTable(n);
        return UserAddonTable.fieldByName("Quantity").asInteger();
    });
}

double TVCostForm1::GetAddonBuiltinUnitCost(int kind, int n)
{
    return wrapped("GetAddonBuiltinUnitCost", [&] {
        SetUserAddonFilter(kind);
        SeekAddonTable(n);
        return UserAddonTable.fieldByName("UnitCost").asFloat();
    });
}

bool TVCostForm1::GetAddonBuiltinCostIsOverride(int kind, int n)
{
    return wrapped("GetAddonBuiltinCostIsOverride", [&] {
        SetUserAddonFilter(kind);
        SeekAddonTable(n);
        return UserAddonTable.fieldByName("Override").asBoolean();
    });
}

// Runs from 0 to count - 1 to match SeekAddonTable. The count is taken before the loop because
// counting moves the same cursor. A kind with no rows totals 0.
double TVCostForm1::GetAddonBuiltinTotal(int kind)
{
    double total = 0;
    const int count = GetAddonBuiltinCount(kind);
    for (int n = 0; n < count; ++n)
        total += GetAddonBuiltinCost(kind, n);
    return total;
}

std::string TVCostForm1::GetTotalAddonValueText()
{
    return moneyText(GetTotalAddonValue());
}

double TVCostForm1::GetTotalAddonSFValue()
{
    return perSquareFoot(GetTotalAddonValue());
}

std::string TVCostForm1::GetTotalBuiltinValueText()
{
    return moneyText(GetTotalBuiltinValue());
}

double TVCostForm1::GetTotalBuiltinSFValue()
{
    return perSquareFoot(GetTotalBuiltinValue());
}

// ---- Totals -------------------------------------------------------------------------------------

double TVCostForm1::GetTotalValuation()
{
    return GetTotalComponentValue() + GetTotalAddonValue() + GetTotalBuiltinValue();
}

std::string TVCostForm1::GetTotalValuationText()
{
    return moneyText(GetTotalValuation());
}

// Adds the three rates. They share one area and unit rule, so the sum matches the rate of the
// whole valuation apart from floating-point rounding, and is 0 when there is no area.
double TVCostForm1::GetTotalSFValuation()
{
    return GetTotalComponentSFValue() + GetTotalAddonSFValue() + GetTotalBuiltinSFValue();
}

std::string TVCostForm1::GetTotalSFValuationText()
{
    return moneyText(GetTotalSFValuation());
}

// The percentage is a whole-number style figure, not a fraction: 15 on a valuation of 200,000
// gives 30,000.
double TVCostForm1::GetDepreciation()
{
    return GetDepreciationPercent() * GetTotalValuation() / 100;
}

std::string TVCostForm1::GetDepreciationText()
{
    return moneyText(GetDepreciation());
}

double TVCostForm1::GetDepreciatedValuation()
{
    return GetTotalValuation() - GetDepreciation();
}

std::string TVCostForm1::GetDepreciatedValuationText()
{
    return moneyText(GetDepreciatedValuation());
}

// Applies the same percentage to the rate: 15% leaves 0.85, so 100 per square foot becomes 85.
double TVCostForm1::GetDepreciatedSFValuation()
{
    return (1 - GetDepreciationPercent() / 100) * GetTotalSFValuation();
}

std::string TVCostForm1::GetDepreciatedSFValuationText()
{
    return moneyText(GetDepreciatedSFValuation());
}

// ---- Trade split --------------------------------------------------------------------------------

int TVCostForm1::GetTradeCount()
{
    // Besides counting, this selects the trades: it looks up the trade index for the building's
    // category, type and class and leaves TradeData limited to that index. The trade getters below
    // depend on that range. Without trade tables or a matching index row it returns 0 and sets no
    // range.
    if (!FHasTradeTables)
        return 0;
    db::Dataset &index = costTable(CostTableId::TradeIndex);
    if (!index.findKey({GetCategoryIndex(), GetTypeIndex(), GetClassIndex()}))
        return 0;
    const std::int32_t tradeIndex = index.fieldByName("TradeIndex").asInteger();
    db::Dataset &trades = costTable(CostTableId::TradeData);
    trades.setRange({tradeIndex}, {tradeIndex});
    return static_cast<int>(trades.recordCount());
}

namespace {

// Trade positions count from 1, so n = 1 moves by 0 and stays on the first row of the range.
void toTrade(db::Dataset &trades, int n)
{
    trades.first();
    trades.moveBy(n - 1);
}

} // namespace

std::string TVCostForm1::GetTradeDescription(int n)
{
    // Called for the range it sets, not for the count; without it the position would be counted
    // over whatever rows TradeData last showed.
    GetTradeCount();
    db::Dataset &trades = costTable(CostTableId::TradeData);
    toTrade(trades, n);
    return trades.fieldByName("TradeDescription").asString();
}

std::string TVCostForm1::GetTradeSpecifierText(int n)
{
    GetTradeCount();
    db::Dataset &trades = costTable(CostTableId::TradeData);
    toTrade(trades, n);
    return text::FloatToStrF(trades.fieldByName("TradeSpecifier").asFloat(), text::ffFixed, 12, 1);
}

std::string TVCostForm1::GetTradeValueText(int n)
{
    GetTradeCount();
    db::Dataset &trades = costTable(CostTableId::TradeData);
    toTrade(trades, n);
    const double fraction = trades.fieldByName("Fraction").asFloat();
    // Fraction holds a percentage, hence the division: 12.5 of a valuation of 200,000 gives
    // 25,000. The base is the valuation before depreciation.
    return moneyText(fraction * GetTotalValuation() / 100, 12);
}

// ---- The hidden pages ---------------------------------------------------------------------------

void TVCostForm1::UpdateComponentPage()
{
    wrapped("UpdateComponentPage", [this] {
        if (!isPositioned())
            return;
        const int count = GetTotalComponentCount();
        // The upper limit stays at 1 for an empty list so the range remains valid. It is set
        // before the value is read because a spin box pulls its value into the new range: 12
        // becomes 8 when only 8 lines are left.
        ComponentDBSpinEdit->setRange(1, std::max(count, 1));
        const int n = ComponentDBSpinEdit->value();
        setLabel("ComponentCountLabel", std::to_string(count));
        setLabel("ComponentNameLabel", GetComponentNameByPos(n));
        setLabel("ComponentTextLabel", GetComponentText(n));
        setLabel("ComponentCostLabel", GetComponentCostTextByPos(n));
        // The count is tested first so that the flag is read only for table lines; deductions show
        // "False".
        setLabel("ComponentOverrideLabel",
            n <= GetComponentCount() && GetComponentCostIsOverrideByPos(n) ? "True" : "False");
        setLabel("ComponentTotalLabel", GetTotalComponentValueText());
    });
}

void TVCostForm1::UpdateAddonPage()
{
    wrapped("UpdateAddonPage", [this] {
        if (!isPositioned())
            return;
        const int count = GetAddonCount();
        AddonDBSpinEdit->setRange(1, std::max(count, 1));
        // The spin box counts from 1 and the add-on getters from 0.
        const int n = AddonDBSpinEdit->value() - 1;
        setLabel("AddonCountLabel", std::to_string(count));
        setLabel("AddonTotalLabel", GetTotalAddonValueText());
        // With no add-ons the spin box stands at 1, so n is 0 and equals the count. Leaving here
        // avoids seeking a row that doesn't exist.
        if (n >= count)
            return;
        setLabel("AddonTextLabel", GetAddonText(n));
        setLabel("AddonExpandedTextLabel", GetAddonExpandedText(n));
        setLabel("AddonOverrideLabel", GetAddonCostIsOverride(n) ? "True" : "False");
        setLabel("AddonCostLabel", moneyText(GetAddonCost(n)));
        setLabel("AddonQuantityLabel", std::to_string(GetAddonQuantity(n)));
        setLabel("AddonUnitCostLabel", moneyText(GetAddonUnitCost(n)));
    });
}

void TVCostForm1::UpdateBuiltinPage()
{
    wrapped("UpdateBuiltinPage", [this] {
        if (!isPositioned())
            return;
        const int count = GetBuiltinCount();
        BuiltinDBSpinEdit->setRange(1, std::max(count, 1));
        // Same shift from a one-based spin box to zero-based rows as on the add-on page; the count
        // and total are still shown when the list is empty.
        const int n = BuiltinDBSpinEdit->value() - 1;
        setLabel("BuiltinCountLabel", std::to_string(count));
        setLabel("BuiltinTotalLabel", GetTotalBuiltinValueText());
        if (n >= count)
            return;
        setLabel("BuiltinTextLabel", GetBuiltinText(n));
        setLabel("BuiltinExpandedTextLabel", GetBuiltinExpandedText(n));
        setLabel("BuiltinOverrideLabel", GetBuiltinCostIsOverride(n) ? "True" : "False");
        setLabel("BuiltinCostLabel", moneyText(GetBuiltinCost(n)));
        setLabel("BuiltinQuantityLabel", std::to_string(GetBuiltinQuantity(n)));
        setLabel("BuiltinUnitCostLabel", moneyText(GetBuiltinUnitCost(n)));
    });
}

void TVCostForm1::UpdateValuationPage()
{
    wrapped("UpdateValuationPage", [this] {
        if (!isPositioned())
            return;
        // Each of these texts is computed anew and walks the component lines again, so this page
        // costs more to refresh than its five labels suggest.
        setLabel("TotalValuationLabel", GetTotalValuationText());
        setLabel("TotalSFValuationLabel", GetTotalSFValuationText());
        setLabel("DepreciationValueLabel", GetDepreciationText());
        setLabel("DepreciatedValuationLabel", GetDepreciatedValuationText());
        setLabel("DepreciatedSFValuationLabel", GetDepreciatedSFValuationText());
    });
}

// Refreshes just the page being shown, so the others may hold older figures until they are
// selected. The case numbers must follow the order of the tabs; a page number outside 0 to 4 is
// ignored.
void TVCostForm1::TabbedNotebook1Change(int page)
{
    switch (page) {
    case 0:
        UpdateLabels();
        break;
    case 1:
        UpdateComponentPage();
        break;
    case 2:
        UpdateAddonPage();
        break;
    case 3:
        UpdateBuiltinPage();
        break;
    case 4:
        UpdateValuationPage();
        break;
    default:
        break;
    }
}

} // namespace valuation
