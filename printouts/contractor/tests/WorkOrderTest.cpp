// The work order: its dialog rules and stored options, and the printout end to end, made by the
// factory for print kind 15, printed in-process to a PDF and read back with pdftotext.
#include "ContWorkOrder.h"
#include "PageText.h"
#include "PageWords.h"
#include "RowEdits.h"
#include "TradeListFixture.h"

#include <testcases/TestCases.h>

#include <GoldenPage.h>

#include <core/EstimateTotals.h>
#include <core/ProgInfo.h>
#include <core/UserPrefs.h>
#include <files/IniFile.h>

#include <fstream>

namespace contractortest {

namespace {

using contractor::SectionRow;
using contractor::TForm_ContWrkOrdPrint;
using contractor::WorkOrderRoofSectionText;

// Matches the three blanks at the end of an item's row that are filled in by hand, each printed as
// ten underscores. Appended to a row's pattern, it shows that the blanks stand on the item's own
// line.
const std::string HandColumns = R"(\s+_{10}\s+_{10}\s+_{10})";

struct RoofTextCase
{
    const char *name;
    int type;
    bool elevation;
    // What each measurement means depends on the shape: the rectangle prints the first two as its
    // sides, while the ground shape prints four, as run, rise, eave and length.
    std::array<double, 5> m;
    const char *expected;
};

class WorkOrderRoofTextTest : public testcases::TestWithCase<RoofTextCase>
{
};

CASE_TEST(WorkOrderRoofTextTest, JoinsAreaUnitAndShape)
{
    const RoofTextCase &row = GetParam();
    SectionRow section;
    section.type = row.type;
    section.m = row.m;
    // Both areas are set in every case, so the expected text shows which one was chosen: 10
    // squares print as 10.00 SQ, and 250.5 square feet as 250.50 SF for an elevation.
    section.roofingSquares = 10;
    section.wallSquareFeet = 250.5;
    EXPECT_EQ(WorkOrderRoofSectionText(section, row.elevation), row.expected);
}

// Lengths print in feet, with inches added for a fraction: 12.5 becomes 12' 6.0". Types 8 and 9
// give an empty text even though their section has measurements and areas.
INSTANTIATE_CASES(Shapes, WorkOrderRoofTextTest,
    testing::Values(RoofTextCase{"Rectangle", 1, false, {40, 25, 0, 0, 0}, "10.00 SQ  (Rectangle: 40' x 25' )"},
        RoofTextCase{"ElevationTriangle", 4, true, {20, 12.5, 0, 0, 0}, "250.50 SF  (Triangle: 20' x 12' 6.0\" High)"},
        RoofTextCase{
            "Ground", 7, false, {10, 4, 2, 30, 0}, "10.00 SQ  (Ground: 10' Run, 4' Rise, 2' Eave, 30' Length)"},
        RoofTextCase{"SiloHasNoLine", 9, false, {10, 30, 0, 0, 0}, ""},
        RoofTextCase{"UnknownShape", 8, false, {10, 30, 0, 0, 0}, ""}),
    [](const testing::TestParamInfo<RoofTextCase> &testInfo) { return std::string(testInfo.param.name); });

class WorkOrderTest : public PrintedListFixture
{
protected:
    std::unique_ptr<TForm_ContWrkOrdPrint> workOrder(int estimateId, bool groupMode = false, int areaId = 0)
    {
        auto form = prepare<TForm_ContWrkOrdPrint>(WorkOrderKind, estimateId, groupMode, areaId);
        // EXPECT_NE, because googletest's ASSERT macros return without a value and so cannot stand
        // in a function that returns one.
        EXPECT_NE(form, nullptr);
        return form;
    }

