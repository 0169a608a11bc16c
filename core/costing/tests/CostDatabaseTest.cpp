#include "CostingFixture.h"

#include <testcases/TestCases.h>

#include "core/CostDatabase.h"
#include "core/ProgInfo.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>

namespace costingtest {
namespace {

// cost-database.json: the price database "Residential" (db.BLDG) with the price set "Std2024"
// (gmt.A). Reps.db in load order: category Interior (100), group Drywall (110), line items Hang
// drywall (111) and Tape drywall (112), a row of level 4 (113), category Exterior (200), group
// Roofing (210), line item Shingles (211). Outline position 1 is the header, so the kept items sit
// at 2..8.
class CostDatabaseTest : public CostingFixture
{
protected:
    void buildAndSelect(const nlohmann::json &description)
    {
        build(description);
        core::DBRegistry =
            std::make_unique<core::TKRVDBRegistry>(files::fromPath(root()), "PLOVEX", "PLOVEX", "PLOVEX", "PLOVEX");
        ASSERT_TRUE(core::DBRegistry->Select("Residential", "Std2024"));
    }

    void loadFixture() { loadDescription(fixtureDescription("cost-database.json")); }

    void loadDescription(const nlohmann::json &description)
    {
        buildAndSelect(description);
        core::LoadCostDatabase(3);
    }

    static core::TDBRepair &item(std::int32_t id)
    {
        std::size_t hint = 0;
        core::TDBRepair *found = core::FindRepairById(id, 0, hint);
        if (!found)
            throw std::runtime_error("no item " + std::to_string(id));
        return *found;
    }

    fs::path databaseFolder() const { return root() / "db.BLDG"; }

    static nlohmann::json &databaseFolderOf(nlohmann::json &description) { return description["folders"]["db.BLDG"]; }
};

struct LoadedItem
{
    std::int32_t itemId;
    std::size_t position;
    std::size_t topPosition;
    int outlineLevel; // the header is level 1
    const char *shortName;
};

// Line items keep their category as top position; categories and groups their own position.
const LoadedItem loadedItems[] = {
    {100, 2, 2, 2, "Interior"},
    {110, 3, 3, 3, "DRYWALL"},
    {111, 4, 2, 4, "HANG"},
    {112, 5, 2, 4, "Tape drywall"},
    {200, 6, 6, 2, "Exterior"},
    {210, 7, 7, 3, "Roofing"},
    {211, 8, 6, 4, "Shingles"},
};

TEST_F(CostDatabaseTest, LoadsTheItemsIntoTheOutlineAndTheArrayInLoadOrder)
{
    loadFixture();

    ASSERT_EQ(core::CostItemCount(), std::size(loadedItems));
    ASSERT_EQ(core::CostOutline.ItemCount(), std::size(loadedItems) + 1);
    for (std::size_t i = 0; i < std::size(loadedItems); ++i) {
        const LoadedItem &expected = loadedItems[i];
        SCOPED_TRACE(expected.itemId);
        const core::TDBRepair &loaded = *core::CostItems[i];
        EXPECT_EQ(loaded.ItemID, expected.itemId);
        EXPECT_EQ(loaded.Position, expected.position);
        EXPECT_EQ(loaded.TopPosition, expected.topPosition);
        EXPECT_EQ(core::CostOutline.LevelAt(expected.position), expected.outlineLevel);
        EXPECT_EQ(core::CostOutline.RepairAt(expected.position), &loaded);
        EXPECT_EQ(loaded.ShortName, expected.shortName);
        EXPECT_EQ(loaded.LoadFlag, 3);
    }
}

TEST_F(CostDatabaseTest, FillsTheHeaderAndTheItemFieldsByPosition)
{
    loadFixture();

    // Reps.db has 8 rows and Items.db 4, whatever the loader kept.
    EXPECT_EQ(core::CostOutline.CaptionAt(1), "Residential - 8 Items / 4 Scopes Available");
    const core::TDBHeader *header = core::CostOutline.Header();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->CategoryCount, 2);
    // The bounds count every row read, the level-4 row (order 0.25) too.
    EXPECT_DOUBLE_EQ(header->MinOrderValue, 0.25);
    EXPECT_DOUBLE_EQ(header->MaxOrderValue, 7.75);
    EXPECT_EQ(header->MaxItemID, 211);
    EXPECT_EQ(header->DatabaseType, "BUILDING");
    EXPECT_EQ(header->DatabaseName, "Residential");
    EXPECT_EQ(header->PriceSetName, "Std2024");

