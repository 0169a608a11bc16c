// The totals block that closes the estimate body: from the line-item totals through overhead and
// profit, additions and taxes to the grand total, less salvage and deductible, to the final totals;
// and the sign-off box under it.
#include "EstimateTables.h"
#include "TForm_EstimatePrint.h"

#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>
#include <core/Coverages.h>
#include <core/EstimateRecalc.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <text/Format.h>

#include <algorithm>

namespace estimate {

namespace {

constexpr int TotalsSet = 10;
constexpr int SalesTaxIncludedMethod = 5;
constexpr int CostShown = 0;
constexpr int SignOffLines = 12;
constexpr int AdjusterParty = 2;
constexpr int SignOffMemoLines = 4;
constexpr int SignatureLines = 3;
constexpr int SignOffColumns = 6;
constexpr int SignOffCellMargin = 3; // hundredths of an inch
constexpr double SignOffCaptionSize = 8; // points

enum Rule : std::uint8_t { RuleTop = 0, RuleOwn = 1, RuleBottom = 2 };

struct Amounts
{
    double rcv = 0;
    double recoverable = 0;
    double nonRecoverable = 0;
    double acv = 0;

    double depreciation() const { return recoverable + nonRecoverable; }
    bool anyNonZero() const { return rcv != 0 || recoverable != 0 || nonRecoverable != 0 || acv != 0; }
    Amounts &operator+=(const Amounts &other)
    {
        rcv += other.rcv;
        recoverable += other.recoverable;
        nonRecoverable += other.nonRecoverable;
        acv += other.acv;
        return *this;
    }
};

Amounts amountsOf(db::Dataset &row, const std::string &prefix)
{
    return {row.fieldByName(prefix + "RCV").asFloat(), row.fieldByName(prefix + "REC").asFloat(),
        row.fieldByName(prefix + "NON").asFloat(), row.fieldByName(prefix + "ACV").asFloat()};
}

std::string money(double value)
{
    return text::Format("%m", {value});
}

// The excluded trades: the line item's totals carry them, but no overhead and profit does.
bool hasExcludedTrades(const Amounts &excluded)
{
    return excluded.rcv != 0 || excluded.acv != 0 || excluded.depreciation() != 0;
}

} // namespace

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
    bool variableOp = false;
    double overheadPercent = 0;
    double profitPercent = 0;
    bool aptAsAmount = false;
    double aptPercent = 0;
    int salesTaxMethod = 0;
    double salvage = 0;
    double deductible = 0;
    double nonDeductible = 0;

    bool printsOverheadAndProfit(bool showZero) const { return showZero || overhead.rcv != 0 || profit.rcv != 0; }
};

TForm_EstimatePrint::TotalsFigures TForm_EstimatePrint::readTotalsFigures()
{
    db::Dataset &row = estimateRow();
    TotalsFigures figures;
    figures.contents = !core::IsNonContentsEstimate();
    figures.aps = core::IsAPSEstimate();
    figures.lineItems = {row.fieldByName("RCV").asFloat(), row.fieldByName("Recoverable").asFloat(),
        row.fieldByName("Nonrecoverable").asFloat(), row.fieldByName("ACV").asFloat()};
    figures.overhead = amountsOf(row, "O_");
    figures.profit = amountsOf(row, "P_");
    figures.additional = amountsOf(row, "ADD_");
    figures.salesTax = amountsOf(row, "ST_");
    figures.apt = amountsOf(row, "APT_");
    figures.variableOp = row.fieldByName("IsOpVariable").asBoolean();
    figures.overheadPercent = row.fieldByName("O_Percent").asFloat();
    figures.profitPercent = row.fieldByName("P_Percent").asFloat();
    figures.aptAsAmount = row.fieldByName("APT_OR").asBoolean();
    figures.aptPercent = row.fieldByName("APT_Percent").asFloat();
    figures.salesTaxMethod = row.fieldByName("NewSTMethod").asInteger();
    figures.salvage = row.fieldByName("ORSalvage").asBoolean() ? row.fieldByName("UserSalvage").asFloat()
                                                               : row.fieldByName("Salvage").asFloat();
    figures.deductible = row.fieldByName("ORDeductible").asBoolean() ? row.fieldByName("UserDeductible").asFloat()
                                                                     : core::GetCoverageLimitAndDeductible().deductible;
    figures.nonDeductible = row.fieldByName("RemovalProtection").asFloat();

    ScopedTable trades(row.databaseName(), "Trades.db");
    const core::TradeTotals excluded =
        core::GetExcludedTradeTotals(core::TradePart::ExcludedOnly, trades.open(), core::AllTrades);
    trades.close();
    figures.excluded = {excluded.RCV, excluded.Recoverable, excluded.NonRecoverable, excluded.ACV};
    return figures;
}

