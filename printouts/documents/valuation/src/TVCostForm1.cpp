/*
 * Prices a building per square foot and in total from yearly cost tables and publishes the working
 * figures through hidden labels. Reset picks the data year of the current row in the shared value
 * table, opens that year's tables read-only and clears the folder and key. The folder and key
 * setters may then come in either order; the second one opens the estimate tables, finds the
 * strategy row and limits the floors to the key. Cost methods read those table positions, so they
 * need that sequence first. Floor cost comes from interpolation by area and quality, wall cost is
 * added, and location and quality factors scale the sum.
 */
#include "valuation/TVCostForm1.h"

#include "EngineSupport.h"

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <core/Misc_Funcs.h>
#include <dialogs/MessageBox.h>
#include <files/Paths.h>
#include <printing/ReportBlocks.h>
#include <text/Encoding.h>
#include <text/Errors.h>
#include <text/Format.h>

#include <QLabel>
#include <QSpinBox>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace valuation {

// The destructor clears this pointer when it refers to the form being destroyed, so code using it
// has to allow for null.
TVCostForm1 *VCostForm1 = nullptr;

namespace {

// The base wall height of a building whose strategy table is closed, in feet.
constexpr double DefaultBaseWallHeight = 8.0;
// An area below this reads as this (square feet), so no division meets a zero area.
constexpr double SmallestArea = 0.1;

// Ties a slot in the form's table array to the file opened into it, so Reset can run through a
// group in a loop.
struct CostTableFile
{
    TVCostForm1::CostTableId id;
    const char *fileName;
};

// Reset opens them in this order; the wall-height, trade and zip tables are opened between the
// first group and the second only when their data year has them.
constexpr CostTableFile FirstCostTables[] = {
    {TVCostForm1::CostTableId::Strategy, "STCOSTR1.DB"},
    {TVCostForm1::CostTableId::CityModFactor, "SCITYMOD.DB"},
    {TVCostForm1::CostTableId::StruComp, "STRUCOMP.DB"},
    {TVCostForm1::CostTableId::CostRatio, "STCMPRAT.DB"},
    {TVCostForm1::CostTableId::Qual, "STRUQUAL.DB"},
    {TVCostForm1::CostTableId::Depreciation, "DEPTABLE.DB"},
    {TVCostForm1::CostTableId::LifeExpectancy, "LIFEXP1.DB"},
};
constexpr CostTableFile LastCostTables[] = {
    {TVCostForm1::CostTableId::ComponentHeader, "STCOMPHD.DB"},
    {TVCostForm1::CostTableId::Cost, "STRUCOST.DB"},
    {TVCostForm1::CostTableId::Cost2, "STRUCOS2.DB"},
    {TVCostForm1::CostTableId::Addon1, "STABITM.DB"},
    {TVCostForm1::CostTableId::Addon2, "STABGRP.DB"},
    {TVCostForm1::CostTableId::Addon3, "STABCOST.DB"},
};

// The data year after which the zip-code factor table is opened (compared as text).
constexpr std::string_view LastYearWithoutZipTable = "1998";

// Restores the screen cursor found on entry, on every path.
class CursorKeeper
{
public:
    CursorKeeper()
        : m_saved(core::ShowHourglass())
    {
    }
    ~CursorKeeper() { core::SetScreenCursor(m_saved); }
    // A copy would restore the saved cursor a second time, possibly while the first keeper is
    // still in use.
    CursorKeeper(const CursorKeeper &) = delete;
    CursorKeeper &operator=(const CursorKeeper &) = delete;

private:
    Qt::CursorShape m_saved;
};

std::string boolText(bool value)
{
    return value ? "True" : "False";
}

std::string numberText(double value)
{
    return text::Format("%f", {value});
}

} // namespace

// Turns a null pointer into an exception before it is dereferenced. It tests only for null, so a
// closed table passes.
void CheckAssigned(const void *component)
{
    if (!component)
        throw platform::Error("Nil object detected");
}

// Gives the shared value table by reference and throws if there is none. It doesn't check that the
// table is open; GetUnits makes that test itself because it has to answer without one.
db::Dataset &valueTable()
{
    CheckAssigned(core::ValueTable.get());
    return *core::ValueTable;
}

// Builds the three page selectors and names the estimate tables without opening them; that waits
// until both a folder and a key are known. The selectors get their range before their signals are
// connected, so the step from a spin box's default 0 to the minimum 1 runs no page update during
// construction.
TVCostForm1::TVCostForm1(QWidget *parent)
    : core::TPlovexTouchForm(parent)
{
    setObjectName(QStringLiteral("VCostForm1"));
    setWindowTitle(QStringLiteral("Valuation Cost Basis"));
    ComponentDBSpinEdit = new QSpinBox(this);
    ComponentDBSpinEdit->setObjectName(QStringLiteral("ComponentDBSpinEdit"));
    AddonDBSpinEdit = new QSpinBox(this);
    AddonDBSpinEdit->setObjectName(QStringLiteral("AddonDBSpinEdit"));
    BuiltinDBSpinEdit = new QSpinBox(this);
    BuiltinDBSpinEdit->setObjectName(QStringLiteral("BuiltinDBSpinEdit"));
    for (QSpinBox *spin : {ComponentDBSpinEdit, AddonDBSpinEdit, BuiltinDBSpinEdit})
        spin->setRange(1, 1);
    connect(ComponentDBSpinEdit, &QSpinBox::valueChanged, this, [this] { UpdateComponentPage(); });
    connect(AddonDBSpinEdit, &QSpinBox::valueChanged, this, [this] { UpdateAddonPage(); });
    connect(BuiltinDBSpinEdit, &QSpinBox::valueChanged, this, [this] { UpdateBuiltinPage(); });
    StructValueTable.setTableName("STRUVALU.DB");
    UserAddonTable.setTableName("STADDON.DB");
    FloorTableRO.setTableName("SFLOOR.DB");
    FloorTableRO.setOpenMode(db::OpenMode::ReadOnly);
    UserAddonTable.setFilter("");
    HelpContext = printing::GetHelpTopic("Valuation Cost Basis");
}

