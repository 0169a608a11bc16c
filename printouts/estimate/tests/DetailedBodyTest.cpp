// The estimate body in the Detailed (labour / material / equipment) format, printed to PDF and
// read back with poppler's layout text. Claim 5004 of the fixture: "Home" has the Kitchen with base
// cabinets (10 LF at 120.00: 1,200.00 / 100.00 / 1,100.00; material 1,000.00 with 100.00
// depreciation, labour 200.00) and paint (352 SF at 2.00: 704.00, no depreciation; material 200.00,
// labour 504.00); "Annex" has the Hall with 60 items of 10.00 each.
#include "EstimateFixture.h"

#include <db/Dataset.h>

#include <gmock/gmock.h>

#include <regex>
#include <vector>

namespace estimatetest {

namespace {

using estimate::TForm_EstimatePrint;
using readback::layoutText;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

class DetailedBodyTest : public EstimateFixture
{
protected:
    void SetUp() override
    {
        EstimateFixture::SetUp();
        openClaim(BodyClaim);
    }

    std::unique_ptr<TForm_EstimatePrint> prepareDetailed(int estimateId, int costOption)
    {
        return prepareBody(BuildingKind, estimateId, DetailedFormat, costOption);
    }
};

TEST_F(DetailedBodyTest, PrintsEachItemAsABlockOfItsPartsWithTheAreaTotals)
{
    auto form = prepareDetailed(Home, 0);
    const std::string text = layoutText(writePdf(print(*form), "home.pdf"));

    EXPECT_THAT(text, ContainsRegex("Quality +Description +Unit Cost +RCV +DEP +ACV"));
    EXPECT_THAT(text, ContainsRegex("10.0 LF +Base cabinets +\\$120.00 +\\$1,200.00 +\\$100.00 +\\$1,100.00"));
    // Labour 200.00 without depreciation; material 1,000.00 less 100.00; no equipment.
    EXPECT_THAT(text, ContainsRegex("Labor +\\$20.00 +\\$200.00 +\\$0.00 +\\$200.00"));
    EXPECT_THAT(text, ContainsRegex("Material +\\$100.00 +\\$1,000.00 +\\$100.00 +\\$900.00"));
    EXPECT_THAT(text, ContainsRegex("Equipment +\\$0.00 +\\$0.00 +\\$0.00 +\\$0.00"));
    // Depreciated on its material alone; the row has neither an age nor a percent stored.
    EXPECT_THAT(text, ContainsRegex("Material Age: +0 Years"));
    EXPECT_THAT(text, ContainsRegex("Total Depreciation %: +0 % \\(Material Only\\)"));
    EXPECT_THAT(text, HasSubstr("3/4 inch plywood box."));
    EXPECT_THAT(text, HasSubstr("Soft-close hinges."));
    EXPECT_THAT(text, ContainsRegex("352.0 SF +Paint walls +\\$2.00 +\\$704.00 +\\$0.00 +\\$704.00"));
    EXPECT_THAT(text, ContainsRegex("Labor +\\$0.00 +\\$504.00 +\\$0.00 +\\$504.00"));
    // 1,200.00 + 704.00, 100.00, 1,100.00 + 704.00.
    EXPECT_THAT(text, ContainsRegex("Totals For Kitchen +\\$1,904.00 +\\$100.00 +\\$1,804.00"));
    // The cabinets and the roof's shingles (5,500.00 less 1,100.00) carry depreciation, the paint and
    // the siding none: two pairs of side lines in the whole body.
    EXPECT_EQ(occurrences(text, "Material Age:"), 2);
    EXPECT_THAT(text, ContainsRegex("Material +\\$0.00 +\\$4,000.00 +\\$1,100.00 +\\$2,900.00"));
    // The Condensed column headings and totals row are not printed in this format.
    EXPECT_THAT(text, Not(HasSubstr("QUANTITY")));
}

// A side line's value is a figure with its unit: one wider than its cell of an inch and a half less
// its margins prints whole in a smaller size rather than cut. The base cabinets' row holds the
// lowest percentage its integer field takes, as a row imported from another program may: "-2147483647
// % (Material Only)" is wider than the cell at the block's 8 points.
TEST_F(DetailedBodyTest, ASideLineValueWiderThanItsCellPrintsWhole)
{
    {
        db::Dataset items = openTable("repairs.db");
        ASSERT_TRUE(items.locate("Unique", {11}));
        items.edit();
        items.fieldByName("DepreciationPercent").setAsInteger(-2147483647);
        items.post();
    }
    auto form = prepareDetailed(Home, 0);
    const std::string text = layoutText(writePdf(print(*form), "percent.pdf"));
    EXPECT_THAT(text, ContainsRegex("Total Depreciation %: +-2147483647 % \\(Material Only\\)\n")) << text;
}

TEST_F(DetailedBodyTest, WithoutCostsNoTotalsRowPrints)
{
    auto form = prepareDetailed(Home, 1);
    const std::string text = layoutText(writePdf(print(*form), "blank.pdf"));
    EXPECT_THAT(text, HasSubstr("Base cabinets"));
    EXPECT_THAT(text, Not(HasSubstr("Totals For")));
}

TEST_F(DetailedBodyTest, AFullPageIsClosedAndTheHeadingsOpenTheNext)
{
    auto form = prepareDetailed(Annex, 0);
    const std::vector<std::string> pages = printedPages(*form, "annex.pdf");
    int items = 0;
    int pagesWithItems = 0;
    const std::regex item("Hall item \\d\\d");
    for (const std::string &page : pages) {
        const auto found = std::distance(std::sregex_iterator(page.begin(), page.end(), item), std::sregex_iterator());
        if (found == 0)
            continue;
        ++pagesWithItems;
        items += static_cast<int>(found);
        EXPECT_THAT(page, ContainsRegex("Quality +Description +Unit Cost +RCV +DEP +ACV")) << page;
    }
    EXPECT_EQ(items, 60);
    EXPECT_GT(pagesWithItems, 1);
    // 60 x 10.00, none depreciated.
    std::string all;
    for (const std::string &page : pages)
        all += page;
    EXPECT_THAT(all, ContainsRegex("Totals For Hall +\\$600.00 +\\$0.00 +\\$600.00"));
}

// The Detailed format breaks its own pages before a block that would not fit: a page it starts
// names the area it continues, with its groups, above the column headings, as the Condensed one does.
TEST_F(DetailedBodyTest, APageTheBlocksBreakNamesTheAreaItContinues)
{
    auto form = prepareDetailed(Annex, 0);
    const std::vector<std::string> pages = printedPages(*form, "annex-continued.pdf");
    const std::regex item("Hall item \\d\\d");
    const std::regex continuation("Estimate Section: +Upper Floor : North Wing : Hall - Continued\\.\\.\\.[ \\n]*"
                                  "Quality +Description +Unit Cost +RCV +DEP +ACV");
    int continuedPages = 0;
    bool firstPageOfHall = true;
    for (const std::string &page : pages) {
        std::smatch firstItem;
        if (!std::regex_search(page, firstItem, item))
            continue;
        if (firstPageOfHall) {
            firstPageOfHall = false;
            EXPECT_THAT(page, Not(HasSubstr("Continued"))) << page;
            continue;
        }
        std::smatch heading;
        ASSERT_TRUE(std::regex_search(page, heading, continuation)) << page;
        EXPECT_LT(heading.position(0), firstItem.position(0)) << page;
        ++continuedPages;
    }
    EXPECT_GT(continuedPages, 0);
}

} // namespace

} // namespace estimatetest