void TForm_EstimatePrint::PrintTotalsRow(
    report::Canvas &report, const std::string &Label, double RCV, double Depreciation, double ACV)
{
    const bool shown = RGCosts->ItemIndex() == CostShown;
    const auto amount = [this](double value) { return RowDeduct ? "(" + money(value) + ")" : money(value); };
    const auto figure = [&](double value) {
        return shown && !(RowBlankZero && value == 0) ? amount(value) : std::string();
    };
    const auto cell = [&](const std::string &text) {
        if (RowRule == RuleTop)
            report.overrideRowLines(report::BoxLine::Top);
        else if (RowRule == RuleBottom)
            report.overrideRowLines(report::BoxLine::Bottom);
        report.printTab(text);
    };
    cell(shown ? Label : std::string());
    cell("");
    if (markerColumnPresent())
        cell("");
    cell(figure(RCV));
    cell(shown && Depreciation != 0 ? amount(Depreciation) : std::string());
    if (LineItemOptions.CBDep)
        cell("");
    cell(figure(ACV));
    report.newLine();
}

void TForm_EstimatePrint::PrintEstimateTotals(report::Canvas &report)
{
    const TotalsFigures figures = readTotalsFigures();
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
            RowDeduct = 1;
            row("Less Non-OHP Trades", figures.excluded);
            RowDeduct = 0;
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
    if (!figures.contents && figures.additional.anyNonZero()) {
        row("Additional Items Total", figures.additional);
        running += figures.additional;
    }
    if (figures.salesTax.anyNonZero()) {
        row("Applicable Sales Tax", figures.salesTax);
        running += figures.salesTax;
    } else if (figures.contents && figures.salesTaxMethod == SalesTaxIncludedMethod) {
        row("Applicable Sales Tax (Included in Unit Cost)", Amounts{});
    }
    if (figures.apt.rcv > 0) {
        const std::string label = figures.aptAsAmount
            ? "Arizona Transaction Privilege Tax ($)"
            : "Arizona Transaction Privilege Tax (" + text::Format("%.3f", {figures.aptPercent}) + "%)";
        row(label, figures.apt);
        running += figures.apt;
    }
    runningRow(figures.contents ? "Gross Contents Loss" : "Estimate Grand Totals");

    const auto deduction = [&](const std::string &label, double amount) {
        RowDeduct = 1;
        PrintTotalsRow(report, label, amount, 0, amount);
        RowDeduct = 0;
        running.rcv -= amount;
        running.acv -= amount;
    };
    if (figures.salvage != 0) {
        deduction(figures.contents && CBLessTrades->isChecked() ? "Less Salvage (See Report Attached)" : "Less Salvage",
            figures.salvage);
    }
    if (figures.deductible != 0)
        deduction(figures.contents ? "Less Deductible/Participation" : "Policy Deductible", figures.deductible);
    running.rcv = std::max(running.rcv, 0.0);
    running.acv = std::max(running.acv, 0.0);
    if (figures.nonDeductible != 0) {
        std::string label = IsFloodClaim ? "Flood Protection" : "Non-Deductible Items";
        if (figures.contents)
            label = IsFloodClaim ? "Plus Removal/Protection" : "Plus Non-Deductible Items";
        PrintTotalsRow(report, label, figures.nonDeductible, 0, figures.nonDeductible);
        running.rcv += figures.nonDeductible;
        running.acv += figures.nonDeductible;
    }

    report.setBold(true);
    if (!CBrec->isChecked())
        RowRule = RuleBottom;
    std::string finalLabel = figures.aps ? "APS FINAL TOTALS" : "BUILDING FINAL TOTALS";
    if (figures.contents)
        finalLabel = "INVENTORY FINAL TOTALS";
    PrintTotalsRow(report, finalLabel, running.rcv, 0, running.acv);
    report.setBold(false);

    if (CBrec->isChecked()) {
        const bool fairMarket = CB_FMV->isChecked();
        RowBlankZero = 1;
        PrintTotalsRow(
            report, fairMarket ? "Recoverable Adjustment" : "Recoverable Depreciation", 0, running.recoverable, 0);
        RowRule = RuleBottom;
        PrintTotalsRow(report, fairMarket ? "Non-Recoverable Adjustment" : "Non-Recoverable Depreciation", 0,
            running.nonRecoverable, 0);
        RowBlankZero = 0;
    }
    if (CBSOff->isChecked())
        PrintSignatureBlock(report);
}

