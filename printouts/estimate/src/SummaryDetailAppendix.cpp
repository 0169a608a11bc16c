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

#include <functional>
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

// Rounds to cents. Each overhead, profit and tax figure is rounded by itself, so the blocks can
// differ from the stored totals by a few cents.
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

    // Adds up the area's amounts in the excluded trade cells. Two cells with an RCV of 100 and 40
    // take 140 out of the base for overhead and profit.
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
    // An area without exclusions of its own has no entry and gives zeros.
    DetailAmounts adjuster(std::int32_t areaId) const
    {
        const auto found = adjusterByArea.find(areaId);
        return found == adjusterByArea.end() ? DetailAmounts{} : found->second;
    }
};

// Collects both kinds of exclusion for one estimate. The trades are read first, since the second
// pass needs them to skip repair lines whose trade and subtrade are already excluded as a cell;
// counting such a line twice would lower the base for overhead and profit too far.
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
    // With incMat and incLab set, RCVs of 100 for material, 50 for labour and 30 for equipment
    // give 150.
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

std::string groupLabel(const std::string &description)
{
    return "<" + description + ">";
}

// The rows of the summary details below the heading: the tree, a footer block after each top-level
// group, the ungrouped areas with their block, and the estimate's own rows. It keeps the running
// grand totals that the rounding row compares with the estimate's stored totals.
class SummaryDetailWalk
{
public:
    using PageBreak = std::function<void(report::Canvas &, SummaryTree &)>;

    // Takes the current x as the left edge of the rows and the top of the current line as the root
    // of the tree, so it must be built after the estimate kind's row is printed. Settings,
    // exclusions and report are held by reference and have to outlive the walk.
    SummaryDetailWalk(
        report::Canvas &report, const DetailSettings &settings, const Exclusions &exclusions, PageBreak breakPage)
        : m_report(report)
        , m_settings(settings)
        , m_exclusions(exclusions)
        , m_breakPage(std::move(breakPage))
        , m_x0(report.x())
        , m_treeThreshold(settings.atpRCV > 0 ? TreeLinesWithATP : TreeLinesWithoutATP)
    {
        // The walk starts under the estimate kind's row: the top-level line hangs below its text,
        // not through its first letter.
        m_tree.rootBelow(report.lineTop());
    }

    // The group/area tree; returns the top-level areas outside any group, for their own section.
    std::vector<std::int32_t> printTreeRows(core::TAreaTable &areas, const core::TKRVEstimate &totals);
    void printUngroupedSection(
        core::TAreaTable &areas, const core::TKRVEstimate &totals, const std::vector<std::int32_t> &ungrouped);
    // An empty row, then the estimate's additional items with their tax.
    void printAdditionalItemsRow(db::Dataset &row);
    // Comes last: it shows what is left after all the blocks and the additional items have been
    // added to the running totals.
    void printRoundingRow(double totalRCV, double totalACV);
    // The page breaks first when fewer lines are left.
    void breakPageBelow(int lines);

private:
    // The top-level group whose rows are being printed. It is kept until its last member is out,
    // because the footer block stands below the members while the name and totals come from the
    // group's own row.
    struct TopGroup
    {
        std::string description;
        const core::TKRVTotals *totals = nullptr;
        DetailAmounts adjuster;
    };

    void connect(double tickX, double lineX, double upY, double middleY);
    // The row's middle, where its connector joins.
    double printAmountsRow(const std::string &label, double textX, double rcv, double acv, bool bold, bool withAmounts);
    void printFooterRow(const std::string &label, double rcv, double acv, bool bold, bool ungrouped);
    void printGroupFooterBlock(const std::string &name, const FooterInput &input, bool ungrouped);
    FooterInput groupInput(const TopGroup &top) const;
    void printTreeRow(
        core::TAreaTable &areas, const core::TKRVAreaTotals *area, const std::string &description, bool isGroup);

    report::Canvas &m_report;
    const DetailSettings &m_settings;
    const Exclusions &m_exclusions;
    PageBreak m_breakPage;
    SummaryTree m_tree;
    double m_x0;
    int m_treeThreshold;
    // Both grow with each footer block and with the additional items, also when the block shows no
    // Grand Totals row.
    double m_runningGrandRCV = 0;
    double m_runningGrandACV = 0;
};

