// The area dimension summary printed through the report run: the blocks under their group chains,
// the measurement totals per area and over the estimate, and a block taller than a page.
// Areas: AppendixFixture.h; each test sets the measures it needs in the claim's tables.
#include "AppendixFixture.h"
#include "WordBoxes.h"

#include <db/Dataset.h>

#include <gmock/gmock.h>

#include <functional>
#include <regex>

namespace estimatetest {

namespace {

using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

// Values of UniqueTransaction in Areas.db, the key by which editArea and addRoofSections address
// an area.
constexpr int Kitchen = 12;
constexpr int Roof = 13;
// The area the test without areas deletes from the Garage estimate.
constexpr int GarageBay = 20;
// Goes into SectionType of the roofs.db rows; the two sizes go into M1 and M2 of the same row.
constexpr int RoofSection = 1; // a roof face: M1 by M2 feet

class AreaDimensionSummaryTest : public AppendixFixture
{
protected:
    // Opens Areas.db, finds the area by its key and runs the callback between edit and post. Call
    // it before prepareOnly and printing, as the tests here do, so that the report reads the
    // changed record. The callback only sets fields; posting is done here.
    void editArea(int id, const std::function<void(db::Dataset &)> &change)
    {
        db::Dataset areas = openTable("Areas.db");
        // A failed ASSERT leaves only this helper: the callback is not run, so no other record is
        // changed, and the test goes on, already marked as failed.
        ASSERT_TRUE(areas.locate("UniqueTransaction", {id}));
        areas.edit();
        change(areas);
        areas.post();
    }

    // Appends count faces to one area, numbered from 1 in both sequence and description, so that a
    // test can look for the first and the last of them in the print.
    void addRoofSections(int area, int count)
    {
        db::Dataset roofs = openTable("roofs.db");
        for (int section = 1; section <= count; ++section) {
            roofs.append();
            // For 150 faces the keys run from 1001 to 1150. A second call in the same test would
            // start at 1001 again and repeat them.
            roofs.fieldByName("UniqueTransaction").setAsInteger(1000 + section);
            roofs.fieldByName("Area").setAsInteger(area);
            roofs.fieldByName("SectionType").setAsInteger(RoofSection);
            roofs.fieldByName("level").setAsInteger(1);
            roofs.fieldByName("sequence").setAsInteger(section);
            roofs.fieldByName("Description").setAsString("Face " + std::to_string(section));
            roofs.fieldByName("M1").setAsFloat(10);
            roofs.fieldByName("M2").setAsFloat(10);
            // 10 x 10 feet are 100 square feet, which is one roofing square. The value is stored
            // beside the sizes, so a change to M1 or M2 has to be carried over here by hand.
            roofs.fieldByName("RoofingSquares").setAsFloat(1);
            roofs.post();
        }
    }

