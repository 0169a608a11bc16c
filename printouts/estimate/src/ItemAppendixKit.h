// What the item appendices share: their amount column and memo inset, the boxed columns from the
// left margin, the appendix fonts, the trade and cell amounts of the
// appendix totals, and the fit rule that carries a line to a new page under the continued title.
#pragma once

#include "EstimateLayout.h"
#include "EstimatePrintShared.h"
#include "EstimateTables.h"
#include "estimate/AppendixWalks.h"

#include <core/EstimateTotals.h>
#include <report/Canvas.h>

#include <initializer_list>

namespace estimate::itemappendix {

inline constexpr double AppendixAmountWidth = 1.5; // inches
inline constexpr double MemoInset = 0.1; // a memo keeps this far inside its cell
inline constexpr int LinesAfterTitle = 2;

using report::BoxLine;
using report::Justify;

inline constexpr BoxLine LeftBox = BoxLine::Left | BoxLine::Top | BoxLine::Bottom;
inline constexpr BoxLine MiddleBox = BoxLine::Top | BoxLine::Bottom;
inline constexpr BoxLine RightBox = BoxLine::Right | BoxLine::Top | BoxLine::Bottom;

struct AppendixColumn
{
    double width;
    Justify justify;
    BoxLine lines = BoxLine::None;
};

// The first column starts at the left margin, each further one where the previous one ends.
inline report::TabSet columnsFrom(
    const report::Canvas &report, std::initializer_list<AppendixColumn> columns, int shade)
{
    report::TabSet tabs;
    bool first = true;
    for (const AppendixColumn &column : columns) {
        if (first)
            tabs.addAt(report.marginLeft(), column.width, column.justify, column.lines, TabMargin, shade);
        else
            tabs.add(column.width, column.justify, column.lines, TabMargin, shade);
        first = false;
    }
    return tabs;
}

inline double printableWidth(const report::Canvas &report)
{
    return report.pageWidth() - (report.marginLeft() + report.marginRight());
}

// A boxed label column taking what three boxed amount columns of the width leave: the appendices'
// title bands.
inline report::TabSet boxedAmountColumns(const report::Canvas &report, double amountWidth, int shade)
{
    return columnsFrom(report,
        {{printableWidth(report) - 3 * amountWidth, Justify::Left, LeftBox}, {amountWidth, Justify::Right, MiddleBox},
            {amountWidth, Justify::Right, MiddleBox}, {amountWidth, Justify::Right, RightBox}},
        shade);
}

inline void useAppendixFont(report::Canvas &report, double size)
{
    report.setFont("Arial", size);
    report.adjustLine();
}

// Every title routine leaves the row font.
inline void useRowFont(report::Canvas &report)
{
    report.setBold(false);
    useAppendixFont(report, RowSize);
}

inline PriceNames::Wording wordingFor(bool contents)
{
    return contents ? PriceNames::Wording::Classifications : PriceNames::Wording::Trades;
}

inline Amounts cellAmounts(int trade, int subtrade)
{
    const core::TKRVEstimate &totals = AppendixTotals();
    return {totals.GetCellRCV(core::AllCategories, trade, subtrade),
        totals.GetCellRecoverable(core::AllCategories, trade, subtrade),
        totals.GetCellNonRecoverable(core::AllCategories, trade, subtrade),
        totals.GetCellACV(core::AllCategories, trade, subtrade)};
}

inline Amounts tradeAmounts(int trade)
{
    const core::TKRVEstimate &totals = AppendixTotals();
    return {totals.GetTradeRCV(core::AllCategories, trade), totals.GetTradeRecoverable(core::AllCategories, trade),
        totals.GetTradeNonRecoverable(core::AllCategories, trade), totals.GetTradeACV(core::AllCategories, trade)};
}

// A line that does not fit goes on a new page under the continued title, and is printed there:
// every line asks for fewer lines than a page holds below its title (notes are cut to the page).
template <class Line, class Title> void printFitting(report::Canvas &report, Line &&line, Title &&continuedTitle)
{
    if (line())
        return;
    report.newPage();
    continuedTitle();
    [[maybe_unused]] const bool printed = line();
}

} // namespace estimate::itemappendix
