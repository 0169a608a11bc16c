/*
 * Fills a tree of the estimate's trades and subtrades, copies entries from it into a second tree
 * of exclusions, and converts that second tree to and from a numbered list of pairs in the
 * options. Both fills and the reading of stored exclusions end in the same copy step, so an
 * exclusion takes effect whichever comes first. Copying never takes a node out of the estimate's
 * tree; including one only deletes its copy. After each move the list is rebuilt from the excluded
 * tree, while reading and filling go the other way, from list to tree. Nodes live in vectors, so
 * references to them last only until the next append or erase in the same vector.
 */
#include "TradeTrees.h"

#include <estimate/EstimateKit.h>

#include <db/Dataset.h>
#include <text/Format.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace contractor {

namespace {

constexpr int LastStoredExclusion = 9999;
constexpr char SpaceKey = ' ';

// The view points into the caller's buffer and is good only until the next call with that buffer,
// so each key is used up before the next is built. With n = 3 and part 't' it reads "Excl3t".
std::string_view exclusionKey(std::string &buffer, int n, char part)
{
    buffer = "Excl" + std::to_string(n) + part;
    return buffer;
}

// Appends without clearing, so a target that already has children must be emptied first. Only text
// and key are taken; the expanded state is not.
void copyChildren(TradeTree &target, TradeNode &trade, const TradeNode &source)
{
    for (const TradeNode &child : source.Children)
        target.appendSubtrade(trade, child.Text, child.Data);
}

} // namespace

std::map<std::int32_t, std::string> ReadTradeNames(db::Dataset &trades)
{
    // Only a trade's first row names it, as a key search would find it.
    std::map<std::int32_t, std::string> names;
    for (trades.first(); !trades.eof(); trades.next())
        names.try_emplace(trades.fieldByName("trade").asInteger(), trades.fieldByName("name").asString());
    return names;
}

// Read once: filtering Subtrade.db once per record made filling the trees quadratic.
std::map<TradeKeyPair, std::string> ReadSubtradeNames(db::Dataset &subtrades)
{
    std::map<TradeKeyPair, std::string> names;
    for (subtrades.first(); !subtrades.eof(); subtrades.next()) {
        names.try_emplace(
            TradeKeyPair{subtrades.fieldByName("trade").asInteger(), subtrades.fieldByName("subtrade").asInteger()},
            subtrades.fieldByName("name").asString());
    }
    return names;
}

// The selection goes with the nodes; a key left behind would select a matching node again after
// the next fill.
void TradeTree::clear()
{
    m_nodes.clear();
    m_selected.reset();
}

// The returned reference dangles once another trade is appended, since the vector may reallocate.
TradeNode &TradeTree::appendTrade(std::string text, TradeKey data)
{
    return m_nodes.emplace_back(TradeNode{std::move(text), data, false, {}});
}

TradeNode &TradeTree::appendSubtrade(TradeNode &trade, std::string text, TradeKey data)
{
    return trade.Children.emplace_back(TradeNode{std::move(text), data, false, {}});
}

const TradeNode *TradeTree::FindTradeNode(TradeKey key) const
{
    // Walking backwards, children before their trade, makes the first match the last one in flat
    // order.
    for (auto trade = m_nodes.rbegin(); trade != m_nodes.rend(); ++trade) {
        for (auto child = trade->Children.rbegin(); child != trade->Children.rend(); ++child) {
            if (child->Data == key)
                return &*child;
        }
        if (trade->Data == key)
            return &*trade;
    }
    return nullptr;
}

TradeNode *TradeTree::FindTradeNode(TradeKey key)
{
    // `as_const` picks the const overload; without it this function would call itself forever.
    // Casting the const away is allowed because this object is not const here.
    return const_cast<TradeNode *>(std::as_const(*this).FindTradeNode(key));
}

const TradeNode *TradeTree::parentOf(const TradeNode &node) const
{
    for (const TradeNode &trade : m_nodes) {
        for (const TradeNode &child : trade.Children) {
            // Compared by address, so the node must be the tree's own element, not a copy. A trade
            // node has no parent and gives null.
            if (&child == &node)
                return &trade;
        }
    }
    return nullptr;
}

std::vector<TradeKey> TradeTree::flatOrder() const
{
    std::vector<TradeKey> keys;
    for (const TradeNode &trade : m_nodes) {
        keys.push_back(trade.Data);
        for (const TradeNode &child : trade.Children)
            keys.push_back(child.Data);
    }
    return keys;
}

void TradeTree::remove(const TradeNode &node)
{
    for (auto trade = m_nodes.begin(); trade != m_nodes.end(); ++trade) {
        if (&*trade == &node) {
            // Erasing invalidates the loop's iterators, hence the immediate return. Later siblings
            // move down one place, so pointers to them no longer fit.
            m_nodes.erase(trade);
            return;
        }
        auto &children = trade->Children;
        for (auto child = children.begin(); child != children.end(); ++child) {
            if (&*child == &node) {
                children.erase(child);
                return;
            }
        }
    }
}

