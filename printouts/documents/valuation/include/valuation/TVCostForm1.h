// The square-foot building valuation engine: a hidden form that reads a valuation of the claim
// (its row in Value.DB, its components, add-ons, built-ins and floors in the claim folder) and the
// cost data of the valuation's data year (a "????Z2E*" folder of the claims database folder), and
// answers the base cost per square foot, the valuation's lines, totals, depreciation and trade
// split. Its labels and pages are never shown; the valuation report drives it.
//
// Calling order: Reset (on the valuation row ValueTable stands on), then SetDatabaseName and
// SetDatabasekey in either order, then any getter, then WriteBack and freeing. Nothing is cached:
// every call reads the tables again, starting from the positions and ranges the last call left.
#pragma once

#include <core/TPlovexTouchForm.h>
#include <db/Dataset.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QLabel;
class QSpinBox;

namespace valuation {

// ---- Routines of the valuation unit -----------------------------------------------------------

// The folder of an alias without the cache and in the letter case given; empty for an alias
// that is not known.
std::string ReadAliasPath(std::string_view alias);
bool IsDirectory(std::string_view path);
// Whether the claims database folder holds the cost-data folder `name`.
bool CostDataFolderExists(std::string_view name);
// The greatest name (case-sensitive order) matching "????Z2E*" (letter case aside) in the claims
// database folder, folders and files alike; empty when nothing matches.
std::string NewestCostDataFolder();
// The claims database folder + "\" + name.
std::string CostDataFolderPath(std::string_view name);
// Kind 1: the claim folder holds "SMVALU.DB"; kind 2: it holds "STRUVALU.DB" and the current
// row's DataYear kind (characters 5 to 8) is one this engine reads. A refused source shows an error
// box unless `silent`.
enum class SourceCheck { Silent, Reported };
bool CheckValuationSource(int kind, db::Dataset &valueTable, SourceCheck report);
// Writes the text into the named memo field of the table's current record.
void SetMemoFieldText(db::Dataset &table, std::string_view fieldName, std::string_view text);
// 9.5 gives "9Ft.6In.", 10 gives "10Ft.".
std::string FormatFeetInches(double feet);

// ---- The engine -------------------------------------------------------------------------------

class TVCostForm1 : public core::TPlovexTouchForm
{
    Q_OBJECT

public:
    // The tables of one cost-data folder, in the order Reset opens them.
    enum class CostTableId {
        Strategy,
        CityModFactor,
        StruComp,
        CostRatio,
        Qual,
        Depreciation,
        LifeExpectancy,
        WallHgt,
        WallHgt2,
        TradeIndex,
        TradeData,
        ZipModFactors,
        ComponentHeader,
        Cost,
        Cost2,
        Addon1,
        Addon2,
        Addon3,
    };

    explicit TVCostForm1(QWidget *parent = nullptr);
    ~TVCostForm1() override;

    std::string FDatabaseName;
    std::int32_t FDatabaseKey = 0;
    std::string FDataPath;
    bool FHasCostData = false;
    bool FHasWallHeight2 = false;
    bool FHasTradeTables = false;
    bool FSilent = false;
    bool FOutOfLimits = false;
    bool FLimitsWarned = false;
    // The help topic of the form's screen (a help file cannot be shown here).
    int HelpContext = 0;

    // Life cycle and positioning.
    void Reset();
    void SetDatabaseName(const std::string &folder);
    void SetDatabasekey(std::int32_t key);
    void OpenEstimateTables();
    void CloseEstimateTables();
    void SeekValuationTables();
    void ResetWarnings();
    // True only for an opened zip-code factor table: a data year of 1998 or earlier never opens it.
    bool HasZipModTable() const;
    // Name and key set, so the claim-side tables are open on this valuation.
    bool isPositioned() const;

