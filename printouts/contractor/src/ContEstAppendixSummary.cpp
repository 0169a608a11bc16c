// The appendices over the estimate's areas: the summary totals by area and group with its
// connector tree, and the area dimension summary with one boxed block of measures per area; and
// the report end's call of each appendix.
#include "ContEstAppendix.h"
#include "ContractorPrintShared.h"

#include <core/ClaimTables.h>
#include <core/EstimateTotals.h>
#include <estimate/AreaHeaderRules.h>
#include <estimate/AreaRows.h>
#include <estimate/SummaryHeadings.h>
#include <report/Canvas.h>
#include <text/Errors.h>

#include <algorithm>

namespace contractor {

namespace {

using report::BoxLine;
using report::Justify;

constexpr double SummaryAmountWidth = 1.0; // inches, the summary's ESTIMATE column
constexpr double DescriptionGap = 0.05; // between the tree and a row's description
constexpr int SummaryLinesBeforeBreak = 3; // a row with fewer lines left starts a new page
constexpr double TreePenWidth = 2; // printer dots
constexpr int LinesBelowBlock = 3; // a dimension block keeps this many lines free below itself
// The measure rows start on a page with a room's three lines left, whatever the area's kind: they
// are kept together on a page, unlike the block's other rows.
constexpr int MeasureRowsKeptTogether = 3;

// PrintGroupAreaSummary puts this pen on for the list rows only and takes it off around a page
// break, so the thick connector stroke stays out of the frames.
const report::Pen TreePen{Qt::black, report::PenStyle::Solid, TreePenWidth, report::PenMode::Copy};

// Gives callers a reference in place of a pointer that may be null. Both summaries call it before
// startAppendix, so a missing table stops them before a heading is printed.
core::TAreaTable &areaTable()
{
    if (!core::AreaTable)
        throw platform::DatabaseError("The estimate's areas are needed for its summary appendices");
    return *core::AreaTable;
}

} // namespace

// ---- The report end's calls -----------------------------------------------------------------------

void TForm_ContEstPrint::PrintAppendix(report::Canvas &report, const AppendixCall &call, int Shade)
{
    // A new object serves each call, so state such as m_headingOnly and m_dimensionTabs does not
    // pass from one appendix to the next.
    ContEstAppendices appendices(*this, report, Shade);
    switch (call.appendix) {
    case Appendix::AdditionalItems:
        // The first argument is the only difference from the RemovalProtection case, which passes
        // true to the same routine.
        appendices.PrintAdditionalItemsReport(false, IsFloodClaim != 0);
        break;
    case Appendix::RemovalProtection:
        appendices.PrintAdditionalItemsReport(true, IsFloodClaim != 0);
        break;
    case Appendix::LessTrades:
        appendices.PrintLessTradesReport(call.title, call.subtitle);
        break;
    case Appendix::Salvage:
        appendices.PrintSalvageReport();
        break;
    case Appendix::TradeBreakdown:
        appendices.PrintTradeBreakdown(call.title, call.subtitle, call.detailed);
        break;
    case Appendix::GroupAreaSummary:
        appendices.PrintGroupAreaSummary();
        break;
    case Appendix::AreaDimensionSummary:
        appendices.PrintAreaDimensionSummary();
        break;
    case Appendix::TotalPage:
        // The form prints the total page itself; the appendices object built above is not used for
        // it.
        PrintTotalPage(report, Shade);
        break;
    }
}

void TForm_ContEstPrint::UseAppendixRowFont(report::Canvas &report)
{
    report.setFont(ReportFontName, 10);
    report.adjustLine();
}

// ---- Estimate summary totals ----------------------------------------------------------------------

void ContEstAppendices::PrintSummaryTotalsHeading(bool continued)
{
    // The amount column is fixed and the first column takes the rest: a printable width of 7.5
    // inches gives cells of 6.5 and 1.0. The total row at the end uses the same split, so its
    // figure stands under the column.
    const double width = printableWidth();
    m_report.setBold(true);
    m_report.clearTabs();
    m_report.setTabs(report::TabSet()
                         .addAt(m_report.marginLeft(), width - SummaryAmountWidth, Justify::Center,
                             BoxLine::Left | BoxLine::Top | BoxLine::Bottom, AppendixTabMargin, m_shade)
                         .add(SummaryAmountWidth, Justify::Center, BoxLine::Right | BoxLine::Top | BoxLine::Bottom,
                             AppendixTabMargin, m_shade));
    m_report.home();
    printTitleBlock({estimate::SummaryTotalsTitle}, continued, SummaryPage, estimate::SummaryLinesAfterTitle);
    // Set again after the title block, so that the column titles are bold whatever weight the
    // block leaves behind.
    m_report.setBold(true);
    m_report.printTab(estimate::AreaGroupColumnTitle);
    m_report.printTab("ESTIMATE");
    m_report.newLine();
    m_report.clearTabs();
    // These cells stay in force for the list rows until the next heading or the total row.
    // PrintGroupAreaSummary therefore calls this method after each new page, before it prints
    // another row.
    m_report.setTabs(
        report::TabSet()
            .addAt(
                m_report.marginLeft(), width - SummaryAmountWidth, Justify::Left, BoxLine::Left, AppendixTabMargin, 0)
            .add(SummaryAmountWidth, Justify::Right, BoxLine::Left | BoxLine::Right, AppendixTabMargin, 0));
    useRowFont();
}

void ContEstAppendices::printSummarySpacer()
{
    estimate::PrintSpacerLine(m_report, m_form.ReportFontName, SpacerSize);
}

void ContEstAppendices::PrintGroupAreaSummary()
{
    core::TAreaTable &areas = areaTable();
    const core::TKRVEstimate &totals = estimate::AppendixTotals();
    startAppendix();
    PrintSummaryTotalsHeading(false);
    // Runs on across page breaks; it is printed once, after the last row.
    double estimateTotal = 0;
    printSummarySpacer();
    m_report.setBold(true);
    m_report.printTab(estimate::EstimateKindLabel());
    m_report.printTab("");
    m_report.newLine();
    m_report.setBold(false);

    // Kept for the end of the list. A page break inside the loop does not use it but sets a
    // default pen for the frame.
    const report::Pen pagePen = m_report.pen();
    m_report.setPen(TreePen);
    estimate::SummaryTree tree(estimate::SummaryTree::RootConnector::AboveOwnRow);
    // The top-level line hangs below the estimate kind's text, not through its first letter.
    tree.rootBelow(m_report.lineTop());
    for (areas.first(); !areas.eof(); areas.next()) {
        // Tested before the row is given to the tree, so a row is never begun on one page and
        // ended on the next. With 3 lines left the row still prints; with 2 it moves on.
        if (m_report.linesLeft() < SummaryLinesBeforeBreak) {
            printSummarySpacer();
            // The boxes have to be closed while the old page is current, otherwise the side rules
            // of the list would have no end there.
            m_report.closeTabBoxes();
            // The page frame keeps its own pen; the tree's pen comes back for the continued list.
            m_report.setPen(report::Pen{});
            m_report.newPage();
            m_report.setPen(TreePen);
            PrintSummaryTotalsHeading(true);
            printSummarySpacer();
            // Comes after the heading and the spacer, because only then is y the top of the first
            // continued row. Without it the next upward connector would start from a height that
            // belonged to the page before.
            tree.continueAt(m_report.y(), m_report.lineHeight());
        }
        const int level = areas.fieldByName("Level").asInteger();
        const bool isGroup = areas.fieldByName("IsGroup").asBoolean();
        // Called before anything of the row is printed, since it takes the row's top left corner.
        // It returns the x at which the text may start, which depends on the level.
        const double textX = tree.beginRow(level, m_report.x(), m_report.y(), m_report.lineHeight());
        // An area without totals is no error: FindArea gives null, the row still prints and its
        // amount is 0.
        const core::TKRVAreaTotals *area = totals.FindArea(areas.fieldByName("UniqueTransaction").asInteger());
        const double amount = area ? area->GetRCV(core::AllCategories) : 0;
        // Groups hold the roll-up of their members: only the top level counts toward the total.
        if (level == 1)
            estimateTotal += amount;
        m_report.setBold(isGroup);
        // Over the empty first cell, never into the figure's column.
        m_report.printLeftWithin(
            areas.fieldByName("Description").asString(), textX + DescriptionGap, m_report.cellTextRight(0));
        // The description was drawn by position, not through a tab. This empty print passes the
        // first cell so that the figure falls into the second.
        m_report.printTab("");
        m_report.printFigure(estimate::MoneyText(amount));
        m_report.setBold(false);
        m_report.newLine();
        // isGroup tells the tree whether rows may hang below this one. The two strokes are drawn
        // at the coordinates it returns, so the line feed just before does not shift them.
        const estimate::SummaryTree::Connector connector = tree.endRow(isGroup);
        m_report.line(connector.across.x1(), connector.across.y1(), connector.across.x2(), connector.across.y2());
        m_report.line(connector.up.x1(), connector.up.y1(), connector.up.x2(), connector.up.y2());
        m_headingOnly = false;
    }
    m_report.setPen(pagePen);

    printSummarySpacer();
    // The list's cells are closed before the tabs change to the shaded total row.
    m_report.closeTabBoxes();
    m_report.clearTabs();
    m_report.setBold(true);
    const double width = printableWidth();
    m_report.setTabs(
        report::TabSet()
            .addAt(m_report.marginLeft(), width - SummaryAmountWidth, Justify::Left, BoxLine::Left, AppendixTabMargin,
                m_shade)
            .add(SummaryAmountWidth, Justify::Right, BoxLine::Left | BoxLine::Right, AppendixTabMargin, m_shade));
    // Closed under: a credit's brackets keep off the rule.
    m_report.addRoomUnderLine(report::RuledRowRoom);
    m_report.printTab("ESTIMATE TOTALS:  ");
    // With a level 1 group of 500 that holds two level 2 areas of 200 and 300, the loop prints all
    // three figures but adds up 500, not 1000.
    m_report.printFigure(estimate::MoneyText(estimateTotal));
    m_report.newLine();
    m_report.closeTabBoxes();
    m_report.setBold(false);
    m_form.FreshPage = 0;
}

// ---- Area dimension summary -----------------------------------------------------------------------

void ContEstAppendices::PrintAreaDimSummaryHeading(bool continued)
{
    m_report.setBold(true);
    m_report.home();
    printTitleBlock(
        {estimate::AreaDimensionSummaryTitle}, continued, DimensionSummaryPage, estimate::SummaryLinesAfterTitle);
    // Returns with no tabs set and bold still on. Whoever calls it, directly or through a page
    // break, has to set font, weight and tabs before printing rows.
    m_report.clearTabs();
}

// The body's own tab sets for the area header, saved again: this appendix prints last.
void ContEstAppendices::saveDimensionTabSets()
{
    // A copy of the form's layout, with the left edge and shade of this appendix put in; the
    // form's own choice is not altered.
    LayoutChoice choice = m_form.layoutChoice(printableWidth());
    choice.left = m_report.marginLeft();
    choice.shade = m_shade;
    // The block code below restores tab sets by these numbers, so this has to run before the first
    // block is measured or printed.
    for (const int number : {UomPairs, RoomDimensions, Measures, HeaderPath}) {
        m_report.clearTabs();
        m_report.setTabs(ContEstTabSet(number, choice));
        m_report.saveTabs(number);
    }
    m_report.clearTabs();
}

void ContEstAppendices::PrintAreaDimensionSummary()
{
    core::TAreaTable &areas = areaTable();
    saveDimensionTabSets();
    startAppendix();
    PrintAreaDimSummaryHeading(false);
    db::Dataset &roofs = m_form.RoofTable;
    roofs.first();
    for (areas.first(); !areas.eof();) {
        // A group prints nothing here. Its name and notes are stored for the areas below it, which
        // print them as their path, so a group's record has to come before its members.
        if (areas.fieldByName("IsGroup").asBoolean()) {
            estimate::RememberGroup(
                m_report, areas, m_form.GroupNames, m_form.GroupNoteBuffers, TForm_ContEstPrint::GroupNameLength);
        } else {
            // Comes before the page check, so that a page started for this area begins under the
            // area's own prefix.
            m_form.Page.enterArea(areas.fieldByName("PagePrefix").asInteger(), m_form.pageLabelOptions());
            m_report.restoreFont(BodyFont);
            m_report.adjustLine();
            // Narrows the section table to this area. Both dimensionBlockLines and
            // printDimensionSections walk the table from end to end and rely on that.
            estimate::KeepToArea(roofs, areas);
            report::MemoBuffer notes(areas.fieldByName("notes").asText());
            // The edges are set before the notes are measured, so that the count and the printing
            // wrap the text alike.
            estimate::SetGroupNoteEdges(m_report, notes);
            const int level = areas.fieldByName("Level").asInteger();
            // A block taller than a fresh page prints from its top and goes on over the next pages.
            if (m_report.linesLeft() < dimensionBlockLines(areas, level, notes) + LinesBelowBlock && !m_headingOnly) {
                m_report.restoreTabs(HeaderPath);
                continueOnNewPage(&ContEstAppendices::PrintAreaDimSummaryHeading);
                m_report.restoreFont(BodyFont);
                m_report.adjustLine();
            }
            printDimensionBlock(areas, level, notes);
            m_form.FreshPage = 0;
            // While the flag is set the page check above does not break: a page that bears only
            // its heading has as much room as the next one would, and leaving it would waste it.
            m_headingOnly = false;
        }
        // The table moves on here and not in the loop's head, so that the line feed between two
        // blocks can be left out after the last area.
        areas.next();
        if (!areas.eof()) {
            m_report.pushTabs();
            m_report.newLine();
            m_report.popTabs();
        }
    }
}

// Adds up what printDimensionBlock will print, under the same checkboxes. A row added there needs
// its line here, or blocks will run over the page end that the caller meant to avoid.
int ContEstAppendices::dimensionBlockLines(db::Dataset &area, int level, report::MemoBuffer &notes)
{
    using estimate::Notes;
    int lines = 1;
    lines += estimate::GroupPathLines(
        m_report, level, m_form.GroupNoteBuffers, m_form.CBGnotes->isChecked() ? Notes::Shown : Notes::Hidden);
    ++lines;
    lines += estimate::NotesLines(m_report, notes, m_form.CBNotes->isChecked() ? Notes::Shown : Notes::Hidden);
    if (m_form.CBMain->isChecked()) {
        int sections = 0;
        // Leaves the table at its end, so printDimensionSections starts again from the first
        // record. Sections without text are counted here though they print no row, so the sum can
        // come out above what is printed.
        for (m_form.RoofTable.first(); !m_form.RoofTable.eof(); m_form.RoofTable.next())
            ++sections;
        lines += sections + 1;
    }
    if (m_form.CBUOMs->isChecked())
        lines += estimate::MeasureRowLines(estimate::AreaMeasures::fromRecord(area));
    // With no path or note lines, three sections and no measures this is 1 + 1 + 3 + 1 = 6. The
    // caller adds LinesBelowBlock, so such a block stays on the page with 9 lines left and moves
    // with 8.
    return lines;
}

void ContEstAppendices::useDimensionTabs(int number)
{
    // Remembered because a page break inside the block clears the tabs, and keepDimensionRowOnPage
    // has to bring back the set in use.
    m_dimensionTabs = number;
    m_report.restoreTabs(number);
}

// Inside a block taller than a page every row asks for its line.
void ContEstAppendices::keepDimensionRowOnPage(int lines)
{
    if (m_report.linesLeft() >= lines)
        return;
    continueOnNewPage(&ContEstAppendices::PrintAreaDimSummaryHeading);
    m_report.restoreFont(BodyFont);
    // The heading leaves bold on. A row that wants bold has to set it after this call, as the area
    // name does.
    m_report.setBold(false);
    m_report.adjustLine();
    m_report.restoreTabs(m_dimensionTabs);
}

void ContEstAppendices::printDimensionMemo(report::MemoBuffer &memo)
{
    // Measured once for the whole memo, while the memo itself keeps count of the lines printed. A
    // memo of 30 lines with 12 left prints 12, breaks, then prints the other 18.
    const int lines = m_report.memoLines(memo);
    while (memo.linesPrinted() < lines) {
        keepDimensionRowOnPage();
        // At least one line is asked for in each pass, so the loop moves on even where the page
        // reports no room.
        m_report.printMemo(memo, std::max(1, m_report.linesLeft()), report::MemoTabs::With);
    }
}

void ContEstAppendices::printDimensionBlock(db::Dataset &area, int level, report::MemoBuffer &notes)
{
    const auto spacer = [this](double size) { estimate::PrintSpacerLine(m_report, m_form.ReportFontName, size); };
    useDimensionTabs(HeaderPath);
    m_report.closeTabBoxes();
    spacer(SpacerSize);
    // Goes over the levels above the area: a level 3 area prints the rows of levels 1 and 2, a
    // level 1 area none.
    for (int k = 1; k < level; ++k) {
        keepDimensionRowOnPage();
        estimate::PrintGroupRow(m_report, k, m_form.GroupNames);
        report::MemoBuffer &groupNotes = m_form.GroupNoteBuffers[estimate::GroupSlot(k)];
        if (m_form.CBGnotes->isChecked() && m_report.memoLines(groupNotes) > 0) {
            spacer(SpacerSize);
            printDimensionMemo(groupNotes);
            spacer(SpacerSize);
            // The next area under the same group prints its notes again.
            groupNotes.rewind();
        }
    }
    keepDimensionRowOnPage();
    m_report.setBold(true);
    m_report.printTab("Area Name:");
    m_report.printTab(area.fieldByName("Description").asString());
    m_report.setBold(false);
    m_report.newLine();
    // These notes need no rewind, unlike the group's, since the buffer is made anew for each area.
    if (m_form.CBNotes->isChecked() && m_report.memoLines(notes) > 0) {
        spacer(SpacerSize);
        printDimensionMemo(notes);
    }
    spacer(SpacerSize);
    m_report.closeTabBoxes();
    // The gap below the path's box is printed only if sections or measures follow it.
    if (m_form.CBMain->isChecked() || m_form.CBUOMs->isChecked()) {
        spacer(SmallSpacerSize);
        m_report.closeTabBoxes();
    }
    useDimensionTabs(Measures);
    if (m_form.CBMain->isChecked()) {
        spacer(SpacerSize);
        printDimensionSections(area);
        // A room's sections leave the RoomDimensions tabs in force; the closing spacer belongs to
        // the Measures box.
        useDimensionTabs(Measures);
        spacer(SpacerSize);
        m_report.closeTabBoxes();
    }
    useDimensionTabs(Measures);
    if (m_form.CBUOMs->isChecked()) {
        keepDimensionRowOnPage(MeasureRowsKeptTogether);
        estimate::PrintMeasureRows(m_report, area, estimate::AreaKindOf(area), m_form.ReportFontName);
    }
}

void ContEstAppendices::printDimensionSections(db::Dataset &area)
{
    db::Dataset &roofs = m_form.RoofTable;
    const estimate::AreaKindOfRow kind = estimate::AreaKindOf(area);
    const std::string areaName = area.fieldByName("Description").asString();
    for (roofs.first(); !roofs.eof(); roofs.next()) {
        const std::string name = roofs.fieldByName("Description").asString();
        if (kind != estimate::AreaKindOfRow::Room) {
            // Takes no arguments: it reads the current record of RoofTable and the elevation flag
            // of core::AreaTable, so both have to stand on the row being printed.
            const RoofSectionTexts texts = m_form.GetRoofSectionText();
            if (texts.area.empty())
                continue;
            // Chosen before the line is asked for, since a page break restores the set remembered
            // last.
            useDimensionTabs(Measures);
            keepDimensionRowOnPage();
            // A deduction keeps its plain label here, unlike the area header's.
            m_report.printTab(name + ":");
            m_report.printFigure(texts.area);
            m_report.printTab(texts.unit);
            m_report.printTab(texts.shape);
            m_report.newLine();
            continue;
        }
        const SectionRow section = estimate::ReadSectionDimensions(roofs);
        const std::string text = RoomSectionLine(section);
        if (text.empty())
            continue;
        const int type = section.type;
        std::string indent;
        // Level 1 gets no indent, level 3 gets two steps.
        for (int k = 1; k < roofs.fieldByName("Level").asInteger(); ++k)
            indent += LevelIndent;
        useDimensionTabs(RoomDimensions);
        keepDimensionRowOnPage();
        m_report.printTab(
            type == estimate::MainArea ? m_form.dimensionSummaryAreaLabel(areaName) : WholeLeaderLabel(indent + name));
        m_report.printTab(text);
        m_report.newLine();
    }
}

} // namespace contractor