// Exactly this many lines left is still enough: with 2, the page breaks at 1 or 0.
void SummaryDetailWalk::breakPageBelow(int lines)
{
    if (m_report.linesLeft() < lines)
        m_breakPage(m_report, m_tree);
}

void SummaryDetailWalk::connect(double tickX, double lineX, double upY, double middleY)
{
    // A row whose level line does not exist yet joins nothing.
    if (lineX == 0 || upY == 0)
        return;
    m_report.line(tickX, middleY, lineX, middleY);
    m_report.line(lineX, middleY, lineX, upY);
}

// Prints one line of label, RCV, depreciation and ACV, where the depreciation is the difference:
// 100 and 80 give 20. Without amounts the three cells are printed empty, so the columns are still
// ruled. Bold is switched off again at the end.
double SummaryDetailWalk::printAmountsRow(
    const std::string &label, double textX, double rcv, double acv, bool bold, bool withAmounts)
{
    m_report.setBold(bold);
    // Over the empty first cell, never into the figures' columns.
    m_report.printLeftWithin(label, textX, m_report.cellTextRight(0));
    m_report.printTab("");
    if (withAmounts) {
        m_report.printFigure(MoneyText(rcv));
        m_report.printFigure(MoneyText(rcv - acv));
        m_report.printFigure(MoneyText(acv));
    } else {
        m_report.printTab("");
        m_report.printTab("");
        m_report.printTab("");
    }
    m_report.setBold(false);
    // Has to be taken before the new line moves y down to the next row.
    const double middleY = m_report.y() - m_report.lineHeight() * SummaryTree::MiddleOfRow;
    m_report.newLine();
    return middleY;
}

// A footer row breaks the page first when the page is nearly full.
void SummaryDetailWalk::printFooterRow(const std::string &label, double rcv, double acv, bool bold, bool ungrouped)
{
    // The break comes before the tree is asked for its lines, because a break moves them to the
    // new page.
    breakPageBelow(FooterLinesBeforeBreak);
    // An ungrouped row uses the section's own line. A group's footer hangs on the level 2 line of
    // its members, or on the level 1 line when there is no level 2 line and its x is 0.
    const double lineX = ungrouped ? m_x0 + UngroupedLine : (m_tree.lineX(2) != 0 ? m_tree.lineX(2) : m_tree.lineX(1));
    const double upY = m_tree.lastRowTopY(ungrouped || m_tree.lineX(2) != 0 ? 2 : 1);
    const double middleY = printAmountsRow(label, m_x0 + FooterText, rcv, acv, bold, true);
    // A missing row top stays 0, so that connect leaves the connector out; otherwise the line ends
    // two thirds of a line height below that top.
    connect(m_x0 + FooterTick, lineX, upY == 0 ? 0 : upY + m_report.lineHeight() * IntoRow, middleY);
}

// Prints the block's rows in the order in which they add up. Rows for overhead and profit, sales
// tax and ATP tax appear only if the estimate uses them, and with none of them the Grand Totals
// row is dropped too, as it would repeat the totals.
void SummaryDetailWalk::printGroupFooterBlock(const std::string &name, const FooterInput &input, bool ungrouped)
{
    const FooterFigures figures = ComputeFooter(m_settings, input);
    printFooterRow("Totals for " + name, input.totals.rcv, input.totals.acv, true, ungrouped);
    if (m_settings.isOPVariable) {
        const DetailAmounts &o = figures.overhead;
        const DetailAmounts &p = figures.profit;
        // Overhead and profit share a row. Its ACV is the RCV less all four depreciation parts:
        // RCVs of 100 and 50 with parts of 30 in total give 120.
        const double rcv = o.rcv + p.rcv;
        printFooterRow("Contractor O & P for " + name, rcv,
            rcv - (o.recoverable + p.recoverable + o.nonRecoverable + p.nonRecoverable), false, ungrouped);
    }
    if (m_settings.useRate)
        printFooterRow("Sales Tax for " + name, figures.taxRCV, figures.taxACV, false, ungrouped);
    if (m_settings.atpApplies())
        printFooterRow("ATP Tax for " + name, figures.atpRCV, figures.atpACV, false, ungrouped);
    // Added even when no Grand Totals row is printed, or the rounding row would show the whole
    // group as a difference.
    m_runningGrandRCV += figures.grandRCV;
    m_runningGrandACV += figures.grandACV;
    if (m_settings.useRate || m_settings.isOPVariable || m_settings.atpApplies())
        printFooterRow("Grand Totals for " + name, figures.grandRCV, figures.grandACV, true, ungrouped);
}

