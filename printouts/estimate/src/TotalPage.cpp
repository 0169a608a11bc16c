// The total page: the estimate's totals restated in large boxed form with the sales-tax basis and
// the recoverable depreciation box, a framed notes area, and the sign-off box at the foot.
#include "EstimatePrintShared.h"
#include "EstimateTables.h"
#include "TForm_EstimatePrint.h"
#include "estimate/AppendixWalks.h"
#include "estimate/TotalPageRules.h"

#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>
#include <core/Coverages.h>
#include <core/EstimateRecalc.h>
#include <core/Misc_Funcs.h>
#include <dialogs/MessageBox.h>
#include <files/Paths.h>
#include <files/SharedFile.h>
#include <report/Canvas.h>
#include <text/Errors.h>
#include <text/Format.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace estimate {

namespace {

// Width of one amount column; the label column takes what three of them leave of the frame. On a
// frame 7.5 inches wide that is 7.5 - 3 * 1.4 = 3.3 inches. The heading band, the body rows and
// the recoverable box all build on this width, so a change here moves their figures together and
// they stay in line.
constexpr double TotalAmountWidth = 1.4; // inches
constexpr double BandSize = 12; // points
constexpr double NotesSize = 10;
constexpr double SmallSize = 8;

double amountOf(db::Dataset &row, const std::string &name)
{
    return row.fieldByName(name).asFloat();
}

// Works on a copy of the current font and changes only name and size, so a bold state set before
// the call survives it. printTotalPageHead relies on this: it turns bold on first and then sets
// the band's size.
void useArialKeepingStyle(report::Canvas &report, double size)
{
    report::ReportFont font = report.font();
    font.name = "Arial";
    font.size = size;
    report.setFont(font);
}

// Four cells that look like one box: the outer cells carry the left and right lines, and the inner
// ones only top and bottom. The widths must stay equal to those of bodyTabs, or the figures
// between the heading band and the final band no longer stand under their headings.
report::TabSet boxedBand(double left, double width, int shade)
{
    using report::BoxLine;
    const BoxLine topBottom = BoxLine::Top | BoxLine::Bottom;
    return report::TabSet()
        .addAt(left, width - 3 * TotalAmountWidth, report::Justify::Left, BoxLine::Left | topBottom, TabMargin, shade)
        .add(TotalAmountWidth, report::Justify::Right, topBottom, TabMargin, shade)
        .add(TotalAmountWidth, report::Justify::Right, topBottom, TabMargin, shade)
        .add(TotalAmountWidth, report::Justify::Right, BoxLine::Right | topBottom, TabMargin, shade);
}

// The columns of boxedBand without lines or shade, for the rows between the two bands.
report::TabSet bodyTabs(double left, double width)
{
    return report::TabSet()
        .addAt(left, width - 3 * TotalAmountWidth, report::Justify::Left, report::BoxLine::None, TabMargin, 0)
        .add(TotalAmountWidth, report::Justify::Right, report::BoxLine::None, TabMargin, 0)
        .add(TotalAmountWidth, report::Justify::Right, report::BoxLine::None, TabMargin, 0)
        .add(TotalAmountWidth, report::Justify::Right, report::BoxLine::None, TabMargin, 0);
}

report::TabSet recoverableBox(double left, double width, int shade, bool contents)
{
    using report::BoxLine;
    const int amounts = contents ? 3 : 2;
    report::TabSet tabs;
    tabs.addAt(left, width - amounts * TotalAmountWidth, report::Justify::Left, BoxLine::Left, TabMargin, shade);
    for (int column = 0; column < amounts; ++column) {
        tabs.add(TotalAmountWidth, report::Justify::Right, column == amounts - 1 ? BoxLine::Right : BoxLine::None,
            TabMargin, shade);
    }
    return tabs;
}

// Every line the memo has, cut to what the budget still allows. The budget is counted in lines of
// the notes font from the box's top, while the line ends between the parts and the flood notes'
// smaller font move the text down too: the box's bottom edge is the hard limit, so the notes never
// run out of the box or onto a page of their own.
void printBudgeted(report::Canvas &report, report::MemoBuffer &memo, int &budget, double boxBottom)
{
    // Whole lines of the current font that still fit above the bottom edge; the fraction is
    // dropped. The font and the line height must therefore be set before the call.
    const int room = static_cast<int>((boxBottom - report.lineTop()) / report.lineHeight());
    // The smallest of the three limits wins. With a budget of 20 lines, a memo of 12 and room for
    // 15, all 12 are printed and 8 stay in the budget for the notes that follow, since the
    // caller's counter is passed by reference.
    const int lines = std::min({budget, report.memoLines(memo), room});
    budget -= lines;
    if (lines >= 1)
        report.printMemo(memo, lines, report::MemoTabs::Without);
}

// Far above any notes: the total page's notes box holds a few dozen lines, and a file that never
// ends would never be printed.
constexpr std::size_t FloodNotesLimit = 1024 * 1024; // bytes

// The flood notes of the claims database folder; none when the file is missing. Other users share
// the folder: a link, pipe or device in the file's place is refused, said in a box, and prints
// nothing, as a missing file does.
std::optional<std::string> floodNotesText(const std::filesystem::path &file)
{
    // A file error ends here, in the box: the caller gets no text, leaves out the flood notes and
    // goes on with the page.
    try {
        return files::readSharedFile(file, FloodNotesLimit, "notes");
    } catch (const platform::FileError &error) {
        dialogs::showMessage(dialogs::Style::Error, "Error", error.what(), dialogs::Buttons::Ok, dialogs::Button::Ok);
        return std::nullopt;
    }
}

} // namespace

