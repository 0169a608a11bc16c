// The totals block that closes the estimate body: from the line-item totals through overhead and
// profit, additions and taxes to the grand total, less salvage and deductible, to the final totals;
// and the sign-off box under it.
#include "EstimateLayout.h"
#include "EstimatePrintShared.h"
#include "EstimateTables.h"
#include "TForm_EstimatePrint.h"
#include "estimate/AppendixWalks.h"

#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>
#include <core/Coverages.h>
#include <core/EstimateRecalc.h>
#include <core/EstimateTotals.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <text/Format.h>

#include <algorithm>

namespace estimate {

namespace {

constexpr int TotalsSet = 10;
// These two values are matched against SubEstimateType in subest.db, so they must stay equal to
// what the table stores.
constexpr int MoldSubEstimate = 1;
constexpr int NonMoldSubEstimate = 2;
// Lines that countTotalsWalk reserves for the signature block when CBSOff is checked; a taller
// block needs a larger number here.
constexpr int SignOffLines = 12;

// Selects the line PrintTotalsRow forces on its cells. RuleOwn forces nothing and leaves the cells
// the lines of their tabs.
enum Rule : std::uint8_t { RuleTop = 0, RuleOwn = 1, RuleBottom = 2 };

Amounts amountsOf(const core::TradeTotals &totals)
{
    // The initialisation is positional and ACV comes last, after both depreciation parts; another
    // order would silently swap figures.
    return {totals.RCV, totals.Recoverable, totals.NonRecoverable, totals.ACV};
}

// Takes the left side by value and subtracts field by field, so the caller's amounts stay
// unchanged.
Amounts operator-(Amounts whole, const Amounts &part)
{
    whole.rcv -= part.rcv;
    whole.recoverable -= part.recoverable;
    whole.nonRecoverable -= part.nonRecoverable;
    whole.acv -= part.acv;
    return whole;
}

// The excluded trades: the line item's totals carry them, but no overhead and profit does.
bool hasExcludedTrades(const Amounts &excluded)
{
    // Both the printing and the counting walk ask this, which keeps the three rows for excluded
    // trades in step between them.
    return excluded.rcv != 0 || excluded.acv != 0 || excluded.depreciation() != 0;
}

} // namespace

// Everything one totals walk needs, read up front so that printing and counting decide from the
// same values. A sub-estimate starts from the estimate's figures and then has its amounts
// replaced.
struct TForm_EstimatePrint::TotalsFigures
{
    bool contents = false;
    bool aps = false;
    Amounts lineItems;
    Amounts overhead;
    Amounts profit;
    Amounts additional;
    Amounts salesTax;
    Amounts apt;
    Amounts excluded;
    // Decides only whether the overhead and profit labels show their percentages; the amounts are
    // read ready-made, not computed from the rates.
    bool variableOp = false;
    double overheadPercent = 0;
    double profitPercent = 0;
    bool aptAsAmount = false;
    double aptPercent = 0;
    int salesTaxMethod = 0;
    double salvage = 0;
    double deductible = 0;
    double nonDeductible = 0;