FooterInput SummaryDetailWalk::groupInput(const TopGroup &top) const
{
    FooterInput input;
    input.totals = areaAmounts(top.totals);
    if (m_settings.isOPVariable) {
        input.exclusions = m_exclusions.tradeCells(top.totals);
        input.exclusions += top.adjuster;
    }
    if (top.totals) {
        std::tie(input.taxableRCV, input.taxableACV) = taxableCategories(m_settings, *top.totals);
        input.atpBaseRCV = top.totals->GetRCV(core::AllCategories);
        input.atpBaseACV = top.totals->GetACV(core::AllCategories);
    }
    return input;
}

// beginRow and endRow enclose the printing: the first gives the text position for the level, the
// second the connector to draw once the row stands. A group's row leaves its amounts out.
void SummaryDetailWalk::printTreeRow(
    core::TAreaTable &areas, const core::TKRVAreaTotals *area, const std::string &description, bool isGroup)
{
    const int level = areas.fieldByName("Level").asInteger();
    const double textX = m_tree.beginRow(level, m_x0, m_report.y(), m_report.lineHeight());
    const DetailAmounts amounts = areaAmounts(area);
    printAmountsRow(description, textX + SummaryDescriptionGap, amounts.rcv, amounts.acv, false, !isGroup);
    const SummaryTree::Connector connector = m_tree.endRow(isGroup);
    m_report.line(connector.across.x1(), connector.across.y1(), connector.across.x2(), connector.across.y2());
    m_report.line(connector.up.x1(), connector.up.y1(), connector.up.x2(), connector.up.y2());
}

// Walks the areas in table order and prints a group's footer when the next top-level group begins.
// For the rows G1, a, b, G2, c the block for G1 comes between b and G2, and that for G2 after the
// loop.
std::vector<std::int32_t> SummaryDetailWalk::printTreeRows(core::TAreaTable &areas, const core::TKRVEstimate &totals)
{
    std::optional<TopGroup> group;
    std::vector<std::int32_t> ungrouped;
    for (areas.first(); !areas.eof(); areas.next()) {
        breakPageBelow(m_treeThreshold);
        const int level = areas.fieldByName("Level").asInteger();
        const bool isGroup = areas.fieldByName("IsGroup").asBoolean();
        const std::int32_t id = areas.fieldByName("UniqueTransaction").asInteger();
        // Held back for the ungrouped section, and skipped before the adjuster sum so that its
        // exclusions do not land in the group above.
        if (!isGroup && level == 1) {
            ungrouped.push_back(id);
            continue;
        }
        const core::TKRVAreaTotals *area = totals.FindArea(id);
        const std::string description = areas.fieldByName("Description").asString();
        if (isGroup && level == 1) {
            if (group)
                printGroupFooterBlock(groupLabel(group->description), groupInput(*group), false);
            // Footer rows do not go through beginRow and endRow, so the tree still has row tops
            // from above the block. They are set to the top of the current row, one line height
            // above y.
            m_tree.setLastRowTops(m_report.y() - m_report.lineHeight());
            group = TopGroup{description, area, {}};
        }
        // The adjuster's exclusions count toward the top-level group above the row.
        if (group)
            group->adjuster += m_exclusions.adjuster(id);
        printTreeRow(areas, area, description, isGroup);
    }
    if (group)
        printGroupFooterBlock(groupLabel(group->description), groupInput(*group), false);
    return ungrouped;
}

