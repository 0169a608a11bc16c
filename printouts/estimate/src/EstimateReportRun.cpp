/*
 * Drives one run of the estimate printout, from setting up its state to the last appendix.
 * OpenTables prepares the row, totals and page counters, PrintBody opens the body tables and runs
 * the shell and the further passes, and CloseTables drops what the run built. The ReportShell1
 * steps print the cover, decide after each area whether to go on, and add the total page and
 * appendices. They share MoldPass and NonMoldPass, which tell the first run from later ones, and
 * InEstimateBody, which the page header reads to choose its block.
 */
#include "EstimateLayout.h"
#include "EstimateTables.h"
#include "TForm_EstimatePrint.h"
#include "estimate/AreaShells.h"

#include <printing/ReportBlocks.h>
#include <printing/TForm_Header.h>

#include <core/ClaimTables.h>
#include <core/CostDatabase.h>
#include <core/KRVDBRegistry.h>
#include <core/UserPrefs.h>
#include <dialogs/MessageBox.h>
#include <report/Canvas.h>
#include <text/Encoding.h>
#include <text/Strings.h>

#include <algorithm>

namespace estimate {

namespace {

constexpr double HeaderTop = 0.5; // inches
constexpr double HeaderBottom = 0.65;
constexpr double HeaderSide = 0.5;
constexpr double BodyGap = 0.25; // between the header block and the body
// With the bottom margin at 0.65, the box starts 0.65 - 0.1 = 0.55 inches above the foot of the
// page.
constexpr double DisclaimerRise = 0.1; // the disclaimer box starts this far into the bottom margin
constexpr double DisclaimerInset = 0.1; // its text keeps this far from the box's sides
constexpr double DisclaimerFontSize = 8;
constexpr int DisclaimerLines = 2;
constexpr int DisclaimerMargin = 2; // hundredths of an inch

// Each row ties a page kind to its label rule, label prefix, counter and form name. The plain,
// condensed, mold and non-mold bodies all number from PageCounter::Body. The less-trades and
// salvage pages can share "B." because ReportShell1ReportAfter prints one or the other, depending
// on m_contents.
constexpr PageKindRow EstimatePageKindRows[] = {
    {PlainPage, PageLabelRule::None, "", std::nullopt, "Form EST-1/"},
    {CoverPage, PageLabelRule::Cover, "", std::nullopt, "Form EST-1/"},
    {BodyPage, PageLabelRule::AreaNumbered, "", PageCounter::Body, "Form EST-1/"},
    {TotalPage, PageLabelRule::Totals, "", std::nullopt, "Form EST-1/"},
    {AdditionalItemsPage, PageLabelRule::Numbered, "A.", PageCounter::AdditionalItems, "Form EST-1/"},
    {LessTradesPage, PageLabelRule::Numbered, "B.", PageCounter::LessTrades, "Form EST-1/"},
    {TradeBreakdownPage, PageLabelRule::Numbered, "D.", PageCounter::TradeBreakdown, "Form EST-1/"},
    {UnusedPage, PageLabelRule::Numbered, "C.", PageCounter::UnusedKind, "Form EST-1/"},
    {SalvagePage, PageLabelRule::Numbered, "B.", PageCounter::Salvage, "Form EST-1/"},
    {NonDeductiblePage, PageLabelRule::Numbered, "E.", PageCounter::NonDeductible, "Form EST-1/"},
    {CondensedBodyPage, PageLabelRule::AreaNumbered, "", PageCounter::Body, "Form CEST-1/"},
    {SummaryPage, PageLabelRule::Numbered, "", PageCounter::Summary, "EST. Summary/"},
    {MoldBodyPage, PageLabelRule::AreaNumbered, "M.", PageCounter::Body, "Form BRKOUTEST-1/"},
    {NonMoldBodyPage, PageLabelRule::AreaNumbered, "N.", PageCounter::Body, "Form NEST-1/"},
    {DimensionSummaryPage, PageLabelRule::Numbered, "", PageCounter::DimensionSummary, "UOM Summary/"},
};

} // namespace

// Kinds outside the table get the plain page's footer.
extern const PageKindTable EstimatePageKinds{
    EstimatePageKindRows, PageKindRow{PlainPage, PageLabelRule::None, "", std::nullopt, "Form EST-1/"}};

// Restarts page, line and row numbering together, so a second print from the same form begins at 1
// again.
void TForm_EstimatePrint::resetPageCounters()
{
    Page.restartCounters();
    LineNumber = 1;
    RowNumber = 1;
}

void TForm_EstimatePrint::OpenTables()
{
    // In group mode the estimate row, its totals and the price database are left as they are;
    // CloseTables mirrors this by resetting the current totals only outside group mode.
    if (!GroupMode) {
        positionEstimateRow();
        rebuildTotals();
        selectPriceDatabase();
    }
    resetPageCounters();
    // With a cover, the run starts outside the body, so its first header is chosen as a cover
    // header; ReportShell1ReportBefore sets the flag to 1 before the body prints.
    InEstimateBody = CBCover->isChecked() ? 0 : 1;
    Page.setKind(CBCover->isChecked() ? CoverPage : PlainPage);
    PrintedSpecKeys = std::make_unique<std::set<std::string>>();
    m_excludedTotals.reset();
}

void TForm_EstimatePrint::CloseTables()
{
    if (!GroupMode)
        core::CurrentEstimateTotals.reset();
    PrintedSpecKeys.reset();
    m_excludedTotals.reset();
    // The row stays locked while it is in edit: the totals built for it are stored, any other edit
    // is dropped.
    if (core::EstimateTable && core::EstimateTable->isActive())
        settleEstimateEdit();
}

// Prints everything between OpenTables and CloseTables. The tables must be open before the shells
// are wired and executed, and they are restored on both the normal and the exception path.
void TForm_EstimatePrint::PrintBody(report::Canvas &report)
{
    if (LUCB->currentText().isEmpty())
        DiagramID = -1;
    if (CBGMT->isChecked())
        comparePrices();
    try {
        // A false result clears CBEst, which makes ReportShell1GroupAfter end the plain run's walk
        // after the current area.
        if (!m_bodyTables.openAreas(estimateRow().fieldByName("UniqueTransaction").asInteger()))
            CBEst->setChecked(false);
        m_bodyTables.openRepairs(CBOrder->isChecked() ? "UserOrder" : "ScreenOrder");
        m_bodyTables.openRoofs(RoofTable);
        // Both flags must be 0 here: the first run is recognised by that, and only it prints the
        // cover and the appendices.
        MoldPass = 0;
        NonMoldPass = 0;
        WireAreaShells(*this, m_areaRowValid);
        MasterShell1.execute(report);
        runPasses(report);
    } catch (const std::exception &) {
        // The tables are put back before the exception goes on, so the caller does not find them
        // as the body left them.
        restoreBodyTables();
        throw;
    }
    requireSuccess(restoreBodyTables());
}

void TForm_EstimatePrint::comparePrices()
{
    AuditPriceTable(text::fromQString(EDB->text()), text::fromQString(EGMT->currentText()));
}

bool TForm_EstimatePrint::restoreBodyTables()
{
    const bool failed = m_bodyTables.restore();
    MoldPass = 0;
    NonMoldPass = 0;
    return failed;
}

// Runs at the start of every pass: resets the drawing state, saves the column layout, prints the
// cover on the first run and places the area table on the area to start from.
void TForm_EstimatePrint::ReportShell1ReportBefore(report::Canvas &report)
{
    report.setTextBackground(report.textBackground(), Qt::white);
    report.setPen(report::Pen{});
    report.setBrush(report::Brush{});
    InEstimateBody = 1;
    // Has to precede buildLayout, which copies the shade into the layout it saves.
    HeaderShadePercent = static_cast<std::uint8_t>(ShadePercent(*RGShading));
    buildLayout(report);
    const bool firstRun = !MoldPass && !NonMoldPass;
    // The cover page is the first run's first page; the body follows on a page of its own.
    if (firstRun && CBCover->isChecked()) {
        PrintCoverPage(report);
        // The break is made only when some other part is ticked; a cover printed alone would
        // otherwise be followed by an empty page.
        if (anyPageAfterCover())
            report.newPage();
    }
    // An earlier pass leaves the area table at its end, so each pass goes back to the first area
    // before walking.
    core::AreaTable->first();
    if (GroupMode)
        walkToGroupTarget(report);
    LineFormatter->SetupLayout(report);
}

// Turns the line item options into the column choice. The width is what the side margins leave, so
// a page 8.5 inches wide with margins of 0.5 gives 7.5.
void TForm_EstimatePrint::buildLayout(report::Canvas &report)
{
    const TLineItemOptions &flags = LineItemOptions;
    LayoutChoice choice;
    choice.width = report.pageWidth() - (report.marginLeft() + report.marginRight());
    choice.left = report.marginLeft();
    choice.shade = HeaderShadePercent;
    choice.contents = m_contents;
    choice.numbers = flags.CBTrackNum != 0;
    // One marks column serves three uses, so it is kept if any of them is on, including the price
    // comparison of CBGMT.
    choice.marks = flags.CBOr != 0 || flags.CBCustItem != 0 || CBGMT->isChecked();
    choice.depreciation = flags.CBDep != 0;
    SaveEstimateLayout(report, choice);
}

bool TForm_EstimatePrint::anyPageAfterCover() const
{
    const std::initializer_list<const QCheckBox *> parts{
        CBEst, CBTPage, CBAddons, CBRemprot, CBLessTrades, CBTrades, CBAST, CBAST2, CBMold, CBNonmold, CBAreaDimSum};
    return std::any_of(parts.begin(), parts.end(), [](const QCheckBox *box) { return box->isChecked(); });
}

// Moves the area table to the group or area asked for and keeps its level and kind, which
// ReportShell1GroupAfter needs to know where the group ends.
void TForm_EstimatePrint::walkToGroupTarget(const report::Canvas &report)
{
    const GroupTarget target =
        WalkToGroupTarget(report, *core::AreaTable, GroupAreaID, GroupNames, GroupNoteBuffers, GroupNameLength);
    GroupLevel = target.level;
    GroupTargetIsArea = target.isArea ? 1 : 0;
    CBCover->setChecked(false);
    // Clearing the box keeps ReportShell1ReportAfter from printing a total page for a part of the
    // estimate.
    CBTPage->setChecked(false);
}

// Moves to the next area first and then answers whether it is to be printed; false ends the walk.
bool TForm_EstimatePrint::ReportShell1GroupAfter(report::Canvas &)
{
    core::TAreaTable &areas = *core::AreaTable;
    areas.next();
    bool valid = !areas.eof() && (CBEst->isChecked() || MoldPass || NonMoldPass);
    // A single area ends after itself. A group at level 2 goes on through areas at levels 3 and 4
    // and stops at the next row of level 2 or less.
    if (valid && GroupMode)
        valid = !GroupTargetIsArea && areas.fieldByName("Level").asInteger() > GroupLevel;
    return valid;
}

void TForm_EstimatePrint::ReportShell1ReportAfter(report::Canvas &report)
{
    // The mold and non-mold passes leave here, so the total page and appendices are printed once,
    // after the first run.
    if (MoldPass || NonMoldPass)
        return;
    // From here on the headers use the insured and adjuster block, even for a condensed estimate.
    InEstimateBody = 0;
    HeaderShadePercent = static_cast<std::uint8_t>(ShadePercent(*RGShading));
    report.resetSection();
    if (CBTPage->isChecked())
        PrintTotalPage(report, HeaderShadePercent, IsFloodClaim != 0);
    if (CBAddons->isChecked() && HasAdditionalItems(estimateRow()))
        PrintAdditionalItemsReport(report, HeaderShadePercent, IsFloodClaim != 0, false);
    // Same routine as the additional items; the last argument selects the removal and protection
    // form, which needs an amount above 0.
    if (CBRemprot->isChecked() && estimateRow().fieldByName("RemovalProtection").asFloat() > 0)
        PrintAdditionalItemsReport(report, HeaderShadePercent, IsFloodClaim != 0, true);
    if (CBLessTrades->isChecked()) {
        if (m_contents)
            PrintSalvageReport(report, HeaderShadePercent);
        else
            PrintLessTradesReport(report, "ITEMS EXCLUDED FROM CONTRACTOR", "OVERHEAD AND PROFIT", HeaderShadePercent);
    }
    if (CBTrades->isChecked()) {
        const bool detailed = RBDetailed->isChecked();
        const char *title = detailed ? (m_contents ? "DETAILED CONTENTS SUMMARY" : "DETAILED TRADE BREAKDOWN")
                                     : (m_contents ? "CONTENTS SUMMARY" : "TRADE BREAKDOWN SUMMARY");
        PrintTradeBreakdown(report, title, "", detailed, HeaderShadePercent);
    }
    if (CBAST->isChecked())
        PrintGroupAreaSummary(report, HeaderShadePercent);
    if (CBAST2->isChecked())
        PrintGroupAreaSummaryDetail(report, HeaderShadePercent);
    if (CBAreaDimSum->isChecked())
        PrintAreaDimensionSummary(report, MasterShell1, HeaderShadePercent);
}

// Sets the margins, prints the block that suits the page, and leaves the position at the top of
// the body with the page marked as empty.
void TForm_EstimatePrint::PrintPageHeader(report::Canvas &report)
{
    printing::SetReportMargins(report, HeaderTop, HeaderBottom, HeaderSide, HeaderSide);
    const std::string date = printing::GetDateOfEstimate(core::EstimateTable.get());
    if (Page.kind() == CoverPage && core::GetUserPrefInt("Header-Choice", 0) != 0)
        printing::PrintEstimatePageHeader(report);
    else if (InEstimateBody && (format() == EstimateFormat::Condensed || MoldPass || NonMoldPass))
        printing::PrintReportHeaderBlock(report, date);
    else
        printing::PrintInsuredAdjusterBlock(report, date);
    // The gap is added after the block is printed, and home() must follow so that the first body
    // line starts at the new margin.
    report.setMarginTop(report.marginTop() + BodyGap);
    report.home();
    ItemPrintedOnPage = 0;
    // Appendices test this flag before breaking the page, so one that finds a fresh page uses it
    // instead of leaving it blank.
    PageEmpty = 1;
    ItemStartedOnPage = 0;
}

PageLabelOptions TForm_EstimatePrint::pageLabelOptions() const
{
    return {.contents = m_contents, .breakAreas = CBBreak->isChecked()};
}

void TForm_EstimatePrint::PrintPageFooter(report::Canvas &report)
{
    Page.printFooter(report, pageLabelOptions());
    if (CBDisclaimer->isChecked())
        PrintDisclaimer(report);
}

// Prints the user's disclaimer in a box reaching into the bottom margin. Text that is blank after
// trimming prints no box at all.
void TForm_EstimatePrint::PrintDisclaimer(report::Canvas &report)
{
    const std::string disclaimer = text::Trim(core::GetUserPrefString("Est-Disclaimer", ""));
    if (disclaimer.empty())
        return;
    const double width = report.pageWidth() - (report.marginLeft() + report.marginRight());
    report.gotoXY(report.marginLeft(), report.pageHeight() - (report.marginBottom() - DisclaimerRise));
    // A footer can fall between two rows of the body, so the tabs and the font are saved here and
    // restored at the end.
    report.pushTabs();
    report.clearTabs();
    report.setTabs(report::TabSet().addAt(
        report.marginLeft(), width, report::Justify::Center, report::BoxLine::All, DisclaimerMargin, 0));
    report.pushFont();
    report::ReportFont font = report.font();
    font.size = DisclaimerFontSize;
    font.bold = true;
    font.italic = true;
    report.setFont(font);
    report::MemoBuffer memo(disclaimer);
    memo.setJustify(report::Justify::Center);
    // The box spans margin to margin and the text is narrower: with margins of 0.5 it runs from
    // 0.6 inches to 0.6 inches short of the right edge.
    memo.setPrintStart(report.marginLeft() + DisclaimerInset);
    memo.setPrintEnd(report.pageWidth() - (report.marginRight() + DisclaimerInset));
    report.printMemo(memo, DisclaimerLines, report::MemoTabs::With);
    report.popFont();
    report.popTabs();
}

} // namespace estimate
