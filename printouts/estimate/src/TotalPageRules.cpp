/*
 * Works out the wording, geometry and deductible of an estimate's total page. Each function
 * computes from the estimate row, the canvas or its arguments, and none keeps state between calls.
 * The vertical helpers share the sign-off height and gap constants, so the notes box ends above
 * the place where the sign-off starts.
 */
#include "estimate/TotalPageRules.h"

#include <core/ClaimTables.h>
#include <core/Coverages.h>
#include <core/Misc_Funcs.h>
#include <report/Canvas.h>
#include <text/Format.h>

#include <utility>

namespace estimate {

namespace {

constexpr double PageNotesInset = 0.1; // inches

} // namespace

TotalPageFrame TotalPageFrameOf(const report::Canvas &report, int shade)
{
    return TotalPageFrame{report.marginLeft(), report.pageWidth() - (report.marginLeft() + report.marginRight()), shade,
        !core::IsNonContentsEstimate()};
}

const char *TotalPageTitle(bool contents)
{
    return contents ? "INVENTORY TOTALS" : "ESTIMATE TOTALS";
}

const char *TotalPageItemsHeading(bool contents)
{
    return contents ? "INVENTORY SUMMARY ITEMS" : "ESTIMATE TOTAL PAGE ITEMS";
}

double TotalPageDeductible(db::Dataset &estimateRow)
{
    // Just one side is evaluated, so the coverage lookup runs only when the row does not override
    // the deductible.
    return estimateRow.fieldByName("ORDeductible").asBoolean() ? estimateRow.fieldByName("UserDeductible").asFloat()
                                                               : core::GetCoverageLimitAndDeductible().deductible;
}

bool ExcludedTradesApply(const core::TradeTotals &excluded)
{
    return excluded.RCV != 0 || excluded.ACV != 0 || excluded.Recoverable + excluded.NonRecoverable != 0;
}

std::string OverheadProfitPercentText(db::Dataset &estimateRow, const char *percentField)
{
    if (!estimateRow.fieldByName("IsOpVariable").asBoolean())
        return {};
    // The leading space lets a caller append the result straight to a label; a rate that is not
    // variable gives an empty string.
    return " (" + core::FormatFixed(1, 1, estimateRow.fieldByName(percentField).asFloat()) + "%)";
}

std::string PrivilegeTaxLabel(db::Dataset &estimateRow)
{
    if (estimateRow.fieldByName("APT_OR").asBoolean())
        return "AZ Transaction Privilege Tax ($)";
    return "AZ Transaction Privilege Tax (" + text::Format("%.3f", {estimateRow.fieldByName("APT_Percent").asFloat()})
        + "%)";
}

std::string SalesTaxRateText(db::Dataset &estimateRow)
{
    std::string parts;
    const std::pair<const char *, const char *> flags[] = {
        {"IncMat", "M,"}, {"IncLab", "L,"}, {"IncEquip", "E,"}, {"IncO", "O,"}, {"IncP", "P,"}, {"IncAddon", "A,"}};
    for (const auto &[field, letter] : flags) {
        if (estimateRow.fieldByName(field).asBoolean())
            parts += letter;
    }
    // Each letter brings its own comma, so IncMat and IncO build "M,O," and the last comma is
    // dropped. The guard is needed because pop_back on an empty string is undefined.
    if (!parts.empty())
        parts.pop_back();
    return "Rate: " + core::FormatFixed(1, 2, estimateRow.fieldByName("SalesTaxRate").asFloat()) + "% (Includes "
        + parts + ")";
}

double TotalPageNotesBoxHeight(const report::Canvas &report, double top, bool signOff)
{
    return (report.pageHeight() - report.marginBottom() - top)
        - ((signOff ? TotalPageSignOffHeight : 0) + TotalPageNotesGap);
}

void SetTotalPageNotesEdges(const report::Canvas &report, report::MemoBuffer &notes)
{
    notes.setPrintStart(report.marginLeft() + PageNotesInset);
    // The end is a position measured from the left page edge, not a width.
    notes.setPrintEnd(report.pageWidth() - (report.marginRight() + PageNotesInset));
}

int TotalPageNotesLines(const report::Canvas &report, double boxHeight)
{
    // The cast drops a partial line: 2.5 inches of room at 0.2 a line is 12.5, giving 12.
    return static_cast<int>((boxHeight - TotalPageNotesGap) / report.lineHeight());
}

void MoveToTotalPageSignOff(report::Canvas &report)
{
    // Must use the same height that TotalPageNotesBoxHeight reserves, or notes and sign-off would
    // overlap.
    report.gotoXY(report.marginLeft(), report.pageHeight() - report.marginBottom() - TotalPageSignOffHeight);
    report.newLine();
}

} // namespace estimate