// Prints the header, a row per area and one footer block over them. The input is summed up along
// the way, so its tax and overhead are rounded once for all the areas together.
void SummaryDetailWalk::printUngroupedSection(
    core::TAreaTable &areas, const core::TKRVEstimate &totals, const std::vector<std::int32_t> &ungrouped)
{
    breakPageBelow(FooterLinesBeforeBreak);
    const double headerMiddle = printAmountsRow("Ungrouped Areas", m_x0 + UngroupedHeaderText, 0, 0, false, false);
    connect(m_x0 + UngroupedHeaderTick, m_tree.lineX(1), m_tree.rootStartY(), headerMiddle);
    // From here on level 2 stands for this section's line, 0.15 inches in, and no longer for the
    // members of the last group.
    m_tree.setLevel(2, m_x0 + UngroupedLine, m_tree.startY(2), headerMiddle);
    FooterInput input;
    // The tree walk left the cursor past the last row, so the area is located again for its
    // description; its amounts are looked up by id.
    for (const std::int32_t id : ungrouped) {
        breakPageBelow(m_treeThreshold - UngroupedLinesFewer);
        (void)areas.locate("UniqueTransaction", {id});
        const core::TKRVAreaTotals *area = totals.FindArea(id);
        input.totals += areaAmounts(area);
        if (m_settings.isOPVariable)
            input.exclusions += m_exclusions.tradeCells(area);
        // Needs no test like the one before it, since ComputeFooter reads the exclusions only when
        // isOPVariable is set.
        input.exclusions += m_exclusions.adjuster(id);
        if (area && m_settings.useRate) {
            const auto [rcv, acv] = taxableCategories(m_settings, *area);
            input.taxableRCV += rcv;
            input.taxableACV += acv;
        }
        if (area && m_settings.atpApplies()) {
            input.atpBaseRCV += area->GetRCV(core::AllCategories);
            input.atpBaseACV += area->GetACV(core::AllCategories);
        }
        const double rowTop = m_report.y() - m_report.lineHeight();
        // The connector reaches up to the top kept for the row before; if level 2 has no start
        // yet, it begins at this row.
        const double startY = m_tree.startY(2) != 0 ? m_tree.lastRowTopY(2) : rowTop;
        m_tree.setLevel(2, m_x0 + UngroupedLine, startY, rowTop);
        const DetailAmounts amounts = areaAmounts(area);
        const double middleY = printAmountsRow(areas.fieldByName("Description").asString(), m_x0 + UngroupedAreaText,
            amounts.rcv, amounts.acv, false, true);
        connect(m_x0 + UngroupedAreaTick, m_x0 + UngroupedLine, startY, middleY);
    }
    printGroupFooterBlock("Ungrouped Areas", input, true);
}

void SummaryDetailWalk::printAdditionalItemsRow(db::Dataset &row)
{
    breakPageBelow(FooterLinesBeforeBreak);
    m_report.printTab("\t\t\t");
    m_report.newLine();
    const auto number = [&row](const char *name) { return row.fieldByName(name).asFloat(); };
    const double rate = m_settings.salesTaxRate / 100;
    // The tax is taken on ADDT_RCV, not on ADD_RCV: 200 in ADD_RCV and 150 in ADDT_RCV at 8
    // percent give 200 + 12 = 212.
    const double additionalRCV = number("ADD_RCV") + R2(number("ADDT_RCV") * rate);
    const double additionalACV = number("ADD_ACV") + R2(number("ADDT_ACV") * rate);
    // Tested again because the empty row has used up a line.
    breakPageBelow(FooterLinesBeforeBreak);
    const double middleY = printAmountsRow(
        "Estimate Additional Items (Including Tax) :", m_x0 + FooterText, additionalRCV, additionalACV, false, true);
    connect(m_x0 + FooterTick, m_tree.lineX(2), m_tree.startY(2), middleY);
    m_runningGrandRCV += additionalRCV;
    m_runningGrandACV += additionalACV;
}

// Whatever the blocks above did not distribute: the cents of the per-group rounding, and all of a
// part that no block carries.
void SummaryDetailWalk::printRoundingRow(double totalRCV, double totalACV)
{
    breakPageBelow(FooterLinesBeforeBreak);
    // Stored totals of 1000.00 against 999.98 from the blocks show 0.02; the figure is negative
    // when the blocks come to more.
    const double middleY = printAmountsRow("Rounding Adjustments :", m_x0 + FooterText, totalRCV - m_runningGrandRCV,
        totalACV - m_runningGrandACV, false, true);
    connect(m_x0 + FooterTick, m_tree.lineX(2), m_tree.startY(2), middleY);
}

struct GrandTotals
{
    double rcv = 0;
    double depreciation = 0;
    double acv = 0;
};