    // Puts the pages together without a separator, for failure messages and for searches that must
    // span the whole print.
    static std::string joined(const std::vector<std::string> &pages)
    {
        std::string all;
        for (const std::string &page : pages)
            all += page;
        return all;
    }
};

TEST_F(AreaDimensionSummaryTest, PrintsEachAreaUnderItsGroupsAndTotalsTheMeasures)
{
    editArea(Roof, [](db::Dataset &area) {
        area.fieldByName("RoofingSquares").setAsFloat(12.5);
        area.fieldByName("RoofingWaste").setAsFloat(10);
    });
    // A room without floor square feet adds nothing, not even its wall square feet.
    editArea(Kitchen, [](db::Dataset &area) {
        area.fieldByName("FloorSQFT").setAsFloat(0);
        area.fieldByName("WallSQFT").setAsFloat(300);
    });
    // The two notes boxes bring in the group's note and the area's note expected below; the room
    // test leaves them off and expects neither text.
    auto form = prepareOnly(BuildingKind, Dwelling, {"CBAreaDimSum", "CBNotes", "CBGnotes"});
    // Checking a notes box checks Estimate too: the body is not what this test prints.
    form->CBEst->setChecked(false);
    const std::vector<std::string> pages = printedPages(*form, "dimensions.pdf");
    // Must be an ASSERT, because pages[0] and pages[1] are read below. On failure the whole
    // printed text is shown.
    ASSERT_EQ(pages.size(), 2u) << joined(pages);
    const std::string &blocks = pages[0];
    EXPECT_THAT(blocks, HasSubstr("AREA DIMENSION SUMMARY"));
    EXPECT_THAT(blocks, Not(HasSubstr("(Continued)")));
    EXPECT_THAT(blocks, ContainsRegex("Main Grouping: +Main Level"));
    EXPECT_THAT(blocks, HasSubstr("Ground floor of the dwelling."));
    EXPECT_THAT(blocks, ContainsRegex("Sub-group #1: +Kitchen Wing"));
    EXPECT_THAT(blocks, ContainsRegex("Area Name: +Kitchen"));
    EXPECT_THAT(blocks, HasSubstr("Water came through the ceiling."));
    // The Kitchen has no floor square feet, so its block shows name and note but no measure lines.
    // With 180 square feet, in the room test, this label does print.
    EXPECT_THAT(blocks, Not(HasSubstr("Lower Perimeter:")));
    EXPECT_THAT(blocks, ContainsRegex("Area Name: +Roof"));
    // 12.5 x 1.10 = 13.75 squares.
    EXPECT_THAT(blocks, ContainsRegex("Total Squares: +13\\.75 +SQ +\\(12\\.50 with 10\\.00% waste\\)"));
    // The matches hold iterators into blocks, so the string has to outlive them. Both positions
    // count from the start of the same page text and can therefore be compared.
    std::smatch kitchen;
    std::smatch roof;
    ASSERT_TRUE(std::regex_search(blocks, kitchen, std::regex("Area Name: +Kitchen")));
    ASSERT_TRUE(std::regex_search(blocks, roof, std::regex("Area Name: +Roof")));
    EXPECT_LT(kitchen.position(0), roof.position(0));
    EXPECT_THAT(blocks, HasSubstr("UOM Summary/"));

    const std::string &totals = pages[1];
    EXPECT_THAT(totals, HasSubstr("AREA DIMENSION SUMMARY TOTALS"));
    EXPECT_THAT(totals, ContainsRegex("Total Floor Square Footage +0\\.00 SF"));
    EXPECT_THAT(totals, ContainsRegex("Total Interior Wall Square Footage +0\\.00 SF"));
    // The total takes the squares with waste, 13.75, and not the bare 12.50.
    EXPECT_THAT(totals, ContainsRegex("Total Roofing Squares +13\\.75 SQ"));
}

// "Area Name: " fills the block's 1.4 in label cell: the area's name stands in the name cell beside
// it, where the group names stand, and prints whole.
TEST_F(AreaDimensionSummaryTest, TheAreaNameStandsWholeInTheCellOfTheGroupNames)
{
    // The new name has no "Kitchen" in it, which leaves that word to the group name when the words
    // are searched below.
    editArea(Kitchen, [](db::Dataset &area) { area.fieldByName("Description").setAsString("Master Bedroom Closet"); });
    auto form = prepareOnly(BuildingKind, Dwelling, {"CBAreaDimSum"});
    const report::Document document = print(*form);
    const fs::path pdf = writePdf(document, "area-names.pdf");
    // The line break at the end of the pattern makes the test fail if the name is cut short or if
    // more text follows it. Pages count from 1 here, whereas the vector from printedPages starts
    // at 0.
    EXPECT_THAT(readback::layoutText(pdf, 1), ContainsRegex("Area Name: +Master Bedroom Closet\n"));

    const std::vector<WordBox> words = wordBoxes(pdf);
    const WordBox *groupName = readback::firstWordReading(words, 1, "Kitchen"); // of "Sub-group #1:  Kitchen Wing"
    const WordBox *areaName = readback::firstWordReading(words, 1, "Master");
    // The search gives a null pointer for a word that is not on the page, so both are checked
    // before their positions are read.
    ASSERT_NE(groupName, nullptr);
    ASSERT_NE(areaName, nullptr);
    // Half a point expressed in inches, about 0.007 at 72 points to the inch: enough for rounding,
    // far too little for a different cell.
    EXPECT_NEAR(areaName->left, groupName->left, 0.5 / readback::PointsPerInch);
}

TEST_F(AreaDimensionSummaryTest, ARoomAddsItsMeasuresToTheTotalsPage)
{
    // Only square feet and perimeters are stored. The square yards expected below are worked out
    // by the printout.
    editArea(Kitchen, [](db::Dataset &area) {
        area.fieldByName("FloorSQFT").setAsFloat(180);
        area.fieldByName("WallSQFT").setAsFloat(432);
        area.fieldByName("CeilingSQFT").setAsFloat(180);
        area.fieldByName("LowerPerimeter").setAsFloat(54);
        area.fieldByName("UpperPerimeter").setAsFloat(54);
    });
    auto form = prepareOnly(BuildingKind, Dwelling, {"CBAreaDimSum"});
    const std::vector<std::string> pages = printedPages(*form, "room.pdf");
    ASSERT_EQ(pages.size(), 2u) << joined(pages);
    // 180 / 9 = 20 square yards of floor.
    EXPECT_THAT(pages[0], ContainsRegex("Lower Perimeter: +54\\.00 +LF +Floor SF: +180\\.00 +SF +Wall SF: +432\\.00"));
    EXPECT_THAT(
        pages[0], ContainsRegex("Upper Perimeter: +54\\.00 +LF +Floor SY: +20\\.00 +SY +Ceiling SF: +180\\.00"));
    // Group notes and area notes are off.
    EXPECT_THAT(pages[0], Not(HasSubstr("Ground floor of the dwelling.")));
    EXPECT_THAT(pages[0], Not(HasSubstr("Water came through the ceiling.")));
    const std::string &totals = pages[1];
    // The totals repeat the Kitchen's own figures, so the estimate's other area, the Roof, must
    // add nothing to them.
    EXPECT_THAT(totals, ContainsRegex("Total Floor Square Footage +180\\.00 SF"));
    EXPECT_THAT(totals, ContainsRegex("Total Floor Square Yardage +20\\.00 SY"));
    // 432 / 9 = 48.
    EXPECT_THAT(totals, ContainsRegex("Total Interior Wall Square Yardage +48\\.00 SY"));
    EXPECT_THAT(totals, ContainsRegex("Total Lower Perimeter +54\\.00 LF"));
    // This row depends on there being squares: the first test, with 12.5 on the Roof, prints it.
    EXPECT_THAT(totals, Not(HasSubstr("Total Roofing Squares")));
}

TEST_F(AreaDimensionSummaryTest, AnEstimateWithoutAreasPrintsOneEmptyBlockAndZeroTotals)
{
    {
        // The inner block ends the dataset's life before the form is prepared and reads the table.
        db::Dataset areas = openTable("Areas.db");
        ASSERT_TRUE(areas.locate("UniqueTransaction", {GarageBay}));
        areas.deleteRecord();
    }
    auto form = prepareOnly(BuildingKind, Garage, {"CBAreaDimSum"});
    const std::vector<std::string> pages = printedPages(*form, "no-areas.pdf");
    ASSERT_EQ(pages.size(), 2u) << joined(pages);
    // The label still prints, with no area to name.
    EXPECT_THAT(pages[0], HasSubstr("Area Name:"));
    // A sample of the total rows: square feet, square yards and a perimeter. They print even at
    // zero, unlike the roofing squares row checked after the loop.
    for (const char *row : {"Total Floor Square Footage +0\\.00 SF", "Total Exterior Wall Square Yardage +0\\.00 SY",
             "Total Upper Perimeter +0\\.00 LF"})
        EXPECT_THAT(pages[1], ContainsRegex(row));
    EXPECT_THAT(pages[1], Not(HasSubstr("Total Roofing Squares")));
}

TEST_F(AreaDimensionSummaryTest, AnAreaTallerThanAPageContinuesOnNewPagesAndEnds)
{
    addRoofSections(Roof, 150);
    auto form = prepareOnly(BuildingKind, Dwelling, {"CBAreaDimSum"});
    const std::vector<std::string> pages = printedPages(*form, "tall.pdf");
    // At least three pages of blocks and the totals page, so the block has to break more than
    // once. The check also guards pages[1].
    ASSERT_GE(pages.size(), 4u);
    const std::string all = joined(pages);
    // The colon matters: without it "Face 1" would also be found in "Face 10" or "Face 150".
    EXPECT_THAT(all, HasSubstr("Face 1:"));
    EXPECT_THAT(all, HasSubstr("Face 150:"));
    EXPECT_THAT(pages[1], HasSubstr("AREA DIMENSION SUMMARY (Continued)"));
    EXPECT_THAT(pages.back(), HasSubstr("AREA DIMENSION SUMMARY TOTALS"));
    // The roof's faces go on page after page: nothing is printed twice.
    EXPECT_EQ(all.find("Face 150:"), all.rfind("Face 150:"));
    // Counts the matches over all pages; a default-made iterator marks the end. The expression
    // needs a name because the iterator keeps a pointer to it. One match means that continued
    // pages do not repeat the area's name.
    const std::regex roofName("Area Name: +Roof");
    EXPECT_EQ(std::distance(std::sregex_iterator(all.begin(), all.end(), roofName), std::sregex_iterator()), 1);
}

} // namespace

} // namespace estimatetest