TVCostForm1::~TVCostForm1()
{
    // The global may already refer to another form, so it is cleared only when it refers to this
    // one.
    if (VCostForm1 == this)
        VCostForm1 = nullptr;
}

// The enum value is the array index, so the ids and the size of the table array must be changed
// together.
db::Dataset &TVCostForm1::costTable(CostTableId id)
{
    return m_costTables[static_cast<std::size_t>(id)];
}

// A folder and a key are both needed. An empty folder name and a key of -1 are the unset values
// that Reset restores.
bool TVCostForm1::isPositioned() const
{
    return !FDatabaseName.empty() && FDatabaseKey != -1;
}

// ---- Life cycle ---------------------------------------------------------------------------------

void TVCostForm1::ResetWarnings()
{
    // FOutOfLimits holds the outcome of the latest lookup, while FLimitsWarned remembers that some
    // lookup since this call was out of limits. Clearing the second lets the next valuation show
    // its own warning.
    FOutOfLimits = false;
    FLimitsWarned = false;
}

// Closes the table before changing its folder, name and mode, then opens it again. FDataPath must
// already hold the chosen year's folder.
void TVCostForm1::openCostTable(CostTableId id, const char *fileName)
{
    db::Dataset &table = costTable(id);
    guardedOrRaise(core::CloseTableGuarded(&table, Context));
    table.setDatabaseName(files::toPath(FDataPath));
    table.setTableName(fileName);
    table.setOpenMode(db::OpenMode::ReadOnly);
    guardedOrRaise(core::OpenTableGuarded(&table, Context));
}

// Puts the form back to having no valuation and prepares the cost tables for the data year of the
// current value row. It must run before a different folder or key is set, since both setters throw
// while their old value is still present.
void TVCostForm1::Reset()
{
    wrapped("Reset", [this] {
        ResetWarnings();
        // Declared before the message box and the table opening, so the cursor found on entry
        // comes back even if one of them throws.
        const CursorKeeper cursor;
        std::string name = valueTable().fieldByName("DataYear").asString();
        FDataPath = CostDataFolderPath(name);
        if (CostDataFolderExists(name)) {
            FHasCostData = true;
        } else {
            // The hourglass gives way to an arrow while the user has a message to answer.
            core::SetScreenCursor(Qt::ArrowCursor);
            if (!FSilent)
                dialogs::showMessage(dialogs::Style::Information, "Information",
                    "No Z2E data for year " + name.substr(0, 4) + ".\r\n" + "Entry forms or fields that will cause"
                        + "\r\n" + "recalculation have been disabled",
                    dialogs::Buttons::Ok, dialogs::Button::Ok);
            // The newest folder supplies the year and path shown in the labels. The cost tables
            // still stay closed, because the flag below is false and the opening block depends on
            // it.
            name = NewestCostDataFolder();
            FHasCostData = false;
        }
        FDataPath = CostDataFolderPath(name);
        setLabel("DataYearLabel", name.substr(0, 4));
        setLabel("DataPathLabel", FDataPath);
        // Tables of an earlier valuation's data year must not answer for this one.
        for (db::Dataset &table : m_costTables)
            guardedOrRaise(core::CloseTableGuarded(&table, Context));
        // Without data for the year, all the cost tables remain closed. Methods that can be asked
        // in that state test this flag or the table's active state before reading a strategy
        // field.
        if (FHasCostData) {
            for (const CostTableFile &table : FirstCostTables)
                openCostTable(table.id, table.fileName);
            const std::filesystem::path folder = files::toPath(FDataPath);
            // The presence of this file chooses one of two wall-height tables, and only the chosen
            // one is opened. WallCost branches on the same flag, so the flag and the open table
            // must agree.
            FHasWallHeight2 = std::filesystem::exists(files::resolvePath(folder, "STWALHT2.DB"));
            if (FHasWallHeight2)
                openCostTable(CostTableId::WallHgt2, "STWALHT2.DB");
            else
                openCostTable(CostTableId::WallHgt, "STWALHGT.DB");
            setLabel("WallHeight2Label", boolText(FHasWallHeight2));
            // The index file alone decides whether both trade tables are opened.
            FHasTradeTables = std::filesystem::exists(files::resolvePath(folder, "TradeIdx.db"));
            if (FHasTradeTables) {
                openCostTable(CostTableId::TradeIndex, "TradeIdx.db");
                openCostTable(CostTableId::TradeData, "TradeDat.db");
            }
            // Text order equals number order while the years have four digits: "1999" opens the
            // table and "1998" does not. GetLocationFactor later notices the difference by asking
            // whether the table is active.
            if (name.substr(0, 4) > LastYearWithoutZipTable)
                openCostTable(CostTableId::ZipModFactors, "szipmod.db");
            for (const CostTableFile &table : LastCostTables)
                openCostTable(table.id, table.fileName);
        }
        // The estimate tables belong to the folder being forgotten, so they are closed before its
        // name is cleared.
        CloseEstimateTables();
        FDatabaseName.clear();
        FDatabaseKey = -1;
        UpdateLabels();
    });
}

// Accepts a folder only when none is set. If the key is already known, this call completes the
// pair and opens the valuation before the labels are refreshed.
void TVCostForm1::SetDatabaseName(const std::string &folder)
{
    if (!FDatabaseName.empty())
        throw platform::Error("Error, cost not reset before changing database name");
    wrapped("SetDatabaseName", [&] {
        FDatabaseName = folder;
        if (FDatabaseKey != -1)
            OpenValuation();
        UpdateLabels();
    });
}

// Mirrors SetDatabaseName: with the folder already known, setting the key opens the valuation.
// Changing the key of an open valuation requires a Reset, which also clears the folder.
void TVCostForm1::SetDatabasekey(std::int32_t key)
{
    if (FDatabaseKey != -1)
        throw platform::Error("Error, cost not reset before changing database key");
    wrapped("SetDatabasekey", [&] {
        FDatabaseKey = key;
        if (!FDatabaseName.empty())
            OpenValuation();
        UpdateLabels();
    });
}