void printGrandTotalsBand(
    TForm_EstimatePrint &form, report::Canvas &report, int shadePercent, const GrandTotals &totals)
{
    form.PrintSpacerLine(report, SpacerSize);
    report.closeTabBoxes();
    report.setBold(true);
    report.clearTabs();
    report.setTabs(summaryTotalsBand(report, shadePercent));
    // Closed under: a credit's brackets keep off the rule.
    report.addRoomUnderLine(report::RuledRowRoom);
    report.printTab("ESTIMATE GRAND TOTALS:  ");
    report.printFigure(MoneyText(totals.rcv));
    report.printFigure(MoneyText(totals.depreciation));
    report.printFigure(MoneyText(totals.acv));
    report.newLine();
    report.closeTabBoxes();
    report.setBold(false);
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

// Percentages are kept as stored, 10 for ten percent; the code that uses them divides by 100.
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

// The rate is a fraction. Take a base of RCV 1000, nonrecoverable 50, recoverable 150, ACV 800 and
// a rate of 0.10. Basis 0 gives 100 for RCV and ACV, basis 1 gives 80 for both, and neither has
// depreciation. Basis 2 gives RCV 100 and ACV 80, with the depreciation split as 5 and 15 under
// exclOPNRDep and otherwise as 20, all recoverable. An unknown basis gives zeros.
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
            // Subtracting the rounded parts, and not rounding an ACV of its own, keeps RCV less
            // depreciation equal to ACV to the cent.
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

// The steps build on each other: overhead, then profit, then sales tax, which can include both,
// then ATP tax. A step the settings switch off leaves zeros, so the later sums need no tests for
// it.
FooterFigures ComputeFooter(const DetailSettings &settings, const FooterInput &input)
{
    FooterFigures figures;
    if (settings.isOPVariable) {
        DetailAmounts base = input.totals - input.exclusions;
        figures.overhead =
            OverheadOrProfit(settings.opBasis, settings.exclOPNRDep, base, settings.overheadPercent / 100);
        // Cumulative profit is taken on the overhead too: a base of 1000 at 10 percent each on
        // basis 0 gives 100 overhead and 110 profit, against 100 without it.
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
    // Starts from the full totals, not from the reduced base: exclusions lower overhead and profit
    // but stay in the grand total.
    figures.grandRCV = input.totals.rcv + figures.overhead.rcv + figures.profit.rcv + figures.taxRCV + figures.atpRCV;
    figures.grandACV = input.totals.acv + figures.overhead.acv + figures.profit.acv + figures.taxACV + figures.atpACV;
    return figures;
}

// The settings, exclusions and the check for areas and totals come before any printing, so a
// failure there leaves no half-printed appendix. The walk then prints tree, ungrouped section,
// additional items and rounding row in that order, as the later ones use the tree lines and
// running totals of the earlier.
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
    PrintSpacerLine(report, SpacerSize);
    printEstimateKindRow(report);
    const report::Pen pagePen = report.pen();
    // The tree's pen stays set for the whole walk, connectors and rows alike; breakSummaryPage
    // swaps it out while a page turns.
    report.setPen(TreePen);
    SummaryDetailWalk walk(report, settings, exclusions,
        [this](report::Canvas &canvas, SummaryTree &tree) { breakSummaryPage(canvas, tree, SummaryDetailsTitle); });
    const std::vector<std::int32_t> ungrouped = walk.printTreeRows(areas, totals);
    if (!ungrouped.empty())
        walk.printUngroupedSection(areas, totals, ungrouped);
    walk.printAdditionalItemsRow(row);

    const auto sum = [&row](std::initializer_list<const char *> names) {
        double total = 0;
        for (const char *name : names)
            total += row.fieldByName(name).asFloat();
        return total;
    };
    const double totalRCV = sum({"RCV", "O_RCV", "P_RCV", "ADD_RCV", "ST_RCV", "APT_RCV"});
    const double totalACV = sum({"ACV", "O_ACV", "P_ACV", "ADD_ACV", "ST_ACV", "APT_ACV"});
    const double totalNonRecoverable = sum({"Nonrecoverable", "O_NON", "P_NON", "ADD_NON", "ST_NON", "APT_NON"});
    const double totalRecoverable = sum({"Recoverable", "O_REC", "P_REC", "ADD_REC", "ST_REC", "APT_REC"});
    walk.printRoundingRow(totalRCV, totalACV);

    // The page's pen is back before the band is printed and before the break test, so a break here
    // carries it over to the continued heading.
    report.setPen(pagePen);
    walk.breakPageBelow(FooterLinesBeforeBreak);
    printGrandTotalsBand(*this, report, shadePercent, {totalRCV, totalRecoverable + totalNonRecoverable, totalACV});
    printSummaryNote(report, "The estimate summary details displayed in the above appendix do not reflect the");
    // Makes the next appendix start on a new page.
    PageEmpty = 0;
}

} // namespace estimate
