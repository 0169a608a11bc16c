// Which trade and subtrade headings a record of the material listing prints, and their texts: the
// decisions of the list walk, apart from the painting so that they are tested alone.
#pragma once

#include "RepairList.h"

#include <optional>
#include <string>

namespace contractor {

// Where a record stands in the walk. `previous` is the last record that was not excluded; the
// record is "first" while no trade heading has printed yet.
struct ListPosition
{
    const TMatLstRepair *previous = nullptr;
    bool first = true;
    bool atPageStart = false;
};

struct ListHeadings
{
    // A blank row separating the record from the previous subtrade.
    bool separator = false;
    std::optional<std::string> trade;
    std::optional<std::string> subtrade;

    bool operator==(const ListHeadings &) const = default;
};

// The names come from the price database; none when it lacks the trade or the subtrade.
std::string TradeHeadingText(const TMatLstRepair &record, const std::optional<std::string> &tradeName);
std::string SubtradeHeadingText(const TMatLstRepair &record, const std::optional<std::string> &tradeName,
    const std::optional<std::string> &subtradeName);

ListHeadings MaterialListHeadings(const TMatLstRepair &record, const ListPosition &position,
    const std::optional<std::string> &tradeName, const std::optional<std::string> &subtradeName);

} // namespace contractor
