/*
 * Checks the estimate totaller against a claim folder built from a JSON fixture whose amounts are
 * worked out by hand. A typical test loads the description, patches it if needed, builds the
 * folder, opens core::EstimateTable on one estimate and constructs TKRVEstimate, whose constructor
 * does the totalling and writes the row. Results are then read through the object's getters and
 * from the posted table row. The stored row starts with stale amounts such as 1234.56, so an
 * untouched row can be told from a rewritten one. Patches must come before the build, because the
 * folder is made from the description.
 */
#include "EstimateFixture.h"

#include <core/GuardedTables.h>
#include <db/Catalogue.h>
#include <paradox/Table.h>
#include <text/Errors.h>

#include <gmock/gmock.h>

namespace {

using namespace estimatetest;
using core::TKRVEstimate;
using core::TotalsMode;
using testing::EndsWith;

// estimate-claim.json, estimate 1 ("Dwelling"). Areas in UserOrder: Main Floor (group) with
// Kitchen and Bath, Roof, and a Closet placed beneath the roof, which counts nowhere.
//   Kitchen: Cabinets  mat 100 lab 50, dep mat 10 lab 5 non-recoverable, salvage 5, cell (1,0)
//            Flooring  mat 200 lab 100 equip 50, dep mat 20 equip 5 non-recoverable, cell (2,3)
//   Bath:    Vanity    mat 80 lab 40, dep mat 8 recoverable, tax 6.40/0.40/0/6.00, DTI 2 x (45 - 40), cell (1,0)
//            Tile      lab 300, dep lab 30 non-recoverable, cell (3,1)
//   Roof:    Shingles  mat 500 lab 250, dep mat 50 lab 25 recoverable, 2.5 hours, cell (4,2)
// Material RCV 100+200+80+500 = 880, labour 50+100+40+300+250 = 740, equipment 50: RCV 1670.
// Recoverable mat 8+50 = 58, lab 25; non-recoverable mat 10+20 = 30, lab 5+30 = 35, equip 5.
// ACV: mat 880-58-30 = 792, lab 740-25-35 = 680, equip 50-0-5 = 45, all 1517.
struct StoredTotal
{
    // Column name, looked up in estimate.db for the normal totals and in subest.db for the mold
    // totals.
    const char *field;
    double expected;
};

// The entries depend on each other: Recoverable is 58 + 25 + 0 = 83, NonRecoverable is 30 + 35 + 5
// = 70, and ACV is 1670 - 83 - 70 = 1517. A changed fixture amount has to be carried through its
// category, the sum and the ACV entries.
const StoredTotal estimateRowTotals[] = {
    {"RCV", 1670.00}, {"Mat_RCV", 880.00}, {"Lab_RCV", 740.00}, {"Equip_RCV", 50.00}, {"Recoverable", 83.00},
    {"Mat_REC", 58.00}, {"Lab_REC", 25.00}, {"Equip_REC", 0.00}, {"NonRecoverable", 70.00}, {"Mat_NON", 30.00},
    {"Lab_NON", 35.00}, {"Equip_NON", 5.00}, {"ACV", 1517.00}, {"Mat_ACV", 792.00}, {"Lab_ACV", 680.00},
    {"Equip_ACV", 45.00}, {"Payment", 0.00}, {"Salvage", 5.00},
    {"UserSalvage", 5.00}, // follows Salvage without ORSalvage (it was 77.77)
    {"STAmount", 6.40}, {"STRDep", 0.40}, {"STNRDep", 0.00}, {"STACV", 6.00}, {"Hours", 2.5},
    {"DTIDiff", 10.00}, // 2 x 45 - 2 x 40
};

using EstimateTotallerTest = EstimateFixture;

TEST_F(EstimateTotallerTest, ConstructionWritesEveryTotalIntoTheEstimateRow)
{
    buildAndOpen(fixtureDescription("estimate-claim.json"), 1);
    const TKRVEstimate totals(*core::EstimateTable);
    // Browse shows that the constructor posted the row after editing it. The amounts are then read
    // through a second table object, so they come from the stored row and not from an edit buffer.
    EXPECT_EQ(core::EstimateTable->state(), db::DatasetState::Browse);
    const auto row = openTable(claimFolder(), "estimate.db");
    ASSERT_TRUE(row->findKey({1}));
    for (const StoredTotal &total : estimateRowTotals)
        EXPECT_NEAR(row->fieldByName(total.field).asFloat(), total.expected, CentTolerance) << total.field;
}

// Works on the bare amounts without a claim folder, so it needs no fixture class.
TEST(BaseTotalsTest, CategoryZeroSetsMaterialAndReadsTheSum)
{
    core::TKRVBaseTotals totals;
    totals.SetRCV(core::LabourCategory, 40);
    totals.SetRCV(core::EquipmentCategory, 2);
    // Setting all categories puts the 100 into material and clears the earlier 40 and 2; had they
    // stayed, the sum would read 142.
    totals.SetRCV(core::AllCategories, 100);
    EXPECT_EQ(totals.GetRCV(core::MaterialCategory), 100);
    EXPECT_EQ(totals.GetRCV(core::LabourCategory), 0);
    EXPECT_EQ(totals.GetRCV(core::EquipmentCategory), 0);
    EXPECT_EQ(totals.GetRCV(core::AllCategories), 100);

    totals.SetRecoverable(core::LabourCategory, 7);
    totals.SetNonRecoverable(9, 50); // an unknown category sets nothing...
    totals.SetNonRecoverable(core::MaterialCategory, 3);
    EXPECT_EQ(totals.GetNonRecoverable(9), 3); // ...and reads as all categories
    // Depreciation adds both kinds across the categories: 7 recoverable labour + 3 non-recoverable
    // material = 10, which leaves an ACV of 100 - 10 = 90.
    EXPECT_EQ(totals.GetDepreciation(core::AllCategories), 10);
    EXPECT_EQ(totals.GetACV(core::AllCategories), 90);
    // Labour has no RCV but 7 of depreciation, so its ACV is 0 - 7: a negative ACV is not raised
    // to zero.
    EXPECT_EQ(totals.GetACV(core::LabourCategory), -7);
}

// Covers the area outline: positions count from 1 in display order, while FindArea takes the
// area's id.
TEST_F(EstimateTotallerTest, GroupsRollUpTheirChildrenAndAreasBeneathOtherAreasCountNowhere)
{
    buildAndOpen(fixtureDescription("estimate-claim.json"), 1);
    const TKRVEstimate totals(*core::EstimateTable);

    // The count includes the group and the closet, although the closet's amounts stay out of the
    // totals.
    ASSERT_EQ(totals.AreaCount(), 5u);
    EXPECT_EQ(totals.CaptionAt(1), "Main Floor");
    EXPECT_EQ(totals.CaptionAt(2), "Kitchen");
    EXPECT_EQ(totals.LevelAt(3), 2);
    EXPECT_EQ(totals.CaptionAt(5), "Closet under the roof");
    EXPECT_EQ(totals.LevelAt(5), 2);
    // Area 10 is the Main Floor group; its amount is the sum of Kitchen 500 and Bath 420.
    EXPECT_NEAR(totals.FindArea(10)->GetRCV(core::AllCategories), 920.00, CentTolerance); // 150+350+120+300
    EXPECT_NEAR(totals.FindArea(13)->GetRCV(core::AllCategories), 750.00, CentTolerance);
    // The closet still totals its own 1000. The estimate is 920 + 750 = 1670; counting the closet
    // in would give 2670, and the roof's 750 shows that its parent does not take it in either.
    EXPECT_NEAR(totals.FindArea(14)->GetRCV(core::AllCategories), 1000.00, CentTolerance);
    EXPECT_NEAR(totals.GetRCV(core::AllCategories), 1670.00, CentTolerance);
    EXPECT_EQ(totals.FindArea(20), nullptr); // the other estimate's area
    // An area beneath a plain area is left out silently, with no message box.
    EXPECT_TRUE(m_boxes.messages().empty());
}

// Runs Accumulate directly on single areas, without an open estimate row or a TKRVEstimate around
// them.
TEST_F(EstimateTotallerTest, AccumulateTotalsOneAreasLineItemsAfresh)
{
    build(fixtureDescription("estimate-claim.json"));
    const auto lineItems = openTable(claimFolder(), "repairs.db");
    lineItems->setIndexName("UserOrder");
    core::TKRVAreaTotals kitchen(11, core::AreaKind::Plain, TotalsMode::Normal);
    // If Accumulate added to what was there, the kitchen would come to 1499 instead of 500.
    kitchen.SetRCV(core::AllCategories, 999); // an earlier total goes
    core::TKRVAreaTotals kitchenMold(11, core::AreaKind::Plain, TotalsMode::Mold);

    kitchen.Accumulate(*lineItems);
    // The second call uses the same table object straight after the first, so Accumulate must not
    // depend on where the cursor was left.
    kitchenMold.Accumulate(*lineItems);

    EXPECT_NEAR(kitchen.GetRCV(core::AllCategories), 500.00, CentTolerance); // Cabinets 150 + Flooring 350
    EXPECT_NEAR(kitchen.GetCellRCV(core::AllCategories, 2, 3), 350.00, CentTolerance);
    EXPECT_NEAR(kitchen.Salvage, 5.00, CentTolerance);
    EXPECT_NEAR(kitchenMold.GetRCV(core::AllCategories), 60.00, CentTolerance); // Cabinets' mold share
    EXPECT_NEAR(kitchenMold.GetNonRecoverable(core::MaterialCategory), 4.00, CentTolerance);
    // The same line items give a salvage of 5 in normal mode; mold mode leaves salvage at zero.
    EXPECT_EQ(kitchenMold.Salvage, 0.0);
}

// Cells are addressed by trade, then subtrade, and add up line items from different areas: cell
// (1,0) joins the Kitchen's Cabinets with the Bath's Vanity.
TEST_F(EstimateTotallerTest, TheTradeGridHoldsEachCellsLineItems)
{
    buildAndOpen(fixtureDescription("estimate-claim.json"), 1);
    const TKRVEstimate totals(*core::EstimateTable);

    EXPECT_NEAR(totals.GetCellRCV(core::AllCategories, 1, 0), 270.00, CentTolerance); // Cabinets + Vanity
    // Cabinets 150 - 15 = 135 and Vanity 120 - 8 = 112; recoverable and non-recoverable
    // depreciation both come off.
    EXPECT_NEAR(totals.GetCellACV(core::AllCategories, 1, 0), 247.00, CentTolerance); // 135 + 112
    EXPECT_NEAR(totals.GetCellRecoverable(core::MaterialCategory, 1, 0), 8.00, CentTolerance);
    EXPECT_NEAR(totals.GetCellNonRecoverable(core::AllCategories, 1, 0), 15.00, CentTolerance);
    EXPECT_NEAR(totals.GetTradeRCV(core::EquipmentCategory, 2), 50.00, CentTolerance);
    EXPECT_NEAR(totals.GetTradeDepreciation(core::AllCategories, 3), 30.00, CentTolerance);
    // A trade getter adds up the trade's subtrades; here Shingles alone give 750 - 50 - 25 = 675.
    EXPECT_NEAR(totals.GetTradeACV(core::AllCategories, 4), 675.00, CentTolerance);
    // An unused cell and a negative trade both read as zero, so callers may ask for a cell without
    // checking it first.
    EXPECT_EQ(totals.GetCellRCV(core::AllCategories, 2, 0), 0.0);
    EXPECT_EQ(totals.GetCellRCV(core::AllCategories, -1, 0), 0.0);
    // The two maxima are independent: trade 4 comes from Shingles in (4,2), subtrade 3 from
    // Flooring in (2,3).
    EXPECT_EQ(totals.highestTrade(), 4);
    EXPECT_EQ(totals.highestSubtrade(), 3);
}

// Trade 25 lies outside the grid. The opener's amount must still reach the estimate total, or the
// estimate would be short by 999.
TEST_F(EstimateTotallerTest, ALineItemOutsideTheGridCountsInTheAmountsOnlyAndIsReported)
{
    // Estimate 2: Door opener 999 in trade 25, Slab patch 40 in trade 0, Gutter 60 in trade 5.
    buildAndOpen(fixtureDescription("estimate-claim.json"), 2);
    const TKRVEstimate totals(*core::EstimateTable);

    // 999 + 40 + 60 = 1099, so the item outside the grid is included.
    EXPECT_NEAR(storedEstimate(2, "RCV"), 1099.00, CentTolerance);
    EXPECT_EQ(totals.GetTradeRCV(core::AllCategories, 25), 0.0);
    EXPECT_EQ(totals.GetCellRCV(core::AllCategories, 25, 0), 0.0);
    // Trade 0 is a valid grid row: Slab patch is held there and raises no message of its own.
    EXPECT_NEAR(totals.GetTradeRCV(core::AllCategories, 0), 40.00, CentTolerance);
    // The Gutter's trade 5 is the highest; the rejected trade 25 does not stretch the range that
    // callers loop over.
    EXPECT_EQ(totals.highestTrade(), 5);
    ASSERT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_EQ(m_boxes.messages()[0].style, dialogs::Style::Error);
    EXPECT_EQ(m_boxes.messages()[0].text,
        "Trade/Subtrade Limit Exceeded in Line Item.\rDoor opener\r"
        "Fix Trade/Subtrade Values in Item Override Screen\r"
        "or Call PLOVEX Tech Support.");
}

TEST_F(EstimateTotallerTest, TwoLinesOfOnePriceListItemInOneAreaAreTwoLineItems)
{
    // The cabinets again, a second line of the same item further down the kitchen's list: a line
    // is its place in its area, so both are stored and both count.
    nlohmann::json description = fixtureDescription("estimate-claim.json");
    // Shares Unique 1 and area 11 with the fixture's Cabinets and differs in ScreenOrder, so a key
    // without the place would make the two rows collide.
    claimFolderTable(description, "repairs.db")["rows"].push_back(nlohmann::json::parse(R"({
        "Unique": 1, "ScreenOrder": 10, "area": 11, "estimate": 1, "name": "Cabinets", "trade": 1,
        "subtrade": 0, "MAT_RCV": 40.00, "RCV": 40.00, "ACV": 40.00})"));
    buildAndOpen(description, 1);
    const TKRVEstimate totals(*core::EstimateTable);

    EXPECT_NEAR(totals.FindArea(11)->GetRCV(core::AllCategories), 540.00, CentTolerance); // 500 + 40
    EXPECT_NEAR(storedEstimate(1, "RCV"), 1710.00, CentTolerance);
    // The added line is all material, so the material total rises by the same 40 as the RCV: 880 +
    // 40 = 920.
    EXPECT_NEAR(storedEstimate(1, "Mat_RCV"), 920.00, CentTolerance);
}

TEST_F(EstimateTotallerTest, ALineItemTableKeyedOnTheItemAsBeforeIsStillTotalled)
{
    // The line items as tables were written before lines were keyed on their place: keyed on
    // `Unique`, without ScreenOrder and without index files. The table is read by its own header
    // and takes its named indexes from the catalogue.
    nlohmann::json description = fixtureDescription("estimate-claim.json");
    // A reference into the description, so the edits below change what buildAndOpen writes.
    nlohmann::json &lineItems = claimFolderTable(description, "repairs.db");
    // Unique is placed first because a Paradox key is made of the table's leading fields, and the
    // key set below is one field long.
    nlohmann::json fields = nlohmann::json::array({{{"name", "Unique"}, {"type", "I"}}});
    const std::optional<db::TableDescription> catalogued = db::describedTable("repairs.db");
    // Ends the test before the optional is dereferenced.
    ASSERT_TRUE(catalogued.has_value());
    for (const paradox::Field &field : catalogued->fields) {
        // Unique is already in the list, and ScreenOrder is left out to give the earlier layout.
        if (field.name == "Unique" || field.name == "ScreenOrder")
            continue;
        nlohmann::json entry = {{"name", field.name}, {"type", std::string(1, paradox::typeLetter(field.type))}};
        // Only alpha and blob fields are given a size here; the other types are described by their
        // letter alone.
        if (field.type == paradox::FieldType::Alpha || paradox::isBlobType(field.type))
            entry["size"] = field.size;
        fields.push_back(entry);
    }
    lineItems["key"] = 1;
    lineItems["fields"] = fields;
    // The rows must lose the value too, since the table no longer has a column for it.
    for (nlohmann::json &row : lineItems["rows"])
        row.erase("ScreenOrder");
    buildAndOpen(description, 1);
    const TKRVEstimate totals(*core::EstimateTable);

    // The same totals as with the current layout, so the missing ScreenOrder changes no amount.
    EXPECT_NEAR(storedEstimate(1, "RCV"), 1670.00, CentTolerance);
    EXPECT_NEAR(storedEstimate(1, "ACV"), 1517.00, CentTolerance);
}

// A claim folder without repairs.db is a valid, empty estimate: no error is raised and the areas
// are still listed.
TEST_F(EstimateTotallerTest, WithoutLineItemsTheTreeIsBuiltAndEveryTotalIsZero)
{
    nlohmann::json description = fixtureDescription("estimate-claim.json");
    auto &tables = description["folders"]["CLAIMS"]["folders"]["CL0001"]["tables"];
    // remove_if only moves the kept tables to the front; the erase then cuts off the tail.
    tables.erase(std::remove_if(tables.begin(), tables.end(),
                     [](const nlohmann::json &table) { return table["file"] == "repairs.db"; }),
        tables.end());
    buildAndOpen(description, 1);
    const TKRVEstimate totals(*core::EstimateTable);

    EXPECT_EQ(totals.AreaCount(), 5u);
    // These zeros are written, not left over: the stored RCV was 1234.56 and UserSalvage 77.77
    // before.
    for (const char *field : {"RCV", "Mat_RCV", "ACV", "Salvage", "UserSalvage", "Hours", "DTIDiff"})
        EXPECT_EQ(storedEstimate(1, field), 0.0) << field;
}

TEST_F(EstimateTotallerTest, AnOverriddenSalvageKeepsTheUsersAmount)
{
    nlohmann::json description = fixtureDescription("estimate-claim.json");
    // With ORSalvage set, the totaller must leave UserSalvage alone; without it the 77.77 would be
    // replaced by 5.00.
    patchRow(claimFolderTable(description, "estimate.db"), "UniqueTransaction", 1, {{"ORSalvage", true}});
    buildAndOpen(description, 1);
    const TKRVEstimate totals(*core::EstimateTable);

    EXPECT_NEAR(storedEstimate(1, "UserSalvage"), 77.77, CentTolerance);
    // The computed salvage is still written beside the user's amount.
    EXPECT_NEAR(storedEstimate(1, "Salvage"), 5.00, CentTolerance);
}

// The constructor posts only an edit it began itself. A caller that is already editing keeps the
// row open and decides when to post, so its other pending changes are not stored early.
TEST_F(EstimateTotallerTest, TheRowStaysInEditWhenTheCallerHadItThere)
{
    buildAndOpen(fixtureDescription("estimate-claim.json"), 1);
    core::EstimateTable->edit();
    const TKRVEstimate totals(*core::EstimateTable);

    EXPECT_EQ(core::EstimateTable->state(), db::DatasetState::Edit);
    // The new total is already in the caller's edit buffer, while the stored row below still has
    // the old one.
    EXPECT_NEAR(core::EstimateTable->fieldByName("RCV").asFloat(), 1670.00, CentTolerance);
    EXPECT_NEAR(storedEstimate(1, "RCV"), 1234.56, CentTolerance); // not posted yet
}

// Mold shares: Cabinets mat 40 lab 20, dep mat 4 (non-recoverable); Shingles lab 100, dep lab 10
// (recoverable); Vanity's mold sales tax 1.00 / 0.10 / 0.90.
const StoredTotal moldRowTotals[] = {
    {"RCV", 160.00},
    {"Mat_RCV", 40.00},
    {"Lab_RCV", 120.00},
    {"Equip_RCV", 0.00},
    {"Recoverable", 10.00},
    {"Lab_REC", 10.00},
    {"NonRecoverable", 4.00},
    {"Mat_NON", 4.00},
    {"ACV", 146.00},
    {"Mat_ACV", 36.00},
    {"Lab_ACV", 110.00},
    {"STAmount", 1.00},
    {"STRDep", 0.10},
    {"STNRDep", 0.00},
    {"STACV", 0.90},
};

// Mold totals go to a subest.db row of their own: Cabinets 60 + Shingles 100 = 160, and 160 - 10 -
// 4 = 146 ACV.
TEST_F(EstimateTotallerTest, MoldModeCreatesAndWritesTheMoldRowOnly)
{
    buildAndOpen(fixtureDescription("estimate-claim.json"), 1);
    const auto totals = TKRVEstimate::CreateWithMode(*core::EstimateTable, TotalsMode::Mold);

    const auto moldRows = openTable(claimFolder(), "subest.db");
    // The field reads below rely on the table standing on its single row.
    ASSERT_EQ(moldRows->recordCount(), 1u);
    EXPECT_EQ(moldRows->fieldByName("EstimateID").asInteger(), 1);
    EXPECT_EQ(moldRows->fieldByName("SubEstimateType").asInteger(), 1);
    EXPECT_EQ(moldRows->fieldByName("Description").asString(), "Mold Estimate");
    for (const StoredTotal &total : moldRowTotals)
        EXPECT_NEAR(moldRows->fieldByName(total.field).asFloat(), total.expected, CentTolerance) << total.field;
    // The estimate's own row keeps its old amount, so a mold run cannot overwrite the normal
    // totals.
    EXPECT_NEAR(storedEstimate(1, "RCV"), 1234.56, CentTolerance);
}

TEST_F(EstimateTotallerTest, MoldModeRewritesAnExistingMoldRow)
{
    nlohmann::json description = fixtureDescription("estimate-claim.json");
    // Already holds the row for estimate 1 and type 1, with a description and an O_RCV that differ
    // from anything the totaller would write.
    claimFolderTable(description, "subest.db")["rows"].push_back(
        {{"EstimateID", 1}, {"SubEstimateType", 1}, {"Description", "Mold work"}, {"RCV", 5.0}, {"O_RCV", 9.0}});
    buildAndOpen(description, 1);
    const auto totals = TKRVEstimate::CreateWithMode(*core::EstimateTable, TotalsMode::Mold);

    const auto moldRows = openTable(claimFolder(), "subest.db");
    // Still one row: the existing one is found and updated, not joined by a second.
    ASSERT_EQ(moldRows->recordCount(), 1u);
    // The default description is given only to a new row; this one keeps its text.
    EXPECT_EQ(moldRows->fieldByName("Description").asString(), "Mold work");
    EXPECT_NEAR(moldRows->fieldByName("RCV").asFloat(), 160.00, CentTolerance);
    EXPECT_NEAR(moldRows->fieldByName("O_RCV").asFloat(), 9.00, CentTolerance); // not the totaller's
}

TEST_F(EstimateTotallerTest, AFailingAreaTotalEndsTheConstructionAndKeepsThePreviousTotals)
{
    // A line-item table the totaller cannot read: its depreciation columns are missing.
    nlohmann::json description = fixtureDescription("estimate-claim.json");
    // Replaces the whole table description, so the fixture's other line items are gone as well.
    claimFolderTable(description, "repairs.db") = nlohmann::json::parse(R"({
        "file": "repairs.db", "key": 1,
        "fields": [{"name": "Unique", "type": "I"}, {"name": "area", "type": "I"},
                   {"name": "name", "type": "A", "size": 60}, {"name": "MAT_RCV", "type": "$"}],
        "indexes": [{"name": "UserOrder", "fields": ["area", "Unique"]}],
        "rows": [{"Unique": 1, "area": 11, "name": "Cabinets", "MAT_RCV": 100.00}]})");
    buildAndOpen(description, 1);

