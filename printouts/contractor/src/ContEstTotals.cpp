/*
 * Works out and prints the totals block of a Condensed estimate. totalsFigures gathers the
 * estimate row's amounts, the option boxes and the excluded trades' sums into one TotalsFigures,
 * and two plain functions read it: TotalsRowsReserved for the lines to keep free,
 * EstimateTotalsRows for the labelled rows. MasterShell1GroupAfterLast uses the first to place the
 * block at the foot of the page, then has the second's rows printed. m_totalsRowStyle and
 * RowDeduct carry a row's rule and parentheses to PrintTotalsRow, so they are set before each
 * call. A row added to one function needs its line in the other.
 */
#include "ContEstTotals.h"
#include "ContractorPrintShared.h"
#include "TForm_ContEstPrint.h"

#include <core/ClaimTables.h>
#include <core/Coverages.h>
#include <core/EstimateRecalc.h>
#include <core/Misc_Funcs.h>
#include <report/Canvas.h>
#include <text/Format.h>

namespace contractor {

namespace {

// Has to keep up with the height of PrintSignatureBlock, or the sign-off outgrows the lines kept
// free for it.
constexpr int SignOffLines = 13;

// One non-zero field is enough, so the sales tax row prints even when ST_RCV is 0 but ST_ACV is
// not.
bool anyOf(db::Dataset &row, std::initializer_list<const char *> fields)
{
    for (const char *field : fields) {
        if (amountOf(row, field) != 0)
            return true;
    }
    return false;
}

} // namespace

// total runs down the rows, so the order of the blocks is the order of the arithmetic. On a
// building, 1000 of items, 100 overhead, 100 profit and a shown deductible of 500 give the rows
// 1000, 100, 100, 1200, 1200, 500 and a final 700.
std::vector<TotalsRow> EstimateTotalsRows(const TotalsFigures &f)
{
    const bool contents = f.kind == EstimateKind::Contents;
    std::vector<TotalsRow> rows;
    double total = f.rcv;
    rows.push_back({contents ? "Inventory Item Total" : "Line Item Total", total});
    if (f.overhead != 0 || f.profit != 0) {
        // These two rows leave total alone: with 1000 in all and 200 excluded the subtotal shows
        // 800, yet overhead and profit are added to 1000.
        if (f.excludedTrades) {
            rows.push_back({"Less Non-OHP Trades", f.excludedRcv});
            rows.push_back({"SubTotal For OHP", total - f.excludedRcv});
        }
        if (f.variableOverhead) {
            rows.push_back(
                {"General Contractor's Overhead (" + core::FormatFixed(1, 1, f.overheadPercent) + "%)", f.overhead});
            rows.push_back(
                {"General Contractor's Profit (" + core::FormatFixed(1, 1, f.profitPercent) + "%)", f.profit});
        } else {
            rows.push_back({"General Contractor's Overhead", f.overhead});
            rows.push_back({"General Contractor's Profit", f.profit});
        }
        total += f.overhead + f.profit;
        rows.push_back({"Estimate Total With Overhead and Profit", total});
    }
    if (!contents && f.additionalItems) {
        rows.push_back({"Additional Items Total", f.additionalRcv});
        total += f.additionalRcv;
    }
    if (f.salesTax) {
        rows.push_back({"Applicable Sales Tax", f.salesTaxRcv});
        total += f.salesTaxRcv;
    }
    if (f.privilegeTax > 0) {
        rows.push_back({f.privilegeTaxOverride
                ? std::string("Arizona Transaction Privilege Tax ($)")
                : "Arizona Transaction Privilege Tax (" + text::Format("%.3f", {f.privilegeTaxPercent}) + "%)",
            f.privilegeTax});
        total += f.privilegeTax;
    }
    if (f.deductible != 0 && f.showDeductible) {
        rows.push_back({contents ? "Gross Contents Loss" : "Estimate Grand Total", total});
        // The amount stays positive; the deduction flag puts it in parentheses, and the
        // subtraction is made on total.
        rows.push_back({contents ? "Less Deductible/Participation" : "Less Deductible Amount", f.deductible, true});
        total -= f.deductible;
    }
    // A deductible above the loss, say 1000 against 800, ends in a final total of 0, not -200.
    if (total < 0)
        total = 0;
    const char *finalLabel = contents ? "INVENTORY FINAL TOTAL"
        : f.kind == EstimateKind::Aps ? "APS FINAL TOTAL"
                                      : "BUILDING ESTIMATE FINAL TOTAL";
    rows.push_back({finalLabel, total, false, true});
    return rows;
}

// Counts from the figures without building the rows. The building example of EstimateTotalsRows
// takes 1 + 3 + 1 + 1 = 6 lines, then 1 more without the sign-off, making 7, or 13 more with it,
// making 19.
int TotalsRowsReserved(const TotalsFigures &f, bool signOff)
{
    const bool contents = f.kind == EstimateKind::Contents;
    int count = 1;
    if (f.overhead != 0 || f.profit != 0) {
        count += f.excludedTrades ? 2 : 0;
        count += f.overhead != 0 ? 1 : 0;
        count += f.profit != 0 ? 1 : 0;
        count += 1;
    }
    if (!contents && f.additionalItems)
        ++count;
    if (f.salesTax)
        ++count;
    if (f.privilegeTax > 0)
        ++count;
    if (contents)
        ++count;
    if (f.deductible != 0 && f.showDeductible)
        ++count;
    ++count;
    return count + (signOff ? SignOffLines : 1);
}

// Reads everything anew on each call. The block calls it once to count and once to print, so the
// estimate row must not change in between, or the reserved lines no longer fit the rows.
TotalsFigures TForm_ContEstPrint::totalsFigures()
{
    db::Dataset &row = estimateRow();
    TotalsFigures f;
    f.kind = !core::IsNonContentsEstimate() ? EstimateKind::Contents
        : core::IsAPSEstimate()             ? EstimateKind::Aps
                                            : EstimateKind::Building;
    f.rcv = amountOf(row, "RCV");
    f.overhead = amountOf(row, "O_RCV");
    f.profit = amountOf(row, "P_RCV");
    f.overheadPercent = amountOf(row, "O_Percent");
    f.profitPercent = amountOf(row, "P_Percent");
    f.variableOverhead = row.fieldByName("IsOpVariable").asBoolean();
    f.additionalItems = anyOf(row, {"ADD_RCV", "ADD_rec", "ADD_non", "ADD_ACV"});
    f.additionalRcv = amountOf(row, "ADD_RCV");
    f.salesTax = anyOf(row, {"ST_RCV", "ST_rec", "ST_non", "ST_ACV"});
    f.salesTaxRcv = amountOf(row, "ST_RCV");
    f.privilegeTax = amountOf(row, "APT_RCV");
    f.privilegeTaxOverride = row.fieldByName("APT_OR").asBoolean();
    f.privilegeTaxPercent = amountOf(row, "APT_Percent");
    // One document, one deductible: the cover and total pages take the user's figure only when it
    // overrides the coverage's.
    f.deductible = row.fieldByName("ORDeductible").asBoolean() ? amountOf(row, "UserDeductible")
                                                               : core::GetCoverageLimitAndDeductible().deductible;
    // A checked box shows the deductible, whatever the control's name suggests.
    f.showDeductible = CB_NoDeduct->isChecked();
    estimate::ScopedTable trades(row.databaseName(), "Trades.db");
    const core::TradeTotals excluded =
        core::GetExcludedTradeTotals(core::TradePart::ExcludedOnly, trades.open(), core::AllTrades);
    trades.close();
    f.excludedRcv = excluded.RCV;
    // The last two figures are added before the test, so 50 and -50 count as nothing excluded.
    f.excludedTrades = excluded.RCV != 0 || excluded.ACV != 0 || excluded.NonRecoverable + excluded.Recoverable != 0;
    return f;
}

int TForm_ContEstPrint::CountTotalsRows(report::Canvas &)
{
    return TotalsRowsReserved(totalsFigures(), CBSOff->isChecked());
}

void TForm_ContEstPrint::MasterShell1GroupAfterLast(report::Canvas &report)
{
    if (format() != ContEstFormat::Condensed || !CBEst->isChecked())
        return;
    int needed = CountTotalsRows(report);
    // More lines than needed must be left, as the border row below takes one too: with 7 needed, 7
    // left start a new page and 8 do not.
    if (report.linesLeft() <= needed)
        report.newPage();
    ++needed;
    const double width = report.pageWidth() - (report.marginLeft() + report.marginRight());
    report.clearTabs();
    report.setTabs(report::TabSet().addAt(report.marginLeft(), width, report::Justify::Left,
        report::BoxLine::Left | report::BoxLine::Right | report::BoxLine::Top, 0, 0));
    report.printTab("");
    report.newLine();
    report.clearTabs();
    report.setTabs(report::TabSet().addAt(
        report.marginLeft(), width, report::Justify::Left, report::BoxLine::Left | report::BoxLine::Right, 0, 0));
    // Empty rows carry the box's sides down to the block. With needed raised from 7 to 8 and 19
    // lines left, 11 rows print; with 8 or fewer left, none do.
    while (report.linesLeft() > needed) {
        report.printTab("");
        report.newLine();
    }
    // Saves the filler's tabs, since restoreTabs replaces them with the block's columns; popTabs
    // brings them back.
    report.pushTabs();
    FreshPage = 0;
    report.restoreTabs(TotalsBlockSet);
    PrintEstimateTotals(report);
    report.popTabs();
}

void TForm_ContEstPrint::PrintEstimateTotals(report::Canvas &report)
{
    report.setBold(false);
    // First and Last never fall on the same row, as EstimateTotalsRows returns at least the item
    // total and the final total.
    m_totalsRowStyle = TotalsRowStyle::First;
    for (const TotalsRow &row : EstimateTotalsRows(totalsFigures())) {
        if (row.last) {
            report.setBold(true);
            m_totalsRowStyle = TotalsRowStyle::Last;
        }
        {
            const estimate::RowFlagScope deduct(RowDeduct, row.deduction ? 1 : 0);
            PrintTotalsRow(report, row.label, row.amount, 0, 0);
        }
        m_totalsRowStyle = TotalsRowStyle::Middle;
    }
    report.setBold(false);
    if (CBSOff->isChecked())
        PrintSignatureBlock(report);
}

void TForm_ContEstPrint::PrintTotalsRow(report::Canvas &report, const std::string &label, double RCV, double, double)
{
    // The first row closes the box above it, the last one the block below it.
    report::TabSet tabs = report.tabs();
    if (m_totalsRowStyle != TotalsRowStyle::Middle) {
        const report::BoxLine extra =
            m_totalsRowStyle == TotalsRowStyle::First ? report::BoxLine::Top : report::BoxLine::Bottom;
        report::TabSet lined;
        // The extra line is joined to those a stop already has, so its other borders stay.
        for (report::TabStop stop : tabs.stops()) {
            stop.lines = stop.lines | extra;
            lined.add(stop);
        }
        tabs = lined;
    }
    report.pushTabs();
    report.setTabs(tabs);
    // Other cost options leave out label and amount, but the row still takes its line.
    if (CostOption != 0) {
        report.printTab(BlankTabRow);
    } else {
        const std::string amount = text::Format("%m", {RCV});
        report.printTab(label);
        // Empty cells stand in for the columns between label and amount, and must match the tab
        // stops or the amount lands in the wrong column. On a building with CBNoUnitCost unchecked
        // and CBor and CBELM checked, 1 + 1 + 3 = 5 are printed.
        if (m_contents) {
            report.printTab("");
            report.printTab("");
        }
        if (!CBNoUnitCost->isChecked())
            report.printTab("");
        if (CBor->isChecked() || CBGMT->isChecked())
            report.printTab("");
        if (!m_contents && CBELM->isChecked()) {
            for (int cell = 0; cell < 3; ++cell)
                report.printTab("");
        }
        report.printFigure(RowDeduct ? "(" + amount + ")" : amount);
        if (!m_contents && CBCSI->isChecked())
            report.printTab("");
    }
    report.newLine();
    report.popTabs();
}

} // namespace contractor
