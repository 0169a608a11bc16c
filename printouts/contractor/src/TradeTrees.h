// The two trade trees of the work order's and the material listing's options dialog, "All Trades
// and Subtrades" and "Excluded Trades and Subtrades", and the flat exclusion list stored with the
// options. The printouts ask the excluded tree, not the list, what to leave out; the list is only
// the tree's stored form. The logic lives here, beside the tree widgets, so that it runs and is
// tested without clicks; each form owns one instance.
#pragma once

#include "RepairList.h"

#include <files/IniFile.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace db {
class Dataset;
}

namespace contractor {

using TradeKeyPair = std::pair<std::int32_t, std::int32_t>;

// The names of the price database's trades.db and subtrade.db, each read once. Only the first row
// of a trade or pair names it, as a key search would find it.
std::map<std::int32_t, std::string> ReadTradeNames(db::Dataset &trades);
std::map<TradeKeyPair, std::string> ReadSubtradeNames(db::Dataset &subtrades);

// A name from one of those maps; nothing when the price database does not name the trade.
template <class Key> std::optional<std::string> NameOf(const std::map<Key, std::string> &names, const Key &key)
{
    const auto found = names.find(key);
    if (found == names.end())
        return std::nullopt;
    return found->second;
}

// What a node carries: a trade node has subtrade 0, a subtrade node its trade's number and its own.
struct TradeKey
{
    std::int32_t Trade = 0;
    std::int32_t Subtrade = 0;

    bool operator==(const TradeKey &) const = default;
};

struct TradeNode
{
    std::string Text;
    TradeKey Data;
    bool Expanded = false;
    std::vector<TradeNode> Children;
};

// Trade nodes at the top level, their subtrades as children.
class TradeTree
{
public:
    const std::vector<TradeNode> &nodes() const { return m_nodes; }
    bool isEmpty() const { return m_nodes.empty(); }
    void clear();

    TradeNode &appendTrade(std::string text, TradeKey data);
    TradeNode &appendSubtrade(TradeNode &trade, std::string text, TradeKey data);

    // The last node in the tree's flat order (each trade followed by its subtrades) holding exactly
    // this pair; a trade node is found with subtrade 0.
    const TradeNode *FindTradeNode(TradeKey key) const;
    TradeNode *FindTradeNode(TradeKey key);
    const TradeNode *parentOf(const TradeNode &node) const;
    // Every node's data, trades and subtrades alike, in flat order.
    std::vector<TradeKey> flatOrder() const;

    void remove(const TradeNode &node);
    void expandAll();

    const TradeNode *selected() const;
    // The selected node is also the first visible one.
    void SelectTreeNode(const TradeNode &node);

private:
    std::vector<TradeNode> m_nodes;
    std::optional<TradeKey> m_selected;
};

enum class TradeTreeId { TradesInEst, TradesExcluded };

class TradeTrees
{
public:
    TradeTree TradesInEst;
    TradeTree TradesExcluded;
    // Absent until the first move between the trees or the first stored exclusion read.
    std::optional<std::vector<TradeKey>> ExcludedTradeList;

    // Both trees emptied, the exclusion list gone: a preparation starts from nothing.
    void discard();

    // Trades in the price database's order (Trades.db's primary order), or in ascending number;
    // then the stored exclusions, when there are any, applied. Trades.db and Subtrade.db come from
    // the price database folder.
    void FillWorkOrderTrees(const RepairRecords &merged, const std::filesystem::path &priceFolder);
    void FillMaterialListingTrees(const RepairRecords &merged, const std::filesystem::path &priceFolder);

    // `node` belongs to `tree` (normally TradesInEst): copies it, a trade with its subtrades or one
    // subtrade under its trade, into TradesExcluded.
    void ExcludeTradeNode(const TradeTree &tree, const TradeNode &node);
    // Removes a node of TradesExcluded, and its trade node when that is left without subtrades.
    void IncludeTradeNode(TradeKey key);
    // One pair per subtrade node of TradesExcluded: a trade excluded whole is stored as its subtrades.
    void CollectExcludedTrades();
    bool isExcluded(std::int32_t trade, std::int32_t subtrade) const
    {
        return TradesExcluded.FindTradeNode({trade, subtrade}) != nullptr;
    }

    // The handlers of the dialog. A key press answers whether it consumed the key.
    bool TradesEstKeyPress(TradeTreeId receiver, std::optional<TradeTreeId> focus, char key);
    void SpeedButton1Click();
    void SpeedButton2Click();

    // The keys "Excl" + n + "t" / "s" of the owning form's section. Reading raises
    // platform::ConvertError for a subtrade that is no integer.
    void writeExclusions(files::IniText &options, std::string_view section) const;
    void readExclusions(const files::IniText &options, std::string_view section);

private:
    void applyExcludedList();
    void showExcluded();
    TradeTree &tree(TradeTreeId id) { return id == TradeTreeId::TradesInEst ? TradesInEst : TradesExcluded; }
};

} // namespace contractor