    const core::TDBRepair &hang = item(111);
    EXPECT_EQ(hang.Name, "Hang drywall");
    EXPECT_EQ(hang.FlagByte, 2);
    // Scopes 1 and 2 (6), and the any-scope element 10 because the set is not empty.
    EXPECT_EQ(hang.Scopes, 6 | (1 << 10));
    EXPECT_EQ(hang.Value8, 8);
    EXPECT_EQ(hang.Level, 3);
    EXPECT_EQ(hang.Value4, 1);
    EXPECT_EQ(hang.DescFlags, 129);
    EXPECT_DOUBLE_EQ(hang.OrderValue, 3.0);
    EXPECT_EQ(hang.Value11, 7);
    // The first row's RepHint is empty: every item has its hints.
    ASSERT_TRUE(hang.Hints.has_value());
    EXPECT_EQ(*hang.Hints, (std::vector<std::string>{"Use 1/2 in. board", "Screw 8 in. on centre"}));
    EXPECT_EQ(item(100).Scopes, 0);

    // The price set's own scope titles.
    EXPECT_EQ(core::ScopeDescriptions[1], "Remove");
    EXPECT_EQ(core::ScopeScreens[9], "D&R");
    EXPECT_TRUE(m_boxes.messages().empty());
}

TEST_F(CostDatabaseTest, AFirstRowWithAHintLeavesEveryItemWithoutHints)
{
    nlohmann::json description = fixtureDescription("cost-database.json");
    tableIn(databaseFolderOf(description), "Reps.db")["rows"][0]["RepHint"] = "Categories";
    loadDescription(description);

    EXPECT_FALSE(item(111).Hints.has_value());
}

TEST_F(CostDatabaseTest, NothingIsLoadedWithoutASelectedDatabase)
{
    buildAndSelect(fixtureDescription("cost-database.json"));
    core::DBRegistry->ClearSelection();

    core::LoadCostDatabase(0);

    EXPECT_TRUE(core::CostOutline.isEmpty());
    EXPECT_EQ(core::CostItemCount(), 0u);
}

TEST_F(CostDatabaseTest, ALoadReplacesTheLoadBefore)
{
    loadFixture();
    core::LoadCostDatabase(1);

    EXPECT_EQ(core::CostItemCount(), std::size(loadedItems));
    EXPECT_EQ(core::CostItems.front()->LoadFlag, 1);
}

TEST_F(CostDatabaseTest, ACorruptedRowIsReportedAndSkipped)
{
    // ItemID held as text, as a damaged table may have it: "1x2" is no number.
    nlohmann::json description = fixtureDescription("cost-database.json");
    nlohmann::json &reps = tableIn(databaseFolderOf(description), "Reps.db");
    reps["fields"] = {{{"name", "OrderValue"}, {"type", "N"}}, {{"name", "ItemID"}, {"type", "A"}, {"size", 10}},
        {{"name", "Level"}, {"type", "I"}}, {{"name", "Value4"}, {"type", "I"}},
        {{"name", "Name"}, {"type", "A"}, {"size", 50}}, {{"name", "Flag"}, {"type", "S"}},
        {{"name", "Scopes"}, {"type", "S"}}, {{"name", "Value8"}, {"type", "I"}},
        {{"name", "DescFlags"}, {"type", "S"}}, {{"name", "Value10"}, {"type", "I"}},
        {{"name", "Value11"}, {"type", "I"}}, {{"name", "ShortName"}, {"type", "A"}, {"size", 30}},
        {{"name", "RepHint"}, {"type", "M"}, {"size", 30}}};
    reps["key"] = 0;
    for (nlohmann::json &row : reps["rows"])
        row["ItemID"] = std::to_string(row["ItemID"].get<int>());
    reps["rows"][3]["ItemID"] = "1x2";
    loadDescription(description);

    ASSERT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_EQ(m_boxes.messages()[0].style, dialogs::Style::Error);
    EXPECT_EQ(m_boxes.messages()[0].text, "Corrupted Line Item [Tape drywall]. Call " + core::GetSupportName());
    // The rows after it keep their places: Exterior follows Hang drywall directly.
    EXPECT_EQ(core::CostItemCount(), std::size(loadedItems) - 1);
    EXPECT_EQ(item(200).Position, 5u);
    EXPECT_EQ(item(211).TopPosition, 5u);
}

TEST_F(CostDatabaseTest, ItemsBeyondTheArrayLimitStayInTheOutlineOnly)
{
    // Two categories more than the array holds; no scopes, so no search rows. Written as one
    // change: a row at a time would make the test slow for nothing.
    nlohmann::json description = fixtureDescription("cost-database.json");
    removeTable(databaseFolderOf(description), "Reps.db");
    build(description);
    const int rowCount = static_cast<int>(core::CostItemLimit) + 2;
    std::vector<paradox::Record> rows;
    for (std::int32_t id = 1; id <= rowCount; ++id) {
        rows.push_back({double(id), id, std::int32_t{1}, std::int32_t{1}, std::string("Category"), std::int32_t{0},
            std::int32_t{0}, std::int32_t{0}, std::int32_t{0}, std::int32_t{0}, std::int32_t{0}, std::string(),
            std::monostate()});
    }
    paradox::Table::create(databaseFolder() / "Reps.db", db::describedTable("Reps.db")->definition()).insertMany(rows);
    core::DBRegistry =
        std::make_unique<core::TKRVDBRegistry>(files::fromPath(root()), "PLOVEX", "PLOVEX", "PLOVEX", "PLOVEX");
    ASSERT_TRUE(core::DBRegistry->Select("Residential", "Std2024"));
    core::LoadCostDatabase(0);

    EXPECT_EQ(core::CostItemCount(), core::CostItemLimit);
    EXPECT_EQ(core::CostOutline.ItemCount(), core::CostItemLimit + 3);
    ASSERT_EQ(m_boxes.messages().size(), 2u);
    for (const dialogs::Message &box : m_boxes.messages()) {
        EXPECT_EQ(box.style, dialogs::Style::Information);
        EXPECT_EQ(box.text, "Database is To Large - Call PLOVEX");
    }
    std::size_t hint = 0;
    EXPECT_EQ(core::FindRepairById(rowCount, 0, hint), nullptr);
}

// The search table ------------------------------------------------------------------------------

struct SearchRow
{
    std::string description;
    std::int32_t itemId;
    std::int32_t position;
    std::int32_t level;
    std::int32_t value11;
    std::int32_t sectionId;
    bool operator==(const SearchRow &) const = default;
};

std::ostream &operator<<(std::ostream &out, const SearchRow &row)
{
    return out << '{' << row.description << ", " << row.itemId << ", " << row.position << ", " << row.level << ", "
               << row.value11 << ", " << row.sectionId << '}';
}

std::vector<SearchRow> searchRows(const fs::path &folder)
{
    const std::unique_ptr<db::Dataset> table = openTable(folder, "DBSearch.db");
    std::vector<SearchRow> rows;
    for (table->first(); !table->eof(); table->next()) {
        rows.push_back({table->field(0).asString(), table->field(1).asInteger(), table->field(2).asInteger(),
            table->field(3).asInteger(), table->field(4).asInteger(), table->field(5).asInteger()});
    }
    return rows;
}

// Items with scopes, by field position. A category without scopes and with Value4 0 starts a
// section. Descriptions with scope 11: no scope title; Hang drywall's flags 129 (bits 0 and 7)
// add group and category, Roofing's flag bit 0 its category, Shingles' bit 8 its group.
const std::vector<SearchRow> rebuiltRows = {
    {"Hang drywall Drywall Interior", 111, 4, 3, 7, 100},
    {"Tape drywall", 112, 5, 3, 9, 100},
    {"Roofing Exterior", 210, 7, 2, 3, 200},
    {"Shingles Roofing", 211, 8, 3, 4, 200},
};

enum class SearchTableAge { Missing, OlderThanReps, NewerThanReps };

struct SearchTableCase
{
    const char *name;
    SearchTableAge age;
    bool rebuilt;
};

const SearchTableCase searchTableCases[] = {
    {"MissingIsMadeAndFilled", SearchTableAge::Missing, true},
    {"OlderThanRepsIsRebuiltWithItsIndexFiles", SearchTableAge::OlderThanReps, true},
    {"CurrentIsLeftAlone", SearchTableAge::NewerThanReps, false},
};

// The whole file; empty when there is none.
std::string fileBytes(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SearchTableTest : public CostDatabaseTest, public testcases::WithCase<SearchTableCase>
{
};

CASE_TEST(SearchTableTest, IsRebuiltOnlyWhenOlderThanReps)
{
    const SearchTableCase &row = GetParam();
    nlohmann::json description = fixtureDescription("cost-database.json");
    nlohmann::json &database = databaseFolderOf(description);
    if (row.age != SearchTableAge::Missing) {
        // An earlier search table with its index files, as other programs leave it.
        database["tables"].push_back({{"file", "DBSearch.db"},
            {"rows",
                {{{"Description", "Old entry"}, {"ItemID", 1}, {"Position", 2}, {"Level", 3}, {"Value11", 4},
                    {"SectionID", 5}}}}});
        database["files"] = {{"DBSEARCH.PX", "old primary index"}, {"dbsearch.X02", "old secondary index"}};
    }
    buildAndSelect(description);
    if (row.age != SearchTableAge::Missing) {
        const auto repsDate = fs::last_write_time(databaseFolder() / "Reps.db");
        const auto searchDate =
            repsDate + (row.age == SearchTableAge::OlderThanReps ? -std::chrono::hours(1) : std::chrono::hours(1));
        fs::last_write_time(databaseFolder() / "DBSearch.db", searchDate);
    }

    const std::string bytesBefore = fileBytes(databaseFolder() / "DBSearch.db");

    core::LoadCostDatabase(0);

    const bool hasOldIndexes =
        fs::exists(databaseFolder() / "DBSEARCH.PX") || fs::exists(databaseFolder() / "dbsearch.X02");
    if (row.rebuilt) {
        EXPECT_EQ(searchRows(databaseFolder()), rebuiltRows);
        EXPECT_FALSE(hasOldIndexes);
    } else {
        EXPECT_EQ(fileBytes(databaseFolder() / "DBSearch.db"), bytesBefore);
        EXPECT_TRUE(hasOldIndexes);
    }
    EXPECT_TRUE(m_boxes.messages().empty());
}

INSTANTIATE_CASES(Load, SearchTableTest, searchTableCases, rowName<SearchTableCase>);

// Finding items -------------------------------------------------------------------------------------

struct FindCase
{
    const char *name;
    std::int32_t id;
    std::int32_t fallbackId;
    std::size_t hint;
    std::optional<std::int32_t> foundId;
    std::size_t hintAfter;
};

const FindCase findCases[] = {
    {"SearchedFromTheStart", 111, 0, 0, 111, 4},
    {"RememberedPosition", 111, 0, 4, 111, 4},
    {"WrongHintIsCorrected", 111, 0, 5, 111, 4},
    {"HintBeyondTheOutlineIsIgnored", 211, 0, 99, 211, 8},
    // Ids above 200000 are the user's own items, looked up as the item they were made from.
    {"OwnItemLooksUpItsFallback", 200001, 211, 0, 211, 8},
    {"LevelFourRowIsNotKept", 113, 0, 3, std::nullopt, 3},
    {"UnknownIdLeavesTheHint", 999, 0, 6, std::nullopt, 6},
};

class FindRepairTest : public CostDatabaseTest, public testcases::WithCase<FindCase>
{
};

CASE_TEST(FindRepairTest, FindsByIdAndKeepsTheHint)
{
    const FindCase &row = GetParam();
    loadFixture();
    std::size_t hint = row.hint;

    const core::TDBRepair *found = core::FindRepairById(row.id, row.fallbackId, hint);

    if (row.foundId) {
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->ItemID, *row.foundId);
    } else {
        EXPECT_EQ(found, nullptr);
    }
    EXPECT_EQ(hint, row.hintAfter);
}

INSTANTIATE_CASES(Loaded, FindRepairTest, findCases, rowName<FindCase>);

TEST_F(CostDatabaseTest, NothingIsFoundWhileNothingIsLoaded)
{
    std::size_t hint = 4;
    EXPECT_EQ(core::FindRepairById(111, 0, hint), nullptr);
    EXPECT_EQ(hint, 4u);
    EXPECT_DOUBLE_EQ(core::GetCrewRate("DRY"), 0.0);
}

// Full descriptions --------------------------------------------------------------------------------

struct DescriptionCase
{
    const char *name;
    std::int32_t itemId;
    int scope;
    const char *expected;
};

// Scope titles of Std2024: 1 "Remove", 2 "Replace", 9 "Detach and reset".
const DescriptionCase descriptionCases[] = {
    {"LineItemWithGroupAndCategory", 111, 1, "Remove Hang drywall Drywall Interior"},
    {"ScopeNineHasNoTitle", 111, 9, "Hang drywall Drywall Interior"},
    {"ScopeTenHasNoTitle", 111, 10, "Hang drywall Drywall Interior"},
    {"LineItemWithoutFlags", 112, 2, "Replace Tape drywall"},
    {"LineItemWithGroupOnly", 211, 2, "Replace Shingles Roofing"},
    {"GroupWithCategory", 210, 2, "Replace Roofing Exterior"},
    {"CategoryAlone", 100, 1, "Remove Interior"},
};

class FullDescriptionTest : public CostDatabaseTest, public testcases::WithCase<DescriptionCase>
{
};

CASE_TEST(FullDescriptionTest, JoinsScopeTitleAndAncestorNames)
{
    const DescriptionCase &row = GetParam();
    loadFixture();
    const core::TDBRepair &found = item(row.itemId);

    EXPECT_EQ(core::GetRepairFullDescription(found, row.scope, found.Position), row.expected);
}

INSTANTIATE_CASES(Loaded, FullDescriptionTest, descriptionCases, rowName<DescriptionCase>);

// Prices ----------------------------------------------------------------------------------------------

enum class Estimate { Closed, WithoutBurden, WithBurden, WithoutTradeAdjustments };

struct PriceCase
{
    const char *name;
    Estimate estimate;
    std::int32_t itemId;
    int scope;
    double material;
    double equipment;
    double labour;
    double unitCost;
    int trade;
    int subtrade;
};

// Items.db: 111/1 material 12.34, equipment 1.50, 0.75 h of crew DRY (40.00 with burden, 32.00
// base), trade 3/1; 111/2 fixed material 10.00 and fixed labour 0.5 h of DRY, trade 3/2; 211/2
// material 85.55, 1.25 h of ROOF (52.40, base 45.00), trade 4/0. The estimate: material factor
// 110, equipment 90, labour 105; TradeAdjust.DB: 3/1 +10 %, 3/2 +20 %, and 4/0 +50 % for another
// estimate only.
const PriceCase priceCases[] = {
    // No estimate: factors 1, rate with burden: labour 0.75 x 40.00 = 30.00.
    {"NoEstimateTakesThePriceSetAsItIs", Estimate::Closed, 111, 1, 12.34, 1.50, 30.00, 43.84, 3, 1},
    // 12.34 x 1.10 = 13.574; 1.50 x 0.90 = 1.35; 32.00 x 1.05 x 1.10 = 36.96, x 0.75 = 27.72.
    {"EstimateFactorsAndTradeAdjustment", Estimate::WithoutBurden, 111, 1, 13.57, 1.35, 27.72, 42.64, 3, 1},
    // 40.00 x 1.05 x 1.10 = 46.20, x 0.75 = 34.65.
    {"BurdenTakesTheFullRate", Estimate::WithBurden, 111, 1, 13.57, 1.35, 34.65, 49.57, 3, 1},
    // No TradeAdjust.DB: 32.00 x 1.05 = 33.60, x 0.75 = 25.20.
    {"NoTradeAdjustmentTable", Estimate::WithoutTradeAdjustments, 111, 1, 13.57, 1.35, 25.20, 40.12, 3, 1},
    // Fixed figures ignore the factors and the +20 %: 10.00; 32.00 x 0.5 = 16.00.
    {"FixedMaterialAndLabour", Estimate::WithoutBurden, 111, 2, 10.00, 0.00, 16.00, 26.00, 3, 2},
    // 85.55 x 1.10 = 94.105 rounds half up to 94.11; 45.00 x 1.05 = 47.25, x 1.25 = 59.0625.
    {"HalfCentRoundsUp", Estimate::WithoutBurden, 211, 2, 94.11, 0.00, 59.06, 153.17, 4, 0},
    {"ScopeOutsideOneToNine", Estimate::WithoutBurden, 111, 10, 0, 0, 0, 0, 1, 1},
    {"ItemMissingFromThePriceSet", Estimate::WithoutBurden, 112, 1, 0, 0, 0, 0, 1, 1},
};

class PriceTest : public CostDatabaseTest, public testcases::WithCase<PriceCase>
{
};

CASE_TEST(PriceTest, RecomputesTheUnitCostFromThePriceSet)
{
    const PriceCase &row = GetParam();
    nlohmann::json description = fixtureDescription("cost-database.json");
    if (row.estimate == Estimate::WithoutTradeAdjustments)
        removeTable(claimFolderOf(description), "TradeAdjust.DB");
    tableIn(claimFolderOf(description), "estimate.db")["rows"][0]["IncludeBurden"] =
        row.estimate == Estimate::WithBurden;
    loadDescription(description);
    if (row.estimate != Estimate::Closed)
        openClaimAndEstimate(1);
    const core::TDBRepair &priced = item(row.itemId);

    EXPECT_NEAR(core::GetRepairMaterialCost(priced, row.scope), row.material, CentTolerance);
    EXPECT_NEAR(core::GetRepairEquipmentCost(priced, row.scope), row.equipment, CentTolerance);
    EXPECT_NEAR(core::GetRepairLaborCost(priced, row.scope), row.labour, CentTolerance);
    EXPECT_NEAR(core::GetRepairUnitCost(priced, row.scope), row.unitCost, CentTolerance);
    EXPECT_EQ(core::GetRepairTrade(priced, row.scope), row.trade);
    EXPECT_EQ(core::GetRepairSubtrade(priced, row.scope), row.subtrade);
}

INSTANTIATE_CASES(Loaded, PriceTest, priceCases, rowName<PriceCase>);

TEST_F(CostDatabaseTest, AnUnknownCrewHasNoRate)
{
    loadFixture();

    EXPECT_DOUBLE_EQ(core::GetCrewRate("PAINT"), 0.0);
    EXPECT_DOUBLE_EQ(core::GetCrewRate("ROOF"), 52.40);
}

// Line items against the database -----------------------------------------------------------------

struct DifferenceCase
{
    const char *name;
    std::int32_t lineItem;
    bool quantityDiffers;
    bool unitCostDiffers;
};

// repairs.db of the fixture's claim folder.
const DifferenceCase differenceCases[] = {
    // 10 against 10.00005, and the same unit costs.
    {"WithinTheTolerance", 1, false, false},
    // 10 against 10.0002; unit cost 43.84 against 43.85.
    {"BeyondTheTolerance", 2, true, true},
    // Database figures 0: the item was not priced from the database.
    {"NeverPricedFromTheDatabase", 3, false, false},
    // Parts differ (20 + 0 + 0 against 5 + 10 + 5), the unit costs do not.
    {"OnlyTheSumCounts", 4, false, false},
};

class DifferenceTest : public CostingFixture, public testcases::WithCase<DifferenceCase>
{
};

CASE_TEST(DifferenceTest, ComparesWithTheFiguresItWasPricedWith)
{
    const DifferenceCase &row = GetParam();
    build(fixtureDescription("cost-database.json"));
    const std::unique_ptr<db::Dataset> lineItems = openTable(claimFolder(), "repairs.db");
    ASSERT_TRUE(lineItems->findKey({row.lineItem}));

    EXPECT_EQ(core::QuantityDiffersFromDB(*lineItems), row.quantityDiffers);
    EXPECT_EQ(core::UnitCostDiffersFromDB(*lineItems), row.unitCostDiffers);
}

INSTANTIATE_CASES(LineItems, DifferenceTest, differenceCases, rowName<DifferenceCase>);

} // namespace
} // namespace costingtest
