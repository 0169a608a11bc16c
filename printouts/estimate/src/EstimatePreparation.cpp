/*
 * Brings the print options form into line with the current estimate before the user sees it.
 * PrepareForEstimate selects the row, its totals and its price database, and prepareOptions then
 * recalculates, collects facts from the claim tables and sets the controls from them. Building and
 * contents estimates share the same controls, so m_contents has to be settled first. Group mode
 * and flood claims come last, because they override choices made by the general steps. Many
 * options live both in a control and in LineItemOptions, and the two are set together.
 */
#include "EstimatePrintShared.h"
#include "EstimateTables.h"
#include "TForm_EstimatePrint.h"

#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>
#include <core/EstimateRecalc.h>
#include <core/KRVDBRegistry.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>
#include <files/Paths.h>
#include <text/Encoding.h>

namespace estimate {

namespace {

constexpr int ContentsTotalPageWidth = 130; // pixels
constexpr int FloodFormat = static_cast<int>(EstimateFormat::Formal);
// Both constants are codes from the entry tables below. Code 3 means wall information only in the
// building list; in the contents list it is the non-taxable mark.
constexpr int WallInformationEntry = 3;
constexpr int TrackingNumbersEntry = 5;

// The code is stored with the list item because it doesn't always match the row: for contents,
// code 9 stands in the ninth row and code 8, when offered, comes after it. A code can also mean
// different things in the two lists, as 7 does.
struct LineItemEntry
{
    int code;
    const char *caption;
};

const LineItemEntry BuildingEntries[] = {{0, "User Notes"}, {1, "Unit Cost Overrides"}, {2, "Custom Items"},
    {3, "Wall/Height Information"}, {4, "Depreciation %"}, {5, "Number Items"}, {6, "Show Age"},
    {7, "Show Waste Percent"}, {8, "Print Specification"}, {9, "Print Spec Once"}};
const LineItemEntry ContentsEntries[] = {{0, "User Notes"}, {1, "Unit Cost Overrides"}, {2, "Custom Items"},
    {3, "Mark Non-taxable Items"}, {4, "Depreciation %"}, {5, "Tracking #s"}, {6, "DTI Features"},
    {7, "Print Specification"}, {9, "Print Spec Once"}};
// Kept out of ContentsEntries because only estimates with one sales tax method offer it; that is
// why the table skips code 8.
const LineItemEntry IncludedSalesTaxEntry{8, "Included Sales Tax"};

std::filesystem::path claimFolder()
{
    return files::toPath(core::GetClaimFolder());
}

// Amounts within ZeroTolerance of zero count as zero, so rounding remainders don't switch an
// option on.
bool isZero(double value)
{
    return core::NearlyEqual(ZeroTolerance, value, 0.0);
}

// False both when there is no registry and when the registry has no database selected, so callers
// may use DBRegistry once this is true.
bool priceDatabaseSelected()
{
    return core::DBRegistry && !core::DBRegistry->GetSelectedDbPath().empty();
}

void showWhen(QWidget *control, bool shown)
{
    control->setHidden(!shown);
}

} // namespace

db::Dataset &TForm_EstimatePrint::estimateRow() const
{
    return m_selection.row(SourceID);
}

void TForm_EstimatePrint::settleEstimateEdit()
{
    m_selection.settleEdit(SourceID);
}

void TForm_EstimatePrint::positionEstimateRow()
{
    m_selection.position(SourceID);
}

void TForm_EstimatePrint::rebuildTotals()
{
    m_selection.rebuildTotals(SourceID);
}

void TForm_EstimatePrint::selectPriceDatabase()
{
    m_selection.selectPriceDatabase(SourceID);
}

// In group mode the row, totals and price database are used as they already stand, and no row
// change is opened; the optional then stays empty. Otherwise the row must be positioned before the
// change is opened on it, and the change must be open before the totaller stores its figures.
void TForm_EstimatePrint::PrepareForEstimate()
{
    // The totals the totaller stores in the row and the charges the recalculation takes on them
    // are one change of the row, written once by the recalculation or, when a step fails, not at all.
    std::optional<core::EstimateRowChange> recalculation;
    if (!GroupMode) {
        positionEstimateRow();
        recalculation.emplace(estimateRow());
        rebuildTotals();
        selectPriceDatabase();
    }
    db::Dataset &row = estimateRow();
    const std::int32_t id = row.fieldByName("UniqueTransaction").asInteger();
    // Set before prepareOptions, which chooses the controls, captions and list entries by it.
    m_contents = !core::IsNonContentsEstimate();
    // The change is declared outside this block, so it is still alive while the handler cancels
    // the edit, and is destroyed only as the exception leaves the method.
    try {
        prepareOptions(id, recalculation);
    } catch (const std::exception &) {
        // The next entry must never find the row left in edit by this one.
        if (row.isEditing())
            core::CancelTableGuarded(&row, core::GeneralDatabaseException);
        m_selection.forgetTotals();
        throw;
    }
}

// The order matters. The recalculation comes before the facts, since the trade check reads the
// row's RCV; the facts come before the kind's own options; the adjustments for group mode and
// flood claims come last.
void TForm_EstimatePrint::prepareOptions(std::int32_t id, std::optional<core::EstimateRowChange> &recalculation)
{
    db::Dataset &row = estimateRow();
    CheckReplacementCostCoverage();
    DiagramID = -1;
    IsFloodClaim = printing::IsFloodPolicy() ? 1 : 0;
    if (IsFloodClaim)
        CBRemprot->setText(QStringLiteral("Flood Protection Report"));
    loadDiagramList();

    core::RecalculateEstimate();
    // The printout's own edit of the row is no part of the change: it must post as it always did.
    recalculation.reset();
    // Comes after the change has ended, so the two edits of the row don't overlap. If a later step
    // throws, PrepareForEstimate cancels this edit.
    requireSuccess(core::EditTableGuarded(&row, core::GeneralDatabaseException));

    EstimateFacts facts;
    findAdditionalItems(id, facts);
    facts.tradeTotals = findTradeTotals();
    findAreaFacts(id, facts);
    m_hasAreas = facts.areas;
    for (std::string &name : GroupNames)
        name.clear();

    if (m_contents)
        prepareContentsOptions(id, facts);
    else
        prepareBuildingOptions(id, facts);

    for (QAbstractButton *control : std::initializer_list<QAbstractButton *>{CBTrades, RBDetailed, RBSummary})
        control->setEnabled(facts.tradeTotals);
    CBAST->setEnabled(facts.areas);
    // Decides only whether the box can be changed. For buildings its tick comes from facts.groups,
    // in prepareBuildingOptions.
    CBAST2->setEnabled(facts.areas && !m_contents && row.fieldByName("UseRate").asBoolean()
        && row.fieldByName("IsOPVariable").asBoolean() && !row.fieldByName("APT_OR").asBoolean());

    const bool trackMold = row.fieldByName("TrackMold").asBoolean();
    const std::string breakOut = row.fieldByName("ClmBrkOut").asString();
    // A ClmBrkOut of "Mold" gives the captions "Mold Estimate" and "Non-Mold Estimate".
    CBMold->setText(text::toQString(breakOut + " Estimate"));
    CBNonmold->setText(text::toQString("Non-" + breakOut + " Estimate"));
    for (QCheckBox *box : {CBMold, CBNonmold}) {
        showWhen(box, trackMold);
        box->setEnabled(trackMold);
        // The tick has to be cleared as well as the box hidden: runPasses looks only at isChecked,
        // so a hidden but ticked box would still print its pass.
        box->setChecked(trackMold);
    }

    // Has to come before the flood step and the user notes mark below, because rebuilding discards
    // the list items and their ticks.
    rebuildLineItemList();
    if (GroupMode)
        prepareGroupMode();
    if (IsFloodClaim)
        prepareFloodClaim();
    LineItemOptions.CBUNotes = 1;
    setLineItemMark(0, true);
    fillPriceSetList();
    m_helpContext = printing::GetHelpTopic("Print Estimate Options KRV");
}

// Offers replacement cost only if the row says it applies and the coverage limit reaches the
// coinsurance share of the value. With VRCV 200000 and coinsurance 80 the threshold is 160000: a
// limit of 160000 passes, 159999 does not. ForceRCC replaces the limit test but not RccApplies. If
// coverage isn't applied or its record isn't found, the box stays off.
void TForm_EstimatePrint::CheckReplacementCostCoverage()
{
    CBrec->setChecked(false);
    CBrec->setEnabled(false);
    db::Dataset &row = estimateRow();
    bool rcc = false;
    bool ok = false;
    if (row.fieldByName("ApplyCoverage").asBoolean()) {
        ScopedTable coverage(claimFolder(), "Coverage.db");
        db::Dataset &terms = coverage.open();
        if (terms.findKey({row.fieldByName("coverage").asInteger()})) {
            terms.refresh();
            rcc = row.fieldByName("RccApplies").asBoolean();
            const double threshold = core::RoundDecimals(
                2, row.fieldByName("VRCV").asFloat() * row.fieldByName("coinsurance").asFloat() / 100);
            // A threshold of zero would be met by a limit of zero, so it must be positive to
            // count.
            ok = (terms.fieldByName("ActualLimit").asFloat() >= threshold && threshold > 0)
                || row.fieldByName("ForceRCC").asBoolean();
        }
        coverage.close();
    }
    // For this combination the box keeps the unticked, disabled state set at the top, whatever the
    // limit test gave.
    if (core::IsAPSEstimate() && printing::IsFloodPolicy())
        return;
    CBrec->setChecked(ok && rcc);
    CBrec->setEnabled(ok && rcc);
}

bool TForm_EstimatePrint::HasAdditionalItems(db::Dataset &estimateRow)
{
    // The namespace is needed: the bare name would find this member and call it again without end.
    return estimate::HasAdditionalItems(estimateRow);
}

void TForm_EstimatePrint::loadDiagramList()
{
    LoadDiagramList(TblDiagram, estimateRow().databaseName(), *LUCB);
}

void TForm_EstimatePrint::findAdditionalItems(std::int32_t id, EstimateFacts &facts)
{
    ScopedTable addons(claimFolder(), "addons.db");
    addons.open();
    // The remprot field divides the add-ons into two groups, each with its own option. The same
    // table is filtered twice, so the first answer is taken before the second filter is set.
    facts.additionalItems = !addons.filter(idFilter("EstimateID", id) + " and (remprot = False)").isEmpty();
    facts.nonDeductibleItems = !addons.filter(idFilter("EstimateID", id) + " and (remprot = True)").isEmpty();
    addons.close();
}

// Tells whether a trade breakdown would have anything to show. An estimate with zero RCV, no
// selected price database or no totals is answered without opening a table; otherwise the search
// stops at the first subtrade with an amount.
bool TForm_EstimatePrint::findTradeTotals()
{
    if (isZero(estimateRow().fieldByName("RCV").asFloat()) || !priceDatabaseSelected() || !core::CurrentEstimateTotals)
        return false;
    const std::filesystem::path priceFolder = files::toPath(core::DBRegistry->GetSelectedDbPath());
    ScopedTable trades(priceFolder, "trades.db");
    trades.open();
    ScopedTable subtrades(priceFolder, "subtrade.db");
    db::Dataset &cells = subtrades.open();
    const core::TKRVEstimate &totals = *core::CurrentEstimateTotals;
    bool found = false;
    for (cells.first(); !cells.eof() && !found; cells.next()) {
        found = !isZero(totals.GetCellRCV(
            core::AllCategories, cells.fieldByName("Trade").asInteger(), cells.fieldByName("SubTrade").asInteger()));
    }
    // Trade 0 is asked for separately, so an amount held there counts even when no subtrade listed
    // in the price database has one.
    if (!found)
        found = !isZero(totals.GetTradeRCV(core::AllCategories, 0));
    subtrades.close();
    trades.close();
    return found;
}

void TForm_EstimatePrint::findAreaFacts(std::int32_t id, EstimateFacts &facts)
{
    const AreaFacts found = FindAreaFacts(id);
    facts.areas = found.areas;
    facts.pictures = found.pictures;
    facts.groups = found.groups;
}

// Two things can make this true: a trade excluded for the estimate that has an amount in the
// totals, or a line item marked through printgraphspec. The line items are searched only when no
// such trade was found, and they alone decide when there are no totals.
bool TForm_EstimatePrint::hasPricedExcludedTrade(std::int32_t id)
{
    bool found = false;
    if (const core::TKRVEstimate *totals = core::CurrentEstimateTotals.get()) {
        ScopedTable trades(claimFolder(), "Trades.db");
        trades.open();
        db::Dataset &excluded = trades.filter(idFilter("EstimateID", id) + " and (IsExcluded = True)");
        for (; !excluded.eof() && !found; excluded.next()) {
            found = totals->GetCellRCV(core::AllCategories, excluded.fieldByName("trade").asInteger(),
                        excluded.fieldByName("subtrade").asInteger())
                != 0;
        }
        trades.close();
    }
    if (found)
        return true;
    ScopedTable repairs(claimFolder(), "repairs.db");
    repairs.open();
    const bool excludedLine = !repairs.filter(idFilter("Estimate", id) + " and (printgraphspec = True)").isEmpty();
    repairs.close();
    return excludedLine;
}

void TForm_EstimatePrint::prepareBuildingOptions(std::int32_t id, const EstimateFacts &facts)
{
    db::Dataset &row = estimateRow();
    CBAddons->setEnabled(facts.additionalItems);
    CBAddons->setChecked(facts.additionalItems);
    CBRemprot->setEnabled(facts.nonDeductibleItems);
    CBRemprot->setChecked(facts.nonDeductibleItems);
    CBAreaPics->setChecked(facts.pictures);
    CBAST2->setChecked(facts.groups);
    // The price database is tested first, so without one the claim tables are not opened.
    if (priceDatabaseSelected() && hasPricedExcludedTrade(id)) {
        CBLessTrades->setEnabled(true);
        // Overhead or profit above zero ticks the box; otherwise it is only made available and its
        // tick is left alone.
        if (row.fieldByName("O_RCV").asFloat() > 0 || row.fieldByName("P_RCV").asFloat() > 0)
            CBLessTrades->setChecked(true);
    } else {
        CBLessTrades->setEnabled(false);
    }
}

// Gives several building controls another meaning: CBTrades becomes the category breakdown,
// CBLessTrades the salvage report and CBTPage the inventory summary. Code reading these boxes has
// to know the kind of estimate.
void TForm_EstimatePrint::prepareContentsOptions(std::int32_t id, const EstimateFacts &facts)
{
    offerContentsFormats();
    CBAddons->setEnabled(false);
    CBAddons->setChecked(false);
    CBRemprot->setEnabled(facts.nonDeductibleItems);
    CBRemprot->setChecked(facts.nonDeductibleItems);
    CBTrades->setText(QStringLiteral("Category Breakdown"));
    CBLessTrades->setText(QStringLiteral("Salvage Report"));
    bool salvage = false;
    {
        ScopedTable repairs(claimFolder(), "repairs.db");
        repairs.open("ScreenOrder");
        // One line item with a salvage value above zero is enough to offer the report and tick it.
        salvage = !repairs.filter(idFilter("Estimate", id) + " and (Salvage > 0.0)").isEmpty();
        repairs.close();
    }
    CBLessTrades->setEnabled(salvage);
    CBLessTrades->setChecked(salvage);
    for (QCheckBox *box : {CBUOMs, CBMain, ckbx_Include_Diagram, CBAreaPics}) {
        box->setEnabled(false);
        box->setChecked(false);
    }
    // The order option is fixed for contents: ticked, and not open to change.
    CBOrder->setEnabled(false);
    CBOrder->setChecked(true);
    CBInfo->setChecked(false);
    CBInfo->hide();
    LUCB->hide();
    DiagramID = -1;
    // Hiding a box leaves its checked state readable, so it is cleared first.
    CBVal->setChecked(false);
    CBVal->hide();
    // Wall information has no entry in the contents list, so the user couldn't switch off a value
    // left from a building estimate.
    LineItemOptions.CBWall = 0;
    CBTPage->setText(QStringLiteral("Inventory Summary"));
    // At least the original's width: in a wider font than the original's the longer caption must
    // still show whole.
    CBTPage->setMinimumWidth(ContentsTotalPageWidth);
    LblDiagram->hide();
}

void TForm_EstimatePrint::rebuildLineItemList()
{
    clbShowLineItem->clear();
    const auto add = [this](const LineItemEntry &entry) {
        // Giving the list as parent appends the item and hands over its ownership; clear() deletes
        // it on the next rebuild.
        auto *item = new QListWidgetItem(QString::fromLatin1(entry.caption), clbShowLineItem);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, entry.code);
        return item;
    };
    if (!m_contents) {
        for (const LineItemEntry &entry : BuildingEntries)
            add(entry);
        return;
    }
    for (const LineItemEntry &entry : ContentsEntries)
        add(entry);
    LineItemOptions.CBIncSalseTax = 0;
    // The tax entry is added already ticked, and its option is set with it. Under any other method
    // there is no entry, and the option keeps the 0 set above.
    if (estimateRow().fieldByName("NewSTMethod").asInteger() == SalesTaxIncludedMethod) {
        add(IncludedSalesTaxEntry)->setCheckState(Qt::Checked);
        LineItemOptions.CBIncSalseTax = 1;
    }
}