int TForm_EstimatePrint::CountTotalsRows(report::Canvas &)
{
    const TotalsFigures figures = readTotalsFigures();
    const bool showZero = ShowZeroOP != 0;
    const bool recoverableRows = CBrec->isChecked();
    int rows = 1;
    if (figures.printsOverheadAndProfit(showZero)) {
        // Counted as the layout has always reserved them: a lone profit row is not counted, nor
        // a lone overhead row.
        rows += hasExcludedTrades(figures.excluded) ? 3 : 0;
        rows += showZero || figures.overhead.rcv != 0 ? 1 : 0;
        rows += showZero || figures.profit.rcv != 0 ? 1 : 0;
        rows += 1;
    }
    if (figures.contents) {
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
    rows += CBSOff->isChecked() ? SignOffLines : 1;
    return rows;
}

void TForm_EstimatePrint::MasterShell1GroupAfterLast(report::Canvas &report)
{
    // The passes close with their own blocks, which this printout does not print yet.
    if (MoldPass || NonMoldPass)
        return;
    if (format() == EstimateFormat::Formal || !CBEst->isChecked())
        return;
    const int rows = CountTotalsRows(report);
    if (rows >= report.linesLeft())
        report.newPage();
    padToTotalsBlock(report, rows);
    report.pushTabs();
    PageEmpty = 0;
    report.restoreTabs(TotalsSet);
    PrintEstimateTotals(report);
    report.popTabs();
}

// Empty boxed rows push the block down so that it ends at the foot of the page.
void TForm_EstimatePrint::padToTotalsBlock(report::Canvas &report, int rows)
{
    report.pushTabs();
    report.clearTabs();
    const double width = report.pageWidth() - (report.marginLeft() + report.marginRight());
    report.setTabs(report::TabSet().addAt(
        report.marginLeft(), width, report::Justify::Left, report::BoxLine::Left | report::BoxLine::Right, 0, 0));
    report.overrideRowLines(report::BoxLine::Left | report::BoxLine::Right | report::BoxLine::Top);
    report.printTab("");
    report.newLine();
    while (rows + 1 < report.linesLeft()) {
        report.printTab("");
        report.newLine();
    }
    report.popTabs();
}

void TForm_EstimatePrint::PrintSignatureBlock(report::Canvas &report)
{
    using report::BoxLine;
    using report::Justify;
    const double width = report.pageWidth() - (report.marginLeft() + report.marginRight());
    report.clearTabs();
    report.setTabs(report::TabSet()
                       .addAt(report.marginLeft(), 0.2, Justify::Right, BoxLine::Left, SignOffCellMargin, 0)
                       .add(width - 4.2, Justify::Left, BoxLine::None, SignOffCellMargin, 0)
                       .add(0.2, Justify::Left, BoxLine::None, SignOffCellMargin, 0)
                       .add(2.8, Justify::Left, BoxLine::None, SignOffCellMargin, 0)
                       .add(0.2, Justify::Right, BoxLine::None, SignOffCellMargin, 0)
                       .add(0.8, Justify::Left, BoxLine::Right, SignOffCellMargin, 0));
    const auto edgeRow = [&report](BoxLine edge) {
        for (int column = 0; column < SignOffColumns; ++column) {
            report.overrideRowLines(edge);
            report.printTab("");
        }
    };
    const auto textRow = [&report](const std::string &text) {
        report.printTab("");
        report.printTab(text);
        for (int column = 2; column < SignOffColumns; ++column)
            report.printTab("");
        report.newLine();
    };

    edgeRow(BoxLine::Top);
    std::array<std::string, SignOffMemoLines> memo;
    for (int line = 0; line < SignOffMemoLines; ++line)
        memo[static_cast<std::size_t>(line)] = core::GetUserPrefString("SOff-Memo" + std::to_string(line + 1), "");
    if (std::any_of(memo.begin(), memo.end(), [](const std::string &line) { return !line.empty(); })) {
        // The shaded frame lies behind the memo text printed over it below.
        report.pushPosition();
        report.newLine();
        for (int line = 0; line < SignOffMemoLines; ++line) {
            BoxLine lines = BoxLine::Left | BoxLine::Right;
            if (line == 0)
                lines = lines | BoxLine::Top;
            if (line == SignOffMemoLines - 1)
                lines = lines | BoxLine::Bottom;
            report::TabSet shaded;
            const report::TabStop &first = report.tabs().stops().at(0);
            const report::TabStop &second = report.tabs().stops().at(1);
            shaded.addAt(first.position, first.width, first.justify, BoxLine::None, SignOffCellMargin, 0)
                .add(second.width, second.justify, lines, SignOffCellMargin, HeaderShadePercent);
            report.pushTabs();
            report.setTabs(shaded);
            report.printTab("");
            report.printTab("");
            report.popTabs();
            report.newLine();
        }
        report.popPosition();
    }
    report.pushPosition();
    report.newLine();
    for (const std::string &line : memo)
        textRow(line);
    textRow("");

    std::string name, address, cityLine, phone;
    {
        const int party = core::GetUserPrefInt("SOff-Addr", AdjusterParty);
        static const char *const partyFilters[] = {
            "Carrier = TRUE", "AdjCompany = TRUE", "Adjuster = TRUE", "Contractor = TRUE", "MT Bool = TRUE"};
        ScopedTable phoneBook(files::toPath(core::GetClaimFolder()), "LOCALPB.DB");
        db::Dataset &book = phoneBook.open();
        if (party >= 0 && party < static_cast<int>(std::size(partyFilters)))
            phoneBook.filter(partyFilters[party]);
        book.first();
        if (!book.eof()) {
            name = party == AdjusterParty ? printing::FormatPersonNameFields(
                       book, "First Name", "MI", "Last Name", printing::NameOrder::FirstLast)
                                          : book.fieldByName("Company").asString();
            const std::string memoText = book.fieldByName("Address 2").asString();
            address = memoText.substr(0, memoText.find_first_of("\r\n"));
            cityLine = book.fieldByName("City 2").asString() + ", " + book.fieldByName("State 2").asString() + " "
                + book.fieldByName("Zip 2").asString();
            phone = book.fieldByName("Phone 1").asString();
        }
        phoneBook.close();
    }
    textRow(name);
    textRow(address);
    textRow(cityLine);
    textRow(phone);
    edgeRow(BoxLine::Bottom);
    report.popPosition();
    report.newLine();
    report.newLine();

    for (int line = 1; line <= SignatureLines; ++line) {
        const std::string caption = core::GetUserPrefString("SOff-Line" + std::to_string(line), "");
        if (caption.empty())
            continue;
        const auto signatureRow = [&report](const std::string &signature, const std::string &date) {
            for (const std::string &text :
                {std::string(), std::string(), std::string(), signature, std::string(), date}) {
                report.overrideRowLines(BoxLine::None);
                report.printTab(text);
            }
            report.newLine();
        };
        signatureRow(std::string(98, '_'), std::string(49, '_'));
        report.pushFont();
        report.setFont("Arial", SignOffCaptionSize);
        report.adjustLine();
        signatureRow(caption, "Date");
        report.popFont();
        report.adjustLine();
        report.newLine();
    }
}

} // namespace estimate
