/*
 * Adds up an estimate's line items by area, rolls the areas up through their groups to the
 * estimate, and writes the result to the estimate row or, in mold mode, to its row in subest.db.
 * Building a TKRVEstimate on an open row does all of this: the areas go into a flat list in tree
 * order, one walk over repairs.db hands the line items to their areas, and Calculate sums and
 * stores. Totals are held by labour, material and equipment, and again in a grid of trade and
 * subtrade cells that can be asked for single trades.
 */
#include "core/EstimateTotals.h"

#include "CalcTables.h"
#include "WaitBoxes.h"
#include "core/GuardedTables.h"
#include "core/Misc_Funcs.h"

#include <dialogs/MessageBox.h>
#include <files/Paths.h>
#include <text/Errors.h>

#include <optional>
#include <utility>

namespace core {

namespace {

constexpr ContextMessageId TotallerContext = GeneralDatabaseException;
// Above this many line items the user sees a wait bar while the totaller runs.
constexpr std::size_t WaitBarLineItems = 250;
constexpr int MoldSubEstimateType = 1;

void showTradeLimitError(const std::string &itemName)
{
    dialogs::showMessage(dialogs::Style::Error, "Error",
        "Trade/Subtrade Limit Exceeded in Line Item.\r" + itemName + "\r"
            + "Fix Trade/Subtrade Values in Item Override Screen\r" + "or Call PLOVEX Tech Support.",
        dialogs::Buttons::Ok, dialogs::Button::Ok);
}

bool isInGrid(int index)
{
    return index >= 0 && index < TradeGridSize;
}

// The index must have passed isInGrid: the cast would turn -1 into a huge number, far past the end
// of the grid.
std::size_t gridIndex(int index)
{
    return static_cast<std::size_t>(index);
}

// The line item's split amounts and sales tax, from the normal or the mold fields.
struct LineItemFields
{
    const char *materialRCV;
    const char *labourRCV;
    const char *equipmentRCV;
    const char *materialDep;
    const char *labourDep;
    const char *equipmentDep;
    const char *salesTax;
    const char *salesTaxRecoverable;
    const char *salesTaxNonRecoverable;
    const char *salesTaxACV;
};

// The names are matched to LineItemFields by position, so the order here and in MoldFields has to
// follow the struct.
constexpr LineItemFields NormalFields{
    "MAT_RCV", "LAB_RCV", "Equip_RCV", "MAT_DEP", "LAB_DEP", "Equip_DEP", "STAmount", "STRDep", "STNRDep", "STACV"};
constexpr LineItemFields MoldFields{"mMAT_RCV", "mLAB_RCV", "mEquip_RCV", "mMAT_DEP", "mLAB_DEP", "mEquip_DEP",
    "mSTAmount", "mSTRDep", "mSTNRDep", "mSTACV"};

// Fills just what both modes share. Payment, salvage, hours and the DTI difference stay 0 here;
// AddLineItem adds them for the normal totals.
TKRVBaseTotals lineItemTotals(db::Dataset &row, const LineItemFields &fields)
{
    TKRVBaseTotals item;
    item.SetRCV(MaterialCategory, amountOf(row, fields.materialRCV));
    item.SetRCV(LabourCategory, amountOf(row, fields.labourRCV));
    item.SetRCV(EquipmentCategory, amountOf(row, fields.equipmentRCV));
    // One flag covers the whole line item, so the setter is picked once and used for the three
    // categories; the other side stays 0.
    const auto setDepreciation =
        flagOf(row, "Recoverable") ? &TKRVBaseTotals::SetRecoverable : &TKRVBaseTotals::SetNonRecoverable;
    (item.*setDepreciation)(MaterialCategory, amountOf(row, fields.materialDep));
    (item.*setDepreciation)(LabourCategory, amountOf(row, fields.labourDep));
    (item.*setDepreciation)(EquipmentCategory, amountOf(row, fields.equipmentDep));
    item.STAmount = amountOf(row, fields.salesTax);
    item.STRDep = amountOf(row, fields.salesTaxRecoverable);
    item.STNRDep = amountOf(row, fields.salesTaxNonRecoverable);
    item.STACV = amountOf(row, fields.salesTaxACV);
    return item;
}

AreaKind areaKindOf(db::Dataset &area)
{
    // The later test wins: an imported estimate stays one whatever else it is marked as.
    AreaKind kind = AreaKind::Plain;
    if (flagOf(area, "IsGroup"))
        kind = AreaKind::Group;
    // IsElevation counts only together with IsRoof; by itself it leaves the kind unchanged.
    if (flagOf(area, "IsRoof"))
        kind = flagOf(area, "IsElevation") ? AreaKind::RoofElevation : AreaKind::Roof;
    if (flagOf(area, "ImportedEstimate"))
        kind = AreaKind::ImportedEstimate;
    return kind;
}

// This and integerOrZero accept a closed row because the TKRVEstimate initialisers call them
// before its constructor can test isActive().
std::string textOf(db::Dataset &row, std::string_view field)
{
    return row.isActive() ? row.fieldByName(field).asString() : std::string();
}

int integerOrZero(db::Dataset &row, std::string_view field)
{
    return row.isActive() ? integerOf(row, field) : 0;
}

// The sixteen base totals, by field name and the category each holds.
struct TotalField
{
    const char *name;
    double (TKRVBaseTotals::*figure)(int) const;
    int category;
};

// Four figures, each as a total and for the three categories. A total is stored under the plain
// name, so RCV holds the sum of Mat_RCV, Lab_RCV and Equip_RCV.
const TotalField BaseTotalFields[] = {
    {"RCV", &TKRVBaseTotals::GetRCV, AllCategories},
    {"Mat_RCV", &TKRVBaseTotals::GetRCV, MaterialCategory},
    {"Lab_RCV", &TKRVBaseTotals::GetRCV, LabourCategory},
    {"Equip_RCV", &TKRVBaseTotals::GetRCV, EquipmentCategory},
    {"Recoverable", &TKRVBaseTotals::GetRecoverable, AllCategories},
    {"Mat_REC", &TKRVBaseTotals::GetRecoverable, MaterialCategory},
    {"Lab_REC", &TKRVBaseTotals::GetRecoverable, LabourCategory},
    {"Equip_REC", &TKRVBaseTotals::GetRecoverable, EquipmentCategory},
    {"NonRecoverable", &TKRVBaseTotals::GetNonRecoverable, AllCategories},
    {"Mat_NON", &TKRVBaseTotals::GetNonRecoverable, MaterialCategory},
    {"Lab_NON", &TKRVBaseTotals::GetNonRecoverable, LabourCategory},
    {"Equip_NON", &TKRVBaseTotals::GetNonRecoverable, EquipmentCategory},
    {"ACV", &TKRVBaseTotals::GetACV, AllCategories},
    {"Mat_ACV", &TKRVBaseTotals::GetACV, MaterialCategory},
    {"Lab_ACV", &TKRVBaseTotals::GetACV, LabourCategory},
    {"Equip_ACV", &TKRVBaseTotals::GetACV, EquipmentCategory},
};

// Expects a row already in edit and leaves the post to the caller, as writeSalesTax does, so both
// can go into one post.
void writeBaseTotals(db::Dataset &row, const TKRVBaseTotals &totals)
{
    for (const TotalField &field : BaseTotalFields)
        setAmount(row, field.name, (totals.*field.figure)(field.category));
}

void writeSalesTax(db::Dataset &row, const TKRVBaseTotals &totals)
{
    setAmount(row, "STAmount", totals.STAmount);
    setAmount(row, "STRDep", totals.STRDep);
    setAmount(row, "STNRDep", totals.STNRDep);
    setAmount(row, "STACV", totals.STACV);
}

} // namespace

// ---- TKRVBaseTotals ---------------------------------------------------------------------------

void TKRVBaseTotals::Clear()
{
    *this = TKRVBaseTotals();
}

// Totals travel from line item to area, group and estimate through this method, so a figure added
// to the class but not here would be lost on the way. The grid cells are not covered; AddTotals
// adds those.
void TKRVBaseTotals::Add(const TKRVBaseTotals &other)
{
    for (std::size_t slot = 0; slot < SlotCount; ++slot) {
        m_split[slot].rcv += other.m_split[slot].rcv;
        m_split[slot].nonRecoverable += other.m_split[slot].nonRecoverable;
        m_split[slot].recoverable += other.m_split[slot].recoverable;
    }
    Payment += other.Payment;
    Salvage += other.Salvage;
    Hours += other.Hours;
    STAmount += other.STAmount;
    STRDep += other.STRDep;
    STNRDep += other.STNRDep;
    STACV += other.STACV;
    m_dtiDiff += other.m_dtiDiff;
}

// The member pointer picks which amount of the split is read, so one switch serves all getters
// that use it. A category other than the three gives their sum, not just AllCategories.
double TKRVBaseTotals::sum(double Split::*amount, int category) const
{
    switch (category) {
    case LabourCategory:
        return m_split[Labour].*amount;
    case MaterialCategory:
        return m_split[Material].*amount;
    case EquipmentCategory:
        return m_split[Equipment].*amount;
    default:
        return m_split[Labour].*amount + m_split[Material].*amount + m_split[Equipment].*amount;
    }
}

// A value for AllCategories cannot be divided, so it goes to material and the other two are
// zeroed: setting 300 stores 300, 0 and 0, and sum() gives 300 back. Unlike in sum(), an unknown
// category does nothing.
void TKRVBaseTotals::set(double Split::*amount, int category, double value)
{
    switch (category) {
    case AllCategories:
        m_split[Material].*amount = value;
        m_split[Labour].*amount = 0;
        m_split[Equipment].*amount = 0;
        break;
    case LabourCategory:
        m_split[Labour].*amount = value;
        break;
    case MaterialCategory:
        m_split[Material].*amount = value;
        break;
    case EquipmentCategory:
        m_split[Equipment].*amount = value;
        break;
    default:
        break;
    }
}

double TKRVBaseTotals::GetRCV(int category) const
{
    return sum(&Split::rcv, category);
}

double TKRVBaseTotals::GetNonRecoverable(int category) const
{
    return sum(&Split::nonRecoverable, category);
}

double TKRVBaseTotals::GetRecoverable(int category) const
{
    return sum(&Split::recoverable, category);
}

void TKRVBaseTotals::SetRCV(int category, double value)
{
    set(&Split::rcv, category, value);
}

void TKRVBaseTotals::SetNonRecoverable(int category, double value)
{
    set(&Split::nonRecoverable, category, value);
}

void TKRVBaseTotals::SetRecoverable(int category, double value)
{
    set(&Split::recoverable, category, value);
}

// ---- TKRVTotals -------------------------------------------------------------------------------

TKRVTotals::~TKRVTotals() = default;

// Frees the cells as well as zeroing the base figures. The highest trade and subtrade stay as they
// were, which at worst makes later loops look at empty cells.
void TKRVTotals::Clear()
{
    TKRVBaseTotals::Clear();
    for (auto &row : m_cells)
        for (auto &cell : row)
            cell.reset();
}

// Creates a cell when its first amount arrives, so an unused cell stays null. The indexes are not
// checked here: addToGrid tests them first, and AddTotals passes places where the other grid has a
// cell. The highest marks limit the loops over the grid, so they must grow with each new cell or
// its amounts would be passed over.
TKRVBaseTotals &TKRVTotals::cellForAdding(int trade, int subtrade)
{
    std::unique_ptr<TKRVBaseTotals> &cell = m_cells[gridIndex(trade)][gridIndex(subtrade)];
    if (!cell) {
        cell = std::make_unique<TKRVBaseTotals>();
        m_highestTrade = std::max(m_highestTrade, trade);
        m_highestSubtrade = std::max(m_highestSubtrade, subtrade);
    }
    return *cell;
}

// Null means either a place outside the grid or a cell no line item has reached; the figure
// getters turn both into 0.
const TKRVBaseTotals *TKRVTotals::cell(int trade, int subtrade) const
{
    if (!isInGrid(trade) || !isInGrid(subtrade))
        return nullptr;
    return m_cells[gridIndex(trade)][gridIndex(subtrade)].get();
}

// Adds the base figures and the cells separately, as the base figures are not derived from the
// grid. The loops run to the other side's marks, and its empty cells create none here.
void TKRVTotals::AddTotals(const TKRVTotals &other)
{
    Add(other);
    for (int trade = 0; trade <= other.m_highestTrade; ++trade) {
        for (int subtrade = 0; subtrade <= other.m_highestSubtrade; ++subtrade) {
            if (const TKRVBaseTotals *theirs = other.cell(trade, subtrade))
                cellForAdding(trade, subtrade).Add(*theirs);
        }
    }
}

// Callers have already added the item to the base figures. One outside the grid is therefore still
// in the overall totals but in no trade or cell figure, and after the message the totalling goes
// on.
void TKRVTotals::addToGrid(const TKRVBaseTotals &item, int trade, int subtrade, const std::string &itemName)
{
    // A trade below 0 is as far outside the grid as one above 24, and is told the same way.
    if (!isInGrid(trade) || !isInGrid(subtrade)) {
        showTradeLimitError(itemName);
        return;
    }
    cellForAdding(trade, subtrade).Add(item);
}

void TKRVTotals::AddLineItem(db::Dataset &lineItem)
{
    if (!lineItem.isActive())
        return;
    TKRVBaseTotals item = lineItemTotals(lineItem, NormalFields);
    item.Payment = amountOf(lineItem, "Payment");
    item.Salvage = amountOf(lineItem, "Salvage");
    item.Hours = amountOf(lineItem, "Hours");
    if (flagOf(lineItem, "isDTI")) {
        const double quantity = amountOf(lineItem, "Quantity");
        // What the material would cost at MSRP less what it costs at UCMaterial: a quantity of 2
        // at 150 and 120 gives 300 - 240 = 60.
        item.SetDTIDiff(
            RoundDecimals(2, quantity * amountOf(lineItem, "MSRP") - quantity * amountOf(lineItem, "UCMaterial")));
    }
    Add(item);
    addToGrid(item, integerOf(lineItem, "Trade"), integerOf(lineItem, "Subtrade"), textOf(lineItem, "name"));
}

// Goes through the same grid as AddLineItem, but Payment, Salvage, Hours and the DTI difference
// remain 0 in mold totals.
void TKRVTotals::AddMoldLineItem(db::Dataset &lineItem)
{
    if (!lineItem.isActive())
        return;
    const TKRVBaseTotals item = lineItemTotals(lineItem, MoldFields);
    Add(item);
    addToGrid(item, integerOf(lineItem, "Trade"), integerOf(lineItem, "Subtrade"), textOf(lineItem, "name"));
}

// The getter comes as a member pointer, so the five GetCell methods share one lookup and one rule
// for missing cells.
double TKRVTotals::cellFigure(Getter figure, int category, int trade, int subtrade) const
{
    const TKRVBaseTotals *found = cell(trade, subtrade);
    return found ? (found->*figure)(category) : 0.0;
}

// Sums one row of the grid. The highest subtrade is that of the whole grid, not of this trade, so
// cells missing from this row add 0.
double TKRVTotals::tradeFigure(Getter figure, int category, int trade) const
{
    if (!isInGrid(trade))
        return 0.0;
    double total = 0;
    for (int subtrade = 0; subtrade <= m_highestSubtrade; ++subtrade)
        total += cellFigure(figure, category, trade, subtrade);
    return total;
}

double TKRVTotals::GetCellRCV(int category, int trade, int subtrade) const
{
    return cellFigure(&TKRVBaseTotals::GetRCV, category, trade, subtrade);
}

double TKRVTotals::GetCellDepreciation(int category, int trade, int subtrade) const
{
    return cellFigure(&TKRVBaseTotals::GetDepreciation, category, trade, subtrade);
}

double TKRVTotals::GetCellNonRecoverable(int category, int trade, int subtrade) const
{
    return cellFigure(&TKRVBaseTotals::GetNonRecoverable, category, trade, subtrade);
}

double TKRVTotals::GetCellRecoverable(int category, int trade, int subtrade) const
{
    return cellFigure(&TKRVBaseTotals::GetRecoverable, category, trade, subtrade);
}

double TKRVTotals::GetCellACV(int category, int trade, int subtrade) const
{
    return cellFigure(&TKRVBaseTotals::GetACV, category, trade, subtrade);
}

double TKRVTotals::GetTradeRCV(int category, int trade) const
{
    return tradeFigure(&TKRVBaseTotals::GetRCV, category, trade);
}

double TKRVTotals::GetTradeDepreciation(int category, int trade) const
{
    return tradeFigure(&TKRVBaseTotals::GetDepreciation, category, trade);
}

double TKRVTotals::GetTradeNonRecoverable(int category, int trade) const
{
    return tradeFigure(&TKRVBaseTotals::GetNonRecoverable, category, trade);
}

double TKRVTotals::GetTradeRecoverable(int category, int trade) const
{
    return tradeFigure(&TKRVBaseTotals::GetRecoverable, category, trade);
}

double TKRVTotals::GetTradeACV(int category, int trade) const
{
    return tradeFigure(&TKRVBaseTotals::GetACV, category, trade);
}

// ---- TKRVAreaTotals ---------------------------------------------------------------------------

TKRVAreaTotals::TKRVAreaTotals(int areaID, AreaKind areaType, TotalsMode mode)
    : AreaID(areaID)
    , AreaType(areaType)
    , Mode(mode)
{
}

namespace {

// The estimate row must keep its last complete totals rather than take an area's partial ones.
[[noreturn]] void failAccumulating(int areaID, const platform::Error &error)
{
    const std::string text = std::string(error.what()) + "\r\n" + "AreaID = " + std::to_string(areaID);
    dialogs::showMessage(dialogs::Style::Error, "Error", text, dialogs::Buttons::Ok, dialogs::Button::Ok);
    // The exception leaves BuildAreaTree before it reaches Calculate, so nothing is written to the
    // row.
    throw GuardedStepFailed(text);
}

} // namespace

// Areas get their mode from the estimate that adds them, so one tree reads either the normal or
// the mold fields throughout.
void TKRVAreaTotals::AddLineItemOfMode(db::Dataset &lineItem)
{
    if (Mode == TotalsMode::Mold)
        AddMoldLineItem(lineItem);
    else
        AddLineItem(lineItem);
}

// Recounts this one area from the table, without the estimate's walk. The dataset must be on an
// index that begins with the area, since the range is put on the index's leading field, and the
// range is still set on return.
void TKRVAreaTotals::Accumulate(db::Dataset &lineItems)
{
    try {
        lineItems.cancelRange();
        lineItems.setRange({AreaID}, {AreaID});
        lineItems.first();
        // Cleared after the range is in place, so a range that fails leaves the former totals.
        Clear();
        for (; !lineItems.eof(); lineItems.next())
            AddLineItemOfMode(lineItems);
    } catch (const platform::Error &error) {
        failAccumulating(AreaID, error);
    }
}

// ---- TKRVEstimate -----------------------------------------------------------------------------

TKRVEstimate::TKRVEstimate(db::Dataset &estimateRow, TotalsMode mode)
    : Description(textOf(estimateRow, "Description"))
    , EstimateID(integerOrZero(estimateRow, "UniqueTransaction"))
    , EstimateType(integerOrZero(estimateRow, "EstimateType"))
    , Mode(mode)
{
    if (!estimateRow.isActive())
        return;
    // Kept as a plain pointer, so the row has to outlive this object. It is set before the tree is
    // built because Calculate, at the end of the build, writes through it; for a closed row the
    // totals stay empty.
    m_estimateRow = &estimateRow;
    BuildAreaTree(estimateRow.databaseName());
}

TKRVEstimate::~TKRVEstimate() = default;

std::unique_ptr<TKRVEstimate> TKRVEstimate::CreateWithMode(db::Dataset &estimateRow, TotalsMode mode)
{
    return std::make_unique<TKRVEstimate>(estimateRow, mode);
}

// Builds the totals in the constructor's default mode. The owner carries a deleter made here, so
// whoever holds it need not know how the object is freed.
EstimateTotalsOwner TKRVEstimate::CreateCurrent(db::Dataset &estimateRow)
{
    return EstimateTotalsOwner(new TKRVEstimate(estimateRow), [](TKRVEstimate *totals) { delete totals; });
}

// Positions count from 1, and 0 asks for a new top-level node at the end. The list keeps a parent
// directly before its descendants: with A (level 1), B under A (level 2) and C (level 1), adding D
// at parent position 1 skips B and gives A, B, D, C. Nodes behind the new one move up a position.
TKRVAreaTotals &TKRVEstimate::AddArea(int parentPosition, std::unique_ptr<TKRVAreaTotals> area, std::string caption)
{
    if (parentPosition < 0 || static_cast<std::size_t>(parentPosition) > m_tree.size())
        throw platform::DatabaseError("Tree index out of bounds (" + std::to_string(parentPosition) + ")");
    std::size_t at = m_tree.size();
    int level = 1;
    if (parentPosition > 0) {
        // The new node goes behind the parent's last descendant.
        const std::size_t parent = static_cast<std::size_t>(parentPosition) - 1;
        level = m_tree[parent].level + 1;
        at = parent + 1;
        while (at < m_tree.size() && m_tree[at].level >= level)
            ++at;
    }
    // The reference stays good when later inserts move the nodes, because the totals sit on the
    // heap behind a unique_ptr. BuildAreaTree relies on this when it keeps pointers to areas.
    TKRVAreaTotals &added = *area;
    m_tree.insert(
        m_tree.begin() + static_cast<std::ptrdiff_t>(at), AreaNode{std::move(area), std::move(caption), level});
    return added;
}

// Positions count from 1, as in AddArea. A position of 0 wraps to a huge index, so at() throws for
// it just as for one past the end.
TKRVAreaTotals &TKRVEstimate::AreaAt(std::size_t position) const
{
    return *m_tree.at(position - 1).totals;
}

int TKRVEstimate::LevelAt(std::size_t position) const
{
    return m_tree.at(position - 1).level;
}

const std::string &TKRVEstimate::CaptionAt(std::size_t position) const
{
    return m_tree.at(position - 1).caption;
}

TKRVAreaTotals *TKRVEstimate::FindArea(int areaID) const
{
    for (const AreaNode &node : m_tree) {
        if (node.totals->AreaID == areaID)
            return node.totals.get();
    }
    return nullptr;
}

void TKRVEstimate::BuildAreaTree(const std::filesystem::path &folder)
{
    m_tree.clear();
    TKRVTotals::Clear();

    // Left empty when the folder has no repairs.db; the area tree is then still built, with zero
    // totals.
    std::optional<StepTable> lineItems;
    std::size_t lineItemCount = 0;
    if (tableExists(folder, "repairs.db")) {
        lineItems.emplace(folder, "repairs.db", TotallerContext, "UserOrder", db::OpenMode::ReadOnly);
        // Counts the whole table, so line items of other estimates in the folder also bring the
        // wait bar nearer.
        lineItemCount = (*lineItems)->recordCount();
    }
    StepTable areas(folder, "areas.db", TotallerContext, "UserOrder");

    std::optional<EstimateWaitBar> waitBar;
    if (lineItemCount > WaitBarLineItems)
        waitBar.emplace(
            (Mode == TotalsMode::Mold ? "Building Mold Estimate Totaller for " : "Building Estimate Totaller for ")
            + Description);

    // Areas that total their own line items, by id.
    std::unordered_map<int, TKRVAreaTotals *> accumulating;
    for (areas->first(); !areas->eof(); areas->next()) {
        if (integerOf(*areas, "EstimateID") != EstimateID)
            continue;
        TKRVAreaTotals &area = addAreaRow(*areas);
        // A group's own totals are cleared and rebuilt from its children in Calculate, so line
        // items added to it here would be lost.
        if (area.AreaType != AreaKind::Group)
            accumulating.emplace(area.AreaID, &area);
    }
    if (lineItems) {
        accumulateLineItems(**lineItems, accumulating, waitBar ? &*waitBar : nullptr);
        lineItems->close();
    }
    areas.close();
    // Comes last because it writes the row, which must wait until the areas have all their line
    // items.
    Calculate();
}

// One walk over the line items in UserOrder gives every area its rows in the order a range on the
// area would: ranging the table once per area would sort it once per area.
void TKRVEstimate::accumulateLineItems(
    db::Dataset &lineItems, const std::unordered_map<int, TKRVAreaTotals *> &accumulating, EstimateWaitBar *waitBar)
{
    // The leading field of the UserOrder index is the area. The field is fetched once and gives
    // the value of the current row as the walk goes on.
    const db::Field areaOfItem = lineItems.fieldByName(lineItems.indexFieldNames().front());
    for (lineItems.first(); !lineItems.eof(); lineItems.next()) {
        const auto found = accumulating.find(areaOfItem.asInteger());
        // Line items of other estimates' areas and of groups end here, as neither are in the map.
        if (found == accumulating.end())
            continue;
        try {
            found->second->AddLineItemOfMode(lineItems);
        } catch (const platform::Error &error) {
            failAccumulating(found->first, error);
        }
        if (waitBar)
            waitBar->tick();
    }
}

TKRVAreaTotals &TKRVEstimate::addAreaRow(db::Dataset &areas)
{
    const int areaID = integerOf(areas, "UniqueTransaction");
    try {
        // ParentID is used as a position in the tree as it stands at this moment, so reading the
        // areas in another order could hang them under other parents.
        return AddArea(integerOf(areas, "ParentID"), std::make_unique<TKRVAreaTotals>(areaID, areaKindOf(areas), Mode),
            textOf(areas, "description"));
    } catch (const platform::Error &error) {
        dialogs::showMessage(dialogs::Style::Warning, "Warning",
            std::string(error.what()) + "\r\n" + "AreaID = " + std::to_string(areaID) + "\r\n"
                + "Description = " + textOf(areas, "Description"),
            dialogs::Buttons::Ok, dialogs::Button::Ok);
        // Passed on after the warning, so the build stops instead of writing totals from an
        // incomplete tree.
        throw;
    }
}

// Descendants lie directly behind their node until the level drops back to the node's own or a
// higher one. With levels 1, 2, 3, 2, 1 the children of index 0 are 1 and 3: index 2 is a
// grandchild, and index 4 ends the walk.
std::vector<std::size_t> TKRVEstimate::childrenOf(std::size_t index) const
{
    std::vector<std::size_t> children;
    const int childLevel = m_tree[index].level + 1;
    for (std::size_t at = index + 1; at < m_tree.size() && m_tree[at].level >= childLevel; ++at) {
        if (m_tree[at].level == childLevel)
            children.push_back(at);
    }
    return children;
}

// Works depth first: a child group is cleared and summed from its own children before it is added.
// Other children bring the totals of their line items, and nothing below them is followed. The
// node itself must have been cleared by the caller.
void TKRVEstimate::rollUp(std::size_t index)
{
    TKRVAreaTotals &node = *m_tree[index].totals;
    for (const std::size_t child : childrenOf(index)) {
        TKRVAreaTotals &childTotals = *m_tree[child].totals;
        if (childTotals.AreaType == AreaKind::Group) {
            childTotals.Clear();
            rollUp(child);
        }
        node.AddTotals(childTotals);
    }
}

// Can be run again after an area changes, because the estimate and its groups are cleared before
// they are summed. Deeper areas reach the estimate through the groups above them, so just level 1
// is added here; adding deeper nodes as well would count them twice.
void TKRVEstimate::Calculate()
{
    TKRVTotals::Clear();
    for (std::size_t index = 0; index < m_tree.size(); ++index) {
        if (m_tree[index].level != 1)
            continue;
        TKRVAreaTotals &area = *m_tree[index].totals;
        if (area.AreaType == AreaKind::Group) {
            area.Clear();
            rollUp(index);
        }
        AddTotals(area);
    }
    if (!m_estimateRow)
        return;
    if (Mode == TotalsMode::Mold)
        writeMoldRow();
    else
        writeEstimateRow();
}

void TKRVEstimate::writeEstimateRow()
{
    db::Dataset &row = *m_estimateRow;
    // Posts only an edit it opened itself; a caller already editing the row finds the figures in
    // it and posts them with its own changes.
    const bool putIntoEdit = !row.isEditing();
    if (putIntoEdit)
        requireSuccess(EditTableGuarded(&row, TotallerContext));
    writeBaseTotals(row, *this);
    setAmount(row, "Payment", Payment);
    setAmount(row, "Salvage", Salvage);
    // With ORSalvage set the user's figure is kept; otherwise UserSalvage follows the sum of the
    // line items.
    if (!flagOf(row, "ORSalvage"))
        setAmount(row, "UserSalvage", Salvage);
    writeSalesTax(row, *this);
    setAmount(row, "Hours", Hours);
    setAmount(row, "DTIDiff", GetDTIDiff());
    if (putIntoEdit)
        requireSuccess(PostTableGuarded(&row, TotallerContext));
}

// Without a subest.db the mold totals stay in memory. The table is keyed on estimate and kind, so
// there is one mold row per estimate to find or create.
void TKRVEstimate::writeMoldRow()
{
    if (!tableExists(files::toPath(GetClaimFolder()), "subest.db"))
        return;
    StepTable moldRows(m_estimateRow->databaseName(), "subest.db", TotallerContext);
    moldRows.setFilter("(EstimateID = " + std::to_string(EstimateID)
        + ") and (SubEstimateType = " + std::to_string(MoldSubEstimateType) + " )");
    // A missing row is first posted with just its key and description, then edited below like one
    // that was already there, so both cases share the code that writes the figures.
    if (moldRows->isEmpty()) {
        requireSuccess(AppendTableGuarded(&*moldRows, TotallerContext));
        moldRows->fieldByName("EstimateID").setAsInteger(EstimateID);
        moldRows->fieldByName("SubEstimateType").setAsInteger(MoldSubEstimateType);
        moldRows->fieldByName("Description").setAsString("Mold Estimate");
        requireSuccess(PostTableGuarded(&*moldRows, TotallerContext));
    }
    moldRows->first();
    requireSuccess(EditTableGuarded(&*moldRows, TotallerContext));
    writeBaseTotals(*moldRows, *this);
    writeSalesTax(*moldRows, *this);
    requireSuccess(PostTableGuarded(&*moldRows, TotallerContext));
    moldRows.close();
}

} // namespace core
