/*
 * Loads the selected price database into memory and prices its items. LoadCostDatabase clears what
 * was loaded, reads Reps.db in row order into CostOutline, which owns the items, and lists them in
 * CostItems; when DBSearch.db is freshly created it also writes search rows for items that have
 * scopes. ItemsTable and CrewTable stay open afterwards, because the cost functions look up prices
 * and crew rates in them on demand. Those functions also read EstimateTable: with an estimate open
 * its percentages and trade adjustments apply, otherwise the factors are 1.
 */
#include "core/CostDatabase.h"

#include "CostingSteps.h"
#include "WaitBoxes.h"
#include "core/ClaimTables.h"
#include "core/EmptyTemplates.h"
#include "core/KRVDBRegistry.h"
#include "core/Misc_Funcs.h"
#include "core/ProgInfo.h"

#include <dialogs/MessageBox.h>
#include <files/Paths.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace core {

// A load closes RepsTable and ScopesTable again before it returns, while ItemsTable and CrewTable
// stay open until ClearCostDatabase.
db::Dataset RepsTable;
db::Dataset ItemsTable;
db::Dataset CrewTable;
db::Dataset ScopesTable;
TCostOutline CostOutline;
// Borrowed pointers in load order; the outline nodes own the items, so the pointers dangle once
// the outline is cleared.
std::vector<TDBRepair *> CostItems;

namespace {

namespace fs = std::filesystem;

constexpr ContextMessageId SearchTableContext = GeneralDatabaseException;
constexpr ContextMessageId TradeAdjustContext = EstimateContextBase + 57;
constexpr ContextMessageId ClearLoadedDbContext = EstimateContextBase + 82;
constexpr ContextMessageId LoadDatabaseContext = EstimateContextBase + 83;

constexpr std::string_view RepsTableName = "Reps.db";
constexpr std::string_view ItemsTableName = "Items.db";
constexpr std::string_view CrewTableName = "Crews.db";
constexpr std::string_view ScopesTableName = "Scopes.db";
constexpr std::string_view SearchTableName = "DBSearch.db";
constexpr std::string_view TradeAdjustTableName = "TradeAdjust.DB";

// Values of the Level field in Reps.db, one less than the outline level of an item that sits under
// its usual parent.
constexpr int CategoryLevel = 1;
constexpr int GroupLevel = 2;
constexpr int LineItemLevel = 3;
// Outline levels of the nodes: the header is level 1, so a group node sits at 3, a line item at 4.
constexpr int GroupNodeLevel = 3;
constexpr int LineItemNodeLevel = 4;
constexpr std::size_t RootPosition = 1;
// Array index i sits at outline position i + 2 (after the header).
constexpr std::size_t FirstItemPosition = 2;

// An item ID above this is not looked up itself; FindRepairById takes the caller's fallback ID
// instead.
constexpr std::int32_t HighestOwnItemId = 200000;
constexpr int FirstPricedScope = 1;
constexpr int LastPricedScope = 9;
constexpr int LastTitledScope = 8;
// Lies outside the titled scopes 1 to 8, so a search description starts with the item name and has
// no scope title.
constexpr int SearchDescriptionScope = 11;
constexpr std::uint16_t CategoryNameBit = 0x0001;
constexpr std::uint16_t GroupNameBits = 0xFF80; // bits 7..15
constexpr int ProgressStepPercent = 5;
constexpr std::size_t ScopeTextLength = 20;

// Reps.db fields by position.
enum RepsField : std::size_t {
    // The numbers must follow the field order of the Reps.db description. Position 9 is left out,
    // so RepValue11 is 10.
    RepOrderValue = 0,
    RepItemID = 1,
    RepLevel = 2,
    RepValue4 = 3,
    RepName = 4,
    RepFlag = 5,
    RepScopes = 6,
    RepValue8 = 7,
    RepDescFlags = 8,
    RepValue11 = 10,
    RepShortName = 11,
    RepHints = 12,
};

std::string cut(std::string text, std::size_t length)
{
    if (text.size() > length)
        text.resize(length);
    return text;
}

// Splits at line feeds and drops a carriage return before them. A blank line in the middle is kept
// as an empty string, but a line feed at the very end adds no extra line, and an empty memo gives
// no lines.
std::vector<std::string> memoLines(const std::string &memo)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < memo.size()) {
        std::size_t end = memo.find('\n', start);
        if (end == std::string::npos)
            end = memo.size();
        std::string line = memo.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        // Steps past the line feed; after the last line this lies beyond the size, which ends the
        // loop.
        start = end + 1;
    }
    return lines;
}

