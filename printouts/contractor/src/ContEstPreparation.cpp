// The factory's follow-up: the estimate row positioned, totalled and recalculated, the option
// controls adapted to the estimate's kind and to group mode, the audit lists and the line items.
#include "TForm_ContEstPrint.h"

#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>
#include <core/EstimateRecalc.h>
#include <core/KRVDBRegistry.h>
#include <text/Encoding.h>

namespace contractor {

namespace {

using estimate::requireSuccess;

// Pixels of the dialog in group mode.
constexpr int GroupLineItemTop = 72;
constexpr int GroupLineItemWidth = 373;
constexpr int GroupWideOptionsLeft = 7;
// With its width of 205 the shading group ends at 370.
constexpr int GroupShadingLeft = 165;
constexpr int GroupShadingWidth = 205;
constexpr int GroupEachItemWidth = 237;
constexpr int InventorySummaryWidth = 110;

} // namespace

// The id is passed afresh on each call, so once applyOptions has changed SourceID, callers work on
// the new estimate.
db::Dataset &TForm_ContEstPrint::estimateRow() const
{
    return m_selection.row(SourceID);
}

void TForm_ContEstPrint::PrepareForEstimate()
{
    PageControl1->setCurrentIndex(0);
    // In group mode no selection is made here; OpenTables follows the same rule.
    if (!GroupMode)
        m_selection.select(SourceID);
    db::Dataset &row = estimateRow();
    const std::int32_t id = row.fieldByName("UniqueTransaction").asInteger();
    // Set before the callback below runs, because prepareOptions and the two adapt methods branch
    // on it.
    m_contents = !core::IsNonContentsEstimate();
    DiagramID = -1;
    IsFloodClaim = printing::IsFloodPolicy() ? 1 : 0;
    // The steps run as a callback of prepareEstimateRow, and their order counts: the recalculation
    // comes before the option controls, and the line items are filled last.
    prepareEstimateRow(row, [this, &row, id] {
        estimate::LoadDiagramList(TblDiagram, row.databaseName(), *LUCB);
        const bool pictures = estimate::FindAreaFacts(id).pictures;
        Cop_Cost->setChecked(true);
        core::RecalculateEstimate();
        // Edit mode is requested after the recalculation and again once the controls are filled.
        // Outside group mode CloseTables posts the row if it is still being edited.
        requireSuccess(core::EditTableGuarded(&row, core::GeneralDatabaseException));
        for (std::string &name : GroupNames)
            name.clear();
        prepareOptions(pictures);
        fillAuditControls();
        requireSuccess(core::EditTableGuarded(&row, core::GeneralDatabaseException));
        fillRepItems(id);
    });
}

// The kind of estimate is applied first, then the mode. A contents estimate in group mode gets its
// changes inside adaptGroupMode, so adaptContents runs only for a single contents estimate.
void TForm_ContEstPrint::prepareOptions(bool pictures)
{
    Cop_Cost->setChecked(true);
    if (!m_contents) {
        // Area pictures are offered, and marked from the start, only where the estimate has some.
        CBAreaPics->setEnabled(pictures);
        CBAreaPics->setChecked(pictures);
    } else {
        for (QCheckBox *box : {CBUOMs, CBMain, CBAreaPics}) {
            box->setEnabled(false);
            box->setChecked(false);
        }
        // Item numbers are fixed on for contents: layoutChoice reads the mark even though the box
        // is disabled.
        CBNum->setEnabled(false);
        CBNum->setChecked(true);
    }
    if (GroupMode)
        adaptGroupMode();
    else
        RGFormat->setItemIndex(static_cast<int>(ContEstFormat::Condensed));
    if (!GroupMode && m_contents)
        adaptContents();
    offerIncludedSalesTax();
}

void TForm_ContEstPrint::adaptGroupMode()
{
    setWindowTitle(QStringLiteral("Group/Area Printing Options"));
    RGFormat->setItemIndex(static_cast<int>(ContEstFormat::Formal));
    RGFormat->setEnabled(false);
    RGFormat->hide();
    // Hiding a box does not clear it, and the print code reads isChecked alone. Left marked, the
    // hidden box would still produce a cover page.
    CBCover->setChecked(false);
    for (QWidget *part : std::initializer_list<QWidget *>{GBTotalPage, GBCover, CBCover, GBAppendices})
        part->hide();
    GBEstimate->setGeometry(GBEstimate->x(), GroupLineItemTop, GroupLineItemWidth, GBEstimate->height());
    // Cleared for the same reason: AppendicesDue would otherwise add a total page from a box the
    // user cannot reach.
    CBTPage->setChecked(false);
    for (QCheckBox *box : {CBEst, CBBreak}) {
        box->setChecked(true);
        box->setEnabled(false);
    }
    CBWall->setChecked(false);
    CBSOff->setChecked(false);
    CBSOff->setEnabled(false);
    PageControl1->setTabVisible(PageControl1->indexOf(TabAudit), false);
    if (m_contents) {
        for (QWidget *control : std::initializer_list<QWidget *>{CBCSI, CBELM})
            control->setEnabled(false);
        // Clearing this also makes optionsText store RBUC as 0 and CBZeros as unchecked, whatever
        // those controls show.
        CBELM->setChecked(false);
        for (QWidget *control : std::initializer_list<QWidget *>{RBUC, RBTC, CBZeros})
            control->setEnabled(false);
        // One box serves two meanings, chosen by the kind of estimate; only the caption tells them
        // apart on the form.
        CBWall->setText(QStringLiteral("Mark Non-taxable Items"));
    } else {
        CBWall->setText(QStringLiteral("Show Wall/Height"));
    }
    GBEstimateWide->move(GroupWideOptionsLeft, GBEstimateWide->y());
    RGShading->setGeometry(GroupShadingLeft, RGShading->y(), GroupShadingWidth, RGShading->height());
    GBLineItem->setFixedWidth(GroupEachItemWidth);
}

void TForm_ContEstPrint::adaptContents()
{
    for (QWidget *control : std::initializer_list<QWidget *>{LblDiagram, LblMustCheck})
        control->hide();
    // Unchecked as well as hidden, so that neither is saved into a template as marked.
    for (QCheckBox *box : {CBInfo, CBVal}) {
        box->setChecked(false);
        box->hide();
    }
    LUCB->hide();
    // The list is hidden, so no earlier diagram may remain chosen.
    DiagramID = -1;
    CBWall->setChecked(false);
    CBWall->setText(QStringLiteral("Mark Non-taxable Items"));
    CBTPage->setText(QStringLiteral("Inventory Summary"));
    // At least the original's width: the longer caption must show whole.
    CBTPage->setMinimumWidth(InventorySummaryWidth);
    CBAddons->setEnabled(false);
    // The caption follows AppendicesDue, where this box leads to the salvage appendix for contents
    // and to the excluded trades otherwise.
    CBLessTrades->setText(QStringLiteral("Salvage Report"));
    CBLessTrades->setEnabled(false);
    for (QWidget *control : std::initializer_list<QWidget *>{CBCSI, CBELM, RBUC, RBTC, CBZeros, CBAreaDimSum})
        control->setEnabled(false);
    CBTrades->setText(QStringLiteral("Category Breakdown"));
}

void TForm_ContEstPrint::fillAuditControls()
{
    const std::string databaseName = estimateRow().fieldByName("DatabaseName").asString();
    EDB->setText(text::toQString(databaseName));
    std::vector<std::string> priceTables;
    // Without a registry the name list stays empty and the index below becomes -1.
    if (core::DBRegistry)
        core::DBRegistry->AddGmtNames(priceTables, databaseName);
    // Emptied first, so that a second preparation does not list the tables twice.
    EGMT->clear();
    for (const std::string &name : priceTables)
        EGMT->addItem(text::toQString(name));
    EGMT->setCurrentIndex(EGMT->count() > 0 ? 0 : -1);
}

} // namespace contractor