// The tables must be open first, because the seek ends by setting a range on the floor table.
void TVCostForm1::OpenValuation()
{
    OpenEstimateTables();
    SeekValuationTables();
}

void TVCostForm1::OpenEstimateTables()
{
    wrapped("OpenEstimateTables", [this] {
        for (db::Dataset *table : {&StructValueTable, &UserAddonTable, &FloorTableRO}) {
            table->setDatabaseName(files::toPath(FDatabaseName));
            guardedOrRaise(core::OpenTableGuarded(table, Context));
        }
    });
}

void TVCostForm1::CloseEstimateTables()
{
    wrapped("CloseEstimateTables", [this] {
        for (db::Dataset *table : {&StructValueTable, &UserAddonTable, &FloorTableRO})
            guardedOrRaise(core::CloseTableGuarded(table, Context));
    });
}

// Places the strategy table on the row for category, type, class and quality, which strategyField
// then reads without searching again. It also limits the floor table to the current key. With no
// cost data it does neither.
void TVCostForm1::SeekValuationTables()
{
    if (!FHasCostData)
        return;
    wrapped("SeekValuationTables", [this] {
        db::Dataset &value = valueTable();
        // Digits in the description take precedence over the stored index, whose fraction is
        // dropped: an index of 3.7 counts as 3 when the description has no digits.
        const int quality = QualityIndexFromText(value.fieldByName("QualityDescription").asString(),
            static_cast<int>(std::trunc(value.fieldByName("QualityIndex").asFloat())));
        // A negative quality means that none has been chosen. The lookup is then skipped instead
        // of failing, and the strategy table stays where it was.
        if (quality >= 0) {
            const std::int32_t category = GetCategoryIndex();
            const std::int32_t type = GetTypeIndex();
            const std::int32_t buildingClass = GetClassIndex();
            if (!costTable(CostTableId::Strategy).findKey({category, type, buildingClass, quality}))
                throw platform::Error(
                    text::Format("%d %d %d %d not found in Strategy Table", {category, type, buildingClass, quality}));
        }
        rangeFloors();
    });
}

// Asks the table itself, so the answer turns false as soon as Reset closes it for a year without
// zip factors.
bool TVCostForm1::HasZipModTable() const
{
    return m_costTables[static_cast<std::size_t>(CostTableId::ZipModFactors)].isActive();
}

// ---- The valuation row ----------------------------------------------------------------------------

db::Field TVCostForm1::valueField(std::string_view name)
{
    // Reads the row the shared table currently stands on. This form doesn't move that table, so
    // its owner decides which valuation is being priced.
    return valueTable().fieldByName(name);
}

std::int32_t TVCostForm1::GetCategoryIndex()
{
    return wrapped("GetCategoryIndex", [this] { return valueField("Category").asInteger(); });
}

std::int32_t TVCostForm1::GetTypeIndex()
{
    return wrapped("GetTypeIndex", [this] { return valueField("Type").asInteger(); });
}

std::int32_t TVCostForm1::GetClassIndex()
{
    return wrapped("GetClassIndex", [this] { return valueField("Class").asInteger(); });
}

// A stored area of 0 reads as 0.1, which protects the divisions by area in the floor and wall
// calculations. GetBaseSqFtCost still gives 0 for it, since it prices nothing at 1 square foot or
// less.
double TVCostForm1::GetArea()
{
    return wrapped("GetArea", [this] { return std::max(valueField("Building Area").asFloat(), SmallestArea); });
}

// Answers 0 when the shared table is absent or closed, where the neighbouring getters would go
// straight to the field. Callers that divide by the result must therefore handle 0, as floorArea
// does.
std::int32_t TVCostForm1::GetUnits()
{
    return wrapped("GetUnits", [this] {
        return core::ValueTable && core::ValueTable->isActive() ? valueField("Building Units").asInteger() : 0;
    });
}

std::string TVCostForm1::GetLocationFactorCity()
{
    return wrapped("GetLocationFactorCity", [this] { return valueField("BuildingNearestCity").asString(); });
}

std::string TVCostForm1::GetTheState()
{
    return wrapped("GetTheState", [this] { return valueField("Property State").asString(); });
}

std::int32_t TVCostForm1::GetFloors()
{
    return wrapped("GetFloors", [this] { return valueField("Building Stories").asInteger(); });
}

double TVCostForm1::GetStoryHeight()
{
    return wrapped("GetStoryHeight", [this] { return valueField("Building Story Height").asFloat(); });
}

std::int32_t TVCostForm1::GetEconomicAge()
{
    return wrapped("GetEconomicAge", [this] { return valueField("Building Economic Age").asInteger(); });
}

double TVCostForm1::GetDepreciationPercent()
{
    return wrapped("GetDepreciationPercent", [this] { return valueField("Building Depreciation").asFloat(); });
}

bool TVCostForm1::GetBuildingOutsideMetro()
{
    return wrapped("GetBuildingOutsideMetro", [this] { return valueField("Building Outside Metro").asBoolean(); });
}

bool TVCostForm1::GetBuildingIsRepetitive()
{
    return wrapped("GetBuildingIsRepetitive", [this] { return valueField("Building is Repetitive").asBoolean(); });
}

bool TVCostForm1::GetSubtractBasementCost()
{
    return wrapped("GetSubtractBasementCost", [this] { return valueField("Subtract Basement Cost").asBoolean(); });
}

// The stored size is either square feet or a percentage of the first floor. With the percentage
// flag set, 50 on a first floor of 2000 gives 1000 square feet.
double TVCostForm1::GetBuildingSlabArea()
{
    return wrapped("GetBuildingSlabArea", [this] {
        const double size = valueField("Building Slab Size").asFloat();
        return valueField("Building Slab Size is Pct").asBoolean() ? size * GetFirstFloorArea() / 100 : size;
    });
}

// Keeps only the first four characters, the same cut Reset uses for the year it displays.
std::string TVCostForm1::GetDataYear()
{
    return valueField("DataYear").asString().substr(0, 4);
}

// ---- The strategy row -----------------------------------------------------------------------------

