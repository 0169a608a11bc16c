// The Condensed and Formal body printed end to end, in-process to PDF and read back with poppler:
// pages labelled by their areas' page prefixes, the wall and height of an item by its unit code,
// the sub-rows of a contents item, the totals block under Blanks and Lines, and the user's own
// header on the cover page.
#include "ContractorFixture.h"
#include "HeaderTemplateRows.h"
#include "PageText.h"
#include "RowEdits.h"

#include <testcases/TestCases.h>

#include <core/ClaimTables.h>
#include <core/Misc_Funcs.h>
#include <core/ProgInfo.h>
#include <report/Canvas.h>
#include <report/PageOperations.h>
#include <report/Report.h>

#include <gmock/gmock.h>

#include <regex>
#include <set>

namespace contractortest {

namespace {

using contractor::ContEstFormat;
using contractor::TForm_ContEstPrint;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

class BodyEndToEndTest : public ContractorFixture
{
};

// Page Break Areas: the kitchen (page prefix 3) runs over more than one page; the roof starts a
// page of its own and counts on under the same prefix or from 1 under a new one.
struct PrefixCase
{
    const char *name;
    int roofPrefix;
    const char *roofLabel; // its first page's; the kitchen's k pages are 3.1 to 3.k
    bool countsOn;
};

const PrefixCase prefixCases[] = {
    {"ANewPrefixStartsAgain", 4, "Page: 4.1", false},
    {"TheSamePrefixCountsOn", 3, "", true},
};

class PageBreakAreasTest : public BodyEndToEndTest, public testcases::WithCase<PrefixCase>
{
};

CASE_TEST(PageBreakAreasTest, EachPageIsLabelledWithItsAreasPrefix)
{
    const PrefixCase &row = GetParam();
    editRow(claimFolder(), "Areas.db", "UniqueTransaction", KitchenArea, {{"PagePrefix", 3}});
    editRow(claimFolder(), "Areas.db", "UniqueTransaction", RoofArea, {{"PagePrefix", row.roofPrefix}});
    addKitchenFillers(80);
    auto form = bodyOnly(BuildingKind, Dwelling, ContEstFormat::Formal);
    m_boxes->queueAnswer(dialogs::Button::Yes);
    form->CBBreak->setChecked(true);
    form->CBCover->setChecked(false);
    form->CBTPage->setChecked(false);
    const std::vector<std::string> pages = pageTexts(*form, "break-areas.pdf");

    std::size_t roofPage = pages.size();
    for (std::size_t page = 0; page < pages.size(); ++page) {
        if (std::regex_search(pages[page], std::regex("Area Name: +Roof")))
            roofPage = page;
    }
    ASSERT_LT(roofPage, pages.size());
    ASSERT_GE(roofPage, 2U) << "the kitchen takes two pages at least";
    // The kitchen, the first area, starts on the first page: no page before it.
    EXPECT_TRUE(std::regex_search(pages[0], std::regex("Area Name: +Kitchen")));
    for (std::size_t page = 0; page < roofPage; ++page)
        EXPECT_THAT(pages[page], HasSubstr("Page: 3." + std::to_string(page + 1) + "\n")) << page;
    // The roof's page holds nothing of the kitchen.
    EXPECT_THAT(pages[roofPage], Not(HasSubstr("Filler")));
    EXPECT_THAT(pages[roofPage], Not(HasSubstr("Totals For Kitchen")));
    const std::string roofLabel = row.countsOn ? "Page: 3." + std::to_string(roofPage + 1) : std::string(row.roofLabel);
    EXPECT_THAT(pages[roofPage], HasSubstr(roofLabel + "\n"));
    EXPECT_THAT(pages[roofPage], HasSubstr("Form EST-1/" + core::GetVersionText()));
}

INSTANTIATE_CASES(Prefixes, PageBreakAreasTest, prefixCases,
    [](const testing::TestParamInfo<PrefixCase> &testInfo) { return std::string(testInfo.param.name); });

// Unit codes: the cabinets 10 (walls and height) in the kitchen, a room; the shingles 10 on the
// roof made an elevation; the drywall labour 5, which carries neither.
TEST_F(BodyEndToEndTest, WallAndHeightFollowTheUnitCodeAndTheAreaKind)
{
    editRow(claimFolder(), "Areas.db", "UniqueTransaction", RoofArea, {{"IsElevation", true}});
    editRow(claimFolder(), "repairs.db", "Unique", 1, {{"UOMCode", 10}, {"Walls", 50.0}, {"Height", 8.0}});
    editRow(claimFolder(), "repairs.db", "Unique", 2, {{"UOMCode", 5}, {"Walls", 75.0}, {"Height", 9.0}});
    editRow(claimFolder(), "repairs.db", "Unique", 3, {{"UOMCode", 10}, {"Walls", 25.0}, {"Height", 12.5}});
    for (const bool wallInformation : {true, false}) {
        auto form = bodyOnly(BuildingKind, Dwelling, ContEstFormat::Condensed);
        form->CBWall->setChecked(wallInformation);
        const std::string text = joined(pageTexts(*form, "walls.pdf"));
        const std::string cabinets = lineWith(text, "Remove and replace base cabinets");
        const std::string drywall = lineWith(text, "Drywall labour");
        const std::string shingles = lineWith(text, "Shingles");
        if (wallInformation) {
            EXPECT_THAT(cabinets, HasSubstr("Remove and replace base cabinets (50.0%/8.0')")) << text;
            EXPECT_THAT(shingles, HasSubstr("Shingles (25.0%)")) << text;
            EXPECT_THAT(shingles, Not(HasSubstr("12.5")));
        }
        EXPECT_EQ(cabinets.find("(50.0%") != std::string::npos, wallInformation) << cabinets;
        EXPECT_EQ(shingles.find("(25.0%") != std::string::npos, wallInformation) << shingles;
        EXPECT_THAT(drywall, Not(HasSubstr("%"))) << drywall;
        EXPECT_THAT(drywall, Not(HasSubstr("75.0")));
    }
}

// The sofa of the Household Contents with its make, model and serial number; replaced (IsDTI),
// also its year, source and the model it replaces (no replaced year).
struct SubRowCase
{
    const char *name;
    bool replaced;
    std::vector<std::string> lines; // in order, each a regular expression
    std::vector<const char *> absent;
};

const SubRowCase subRowCases[] = {
    {"Replaced", true,
        {"MAKE: +Acme", "MODEL #: +S-100", "SERIAL #: +SN-42", "YEAR: +2019", "SOURCE: +Catalogue",
            "REPLACES:", "MODEL #: +S-90", "Total For Living Room +\\$800\\.00"},
        {}},
    {"NotReplaced", false, {"MAKE: +Acme", "MODEL #: +S-100", "SERIAL #: +SN-42", "Total For Living Room +\\$800\\.00"},
        {"YEAR:", "SOURCE:", "REPLACES:", "S-90"}},
};

class ContentsSubRowTest : public BodyEndToEndTest, public testcases::WithCase<SubRowCase>
{
};

CASE_TEST(ContentsSubRowTest, SubRowsFollowTheItemInTheirOrder)
{
    const SubRowCase &row = GetParam();
    editRow(claimFolder(), "repairs.db", "Unique", 5,
        {{"Make", "Acme"}, {"Model", "S-100"}, {"Serial", "SN-42"}, {"isDTI", row.replaced}, {"Year", "2019"},
            {"Source", "Catalogue"}, {"OrigModel", "S-90"}, {"OrigYear", ""}});
    auto form = bodyOnly(ContentsKind, HouseholdContents, ContEstFormat::Condensed);
    const std::string text = joined(pageTexts(*form, "subrows.pdf"));
    std::size_t from = text.find("Sofa");
    ASSERT_NE(from, std::string::npos) << text;
    for (const std::string &expected : row.lines) {
        std::smatch found;
        const std::string rest = text.substr(from);
        ASSERT_TRUE(std::regex_search(rest, found, std::regex(expected))) << expected << " after " << rest;
        from += static_cast<std::size_t>(found.position(0) + found.length(0));
    }
    for (const char *part : row.absent)
        EXPECT_THAT(text, Not(HasSubstr(part)));
    // One model line of the item's own, and one of the replaced model's.
    const std::regex model("MODEL #:");
    EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), model), std::sregex_iterator()),
        row.replaced ? 2 : 1);
}