// Moves down by a line of half the current font size. The size is cut to a whole number, so 12
// points give 6 and 11 give 5. The line height follows the font only through adjustLine, which is
// why it is called both after the change and after the font is restored; without the second call
// the next row would keep the small height.
void TForm_EstimatePrint::PrintHalfSpacerLine(report::Canvas &report)
{
    report.pushFont();
    report.setFont(report.font().name, static_cast<int>(report.font().size / 2));
    report.adjustLine();
    report.newLine();
    report.popFont();
    report.adjustLine();
}

// Prints a label and three figures into the four cells of the current tab set, so boxedBand or
// bodyTabs must be active. While RowDeduct is set, figures other than zero are put in brackets; a
// zero is printed plain.
void TForm_EstimatePrint::PrintTotalPageRow3(
    report::Canvas &report, const std::string &Label, double RCV, double Depreciation, double ACV)
{
    const auto amount = [this](double value) {
        return RowDeduct && value != 0 ? "(" + MoneyText(value) + ")" : MoneyText(value);
    };
    report.printTab(Label);
    report.printFigure(amount(RCV));
    report.printFigure(amount(Depreciation));
    report.printFigure(amount(ACV));
    report.newLine();
}

// The form with two figures, for amounts that have no share in the middle column. The empty cell
// keeps the second figure under ACV or FMV; without it the figure would move one column to the
// left.
void TForm_EstimatePrint::PrintTotalPageRow(
    report::Canvas &report, const std::string &Label, double First, double Second)
{
    const auto amount = [this](double value) {
        return RowDeduct && value != 0 ? "(" + MoneyText(value) + ")" : MoneyText(value);
    };
    report.printTab(Label);
    report.printFigure(amount(First));
    report.printTab("");
    report.printFigure(amount(Second));
    report.newLine();
}

