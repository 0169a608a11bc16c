// Not API: the drawing steps the boxed header blocks share.
#pragma once

#include <report/Canvas.h>

#include <optional>
#include <string>
#include <vector>

namespace printing {

// The boxed blocks' cells, hundredths of an inch.
constexpr int BlockCellMargin = 3;

// A block draws in its own font and tab stops; the caller gets its own back, with the line
// metrics of its font, on every path, since a footer or header may be drawn in the middle of a
// body that goes on with them afterwards.
class BlockStateGuard
{
public:
    explicit BlockStateGuard(report::Canvas &report);
    ~BlockStateGuard();
    BlockStateGuard(const BlockStateGuard &) = delete;
    BlockStateGuard &operator=(const BlockStateGuard &) = delete;

private:
    report::Canvas &m_report;
};

// "Arial" at the size, plain and black, with the line height taken from it.
void setBlockFont(report::Canvas &report, double points);

// A label and its value cell.
struct HeaderCell
{
    std::string label;
    std::string value;

    bool operator==(const HeaderCell &) const = default;
};

// One line of a header box; a row without right cells leaves them unprinted.
struct HeaderRow
{
    HeaderCell left;
    std::optional<HeaderCell> right;

    bool operator==(const HeaderRow &) const = default;
};

// From the box's top edge: each row starts with a new line, so the first lies one line below the
// edge. Every value cell reads ": " and the value.
void printHeaderRows(report::Canvas &report, double left, double top, const std::vector<HeaderRow> &rows);

// The report's margins grow by these amounts and the position moves to the new top-left corner.
void moveBodyBelow(report::Canvas &report, double topGrowth, double bottomGrowth);

} // namespace printing