INSTANTIATE_CASES(Items, ContentsSubRowTest, subRowCases,
    [](const testing::TestParamInfo<SubRowCase> &testInfo) { return std::string(testInfo.param.name); });

// The totals block alone on a page, under each cost option and shading: Costs prints its rows,
// Blanks and Lines draw the same rows as empty cells in the header shade.
struct BlockShadeCase
{
    const char *name;
    int costOption; // 0 Costs, 1 Blanks, 2 Lines
    int shadingIndex; // Header Shading: 5 percent a step
    int grey; // of every fill: the shade of black over white; -1 for no fill at all
    bool labelled;
};

// 15 percent of black over white: 255 x (100 - 15) / 100 = 216.75, kept whole.
const BlockShadeCase blockShadeCases[] = {
    {"CostsShaded", 0, 3, 216, true},
    {"BlanksShaded", 1, 3, 216, false},
    {"LinesShaded", 2, 3, 216, false},
    {"BlanksOfTenPercent", 1, 2, 229, false},
    {"BlanksWithoutShading", 1, 0, -1, false},
};

class BlockShadeTest : public BodyEndToEndTest, public testcases::WithCase<BlockShadeCase>
{
};

CASE_TEST(BlockShadeTest, TheBlockIsAShadedBoxOfItsRows)
{
    const BlockShadeCase &row = GetParam();
    auto form = bodyOnly(BuildingKind, Dwelling, ContEstFormat::Condensed);
    (row.costOption == 0 ? form->Cop_Cost : row.costOption == 1 ? form->Cop_Blanks : form->Cop_lines)->setChecked(true);
    form->RGShading->setItemIndex(row.shadingIndex);
    form->OpenTables();
    form->HeaderShade = static_cast<std::uint8_t>(estimate::ShadePercent(*form->RGShading));
    const report::Document document = printBlockAlone(*form);
    form->CloseTables();
    ASSERT_EQ(document.pageCount(), 1);

    std::set<double> rowTops;
    bool anyText = false;
    for (const report::PageOperation &operation : report::pageOperations(document, 0)) {
        if (operation.kind == report::PageOperation::Kind::FillRectangle) {
            EXPECT_EQ(operation.color, QColor(row.grey, row.grey, row.grey)) << operation.rect.top();
            rowTops.insert(operation.rect.top());
        }
        if (operation.kind == report::PageOperation::Kind::Text) {
            for (const char *part : {"Total", "$", "__"})
                anyText = anyText || operation.text.find(part) != std::string::npos;
        }
    }
    // The Dwelling's rows: the line item total, the two excluded-trade rows, overhead, profit, the
    // total with them, the additional items and the final total.
    EXPECT_EQ(rowTops.size(), row.grey < 0 ? 0U : 8U);
    EXPECT_EQ(anyText, row.labelled);
}