// The amounts walk down the page in one value, running: each step prints its rows and returns the
// total with its own amounts included, and the next step starts from that. The steps cannot change
// places, because the subtotals printed on the way show what has been added so far.
void TForm_EstimatePrint::PrintTotalPage(report::Canvas &report, int Shade, bool IsFlood)
{
    db::Dataset &row = estimateRow();
    const TotalPageFrame frame = TotalPageFrameOf(report, Shade);
    const core::TradeTotals &x = excludedTradeTotals();
    // The order of the initializers is rcv, recoverable, nonRecoverable, acv. All four are
    // doubles, so a swapped pair would compile and print wrong columns.
    const Amounts excluded{x.RCV, x.Recoverable, x.NonRecoverable, x.ACV};

    printTotalPageHead(report, frame);
    // The flag is a member shared with other rows of the printout, so it is cleared before the
    // first figures are printed.
    RowDeduct = 0;
    const Amounts lineItems{
        amountOf(row, "RCV"), amountOf(row, "Recoverable"), amountOf(row, "Nonrecoverable"), amountOf(row, "ACV")};
    report.setBold(true);
    printAmountsRow(report, frame.contents ? "Inventory Item Totals" : "Repair Item Totals", lineItems);
    report.setBold(false);
    printTotalPageSpacer(report, frame);

    Amounts running = lineItems;
    running = printOverheadAndProfitRows(report, frame, row, excluded, running);
    running = printAdditionalItemsAndTaxRows(report, frame, row, running);
    // Printed before the deductions: this figure holds line items, overhead and profit, additional
    // items and taxes, but neither salvage nor deductible.
    printAmountsRow(report, frame.contents ? "Gross Contents Loss" : "Estimate Grand Totals", running);
    if (frame.contents) {
        report.newLine();
        report.newLine();
    } else {
        PrintHalfSpacerLine(report);
    }
    running = printDeductionRows(report, frame, row, running, IsFlood);
    printFinalTotals(report, frame, running);
    printTotalPageNotes(report);
}

void TForm_EstimatePrint::printTotalPageHead(report::Canvas &report, const TotalPageFrame &frame)
{
    // The fair market option changes the column headings only; the figures below come from the
    // same fields either way.
    const bool fairMarket = CB_FMV->isChecked();
    // A page on which nothing has been printed yet is used as it is, which avoids an empty sheet
    // ahead of the total page.
    if (!PageEmpty)
        report.newPage();
    report.setBold(true);
    report.clearTabs();
    report.setTabs(boxedBand(frame.left, frame.width, frame.shade));
    useArialKeepingStyle(report, BandSize);
    report.adjustLine();
    report.home();
    report.pushFont();
    report.setFont("Arial", TitleSize);
    report.setBold(true);
    report.adjustLine();
    report.printCenter(TotalPageTitle(frame.contents), report.pageWidth() / 2);
    // Set after the page break, so that the page just ended keeps its own kind. The empty mark is
    // cleared with it, because the title now stands on this page.
    Page.setKind(TotalPage);
    PageEmpty = 0;
    report.popFont();
    report.adjustLine();
    report.newLine();
    report.newLine();
    report.setBold(true);
    report.printTab(TotalPageItemsHeading(frame.contents));
    report.printTab("RCV");
    report.printTab(fairMarket ? "ADJ" : "DIFF");
    report.printTab(fairMarket ? "FMV" : "ACV");
    report.clearTabs();
    report.setTabs(bodyTabs(frame.left, frame.width));
    report.setBold(false);
    report.newLine();
    PrintHalfSpacerLine(report);
}

void TForm_EstimatePrint::printAmountsRow(report::Canvas &report, const std::string &label, const Amounts &amounts)
{
    PrintTotalPageRow3(report, label, amounts.rcv, amounts.depreciation(), amounts.acv);
}

void TForm_EstimatePrint::printTotalPageSpacer(report::Canvas &report, const TotalPageFrame &frame)
{
    // Contents rows are followed by a full empty line where building rows have a half one.
    if (frame.contents)
        report.newLine();
    else
        PrintHalfSpacerLine(report);
}

