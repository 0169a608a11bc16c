/*
 * Shows the estimate's trades and the excluded ones as two trees side by side, with a button for
 * each direction between them. The TradeTrees model, held by reference, owns the data and has to
 * outlive the panel; the widgets carry only trade and subtrade numbers, by which the handlers find
 * the model's nodes again. Expanding, collapsing and selecting write straight to the model. A
 * button or the space bar lets the model act first, and then both trees are rebuilt from it, so no
 * item pointer may be kept across such a step.
 */
#include "TradeTreePanel.h"

#include <text/Encoding.h>

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

namespace contractor {

namespace {

constexpr int TreeIndentation = 10;
// The two roles together hold an item's key; a subtrade of 0 marks the trade itself.
constexpr int TradeRole = Qt::UserRole;
constexpr int SubtradeRole = Qt::UserRole + 1;

// The dialog's three pictures: collapsed trade, expanded trade, subtrade.
QIcon treeImage(const QWidget &widget, const TradeNode &node)
{
    if (node.Data.Subtrade != 0)
        return widget.style()->standardIcon(QStyle::SP_FileIcon);
    return widget.style()->standardIcon(node.Expanded ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon);
}

// Reads back what makeItem stored, so both have to use the same roles.
TradeKey keyOf(const QTreeWidgetItem &item)
{
    return {item.data(0, TradeRole).toInt(), item.data(0, SubtradeRole).toInt()};
}

// The item is made without a parent; the caller has to add it to a tree or to another item, which
// then owns it.
QTreeWidgetItem *makeItem(const QWidget &widget, const TradeNode &node)
{
    auto *item = new QTreeWidgetItem(QStringList(text::toQString(node.Text)));
    item->setData(0, TradeRole, node.Data.Trade);
    item->setData(0, SubtradeRole, node.Data.Subtrade);
    item->setIcon(0, treeImage(widget, node));
    return item;
}

} // namespace

TradeTreePanel::TradeTreePanel(TradeTrees &trees, QWidget *parent)
    : QWidget(parent)
    , m_trees(trees)
{
    setObjectName(QStringLiteral("TradeTreePanel"));
    LblAllTrades = new QLabel(QStringLiteral("All Trades and Subtrades"), this);
    LblExcludedTrades = new QLabel(QStringLiteral("Excluded Trades and Subtrades"), this);
    TradesInEst = makeTree("TradesInEst", TradeTreeId::TradesInEst);
    TradesExcluded = makeTree("TradesExcluded", TradeTreeId::TradesExcluded);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setArrowType(Qt::RightArrow);
    SpeedButton1->setToolTip(QStringLiteral("Move Selected Item to Excluded List"));
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setArrowType(Qt::LeftArrow);
    SpeedButton2->setToolTip(QStringLiteral("Unselect Item from the Excluded List"));
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });

    auto *layout = new QGridLayout(this);
    layout->addWidget(LblAllTrades, 0, 0);
    layout->addWidget(LblExcludedTrades, 0, 2);
    // Each tree spans two grid rows, so that the two buttons can stand one above the other between
    // them.
    layout->addWidget(TradesInEst, 1, 0, 2, 1);
    layout->addWidget(SpeedButton1, 1, 1);
    layout->addWidget(SpeedButton2, 2, 1);
    layout->addWidget(TradesExcluded, 1, 2, 2, 1);
}

QTreeWidget *TradeTreePanel::makeTree(const char *name, TradeTreeId id)
{
    auto *tree = new QTreeWidget(this);
    tree->setObjectName(QString::fromLatin1(name));
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sends the tree's key presses through eventFilter before the tree handles them itself.
    tree->installEventFilter(this);
    connect(tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) { TradesEstExpanded(item); });
    connect(tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) { TradesEstCollapsed(item); });
    // The lambda captures the id rather than comparing widgets, since one function serves both
    // trees. The current item is null when the tree has none left, and then the model keeps its
    // selection.
    connect(tree, &QTreeWidget::currentItemChanged, this, [this, id](QTreeWidgetItem *current) {
        TradeTree &model = id == TradeTreeId::TradesInEst ? m_trees.TradesInEst : m_trees.TradesExcluded;
        if (current) {
            if (const TradeNode *node = model.FindTradeNode(keyOf(*current)))
                model.SelectTreeNode(*node);
        }
    });
    return tree;
}