INSTANTIATE_CASES(CostOptions, BlockShadeTest, blockShadeCases,
    [](const testing::TestParamInfo<BlockShadeCase> &testInfo) { return std::string(testInfo.param.name); });

// "Header-Choice" 1 draws the user's own header template on the cover page, any other non-zero
// choice leaves the cover's top free; the body pages keep the insured block either way.
struct CoverHeaderCase
{
    const char *name;
    const char *choice;
    bool customHeader;
    bool insuredBlock;
};

class CoverHeaderTest : public BodyEndToEndTest, public testcases::WithCase<CoverHeaderCase>
{
protected:
    // User 7's template: one line of text.
    void writeHeaderTemplate()
    {
        headertemplates::writeTemplateOfUser(folder(), 7,
            "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\paperw10440\\paperh720\\margl0\\margr0"
            "\\margt0\\margb0\\f0\\fs20 CONTRACTOR CUSTOM HEADER\\par}");
    }
};

CASE_TEST(CoverHeaderTest, TheCoverPageAloneTakesTheChosenHeader)
{
    const CoverHeaderCase &row = GetParam();
    writeHeaderTemplate();
    setUserPrefs(row.choice);
    const std::int32_t savedUser = core::CurrentUserID;
    core::CurrentUserID = 7;
    auto form = bodyOnly(BuildingKind, Dwelling, ContEstFormat::Formal);
    form->CBCover->setChecked(true);
    const fs::path pdf = writePdf(print(*form), "cover-header.pdf");
    core::CurrentUserID = savedUser;
    ASSERT_GE(pdfPageCount(pdf), 2);
    const std::string cover = pageText(pdf, 1);
    const std::string body = pageText(pdf, 2);
    EXPECT_THAT(cover, HasSubstr("Cover Page"));
    EXPECT_EQ(cover.find("CONTRACTOR CUSTOM HEADER") != std::string::npos, row.customHeader) << cover;
    EXPECT_EQ(cover.find("INSURED") != std::string::npos, row.insuredBlock) << cover;
    EXPECT_THAT(body, Not(HasSubstr("CONTRACTOR CUSTOM HEADER")));
    EXPECT_THAT(body, HasSubstr("INSURED"));
    EXPECT_THAT(body, HasSubstr("Area Name:"));
}

INSTANTIATE_CASES(Choices, CoverHeaderTest,
    testing::Values(CoverHeaderCase{"None", "", false, true},
        CoverHeaderCase{"Zero", "Header-Choice=0\r\n", false, true},
        CoverHeaderCase{"Template", "Header-Choice=1\r\n", true, false},
        CoverHeaderCase{"SpaceOnly", "Header-Choice=2\r\n", false, false}),
    [](const testing::TestParamInfo<CoverHeaderCase> &testInfo) { return std::string(testInfo.param.name); });

} // namespace

} // namespace contractortest