// Overhead and profit are read from the estimate row, not calculated here. The excluded trades are
// taken off only to show the amount the percentages apply to, and the running total never loses
// them. With 10,000 running, 2,000 excluded and 800 each for overhead and profit, the subtotal
// reads 8,000 and the returned total is 11,600.
Amounts TForm_EstimatePrint::printOverheadAndProfitRows(
    report::Canvas &report, const TotalPageFrame &frame, db::Dataset &row, const Amounts &excluded, Amounts running)
{
    const Amounts overhead = amountsOf(row, "O_");
    const Amounts profit = amountsOf(row, "P_");
    // ShowZeroOP forces the whole block even when both amounts are zero. Otherwise the block is
    // left out and the total is handed back unchanged.
    const bool overheadAndProfit =
        ShowZeroOP || overhead.rcv != 0 || overhead.acv != 0 || profit.rcv != 0 || profit.acv != 0;
    if (!overheadAndProfit)
        return running;
    const bool hasExcluded = ExcludedTradesApply(
        core::TradeTotals{excluded.rcv, excluded.recoverable, excluded.nonRecoverable, excluded.acv});
    if (hasExcluded) {
        {
            // The inner braces end the deduction mark right after this row; the subtotal below
            // would otherwise be printed in brackets too.
            const RowFlagScope deduct(RowDeduct);
            printAmountsRow(
                report, frame.contents ? "Less Excluded O&P Trades" : "Less Excluded O&P Trade(s)", excluded);
        }
        printTotalPageSpacer(report, frame);
        PrintTotalPageRow3(report, "Subtotal For O&P %", running.rcv - excluded.rcv,
            running.depreciation() - excluded.depreciation(), running.acv - excluded.acv);
        printTotalPageSpacer(report, frame);
    }
    printAmountsRow(report, "General Contractor Overhead" + OverheadProfitPercentText(row, "O_Percent"), overhead);
    printAmountsRow(report, "General Contractor Profit" + OverheadProfitPercentText(row, "P_Percent"), profit);
    // Balances the "Less" row above on paper. Nothing is added to running, since the excluded
    // amounts are still in it.
    if (hasExcluded)
        printAmountsRow(report, "Plus Excluded O&P Trades", excluded);
    printTotalPageSpacer(report, frame);
    running += overhead;
    running += profit;
    printAmountsRow(report, frame.contents ? "Contents Estimate with O&P" : "Estimate Totals With O&P", running);
    printTotalPageSpacer(report, frame);
    return running;
}

// Each group that prints sets spacerPending, so one spacer closes the whole set and none appears
// when no group had a row.
Amounts TForm_EstimatePrint::printAdditionalItemsAndTaxRows(
    report::Canvas &report, const TotalPageFrame &frame, db::Dataset &row, Amounts running)
{
    bool spacerPending = false;
    const Amounts additional = amountsOf(row, "ADD_");
    // Additional items are shown and added for building estimates only; on a contents estimate
    // they do not enter this running total.
    if (!frame.contents && additional.anyNonZero()) {
        printAmountsRow(
            report, "Additional Items Totals (" + std::to_string(AdditionalItemCount(row)) + ")", additional);
        running += additional;
        spacerPending = true;
    }
    const Amounts salesTax = amountsOf(row, "ST_");
    if (salesTax.anyNonZero()) {
        printAmountsRow(report, "Applicable Sales Tax", salesTax);
        if (frame.contents)
            printSalesTaxBasis(report, salesTaxBasisText(row));
        else if (row.fieldByName("UseRate").asBoolean())
            printRateLine(report, row);
        running += salesTax;
        spacerPending = true;
    } else if (frame.contents && !row.fieldByName("ORST").asBoolean()
        && row.fieldByName("NewSTMethod").asInteger() == SalesTaxIncludedMethod) {
        printAmountsRow(report, "Applicable Sales Tax", Amounts{});
        printSalesTaxBasis(report, "  <All Sales Tax included in Unit Cost - " + MoneyText(unitCostTaxSum()) + ">");
        spacerPending = true;
    }
    const Amounts apt = amountsOf(row, "APT_");
    // Only the RCV part decides whether this tax appears. The row leaves the middle column empty,
    // while the running total takes the complete amounts.
    if (apt.rcv > 0) {
        PrintTotalPageRow(report, PrivilegeTaxLabel(row), apt.rcv, apt.acv);
        running += apt;
        spacerPending = true;
    }
    if (spacerPending)
        printTotalPageSpacer(report, frame);
    return running;
}