bool isPricedScope(int scope)
{
    return scope >= FirstPricedScope && scope <= LastPricedScope;
}

bool isEstimateOpen()
{
    return EstimateTable && EstimateTable->isActive();
}

void showInformation(const std::string &text)
{
    dialogs::showMessage(dialogs::Style::Information, "Information", text, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

void showError(const std::string &text)
{
    dialogs::showMessage(dialogs::Style::Error, "Error", text, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

// Builds an item from the current row of the table. Nothing is in the outline yet, so an error in
// a field read just frees the half-built item.
std::unique_ptr<TDBRepair> readRepair(db::Dataset &reps, std::uint8_t loadFlag, bool withHints)
{
    auto item = std::make_unique<TDBRepair>();
    item->Clear();
    item->Name = cut(reps.field(RepName).asString(), TDBRepair::NameLength);
    item->FlagByte = static_cast<std::uint8_t>(reps.field(RepFlag).asInteger() & 0xFF);
    item->Scopes = static_cast<std::uint16_t>(reps.field(RepScopes).asInteger() & 0xFFFF);
    // A mask with some scope set also gets the AnyScopeElement bit. A mask of 0 must stay 0,
    // because addSearchRow tests for it.
    if (item->Scopes != 0)
        item->Scopes |= static_cast<std::uint16_t>(1u << TDBRepair::AnyScopeElement);
    item->Value8 = reps.field(RepValue8).asInteger();
    item->Level = reps.field(RepLevel).asInteger();
    item->Value4 = reps.field(RepValue4).asInteger();
    item->DescFlags = static_cast<std::uint16_t>(reps.field(RepDescFlags).asInteger() & 0xFFFF);
    item->ItemID = reps.field(RepItemID).asInteger();
    item->OrderValue = reps.field(RepOrderValue).asFloat();
    item->LoadFlag = loadFlag;
    item->Value11 = reps.field(RepValue11).asInteger();
    item->ShortName = cut(reps.field(RepShortName).asString(), TDBRepair::ShortNameLength);
    if (item->ShortName.empty())
        item->ShortName = cut(item->Name, TDBRepair::ShortNameLength);
    if (withHints)
        item->Hints = memoLines(reps.field(RepHints).asString());
    return item;
}

// Step 3 of the load: DBSearch.db of the database folder is rebuilt when Reps.db changed after it.
// Returns whether it is to be filled.
bool prepareSearchTable(const fs::path &databaseFolder)
{
    // The existing table is kept when either date cannot be read, and equal dates count as up to
    // date.
    if (costing::fileExists(databaseFolder, SearchTableName)) {
        std::error_code searchError;
        std::error_code repsError;
        const auto searchDate = fs::last_write_time(files::resolvePath(databaseFolder, SearchTableName), searchError);
        const auto repsDate = fs::last_write_time(files::resolvePath(databaseFolder, RepsTableName), repsError);
        if (!searchError && !repsError && searchDate < repsDate) {
            // The whole family goes: the template copy keeps files that exist, and an old primary or
            // secondary index beside a new data file would damage the table for every program that
            // shares the price database.
            if (!DeleteFolderFilesByMask(databaseFolder, "dbsearch.*"))
                throw platform::FileError(
                    "Could not delete the out-of-date search table in " + files::displayName(databaseFolder));
        }
    }
    // A table that passed the date check already has its rows; filling it again would add each of
    // them a second time.
    if (costing::fileExists(databaseFolder, SearchTableName))
        return false;
    // When the template cannot be copied the answer is false, and the load goes on without filling
    // a search table.
    return MakeTempEmptyCopy(databaseFolder, "dbsearch", "dbsearch")
        && costing::fileExists(databaseFolder, SearchTableName);
}

void openTable(db::Dataset &table, const fs::path &folder, std::string_view name, ContextMessageId context)
{
    table.setDatabaseName(folder);
    table.setTableName(name);
    requireSuccess(OpenTableGuarded(&table, context));
}

// A table that is already closed is skipped. Unlike CloseOnExit, this passes a failed close on to
// requireSuccess, so the normal path does not lose it.
void closeTable(db::Dataset &table, ContextMessageId context)
{
    if (table.isActive())
        requireSuccess(CloseTableGuarded(&table, context));
}

// Needs Reps.db and Items.db open for their record counts: 1200 and 3400 rows give "1200 Items /
// 3400 Scopes Available" after the name.
std::string rootCaption(const std::string &databaseName)
{
    return databaseName + " - " + std::to_string(RepsTable.recordCount()) + " Items / "
        + std::to_string(ItemsTable.recordCount()) + " Scopes Available";
}

// Where the next items of each level go while Reps.db is read in order.
struct OutlinePlace
{
    // Starting at the root gives a group or line item that comes before the first category a valid
    // parent.
    std::size_t category = RootPosition;
    std::size_t group = RootPosition;
    // ItemID of the last row that had neither scopes nor a Value4; it goes into the search rows
    // that follow.
    std::int32_t sectionId = 0;
};

// Turns the rows of RepsTable into outline nodes, array entries and search rows. The current
// category, group and section carry over from row to row, so one loader must see the whole load in
// order. A null search table means no search rows are written.
class ItemLoader
{
public:
    ItemLoader(TDBHeader &header, db::Dataset *searchTable)
        : m_header(header)
        , m_searchTable(searchTable)
    {
    }

    void loadRow(std::uint8_t loadFlag, bool withHints)
    {
        TDBRepair *item = addItem(loadFlag, withHints);
        // The search row is a table step: its failure ends the load, it does not make the item
        // corrupted.
        if (item && m_searchTable)
            addSearchRow(*item);
    }

private:
    // The item as kept in the array; none when it is not kept there. Only reading the row can
    // fail, so a corrupted row never reaches the outline or the array.
    TDBRepair *addItem(std::uint8_t loadFlag, bool withHints)
    {
        // Kept outside the try block so that the error box can name the item; it stays empty when
        // the name itself cannot be read.
        std::string name;
        try {
            name = cut(RepsTable.field(RepName).asString(), TDBRepair::NameLength);
            std::unique_ptr<TDBRepair> owned = readRepair(RepsTable, loadFlag, withHints);
            // Comes before the level check, so a row that gets no place in the outline still
            // counts for the highest ID and the order bounds.
            noteBounds(*owned);
            const std::size_t parent = parentFor(owned->Level);
            if (parent == 0)
                return nullptr;
            // The reference stays valid after the move below, because only the ownership passes to
            // the node and the object stays where it is on the heap.
            TDBRepair &item = *owned;
            item.Position = CostOutline.AddRepair(parent, std::move(owned));
            // With a category at position 2, its group at 3 and a line item at 4, the top
            // positions are 2, 3 and 2.
            item.TopPosition = item.Level == LineItemLevel ? m_place.category : item.Position;
            moveCurrentPlace(item);
            // An item over the limit stays in the outline but is reported as null, so it gets no
            // search row.
            return addToArray(item) ? &item : nullptr;
        } catch (const platform::Error &) {
            showError("Corrupted Line Item [" + name + "]. Call " + GetSupportName());
            return nullptr;
        }
    }

    void noteBounds(const TDBRepair &item)
    {
        if (item.OrderValue > m_header.MaxOrderValue)
            m_header.MaxOrderValue = item.OrderValue;
        if (item.OrderValue < m_header.MinOrderValue)
            m_header.MinOrderValue = item.OrderValue;
        if (item.ItemID > m_header.MaxItemID)
            m_header.MaxItemID = item.ItemID;
    }

    // 0 for a level the outline has no place for.
    std::size_t parentFor(int level) const
    {
        switch (level) {
        case CategoryLevel:
            return RootPosition;
        case GroupLevel:
            return m_place.category;
        case LineItemLevel:
            return m_place.group;
        default:
            return 0;
        }
    }

    // Must run after the item's Position is set, since the rows that follow take it as their
    // parent.
    void moveCurrentPlace(const TDBRepair &item)
    {
        if (item.Level == CategoryLevel) {
            ++m_header.CategoryCount;
            m_place.category = item.Position;
            // A line item before the category's first group belongs to the category, not to the
            // last group of the category before: positions must stay in load order.
            m_place.group = item.Position;
        } else if (item.Level == GroupLevel) {
            m_place.group = item.Position;
        }
    }

    static bool addToArray(TDBRepair &item)
    {
        if (CostItems.size() >= CostItemLimit) {
            showInformation("Database is To Large - Call PLOVEX");
            return false;
        }
        CostItems.push_back(&item);
        return true;
    }

    // A row without scopes gets no search row. If its Value4 is 0 as well, it starts a new
    // section, and its ID marks the search rows after it.
    void addSearchRow(const TDBRepair &item)
    {
        if (item.Scopes == 0) {
            if (item.Value4 == 0)
                m_place.sectionId = item.ItemID;
            return;
        }
        db::Dataset &search = *m_searchTable;
        requireSuccess(AppendTableGuarded(&search, SearchTableContext));
        // The item is already in the outline here, so its position leads to the names of its
        // ancestors. The field numbers follow the order in the DBSearch.db description.
        search.field(0).setAsString(GetRepairFullDescription(item, SearchDescriptionScope, item.Position));
        search.field(1).setAsInteger(item.ItemID);
        search.field(2).setAsInteger(static_cast<std::int32_t>(item.Position));
        search.field(3).setAsInteger(item.Level);
        search.field(4).setAsInteger(item.Value11);
        search.field(5).setAsInteger(m_place.sectionId);
        requireSuccess(PostTableGuarded(&search, SearchTableContext));
    }

    TDBHeader &m_header;
    db::Dataset *m_searchTable;
    OutlinePlace m_place;
};

void loadScopeTitles(const fs::path &scopesFolder)
{
    // Stands before the open, so an error while the rows are read still closes the table.
    const costing::CloseOnExit closer(ScopesTable, LoadDatabaseContext);
    openTable(ScopesTable, scopesFolder, ScopesTableName, LoadDatabaseContext);
    for (ScopesTable.first(); !ScopesTable.eof(); ScopesTable.next()) {
        const int index = ScopesTable.fieldByName("scopeindex").asInteger();
        // The scope number is used directly as the array index, so rows outside 1 to 9 are passed
        // over.
        if (index < FirstPricedScope || index > LastPricedScope)
            continue;
        const auto slot = static_cast<std::size_t>(index);
        ScopeDescriptions[slot] = cut(ScopesTable.fieldByName("description").asString(), ScopeTextLength);
        ScopeScreens[slot] = cut(ScopesTable.fieldByName("screen").asString(), ScopeTextLength);
    }
    closeTable(ScopesTable, LoadDatabaseContext);
}

// The Items.db row of the item in the scope; false when there is none.
bool findPriceRow(const TDBRepair &item, int scope)
{
    // On success ItemsTable is left on the found row and the callers read their fields from there,
    // so no other lookup in that table may come between.
    if (!isPricedScope(scope) || !ItemsTable.isActive())
        return false;
    return ItemsTable.findKey({item.ItemID, scope});
}

// The estimate holds percentages: 110 becomes a factor of 1.1. Without an open estimate prices are
// not scaled.
double estimateFactor(std::string_view field)
{
    return isEstimateOpen() ? EstimateTable->fieldByName(field).asFloat() / 100 : 1.0;
}

// Cost of one part, rounded to cents, or 0 without a price row. A cost of 12.50 at 110 percent
// gives 13.75, but stays 12.50 when the row marks that part as fixed.
double partCost(const TDBRepair &item, int scope, std::string_view factorField, std::string_view fixedField,
    std::string_view costField)
{
    const double factor = estimateFactor(factorField);
    if (!findPriceRow(item, scope))
        return 0;
    const double cost = ItemsTable.fieldByName(costField).asFloat();
    if (ItemsTable.fieldByName(fixedField).asBoolean())
        return RoundDecimals(2, cost);
    return RoundDecimals(2, cost * factor);
}

// Gives 1 when there is no price row, otherwise the low 8 bits of the field.
int priceRowByte(const TDBRepair &item, int scope, std::string_view field)
{
    if (!findPriceRow(item, scope))
        return 1;
    return ItemsTable.fieldByName(field).asInteger() & 0xFF;
}

// Item differences smaller than this are the database's own rounding.
constexpr double ItemTolerance = 0.0001;
// A database figure this close to 0 means the line item was not priced from the database.
constexpr double UnpricedTolerance = 1e-6;

// Gives false whenever the database figure is practically 0: 12 against 10 differs, 12 against 0
// does not.
bool differsFromDatabase(double value, double databaseValue)
{
    return !(NearlyEqual(ItemTolerance, value, databaseValue) || NearlyEqual(UnpricedTolerance, databaseValue, 0.0));
}

double fieldSum(db::Dataset &row, std::initializer_list<const char *> fields)
{
    double sum = 0;
    for (const char *field : fields)
        sum += row.fieldByName(field).asFloat();
    return sum;
}

} // namespace

// Replaces the loaded database with the selected one. With none selected it returns before
// clearing, so what was loaded stays.
void LoadCostDatabase(std::uint8_t loadFlag)
{
    if (!DBRegistry || !DBRegistry->DbSelected)
        return;
    ClearCostDatabase();
    const fs::path databaseFolder = files::toPath(DBRegistry->GetSelectedDbPath());
    const fs::path priceSetFolder = files::toPath(DBRegistry->GetSelectedGmtPath());
    const std::string databaseName = DBRegistry->GetSelectedDbName();
    const std::string priceSetName = DBRegistry->GetSelectedGmtName();

    // Declared before its closer, so it is destroyed only after the closer has used it.
    db::Dataset searchTable;
    const costing::CloseOnExit closeSearch(searchTable, SearchTableContext);
    const costing::CloseOnExit closeReps(RepsTable, LoadDatabaseContext);
    // Must run while the search table is closed, because it may delete and copy that table's
    // files.
    const bool fillSearchTable = prepareSearchTable(databaseFolder);

    openTable(RepsTable, databaseFolder, RepsTableName, LoadDatabaseContext);
    openTable(ItemsTable, priceSetFolder, ItemsTableName, LoadDatabaseContext);
    openTable(CrewTable, priceSetFolder, CrewTableName, LoadDatabaseContext);
    if (fillSearchTable)
        openTable(searchTable, databaseFolder, SearchTableName, LoadDatabaseContext);

    auto ownedHeader = std::make_unique<TDBHeader>();
    // The outline takes the header over; the loader and the lines after the loop go on filling it
    // through this reference.
    TDBHeader &header = *ownedHeader;
    // The root goes in before the loop because categories are added under position 1, and after
    // the opens because its caption counts records.
    CostOutline.AddRoot(rootCaption(databaseName), std::move(ownedHeader));

    const int rowCount = static_cast<int>(RepsTable.recordCount());
    costing::CostLoadProgress progress("Loading " + databaseName + " Cost Database", priceSetName, ProgressStepPercent);
    CostItems.reserve(CostItemLimit);

    RepsTable.first();
    const auto hintField = RepsTable.findField("RepHint");
    // Decided once, on the first row, for the whole load: hints are read when the table has rows
    // and a RepHint field that is empty in that first row.
    const bool withHints = !RepsTable.isEmpty() && hintField && hintField->asString().empty();
    ItemLoader loader(header, fillSearchTable ? &searchTable : nullptr);
    int done = 0;
    for (; !RepsTable.eof(); RepsTable.next()) {
        loader.loadRow(loadFlag, withHints);
        progress.setProgress(++done, rowCount);
    }

    // Closed here rather than left to the closer, so that a failed close ends the load instead of
    // being passed over.
    closeTable(searchTable, SearchTableContext);
    header.DatabaseType = cut(DBRegistry->SelectedType, TDBHeader::TypeLength);
    header.DatabaseName = cut(databaseName, TDBHeader::NameLength);
    header.PriceSetName = cut(priceSetName, TDBHeader::NameLength);
    closeTable(RepsTable, LoadDatabaseContext);

    if (DBRegistry->SelectedGmt)
        loadScopeTitles(files::toPath(DBRegistry->SelectedGmt->ScopesFolder));
}

// Also runs at the start of a load, which lets ItemsTable and CrewTable be opened in another
// folder. Item pointers obtained earlier are invalid afterwards.
void ClearCostDatabase()
{
    // The items belong to the outline's nodes and go with them.
    CostItems.clear();
    CostItems.shrink_to_fit();
    CostOutline.Clear();
    closeTable(CrewTable, ClearLoadedDbContext);
    closeTable(ItemsTable, ClearLoadedDbContext);
}

// Finds an item by ID, trying the remembered outline position first and then searching the array
// from the start. An ID of 200001 is replaced by the fallback, 200000 is not. When nothing is
// found the result is null and the hint keeps its value.
TDBRepair *FindRepairById(std::int32_t id, std::int32_t fallbackId, std::size_t &hint)
{
    if (id > HighestOwnItemId)
        id = fallbackId;
    if (CostOutline.isEmpty())
        return nullptr;
    // Position 1 holds the header, so a hint of 0 or 1 means nothing is remembered. The ID is
    // compared too, so an outdated hint only costs the search.
    if (hint > 1 && hint <= CostOutline.ItemCount()) {
        TDBRepair *remembered = CostOutline.RepairAt(hint);
        if (remembered && remembered->ItemID == id)
            return remembered;
    }
    for (std::size_t i = 0; i < CostItems.size(); ++i) {
        if (CostItems[i]->ItemID == id) {
            // The item at index 0 is remembered as position 2. This relies on the array and the
            // outline having the same order.
            hint = i + FirstItemPosition;
            return CostItems[i];
        }
    }
    return nullptr;
}

// Joins the scope title, the item name and the ancestor names its DescFlags ask for. A position
// outside the outline, such as 0, gives the title and name alone.
std::string GetRepairFullDescription(const TDBRepair &item, int scope, std::size_t position)
{
    std::string description;
    if (scope >= FirstPricedScope && scope <= LastTitledScope)
        description = ScopeDescriptions[static_cast<std::size_t>(scope)] + " ";
    description += item.Name;
    if (position < 1 || position > CostOutline.ItemCount())
        return description;
    const auto appendName = [&description](std::size_t ancestor) {
        if (const TDBRepair *above = CostOutline.RepairAt(ancestor))
            description += " " + above->Name;
    };
    const std::size_t parent = CostOutline.ParentAt(position);
    // Goes by the node's level, not the item's own: a line item placed directly under a category
    // sits at level 3 and can only take the category name.
    switch (CostOutline.LevelAt(position)) {
    case GroupNodeLevel:
        if (item.DescFlags & CategoryNameBit)
            appendName(parent);
        break;
    case LineItemNodeLevel:
        // One bit of 7 to 15 is enough. Flags of 0x0081 add the group name here and the category
        // name below.
        if (item.DescFlags & GroupNameBits)
            appendName(parent);
        if ((item.DescFlags & CategoryNameBit) && parent != 0)
            appendName(CostOutline.ParentAt(parent));
        break;
    default:
        break;
    }
    return description;
}

double GetRepairMaterialCost(const TDBRepair &item, int scope)
{
    return partCost(item, scope, "LFMaterial", "FixMaterial", "material");
}

double GetRepairEquipmentCost(const TDBRepair &item, int scope)
{
    return partCost(item, scope, "LFEquipment", "FixEquipment", "equipment");
}

// Crew rate times hours, or 0 without a price row. The labour percentage and the trade adjustment
// scale the rate unless the row marks labour as fixed.
double GetRepairLaborCost(const TDBRepair &item, int scope)
{
    double labourFactor = 1;
    double tradeFactor = 1;
    if (isEstimateOpen() && isPricedScope(scope)) {
        labourFactor = EstimateTable->fieldByName("LFLabor").asFloat() / 100;
        // An adjustment of 10 gives a factor of 1.1, and no adjustment gives 1.
        tradeFactor = 1 + GetTradeAdjustment(GetRepairTrade(item, scope), GetRepairSubtrade(item, scope)) / 100;
    }
    // The row is looked up here even though the trade lookups may have found it, because they are
    // skipped when no estimate is open.
    if (!findPriceRow(item, scope))
        return 0;
    const double manHours = ItemsTable.fieldByName("UMH").asFloat();
    const double rate = GetCrewRate(ItemsTable.fieldByName("Crew").asString());
    if (ItemsTable.fieldByName("Fixlabor").asBoolean())
        return RoundDecimals(2, rate * manHours);
    // The rate is rounded before it is multiplied: 33.33 at 110 percent is 36.66, so 10 hours cost
    // 366.60 and not 366.63.
    return RoundDecimals(2, manHours * RoundDecimals(2, rate * labourFactor * tradeFactor));
}

// Adds three amounts that are already rounded, so the sum matches the parts as shown separately.
double GetRepairUnitCost(const TDBRepair &item, int scope)
{
    return GetRepairMaterialCost(item, scope) + GetRepairEquipmentCost(item, scope) + GetRepairLaborCost(item, scope);
}

int GetRepairTrade(const TDBRepair &item, int scope)
{
    return priceRowByte(item, scope, "trade");
}

int GetRepairSubtrade(const TDBRepair &item, int scope)
{
    return priceRowByte(item, scope, "subtrade");
}

// Gives 0 when no database is loaded or the crew is unknown, which makes the labour cost 0 too.
double GetCrewRate(const std::string &crew)
{
    if (!CostOutline.Header() || !CrewTable.isActive() || !CrewTable.findKey({crew}))
        return 0;
    // Without an open estimate the rate is CostPerManHour; an estimate can switch to BaseCost
    // through IncludeBurden.
    const bool withBurden = !isEstimateOpen() || EstimateTable->fieldByName("IncludeBurden").asBoolean();
    return CrewTable.fieldByName(withBurden ? "CostPerManHour" : "BaseCost").asFloat();
}

// Percentage for a trade and subtrade in the open estimate. No estimate, no table file beside it
// or no matching row gives 0, which leaves the rate unchanged. The table is opened and closed
// again in each call that gets past the file check.
double GetTradeAdjustment(int trade, int subtrade)
{
    if (!isEstimateOpen())
        return 0;
    const fs::path folder = EstimateTable->databaseName();
    if (!costing::fileExists(folder, TradeAdjustTableName))
        return 0;
    db::Dataset adjustments;
    const costing::CloseOnExit closer(adjustments, TradeAdjustContext);
    openTable(adjustments, folder, TradeAdjustTableName, TradeAdjustContext);
    const int estimateId = EstimateTable->fieldByName("UniqueTransaction").asInteger();
    double adjustment = 0;
    if (!adjustments.isEmpty() && adjustments.findKey({estimateId, trade, subtrade}))
        adjustment = adjustments.fieldByName("Adjustment").asFloat();
    closeTable(adjustments, TradeAdjustContext);
    return adjustment;
}

bool QuantityDiffersFromDB(db::Dataset &lineItem)
{
    return differsFromDatabase(
        lineItem.fieldByName("Quantity").asFloat(), lineItem.fieldByName("DBQuantity").asFloat());
}

// Compares the sums, so a higher labour cost offset by an equally lower material cost is not a
// difference.
bool UnitCostDiffersFromDB(db::Dataset &lineItem)
{
    return differsFromDatabase(fieldSum(lineItem, {"UCEquipment", "UCLabor", "UCMaterial"}),
        fieldSum(lineItem, {"DBUCEquipment", "DBUCLabor", "DBUCMaterial"}));
}

} // namespace core
