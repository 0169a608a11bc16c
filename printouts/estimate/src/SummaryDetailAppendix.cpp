// The summary details: the group/area tree again, and after each top-level group a footer block
// that recomputes overhead and profit, sales tax and ATP tax for that group alone; then the
// top-level areas outside any group with one block over all of them, the additional items, and a
// rounding row that carries whatever the per-group rounding and the blocks left out of the
// estimate's stored totals.
#include "EstimatePrintShared.h"
#include "EstimateTables.h"
#include "SummaryDetails.h"
#include "TForm_EstimatePrint.h"
#include "estimate/AppendixWalks.h"

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <core/Misc_Funcs.h>
#include <report/Canvas.h>
#include <text/Errors.h>
#include <text/Format.h>

#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace estimate {

namespace {

constexpr double IntoRow = 2.0 / 3; // of the line height, below a row's top
constexpr int FooterLinesBeforeBreak = 2;
// Tree rows break the page earlier when the blocks carry an ATP tax row.
constexpr int TreeLinesWithATP = 10;
constexpr int TreeLinesWithoutATP = 9;
constexpr int UngroupedLinesFewer = 2; // the ungrouped rows break this many lines later
// Offsets from the row's left edge, in inches.
constexpr double UngroupedHeaderText = 0.275;
constexpr double UngroupedHeaderTick = 0.225;
constexpr double UngroupedLine = 0.15;
constexpr double UngroupedAreaText = 0.35;
constexpr double UngroupedAreaTick = 0.3;
constexpr double FooterText = 0.425;
constexpr double FooterTick = 0.375;

double R2(double value)
{
    return core::RoundDecimals(2, value);
}

report::TabSet summaryTotalsBand(const report::Canvas &report, int shade)
{
    using report::BoxLine;
    using report::Justify;
    const double width = report.pageWidth() - (report.marginLeft() + report.marginRight());
    return report::TabSet()
        .addAt(report.marginLeft(), width - 3 * SummaryAmountWidth, Justify::Left, BoxLine::Left, TabMargin, shade)
        .add(SummaryAmountWidth, Justify::Right, BoxLine::Left, TabMargin, shade)
        .add(SummaryAmountWidth, Justify::Right, BoxLine::Left, TabMargin, shade)
        .add(SummaryAmountWidth, Justify::Right, BoxLine::Left | BoxLine::Right, TabMargin, shade);
}

DetailAmounts operator-(DetailAmounts a, const DetailAmounts &b)
{
    a.rcv -= b.rcv;
    a.nonRecoverable -= b.nonRecoverable;
    a.recoverable -= b.recoverable;
    a.acv -= b.acv;
    return a;
}

DetailAmounts areaAmounts(const core::TKRVTotals *area)
{
    if (!area)
        return {};
    return {area->GetRCV(core::AllCategories), area->GetNonRecoverable(core::AllCategories),
        area->GetRecoverable(core::AllCategories), area->GetACV(core::AllCategories)};
}

using Cell = std::pair<int, int>;

// The excluded trades of the estimate and the adjuster's own exclusions per area, read once for
// the whole appendix rather than a pair of cursors per row.
struct Exclusions
{
    std::vector<Cell> excludedCells;
    std::map<std::int32_t, DetailAmounts> adjusterByArea;

