// The print-form operations of the contractor estimate and the frame of its Condensed and Formal
// body: the report's start with its tab sets and fonts, the walk over areas and line items, the
// report's end, and the page header and footer by page kind.
#include "ContAreaBodySteps.h"
#include "TForm_ContEstPrint.h"

#include <estimate/AreaRows.h>
#include <estimate/AreaShells.h>
#include <printing/TForm_Header.h>

#include <core/ClaimTables.h>
#include <core/UserPrefs.h>
#include <report/Canvas.h>
#include <text/Encoding.h>

#include <algorithm>

namespace contractor {

namespace {

using estimate::PageCounter;
using estimate::PageKindRow;
using estimate::PageLabelRule;
using estimate::requireSuccess;

// Kind 7, which nothing sets, is left out: like any kind outside the table it prints no footer.
constexpr PageKindRow ContEstPageKindRows[] = {
    {PlainPage, PageLabelRule::None, "", std::nullopt, "Form EST-1/"},
    {CoverPage, PageLabelRule::Cover, "", std::nullopt, "Form EST-1/"},
    {FormalBodyPage, PageLabelRule::AreaNumbered, "", PageCounter::Body, "Form EST-1/"},
    {TotalPage, PageLabelRule::Totals, "", std::nullopt, "Form EST-1/"},
    {AdditionalItemsPage, PageLabelRule::Numbered, "A.", PageCounter::AdditionalItems, "Form Add'l Items-1/"},
    {LessTradesPage, PageLabelRule::Numbered, "B.", PageCounter::LessTrades, "Form EST-1/"},
    {TradeBreakdownPage, PageLabelRule::Numbered, "D.", PageCounter::TradeBreakdown, "Form EST-1/"},
    {SalvagePage, PageLabelRule::Numbered, "B.", PageCounter::Salvage, "Form EST-1/"},
    {NonDeductiblePage, PageLabelRule::Numbered, "E.", PageCounter::NonDeductible, "Form EST-1/"},
    {CondensedBodyPage, PageLabelRule::AreaNumbered, "", PageCounter::Body, "Form CEST-1/"},
    {SummaryPage, PageLabelRule::Numbered, "", PageCounter::Summary, "EST. Summary/"},
    // The dimension summary numbers on in the summary's counter.
    {DimensionSummaryPage, PageLabelRule::Numbered, "", PageCounter::Summary, "EST. Dimen. Summary/"},
};

} // namespace

// A const at namespace scope has internal linkage by default; extern lets other source files link
// to this table.
extern const estimate::PageKindTable ContEstPageKinds{ContEstPageKindRows, std::nullopt};

void TForm_ContEstPrint::OpenTables()
{
    if (!GroupMode)
        m_selection.select(SourceID);
    LineCounter = 0;
    ItemCounter = 1;
    // Page numbering starts afresh for each print, so a second run does not carry on from the
    // first.
    Page.restartCounters();
    // With a cover the first page starts as CoverPage and with BodyPrinting 0, which keeps
    // PrintPageHeader from choosing the Condensed body header. ReportShell1ReportBefore then sets
    // BodyPrinting to 1.
    BodyPrinting = CBCover->isChecked() ? 0 : 1;
    Page.setKind(CBCover->isChecked() ? CoverPage : PlainPage);
}

void TForm_ContEstPrint::CloseTables()
{
    // OpenTables selected nothing in group mode, so the current totals and any open edit are left
    // as they are.
    if (GroupMode)
        return;
    core::CurrentEstimateTotals.reset();
    // The row must not stay locked with its recalculated figures unwritten once the form is done.
    if (core::EstimateTable && core::EstimateTable->isActive() && core::EstimateTable->isEditing())
        requireSuccess(core::PostTableGuarded(core::EstimateTable.get(), core::GeneralDatabaseException));
}

// Prepares the tables, wires the shells and runs the report. The shell handlers below are part of
// that run, so the area, repair and roof tables must be open before a master shell executes.
void TForm_ContEstPrint::PrintBody(report::Canvas &report)
{
    // DiagramID can still hold an earlier choice after the list text has become empty.
    if (LUCB->currentText().isEmpty())
        DiagramID = -1;
    if (CBGMT->isChecked())
        estimate::AuditPriceTable(text::fromQString(EDB->text()), text::fromQString(EGMT->currentText()));
    try {
        // When openAreas returns false the body is switched off. Outside group mode the area walk
        // then ends in ReportShell1GroupAfter, and anyPageAfterCover no longer counts the body.
        if (!m_bodyTables.openAreas(estimateRow().fieldByName("UniqueTransaction").asInteger()))
            CBEst->setChecked(false);
        m_bodyTables.openRepairs(CBOrder->isChecked() ? "UserOrder" : "ScreenOrder");
        m_bodyTables.openRoofs(RoofTable);
        estimate::WireAreaShells(*this, m_areaRowValid);
        wireSimplifiedShells();
        if (format() == ContEstFormat::Simplified)
            MasterShellWaste.execute(report);
        else
            MasterShell1.execute(report);
    } catch (const std::exception &) {
        // The tables are restored on failure too. The result is dropped here so that the first
        // exception reaches the caller; on the normal path below it is checked.
        static_cast<void>(m_bodyTables.restore());
        throw;
    }
    requireSuccess(m_bodyTables.restore());
}

// HeaderShade is copied as it stands, so it must be set before this is called. The left edge is
// not filled in here; buildLayout adds it.
LayoutChoice TForm_ContEstPrint::layoutChoice(double width) const
{
    LayoutChoice choice;
    choice.width = width;
    choice.shade = HeaderShade;
    choice.contents = m_contents;
    choice.numbers = CBNum->isChecked();
    choice.unitCost = !CBNoUnitCost->isChecked();
    // The marker is wanted by two options, so either one alone turns it on.
    choice.marker = CBor->isChecked() || CBGMT->isChecked();
    choice.laborMaterialEquipment = CBELM->isChecked();
    choice.tradeCodes = CBCSI->isChecked();
    choice.fontName = ReportFontName;
    return choice;
}

void TForm_ContEstPrint::buildLayout(report::Canvas &report)
{
    // The usable width is the page less both margins: a page of 800 with margins of 50 leaves 700.
    LayoutChoice choice = layoutChoice(report.pageWidth() - (report.marginLeft() + report.marginRight()));
    choice.left = report.marginLeft();
    SaveContEstLayout(report, choice);
}

void TForm_ContEstPrint::ReportShell1ReportBefore(report::Canvas &report)
{
    BodyPrinting = 1;
    if (format() == ContEstFormat::Simplified) {
        // The Simplified format prints unshaded, in tab sets and fonts of its own.
        HeaderShade = 0;
        saveSimplifiedLayout(report);
    } else {
        report.setTextBackground(report.textBackground(), Qt::white);
        report.setPen(report::Pen{});
        report.setBrush(report::Brush{});
        // Must come before buildLayout, which takes the shade over through layoutChoice.
        HeaderShade = static_cast<std::uint8_t>(estimate::ShadePercent(*RGShading));
        buildLayout(report);
    }
    // The cover page keeps the report's first page to itself.
    if (CBCover->isChecked()) {
        PrintCoverPage(report);
        // A new page is started only if something can follow; a cover printed alone would
        // otherwise be trailed by an empty page.
        if (anyPageAfterCover())
            report.newPage();
    }
    startAreaWalk(report);
}

// Lists the body and the seven boxes that AppendicesDue tests. A new appendix box belongs in both
// places, or a cover followed by that appendix alone gets no page break here.
bool TForm_ContEstPrint::anyPageAfterCover() const
{
    const std::initializer_list<const QCheckBox *> parts{
        CBEst, CBTPage, CBAddons, CBRemprot, CBLessTrades, CBTrades, CBAST, CBAreaDimSum};
    return std::any_of(parts.begin(), parts.end(), [](const QCheckBox *box) { return box->isChecked(); });
}

void TForm_ContEstPrint::DetailShell2BodyBefore(report::Canvas &)
{
    // Past the last area there are no line items to start, and the first-row mark stays as it was.
    if (core::AreaTable->eof())
        return;
    m_firstRowMark = true;
    estimate::StartAreaLineItems();
}

bool TForm_ContEstPrint::DetailShell2RowBefore(report::Canvas &)
{
    // Both conditions must hold, so an area without line items prints no row.
    return m_areaRowValid && !core::RepairsTable->eof();
}

bool TForm_ContEstPrint::DetailShell1RowAfter(report::Canvas &)
{
    // A line item that did not fit prints again after the page break.
    if (RowDeferred)
        RowDeferred = 0;
    else
        core::RepairsTable->next();
    return !core::RepairsTable->eof();
}

bool TForm_ContEstPrint::ReportShell1GroupAfter(report::Canvas &)
{
    // Called before the test below, so it runs whether or not the body is printed.
    const bool inScope = nextAreaInScope();
    // The whole estimate's walk also ends where the estimate body is not printed.
    return inScope && (GroupMode || CBEst->isChecked());
}

void TForm_ContEstPrint::ReportShell1ReportAfter(report::Canvas &report)
{
    // Cleared before the appendices, so that their pages get the insured and adjuster header even
    // in the Condensed format.
    BodyPrinting = 0;
    // The Simplified format keeps its unshaded look in the appendices as well; the others take the
    // shade chosen on the form.
    HeaderShade =
        format() == ContEstFormat::Simplified ? 0 : static_cast<std::uint8_t>(estimate::ShadePercent(*RGShading));
    report.resetSection();
    for (const AppendixCall &call : AppendicesDue()) {
        if (call.appendix == Appendix::TotalPage)
            PrintTotalPage(report, HeaderShade);
        else
            PrintAppendix(report, call, HeaderShade);
    }
}

bool TForm_ContEstPrint::HasAdditionalItems(db::Dataset &estimateRow)
{
    return estimate::HasAdditionalItems(estimateRow);
}

// The order of the pushes is the order of printing. With CBTPage, CBTrades and CBAST marked, the
// total page comes first, then the trade breakdown, then the group area summary.
std::vector<AppendixCall> TForm_ContEstPrint::AppendicesDue()
{
    std::vector<AppendixCall> calls;
    db::Dataset &row = estimateRow();
    if (CBTPage->isChecked())
        calls.push_back({Appendix::TotalPage});
    // A mark alone is not enough here or for removal and protection: without additional items, or
    // with an amount of 0, the appendix is left out.
    if (CBAddons->isChecked() && HasAdditionalItems(row))
        calls.push_back({Appendix::AdditionalItems});
    if (CBRemprot->isChecked() && row.fieldByName("RemovalProtection").asFloat() > 0)
        calls.push_back({Appendix::RemovalProtection});
    if (CBLessTrades->isChecked()) {
        if (m_contents)
            calls.push_back({Appendix::Salvage});
        else
            calls.push_back({Appendix::LessTrades, "ITEMS EXCLUDED FROM CONTRACTOR", "OVERHEAD AND PROFIT"});
    }
    if (CBTrades->isChecked()) {
        // The first entry of the group means detailed. Together with the kind of estimate it picks
        // one of four titles, so a summary for contents is headed CONTENTS SUMMARY.
        const bool detailed = RGTradeBrkDwn->ItemIndex() == 0;
        const char *title = detailed ? (m_contents ? "DETAILED CONTENTS SUMMARY" : "DETAILED TRADE BREAKDOWN")
                                     : (m_contents ? "CONTENTS SUMMARY" : "TRADE BREAKDOWN SUMMARY");
        calls.push_back({Appendix::TradeBreakdown, title, "", detailed});
    }
    if (CBAST->isChecked())
        calls.push_back({Appendix::GroupAreaSummary});
    if (CBAreaDimSum->isChecked())
        calls.push_back({Appendix::AreaDimensionSummary});
    return calls;
}

void TForm_ContEstPrint::PrintPageHeader(report::Canvas &report)
{
    // The preference is 0 when unset. A cover page then falls through to the tests below like
    // other pages.
    if (Page.kind() == CoverPage && core::GetUserPrefInt("Header-Choice", 0) != 0)
        printPageHeaderBlock(report, HeaderBlock::Estimate);
    else if (BodyPrinting && format() == ContEstFormat::Condensed)
        printPageHeaderBlock(report, HeaderBlock::Report);
    else
        printPageHeaderBlock(report, HeaderBlock::InsuredAdjuster);
    // The header opens a page, so the marks for what stands on it start over here.
    BodyOnPage = 0;
    FreshPage = 1;
    RowsOnPage = 0;
}

estimate::PageLabelOptions TForm_ContEstPrint::pageLabelOptions() const
{
    return {.contents = m_contents, .breakAreas = CBBreak->isChecked()};
}

void TForm_ContEstPrint::PrintPageFooter(report::Canvas &report)
{
    // The Simplified format numbers every page by a footer of its own, not by page kind.
    if (format() == ContEstFormat::Simplified) {
        // Returning here keeps the page-kind footer from being printed as well.
        PrintSimplifiedFooter(report);
        return;
    }
    Page.printFooter(report, pageLabelOptions());
}

} // namespace contractor