// Takes salvage and deductible off RCV and ACV, stops both at zero and only then adds the
// non-deductible items. With 1,000 running, 200 salvage, a deductible of 1,000 and 150
// non-deductible, the total goes 800, -200, 0, 150. The recoverable and non-recoverable parts are
// not touched, so the box under the final totals shows them as they were before the deductions.
Amounts TForm_EstimatePrint::printDeductionRows(
    report::Canvas &report, const TotalPageFrame &frame, db::Dataset &row, Amounts running, bool IsFlood)
{
    // A salvage amount entered by the user replaces the calculated one when ORSalvage is set; the
    // two are never added.
    const double salvage =
        row.fieldByName("ORSalvage").asBoolean() ? amountOf(row, "UserSalvage") : amountOf(row, "Salvage");
    const double deductible = TotalPageDeductible(row);
    const double nonDeductible = amountOf(row, "RemovalProtection");
    {
        // Brackets apply to the salvage and deductible rows only. The block must end before the
        // "Plus" row, which is an addition.
        const RowFlagScope deduct(RowDeduct);
        if (salvage != 0) {
            PrintTotalPageRow(report,
                frame.contents && CBLessTrades->isChecked() ? "Less Salvage  (See Report Attached)" : "Less Salvage",
                salvage, salvage);
            running.rcv -= salvage;
            running.acv -= salvage;
        }
        if (deductible != 0) {
            PrintTotalPageRow(
                report, frame.contents ? "Less Deductible/Participation" : "Less Deductible", deductible, deductible);
            running.rcv -= deductible;
            running.acv -= deductible;
        }
    }
    // The floor comes before the addition on purpose of the result: a deductible larger than the
    // loss must not eat up the non-deductible items, which are owed in full.
    running.rcv = std::max(running.rcv, 0.0);
    running.acv = std::max(running.acv, 0.0);
    if (nonDeductible != 0) {
        std::string label = IsFlood ? "Plus Removal / Protection" : "Plus Non-Deductible Items";
        if (frame.contents)
            label = IsFlood ? "Plus Removal" : "Plus Non-Deductible Items";
        PrintTotalPageRow(report, label, nonDeductible, nonDeductible);
        running.rcv += nonDeductible;
        running.acv += nonDeductible;
    }
    return running;
}

// Expects the totals after printDeductionRows. The body tabs are replaced by the band's again, so
// the closing band matches the heading. A contents estimate shows two figures here, a building or
// A.P.S. estimate three.
void TForm_EstimatePrint::printFinalTotals(report::Canvas &report, const TotalPageFrame &frame, const Amounts &running)
{
    if (frame.contents)
        report.newLine();
    else
        PrintHalfSpacerLine(report);
    report.setBold(true);
    report.clearTabs();
    report.setTabs(boxedBand(frame.left, frame.width, frame.shade));
    // The band's rule closes right under its figures: a credit's brackets keep off it.
    report.addRoomUnderLine(report::RuledRowRoom);
    if (frame.contents)
        PrintTotalPageRow(report, "INVENTORY FINAL TOTALS", running.rcv, running.acv);
    else
        PrintTotalPageRow3(report, core::IsAPSEstimate() ? "APS FINAL TOTALS" : "BUILDING FINAL TOTALS", running.rcv,
            running.depreciation(), running.acv);
    // The box is printed while bold is still on and the band's font is active; it hands both back
    // unchanged.
    if (CBrec->isChecked())
        printRecoverableBox(report, running.recoverable, running.nonRecoverable, frame.shade, frame.contents);
    report.newLine();
}

void TForm_EstimatePrint::printRateLine(report::Canvas &report, db::Dataset &row)
{
    report.printTab(SalesTaxRateText(row));
    report.newLine();
}

std::string TForm_EstimatePrint::salesTaxBasisText(db::Dataset &row) const
{
    // An edit by the user is tested first, because the stored method no longer describes how the
    // tax came about.
    if (row.fieldByName("ORST").asBoolean())
        return "  <Sales Tax calculation edited by user>";
    switch (row.fieldByName("NewSTMethod").asInteger()) {
    case 1:
        return "  <All Sales Tax included in RCV Totals>";
    case 2:
        return "  <All Sales Tax included in ACV Totals>";
    case 3:
        return "  <Depreciated Sales Tax included in ACV Totals>";
    case 4:
        return "  <Only Depreciated Sales Tax included in Claim Totals>";
    default:
        return "";
    }
}