db::Field TVCostForm1::strategyField(std::string_view name)
{
    // The field comes from whichever strategy row SeekValuationTables last found, so the result is
    // meaningful only after a successful seek.
    return costTable(CostTableId::Strategy).fieldByName(name);
}

// The flag is tested first so that a closed strategy table is not read; without cost data, areas
// count as whole-building areas.
bool TVCostForm1::GetAreaIsPerUnit()
{
    return wrapped("GetAreaIsPerUnit", [this] { return FHasCostData && strategyField("AreaIsPerUnit").asBoolean(); });
}

bool TVCostForm1::GetUseUpperFloorTable()
{
    return wrapped("GetUseUpperFloorTable", [this] { return strategyField("UseUpperFloorTable").asBoolean(); });
}

// Turns a percentage increase into a multiplier: 5 becomes 1.05. A stored 0 gives exactly 1, which
// BaseCostUsingUpperFloorFactors treats as no separate rate for the second floor.
double TVCostForm1::GetSecondFloorPct()
{
    return wrapped("GetSecondFloorPct", [this] { return 1 + strategyField("SecondFloorIncPct").asFloat() / 100; });
}

double TVCostForm1::GetThirdFloorPct()
{
    return wrapped("GetThirdFloorPct", [this] { return 1 + strategyField("ThirdFloorIncPct").asFloat() / 100; });
}

double TVCostForm1::GetUpperFloorPct()
{
    return wrapped(
        "GetUpperFloorPct", [this] { return 1 + strategyField("AdditionalFloorIncPercent").asFloat() / 100; });
}

// Buildings below the strategy row's size limit have their own base height. An area equal to the
// limit uses the ordinary height.
double TVCostForm1::GetBaseWallHeight()
{
    return wrapped("GetBaseWallHeight", [this] {
        if (!costTable(CostTableId::Strategy).isActive())
            return DefaultBaseWallHeight;
        return GetArea() < strategyField("SmallIsLessThan_SqFt").asFloat()
            ? strategyField("BaseWallHeightSmall").asFloat()
            : strategyField("BaseWallHeight").asFloat();
    });
}

// A decrease of 10 percent gives 0.9, and a building inside the metro area gives 1.
// GetBaseSqFtCost does not include this ratio, so a caller wanting it must apply it separately.
double TVCostForm1::GetOutsideMetroRatio()
{
    return wrapped("GetOutsideMetroRatio",
        [this] { return GetBuildingOutsideMetro() ? 1 - strategyField("OutOfMetroDecPct").asFloat() / 100 : 1.0; });
}

// Works like the metro ratio and is likewise left out of GetBaseSqFtCost.
double TVCostForm1::GetRepetitiveRatio()
{
    return wrapped("GetRepetitiveRatio",
        [this] { return GetBuildingIsRepetitive() ? 1 - strategyField("RepetitiveDecPct").asFloat() / 100 : 1.0; });
}

// Reduces the cost in proportion to the share of the first floor that lies on a slab. With 500 of
// 2000 square feet on slab and a decrease of 8 percent, the ratio is 1 - 0.25 * 8 / 100 = 0.98.
// Without a first floor there is no share to compute, so it is 1.
double TVCostForm1::GetSlabSqFtRatio()
{
    return wrapped("GetSlabSqFtRatio", [this] {
        const double firstFloor = GetFirstFloorArea();
        if (firstFloor == 0)
            return 1.0;
        return 1 - GetBuildingSlabArea() / firstFloor * strategyField("AreaOnSlabDecPct").asFloat() / 100;
    });
}

// Tells whether a slab deduction has any effect: there must be slab area and a nonzero percentage.
// The cost-data test comes first, so the strategy field is not read from a closed table.
bool TVCostForm1::GetBuildingSlabDeduct()
{
    return wrapped("GetBuildingSlabDeduct", [this] {
        return FHasCostData && GetBuildingSlabArea() > 0 && strategyField("AreaOnSlabDecPct").asFloat() != 0;
    });
}

// ---- Floors -------------------------------------------------------------------------------------

void TVCostForm1::rangeFloors()
{
    // Equal lower and upper bounds leave only this valuation's floors visible, which floorRows and
    // GetFloorNArea rely on.
    FloorTableRO.setRange({FDatabaseKey}, {FDatabaseKey});
}

// Copies the floors so callers can price them without holding a table position. The loop leaves
// the table past its last row, which is why methods that want a particular floor call first()
// before moving.
std::vector<std::pair<std::int32_t, double>> TVCostForm1::floorRows()
{
    std::vector<std::pair<std::int32_t, double>> rows;
    for (FloorTableRO.first(); !FloorTableRO.eof(); FloorTableRO.next())
        rows.emplace_back(
            FloorTableRO.fieldByName("FloorNumber").asInteger(), FloorTableRO.fieldByName("FloorArea").asFloat());
    return rows;
}

// Floor rows hold areas for the whole building, while per-unit pricing needs the area of one unit:
// 12000 square feet over 8 units gives 1500.
double TVCostForm1::floorArea(double storedArea)
{
    if (!GetAreaIsPerUnit())
        return storedArea;
    // A per-unit building of no units has no floor area per unit: read as 0 rather than divide by it.
    const std::int32_t units = GetUnits();
    return units > 0 ? storedArea / units : 0.0;
}

// Takes the n-th row of the current range, not the row whose FloorNumber is n. The area is
// returned as stored, without the division by units that floorArea makes.
double TVCostForm1::GetFloorNArea(int n)
{
    return wrapped("GetFloorNArea", [&] {
        if (n < 1)
            return 0.0;
        FloorTableRO.first();
        // moveBy reports how far it actually moved, so a shorter count means the building has
        // fewer than n floor rows.
        if (FloorTableRO.moveBy(n - 1) != n - 1 || FloorTableRO.eof())
            return 0.0;
        return FloorTableRO.fieldByName("FloorArea").asFloat();
    });
}

double TVCostForm1::GetFirstFloorArea()
{
    return GetFloorNArea(1);
}

// ---- Quality and cost -----------------------------------------------------------------------------