// Fixes the choices that don't apply when only groups or areas print. The format is set before its
// control is hidden, because the hidden value still counts, and the estimate and break boxes are
// ticked and locked.
void TForm_EstimatePrint::prepareGroupMode()
{
    setWindowTitle(QStringLiteral("Group/Area Printing Options"));
    for (QCheckBox *box : {CBSOff, CBCover, CBTPage})
        box->setChecked(false);
    RGFormat->setItemIndex(static_cast<int>(EstimateFormat::Formal));
    RGFormat->hide();
    for (QCheckBox *box : {CBEst, CBBreak}) {
        box->setChecked(true);
        box->setEnabled(false);
    }
    SpeedButton1Click();
    GBCover->hide();
    GBTotalPage->hide();
    GBAppendices->hide();
    GBAudit->hide();
}

void TForm_EstimatePrint::prepareFloodClaim()
{
    RGFormat->setItemIndex(FloodFormat);
    // FloodShade0 wins over the master shading preference. With neither set, the shading stays as
    // it was.
    if (core::GetUserPrefBool("FloodShade0", false))
        RGShading->setItemIndex(0);
    else if (core::GetUserPrefBool("MasterShading", false))
        RGShading->setItemIndex(core::GetUserPrefInt("MasterShading_Value", 0));
    if (m_contents) {
        // The tick in the list and the field in LineItemOptions are separate, so both are set.
        setLineItemMark(TrackingNumbersEntry, true);
        LineItemOptions.CBTrackNum = 1;
    } else {
        setLineItemMark(WallInformationEntry, true);
        LineItemOptions.CBWall = 1;
    }
    CBRecap->setChecked(true);
    CBEnote->setChecked(true);
    if (!m_contents) {
        CBInfo->setChecked(true);
        CBVal->setChecked(true);
    }
    // prepareGroupMode has already unticked these two boxes; without this test a flood claim would
    // tick them again.
    if (!GroupMode) {
        CBCover->setChecked(true);
        CBTPage->setChecked(true);
    }
}

void TForm_EstimatePrint::fillPriceSetList()
{
    db::Dataset &row = estimateRow();
    const std::string databaseName = row.fieldByName("DatabaseName").asString();
    EDB->setText(text::toQString(databaseName));
    if (core::DBRegistry) {
        // A name the registry doesn't know adds no entries, but the price set stored in the row is
        // still shown as text.
        if (const core::TKRVDatabase *database = core::DBRegistry->Find(databaseName)) {
            for (const auto &priceSet : database->GMTs)
                EGMT->addItem(text::toQString(priceSet->Name));
        }
    }
    // Set after the list: adding the first entry would otherwise take over the text.
    EGMT->setEditText(text::toQString(row.fieldByName("GMTName").asString()));
}

} // namespace estimate
