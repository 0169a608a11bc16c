// The total page of the contractor estimate: the final replacement-cost total built up row by row
// in one amount column, a framed box of the total-page notes and the reasons for an overridden
// deductible or salvage, and the sign-off box at the foot of the page.
#include "ContAreaBodySteps.h"
#include "ContractorPrintShared.h"
#include "TForm_ContEstPrint.h"

#include <estimate/TotalPageRules.h>

#include <core/ClaimTables.h>
#include <core/Coverages.h>
#include <core/EstimateRecalc.h>
#include <core/Misc_Funcs.h>
#include <report/Canvas.h>
#include <text/Format.h>

#include <algorithm>
#include <optional>

namespace contractor {

namespace {

constexpr int TabMargin = 5; // hundredths of an inch
constexpr double TotalPageAmountWidth = 2.0; // inches
constexpr double LabourColumnWidth = 2.0;
constexpr double RowSize = 12; // points
constexpr double NotesSize = 10;

bool flagOf(db::Dataset &row, const char *field)
{
    return row.fieldByName(field).asBoolean();
}

// Any of RCV, REC, NON and ACV under the prefix passes the test.
template <typename Test> bool anyAmount(db::Dataset &row, const std::string &prefix, Test test)
{
    for (const char *suffix : {"RCV", "REC", "NON", "ACV"}) {
        if (test(row.fieldByName(prefix + suffix).asFloat()))
            return true;
    }
    return false;
}

// A negative amount does not pass here, while anyNonZero accepts it: overhead and profit rows need
// an amount above zero, additional items and sales tax any amount other than zero.
bool anyPositive(db::Dataset &row, const std::string &prefix)
{
    return anyAmount(row, prefix, [](double value) { return value > 0; });
}

bool anyNonZero(db::Dataset &row, const std::string &prefix)
{
    return anyAmount(row, prefix, [](double value) { return value != 0; });
}

// The left cell carries the left line and the right cell the right one, so the two print as one
// box without a line between them. The amount column has a fixed width and the label takes the
// rest.
report::TabSet boxedCells(double left, double width, int shade)
{
    using report::BoxLine;
    const BoxLine topBottom = BoxLine::Top | BoxLine::Bottom;
    return report::TabSet()
        .addAt(left, width - TotalPageAmountWidth, report::Justify::Left, BoxLine::Left | topBottom, TabMargin, shade)
        .add(TotalPageAmountWidth, report::Justify::Right, BoxLine::Right | topBottom, TabMargin, shade);
}

// Has the same widths as boxedCells, so the amounts of the rows line up with the boxed heading and
// the final total.
report::TabSet plainCells(double left, double width)
{
    return report::TabSet()
        .addAt(left, width - TotalPageAmountWidth, report::Justify::Left, report::BoxLine::None, TabMargin, 0)
        .add(TotalPageAmountWidth, report::Justify::Right, report::BoxLine::None, TabMargin, 0);
}

// Keeps a null field apart from one that holds empty text: only null gives no value, which is what
// makes an override's heading stay out below.
std::optional<std::string> memoText(db::Dataset &row, const char *field)
{
    const db::Field value = row.fieldByName(field);
    return value.isNull() ? std::nullopt : std::optional<std::string>(value.asText());
}

void setFontSize(report::Canvas &report, const std::string &name, double size)
{
    report.setFont(name, size);
    report.adjustLine();
}

// Notes that outrun the box are cut to the lines it holds; the override headings print whatever
// room is left, so the reader learns that a reason was given.
void printNotesAndSignOff(TForm_ContEstPrint &form, report::Canvas &report, db::Dataset &row, bool signOff)
{
    const double top = report.y();
    const double height = estimate::TotalPageNotesBoxHeight(report, top, signOff);
    // Totals reaching below the notes area leave a box of no height: nothing to frame.
    if (height > 0) {
        report.pushPosition();
        report.setBrush(report::Brush{});
        report.rectangle(report.marginLeft(), top, report.pageWidth() - report.marginRight(), top + height);
        report.popPosition();
    }
    setFontSize(report, form.ReportFontName, RowSize);
    report.setBold(false);
    report.newLine();

    report::MemoBuffer memo;
    estimate::SetTotalPageNotesEdges(report, memo);
    memo.setText(memoText(row, "TNotes").value_or(std::string()));
    setFontSize(report, form.ReportFontName, NotesSize);
    // One count of free lines shared by the general notes and both override notes; whatever one
    // prints is gone for the next.
    int linesLeft = estimate::TotalPageNotesLines(report, height);
    const auto printLines = [&] {
        // With 4 lines free a note of 6 lines prints 4 and leaves 0. A heading then takes the
        // count to -2, and the lower bound of 0 stops a negative number of lines from being
        // printed or given back.
        const int lines = std::max(0, std::min(report.memoLines(memo), linesLeft));
        linesLeft -= lines;
        if (lines >= 1)
            report.printMemo(memo, lines, report::MemoTabs::Without);
    };
    printLines();
    const auto overrideNotes = [&](const char *flag, const char *field, const char *heading) {
        const std::optional<std::string> why = memoText(row, field);
        // Needs both the override flag and a reason that is not null; a reason still stored while
        // the flag is off does not print.
        if (!flagOf(row, flag) || !why)
            return;
        report.newLine();
        --linesLeft;
        report.setBold(true);
        report.printLeft(heading, report.marginLeft());
        report.newLine();
        --linesLeft;
        report.setBold(false);
        memo.setText(*why);
        printLines();
    };
    overrideNotes("ORDeductible", "WhyORDeductible", " Notes on Deductible");
    overrideNotes("ORSalvage", "WhyORSalvage", " Notes on Salvage");

    if (signOff) {
        estimate::MoveToTotalPageSignOff(report);
        form.PrintSignatureBlock(report);
    }
}

void printDeductionRow(TForm_ContEstPrint &form, report::Canvas &report, const std::string &label, double amount)
{
    // Holds RowDeduct while the row prints, which makes PrintTotalPageRow put the amount in
    // parentheses; the flag lasts only for this scope.
    const estimate::RowFlagScope deduct(form.RowDeduct);
    form.PrintTotalPageRow(report, label, amount);
}

// The excluded trades taken off, and the subtotal overhead and profit are figured on.
void printExcludedRows(TForm_ContEstPrint &form, report::Canvas &report, db::Dataset &row,
    const core::TradeTotals &excluded, const char *lessLabel)
{
    printDeductionRow(form, report, lessLabel, excluded.RCV);
    report.newLine();
    form.PrintTotalPageRow(report, "SubTotal For OHP %", amountOf(row, "RCV") - excluded.RCV);
    report.newLine();
}

// Each row is tested over its four amounts but prints the RCV one. The two tests are separate, so
// profit can print without overhead.
void printOverheadAndProfitRows(TForm_ContEstPrint &form, report::Canvas &report, db::Dataset &row)
{
    if (anyPositive(row, "O_"))
        form.PrintTotalPageRow(report,
            "General Contractor's Overhead" + estimate::OverheadProfitPercentText(row, "O_Percent"),
            amountOf(row, "O_RCV"));
    if (anyPositive(row, "P_"))
        form.PrintTotalPageRow(report,
            "General Contractor's Profit" + estimate::OverheadProfitPercentText(row, "P_Percent"),
            amountOf(row, "P_RCV"));
}

// What the excluded trades or categories are called where they are taken off and added back.
struct ExcludedLabels
{
    const char *less;
    const char *plus;
};

// The excluded trades taken off, overhead and profit, the excluded trades added back, and the line
// items with overhead and profit: the running total from here on.
double printOverheadAndProfitSection(TForm_ContEstPrint &form, report::Canvas &report, db::Dataset &row,
    const core::TradeTotals &excluded, const ExcludedLabels &labels)
{
    // The excluded amount is printed as taken off and then as added back, so it has no effect on
    // the total; both rows depend on the same test and appear together or not at all.
    const bool excludedApply = estimate::ExcludedTradesApply(excluded);
    if (excludedApply)
        printExcludedRows(form, report, row, excluded, labels.less);
    printOverheadAndProfitRows(form, report, row);
    if (excludedApply)
        form.PrintTotalPageRow(report, labels.plus, excluded.RCV);
    report.newLine();
    // Built from the stored amounts and not from the printed rows: 10,000 of items with 1,000 each
    // of overhead and profit gives 12,000, whatever was excluded.
    const double total = amountOf(row, "RCV") + amountOf(row, "O_RCV") + amountOf(row, "P_RCV");
    form.PrintTotalPageRow(report, "Estimate Total With Overhead and Profit", total);
    report.newLine();
    return total;
}

// Whether the sales tax rate goes under the tax row; Left means it is left out, as on the contents
// page, and Shown still needs UseRate.
enum class RateLine { Shown, Left };

// The sales tax added to the total; 0 when the estimate has none.
double printSalesTaxRow(TForm_ContEstPrint &form, report::Canvas &report, db::Dataset &row, RateLine rate)
{
    // Returns the amount for the caller to add to its running total. The test covers all four
    // amounts, so the row can print with an RCV of zero.
    if (!anyNonZero(row, "ST_"))
        return 0.0;
    form.PrintTotalPageRow(report, "Applicable Sales Tax", amountOf(row, "ST_RCV"));
    if (rate == RateLine::Shown && flagOf(row, "UseRate")) {
        report.printTab(estimate::SalesTaxRateText(row));
        report.newLine();
    }
    return amountOf(row, "ST_RCV");
}

double printPrivilegeTaxRow(TForm_ContEstPrint &form, report::Canvas &report, db::Dataset &row)
{
    const double tax = amountOf(row, "APT_RCV");
    if (tax <= 0)
        return 0.0;
    form.PrintTotalPageRow(report, estimate::PrivilegeTaxLabel(row), tax);
    return tax;
}

} // namespace

void TForm_ContEstPrint::PrintSignatureBlock(report::Canvas &report)
{
    estimate::PrintSignatureBlock(report, ContractorSignOff(ReportFontName, HeaderShade));
}

// Prints a label and an amount in the cells in force, so a tab set with two cells must have been
// set first. RowDeduct is read from the form, not passed, and encloses the amount in parentheses.
void TForm_ContEstPrint::PrintTotalPageRow(report::Canvas &report, const std::string &Label, double Amount)
{
    const std::string amount = text::Format("%m", {Amount});
    report.printTab(Label);
    report.printFigure(RowDeduct ? "(" + amount + ")" : amount);
    report.newLine();
}

// Fills in the choices that this printout makes for the shared routine. A checked CB_NoDeduct has
// the deductible printed and taken off the total.
void TForm_ContEstPrint::PrintTotalPage(report::Canvas &report, int Shade)
{
    TotalPageRows rows;
    rows.costBreakdown = RBTC->isChecked();
    rows.privilegeTax = true;
    rows.blankAfterAdditionalItems = true;
    rows.deductible = CB_NoDeduct->isChecked();
    rows.signOff = CBSOff->isChecked();
    printTotalPage(report, Shade, rows);
}

// Runs the page from top to bottom: title and headings, the rows that build up the total, the
// boxed final total, and then notes and sign-off in what is left of the page. The choices in rows
// change which rows appear and whether the deductible is taken off.
void TForm_ContEstPrint::printTotalPage(report::Canvas &report, int Shade, const TotalPageRows &rows)
{
    db::Dataset &row = estimateRow();
    const TotalPageFrame frame = estimate::TotalPageFrameOf(report, Shade);
    const double deductible = estimate::TotalPageDeductible(row);
    estimate::ScopedTable trades(row.databaseName(), "Trades.db");
    const core::TradeTotals excluded =
        core::GetExcludedTradeTotals(core::TradePart::ExcludedOnly, trades.open(), core::AllTrades);

    printTotalPageHead(report, frame);
    // Cleared so that no row starts out in parentheses because of a flag left from earlier
    // printing.
    RowDeduct = 0;
    // Zero turns the deduction off: both row builders leave out its rows when the amount is 0.
    const double shownDeductible = rows.deductible ? deductible : 0;
    const double total = frame.contents ? printContentsTotalRows(report, excluded, rows, shownDeductible)
                                        : printBuildingTotalRows(report, frame, excluded, rows, shownDeductible);
    // A deductible above the total would give a negative result; 400 less 500 prints as 0.
    printFinalTotal(report, frame, std::max(total, 0.0));
    printNotesAndSignOff(*this, report, row, rows.signOff);
    trades.close();
}

void TForm_ContEstPrint::printTotalPageHead(report::Canvas &report, const TotalPageFrame &frame)
{
    if (!FreshPage)
        report.newPage();
    report.clearTabs();
    report.setTabs(boxedCells(frame.left, frame.width, frame.shade));
    setFontSize(report, ReportFontName, RowSize);
    report.setBold(false);
    report.home();
    report.pushFont();
    setFontSize(report, ReportFontName, TitleSize);
    report.setBold(true);
    report.printCenter(estimate::TotalPageTitle(frame.contents), report.pageWidth() / 2);
    Page.setKind(TotalPage);
    FreshPage = 0;
    report.popFont();
    report.adjustLine();
    report.newLine();
    report.newLine();
    report.setBold(true);
    report.printTab(estimate::TotalPageItemsHeading(frame.contents));
    report.printTab("ESTIMATE");
    report.clearTabs();
    report.setTabs(plainCells(frame.left, frame.width));
    report.setBold(false);
    report.newLine();
    report.newLine();
}

// Prints the rows from the line item total down and returns the running total, which
// printTotalPage passes to the final row. The labor, material and equipment rows only break down
// the first amount and add nothing to it.
double TForm_ContEstPrint::printBuildingTotalRows(report::Canvas &report, const TotalPageFrame &frame,
    const core::TradeTotals &excluded, const TotalPageRows &rows, double deductible)
{
    db::Dataset &row = estimateRow();
    const double rcv = amountOf(row, "RCV");
    PrintTotalPageRow(report, "Line Item Total", rcv);
    if (rows.costBreakdown) {
        // The breakdown uses two cells of 2 inches, so its figures end 4 inches from the left edge
        // of the frame; popTabs brings the main columns back.
        report.pushTabs();
        report.clearTabs();
        report.setTabs(
            report::TabSet()
                .addAt(frame.left, LabourColumnWidth, report::Justify::Left, report::BoxLine::None, TabMargin, 0)
                .add(LabourColumnWidth, report::Justify::Right, report::BoxLine::None, TabMargin, 0));
        PrintTotalPageRow(report, "   Labor Total", amountOf(row, "Lab_RCV"));
        PrintTotalPageRow(report, "   Material Total", amountOf(row, "Mat_RCV"));
        PrintTotalPageRow(report, "   Equipment Total", amountOf(row, "Equip_RCV"));
        report.popTabs();
    }
    report.newLine();
    double total =
        printOverheadAndProfitSection(*this, report, row, excluded, {"Less Non-OHP Trades", "Plus Non-OHP Trades"});

    // However many of the additional items, sales tax and privilege tax rows print, at most one
    // blank row follows them.
    bool blankRowDue = false;
    if (anyNonZero(row, "ADD_")) {
        PrintTotalPageRow(report, "Additional Items Total (" + std::to_string(estimate::AdditionalItemCount(row)) + ")",
            amountOf(row, "ADD_RCV"));
        total += amountOf(row, "ADD_RCV");
        blankRowDue = rows.blankAfterAdditionalItems;
    }
    blankRowDue = anyNonZero(row, "ST_") || blankRowDue;
    total += printSalesTaxRow(*this, report, row, RateLine::Shown);
    if (rows.privilegeTax) {
        blankRowDue = amountOf(row, "APT_RCV") > 0 || blankRowDue;
        total += printPrivilegeTaxRow(*this, report, row);
    }
    if (blankRowDue)
        report.newLine();
    // With 12,900 so far and a deductible of 500, the grand total prints as 12,900 and 12,400 is
    // returned. Without a deductible the grand total row is left out, since it would repeat the
    // final total.
    if (deductible != 0) {
        PrintTotalPageRow(report, "Estimate Grand Total", total);
        report.newLine();
        printDeductionRow(*this, report, "Less Deductible Amount", deductible);
        report.newLine();
        total -= deductible;
    }
    return total;
}

// The contents counterpart of printBuildingTotalRows, without the cost breakdown, the additional
// items and the tax rate line.
double TForm_ContEstPrint::printContentsTotalRows(
    report::Canvas &report, const core::TradeTotals &excluded, const TotalPageRows &rows, double deductible)
{
    db::Dataset &row = estimateRow();
    PrintTotalPageRow(report, "Inventory Item Total", amountOf(row, "RCV"));
    report.newLine();
    double total = printOverheadAndProfitSection(
        *this, report, row, excluded, {"Less Non-OHP Categories", "Plus Non-OHP Categories"});

    const bool blankRowDue = anyNonZero(row, "ST_") || (rows.privilegeTax && amountOf(row, "APT_RCV") > 0);
    total += printSalesTaxRow(*this, report, row, RateLine::Left);
    if (rows.privilegeTax)
        total += printPrivilegeTaxRow(*this, report, row);
    if (blankRowDue)
        report.newLine();
    if (deductible != 0) {
        PrintTotalPageRow(report, "Gross Contents Loss", total);
        report.newLine();
        printDeductionRow(*this, report, "Less Deductible/Participation", deductible);
        total -= deductible;
    }
    return total;
}

void TForm_ContEstPrint::printFinalTotal(report::Canvas &report, const TotalPageFrame &frame, double total)
{
    report.newLine();
    report.setBold(true);
    report.clearTabs();
    report.setTabs(boxedCells(frame.left, frame.width, frame.shade));
    // Contents is tested first, so the APS label is used only for an estimate that is not a
    // contents one.
    const char *finalLabel = frame.contents ? "INVENTORY FINAL TOTAL"
        : core::IsAPSEstimate()             ? "APS FINAL TOTAL"
                                            : "BUILDING ESTIMATE FINAL TOTAL";
    PrintTotalPageRow(report, finalLabel, total);
    report.newLine();
    report.setBold(false);
    report.clearTabs();
    report.setTabs(plainCells(frame.left, frame.width));
}

} // namespace contractor
