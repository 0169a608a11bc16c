// Area titles and the rows under them against the rules of the contractor estimate, its contents
// estimate and the work order: an area named as users name rooms, with descenders ("Upper Gallery
// Dining Room"), run over several pages by items whose names, notes, makes and models have
// descenders too and take one, two or three lines in turn, so that its title repeats as
// "- continued..." over the page's first rule and each page's table is closed right under the last
// item that fits. No ruled line touches a word, as a reader finds them: poppler's word boxes
// against the lines it draws.
#include "ContWorkOrder.h"
#include "ContractorFixture.h"
#include "RowEdits.h"
#include "TradeListFixture.h"

#include <testcases/TestCases.h>

#include <RuledLines.h>

#include <gmock/gmock.h>

namespace contractortest {

namespace {

using contractor::ContEstFormat;

const std::string DescendingName = "Upper Gallery Dining Room";

// The names of `count` items: a pipe's repair, longer every second and third item.
std::vector<std::string> itemNames(int count)
{
    const std::string longer = " with the piping, the supports and the trim of the opening";
    std::vector<std::string> names;
    for (int item = 1; item <= count; ++item) {
        std::string name = "Remove and replace pipe " + std::to_string(item);
        for (int extra = 0; extra < item % 3; ++extra)
            name += longer;
        names.push_back(name);
    }
    return names;
}

struct EstimateTitleCase
{
    const char *name;
    int kind;
    int estimateId;
    int areaId;
    int items;
};

// The Dwelling's kitchen, three levels down (its title is the group path), and the Household
// Contents' living room, each with as many items as run it over three pages or more.
const EstimateTitleCase estimateTitleCases[] = {
    {"ContractorEstimate", BuildingKind, Dwelling, KitchenArea, 120},
    {"ContentsEstimate", ContentsKind, HouseholdContents, 40, 200},
};

class EstimateAreaTitleRulesTest : public ContractorFixture, public testcases::WithCase<EstimateTitleCase>
{
protected:
    void SetUp() override
    {
        ContractorFixture::SetUp();
        openClaim(HomeClaim);
    }
};

CASE_TEST(EstimateAreaTitleRulesTest, NoRuleTouchesTheTitlesOrTheRowsOfAnAreaOverSeveralPages)
{
    const EstimateTitleCase &c = GetParam();
    editRow(claimFolder(), "Areas.db", "UniqueTransaction", c.areaId, {{"description", DescendingName}});
    std::vector<FieldValues> rows;
    int unique = 5000;
    for (const std::string &name : itemNames(c.items)) {
        ++unique;
        rows.push_back({{"Unique", unique}, {"area", c.areaId}, {"estimate", c.estimateId}, {"name", name},
            {"ScreenOrder", unique}, {"trade", 6}, {"subtrade", 1}, {"Recoverable", true}, {"Quantity", 1.0},
            {"UOM", "EA"}, {"UCTotal", 10.0}, {"MAT_RCV", 10.0}, {"RCV", 10.0}, {"ACV", 10.0},
            {"Make", unique % 2 == 0 ? "Ypsilon Plumbing" : ""}, {"Model", unique % 5 == 0 ? "Type P-9" : ""},
            {"notes", unique % 3 == 0 ? "Copper piping." : ""}, {"PrintNotes", true}});
    }
    appendRows(claimFolder(), "repairs.db", rows);
    auto form = bodyOnly(c.kind, c.estimateId, ContEstFormat::Condensed);
    form->CBUnotes->setChecked(true);
    const fs::path pdf = writePdf(print(*form), std::string(c.name) + ".pdf");
    ASSERT_GE(pdfPageCount(pdf), 3);
    const std::string second = readback::layoutText(pdf, 2);
    ASSERT_THAT(second, testing::HasSubstr(DescendingName + " - continued...")) << second;
    const std::vector<readback::WordBesideRule> crossed = readback::wordsCrossedByRules(pdf, folder());
    EXPECT_TRUE(crossed.empty()) << testing::PrintToString(crossed);
}

INSTANTIATE_CASES(Printouts, EstimateAreaTitleRulesTest, estimateTitleCases,
    [](const testing::TestParamInfo<EstimateTitleCase> &row) { return std::string(row.param.name); });

class WorkOrderTitleRulesTest : public PrintedListFixture
{
};

// The Garage's one area, "Garage Bay", renamed: its 51 items run it onto a second page.
TEST_F(WorkOrderTitleRulesTest, NoRuleTouchesTheTitlesOrTheTotalsRowOfAnAreaOverTwoPages)
{
    constexpr int GarageBay = 20;
    editRow(claimFolder(), "Areas.db", "UniqueTransaction", GarageBay, {{"description", DescendingName}});
    auto form = prepare<contractor::TForm_ContWrkOrdPrint>(WorkOrderKind, GarageEstimate);
    ASSERT_NE(form, nullptr);
    const fs::path pdf = writePdf(print({form.get()}), "order.pdf");
    ASSERT_GE(pdfPageCount(pdf), 2);
    const std::string all = readback::layoutText(pdf);
    ASSERT_THAT(readback::layoutText(pdf, 2), testing::HasSubstr(DescendingName + " - continued..."));
    ASSERT_THAT(all, testing::HasSubstr("Totals For " + DescendingName));
    const std::vector<readback::WordBesideRule> crossed = readback::wordsCrossedByRules(pdf, folder());
    EXPECT_TRUE(crossed.empty()) << testing::PrintToString(crossed);
}

} // namespace

} // namespace contractortest