void TradeTree::expandAll()
{
    for (TradeNode &trade : m_nodes)
        trade.Expanded = true;
}

const TradeNode *TradeTree::selected() const
{
    // The selection is kept as a key and looked up each time, so it survives reallocation and
    // becomes null once no node has that key.
    return m_selected ? FindTradeNode(*m_selected) : nullptr;
}

void TradeTree::SelectTreeNode(const TradeNode &node)
{
    m_selected = node.Data;
}

void TradeTrees::discard()
{
    TradesInEst.clear();
    TradesExcluded.clear();
    ExcludedTradeList.reset();
}

// Appends to whatever the trees hold, so `discard` has to come first when refilling. The outer
// loop over Trades.db sets the order of the nodes, and a trade without a row there gets none.
void TradeTrees::FillWorkOrderTrees(const RepairRecords &merged, const std::filesystem::path &priceFolder)
{
    estimate::ScopedTable tradesTable(priceFolder, "Trades.db");
    db::Dataset &trades = tradesTable.open();
    estimate::ScopedTable subtradesTable(priceFolder, "Subtrade.db");
    const std::map<TradeKeyPair, std::string> subtradeNames = ReadSubtradeNames(subtradesTable.open());
    for (trades.first(); !trades.eof(); trades.next()) {
        const std::int32_t trade = trades.fieldByName("trade").asInteger();
        const std::string name = trades.fieldByName("name").asString();
        TradeNode *tradeNode = nullptr;
        for (std::size_t i = 0; i < merged.size(); ++i) {
            const TMatLstRepair &record = merged[i];
            if (record.Trade != trade)
                continue;
            const bool first = i == 0;
            // A node starts where the trade differs from the previous record's, so records of one
            // trade, and of one pair within it, must be adjacent in `merged`. Records 3.5, 3.5,
            // 3.7 give trade 3 with the children 3.5 and 3.7.
            if (first || record.Trade != merged[i - 1].Trade)
                tradeNode = &TradesInEst.appendTrade(name, {trade, 0});
            const bool newPair =
                first || record.Trade != merged[i - 1].Trade || record.Subtrade != merged[i - 1].Subtrade;
            const auto subtrade = subtradeNames.find({record.Trade, record.Subtrade});
            if (newPair && subtrade != subtradeNames.end() && tradeNode)
                TradesInEst.appendSubtrade(*tradeNode, subtrade->second, {record.Trade, record.Subtrade});
        }
    }
    subtradesTable.close();
    tradesTable.close();
    applyExcludedList();
}

void TradeTrees::FillMaterialListingTrees(const RepairRecords &merged, const std::filesystem::path &priceFolder)
{
    // The set drops repeated pairs and sorts them by trade, then subtrade, so `merged` may come in
    // any order here and each trade's pairs still follow one another.
    std::set<TradeKeyPair> pairs;
    for (const TMatLstRepair &record : merged)
        pairs.emplace(record.Trade, record.Subtrade);
    estimate::ScopedTable tradesTable(priceFolder, "Trades.db");
    const std::map<std::int32_t, std::string> tradeNames = ReadTradeNames(tradesTable.open());
    estimate::ScopedTable subtradesTable(priceFolder, "Subtrade.db");
    const std::map<TradeKeyPair, std::string> subtradeNames = ReadSubtradeNames(subtradesTable.open());
    TradeNode *tradeNode = nullptr;
    std::int32_t currentTrade = 0;
    for (const auto &[trade, subtrade] : pairs) {
        if (!tradeNode || trade != currentTrade) {
            currentTrade = trade;
            // A trade the price database lacks gets no node, as in the work order's tree; its
            // items still print, under "Unknown Trade".
            const auto name = tradeNames.find(trade);
            tradeNode = name == tradeNames.end() ? nullptr : &TradesInEst.appendTrade(name->second, {trade, 0});
        }
        const auto name = subtradeNames.find({trade, subtrade});
        if (tradeNode && name != subtradeNames.end())
            TradesInEst.appendSubtrade(*tradeNode, name->second, {trade, subtrade});
    }
    subtradesTable.close();
    tradesTable.close();
    applyExcludedList();
}

void TradeTrees::applyExcludedList()
{
    if (!ExcludedTradeList)
        return;
    // Keys the estimate does not contain are passed over but stay in the list until the next move
    // rebuilds it from the tree.
    for (const TradeKey &key : *ExcludedTradeList) {
        if (const TradeNode *node = TradesInEst.FindTradeNode(key))
            ExcludeTradeNode(TradesInEst, *node);
    }
    showExcluded();
}

void TradeTrees::showExcluded()
{
    TradesExcluded.expandAll();
    // Replaces the selection that the last exclusion left with the first trade; `front` needs the
    // check for an empty tree.
    if (!TradesExcluded.isEmpty())
        TradesExcluded.SelectTreeNode(TradesExcluded.nodes().front());
}