int TVCostForm1::QualityIndexFromText(std::string_view text, int defaultIndex)
{
    // Gathers the digits wherever they stand in the text, so separate numbers run together: "1 to
    // 2" becomes 12.
    std::string digits;
    for (const char c : text) {
        if (c >= '0' && c <= '9')
            digits += c;
    }
    const int value = core::IsBlank(digits) ? defaultIndex : text::StrToInt(digits);
    // Divides by ten once and drops the remainder, so 25 gives 2 and 100 gives 10. Values below
    // 10, including a negative default, pass unchanged.
    return value < 10 ? value : value / 10;
}

double TVCostForm1::GetWeightedQuality()
{
    return wrapped("GetWeightedQuality", [this] {
        StructValueTable.setRange({FDatabaseKey}, {FDatabaseKey});
        double fractions = 0;
        double weighted = 0;
        for (StructValueTable.first(); !StructValueTable.eof(); StructValueTable.next()) {
            const double fraction = StructValueTable.fieldByName("ComponentFraction").asFloat();
            fractions += fraction;
            weighted += fraction * StructValueTable.fieldByName("ComponentQuality").asFloat();
        }
        if (fractions != 0)
            return weighted / fractions;
        // With no components, or fractions summing to zero, the quality stored with the valuation
        // stands in, or 0 if the shared table is not open.
        return core::ValueTable && core::ValueTable->isActive() ? valueField("QualityIndex").asFloat() : 0.0;
    });
}

// Looks for the exact state and city, then falls back to the first row of the state. A state with
// no rows gives 0, and since GetBaseSqFtCost multiplies by this factor, the cost becomes 0 as
// well.
double TVCostForm1::GetLocationFactor()
{
    return wrapped("GetLocationFactor", [this] {
        const std::string state = GetTheState();
        const std::string city = GetLocationFactorCity();
        db::Dataset &table = costTable(HasZipModTable() ? CostTableId::ZipModFactors : CostTableId::CityModFactor);
        // The search key is state then city, so the zip table is switched to the index with that
        // order first.
        if (HasZipModTable())
            table.setIndexName("StateCity");
        if (table.findKey({state, city}))
            return table.fieldByName("Area Modification Factor").asFloat();
        table.setRange({state}, {state});
        table.first();
        return table.eof() ? 0.0 : table.fieldByName("Area Modification Factor").asFloat();
    });
}

// Combines floor cost, wall cost, location and the strategy row's quality increase, rounded to
// cents. Floor cost 100, wall cost 5, location factor 1.1 and an increase of 10 percent give 1.1 *
// 105 * 1.1 = 127.05.
double TVCostForm1::GetBaseSqFtCost(double quality)
{
    if (GetArea() <= 1)
        return 0;
    FOutOfLimits = false;
    const double floorCost =
        GetUseUpperFloorTable() ? BaseCostUsingUpperFloorTable(quality) : BaseCostUsingUpperFloorFactors(quality);
    // The floor cost must be known first, because without a wall table WallCost derives its amount
    // from it.
    const double wall = WallCost(floorCost, quality);
    return core::RoundDecimals(
        2, GetLocationFactor() * (floorCost + wall) * (1 + strategyField("QualityIncPercent").asFloat() / 100));
}

// Multiplies the already rounded square-foot cost, so the total agrees with the displayed rate.
// For per-unit buildings the area is that of one unit: 100 * 1500 * 8 units = 1,200,000.
double TVCostForm1::GetBaseCost(double quality)
{
    const double cost = GetBaseSqFtCost(quality) * GetArea();
    return GetAreaIsPerUnit() ? cost * GetUnits() : cost;
}

// Prices each floor at its own area and weights it by its share of the building. For 3000 square
// feet, a first floor of 2000 at 90 and a second of 1000 at 84 give 60 + 28 = 88. With no floor
// rows, the price for the whole area is used.
double TVCostForm1::BaseCostUsingUpperFloorTable(double quality)
{
    return wrapped("BaseCostUsingUpperFloorTable", [&] {
        const double area = GetArea();
        const double whole = InterpolateCost(CostTableId::Cost, 0, quality, area);
        const auto floors = floorRows();
        if (floors.empty())
            return whole;
        double cost = 0;
        for (const auto &[number, storedArea] : floors) {
            const double fa = floorArea(storedArea);
            // The first floor is priced from the main cost table and the others from the second
            // one. The floor number passed on affects only the wording of a limit warning.
            const double floorCost = number == 1 ? InterpolateCost(CostTableId::Cost, 1, quality, fa)
                                                 : InterpolateCost(CostTableId::Cost2, number, quality, fa);
            cost += fa * floorCost / area;
        }
        return cost;
    });
}

// Prices the building once at its whole area and adjusts each floor's share by a factor. This
// differs from the table method, which looks up a price for each floor.
double TVCostForm1::BaseCostUsingUpperFloorFactors(double quality)
{
    return wrapped("BaseCostUsingUpperFloorFactors", [&] {
        const double area = GetArea();
        const double base = InterpolateCost(CostTableId::Cost, 0, quality, area);
        const auto floors = floorRows();
        if (floors.empty())
            return base;
        const double second = GetSecondFloorPct();
        const double third = GetThirdFloorPct();
        const double upper = GetUpperFloorPct();
        double cost = 0;
        if (second == 1 && third == 1) {
            // Each floor above the second costs the upper-floor factor more than the one below.
            double factor = upper;
            // The factor grows row by row, so the floors must arrive in ascending order. With an
            // upper factor of 1.02, the third, fourth and fifth floors use 1.02, 1.0404 and about
            // 1.0612.
            for (const auto &[number, storedArea] : floors) {
                const double fa = floorArea(storedArea);
                if (number == 1 || number == 2) {
                    cost += fa * base / area;
                } else {
                    cost += fa * base * factor / area;
                    factor *= upper;
                }
            }
        } else {
            for (const auto &[number, storedArea] : floors) {
                const double fa = floorArea(storedArea);
                // Once a second or third floor rate is set, floors beyond the third keep the
                // third-floor factor and the upper-floor factor has no part.
                const double factor = number == 1 ? 1.0 : number == 2 ? second : third;
                cost += fa * base * factor / area;
            }
        }
        return cost;
    });
}