void TradeTreePanel::showTrees()
{
    showTree(*TradesInEst, m_trees.TradesInEst);
    showTree(*TradesExcluded, m_trees.TradesExcluded);
}

void TradeTreePanel::showTree(QTreeWidget &widget, const TradeTree &tree)
{
    // Without the blocker, clearing and refilling would fire the handlers above, which would write
    // selection and expansion back into the model while it is being read.
    const QSignalBlocker quiet(&widget);
    widget.clear();
    widget.setIndentation(TreeIndentation);
    // Matched by address, not by key: the selected node has to be one of the nodes walked here.
    const TradeNode *selected = tree.selected();
    for (const TradeNode &trade : tree.nodes()) {
        QTreeWidgetItem *tradeItem = makeItem(widget, trade);
        widget.addTopLevelItem(tradeItem);
        if (&trade == selected)
            widget.setCurrentItem(tradeItem);
        for (const TradeNode &child : trade.Children) {
            QTreeWidgetItem *childItem = makeItem(widget, child);
            tradeItem->addChild(childItem);
            if (&child == selected)
                widget.setCurrentItem(childItem);
        }
        // An item can be expanded only once it is in the widget, so this follows addTopLevelItem
        // and the adding of the children.
        tradeItem->setExpanded(trade.Expanded);
    }
    if (QTreeWidgetItem *current = widget.currentItem()) {
        widget.scrollToItem(current, QAbstractItemView::PositionAtTop);
        // Scrolling to an indented item can also shift the view sideways; this brings the left
        // edge back.
        widget.horizontalScrollBar()->setValue(0);
    }
}

// Serves both trees, telling them apart by the widget the item belongs to. The state is kept in
// the model, so the next rebuild opens the same trades, and the icon is changed in place without a
// rebuild.
void TradeTreePanel::TradesEstExpanded(QTreeWidgetItem *item)
{
    TradeTree &model = item->treeWidget() == TradesInEst ? m_trees.TradesInEst : m_trees.TradesExcluded;
    if (TradeNode *node = model.FindTradeNode(keyOf(*item))) {
        node->Expanded = true;
        item->setIcon(0, treeImage(*this, *node));
    }
}

void TradeTreePanel::TradesEstCollapsed(QTreeWidgetItem *item)
{
    TradeTree &model = item->treeWidget() == TradesInEst ? m_trees.TradesInEst : m_trees.TradesExcluded;
    if (TradeNode *node = model.FindTradeNode(keyOf(*item))) {
        node->Expanded = false;
        item->setIcon(0, treeImage(*this, *node));
    }
}

// Both trees are redrawn, because a move takes an entry out of one and puts it into the other.
void TradeTreePanel::SpeedButton1Click()
{
    m_trees.SpeedButton1Click();
    showTrees();
}

void TradeTreePanel::SpeedButton2Click()
{
    m_trees.SpeedButton2Click();
    showTrees();
}

// Empty when neither tree has the focus, for instance while one of the buttons has it.
std::optional<TradeTreeId> TradeTreePanel::focusedTree() const
{
    if (TradesInEst->hasFocus())
        return TradeTreeId::TradesInEst;
    if (TradesExcluded->hasFocus())
        return TradeTreeId::TradesExcluded;
    return std::nullopt;
}

// Handles only the space bar pressed in one of the two trees; other events go on to the base
// class.
bool TradeTreePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || (watched != TradesInEst && watched != TradesExcluded))
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Space)
        return QWidget::eventFilter(watched, event);
    auto *receiver = static_cast<QTreeWidget *>(watched);
    // Read before the model acts and the trees are rebuilt, so it tells where the focus was at the
    // key press.
    const std::optional<TradeTreeId> focus = focusedTree();
    m_trees.TradesEstKeyPress(
        receiver == TradesInEst ? TradeTreeId::TradesInEst : TradeTreeId::TradesExcluded, focus, ' ');
    showTrees();
    // After a key press in the excluded tree the focus is put back there, so the user can go on
    // with the keyboard.
    if (focus == TradeTreeId::TradesExcluded)
        receiver->setFocus();
    // Stops the key here: the tree does not also apply its own handling of the space bar to the
    // rebuilt items.
    return true;
}

} // namespace contractor