    // A try block instead of EXPECT_THROW, because the caught error itself is examined.
    try {
        const TKRVEstimate totals(*core::EstimateTable);
        // FAIL returns from the test, so the checks after the try block run only when the error
        // was thrown.
        FAIL() << "the construction went through";
    } catch (const platform::DatabaseError &error) {
        // The box's text again, for whoever reports the error.
        EXPECT_TRUE(core::ShownAlready(error));
        EXPECT_THAT(error.what(), EndsWith("\r\nAreaID = 11"));
    }
    // One box only: the error passes on to the caller without being shown a second time.
    ASSERT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_EQ(m_boxes.messages()[0].style, dialogs::Style::Error);
    EXPECT_THAT(m_boxes.messages()[0].text, EndsWith("\r\nAreaID = 11"));
    // Totals are not written area by area; a failure in one area leaves the stored row as it was,
    // not half updated.
    EXPECT_NEAR(storedEstimate(1, "RCV"), 1234.56, CentTolerance);
    EXPECT_NEAR(storedEstimate(1, "ACV"), 1234.56, CentTolerance);
}

// Kitchen is pointed at parent 7, which no area has. It is reported as a warning, yet construction
// still ends, since leaving the kitchen out would store a total short by its 500.
TEST_F(EstimateTotallerTest, AnAreaUnderAMissingParentIsReportedAndEndsTheConstruction)
{
    nlohmann::json description = fixtureDescription("estimate-claim.json");
    patchRow(claimFolderTable(description, "areas.db"), "UniqueTransaction", 11, {{"ParentID", 7}});
    buildAndOpen(description, 1);

    EXPECT_THROW(TKRVEstimate totals(*core::EstimateTable), platform::DatabaseError);
    ASSERT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_EQ(m_boxes.messages()[0].style, dialogs::Style::Warning);
    EXPECT_THAT(m_boxes.messages()[0].text, EndsWith("\r\nAreaID = 11\r\nDescription = Kitchen"));
    EXPECT_NEAR(storedEstimate(1, "RCV"), 1234.56, CentTolerance);
}

// A dataset that was never opened is accepted: the object comes out empty with estimate id 0 and
// nothing is thrown.
TEST_F(EstimateTotallerTest, AClosedEstimateRowGivesEmptyTotalsAndWritesNothing)
{
    build(fixtureDescription("estimate-claim.json"));
    db::Dataset closed;
    const TKRVEstimate totals(closed);
    EXPECT_EQ(totals.EstimateID, 0);
    EXPECT_EQ(totals.AreaCount(), 0u);
    EXPECT_NEAR(storedEstimate(1, "RCV"), 1234.56, CentTolerance);
}

} // namespace