    // A test that prints more than once passes its own file name for each run.
    std::vector<std::string> printOrder(TForm_ContWrkOrdPrint &form, const std::string &name = "order.pdf")
    {
        return printedPages(print({&form}), name);
    }
};

TEST_F(WorkOrderTest, AFreshFormGreysTheOptionsThatChangeNothingAndTheTreesUntilTradeOrder)
{
    auto form = workOrder(DwellingEstimate);
    for (QCheckBox *box : {form->CBSOff, form->CB_NoDeduct, form->CBor, form->CBCSI}) {
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    }
    // A new form starts at shading index 1; a loaded template without the key gives 2 instead, as
    // a later test shows.
    EXPECT_EQ(form->RGShading->ItemIndex(), 1);
    EXPECT_FALSE(form->TreePanel->isEnabled());
    form->CBTradeOrder->setChecked(true);
    EXPECT_TRUE(form->TreePanel->isEnabled());
    form->CBTradeOrder->setChecked(false);
    EXPECT_FALSE(form->TreePanel->isEnabled());
    // The trees are filled in the price database's order, whether Trade Order is checked or not.
    std::vector<std::int32_t> trades;
    for (const contractor::TradeNode &node : form->Trees.TradesInEst.nodes())
        trades.push_back(node.Data.Trade);
    // Trade 14 has repairs in this estimate but is not in Trades.db, so the tree has no node for
    // it.
    EXPECT_EQ(trades, (std::vector<std::int32_t>{16, 6, 9}));
}

TEST_F(WorkOrderTest, OptionsRoundTripThroughTheStoredTemplate)
{
    auto saved = workOrder(DwellingEstimate);
    saved->CBDSpace->setChecked(true);
    saved->CBWrkOrdSignOff->setChecked(true);
    // Index 3 is neither the new form's 1 nor the 2 read for a missing key, so only a real round
    // trip can bring it back.
    saved->RGShading->setItemIndex(3);
    saved->CBOrder->setChecked(true);
    saved->CBUOMs->setChecked(false);
    saved->CBTradeOrder->setChecked(true);
    saved->CBBreak->setChecked(true);
    saved->CBNum->setChecked(false);
    saved->CBWall->setChecked(true);
    const contractor::TradeNode *tape = saved->Trees.TradesInEst.FindTradeNode({9, 2});
    ASSERT_NE(tape, nullptr);
    saved->Trees.TradesInEst.SelectTreeNode(*tape);
    saved->Trees.SpeedButton1Click();
    saved->SaveOptions(templateBlob());

    const files::IniText stored = files::IniText::parse(templateBlob().asBytes());
    // Keys are not always spelled like the members: CBor is stored as CBOr and CBUnotes as
    // CBUNotes. EstUID holds the estimate's id, here 1 for the dwelling.
    const std::vector<std::pair<const char *, const char *>> keys{{"CBSOff", "0"}, {"CBDSpace", "1"},
        {"CB_NoDeduct", "0"}, {"CBWrkOrdSignOff", "1"}, {"RGShading", "3"}, {"CBOrder", "1"}, {"CBUOMs", "0"},
        {"CBMain", "1"}, {"CBTradeOrder", "1"}, {"CBNotes", "1"}, {"CBGNotes", "1"}, {"CBBreak", "1"}, {"CBOr", "0"},
        {"CBUNotes", "1"}, {"CBCSI", "0"}, {"CBNum", "0"}, {"CBWall", "1"}, {"Excl0t", "9"}, {"Excl0s", "2"},
        {"EstUID", "1"}};
    // The default "missing" makes an absent key fail, even where the expected value is 0.
    for (const auto &[key, value] : keys)
        EXPECT_EQ(stored.readString("WrkOrdPrint", key, "missing"), value) << key;

    // Loading into a form made for the other estimate shows that SourceID comes from the template:
    // it goes from 2 to 1.
    auto loaded = workOrder(GarageEstimate);
    loaded->LoadOptions(templateBlob());
    EXPECT_EQ(loaded->SourceID, DwellingEstimate);
    EXPECT_TRUE(loaded->CBDSpace->isChecked());
    EXPECT_TRUE(loaded->CBWrkOrdSignOff->isChecked());
    EXPECT_EQ(loaded->RGShading->ItemIndex(), 3);
    EXPECT_TRUE(loaded->CBOrder->isChecked());
    EXPECT_FALSE(loaded->CBUOMs->isChecked());
    EXPECT_TRUE(loaded->CBTradeOrder->isChecked());
    EXPECT_TRUE(loaded->TreePanel->isEnabled());
    EXPECT_TRUE(loaded->CBBreak->isChecked());
    EXPECT_FALSE(loaded->CBNum->isChecked());
    EXPECT_TRUE(loaded->CBWall->isChecked());
    // The trees stay the garage's: an estimate id moves the row, not the lists.
    EXPECT_EQ(loaded->Trees.TradesInEst.FindTradeNode({6, 0}), nullptr);
    // The garage has drywall patches under (9, 2) as well, so the stored pair finds its node in
    // these trees.
    EXPECT_TRUE(loaded->Trees.isExcluded(9, 2));
}

TEST_F(WorkOrderTest, OnlyAOneChecksAndAMissingShadingReadsTenPercent)
{
    // Of the values true, Y and 1 only the last checks a box. CBor is checked by its 1 although
    // the box stays disabled, and CBUnotes, which has no key here, is cleared.
    templateBlob().setBytes("[WrkOrdPrint]\r\nCBWrkOrdSignOff=true\r\nCBBreak=Y\r\nCBOr=1\r\nCBNum=1\r\n");
    auto form = workOrder(DwellingEstimate);
    form->LoadOptions(templateBlob());
    EXPECT_FALSE(form->CBWrkOrdSignOff->isChecked());
    EXPECT_FALSE(form->CBBreak->isChecked());
    EXPECT_TRUE(form->CBor->isChecked());
    EXPECT_FALSE(form->CBor->isEnabled());
    EXPECT_TRUE(form->CBNum->isChecked());
    EXPECT_FALSE(form->CBUnotes->isChecked());
    EXPECT_EQ(form->RGShading->ItemIndex(), 2);
}

TEST_F(WorkOrderTest, PrintsEachAreaWithItsHeaderItemsAndTotals)
{
    auto form = workOrder(DwellingEstimate);
    form->CBWall->setChecked(true);
    const std::vector<std::string> pages = printOrder(*form);
    ASSERT_GE(pages.size(), 1U);
    const std::string all = joined(pages);
    // Adds the whole printed text to each failure message below, since a missing row is hard to
    // judge without its surroundings.
    SCOPED_TRACE(all);
    // The kitchen's figures belong together: 144 square feet of floor divided by 9 are the 16.00
    // square yards.
    EXPECT_TRUE(inOrder(pages[0],
        {"WORK ORDER", "Main Grouping:", "Main Level", "Ground floor of the dwelling.", "Area Name:", "Kitchen",
            "Water came through the ceiling.", "Kitchen ....", "Window ....", "Lower Perimeter:", "48.00",
            "Floor SF:", "144.00", "Upper Perimeter:", "Floor SY:", "16.00", "Ceiling SF:"}));
    EXPECT_EQ(pages[0].find("WORK ORDER (Continued)"), std::string::npos);
    EXPECT_TRUE(
        inOrder(all, {"Completed", "Date", "Item", "Quantity", "Unit", "Description", "Hours", "By", "Completed"}));
    // Screen order within each area, numbered on across the areas; the wall extras by UOMCode.
    EXPECT_TRUE(hasRow(all, R"(1\s+10\.0\s+SF\s+Replace drywall 1/2" \(100\.0%\))" + HandColumns));
    EXPECT_TRUE(hasRow(all, R"(2\s+40\.0\s+SF\s+Paint walls \(100\.0%/8\.0'\))" + HandColumns));
    EXPECT_TRUE(hasRow(all, R"(3\s+12\.0\s+SY\s+Tear out carpet)"));
    EXPECT_TRUE(hasRow(all, R"(9\s+3\.5\s+SY\s+Pad)"));
    EXPECT_TRUE(hasRow(all, R"(10\s+1\.0\s+SF\s+Prime walls)" + HandColumns));
    EXPECT_TRUE(hasRow(all, R"(11\s+8\.0\s+LF\s+Remove baseboard)"));
    // Eleven items with three blanks each. The count also shows that no heading or total prints
    // such blanks.
    EXPECT_EQ(occurrences(all, "__________"), 11 * 3);
    EXPECT_NE(all.find("Feather the joints twice."), std::string::npos);
    EXPECT_TRUE(inOrder(all,
        {"Totals For Kitchen", "Bath", "Totals For Bath", "Roof",
            "Front Slope:", "Total Squares:", "Totals For Roof"}));
    // 40 by 25 feet are 1,000 square feet, or 10 roofing squares of 100.
    EXPECT_TRUE(hasRow(all, R"(Front Slope:\s+10\.00 SQ\s+\(Rectangle: 40' x 25' \))"));
    // The waste is added to the squares: 20.00 plus 10 percent gives 22.00.
    EXPECT_TRUE(hasRow(all, R"(Total Squares:\s+22\.00 SQ \(20\.00 with 10\.00% waste\))"));
    // The silo section of this roof prints no line, in keeping with the empty text for type 9
    // above.
    EXPECT_EQ(all.find("Grain Silo"), std::string::npos);
    EXPECT_NE(pages[0].find("Page: 1"), std::string::npos);
    EXPECT_NE(pages[0].find("Form CWrkOrd-1/" + core::GetVersionText()), std::string::npos);
}

// The kitchen's drywall raised from 10 to 123,456,789.5 SF: its quantity reads back whole from its
// column of 0.7 in.
TEST_F(WorkOrderTest, AQuantityPastItsColumnsWidthPrintsWhole)
{
    editRow(claimFolder(), "repairs.db", "UniqueTransaction", 1, {{"Quantity", 123456789.5}});
    auto form = workOrder(DwellingEstimate);
    const std::string all = joined(printOrder(*form));
    EXPECT_TRUE(hasRow(all, R"(1\s+123456789\.5\s+SF\s+Replace drywall 1/2")")) << all;
}

TEST_F(WorkOrderTest, WithoutNumbersTheItemColumnGoes)
{
    auto form = workOrder(DwellingEstimate);
    form->CBNum->setChecked(false);
    const std::string all = joined(printOrder(*form));
    // Looks for the column's heading in the whole printout, so the fixture's own texts must not
    // contain the word Item with a capital I.
    EXPECT_EQ(all.find("Item"), std::string::npos);
    // Only blanks may stand between the line break and the quantity, so a number left in front of
    // it would fail the match.
    EXPECT_TRUE(hasRow(all, R"(\n\s*10\.0\s+SF\s+Replace drywall 1/2")"));
}

TEST_F(WorkOrderTest, TradeOrderGroupsItemsUnderHeadingsAndLeavesExcludedTradesOut)
{
    // CBNum is given as 1 because the numbers are checked below, and a key left out of a template
    // can clear its box, as CBUnotes shows above.
    templateBlob().setBytes("[WrkOrdPrint]\r\nCBTradeOrder=1\r\nCBNum=1\r\nExcl0t=16\r\nExcl0s=1\r\n");
    auto form = workOrder(DwellingEstimate);
    form->LoadOptions(templateBlob());
    const std::string all = joined(printOrder(*form));
    // Kitchen: carpet (6, 1), drywall (9, 2); paint (16, 1) is excluded and not numbered.
    EXPECT_TRUE(inOrder(all,
        {"Kitchen", "6.0 Demolition", "6.1 Flooring Removal", "Tear out carpet", "9.0 Drywall", "9.2 Hang and Tape",
            "Replace drywall", "Totals For Kitchen"}));
    EXPECT_TRUE(hasRow(all, R"(1\s+12\.0\s+SY\s+Tear out carpet)"));
    EXPECT_TRUE(hasRow(all, R"(2\s+10\.0\s+SF\s+Replace drywall)"));
    // The headings run by trade number, 6, 9, 14, not in the order of the tree. Trade 14 has no
    // entry in Trades.db, so it is headed Unknown Trade, and its items still print and count.
    EXPECT_TRUE(inOrder(all,
        {"Roof", "6.0 Demolition", "6.2 Underlayment", "Pad", "6.3 Trim Removal", "Remove baseboard", "9.0 Drywall",
            "14.0 Unknown Trade", "Haul debris", "Roof vent", "Totals For Roof"}));
    for (const char *absent : {"Paint walls", "Prime walls", "Painting", "Interior Walls", "(cont.)"})
        EXPECT_EQ(all.find(absent), std::string::npos) << absent;
    // Of the eleven items the two under (16, 1), Paint walls and Prime walls, are left out. Nine
    // remain, and since excluded items take no number, the last one is number 9.
    EXPECT_EQ(occurrences(all, "__________"), 9 * 3);
    EXPECT_TRUE(hasRow(all, R"(9\s+2\.5\s+EA\s+Roof vent)"));
}

TEST_F(WorkOrderTest, ALongAreaContinuesWithItsHeadingsOnTheNextPage)
{
    // The garage has enough lines to run over a page. With this template the pages count as 3.1
    // and 3.2 from the area's page prefix 3; a form left as made prints Page: 1 and Page: 2 for
    // the same estimate.
    templateBlob().setBytes("[WrkOrdPrint]\r\nCBTradeOrder=1\r\nCBNum=1\r\nCBBreak=1\r\n");
    auto form = workOrder(GarageEstimate);
    form->LoadOptions(templateBlob());
    const std::vector<std::string> pages = printOrder(*form);
    ASSERT_GE(pages.size(), 2U);
    SCOPED_TRACE(joined(pages));
    EXPECT_TRUE(inOrder(pages[0],
        {"WORK ORDER", "Area Name:", "Garage Bay", "9.0 Drywall", "9.2 Hang and Tape", "Drywall patch 01",
            "Page: 3.1"}));
    // The title, the area name and both open trade headings are repeated and marked as continued,
    // so the second page can be read without the first.
    EXPECT_TRUE(inOrder(pages[1],
        {"WORK ORDER (Continued)", "Garage Bay - continued...", "Completed", "Item", "9.0 Drywall (cont.)",
            "9.2 Hang and Tape (cont.)", "Page: 3.2"}));
    EXPECT_TRUE(inOrder(joined(pages),
        {"Drywall patch 45", "9.4 Texture", "16.0 Painting", "Paint patch 05", "Totals For Garage Bay"}));
    // 45 drywall patches, one texture line and five paint patches make 51 items, so the numbering
    // runs on across pages and trades.
    EXPECT_TRUE(hasRow(pages.back(), R"(51\s+50\.0\s+SF\s+Paint patch 05)" + HandColumns));
    EXPECT_EQ(occurrences(joined(pages), "__________"), 51 * 3);
}

TEST_F(WorkOrderTest, PrintingTwiceNumbersPagesAndItemsFromOneAgain)
{
    // The garage fills at least two pages, so the first run ends with the continued title and with
    // page and item counts above one. The second run of the same form must start without any of
    // them.
    auto form = workOrder(GarageEstimate);
    const std::vector<std::string> first = printOrder(*form, "first.pdf");
    const std::vector<std::string> second = printOrder(*form, "second.pdf");
    ASSERT_EQ(first.size(), second.size());
    ASSERT_GE(second.size(), 2U);
    EXPECT_NE(second[0].find("Page: 1"), std::string::npos);
    EXPECT_NE(second[1].find("Page: 2"), std::string::npos);
    EXPECT_TRUE(hasRow(second[0], R"(\n\s*1\s+1\.0\s+SF\s+Drywall patch 01)"));
    // The form printed before in this run: its first page still reads "WORK ORDER" alone.
    EXPECT_EQ(second[0].find("(Continued)"), std::string::npos);
}

TEST_F(WorkOrderTest, AfterAnotherFormTheFirstPageStillReadsWorkOrder)
{
    auto listing = prepare<printing::TForm_PLVPrint>(MaterialListingKind, DwellingEstimate);
    auto form = workOrder(DwellingEstimate);
    // Both forms go into one document, with the listing on its first page. The work order
    // therefore starts on page two, and its title has to depend on its own first page, not on the
    // document's.
    const std::vector<std::string> pages = printedPages(print({listing.get(), form.get()}), "both.pdf");
    ASSERT_GE(pages.size(), 2U);
    EXPECT_NE(pages[0].find("MATERIAL LISTING"), std::string::npos);
    EXPECT_NE(pages[1].find("WORK ORDER"), std::string::npos);
    EXPECT_EQ(pages[1].find("WORK ORDER (Continued)"), std::string::npos);
}

TEST_F(WorkOrderTest, TheSignOffClosesTheLastPage)
{
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before the preferences are closed and the form is made.
    std::ofstream(folder() / "UserP.ini", std::ios::binary)
        << "[MANAGER]\r\nSOff-Line1=Contractor\r\nSOff-Line2=Owner\r\n";
    core::CloseUserPrefs();
    auto form = workOrder(DwellingEstimate);
    form->CBWrkOrdSignOff->setChecked(true);
    const std::vector<std::string> pages = printOrder(*form);
    const std::string &last = pages.back();
    // The order is checked over the joined pages because the roof's totals and the sign-off need
    // not share a page; the next check then ties the sign-off to the last one.
    EXPECT_TRUE(inOrder(joined(pages), {"Totals For Roof", "Contractor", "Owner"}));
    EXPECT_NE(last.find("Contractor"), std::string::npos);
}

TEST_F(WorkOrderTest, GroupModePrintsTheTargetAreaAndLeavesTheCallersTotals)
{
    // Area 13 is the bath. Group mode makes the fixture hold the estimate first, which is why
    // there are current totals to compare below.
    auto form = workOrder(DwellingEstimate, true, 13);
    const core::TKRVEstimate *callers = core::CurrentEstimateTotals.get();
    ASSERT_NE(callers, nullptr);
    const std::string all = joined(printOrder(*form));
    // Compares the object's address: printing must leave the caller's own totals in place, not put
    // an equal set there.
    EXPECT_EQ(core::CurrentEstimateTotals.get(), callers);
    EXPECT_TRUE(inOrder(all, {"Main Grouping:", "Main Level", "Area Name:", "Bath", "Tape joints", "Totals For Bath"}));
    for (const char *absent : {"Kitchen", "Totals For Roof", "Paint walls"})
        EXPECT_EQ(all.find(absent), std::string::npos) << absent;
}

// Sections of the kitchen, an area of level 2, each indented two blanks of Arial 10 points (2.78
// points each) for every level of its own above 1 from the start of tab set 8's first cell, 0.02 in
// inside the left margin. The window has no level at all.
TEST_F(WorkOrderTest, RoomSectionsAreIndentedByTheirOwnLevel)
{
    const FieldValues section{{"Area", 12}, {"SectionType", 103}, {"M1", 2.0}, {"M2", 3.0}, {"M3", 4.0}, {"M4", 3.0}};
    // Works on a copy of the shared kitchen values, so the three new sections differ only in id,
    // sequence, level and name.
    const auto at = [&section](int id, int level, const char *name) {
        FieldValues row = section;
        row.insert(row.end(),
            {{"UniqueTransaction", id}, {"sequence", id}, {"level", level}, {"Description", std::string(name)}});
        return row;
    };
    appendRows(claimFolder(), "roofs.db", {at(20, 1, "Doorway"), at(21, 2, "Transom"), at(22, 3, "Skylight")});
    auto form = workOrder(DwellingEstimate);
    const std::filesystem::path pdf = writePdf(print({form.get()}), "sections.pdf");
    const std::vector<WordBox> words = pageWords(pdf, 1);
    constexpr double cellText = 0.5 + 0.02;
    // Two blanks are 5.56 points, about 0.077 in. Skylight at level 3 is indented twice and so
    // starts near 0.52 + 0.154 = 0.674 in.
    constexpr double twoBlanks = 2 * 2.78 / 72;
    // The number is the count of indents, not the level: Window without a level and Doorway at
    // level 1 both start at the cell's edge.
    const std::pair<const char *, int> sections[] = {{"Window", 0}, {"Doorway", 0}, {"Transom", 1}, {"Skylight", 2}};
    for (const auto &[name, indents] : sections) {
        const std::vector<WordBox> found = wordsReading(words, name);
        // The position is read from a single match, so each name has to be one word that occurs
        // once on page 1.
        ASSERT_EQ(found.size(), 1U) << name;
        EXPECT_NEAR(found[0].left, cellText + indents * twoBlanks, 0.004) << name;
    }
}

// The description of a line item keeps the column's text margin of 0.10 in from the lines on both
// sides of its cell, on every line of a wrapped name. The cell follows Quantity (0.7 in) and Units
// (0.35 in), and Item # (0.425 in) with numbers, and ends 3 in from the right margin.
struct WorkOrderDescriptionCase
{
    const char *name;
    bool numbers;
    double cellLeft; // inches from the page's left edge
    double cellRight;
};

// With numbers the cell runs from 1.975 to 5.0 in, without them from 1.55 to 5.0 in: the
// description takes over the width of the missing column.
const WorkOrderDescriptionCase workOrderDescriptionCases[] = {
    {"Numbered", true, 0.5 + 0.425 + 0.7 + 0.35, 8.0 - 3.0},
    {"Unnumbered", false, 0.5 + 0.7 + 0.35, 8.0 - 3.0},
};

class WorkOrderDescriptionTest : public WorkOrderTest, public testcases::WithCase<WorkOrderDescriptionCase>
{
};

CASE_TEST(WorkOrderDescriptionTest, TheNameKeepsTheColumnsMarginOnEveryLine)
{
    const WorkOrderDescriptionCase &c = GetParam();
    // The carpet's name is made long enough to wrap, with a first and a last word that each occur
    // once on the page, so that both lines can be found.
    editRow(claimFolder(), "repairs.db", "UniqueTransaction", 3,
        {{"name", std::string("Tear out carpet with pad, tack strip and staples; dumpster")}});
    auto form = workOrder(DwellingEstimate);
    form->CBNum->setChecked(c.numbers);
    const std::filesystem::path pdf = writePdf(print({form.get()}), "descriptions.pdf");
    const std::vector<WordBox> words = pageWords(pdf, 1);
    constexpr double margin = 0.10;
    const std::vector<WordBox> first = wordsReading(words, "Tear");
    const std::vector<WordBox> last = wordsReading(words, "dumpster");
    ASSERT_EQ(first.size(), 1U);
    ASSERT_EQ(last.size(), 1U);
    // Positions grow down the page, so a larger top means a lower line.
    EXPECT_GT(last[0].top, first[0].top) << "the name wraps";
    // The first and last lines of the wrapped name, and the drywall item as a name that was left
    // as it is.
    for (const WordBox &on : {first[0], last[0], wordsReading(words, "Replace").at(0)}) {
        // The search begins half a margin left of the cell, so text that slips over the cell's
        // edge is still picked up and fails the check. In the numbered case the first word must
        // start at 1.975 + 0.10 = 2.075 in, and the last must end by 4.9 in.
        const std::vector<WordBox> line = wordsOnLine(words, on, c.cellLeft - margin / 2, c.cellRight);
        ASSERT_FALSE(line.empty()) << on.text;
        EXPECT_NEAR(line.front().left, c.cellLeft + margin, 0.004) << on.text;
        EXPECT_LE(line.back().right, c.cellRight - margin + 0.002) << on.text;
    }
}

INSTANTIATE_CASES(Columns, WorkOrderDescriptionTest, workOrderDescriptionCases,
    [](const testing::TestParamInfo<WorkOrderDescriptionCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(WorkOrderTest, FirstPageMatchesTheGoldenImage)
{
    auto form = workOrder(DwellingEstimate);
    // These four boxes belong to the page the image shows. Switching one back on, or changing the
    // dwelling's data, can change the page and then calls for a new image.
    form->CBUnotes->setChecked(false);
    form->CBNotes->setChecked(false);
    form->CBMain->setChecked(false);
    form->CBUOMs->setChecked(false);
    golden::expectGoldenPage(print({form.get()}), goldenFile("work-order.png"));
}

} // namespace

} // namespace contractortest
