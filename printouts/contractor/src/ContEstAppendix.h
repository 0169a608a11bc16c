// The appendices after the contractor estimate's body: the additional and removal/protection
// items, the items excluded from overhead and profit or the salvage report, the trade breakdown,
// the summary totals by area and group, and the area dimension summary. Each starts on a page of
// its own (unless the current page holds nothing yet) under a title of its page kind, asks before
// every row whether the row fits, and otherwise goes on on a new page under the continued title,
// where it prints the same row. What they list comes from the estimate printouts' shared walks.
#pragma once

#include "TForm_ContEstPrint.h"

#include <estimate/AppendixWalks.h>

#include <string>
#include <vector>

namespace contractor {

inline constexpr int AppendixTabMargin = 5; // hundredths of an inch, every appendix cell's

class ContEstAppendices
{
public:
    ContEstAppendices(TForm_ContEstPrint &form, report::Canvas &report, int shade);

    void PrintLessTradesReport(const std::string &title1, const std::string &title2);
    void PrintTradeBreakdown(const std::string &title1, const std::string &title2, bool detailed);
    void PrintAdditionalItemsReport(bool remprot, bool flood);
    void PrintSalvageReport();
    void PrintGroupAreaSummary();
    void PrintAreaDimensionSummary();

private:
    struct LessTradesRun;
    struct BreakdownRun;
    struct AddonRun;

    // The frame: a new page unless the current one is fresh; the title lines centred, the last
    // with " (Continued)" on a continuation page; the page kind taken.
    void startAppendix();
    // Returns the title's foot (estimate::PrintAppendixTitleLines).
    [[nodiscard]] double printTitle(const std::vector<std::string> &lines, bool continued, ContEstPageKind kind);
    // The title at 20 points bold and the empty lines under it; the font before it comes back.
    void printTitleBlock(const std::vector<std::string> &lines, bool continued, ContEstPageKind kind, int linesAfter);
    // The first page title line with the second under it when there is one.
    std::vector<std::string> titleLines() const;
    // The description cell's title and "ESTIMATE" in shaded boxed cells, in bold; the line stays open.
    void printEstimateColumnTitles(const std::string &caption);
    void continueOnNewPage(void (ContEstAppendices::*heading)(bool continued));
    // Where a heading would set the printout's font at 10 points (the form may keep its own).
    void useRowFont();
    void useFont(double size);
    double printableWidth() const;
    report::TabSet twoCells(report::BoxLine first, report::BoxLine second, int shade) const;
    void printTotalsRow(const std::string &label, double amount, report::BoxLine first, report::BoxLine second);

    void PrintLessTradesHeading(bool continued);
    [[nodiscard]] bool PrintLessTradesTradeLine(LessTradesRun &run);
    [[nodiscard]] bool PrintLessTradesItems(LessTradesRun &run);
    void printAdjusterExclusionsHeading();

    void PrintTradeBreakdownHeading(bool continued);
    [[nodiscard]] bool PrintTradeBreakdownTradeLine(BreakdownRun &run, int trade);
    [[nodiscard]] bool PrintTradeBreakdownSubtradeLine(BreakdownRun &run, int trade, int subtrade);
    void printBreakdownTradeRow(BreakdownRun &run, int trade);

    void PrintAddonsHeading(bool continued);
    [[nodiscard]] bool PrintAddonItem(AddonRun &run);
    void PrintSalvageHeading(bool continued);
    [[nodiscard]] bool PrintSalvageItem(db::Dataset &item, int &itemNumber);
    void salvageRowTabs();

    void PrintSummaryTotalsHeading(bool continued);
    void printSummarySpacer();

    void PrintAreaDimSummaryHeading(bool continued);
    void saveDimensionTabSets();
    int dimensionBlockLines(db::Dataset &area, int level, report::MemoBuffer &notes);
    void printDimensionBlock(db::Dataset &area, int level, report::MemoBuffer &notes);
    void keepDimensionRowOnPage(int lines = 1);
    void useDimensionTabs(int number);
    void printDimensionMemo(report::MemoBuffer &memo);
    void printDimensionSections(db::Dataset &area);

    TForm_ContEstPrint &m_form;
    report::Canvas &m_report;
    const int m_shade;
    // What the heading of the appendix being printed shows again on a continuation page.
    std::string m_title1;
    std::string m_title2;
    // Nothing but the heading is on the page yet: a row prints here even when it does not fit.
    bool m_headingOnly = false;
    bool m_remprot = false;
    bool m_flood = false;
    int m_dimensionTabs = 0;
};

} // namespace contractor