    // Either amount is enough to bring in the whole overhead and profit section, and showZero
    // forces it even when both are zero.
    bool printsOverheadAndProfit(bool showZero) const { return showZero || overhead.rcv != 0 || profit.rcv != 0; }
};

// Takes the row as a parameter because it serves both the estimate row and a subest.db row, so
// both must carry these column names. It sets the six amounts taken from the row and leaves the
// excluded trades, rates and deductions alone.
void TForm_EstimatePrint::readTotalsAmounts(db::Dataset &row, TotalsFigures &figures)
{
    figures.lineItems = {row.fieldByName("RCV").asFloat(), row.fieldByName("Recoverable").asFloat(),
        row.fieldByName("Nonrecoverable").asFloat(), row.fieldByName("ACV").asFloat()};
    figures.overhead = amountsOf(row, "O_");
    figures.profit = amountsOf(row, "P_");
    figures.additional = amountsOf(row, "ADD_");
    figures.salesTax = amountsOf(row, "ST_");
    figures.apt = amountsOf(row, "APT_");
}

TForm_EstimatePrint::TotalsFigures TForm_EstimatePrint::readTotalsFigures()
{
    db::Dataset &row = estimateRow();
    TotalsFigures figures;
    figures.contents = !core::IsNonContentsEstimate();
    figures.aps = core::IsAPSEstimate();
    readTotalsAmounts(row, figures);
    figures.variableOp = row.fieldByName("IsOpVariable").asBoolean();
    figures.overheadPercent = row.fieldByName("O_Percent").asFloat();
    figures.profitPercent = row.fieldByName("P_Percent").asFloat();
    figures.aptAsAmount = row.fieldByName("APT_OR").asBoolean();
    figures.aptPercent = row.fieldByName("APT_Percent").asFloat();
    figures.salesTaxMethod = row.fieldByName("NewSTMethod").asInteger();
    // The user's salvage replaces the stored one only while its override flag is set; the
    // deductible below follows the same pattern, with the coverage as its fallback.
    figures.salvage = row.fieldByName("ORSalvage").asBoolean() ? row.fieldByName("UserSalvage").asFloat()
                                                               : row.fieldByName("Salvage").asFloat();
    figures.deductible = row.fieldByName("ORDeductible").asBoolean() ? row.fieldByName("UserDeductible").asFloat()
                                                                     : core::GetCoverageLimitAndDeductible().deductible;
    figures.nonDeductible = row.fieldByName("RemovalProtection").asFloat();
    figures.excluded = amountsOf(excludedTradeTotals());
    return figures;
}

const core::TradeTotals &TForm_EstimatePrint::excludedTradeTotals()
{
    // The trades table is read on the first call and the result kept in the member. Later calls
    // return that result, so a change to Trades.db is not seen while the member holds a value.
    if (!m_excludedTotals) {
        ScopedTable trades(estimateRow().databaseName(), "Trades.db");
        m_excludedTotals = core::GetExcludedTradeTotals(core::TradePart::ExcludedOnly, trades.open(), core::AllTrades);
        trades.close();
    }
    return *m_excludedTotals;
}

// Gives the figures for the mold or non-mold part, or nullopt when the estimate has no such
// sub-estimate. Callers then print nothing and count zero rows.
std::optional<TForm_EstimatePrint::TotalsFigures> TForm_EstimatePrint::readSubEstimateFigures(TotalsVariant variant)
{
    db::Dataset &estimate = estimateRow();
    const int kind = variant == TotalsVariant::Mold ? MoldSubEstimate : NonMoldSubEstimate;
    ScopedTable subEstimates(estimate.databaseName(), "subest.db");
    subEstimates.open();
    // For estimate 42 and the mold variant the filter reads "(EstimateID = 42) and
    // (SubEstimateType = 1 )".
    db::Dataset &row = subEstimates.filter("(EstimateID = "
        + std::to_string(estimate.fieldByName("UniqueTransaction").asInteger()) + ") and (SubEstimateType = "
        + std::to_string(kind) + " )");
    if (row.eof()) {
        subEstimates.close();
        return std::nullopt;
    }
    // Settings, rates and the claim's deductions stay the estimate's; only the amounts are the pass's.
    TotalsFigures figures = readTotalsFigures();
    // Must follow readTotalsFigures, which fills the same amounts from the estimate row, and must
    // come before the close because the row belongs to this table.
    readTotalsAmounts(row, figures);
    subEstimates.close();
    // MoldTotals has to be built before this point; it is dereferenced below to pick out the mold
    // share of the excluded trades. The check comes after the row test, so an estimate without the
    // sub-estimate does not throw.
    if (!MoldTotals)
        throw platform::DatabaseError("The mold totals of the estimate were not built for its sub-estimate totals");
    ScopedTable trades(estimate.databaseName(), "Trades.db");
    const Amounts mold = amountsOf(
        core::SumExcludedTradeTotals(core::TradePart::ExcludedOnly, trades.open(), core::AllTrades, *MoldTotals));
    trades.close();
    // The non-mold share is the remainder: with 500 excluded in all and 120 of it mold, the
    // non-mold block gets 380, so the two shares add up to the estimate's figure.
    figures.excluded = variant == TotalsVariant::Mold ? mold : figures.excluded - mold;
    return figures;
}

// Prints one row of the block. Besides its arguments it obeys three members set by the walk:
// RowRule for the forced line, RowDeduct for brackets and RowBlankZero for hiding zeros. Callers
// pass deductions as plain amounts, since the brackets are added here.
void TForm_EstimatePrint::PrintTotalsRow(
    report::Canvas &report, const std::string &Label, double RCV, double Depreciation, double ACV)
{
    // When costs are not shown, label and figures become empty but every cell is still printed, so
    // the row keeps its place and lines.
    const bool shown = RGCosts->ItemIndex() == CostShown;
    const auto amount = [this](double value) { return RowDeduct ? "(" + MoneyText(value) + ")" : MoneyText(value); };
    const auto figure = [&](double value) {
        return shown && !(RowBlankZero && value == 0) ? amount(value) : std::string();
    };
    const auto ruleCell = [&] {
        if (RowRule == RuleTop)
            report.overrideRowLines(report::BoxLine::Top);
        else if (RowRule == RuleBottom)
            report.overrideRowLines(report::BoxLine::Bottom);
    };
    const auto cell = [&](const std::string &text) {
        ruleCell();
        report.printTab(text);
    };
    const auto figureCell = [&](const std::string &text) {
        ruleCell();
        report.printFigure(text);
    };
    // The row closing the block ("Non-Recoverable Depreciation") keeps its tails off the rule under it.
    const bool ruledUnder = RowRule == RuleBottom;
    if (ruledUnder)
        report.setRoomUnderText(report::RuledRowRoom);
    cell(shown ? Label : std::string());
    // Empty cells step over columns the totals do not use. This cell and the two conditional ones
    // must match the columns of the tab set in force, or the figures would land under the wrong
    // headings.
    cell("");
    if (markerColumnPresent())
        cell("");
    figureCell(figure(RCV));
    // A zero depreciation is left blank whatever RowBlankZero says, unlike RCV and ACV.
    figureCell(shown && Depreciation != 0 ? amount(Depreciation) : std::string());
    if (LineItemOptions.CBDep)
        cell("");
    figureCell(figure(ACV));
    report.newLine();
    // Undoes the setting made above, which would otherwise carry over to whatever is printed next.
    if (ruledUnder)
        report.setRoomUnderText(0);
}

void TForm_EstimatePrint::PrintEstimateTotals(report::Canvas &report)
{
    printTotalsWalk(report, readTotalsFigures(), TotalsVariant::Estimate);
}

void TForm_EstimatePrint::PrintMoldEstimateTotals(report::Canvas &report)
{
    const std::optional<TotalsFigures> figures = readSubEstimateFigures(TotalsVariant::Mold);
    if (!figures)
        return;
    // Held in a local so that the mold shade colour applies to the whole walk and ends with this
    // function.
    const TabShadeColorScope shade(report, MoldShadeColor);
    printTotalsWalk(report, *figures, TotalsVariant::Mold);
}

void TForm_EstimatePrint::PrintNonMoldEstimateTotals(report::Canvas &report)
{
    const std::optional<TotalsFigures> figures = readSubEstimateFigures(TotalsVariant::NonMold);
    if (!figures)
        return;
    const TabShadeColorScope shade(report, NonMoldShadeColor);
    printTotalsWalk(report, *figures, TotalsVariant::NonMold);
}

// Builds the label from the word in ClmBrkOut. If that holds "Mold", a building estimate gets
// "Mold Grand Totals" and "Non-Mold Grand Totals", while contents get "Gross Mold Loss" and "Gross
// Non-Mold Loss". The whole estimate does not use the word.
std::string TForm_EstimatePrint::grandTotalLabel(bool contents, TotalsVariant variant) const
{
    const std::string word = estimateRow().fieldByName("ClmBrkOut").asString();
    switch (variant) {
    case TotalsVariant::Mold:
        return contents ? "Gross " + word + " Loss" : word + " Grand Totals";
    case TotalsVariant::NonMold:
        return contents ? "Gross Non-" + word + " Loss" : "Non-" + word + " Grand Totals";
    case TotalsVariant::Estimate:
        break;
    }
    return contents ? "Gross Contents Loss" : "Estimate Grand Totals";
}

std::string TForm_EstimatePrint::finalTotalsLabel(bool contents, bool aps, TotalsVariant variant) const
{
    // Contents wins over APS, so an APS estimate that is also contents is headed INVENTORY.
    const std::string kind = contents ? "INVENTORY" : aps ? "APS" : "BUILDING";
    const std::string word = estimateRow().fieldByName("ClmBrkOut").asString();
    switch (variant) {
    case TotalsVariant::Mold:
        return kind + " " + word + " TOTALS";
    case TotalsVariant::NonMold:
        return kind + " NON-" + word + " TOTALS";
    case TotalsVariant::Estimate:
        break;
    }
    return kind + " FINAL TOTALS";
}

// Prints the block from top to bottom while a running total collects each addition and deduction.
// The order is part of the arithmetic, since each total row shows what has been added so far. Rows
// added or made conditional here also need their line in countTotalsWalk.
void TForm_EstimatePrint::printTotalsWalk(report::Canvas &report, const TotalsFigures &figures, TotalsVariant variant)
{
    const bool wholeEstimate = variant == TotalsVariant::Estimate;
    // The flags are members and the previous walk leaves RowRule at RuleBottom, so they are reset
    // here; the first row then draws the top line of the block.
    RowRule = RuleTop;
    RowDeduct = 0;
    RowBlankZero = 0;
    Amounts running = figures.lineItems;
    const auto row = [&](const std::string &label, const Amounts &amounts) {
        PrintTotalsRow(report, label, amounts.rcv, amounts.depreciation(), amounts.acv);
    };
    const auto runningRow = [&](const std::string &label) { row(label, running); };

    report.setBold(true);
    row(figures.contents ? "Inventory Item Totals" : "Repair Item Totals", figures.lineItems);
    RowRule = RuleOwn;
    report.setBold(false);

    if (figures.printsOverheadAndProfit(ShowZeroOP != 0)) {
        const bool excluded = hasExcludedTrades(figures.excluded);
        if (excluded) {
            {
                // The inner braces end the scope before the subtotal row, which must print without
                // brackets.
                const RowFlagScope deduct(RowDeduct);
                row("Less Non-OHP Trades", figures.excluded);
            }
            // A copy serves for the subtotal, and running keeps the excluded trades. That is why
            // "Plus Non-OHP Trades" is printed below without being added. With items of 1000, 200
            // of them excluded, and overhead and profit of 80 each, the subtotal shows 800 and the
            // total with OHP 1160.
            Amounts base = running;
            base.rcv -= figures.excluded.rcv;
            base.acv -= figures.excluded.acv;
            PrintTotalsRow(report, "SubTotal For OHP", base.rcv,
                running.depreciation() - figures.excluded.depreciation(), base.acv);
        }
        const auto percentText = [&](double percent) {
            return figures.variableOp ? " (" + core::FormatFixed(1, 1, percent) + "%)" : std::string();
        };
        row("General Contractor's Overhead" + percentText(figures.overheadPercent), figures.overhead);
        row("General Contractor's Profit" + percentText(figures.profitPercent), figures.profit);
        if (excluded)
            row("Plus Non-OHP Trades", figures.excluded);
        running += figures.overhead;
        running += figures.profit;
        runningRow("Estimate Totals With OHP");
    }
    // Contents estimates neither print nor add the additional items, and their count leaves them
    // out too.
    if (!figures.contents && figures.additional.anyNonZero()) {
        row("Additional Items Total", figures.additional);
        running += figures.additional;
    }
    if (figures.salesTax.anyNonZero()) {
        row("Applicable Sales Tax", figures.salesTax);
        running += figures.salesTax;
    } else if (wholeEstimate && figures.contents && figures.salesTaxMethod == SalesTaxIncludedMethod) {
        // Printed with zero amounts and not added, because the unit costs already contain the tax.
        row("Applicable Sales Tax (Included in Unit Cost)", Amounts{});
    }
    // Only a positive RCV prints and adds this tax, whereas sales tax goes in for any nonzero
    // amount; the count uses the same test.
    if (figures.apt.rcv > 0) {
        const std::string label = figures.aptAsAmount
            ? "Arizona Transaction Privilege Tax ($)"
            : "Arizona Transaction Privilege Tax (" + text::Format("%.3f", {figures.aptPercent}) + "%)";
        row(label, figures.apt);
        running += figures.apt;
    }
    runningRow(grandTotalLabel(figures.contents, variant));
    // Limits RCV and ACV alone. The depreciation parts stay as accumulated because the closing
    // rows print them.
    const auto clampAtZero = [&running] {
        running.rcv = std::max(running.rcv, 0.0);
        running.acv = std::max(running.acv, 0.0);
    };
    // A sub-estimate carries none of the claim's deductions: its totals end at its grand total.
    if (!wholeEstimate)
        clampAtZero();

    // Takes the same amount off RCV and ACV and leaves depreciation untouched. The flag scope ends
    // before the subtraction, so only this row is bracketed.
    const auto deduction = [&](const std::string &label, double amount) {
        {
            const RowFlagScope deduct(RowDeduct);
            PrintTotalsRow(report, label, amount, 0, amount);
        }
        running.rcv -= amount;
        running.acv -= amount;
    };
    if (wholeEstimate && figures.salvage != 0) {
        deduction(figures.contents && CBLessTrades->isChecked() ? "Less Salvage (See Report Attached)" : "Less Salvage",
            figures.salvage);
    }
    if (wholeEstimate && figures.deductible != 0)
        deduction(figures.contents ? "Less Deductible/Participation" : "Policy Deductible", figures.deductible);
    // Has to come after the deductions and before the non-deductible items. With 800 left, a
    // deductible of 1000 gives -200, raised to 0, and 150 of non-deductible items then ends at
    // 150; without the limit the total would be -50.
    if (wholeEstimate)
        clampAtZero();
    if (wholeEstimate && figures.nonDeductible != 0) {
        std::string label = IsFloodClaim ? "Flood Protection" : "Non-Deductible Items";
        if (figures.contents)
            label = IsFloodClaim ? "Plus Removal/Protection" : "Plus Non-Deductible Items";
        PrintTotalsRow(report, label, figures.nonDeductible, 0, figures.nonDeductible);
        running.rcv += figures.nonDeductible;
        running.acv += figures.nonDeductible;
    }

    report.setBold(true);
    // The bottom line belongs to the last row of the block. That is this one unless the
    // depreciation rows follow, in which case the second of them draws it.
    if (!CBrec->isChecked())
        RowRule = RuleBottom;
    PrintTotalsRow(report, finalTotalsLabel(figures.contents, figures.aps, variant), running.rcv, 0, running.acv);
    report.setBold(false);

    if (CBrec->isChecked()) {
        const bool fairMarket = CB_FMV->isChecked();
        // These rows pass zero for RCV and ACV and only the middle column has meaning, so the flag
        // keeps zeros from printing beside it.
        const RowFlagScope blankZero(RowBlankZero);
        PrintTotalsRow(
            report, fairMarket ? "Recoverable Adjustment" : "Recoverable Depreciation", 0, running.recoverable, 0);
        RowRule = RuleBottom;
        PrintTotalsRow(report, fairMarket ? "Non-Recoverable Adjustment" : "Non-Recoverable Depreciation", 0,
            running.nonRecoverable, 0);
    }
    if (CBSOff->isChecked())
        PrintSignatureBlock(report);
}

int TForm_EstimatePrint::CountTotalsRows(report::Canvas &)
{
    return countTotalsWalk(readTotalsFigures(), TotalsVariant::Estimate);
}

int TForm_EstimatePrint::CountMoldTotalsRows(report::Canvas &)
{
    const std::optional<TotalsFigures> figures = readSubEstimateFigures(TotalsVariant::Mold);
    // A missing sub-estimate prints nothing, so it reserves nothing.
    return figures ? countTotalsWalk(*figures, TotalsVariant::Mold) : 0;
}

int TForm_EstimatePrint::CountNonMoldTotalsRows(report::Canvas &)
{
    const std::optional<TotalsFigures> figures = readSubEstimateFigures(TotalsVariant::NonMold);
    return figures ? countTotalsWalk(*figures, TotalsVariant::NonMold) : 0;
}

// Works out how many lines the block needs, without printing, so that the caller can break the
// page and pad before the walk starts. For contents with a deductible and sign-off, but no
// overhead, profit, taxes or depreciation rows, it gives 1 + 1 + 1 + 1 + 12 = 16: item totals,
// gross loss, deductible, final totals and sign-off.
int TForm_EstimatePrint::countTotalsWalk(const TotalsFigures &figures, TotalsVariant variant) const
{
    const bool showZero = ShowZeroOP != 0;
    const bool recoverableRows = CBrec->isChecked();
    int rows = 1;
    if (figures.printsOverheadAndProfit(showZero)) {
        // Counted as the layout has always reserved them: a lone profit row is not counted, nor
        // a lone overhead row.
        rows += hasExcludedTrades(figures.excluded) ? 3 : 0;
        rows += showZero || figures.overhead.rcv != 0 ? 1 : 0;
        rows += showZero || figures.profit.rcv != 0 ? 1 : 0;
        // The "Estimate Totals With OHP" row, which closes the section whenever it prints.
        rows += 1;
    }
    if (variant != TotalsVariant::Estimate) {
        // The sub-estimate blocks reserve their additions, taxes and grand total whether they print or not.
        rows += figures.contents ? 3 : 3 + (recoverableRows ? 1 : 0);
        // The recoverable and non-recoverable rows that follow the final totals.
        rows += recoverableRows ? 2 : 0;
    } else if (figures.contents) {
        rows += figures.salesTax.anyNonZero() ? 1 : 0;
        rows += figures.apt.rcv > 0 ? 1 : 0;
        rows += 1;
        rows += figures.salvage != 0 ? 1 : 0;
        rows += figures.deductible != 0 ? 1 : 0;
        rows += figures.nonDeductible != 0 ? 1 : 0;
        rows += recoverableRows ? 2 : 0;
    } else {
        rows += figures.additional.anyNonZero() ? 1 : 0;
        rows += figures.salesTax.anyNonZero() ? 1 : 0;
        rows += figures.apt.rcv > 0 ? 1 : 0;
        rows += figures.salvage != 0 ? 1 : 0;
        rows += figures.deductible != 0 ? 1 : 0;
        rows += recoverableRows ? 1 : 0;
        rows += figures.nonDeductible != 0 ? 1 : 0;
        rows += recoverableRows ? 2 : 0;
    }
    rows += 1;
    // Without a sign-off one line is still reserved below the final totals.
    rows += CBSOff->isChecked() ? SignOffLines : 1;
    return rows;
}

// Closes the body in a fixed order: count the rows, break the page if they do not fit, pad down to
// the block, then print it. The pass flags choose the variant for counting and printing alike, so
// both branches must test them in the same order.
void TForm_EstimatePrint::MasterShell1GroupAfterLast(report::Canvas &report)
{
    // The Formal format has no end totals in the first run; the passes always close with theirs.
    const bool pass = MoldPass || NonMoldPass;
    if (!pass && (format() == EstimateFormat::Formal || !CBEst->isChecked()))
        return;
    int rows = 0;
    if (MoldPass)
        rows = CountMoldTotalsRows(report);
    else if (NonMoldPass)
        rows = CountNonMoldTotalsRows(report);
    else
        rows = CountTotalsRows(report);
    // Equality also breaks the page, because padToTotalsBlock always prints at least one row. With
    // 16 rows and 16 lines left, that row would leave only 15.
    if (rows >= report.linesLeft())
        report.newPage();
    padToTotalsBlock(report, rows);
    report.pushTabs();
    PageEmpty = 0;
    // Must follow the padding, which works with its own tab, and precede the walk, whose cells
    // rely on this set. The push and pop around it give the body its tabs back.
    report.restoreTabs(TotalsSet);
    if (MoldPass)
        PrintMoldEstimateTotals(report);
    else if (NonMoldPass)
        PrintNonMoldEstimateTotals(report);
    else
        PrintEstimateTotals(report);
    report.popTabs();
}

// Empty boxed rows push the block down so that it ends at the foot of the page.
void TForm_EstimatePrint::padToTotalsBlock(report::Canvas &report, int rows)
{
    report.pushTabs();
    report.clearTabs();
    const double width = report.pageWidth() - (report.marginLeft() + report.marginRight());
    // One tab across the full width between the margins, with only side lines, so that the empty
    // rows look like a single open box.
    report.setTabs(report::TabSet().addAt(
        report.marginLeft(), width, report::Justify::Left, report::BoxLine::Left | report::BoxLine::Right, 0, 0));
    // Applies to the first padding row, which also gets a top line to close off the body above.
    report.overrideRowLines(report::BoxLine::Left | report::BoxLine::Right | report::BoxLine::Top);
    report.printTab("");
    report.newLine();
    // Each pass uses up a line, which is what ends the loop. With 16 rows and 30 lines left, the
    // first row leaves 29 and the loop stops at 17, one line more than the block needs.
    while (rows + 1 < report.linesLeft()) {
        report.printTab("");
        report.newLine();
    }
    report.popTabs();
}

void TForm_EstimatePrint::PrintSignatureBlock(report::Canvas &report)
{
    SignOffVariant variant;
    variant.shade = HeaderShadePercent;
    // The qualification is needed: inside this member the plain name finds the member itself and
    // hides the namespace function.
    estimate::PrintSignatureBlock(report, variant);
}

} // namespace estimate