// Takes two line ends: one in the small font after the text, and one in the row's own font as a
// gap below it.
void TForm_EstimatePrint::printSalesTaxBasis(report::Canvas &report, const std::string &basis)
{
    report.pushFont();
    report.setFont("Arial", SmallSize);
    report.adjustLine();
    report.printTab(basis);
    report.newLine();
    report.popFont();
    report.adjustLine();
    report.newLine();
}

// Reads the table from the first row to the last and picks out the rows of this estimate, so its
// cost grows with all estimates in the table; it is called only when the tax is included in the
// unit costs. Two items of 10 at 0.50 and 4 at 1.25 tax per unit give 5 + 5 = 10.
double TForm_EstimatePrint::unitCostTaxSum()
{
    db::Dataset &row = estimateRow();
    const std::int32_t id = row.fieldByName("UniqueTransaction").asInteger();
    ScopedTable repairs(row.databaseName(), "repairs.db");
    db::Dataset &items = repairs.open();
    double sum = 0;
    for (items.first(); !items.eof(); items.next()) {
        if (items.fieldByName("estimate").asInteger() == id)
            sum += items.fieldByName("Quantity").asFloat() * items.fieldByName("UCTax").asFloat();
    }
    repairs.close();
    return sum;
}

// Tabs and font are pushed and popped, and bold is turned on again at the end, so the caller finds
// its settings as they were. The contents form has just the two rows and returns early; the
// building form adds an empty row and the note on the coverage limit.
void TForm_EstimatePrint::printRecoverableBox(
    report::Canvas &report, double recoverable, double nonRecoverable, int shade, bool contents)
{
    const double left = report.marginLeft();
    const double width = report.pageWidth() - (report.marginLeft() + report.marginRight());
    const bool fairMarket = CB_FMV->isChecked();
    report.newLine();
    report.pushTabs();
    report.clearTabs();
    report.setTabs(recoverableBox(left, width, shade, contents));
    report.closeTabBoxes();
    // The extra empty cell on contents makes up for the additional column there. In both forms the
    // figure lands in the column that starts 2.8 inches from the right edge, under DIFF or ADJ,
    // and the last column stays empty.
    const auto boxRow = [&](const std::string &label, double amount) {
        report.printTab(label);
        if (contents)
            report.printTab("");
        report.printFigure(MoneyText(amount));
        report.printTab("");
        report.newLine();
    };
    if (contents) {
        boxRow(fairMarket ? "RECOVERABLE ADJUSTMENT" : "RECOVERABLE DEPRECIATION", recoverable);
        // The box closes under this row.
        report.addRoomUnderLine(report::RuledRowRoom);
        boxRow(fairMarket ? "NON-RECOVERABLE ADJUSTMENT" : "NON-RECOVERABLE DEPRECIATION", nonRecoverable);
        report.closeTabBoxes();
        report.popTabs();
        return;
    }
    boxRow(fairMarket ? "RECOVERABLE ADJUSTMENT *" : "RECOVERABLE DEPRECIATION *", recoverable);
    boxRow(fairMarket ? "NON-RECOVERABLE ADJUSTMENT" : "NON-RECOVERABLE DEPRECIATION", nonRecoverable);
    // An empty row still has to fill its three cells, because the side lines and the shade belong
    // to the cells.
    for (int cell = 0; cell < 3; ++cell)
        report.printTab("");
    report.newLine();
    // The note needs the full width, so one cell with both side lines replaces the three columns.
    report.clearTabs();
    report.setTabs(report::TabSet().addAt(
        left, width, report::Justify::Left, report::BoxLine::Left | report::BoxLine::Right, TabMargin, shade));
    report.setBold(false);
    report.pushFont();
    report.setFont("Arial", SmallSize);
    report.adjustLine();
    const char *const word = fairMarket ? "adjustment" : "depreciation";
    // The note is broken into two lines by hand to suit the small font; a longer wording or a
    // larger size needs a new break.
    report.printTab(std::string("*This amount represents the total recoverable ") + word
        + " for this estimate. Any payable recoverable " + word + " is subject to policy");
    report.newLine();
    // The box closes right under the note: its tails ("policy", "any") keep off the rule.
    report.setRoomUnderText(report::RuledRowRoom);
    report.printTab(
        std::string(" coverage limit.  Please check policy coverage limit prior to issuing any recoverable ") + word
        + " reimbursements.");
    report.newLine();
    // The room set for the last line would otherwise stay in force for the text that follows the
    // box.
    report.setRoomUnderText(0);
    report.popFont();
    report.adjustLine();
    report.setBold(true);
    report.closeTabBoxes();
    report.popTabs();
}