    DetailAmounts tradeCells(const core::TKRVTotals *area) const
    {
        DetailAmounts sum;
        if (!area)
            return sum;
        for (const auto &[trade, subtrade] : excludedCells)
            sum += {area->GetCellRCV(core::AllCategories, trade, subtrade),
                area->GetCellNonRecoverable(core::AllCategories, trade, subtrade),
                area->GetCellRecoverable(core::AllCategories, trade, subtrade),
                area->GetCellACV(core::AllCategories, trade, subtrade)};
        return sum;
    }
    DetailAmounts adjuster(std::int32_t areaId) const
    {
        const auto found = adjusterByArea.find(areaId);
        return found == adjusterByArea.end() ? DetailAmounts{} : found->second;
    }
};

Exclusions readExclusions(const std::filesystem::path &folder, std::int32_t estimateId)
{
    Exclusions result;
    std::set<Cell> excluded;
    {
        ScopedTable trades(folder, "trades.db");
        trades.open();
        db::Dataset &rows = trades.filter("(EstimateID = " + std::to_string(estimateId) + ") and (IsExcluded = True)");
        for (rows.first(); !rows.eof(); rows.next()) {
            const Cell cell{rows.fieldByName("trade").asInteger(), rows.fieldByName("subtrade").asInteger()};
            excluded.insert(cell);
            result.excludedCells.push_back(cell);
        }
        trades.close();
    }
    ScopedTable repairs(folder, "repairs.db");
    repairs.open();
    db::Dataset &items = repairs.filter("(estimate = " + std::to_string(estimateId) + ") and (printgraphspec = True)");
    for (items.first(); !items.eof(); items.next()) {
        // A line of an excluded trade is already counted with its trade's cells.
        if (excluded.contains({items.fieldByName("trade").asInteger(), items.fieldByName("subtrade").asInteger()}))
            continue;
        DetailAmounts &sum = result.adjusterByArea[items.fieldByName("area").asInteger()];
        const double depreciation = items.fieldByName("Depreciation").asFloat();
        sum.rcv += items.fieldByName("RCV").asFloat();
        (items.fieldByName("Recoverable").asBoolean() ? sum.recoverable : sum.nonRecoverable) += depreciation;
        sum.acv += items.fieldByName("ACV").asFloat();
    }
    repairs.close();
    return result;
}

// The category amounts a group or the ungrouped areas add to the sales tax base.
std::pair<double, double> taxableCategories(const DetailSettings &settings, const core::TKRVTotals &totals)
{
    double rcv = 0;
    double acv = 0;
    const std::pair<bool, int> categories[] = {{settings.incMat, core::MaterialCategory},
        {settings.incLab, core::LabourCategory}, {settings.incEquip, core::EquipmentCategory}};
    for (const auto &[included, category] : categories) {
        if (included) {
            rcv += totals.GetRCV(category);
            acv += totals.GetACV(category);
        }
    }
    return {rcv, acv};
}

} // namespace

DetailAmounts &DetailAmounts::operator+=(const DetailAmounts &other)
{
    rcv += other.rcv;
    nonRecoverable += other.nonRecoverable;
    recoverable += other.recoverable;
    acv += other.acv;
    return *this;
}

DetailSettings DetailSettings::read(db::Dataset &row)
{
    const auto number = [&row](const char *name) { return row.fieldByName(name).asFloat(); };
    const auto flag = [&row](const char *name) { return row.fieldByName(name).asBoolean(); };
    DetailSettings settings;
    settings.isOPVariable = flag("IsOPVariable");
    settings.overheadPercent = number("O_Percent");
    settings.profitPercent = number("P_Percent");
    settings.opBasis = row.fieldByName("OPBasis").asInteger();
    settings.exclOPNRDep = flag("ExclOPNRDep");
    settings.isOPCumulative = flag("IsOPCumulative");
    settings.useRate = flag("UseRate");
    settings.incMat = flag("IncMat");
    settings.incLab = flag("IncLab");
    settings.incEquip = flag("IncEquip");
    settings.incO = flag("IncO");
    settings.incP = flag("IncP");
    settings.salesTaxRate = number("SalesTaxRate");
    settings.atpPercent = number("APT_Percent");
    settings.atpOverride = flag("APT_OR");
    settings.atpRCV = number("APT_RCV");
    return settings;
}

DetailAmounts OverheadOrProfit(int opBasis, bool exclOPNRDep, const DetailAmounts &base, double rate)
{
    DetailAmounts result;
    switch (opBasis) {
    case 0:
        result.rcv = R2(base.rcv * rate);
        result.acv = result.rcv;
        break;
    case 1:
        result.rcv = R2(base.acv * rate);
        result.acv = result.rcv;
        break;
    case 2:
        result.rcv = R2(base.rcv * rate);
        if (exclOPNRDep) {
            result.nonRecoverable = R2(base.nonRecoverable * rate);
            result.recoverable = R2(base.recoverable * rate);
            result.acv = result.rcv - (result.nonRecoverable + result.recoverable);
        } else {
            result.acv = R2(base.acv * rate);
            result.recoverable = result.rcv - result.acv;
        }
        break;
    default:
        break;
    }
    return result;
}

