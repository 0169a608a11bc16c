/*
 * Works out which headings go above one record by comparing its trade and subtrade with the
 * previous record's and looking at its place on the page. Both texts are built first; the
 * comparison then decides whether each is used, and whether it is marked as continued.
 */
#include "MaterialListHeadings.h"

namespace contractor {

std::string TradeHeadingText(const TMatLstRepair &record, const std::optional<std::string> &tradeName)
{
    return std::to_string(record.Trade) + ".0" + " " + tradeName.value_or("Unknown Trade");
}

std::string SubtradeHeadingText(const TMatLstRepair &record, const std::optional<std::string> &tradeName,
    const std::optional<std::string> &subtradeName)
{
    // An unknown trade leaves its subtrade heading empty.
    if (!tradeName)
        return {};
    // Trade 9 and subtrade 3 give "9.3 Name", or "9.3 - Unknown Subtrade" when only the subtrade
    // has no name.
    const std::string number = std::to_string(record.Trade) + "." + std::to_string(record.Subtrade);
    return subtradeName ? number + " " + *subtradeName : number + " - " + "Unknown Subtrade";
}

ListHeadings MaterialListHeadings(const TMatLstRepair &record, const ListPosition &position,
    const std::optional<std::string> &tradeName, const std::optional<std::string> &subtradeName)
{
    ListHeadings headings;
    const std::string tradeText = TradeHeadingText(record, tradeName);
    const std::string subtradeText = SubtradeHeadingText(record, tradeName, subtradeName);
    // With nothing before it, a record gets both headings without suffix or separator, even at the
    // top of a page.
    if (position.first || !position.previous) {
        headings.trade = tradeText;
        headings.subtrade = subtradeText;
        return headings;
    }
    const TMatLstRepair &previous = *position.previous;
    const bool sameTrade = record.Trade == previous.Trade;
    // Subtrades match only within one trade: going from 2.1 to 3.1 prints both headings.
    const bool samePair = sameTrade && record.Subtrade == previous.Subtrade;
    headings.separator = !position.atPageStart && !samePair;
    if (!sameTrade || position.atPageStart)
        headings.trade = sameTrade ? tradeText + ContinuedHeadingSuffix : tradeText;
    if (!samePair || position.atPageStart)
        headings.subtrade = samePair ? subtradeText + ContinuedHeadingSuffix : subtradeText;
    return headings;
}

} // namespace contractor
