/*
 * Drives the widgets of the trade tree panel and checks that the tree model behind them follows.
 * Each test fills the model from the work order's merged repairs, builds the panel on that same
 * model and shows its trees. Button clicks, a key event and expansion in the Qt widgets are then
 * compared with the excluded list and the nodes of the model.
 */
#include "TradeTreePanel.h"
#include "TradeListFixture.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace contractortest {

namespace {

using contractor::TradeKey;

// Reads the top level only; subtrades are children and are checked apart.
std::vector<std::string> topTexts(const QTreeWidget &tree)
{
    std::vector<std::string> texts;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        texts.push_back(tree.topLevelItem(i)->text(0).toStdString());
    return texts;
}

class TradeTreePanelTest : public TradeListFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because it writes the tables that buildLists and the price
        // folder read.
        TradeListFixture::SetUp();
        m_trees.FillWorkOrderTrees(buildLists(contractor::RepairListKind::WorkOrder).MergedRepairList, priceFolder());
        m_panel = std::make_unique<contractor::TradeTreePanel>(m_trees, nullptr);
        m_panel->showTrees();
    }

    // Declared before the panel, so it is destroyed after it: the panel is built on this object.
    contractor::TradeTrees m_trees;
    std::unique_ptr<contractor::TradeTreePanel> m_panel;
};

TEST_F(TradeTreePanelTest, ShowsTheModelWithItsTextsAndHints)
{
    EXPECT_EQ(topTexts(*m_panel->TradesInEst), (std::vector<std::string>{"Painting", "Demolition", "Drywall"}));
    EXPECT_EQ(m_panel->TradesInEst->topLevelItem(1)->childCount(), 3);
    EXPECT_EQ(m_panel->TradesInEst->indentation(), 10);
    EXPECT_EQ(m_panel->LblAllTrades->text().toStdString(), "All Trades and Subtrades");
    EXPECT_EQ(m_panel->LblExcludedTrades->text().toStdString(), "Excluded Trades and Subtrades");
    EXPECT_EQ(m_panel->SpeedButton1->toolTip().toStdString(), "Move Selected Item to Excluded List");
    EXPECT_EQ(m_panel->SpeedButton2->toolTip().toStdString(), "Unselect Item from the Excluded List");
}

TEST_F(TradeTreePanelTest, ButtonsMoveTheCurrentItem)
{
    // Drywall has the single subtrade (9, 2), so child 0 is Hang and Tape.
    m_panel->TradesInEst->setCurrentItem(m_panel->TradesInEst->topLevelItem(2)->child(0));
    m_panel->SpeedButton1->click();
    EXPECT_EQ(topTexts(*m_panel->TradesExcluded), std::vector<std::string>{"Drywall"});
    ASSERT_NE(m_panel->TradesExcluded->currentItem(), nullptr);
    EXPECT_EQ(m_panel->TradesExcluded->currentItem()->text(0).toStdString(), "Hang and Tape");
    EXPECT_TRUE(m_trees.isExcluded(9, 2));
    EXPECT_EQ(*m_trees.ExcludedTradeList, (std::vector<TradeKey>{{9, 2}}));

    // No new selection is needed, as the first move made the subtrade current in the excluded
    // tree. Taking out the only subtrade also takes its trade away.
    m_panel->SpeedButton2->click();
    EXPECT_EQ(m_panel->TradesExcluded->topLevelItemCount(), 0);
    EXPECT_TRUE(m_trees.ExcludedTradeList->empty());
}

TEST_F(TradeTreePanelTest, SpaceKeyInTheFocusedTreeMovesItsCurrentItem)
{
    // Qt gives a widget the keyboard focus only in a shown, active window, hence this order before
    // the key is sent.
    m_panel->show();
    QApplication::setActiveWindow(m_panel.get());
    m_panel->TradesInEst->setFocus();
    ASSERT_TRUE(m_panel->TradesInEst->hasFocus());
    m_panel->TradesInEst->setCurrentItem(m_panel->TradesInEst->topLevelItem(0));
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(m_panel->TradesInEst, &space);
    EXPECT_EQ(topTexts(*m_panel->TradesExcluded), std::vector<std::string>{"Painting"});
    ASSERT_TRUE(m_trees.ExcludedTradeList.has_value());
    // The whole trade was moved, yet the list holds its subtrade (16, 1) and no pair (16, 0).
    EXPECT_EQ(*m_trees.ExcludedTradeList, (std::vector<TradeKey>{{16, 1}}));
}

TEST_F(TradeTreePanelTest, CollapsingAndExpandingFollowTheModel)
{
    QTreeWidgetItem *demolition = m_panel->TradesInEst->topLevelItem(1);
    demolition->setExpanded(true);
    EXPECT_TRUE(m_trees.TradesInEst.FindTradeNode({6, 0})->Expanded);
    demolition->setExpanded(false);
    EXPECT_FALSE(m_trees.TradesInEst.FindTradeNode({6, 0})->Expanded);
}

} // namespace

} // namespace contractortest