    // The valuation row (ValueTable's current row).
    std::int32_t GetCategoryIndex();
    std::int32_t GetTypeIndex();
    std::int32_t GetClassIndex();
    double GetArea();
    std::int32_t GetUnits();
    std::string GetLocationFactorCity();
    std::string GetTheState();
    std::int32_t GetFloors();
    double GetStoryHeight();
    std::int32_t GetEconomicAge();
    double GetDepreciationPercent();
    bool GetBuildingOutsideMetro();
    bool GetBuildingIsRepetitive();
    bool GetSubtractBasementCost();
    double GetBuildingSlabArea();
    std::string GetDataYear();

    // The strategy row.
    bool GetAreaIsPerUnit();
    bool GetUseUpperFloorTable();
    double GetSecondFloorPct();
    double GetThirdFloorPct();
    double GetUpperFloorPct();
    double GetBaseWallHeight();
    double GetOutsideMetroRatio();
    double GetRepetitiveRatio();
    double GetSlabSqFtRatio();
    bool GetBuildingSlabDeduct();

    double GetFloorNArea(int n);
    double GetFirstFloorArea();

    // Quality and cost.
    double GetWeightedQuality();
    static int QualityIndexFromText(std::string_view text, int defaultIndex);
    double GetLocationFactor();
    double GetBaseSqFtCost(double quality);
    double GetBaseCost(double quality);
    double InterpolateCost(CostTableId table, int floor, double quality, double area);
    double BaseCostUsingUpperFloorTable(double quality);
    double BaseCostUsingUpperFloorFactors(double quality);
    double WallCost(double floorCost, double quality);
    double FloorNWallCost(int n, double heightDelta);
    double FloorNWallCost2(int n, double quality);

    // Component lines, numbered from 1.
    enum ExtraLine { Foundation = 0, Slab = 1, Adjustment = 2, NoExtra = 3 };
    int GetComponentCount();
    int GetTotalComponentCount();
    int ExtraFromPos(int n);
    void StructValueTableByPos(int n);
    void SeekStructValueTable(std::int32_t componentIndex);
    std::string GetComponentNameByPos(int n);
    std::string GetComponentNameByIndex(std::int32_t componentIndex);
    std::string GetComponentText(int n);
    double GetComponentCostByPos(int n);
    std::string GetComponentCostTextByPos(int n);
    double GetComponentCostByIndex(std::int32_t componentIndex);
    bool GetComponentCostIsOverrideByPos(int n);
    bool GetComponentCostIsOverrideByIndex(std::int32_t componentIndex);
    double GetComponentAdjFactorByPos(int n);
    double GetComponentSubtotal();
    double GetTotalComponentValue();
    std::string GetTotalComponentValueText();
    double GetTotalComponentSFValue();

    // Add-ons (kind 1) and built-ins (kind 2), items numbered from 0.
    static constexpr int AddonKind = 1;
    static constexpr int BuiltinKind = 2;
    void SetUserAddonFilter(int kind);
    void SeekAddonTable(int n);
    int GetAddonBuiltinCount(int kind);
    std::string GetAddonBuiltinText(int kind, int n);
    std::string GetAddonBuiltinExpandedText(int kind, int n);
    double GetAddonBuiltinCost(int kind, int n);
    std::int32_t GetAddonBuiltinQuantity(int kind, int n);
    double GetAddonBuiltinUnitCost(int kind, int n);
    bool GetAddonBuiltinCostIsOverride(int kind, int n);
    double GetAddonBuiltinTotal(int kind);
    static int CostMethodIndex(std::string_view name);