// Gives the wall adjustment per square foot for stories that differ from the base height, negative
// when they are lower. The inner lambda gathers the different exits into one result, so the label
// is written in one place.
double TVCostForm1::WallCost(double floorCost, double quality)
{
    return wrapped("WallCost", [&] {
        try {
            const double result = [&] {
                double total = GetArea();
                // GetFloorNArea returns whole-building areas, so the divisor has to cover all
                // units for the floor shares to be correct.
                if (GetAreaIsPerUnit())
                    total *= GetUnits();
                const bool useTable = strategyField("UseWallHgtTable").asBoolean();
                double cost = 0;
                if (FHasWallHeight2) {
                    if (useTable) {
                        // A per-unit building of no units has no floor share: no wall cost either.
                        for (int n = 1; n <= GetFloors() && total > 0; ++n)
                            cost += FloorNWallCost2(n, quality) * GetFloorNArea(n) / total;
                    } else if (GetBaseWallHeight() > 0) {
                        // Scales the floor cost by the relative height difference: at a floor cost
                        // of 100, a story of 10 feet over a base of 8 adds 25, and one of 7 feet
                        // subtracts 12.5.
                        cost = floorCost * (GetStoryHeight() - GetBaseWallHeight()) / GetBaseWallHeight();
                    }
                    return cost;
                }
                const double delta = GetStoryHeight() - GetBaseWallHeight();
                // At base height there is nothing to adjust, so the wall-height table is not
                // consulted.
                if (delta == 0)
                    return 0.0;
                if (useTable) {
                    for (int n = 1; n <= GetFloors() && total > 0; ++n)
                        cost += FloorNWallCost(n, delta) * GetFloorNArea(n) / total;
                } else if (GetBaseWallHeight() > 0) {
                    cost = floorCost * delta / GetBaseWallHeight();
                }
                return cost;
            }();
            setLabel("WallCostLabel", numberText(result));
            return result;
        } catch (...) {
            // The label shows the failure before the box tells it.
            setLabel("WallCostLabel", "ERROR");
            throw;
        }
    });
}

// Interpolates a cost per foot of height by building area and multiplies it by the height
// difference. Rows of 1000 at 2.00 and 2000 at 3.00 give 2.50 for an area of 1500, so two extra
// feet cost 5.00. The rows must ascend by area.
double TVCostForm1::FloorNWallCost(int n, double heightDelta)
{
    return wrapped("FloorNWallCost", [&] {
        FloorTableRO.first();
        FloorTableRO.moveBy(n - 1);
        db::Dataset &table = costTable(CostTableId::WallHgt);
        table.setRange({GetCategoryIndex(), GetTypeIndex()}, {GetCategoryIndex(), GetTypeIndex()});
        const double area = GetArea();
        std::optional<std::pair<double, double>> previous;
        double cost = 0;
        table.first();
        while (!table.eof() && area > table.fieldByName("Area").asFloat()) {
            previous = {table.fieldByName("Area").asFloat(), table.fieldByName("Cost").asFloat()};
            table.next();
        }
        // An area beyond the last row keeps that row's cost, and an empty range costs 0. Unlike
        // InterpolateCost, this lookup does not extrapolate.
        if (table.eof()) {
            cost = previous ? previous->second : 0.0;
        } else if (!previous) {
            // An area at or below the first row takes that row's cost unchanged.
            cost = table.fieldByName("Cost").asFloat();
        } else {
            const auto [a0, c0] = *previous;
            const double a1 = table.fieldByName("Area").asFloat();
            const double c1 = table.fieldByName("Cost").asFloat();
            if (a1 - a0 <= 0)
                throw platform::Error("Error 0x1 in Wall Height Database");
            cost = c0 + (area - a0) * (c1 - c0) / (a1 - a0);
        }
        const double result = heightDelta * cost;
        // The upper-floor field is used directly as a multiplier, not as a percentage: 0.9 turns
        // 5.00 into 4.50.
        return n > 1 ? result * strategyField("WallHeightAdjForUpperFl").asFloat() : result;
    });
}

// Finds the cost per foot from the floor's own area and the quality, where FloorNWallCost uses the
// building area alone. The height difference is applied here, so WallCost only weights the result
// by floor share.
double TVCostForm1::FloorNWallCost2(int n, double quality)
{
    FloorTableRO.first();
    const bool present = n >= 1 && FloorTableRO.moveBy(n - 1) == n - 1 && !FloorTableRO.eof();
    // A missing floor is looked up with area 0; WallCost then multiplies by that floor's area,
    // also 0, so it adds nothing to the total.
    const double fa = present ? FloorTableRO.fieldByName("FloorArea").asFloat() : 0.0;
    db::Dataset &table = costTable(CostTableId::WallHgt2);
    const std::int32_t category = GetCategoryIndex();
    const std::int32_t type = GetTypeIndex();
    const std::int32_t buildingClass = GetClassIndex();
    table.setRange({category, type, buildingClass}, {category, type, buildingClass});
    const double perFoot = InterpolateCost(CostTableId::WallHgt2, 0, quality, fa);
    table.cancelRange();
    const double delta = GetStoryHeight() - GetBaseWallHeight();
    const double result = perFoot * delta;
    // Working figures are published for the first three floors only; higher floors still
    // contribute to the cost.
    if (n >= 1 && n <= 3) {
        const std::string floor = "Floor" + std::to_string(n);
        setLabel((floor + "AreaLabel").c_str(), numberText(fa));
        setLabel((floor + "TableCostLabel").c_str(), numberText(perFoot));
        setLabel((floor + "DeltaHLabel").c_str(), numberText(delta));
        setLabel((floor + "AdjLabel").c_str(), numberText(result));
    }
    return result;
}

