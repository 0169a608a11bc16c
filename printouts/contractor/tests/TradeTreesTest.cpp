/*
 * Tests the trade tree model without widgets: how it is filled for the work order and the material
 * listing, how nodes move to the excluded tree and back, and how exclusions are stored as INI text
 * and read again. The fixture's repairs and price folder feed the trees, and outline turns a tree
 * into lines that can be compared. The list of excluded pairs is optional: absent until a move, a
 * reading or a caller sets it, and absent again after discard.
 */
#include "TradeTrees.h"
#include "TradeListFixture.h"

#include <testcases/TestCases.h>

#include <text/Errors.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace contractortest {

namespace {

using contractor::RepairListKind;
using contractor::TradeKey;
using contractor::TradeNode;
using contractor::TradeTree;
using contractor::TradeTreeId;
using contractor::TradeTrees;

// The stored texts in the cases below spell this section name out, so both must change together.
constexpr const char *Section = "WrkOrdPrint";

// Each trade's text, then its subtrades' texts indented by two blanks, in the tree's flat order.
std::vector<std::string> outline(const TradeTree &tree)
{
    std::vector<std::string> lines;
    for (const TradeNode &trade : tree.nodes()) {
        lines.push_back(trade.Text);
        for (const TradeNode &child : trade.Children)
            lines.push_back("  " + child.Text);
    }
    return lines;
}

// Only the trade, subtrade and order are set; the other fields keep their defaults. This gives
// lists with pairs that the fixture estimate does not have.
contractor::TMatLstRepair record(std::int32_t trade, std::int32_t subtrade, std::int32_t order)
{
    contractor::TMatLstRepair made;
    made.Trade = trade;
    made.Subtrade = subtrade;
    made.Order = order;
    return made;
}

class TradeTreesTest : public TradeListFixture
{
protected:
    // The work order's trees of the fixture estimate.
    TradeTrees workOrderTrees()
    {
        // Each call fills new trees, so a test starts with nothing excluded.
        TradeTrees trees;
        trees.FillWorkOrderTrees(buildLists(RepairListKind::WorkOrder).MergedRepairList, priceFolder());
        return trees;
    }
};

TEST_F(TradeTreesTest, WorkOrderTreeFollowsTradesDbOrder)
{
    // Trades.db lists 16 before 6 and 9; trade 14 is not in it, so its vent line brings no node.
    EXPECT_EQ(outline(workOrderTrees().TradesInEst),
        (std::vector<std::string>{"Painting", "  Interior Walls", "Demolition", "  Flooring Removal", "  Underlayment",
            "  Trim Removal", "Drywall", "  Hang and Tape"}));
}

// The same trades as in the work order's tree, but as 6, 9, 16 instead of the 16, 6, 9 of
// Trades.db.
TEST_F(TradeTreesTest, MaterialListingTreeIsInAscendingTradeNumber)
{
    TradeTrees trees;
    trees.FillMaterialListingTrees(buildLists(RepairListKind::MaterialListing).MergedRepairList, priceFolder());
    // Carpet (6,1) and baseboard (6,3) have no material part: only (6,2) is left of trade 6.
    EXPECT_EQ(outline(trees.TradesInEst),
        (std::vector<std::string>{
            "Demolition", "  Underlayment", "Drywall", "  Hang and Tape", "Painting", "  Interior Walls"}));
}

TEST_F(TradeTreesTest, SameSubtradeOfTheNextTradeGetsItsOwnNode)
{
    // Two neighbouring records with the same subtrade number 2: telling nodes apart by the
    // subtrade alone would put both under trade 7. Trades.db lists 7 before 8, so the file's order
    // and the ascending order agree and one expected outline serves both trees.
    const contractor::RepairRecords merged = {record(7, 2, 0), record(8, 2, 1)};
    TradeTrees workOrder;
    workOrder.FillWorkOrderTrees(merged, priceFolder());
    TradeTrees listing;
    listing.FillMaterialListingTrees(merged, priceFolder());
    const std::vector<std::string> expected = {"Framing", "  Walls", "Insulation", "  Batts"};
    EXPECT_EQ(outline(workOrder.TradesInEst), expected);
    EXPECT_EQ(outline(listing.TradesInEst), expected);
    EXPECT_EQ(workOrder.TradesInEst.FindTradeNode({8, 2})->Data, (TradeKey{8, 2}));
}

TEST_F(TradeTreesTest, ExcludedSubtradeBringsItsTradeAndTakesItAwayAgain)
{
    TradeTrees trees = workOrderTrees();
    trees.ExcludeTradeNode(trees.TradesInEst, *trees.TradesInEst.FindTradeNode({6, 2}));
    EXPECT_EQ(outline(trees.TradesExcluded), (std::vector<std::string>{"Demolition", "  Underlayment"}));
    EXPECT_TRUE(trees.TradesExcluded.nodes().front().Expanded);
    // The moved subtrade is selected, not the trade node that was brought along to hold it.
    EXPECT_EQ(trees.TradesExcluded.selected()->Data, (TradeKey{6, 2}));
    EXPECT_TRUE(trees.isExcluded(6, 2));
    EXPECT_FALSE(trees.isExcluded(6, 1));

    // (6, 2) was the only excluded subtrade of trade 6, so its trade node goes with it.
    trees.IncludeTradeNode({6, 2});
    EXPECT_TRUE(trees.TradesExcluded.isEmpty());
}

TEST_F(TradeTreesTest, PartlyExcludedTradeIsCompletedAndStoredAsItsSubtrades)
{
    TradeTrees trees = workOrderTrees();
    // The last subtrade is excluded first. Completing the trade must then put (6, 1) and (6, 2)
    // before it, not append them after (6, 3).
    trees.ExcludeTradeNode(trees.TradesInEst, *trees.TradesInEst.FindTradeNode({6, 3}));
    trees.TradesInEst.SelectTreeNode(*trees.TradesInEst.FindTradeNode({6, 0}));
    trees.SpeedButton1Click();
    const std::vector<std::string> whole = {"Demolition", "  Flooring Removal", "  Underlayment", "  Trim Removal"};
    EXPECT_EQ(outline(trees.TradesExcluded), whole);
    // A trade excluded whole again changes nothing.
    trees.SpeedButton1Click();
    EXPECT_EQ(outline(trees.TradesExcluded), whole);

    files::IniText options;
    // Pairs are numbered from 0, with the trade under Excl0t and the subtrade under Excl0s. The
    // whole trade takes three pairs, one for each subtrade, and none for the trade itself. The
    // expected text goes through the parser too, so both sides are compared as IniText writes
    // them.
    trees.writeExclusions(options, Section);
    EXPECT_EQ(options.bytes(),
        files::IniText::parse("[WrkOrdPrint]\r\nExcl0t=6\r\nExcl0s=1\r\nExcl1t=6\r\nExcl1s=2\r\n"
                              "Excl2t=6\r\nExcl2s=3\r\n")
            .bytes());
}

TEST_F(TradeTreesTest, NothingIsStoredBeforeTheFirstMove)
{
    TradeTrees trees = workOrderTrees();
    files::IniText options;
    trees.writeExclusions(options, Section);
    // With no list at all, not even an empty section is made.
    EXPECT_FALSE(options.sectionExists(Section));
    // A move out and back leaves an existing, empty list: still nothing written.
    trees.TradesInEst.SelectTreeNode(*trees.TradesInEst.FindTradeNode({9, 2}));
    trees.SpeedButton1Click();
    trees.SpeedButton2Click();
    ASSERT_TRUE(trees.ExcludedTradeList.has_value());
    EXPECT_TRUE(trees.ExcludedTradeList->empty());
}

TEST_F(TradeTreesTest, SpaceKeyMovesTheSelectedNodeOfTheFocusedTree)
{
    TradeTrees trees = workOrderTrees();
    // The space key counts as handled even when there is no node to move; another key returns
    // false and moves nothing, as the x below shows.
    EXPECT_TRUE(trees.TradesEstKeyPress(TradeTreeId::TradesInEst, TradeTreeId::TradesInEst, ' '));
    EXPECT_TRUE(trees.TradesExcluded.isEmpty()) << "no node selected";

    trees.TradesInEst.SelectTreeNode(*trees.TradesInEst.FindTradeNode({16, 1}));
    EXPECT_FALSE(trees.TradesEstKeyPress(TradeTreeId::TradesInEst, TradeTreeId::TradesInEst, 'x'));
    EXPECT_TRUE(trees.TradesExcluded.isEmpty());
    EXPECT_TRUE(trees.TradesEstKeyPress(TradeTreeId::TradesInEst, TradeTreeId::TradesInEst, ' '));
    EXPECT_EQ(*trees.ExcludedTradeList, (std::vector<TradeKey>{{16, 1}}));

    // Nothing is selected by hand here: the exclusion above left (16, 1) selected in the excluded
    // tree.
    EXPECT_TRUE(trees.TradesEstKeyPress(TradeTreeId::TradesExcluded, TradeTreeId::TradesExcluded, ' '));
    EXPECT_TRUE(trees.TradesExcluded.isEmpty());
    EXPECT_TRUE(trees.ExcludedTradeList->empty());
}

struct StoredCase
{
    const char *name;
    const char *text;
    // The pairs expected in the list, which can hold more than the excluded tree shows: (14, 3) is
    // kept though no node matches it.
    std::vector<TradeKey> list;
    std::vector<std::string> excluded;
};

// Lets googletest name the case in its messages instead of printing the struct's bytes.
void PrintTo(const StoredCase &row, std::ostream *out)
{
    *out << row.name;
}

const StoredCase storedCases[] = {
    {"TwoPairs", "[WrkOrdPrint]\r\nExcl0t=9\r\nExcl0s=2\r\nExcl1t=16\r\nExcl1s=1\r\n", {{9, 2}, {16, 1}},
        {"Drywall", "  Hang and Tape", "Painting", "  Interior Walls"}},
    // Reading stops at the first missing trade key: the pair after the gap is not read.
    {"StopsAtGap", "[WrkOrdPrint]\r\nExcl0t=9\r\nExcl0s=2\r\nExcl2t=16\r\nExcl2s=1\r\n", {{9, 2}},
        {"Drywall", "  Hang and Tape"}},
    {"StopsAtZero", "[WrkOrdPrint]\r\nExcl0t=0\r\nExcl0s=2\r\nExcl1t=16\r\nExcl1s=1\r\n", {}, {}},
    // A trade key that is no integer ends the reading like 0.
    {"StopsAtText", "[WrkOrdPrint]\r\nExcl0t=9\r\nExcl0s=2\r\nExcl1t=x\r\nExcl1s=1\r\n", {{9, 2}},
        {"Drywall", "  Hang and Tape"}},
    // A pair the tree does not hold stays in the list and changes nothing.
    {"UnknownPairKept", "[WrkOrdPrint]\r\nExcl0t=14\r\nExcl0s=3\r\n", {{14, 3}}, {}},
};

class StoredExclusionsTest : public TradeTreesTest, public testcases::WithCase<StoredCase>
{
};

CASE_TEST(StoredExclusionsTest, ReadingAppliesThePairsToTheTrees)
{
    TradeTrees trees = workOrderTrees();
    trees.readExclusions(files::IniText::parse(GetParam().text), Section);
    // value_or lets an absent list and an empty one both pass for a case that reads no pair, such
    // as StopsAtZero.
    EXPECT_EQ(trees.ExcludedTradeList.value_or(std::vector<TradeKey>{}), GetParam().list);
    EXPECT_EQ(outline(trees.TradesExcluded), GetParam().excluded);
    for (const TradeNode &trade : trees.TradesExcluded.nodes())
        EXPECT_TRUE(trade.Expanded) << trade.Text;
    if (!trees.TradesExcluded.isEmpty()) {
        // After a reading the first trade node is selected, whereas a move selects the node that
        // was moved.
        EXPECT_EQ(trees.TradesExcluded.selected(), &trees.TradesExcluded.nodes().front());
    }
}

INSTANTIATE_CASES(
    Keys, StoredExclusionsTest, storedCases, [](const auto &testInfo) { return testInfo.param.name; });

// Unlike a trade key that is no integer, which ends the reading quietly, a bad subtrade key behind
// a valid trade key throws.
TEST_F(TradeTreesTest, SubtradeKeyThatIsNoIntegerRaises)
{
    TradeTrees trees = workOrderTrees();
    EXPECT_THROW(trees.readExclusions(files::IniText::parse("[WrkOrdPrint]\r\nExcl0t=9\r\nExcl0s=two\r\n"), Section),
        platform::ConvertError);
}

TEST_F(TradeTreesTest, StoredListIsAppliedWhenTheTreesAreFilled)
{
    TradeTrees trees;
    // The list is set before there are any nodes, so the filling itself has to apply it. Trade 6
    // comes out ahead of 16, although Trades.db has them the other way round.
    trees.ExcludedTradeList = std::vector<TradeKey>{{6, 1}, {6, 2}, {6, 3}, {16, 1}};
    trees.FillWorkOrderTrees(buildLists(RepairListKind::WorkOrder).MergedRepairList, priceFolder());
    EXPECT_EQ(outline(trees.TradesExcluded),
        (std::vector<std::string>{
            "Demolition", "  Flooring Removal", "  Underlayment", "  Trim Removal", "Painting", "  Interior Walls"}));
    EXPECT_EQ(trees.TradesExcluded.selected(), &trees.TradesExcluded.nodes().front());

    // Discarding also removes the list itself, while moving the last node back leaves an empty
    // one.
    trees.discard();
    EXPECT_TRUE(trees.TradesInEst.isEmpty());
    EXPECT_TRUE(trees.TradesExcluded.isEmpty());
    EXPECT_FALSE(trees.ExcludedTradeList.has_value());
}

} // namespace

} // namespace contractortest