// Draws the frame first and then fills it from the top: the estimate's notes, the flood notes on a
// flood policy, and the reasons for an edited deductible and salvage. All of them draw on one line
// budget in that order, so long notes at the top shorten or displace the later ones.
void TForm_EstimatePrint::printTotalPageNotes(report::Canvas &report)
{
    db::Dataset &row = estimateRow();
    const double top = report.lineTop();
    // The height depends on the sign-off option, since the sign-off box needs its place at the
    // foot of the same page.
    const double box = TotalPageNotesBoxHeight(report, top, CBSOff->isChecked());
    const double boxBottom = top + box - TotalPageNotesGap;
    // The position is kept across the drawing, so the text starts at the top of the frame.
    report.pushPosition();
    report.setBrush(report::Brush{});
    report.rectangle(report.marginLeft(), top, report.pageWidth() - report.marginRight(), top + box);
    report.popPosition();

    report.setFont("Arial", BandSize);
    report.setBold(false);
    report.adjustLine();
    report.newLine();
    report::MemoBuffer memo;
    SetTotalPageNotesEdges(report, memo);
    // Gives no value both for a column the table lacks and for a null field, so the callers need
    // one test only.
    const auto memoText = [&row](const char *field) {
        const std::optional<db::Field> value = row.findField(field);
        return value && !value->isNull() ? std::optional<std::string>(value->asText()) : std::nullopt;
    };
    memo.setText(memoText("TNotes").value_or(std::string()));
    report.setFont("Arial", NotesSize);
    report.adjustLine();
    // Counted after the notes font is set, because the budget is in lines of that font.
    int budget = TotalPageNotesLines(report, box);
    printBudgeted(report, memo, budget, boxBottom);

    if (printing::IsFloodPolicy()) {
        report.setFont("Arial", SmallSize);
        report.adjustLine();
        report.newLine();
        const std::filesystem::path floodNotes = files::toPath(core::GetAliasPath("KRVClaimsDB")) / "fnotes.dat";
        if (const std::optional<std::string> notes = floodNotesText(floodNotes)) {
            report::MemoBuffer flood(*notes);
            SetTotalPageNotesEdges(report, flood);
            printBudgeted(report, flood, budget, boxBottom);
            report.setFont("Arial", NotesSize);
            report.adjustLine();
        }
    }
    // Needs both the flag and a reason text. The empty line and the heading cost one budget line
    // each: of 5 left, the reason gets at most 3. When the empty line uses up the budget, the
    // heading is dropped, so it never stands without room below the notes.
    const auto overrideNotes = [&](const char *flag, const char *field, const char *heading) {
        const std::optional<std::string> why = memoText(field);
        if (!row.fieldByName(flag).asBoolean() || !why)
            return;
        report.newLine();
        --budget;
        report.setBold(true);
        if (budget > 0) {
            report.printLeft(heading, report.marginLeft());
            report.newLine();
        }
        --budget;
        report.setBold(false);
        memo.setText(*why);
        printBudgeted(report, memo, budget, boxBottom);
    };
    overrideNotes("ORDeductible", "WhyORDeductible", " Notes on Deductible");
    overrideNotes("ORSalvage", "WhyORSalvage", " Notes on Salvage");

    if (CBSOff->isChecked()) {
        // The sign-off goes to its own place on the page, however far the notes reached.
        MoveToTotalPageSignOff(report);
        PrintSignatureBlock(report);
    }
}

} // namespace estimate