namespace {

struct CostRow
{
    double area;
    double quality;
    double cost;
};

// Copies the rows in table order, which lets InterpolateCost replace the range and still use what
// it read. Its bracket searches need areas, and qualities within one area, to ascend.
std::vector<CostRow> rangeRows(db::Dataset &table)
{
    std::vector<CostRow> rows;
    for (table.first(); !table.eof(); table.next())
        rows.push_back({table.fieldByName("Area").asFloat(), table.fieldByName("QualityValue").asFloat(),
            table.fieldByName("Cost").asFloat()});
    return rows;
}

// The code tells which step of InterpolateCost found the table unusable. The noreturn mark matters
// to its callers, which continue as if the failed condition cannot hold.
[[noreturn]] void costDatabaseError(const char *code)
{
    throw platform::Error(std::string("Error ") + code + " in Cost Database");
}

} // namespace

// Interpolates linearly by quality at two neighbouring areas, then by area between the two
// results. Outside the table it extends the line through the nearest bracket and flags the result.
// The table needs at least two distinct areas, and both bracketing qualities must exist at both
// areas. The floor argument serves only the warning text, where 0 stands for the whole building.
double TVCostForm1::InterpolateCost(CostTableId id, int floor, double quality, double area)
{
    db::Dataset &table = wrapped("InterpolateCost", [&]() -> db::Dataset & {
        db::Dataset &candidate = costTable(id);
        CheckAssigned(&candidate);
        return candidate;
    });
    const std::int32_t category = GetCategoryIndex();
    const std::int32_t type = GetTypeIndex();
    const std::int32_t buildingClass = GetClassIndex();
    table.setRange({category, type, buildingClass}, {category, type, buildingClass});
    const std::vector<CostRow> areaRows = rangeRows(table);
    const double minArea = areaRows.empty() ? 0.0 : areaRows.front().area;
    const double maxArea = areaRows.empty() ? 0.0 : areaRows.back().area;

    // The area bracket (h, g), h < g.
    double h = 0;
    double g = 0;
    std::size_t above = 0;
    // Stops at the first area strictly greater than the one asked for, so an exact match becomes
    // the lower end of the bracket unless it is the largest area.
    while (above < areaRows.size() && !(areaRows[above].area > area))
        ++above;
    if (above == areaRows.size()) {
        g = maxArea;
        // At or beyond the largest area, steps back over the rows sharing it to the next smaller
        // one, so the last two distinct areas form the bracket. An empty table also ends here with
        // lower at 0 and raises the error.
        std::size_t lower = areaRows.size();
        while (lower > 0 && areaRows[lower - 1].area == g)
            --lower;
        if (lower == 0)
            costDatabaseError("0x1");
        h = areaRows[lower - 1].area;
    } else if (above == 0) {
        h = areaRows.front().area;
        // Below the smallest area, the first two distinct areas are used. Rows of equal area
        // differ by quality and must be skipped, or g - h would be zero.
        std::size_t higher = 1;
        while (higher < areaRows.size() && areaRows[higher].area == h)
            ++higher;
        if (higher == areaRows.size())
            costDatabaseError("0x2");
        g = areaRows[higher].area;
    } else {
        g = areaRows[above].area;
        // The row before the first larger area cannot exceed the requested one, so h < g holds and
        // the final division has a nonzero divisor.
        h = areaRows[above - 1].area;
    }

    // The quality bracket (m, l) at area h.
    table.cancelRange();
    table.setRange({category, type, buildingClass, h}, {category, type, buildingClass, h});
    const std::vector<CostRow> qualityRows = rangeRows(table);
    std::size_t atLeast = 0;
    while (atLeast < qualityRows.size() && qualityRows[atLeast].quality < quality)
        ++atLeast;
    CostRow lowRow{};
    CostRow highRow{};
    // A quality above the highest one listed is extended from the last two rows; no rows, or just
    // one, cannot define a line.
    if (atLeast == qualityRows.size()) {
        if (qualityRows.size() < 2)
            costDatabaseError("0x3");
        highRow = qualityRows.back();
        lowRow = qualityRows[qualityRows.size() - 2];
    } else if (atLeast == 0) {
        // A quality at or below the lowest one takes the first row and the next row with a
        // different quality, so the divisor l - m is not zero.
        lowRow = qualityRows.front();
        std::size_t differing = 1;
        while (differing < qualityRows.size() && qualityRows[differing].quality == lowRow.quality)
            ++differing;
        if (differing == qualityRows.size())
            costDatabaseError("0x4");
        highRow = qualityRows[differing];
    } else {
        highRow = qualityRows[atLeast];
        lowRow = qualityRows[atLeast - 1];
    }
    // The following keys ask for area g, which lies outside the range set for area h, so that
    // range has to be lifted first.
    table.cancelRange();
    const double m = lowRow.quality;
    const double l = highRow.quality;
    // The qualities were chosen at area h, so the same two must be present at area g. An
    // incomplete grid raises an error rather than yielding a price from mismatched rows.
    if (!table.findKey({category, type, buildingClass, g, m}))
        costDatabaseError("0x5");
    const double cgm = table.fieldByName("Cost").asFloat();
    if (!table.findKey({category, type, buildingClass, g, l}))
        costDatabaseError("ox6");
    const double cgl = table.fieldByName("Cost").asFloat();

    // Costs of 80 and 100 at qualities 3 and 4 give 90 for quality 3.5. Equal costs need no
    // interpolation, and the division is skipped.
    double costH = lowRow.cost;
    if (highRow.cost != lowRow.cost)
        costH += (highRow.cost - lowRow.cost) * (quality - m) / (l - m);
    double costG = cgm;
    if (cgl != cgm)
        costG += (cgl - cgm) * (quality - m) / (l - m);
    // With 90 at 1000 square feet and 80 at 2000, an area of 1500 gives 85. An area of 2500
    // extends the same line to 75 and is flagged below.
    const double result = costH + (costG - costH) * (area - h) / (g - h);

    // The bracket lies inside the table, so falling outside it means the table's own limits were
    // passed. Values exactly on a limit are accepted.
    const bool areaOut = area < h || area > g;
    const bool qualityOut = quality < m || quality > l;
    FOutOfLimits = areaOut || qualityOut;
    if (FOutOfLimits && !FLimitsWarned && !FSilent)
        showLimitWarning(areaOut, floor, quality, area, minArea, maxArea);
    // The flag is set even when no box was shown because the form is silent, so later lookups stay
    // quiet until ResetWarnings runs.
    FLimitsWarned = FLimitsWarned || FOutOfLimits;
    return result;
}

