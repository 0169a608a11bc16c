// The material listing end to end: made by the factory for print kind 16, printed in-process to a
// PDF and read back with pdftotext. Expected rows are worked by hand from the fixture's lines.
#include "ContMatListPrint.h"
#include "PageText.h"
#include "PageWords.h"
#include "RowEdits.h"
#include "TradeListFixture.h"

#include <GoldenPage.h>

#include <core/EstimateTotals.h>
#include <core/ProgInfo.h>
#include <files/IniFile.h>
#include <report/PageOperations.h>

#include <algorithm>
#include <cmath>
#include <regex>

namespace contractortest {

namespace {

using contractor::TForm_ContMatListPrint;

// The 1-in cells cut the blanks to their width.
const std::string Blanks = R"(\s+_{8,}\s+_{8,}\s+_{8,})";

int blankCells(const std::string &text)
{
    const std::regex blank("_{8,}");
    return static_cast<int>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), blank), std::sregex_iterator()));
}

class MaterialListTest : public PrintedListFixture
{
protected:
    std::unique_ptr<TForm_ContMatListPrint> listing(int estimateId)
    {
        auto form = prepare<TForm_ContMatListPrint>(MaterialListingKind, estimateId);
        EXPECT_NE(form, nullptr);
        return form;
    }

    std::vector<std::string> printListing(TForm_ContMatListPrint &form, const std::string &name = "listing.pdf")
    {
        return printedPages(print({&form}), name);
    }

    void storeOptions(const std::string &text) { templateBlob().setBytes(text); }
};