    int GetAddonCount() { return GetAddonBuiltinCount(AddonKind); }
    std::string GetAddonText(int n) { return GetAddonBuiltinText(AddonKind, n); }
    std::string GetAddonExpandedText(int n) { return GetAddonBuiltinExpandedText(AddonKind, n); }
    double GetAddonCost(int n) { return GetAddonBuiltinCost(AddonKind, n); }
    std::int32_t GetAddonQuantity(int n) { return GetAddonBuiltinQuantity(AddonKind, n); }
    double GetAddonUnitCost(int n) { return GetAddonBuiltinUnitCost(AddonKind, n); }
    bool GetAddonCostIsOverride(int n) { return GetAddonBuiltinCostIsOverride(AddonKind, n); }
    double GetTotalAddonValue() { return GetAddonBuiltinTotal(AddonKind); }
    std::string GetTotalAddonValueText();
    double GetTotalAddonSFValue();
    int GetBuiltinCount() { return GetAddonBuiltinCount(BuiltinKind); }
    std::string GetBuiltinText(int n) { return GetAddonBuiltinText(BuiltinKind, n); }
    std::string GetBuiltinExpandedText(int n) { return GetAddonBuiltinExpandedText(BuiltinKind, n); }
    double GetBuiltinCost(int n) { return GetAddonBuiltinCost(BuiltinKind, n); }
    std::int32_t GetBuiltinQuantity(int n) { return GetAddonBuiltinQuantity(BuiltinKind, n); }
    double GetBuiltinUnitCost(int n) { return GetAddonBuiltinUnitCost(BuiltinKind, n); }
    bool GetBuiltinCostIsOverride(int n) { return GetAddonBuiltinCostIsOverride(BuiltinKind, n); }
    double GetTotalBuiltinValue() { return GetAddonBuiltinTotal(BuiltinKind); }
    std::string GetTotalBuiltinValueText();
    double GetTotalBuiltinSFValue();

    // Totals.
    double GetTotalValuation();
    std::string GetTotalValuationText();
    double GetTotalSFValuation();
    std::string GetTotalSFValuationText();
    double GetDepreciation();
    std::string GetDepreciationText();
    double GetDepreciatedValuation();
    std::string GetDepreciatedValuationText();
    double GetDepreciatedSFValuation();
    std::string GetDepreciatedSFValuationText();

    // Trade split, trades numbered from 1.
    int GetTradeCount();
    std::string GetTradeDescription(int n);
    std::string GetTradeSpecifierText(int n);
    std::string GetTradeValueText(int n);

    // The hidden form's display.
    void UpdateLabels();
    void UpdateComponentPage();
    void UpdateAddonPage();
    void UpdateBuiltinPage();
    void UpdateValuationPage();
    void TabbedNotebook1Change(int page);
    // The text a hidden label shows; empty for a label never set.
    std::string labelText(std::string_view name) const;

    // Writes the valuation's totals into its Value.DB row and into the valuation lines of every
    // estimate of the claim that names it. Only for a positioned engine with cost data, whose
    // ValueTable still stands on this valuation; every value is computed and every target row
    // locked before the first post, so a row held elsewhere writes nothing (the guarded edit shows
    // which, then platform::DatabaseError is raised); a failure after the first post leaves the
    // rows already posted. Freeing the engine writes nothing.
    void WriteBack();

    QSpinBox *ComponentDBSpinEdit = nullptr;
    QSpinBox *AddonDBSpinEdit = nullptr;
    QSpinBox *BuiltinDBSpinEdit = nullptr;

private:
    db::Dataset &costTable(CostTableId id);
    void OpenValuation();
    void openCostTable(CostTableId id, const char *fileName);
    void rangeFloors();
    std::vector<std::pair<std::int32_t, double>> floorRows();
    double floorArea(double storedArea);
    db::Field strategyField(std::string_view name);
    db::Field valueField(std::string_view name);
    double perSquareFoot(double total);
    std::string extraLineText(int extra);
    std::string addonSuffix();
    void setLabel(const char *name, const std::string &text);
    void showLimitWarning(bool areaOut, int floor, double quality, double area, double minArea, double maxArea);

    std::array<db::Dataset, 18> m_costTables;
    db::Dataset StructValueTable;
    db::Dataset UserAddonTable;
    db::Dataset FloorTableRO;
    std::string m_addonFilter;
};

// The engine of the valuation being printed; the valuation report makes and frees it.
extern TVCostForm1 *VCostForm1;

} // namespace valuation