void TradeTrees::ExcludeTradeNode(const TradeTree &tree, const TradeNode &node)
{
    const TradeKey key = node.Data;
    if (TradeNode *present = TradesExcluded.FindTradeNode(key)) {
        const TradeNode *whole = TradesInEst.FindTradeNode({key.Trade, 0});
        // Excluding a whole trade of which only a part is excluded completes it. With 3.5 excluded
        // and 3.5 and 3.7 in the estimate, the counts 1 and 2 differ, so the children are replaced
        // by both. Anything else already present is left alone, which prevents duplicates.
        if (key.Subtrade == 0 && whole && present->Children.size() != whole->Children.size()) {
            present->Children.clear();
            copyChildren(TradesExcluded, *present, *whole);
            present->Expanded = true;
            TradesExcluded.SelectTreeNode(*present);
        }
        return;
    }
    if (key.Subtrade != 0) {
        // A subtrade needs its trade node above it, so one is made on the first exclusion from
        // that trade, with the parent's text, and reused for later ones.
        TradeNode *trade = TradesExcluded.FindTradeNode({key.Trade, 0});
        if (!trade) {
            const TradeNode *parent = tree.parentOf(node);
            trade = &TradesExcluded.appendTrade(parent ? parent->Text : std::string(), {key.Trade, 0});
        }
        trade->Expanded = true;
        TradesExcluded.SelectTreeNode(TradesExcluded.appendSubtrade(*trade, node.Text, key));
        return;
    }
    TradeNode &trade = TradesExcluded.appendTrade(node.Text, key);
    copyChildren(TradesExcluded, trade, node);
    trade.Expanded = true;
    TradesExcluded.SelectTreeNode(trade);
}

// The key is taken by value because callers pass it from the very node that is erased here.
void TradeTrees::IncludeTradeNode(TradeKey key)
{
    const TradeNode *node = TradesExcluded.FindTradeNode(key);
    if (!node)
        return;
    const TradeNode *trade = TradesExcluded.parentOf(*node);
    TradesExcluded.remove(*node);
    // Erasing the child changes only the trade's own vector, so `trade` is still valid, while
    // `node` no longer is. For a top-level node `trade` is null and the removal is already
    // complete.
    if (trade && trade->Children.empty())
        TradesExcluded.remove(*trade);
}

void TradeTrees::CollectExcludedTrades()
{
    std::vector<TradeKey> pairs;
    for (const TradeNode &trade : TradesExcluded.nodes()) {
        for (const TradeNode &child : trade.Children)
            pairs.push_back(child.Data);
    }
    // Assigned even when no pairs were found: an empty list then means that everything was moved
    // back, unlike an absent one.
    ExcludedTradeList = std::move(pairs);
}

bool TradeTrees::TradesEstKeyPress(TradeTreeId receiver, std::optional<TradeTreeId> focus, char key)
{
    if (key != SpaceKey)
        return false;
    // The focus decides the direction of the move, the receiver supplies the selected node. Space
    // counts as consumed even when neither tree has the focus, but then the list is not rebuilt.
    const TradeTree &received = tree(receiver);
    if (focus == TradeTreeId::TradesInEst) {
        if (const TradeNode *node = received.selected())
            ExcludeTradeNode(received, *node);
    } else if (focus == TradeTreeId::TradesExcluded) {
        if (const TradeNode *node = received.selected())
            IncludeTradeNode(node->Data);
    }
    if (focus)
        CollectExcludedTrades();
    return true;
}

void TradeTrees::SpeedButton1Click()
{
    if (const TradeNode *node = TradesInEst.selected())
        ExcludeTradeNode(TradesInEst, *node);
    CollectExcludedTrades();
}

void TradeTrees::SpeedButton2Click()
{
    if (const TradeNode *node = TradesExcluded.selected())
        IncludeTradeNode(node->Data);
    CollectExcludedTrades();
}

void TradeTrees::writeExclusions(files::IniText &options, std::string_view section) const
{
    if (!ExcludedTradeList)
        return;
    std::string key;
    int n = 0;
    for (const TradeKey &pair : *ExcludedTradeList) {
        options.writeInteger(section, exclusionKey(key, n, 't'), pair.Trade);
        options.writeInteger(section, exclusionKey(key, n, 's'), pair.Subtrade);
        ++n;
    }
}

void TradeTrees::readExclusions(const files::IniText &options, std::string_view section)
{
    std::string key;
    for (int n = 0; n <= LastStoredExclusion; ++n) {
        // Numbers are read without gaps from 0; the first whose trade reads as 0, also the default
        // for an absent key, ends the list.
        if (options.readInteger(section, exclusionKey(key, n, 't'), 0) == 0)
            break;
        const TradeKey pair{text::StrToInt(options.readString(section, exclusionKey(key, n, 't'), "0")),
            text::StrToInt(options.readString(section, exclusionKey(key, n, 's'), "0"))};
        if (!ExcludedTradeList)
            ExcludedTradeList.emplace();
        // Kept even if the estimate's tree has no such node, so exclusions read before the trees
        // are filled are applied by the fill.
        ExcludedTradeList->push_back(pair);
        if (const TradeNode *node = TradesInEst.FindTradeNode(pair))
            ExcludeTradeNode(TradesInEst, *node);
    }
    showExcluded();
}

} // namespace contractor