TEST_F(MaterialListTest, PrintsTheMergedMaterialItemsUnderTheirTradesInTradeOrder)
{
    auto form = listing(DwellingEstimate);
    const std::vector<std::string> pages = printListing(*form);
    ASSERT_EQ(pages.size(), 1U);
    const std::string &page = pages[0];
    SCOPED_TRACE(page);
    EXPECT_TRUE(inOrder(page,
        {"MATERIAL LISTING - Trade Order", "Estimated", "Amount", "Date", "Date", "Description", "Amount", "Ordered",
            "Ordered", "Delivered"}));
    EXPECT_EQ(occurrences(page, "(Continued)"), 0);
    // Pad 3.5 rounds half away from zero; the drywall lines of Kitchen and Bath are adjacent and
    // merge to 10 + 6, the Roof's 4 stays apart behind the tape line; the roof vent 2.5 prints 3.
    EXPECT_TRUE(inOrder(page,
        {"6.0 Demolition", "6.2 Underlayment", "Pad", "9.0 Drywall", "9.2 Hang and Tape", "drywall 1/2\"",
            "Tape joints", "drywall 1/2\"", "14.0 Unknown Trade", "Roof vent", "16.0 Painting", "16.1 Interior Walls",
            "Paint walls", "Prime walls"}));
    EXPECT_TRUE(hasRow(page, R"(Pad\s+4\s+SY)" + Blanks));
    EXPECT_TRUE(hasRow(page, R"(drywall 1/2"\s+16\s+SF)" + Blanks));
    EXPECT_TRUE(hasRow(page, R"(Tape joints\s+5\s+SF)" + Blanks));
    EXPECT_TRUE(hasRow(page, R"(drywall 1/2"\s+4\s+SF)" + Blanks));
    EXPECT_TRUE(hasRow(page, R"(Roof vent\s+3\s+EA)" + Blanks));
    EXPECT_TRUE(hasRow(page, R"(Paint walls\s+40\s+SF)" + Blanks));
    EXPECT_TRUE(hasRow(page, R"(Prime walls\s+1\s+SF)" + Blanks));
    EXPECT_EQ(blankCells(page), 7 * 3);
    // The scope's word is gone from the name, no material part or no unit cost leaves a line out.
    for (const char *absent : {"Replace drywall", "Tear out carpet", "Remove baseboard", "Haul debris", "Flooring",
             "Trim Removal", "Vents", "(cont.)"})
        EXPECT_EQ(page.find(absent), std::string::npos) << absent;
    EXPECT_NE(page.find("Page: 1"), std::string::npos);
    EXPECT_NE(page.find("Material Listing/" + core::GetVersionText()), std::string::npos);
}

// The kitchen's drywall raised from 10 to 123,456,789 SF: merged with the bath's 6 it reads back
// whole as 123,456,795 from its amount column.
TEST_F(MaterialListTest, AnAmountPastItsColumnsWidthPrintsWhole)
{
    editRow(claimFolder(), "repairs.db", "UniqueTransaction", 1, {{"Quantity", 123456789.0}});
    auto form = listing(DwellingEstimate);
    const std::vector<std::string> pages = printListing(*form);
    ASSERT_EQ(pages.size(), 1U);
    EXPECT_TRUE(hasRow(pages[0], R"(drywall 1/2"\s+123456795\s+SF)" + Blanks)) << pages[0];
}

TEST_F(MaterialListTest, StoredExclusionsLeaveTheirTradesOut)
{
    storeOptions("[MatLstPrint]\r\nExcl0t=16\r\nExcl0s=1\r\nExcl1t=6\r\nExcl1s=2\r\n");
    auto form = listing(DwellingEstimate);
    form->LoadOptions(templateBlob());
    ASSERT_TRUE(form->Trees.isExcluded(16, 1));
    ASSERT_TRUE(form->Trees.isExcluded(6, 2));
    const std::vector<std::string> pages = printListing(*form);
    ASSERT_EQ(pages.size(), 1U);
    const std::string &page = pages[0];
    EXPECT_TRUE(
        inOrder(page, {"9.0 Drywall", "9.2 Hang and Tape", "drywall 1/2\"", "14.0 Unknown Trade", "Roof vent"}));
    for (const char *absent :
        {"Demolition", "Underlayment", "Pad", "Painting", "Interior Walls", "Paint walls", "Prime walls"})
        EXPECT_EQ(page.find(absent), std::string::npos) << absent;
    EXPECT_EQ(blankCells(page), 4 * 3);
}

TEST_F(MaterialListTest, PageBrakeTradesStartsEveryLaterTradeOnAContinuedPage)
{
    auto form = listing(DwellingEstimate);
    form->CBMatLstPgBrk->setChecked(true);
    const std::vector<std::string> pages = printListing(*form);
    ASSERT_EQ(pages.size(), 4U);
    const std::vector<std::string> trades{"6.0 Demolition", "9.0 Drywall", "14.0 Unknown Trade", "16.0 Painting"};
    for (std::size_t index = 0; index < pages.size(); ++index) {
        const std::string &page = pages[index];
        EXPECT_EQ(page.find("MATERIAL LISTING - Trade Order (Continued)") != std::string::npos, index > 0) << index;
        EXPECT_NE(page.find(trades[index]), std::string::npos) << index;
        EXPECT_EQ(page.find("(cont.)"), std::string::npos) << index;
        EXPECT_NE(page.find("Page: " + std::to_string(index + 1)), std::string::npos) << index;
    }
}

TEST_F(MaterialListTest, ATradeRunningOntoTheNextPageRepeatsItsHeadingsContinued)
{
    auto form = listing(GarageEstimate);
    const std::vector<std::string> pages = printListing(*form);
    ASSERT_GE(pages.size(), 2U);
    EXPECT_TRUE(
        inOrder(pages[0], {"MATERIAL LISTING - Trade Order", "9.0 Drywall", "9.2 Hang and Tape", "Drywall patch 01"}));
    EXPECT_EQ(pages[0].find("(cont.)"), std::string::npos);
    EXPECT_TRUE(inOrder(
        pages[1], {"MATERIAL LISTING - Trade Order (Continued)", "9.0 Drywall (cont.)", "9.2 Hang and Tape (cont.)"}));
    EXPECT_EQ(occurrences(pages[1], "9.0 Drywall"), 1);
    // The texture line starts a new subtrade in the same trade: a separator and its subtrade
    // heading, no trade heading.
    std::string all;
    for (const std::string &page : pages)
        all += page;
    EXPECT_TRUE(inOrder(all,
        {"Drywall patch 45", "9.4 Texture", "Knockdown texture", "16.0 Painting", "16.1 Interior Walls",
            "Paint patch 05"}));
    EXPECT_TRUE(hasRow(all, R"(Drywall patch 45\s+45\s+SF)" + Blanks));
    EXPECT_EQ(blankCells(all), (45 + 1 + 5) * 3);
    EXPECT_NE(pages[0].find("Page: 1"), std::string::npos);
    EXPECT_NE(pages[1].find("Page: 2"), std::string::npos);
}

TEST_F(MaterialListTest, DoubleSpacingPutsAFullBlankRowBeforeEachDescription)
{
    auto single = listing(GarageEstimate);
    const int singleRows = blankCells(printListing(*single, "single.pdf")[0]);
    auto spaced = listing(GarageEstimate);
    spaced->CBMatLstDblSpc->setChecked(true);
    const std::vector<std::string> pages = printListing(*spaced, "spaced.pdf");
    const int spacedRows = blankCells(pages[0]);
    EXPECT_LT(spacedRows, singleRows);
    EXPECT_GE(pages.size(), 2U);
    std::string all;
    for (const std::string &page : pages)
        all += page;
    EXPECT_EQ(blankCells(all), (45 + 1 + 5) * 3);
}

TEST_F(MaterialListTest, OptionsRoundTripThroughTheStoredTemplate)
{
    auto saved = listing(DwellingEstimate);
    saved->CBMatLstDblSpc->setChecked(true);
    saved->CBMatLstPgBrk->setChecked(true);
    saved->RGShading->setItemIndex(4);
    const contractor::TradeNode *painting = saved->Trees.TradesInEst.FindTradeNode({16, 0});
    ASSERT_NE(painting, nullptr);
    saved->Trees.TradesInEst.SelectTreeNode(*painting);
    saved->Trees.SpeedButton1Click();
    saved->SaveOptions(templateBlob());

    const files::IniText stored = files::IniText::parse(templateBlob().asBytes());
    EXPECT_EQ(stored.readString("MatLstPrint", "CBMatLstDblSpc", ""), "1");
    EXPECT_EQ(stored.readString("MatLstPrint", "CBMatLstPgBrk", ""), "1");
    EXPECT_EQ(stored.readString("MatLstPrint", "RGShading", ""), "4");
    EXPECT_EQ(stored.readString("MatLstPrint", "Excl0t", ""), "16");
    EXPECT_EQ(stored.readString("MatLstPrint", "Excl0s", ""), "1");
    EXPECT_EQ(stored.readString("MatLstPrint", "Excl1t", ""), "");
    EXPECT_EQ(stored.readString("MatLstPrint", "EstUID", ""), "1");

    // Loaded into a form prepared for the garage: the stored estimate's list and trees come back.
    auto loaded = listing(GarageEstimate);
    loaded->LoadOptions(templateBlob());
    EXPECT_EQ(loaded->SourceID, DwellingEstimate);
    EXPECT_TRUE(loaded->CBMatLstDblSpc->isChecked());
    EXPECT_TRUE(loaded->CBMatLstPgBrk->isChecked());
    EXPECT_EQ(loaded->RGShading->ItemIndex(), 4);
    EXPECT_TRUE(loaded->Trees.isExcluded(16, 1));
    EXPECT_FALSE(loaded->Trees.isExcluded(9, 2));
    EXPECT_EQ(loaded->Lists.MergedRepairList.size(), 7U);
}

TEST_F(MaterialListTest, LoadingAnEstimateIdRebuildsTheTreesWithEachTradeOnce)
{
    storeOptions("[MatLstPrint]\r\nEstUID=1\r\nCBMatLstDblSpc=yes\r\n");
    auto form = listing(GarageEstimate);
    form->LoadOptions(templateBlob());
    std::vector<std::int32_t> trades;
    for (const contractor::TradeNode &node : form->Trees.TradesInEst.nodes())
        trades.push_back(node.Data.Trade);
    EXPECT_EQ(trades, (std::vector<std::int32_t>{6, 9, 16}));
    EXPECT_EQ(form->Trees.TradesInEst.FindTradeNode({9, 4}), nullptr);
    EXPECT_FALSE(form->CBMatLstDblSpc->isChecked());
    // A text without the key reads as 10%.
    EXPECT_EQ(form->RGShading->ItemIndex(), 2);
}

TEST_F(MaterialListTest, GroupModeLeavesTheCallersTotalsInPlace)
{
    auto form = prepare<TForm_ContMatListPrint>(MaterialListingKind, DwellingEstimate, true, 12);
    ASSERT_NE(form, nullptr);
    const core::TKRVEstimate *callers = core::CurrentEstimateTotals.get();
    ASSERT_NE(callers, nullptr);
    const std::vector<std::string> pages = printListing(*form);
    EXPECT_EQ(core::CurrentEstimateTotals.get(), callers);
    // The whole estimate, not only the area the entry names.
    ASSERT_EQ(pages.size(), 1U);
    EXPECT_NE(pages[0].find("Prime walls"), std::string::npos);
}

// The item rows' Description cell starts at the left margin, on the list's rule of 2 printer dots,
// and keeps its text 0.04 in inside: the subtrade headings printed in the cell and the item names
// wrapped from the left margin alike.
TEST_F(MaterialListTest, TheDescriptionsKeepTheirCellsMarginFromTheThickRule)
{
    auto form = listing(DwellingEstimate);
    const std::filesystem::path pdf = writePdf(print({form.get()}), "margins.pdf");
    const std::vector<WordBox> words = pageWords(pdf, 1);
    constexpr double rule = 0.5; // the left margin
    constexpr double textMargin = 0.04;
    for (const char *first : {"6.2", "9.2", "16.1", "Pad", "drywall", "Roof", "Paint", "Prime"}) {
        const std::vector<WordBox> found = wordsReading(words, first);
        ASSERT_FALSE(found.empty()) << first;
        for (const WordBox &word : found)
            EXPECT_NEAR(word.left, rule + textMargin, 0.004) << first;
    }
}

// A trade heading prints in the second cell of its row, whose margin the layout gives with a
// fraction (2.5 hundredths of an inch): kept, not rounded to the whole hundredths near it.
TEST_F(MaterialListTest, TradeHeadingsKeepTheirCellsFractionalMargin)
{
    auto form = listing(DwellingEstimate);
    const report::Document document = print({form.get()});
    constexpr double secondCell = 0.5 + 1.0; // the left margin and the first cell
    int headings = 0;
    for (const report::PageOperation &operation : report::pageOperations(document, 0)) {
        if (operation.kind == report::PageOperation::Kind::Text
            && std::abs(operation.baseline.x() - secondCell) < 0.05) {
            EXPECT_NEAR(operation.baseline.x(), secondCell + 0.025, 1e-6) << operation.text;
            ++headings;
        }
    }
    EXPECT_GE(headings, 2); // "6.0 Demolition" and "9.0 Drywall" at least
}

TEST_F(MaterialListTest, FirstPageMatchesTheGoldenImage)
{
    auto form = listing(DwellingEstimate);
    golden::expectGoldenPage(print({form.get()}), goldenFile("material-listing.png"));
}

} // namespace

} // namespace contractortest