// Chooses one message, with an area problem taking precedence over a quality problem. The area
// limits passed in are the smallest and largest in the table, not the bracket used for the price.
void TVCostForm1::showLimitWarning(bool areaOut, int floor, double quality, double area, double minArea, double maxArea)
{
    const CursorKeeper cursor;
    std::string message;
    if (areaOut) {
        core::SetScreenCursor(Qt::ArrowCursor);
        if (GetAreaIsPerUnit())
            message = text::Format("Warning.  Unit area (%1.0f Sq. Ft.)\nis outside allowable limits of\n%1.0f to "
                                   "%1.0f Sq. Ft.\nThe valuation may be inaccurate.",
                {area, minArea, maxArea});
        else if (floor != 0)
            message = text::Format("Warning.  Floor %d area (%1.0f Sq. Ft.)\nis not within the allowable limits "
                                   "of\n%1.0f to %1.0f Sq. Ft.\nThe valuation may be inaccurate.",
                {floor, area, minArea, maxArea});
        else
            message = text::Format("Warning.  Building area (%1.0f Sq. Ft.)\nis not within the allowable limits "
                                   "of\n%1.0f to %1.0f Sq. Ft.\nThe valuation may be inaccurate.",
                {area, minArea, maxArea});
    } else if (quality >= 0) {
        message = "Warning.  The selected building quality is\ntoo high for the specified building floor area\nThe "
                  "valuation will be inaccurate.";
    } else {
        // A negative quality is the mark of no selection, the same one that makes
        // SeekValuationTables skip the strategy lookup.
        message = "Warning.  You have not yet selected building\nquality.  The valuation will be inaccurate.";
    }
    dialogs::showMessage(dialogs::Style::Warning, "Warning", message, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

// ---- Hidden labels --------------------------------------------------------------------------------

void TVCostForm1::setLabel(const char *name, const std::string &text)
{
    // Labels are found by object name and created hidden on first use, so a new figure needs no
    // declaration. The form is their parent and deletes them. A misspelled name would create
    // another label instead of failing.
    const QString objectName = QString::fromLatin1(name);
    auto *label = findChild<QLabel *>(objectName);
    if (!label) {
        label = new QLabel(this);
        label->setObjectName(objectName);
        label->hide();
    }
    label->setText(QString::fromStdString(text::toUtf8(text)));
}

// Reverses the encoding step of setLabel. A label that has not been created yet reads as an empty
// string.
std::string TVCostForm1::labelText(std::string_view name) const
{
    const auto *label = findChild<QLabel *>(QString::fromLatin1(name.data(), static_cast<int>(name.size())));
    return label ? text::fromUtf8(label->text().toStdString()) : std::string();
}

// Publishes the figures of the open valuation, and returns without touching any label until
// folder, key and cost data are all present. The strategy row and floor range must be set already,
// which is why the setters open the valuation first. The figures are recomputed here, so this call
// can also bring up the limit warning.
void TVCostForm1::UpdateLabels()
{
    wrapped("UpdateLabels", [this] {
        if (!isPositioned() || !FHasCostData)
            return;
        const auto money = [](double value) { return text::FloatToStrF(value, text::ffCurrency, 15, 2); };
        setLabel("DatabaseLabel", FDatabaseName);
        setLabel("KeyLabel", std::to_string(FDatabaseKey));
        setLabel("CategoryLabel", std::to_string(GetCategoryIndex()));
        setLabel("TypeLabel", std::to_string(GetTypeIndex()));
        setLabel("ClassLabel", std::to_string(GetClassIndex()));
        // Computed once so that the quality shown and both costs below rest on the same value.
        const double quality = GetWeightedQuality();
        setLabel("QualityLabel", numberText(quality));
        setLabel("AreaLabel", numberText(GetArea()));
        setLabel("AreaIsPerUnitLabel", boolText(GetAreaIsPerUnit()));
        setLabel("UnitsLabel", std::to_string(GetUnits()));
        setLabel("FloorsLabel", std::to_string(GetFloors()));
        setLabel("StateLabel", GetTheState());
        setLabel("CityLabel", GetLocationFactorCity());
        setLabel("LocationFactorLabel", numberText(GetLocationFactor()));
        setLabel("UseUpperFloorTableLabel", boolText(GetUseUpperFloorTable()));
        setLabel("BaseSqFtCostLabel", money(GetBaseSqFtCost(quality)));
        // This repeats the square-foot calculation inside GetBaseCost; FLimitsWarned keeps the
        // repeated lookups from showing a second warning.
        setLabel("BaseCostLabel", money(GetBaseCost(quality)));
        setLabel("SecondFloorPctLabel", numberText(GetSecondFloorPct()));
        setLabel("ThirdFloorPctLabel", numberText(GetThirdFloorPct()));
        setLabel("UpperFloorPctLabel", numberText(GetUpperFloorPct()));
        setLabel("StoryHeightLabel", numberText(GetStoryHeight()));
        setLabel("BaseWallHeightLabel", numberText(GetBaseWallHeight()));
        // The ratio is read only when the condition applies, so "N/A" stays distinct from a ratio
        // that happens to equal 1.
        setLabel("OutsideMetroLabel", GetBuildingOutsideMetro() ? numberText(GetOutsideMetroRatio()) : "N/A");
        setLabel("RepetitiveLabel", GetBuildingIsRepetitive() ? numberText(GetRepetitiveRatio()) : "N/A");
        setLabel("SlabAreaLabel", numberText(GetBuildingSlabArea()));
        setLabel("SlabRatioLabel", numberText(GetSlabSqFtRatio()));
        setLabel("EconomicAgeLabel", std::to_string(GetEconomicAge()));
        setLabel("DepreciationLabel", numberText(GetDepreciationPercent()));
    });
}

} // namespace valuation