FooterFigures ComputeFooter(const DetailSettings &settings, const FooterInput &input)
{
    FooterFigures figures;
    if (settings.isOPVariable) {
        DetailAmounts base = input.totals - input.exclusions;
        figures.overhead =
            OverheadOrProfit(settings.opBasis, settings.exclOPNRDep, base, settings.overheadPercent / 100);
        if (settings.isOPCumulative)
            base += figures.overhead;
        figures.profit = OverheadOrProfit(settings.opBasis, settings.exclOPNRDep, base, settings.profitPercent / 100);
    }
    if (settings.useRate) {
        double taxableRCV = input.taxableRCV;
        double taxableACV = input.taxableACV;
        if (settings.incO) {
            taxableRCV += figures.overhead.rcv;
            taxableACV += figures.overhead.acv;
        }
        if (settings.incP) {
            taxableRCV += figures.profit.rcv;
            taxableACV += figures.profit.acv;
        }
        const double rate = settings.salesTaxRate / 100;
        figures.taxRCV = R2(rate * taxableRCV);
        figures.taxACV = R2(rate * taxableACV);
    }
    if (settings.atpApplies()) {
        const double rate = settings.atpPercent / 100;
        figures.atpRCV = R2(rate * input.atpBaseRCV);
        figures.atpACV = R2(rate * input.atpBaseACV);
    }
    figures.grandRCV = input.totals.rcv + figures.overhead.rcv + figures.profit.rcv + figures.taxRCV + figures.atpRCV;
    figures.grandACV = input.totals.acv + figures.overhead.acv + figures.profit.acv + figures.taxACV + figures.atpACV;
    return figures;
}

