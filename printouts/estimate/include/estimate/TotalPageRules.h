// What the total pages of both estimate printouts, the insurer's and the contractor's, decide alike:
// the page's frame, the texts of its head, the figures and labels of the rows both print, and where
// the sign-off box sits. The pages differ in their columns and rows; a rule written here holds for
// both.
#pragma once

#include <estimate/EstimateKit.h>

#include <core/EstimateRecalc.h>
#include <db/Dataset.h>

#include <string>

namespace report {
class Canvas;
class MemoBuffer;
}

namespace estimate {

// The frame of the page from the report's margins as they stand before the head (its new page may
// set others), in the shade given; contents unless the estimate is a building one.
TotalPageFrame TotalPageFrameOf(const report::Canvas &report, int shade);

// The title centred at the page's top.
const char *TotalPageTitle(bool contents);
// The first cell of the heading row under the title, over the labels of the rows.
const char *TotalPageItemsHeading(bool contents);

// The deductible taken off: the user's (UserDeductible) when ORDeductible says so, else the one of
// the claim's coverage.
double TotalPageDeductible(db::Dataset &estimateRow);

// The trades excluded from overhead and profit are taken off and added back only when they have an
// amount.
bool ExcludedTradesApply(const core::TradeTotals &excluded);

// What follows "General Contractor('s) Overhead" or "... Profit": the percentage of the field,
// " (10.0%)", when the estimate's overhead and profit are variable (IsOpVariable); else nothing.
std::string OverheadProfitPercentText(db::Dataset &estimateRow, const char *percentField);

// The label of the Arizona transaction privilege tax row: "($)" when the amount was overridden
// (APT_OR), else its percentage to three places.
std::string PrivilegeTaxLabel(db::Dataset &estimateRow);

// The line under the sales tax row of an estimate taxed by rate (UseRate): the rate and the letters
// of the parts it includes, "Rate: 8.25% (Includes M,L)".
std::string SalesTaxRateText(db::Dataset &estimateRow);

// The notes box, framed from `top` down to 0.05 in above the sign-off box when there is one, else
// above the bottom margin; inches. The notes keep 0.1 in inside its sides, and print in as many
// whole lines of the current font as its height less the gap holds.
double TotalPageNotesBoxHeight(const report::Canvas &report, double top, bool signOff);
void SetTotalPageNotesEdges(const report::Canvas &report, report::MemoBuffer &notes);
int TotalPageNotesLines(const report::Canvas &report, double boxHeight);
inline constexpr double TotalPageNotesGap = 0.05;

// The sign-off box takes the foot of the page: this much above the bottom margin, inches.
inline constexpr double TotalPageSignOffHeight = 2.0;
// The print position on the sign-off box's first row.
void MoveToTotalPageSignOff(report::Canvas &report);

} // namespace estimate
