// The dialog panel of the two trade trees: the tree widgets show the form's TradeTrees, and the
// buttons and the space key move the selected entry between them. The widgets only mirror the
// model; every rule lives in TradeTrees.
#pragma once

#include "TradeTrees.h"

#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>

namespace contractor {

class TradeTreePanel : public QWidget
{
public:
    // The panel shows `trees`, which must outlive it.
    TradeTreePanel(TradeTrees &trees, QWidget *parent);

    // Rebuilds both widgets from the model, the model's selections current.
    void showTrees();

    void SpeedButton1Click();
    void SpeedButton2Click();

    QLabel *LblAllTrades = nullptr;
    QLabel *LblExcludedTrades = nullptr;
    QTreeWidget *TradesInEst = nullptr;
    QTreeWidget *TradesExcluded = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QToolButton *SpeedButton2 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeWidget *makeTree(const char *name, TradeTreeId id);
    void showTree(QTreeWidget &widget, const TradeTree &tree);
    void TradesEstExpanded(QTreeWidgetItem *item);
    void TradesEstCollapsed(QTreeWidgetItem *item);
    std::optional<TradeTreeId> focusedTree() const;

    TradeTrees &m_trees;
};

} // namespace contractor