void TForm_EstimatePrint::PrintGroupAreaSummaryDetail(report::Canvas &report, int shadePercent)
{
    db::Dataset &row = estimateRow();
    if (!core::AreaTable || !core::CurrentEstimateTotals)
        throw platform::DatabaseError("The estimate's areas and totals are needed for its summary details");
    core::TAreaTable &areas = *core::AreaTable;
    const core::TKRVEstimate &totals = *core::CurrentEstimateTotals;
    const DetailSettings settings = DetailSettings::read(row);
    const Exclusions exclusions = readExclusions(row.databaseName(), row.fieldByName("UniqueTransaction").asInteger());

    if (!PageEmpty)
        report.newPage();
    PrintSummaryDetailsHeading(report, false);
    double runningGrandRCV = 0;
    double runningGrandACV = 0;
    PrintSpacerLine(report, SpacerSize);
    const char *kind = !core::IsNonContentsEstimate() ? "Contents Estimate"
        : core::IsAPSEstimate()                       ? "A.P.S Estimate"
                                                      : "Building Estimate";
    report.setBold(true);
    report.printTab(std::string(kind) + "\t\t\t");
    report.newLine();
    report.setBold(false);

    const report::Pen pagePen = report.pen();
    report.setPen(TreePen);
    SummaryTree tree;
    const double x0 = report.x();
    const int treeThreshold = settings.atpRCV > 0 ? TreeLinesWithATP : TreeLinesWithoutATP;

    const auto connect = [&](double tickX, double lineX, double upY, double middleY) {
        // A row whose level line does not exist yet joins nothing.
        if (lineX == 0 || upY == 0)
            return;
        report.line(tickX, middleY, lineX, middleY);
        report.line(lineX, middleY, lineX, upY);
    };
    const auto amountsRow = [&](const std::string &label, double textX, double rcv, double acv, bool bold,
                                bool withAmounts) {
        report.setBold(bold);
        report.printLeft(label, textX);
        report.printTab("");
        if (withAmounts) {
            report.printTab(MoneyText(rcv));
            report.printTab(MoneyText(rcv - acv));
            report.printTab(MoneyText(acv));
        } else {
            report.printTab("");
            report.printTab("");
            report.printTab("");
        }
        report.setBold(false);
        const double middleY = report.y() - report.lineHeight() * SummaryTree::MiddleOfRow;
        report.newLine();
        return middleY;
    };
    // A footer row: it breaks the page first when the page is nearly full.
    const auto footerRow = [&](const std::string &label, double rcv, double acv, bool bold, bool ungrouped) {
        if (report.linesLeft() < FooterLinesBeforeBreak)
            breakSummaryPage(report, tree, SummaryDetailsTitle);
        const double lineX = ungrouped ? x0 + UngroupedLine : (tree.lineX(2) != 0 ? tree.lineX(2) : tree.lineX(1));
        const double upY = tree.lastRowTopY(ungrouped || tree.lineX(2) != 0 ? 2 : 1);
        const double middleY = amountsRow(label, x0 + FooterText, rcv, acv, bold, true);
        connect(x0 + FooterTick, lineX, upY == 0 ? 0 : upY + report.lineHeight() * IntoRow, middleY);
    };
    const auto footerBlock = [&](const std::string &name, const FooterInput &input, bool ungrouped) {
        const FooterFigures figures = ComputeFooter(settings, input);
        footerRow("Totals for " + name, input.totals.rcv, input.totals.acv, true, ungrouped);
        if (settings.isOPVariable) {
            const DetailAmounts &o = figures.overhead;
            const DetailAmounts &p = figures.profit;
            const double rcv = o.rcv + p.rcv;
            footerRow("Contractor O & P for " + name, rcv,
                rcv - (o.recoverable + p.recoverable + o.nonRecoverable + p.nonRecoverable), false, ungrouped);
        }
        if (settings.useRate)
            footerRow("Sales Tax for " + name, figures.taxRCV, figures.taxACV, false, ungrouped);
        if (settings.atpApplies())
            footerRow("ATP Tax for " + name, figures.atpRCV, figures.atpACV, false, ungrouped);
        runningGrandRCV += figures.grandRCV;
        runningGrandACV += figures.grandACV;
        if (settings.useRate || settings.isOPVariable || settings.atpApplies())
            footerRow("Grand Totals for " + name, figures.grandRCV, figures.grandACV, true, ungrouped);
    };

    struct TopGroup
    {
        std::string description;
        const core::TKRVTotals *totals = nullptr;
        DetailAmounts adjuster;
    };
    std::optional<TopGroup> group;
    const auto groupInput = [&](const TopGroup &top) {
        FooterInput input;
        input.totals = areaAmounts(top.totals);
        if (settings.isOPVariable) {
            input.exclusions = exclusions.tradeCells(top.totals);
            input.exclusions += top.adjuster;
        }
        if (top.totals) {
            std::tie(input.taxableRCV, input.taxableACV) = taxableCategories(settings, *top.totals);
            input.atpBaseRCV = top.totals->GetRCV(core::AllCategories);
            input.atpBaseACV = top.totals->GetACV(core::AllCategories);
        }
        return input;
    };
    const auto groupName = [](const std::string &description) { return "<" + description + ">"; };

    std::vector<std::int32_t> ungrouped;
    for (areas.first(); !areas.eof(); areas.next()) {
        if (report.linesLeft() < treeThreshold)
            breakSummaryPage(report, tree, SummaryDetailsTitle);
        const int level = areas.fieldByName("Level").asInteger();
        const bool isGroup = areas.fieldByName("IsGroup").asBoolean();
        const std::int32_t id = areas.fieldByName("UniqueTransaction").asInteger();
        if (!isGroup && level == 1) {
            ungrouped.push_back(id);
            continue;
        }
        const core::TKRVAreaTotals *area = totals.FindArea(id);
        const std::string description = areas.fieldByName("Description").asString();
        if (isGroup && level == 1) {
            if (group)
                footerBlock(groupName(group->description), groupInput(*group), false);
            tree.setLastRowTops(report.y() - report.lineHeight());
            group = TopGroup{description, area, {}};
        }
        // The adjuster's exclusions count toward the top-level group above the row.
        if (group)
            group->adjuster += exclusions.adjuster(id);
        const double textX = tree.beginRow(level, x0, report.y(), report.lineHeight());
        const DetailAmounts amounts = areaAmounts(area);
        amountsRow(description, textX + SummaryDescriptionGap, amounts.rcv, amounts.acv, false, !isGroup);
        const SummaryTree::Connector connector = tree.endRow(isGroup);
        report.line(connector.across.x1(), connector.across.y1(), connector.across.x2(), connector.across.y2());
        report.line(connector.up.x1(), connector.up.y1(), connector.up.x2(), connector.up.y2());
    }
    if (group)
        footerBlock(groupName(group->description), groupInput(*group), false);

    if (!ungrouped.empty()) {
        if (report.linesLeft() < FooterLinesBeforeBreak)
            breakSummaryPage(report, tree, SummaryDetailsTitle);
        const double headerMiddle = amountsRow("Ungrouped Areas", x0 + UngroupedHeaderText, 0, 0, false, false);
        connect(x0 + UngroupedHeaderTick, tree.lineX(1), tree.startY(1), headerMiddle);
        tree.setLevel(2, x0 + UngroupedLine, tree.startY(2), headerMiddle);
        FooterInput input;
        for (const std::int32_t id : ungrouped) {
            if (report.linesLeft() < treeThreshold - UngroupedLinesFewer)
                breakSummaryPage(report, tree, SummaryDetailsTitle);
            (void)areas.locate("UniqueTransaction", {id});
            const core::TKRVAreaTotals *area = totals.FindArea(id);
            input.totals += areaAmounts(area);
            if (settings.isOPVariable)
                input.exclusions += exclusions.tradeCells(area);
            input.exclusions += exclusions.adjuster(id);
            if (area && settings.useRate) {
                const auto [rcv, acv] = taxableCategories(settings, *area);
                input.taxableRCV += rcv;
                input.taxableACV += acv;
            }
            if (area && settings.atpApplies()) {
                input.atpBaseRCV += area->GetRCV(core::AllCategories);
                input.atpBaseACV += area->GetACV(core::AllCategories);
            }
            const double rowTop = report.y() - report.lineHeight();
            const double startY = tree.startY(2) != 0 ? tree.lastRowTopY(2) : rowTop;
            tree.setLevel(2, x0 + UngroupedLine, startY, rowTop);
            const DetailAmounts amounts = areaAmounts(area);
            const double middleY = amountsRow(areas.fieldByName("Description").asString(), x0 + UngroupedAreaText,
                amounts.rcv, amounts.acv, false, true);
            connect(x0 + UngroupedAreaTick, x0 + UngroupedLine, startY, middleY);
        }
        footerBlock("Ungrouped Areas", input, true);
    }

    const auto estimateRowBreak = [&] {
        if (report.linesLeft() < FooterLinesBeforeBreak)
            breakSummaryPage(report, tree, SummaryDetailsTitle);
    };
    estimateRowBreak();
    report.printTab("\t\t\t");
    report.newLine();
    const auto number = [&row](const char *name) { return row.fieldByName(name).asFloat(); };
    const double rate = settings.salesTaxRate / 100;
    const double additionalRCV = number("ADD_RCV") + R2(number("ADDT_RCV") * rate);
    const double additionalACV = number("ADD_ACV") + R2(number("ADDT_ACV") * rate);
    estimateRowBreak();
    double middleY = amountsRow(
        "Estimate Additional Items (Including Tax) :", x0 + FooterText, additionalRCV, additionalACV, false, true);
    connect(x0 + FooterTick, tree.lineX(2), tree.startY(2), middleY);
    runningGrandRCV += additionalRCV;
    runningGrandACV += additionalACV;

    const auto sum = [&](std::initializer_list<const char *> names) {
        double total = 0;
        for (const char *name : names)
            total += number(name);
        return total;
    };
    const double totalRCV = sum({"RCV", "O_RCV", "P_RCV", "ADD_RCV", "ST_RCV", "APT_RCV"});
    const double totalACV = sum({"ACV", "O_ACV", "P_ACV", "ADD_ACV", "ST_ACV", "APT_ACV"});
    const double totalNonRecoverable = sum({"Nonrecoverable", "O_NON", "P_NON", "ADD_NON", "ST_NON", "APT_NON"});
    const double totalRecoverable = sum({"Recoverable", "O_REC", "P_REC", "ADD_REC", "ST_REC", "APT_REC"});

    estimateRowBreak();
    middleY = amountsRow(
        "Rounding Adjustments :", x0 + FooterText, totalRCV - runningGrandRCV, totalACV - runningGrandACV, false, true);
    connect(x0 + FooterTick, tree.lineX(2), tree.startY(2), middleY);

    report.setPen(pagePen);
    estimateRowBreak();
    PrintSpacerLine(report, SpacerSize);
    report.closeTabBoxes();
    report.setBold(true);
    report.clearTabs();
    report.setTabs(summaryTotalsBand(report, shadePercent));
    report.printTab("ESTIMATE GRAND TOTALS:  ");
    report.printTab(MoneyText(totalRCV));
    report.printTab(MoneyText(totalRecoverable + totalNonRecoverable));
    report.printTab(MoneyText(totalACV));
    report.newLine();
    report.closeTabBoxes();
    report.setBold(false);
    printSummaryNote(report, "The estimate summary details displayed in the above appendix do not reflect the");
    PageEmpty = 0;
}

} // namespace estimate
