// The work order's dialog, preparation, stored options and the print-form operations around its
// body. Loading options sets the controls in a fixed order, each change running its click rule.
#include "ContWorkOrder.h"

#include <core/ClaimTables.h>
#include <core/EstimateRecalc.h>
#include <core/GuardedTables.h>
#include <core/KRVDBRegistry.h>
#include <report/Canvas.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace contractor {

namespace {

using estimate::requireSuccess;

// Writing, reading and the tree exclusions share this name; changing it would cut users off from
// the options they have stored.
constexpr std::string_view WorkOrderOptionsSection = "WrkOrdPrint";

// Every page of the work order is a body page, numbered like the estimate's.
const estimate::PageKindTable WorkOrderPageKinds{{},
    estimate::PageKindRow{estimate::PlainPageKind, estimate::PageLabelRule::AreaNumbered, "",
        estimate::PageCounter::Body, "Form CWrkOrd-1/"}};

// The controls are made on the form and move into the box that shows them.
QGroupBox *groupBox(QWidget *parent, const char *name, const char *caption, std::initializer_list<QWidget *> widgets)
{
    QGroupBox *box = NamedGroupBox(parent, name, caption);
    for (QWidget *widget : widgets)
        widget->setParent(box);
    StackWidgets(box, widgets);
    return box;
}

} // namespace

std::unique_ptr<TForm_ContWrkOrdPrint> TForm_ContWrkOrdPrint::CreateForEstimate(
    QWidget *Owner, bool GroupMode, std::int32_t GroupAreaID)
{
    // The caller owns the form through the returned pointer although Owner is also its parent. A
    // Qt parent deletes its children, so the form must be gone before Owner is.
    return std::make_unique<TForm_ContWrkOrdPrint>(GroupMode, GroupAreaID, Owner);
}

TForm_ContWrkOrdPrint::TForm_ContWrkOrdPrint(bool groupMode, std::int32_t groupAreaID, QWidget *parent)
    : ContAreaBodyForm(groupMode, groupAreaID, WorkOrderPageKinds, parent)
{
    buildControls();
    FormCreate();
}

TForm_ContWrkOrdPrint::~TForm_ContWrkOrdPrint()
{
    FormDestroy();
}

void TForm_ContWrkOrdPrint::buildControls()
{
    setObjectName(QStringLiteral("ContWrkOrdPrint"));
    setWindowTitle(QStringLiteral("ContWrkOrdPrint"));
    RGShading = HeaderShadingGroup(this, FormResourceShadingItem);
    CBSOff = NamedCheckBox(this, "CBSOff", "Owner Sign-Off");
    CBDSpace = NamedCheckBox(this, "CBDSpace", "Double Spacing");
    CB_NoDeduct = NamedCheckBox(this, "CB_NoDeduct", "Show Deductible");
    CBWrkOrdSignOff = NamedCheckBox(this, "CBWrkOrdSignOff", "Work Order Sign-Off");
    GBWorkOrderWide =
        groupBox(this, "GBWorkOrderWide", "Work Order Wide Options", {CBSOff, CBDSpace, CB_NoDeduct, CBWrkOrdSignOff});
    // GBWorkOrderWide is itself one of the widgets stacked here, so it has to be built first.
    GBGeneral = groupBox(this, "GBGeneral", "General Options", {RGShading, GBWorkOrderWide});
    CBOrder = NamedCheckBox(this, "CBOrder", "User Order");
    CBUOMs = NamedCheckBox(this, "CBUOMs", "Show UOMs", true);
    CBMain = NamedCheckBox(this, "CBMain", "Show Main Dims", true);
    CBNotes = NamedCheckBox(this, "CBNotes", "Show Area Notes", true);
    CBGNotes = NamedCheckBox(this, "CBGNotes", "Show Group Notes", true);
    CBTradeOrder = NamedCheckBox(this, "CBTradeOrder", "Trade Order");
    CBBreak = NamedCheckBox(this, "CBBreak", "Page Break Areas");
    GBWorkOrder = groupBox(
        this, "GBWorkOrder", "Work Order", {CBOrder, CBUOMs, CBMain, CBNotes, CBGNotes, CBTradeOrder, CBBreak});
    CBor = NamedCheckBox(this, "CBor", "Unit Cost Overrides");
    CBUnotes = NamedCheckBox(this, "CBUnotes", "User Notes", true);
    CBCSI = NamedCheckBox(this, "CBCSI", "Trade Codes");
    CBNum = NamedCheckBox(this, "CBNum", "Number Line Items", true);
    CBWall = NamedCheckBox(this, "CBWall", "Wall/Height Information");
    GBLineItem = groupBox(this, "GBLineItem", "Show with each Line Item", {CBor, CBUnotes, CBCSI, CBNum, CBWall});
    LblTradeOrder = new QLabel(QStringLiteral("Check Trade Order to activate"), this);
    LblTradeOrder->setObjectName(QStringLiteral("LblTradeOrder"));
    // The panel works on the form's own Trees. Code that refills them or changes their exclusions
    // calls showTrees afterwards.
    TreePanel = new TradeTreePanel(Trees, this);

    auto *groups = new QHBoxLayout;
    groups->addWidget(GBGeneral);
    groups->addWidget(GBWorkOrder);
    groups->addWidget(GBLineItem);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(LblTradeOrder);
    layout->addWidget(TreePanel);
    // Qt emits toggled on a change of state, whether by a click or by setChecked, so loading
    // stored options also switches the panel. Setting the box to the state it already has does not
    // run the slot.
    connect(CBTradeOrder, &QCheckBox::toggled, this, &TForm_ContWrkOrdPrint::CBTradeOrderClick);
}

void TForm_ContWrkOrdPrint::FormCreate()
{
    WorkOrderHeadingPrinted = 0;
}

void TForm_ContWrkOrdPrint::FormDestroy()
{
    // The trees are dropped before the lists, the same order in which PrepareForEstimate replaces
    // them.
    Trees.discard();
    Lists = {};
    m_tradeNames.clear();
    m_subtradeNames.clear();
}

void TForm_ContWrkOrdPrint::CBTradeOrderClick()
{
    TreePanel->setEnabled(CBTradeOrder->isChecked());
}

void TForm_ContWrkOrdPrint::PrepareForEstimate()
{
    // In group mode the selection is left as the caller has it.
    if (!GroupMode)
        m_selection.select(SourceID);
    // Disabling alone would leave a mark that the user could no longer remove, so each box is
    // cleared as well.
    for (QCheckBox *box : {CBSOff, CB_NoDeduct, CBor, CBCSI}) {
        box->setChecked(false);
        box->setEnabled(false);
    }
    TreePanel->setEnabled(false);
    db::Dataset &row = m_selection.row(SourceID);
    prepareEstimateRow(row, [this, &row] {
        core::RecalculateEstimate();
        requireSuccess(core::EditTableGuarded(&row, core::GeneralDatabaseException));
        requireSuccess(core::EditTableGuarded(&row, core::GeneralDatabaseException));
        // The steps from here on feed each other: the price database is selected before its path
        // is asked for, fillRepItems supplies RepItems, the list is built from those, and the
        // trees are filled from the merged list. Moving one up would make it work on the previous
        // estimate's data.
        m_selection.selectPriceDatabase(SourceID);
        m_contents = !core::IsNonContentsEstimate();
        fillRepItems(row.fieldByName("UniqueTransaction").asInteger());
        Trees.discard();
        Lists = BuildRepairList(RepItems, RepairListKind::WorkOrder);
        Trees.FillWorkOrderTrees(Lists.MergedRepairList, core::DBRegistry->GetSelectedDbPath());
    });
    // Cleared so that no group name from an earlier estimate is carried into this one.
    for (std::string &name : GroupNames)
        name.clear();
    TreePanel->showTrees();
}

files::IniText TForm_ContWrkOrdPrint::optionsText()
{
    files::IniText options;
    const auto check = [&options](std::string_view key, const QCheckBox *box) {
        options.writeString(WorkOrderOptionsSection, key, estimate::CheckText(box->isChecked()));
    };
    check("CBSOff", CBSOff);
    check("CBDSpace", CBDSpace);
    check("CB_NoDeduct", CB_NoDeduct);
    check("CBWrkOrdSignOff", CBWrkOrdSignOff);
    options.writeInteger(WorkOrderOptionsSection, "RGShading", RGShading->ItemIndex());
    check("CBOrder", CBOrder);
    check("CBUOMs", CBUOMs);
    check("CBMain", CBMain);
    check("CBTradeOrder", CBTradeOrder);
    check("CBNotes", CBNotes);
    check("CBGNotes", CBGNotes);
    check("CBBreak", CBBreak);
    // This key and CBUNotes below differ in case from the component names. applyOptions uses the
    // same spellings, and the two must be changed together.
    check("CBOr", CBor);
    check("CBUNotes", CBUnotes);
    check("CBCSI", CBCSI);
    check("CBNum", CBNum);
    check("CBWall", CBWall);
    Trees.writeExclusions(options, WorkOrderOptionsSection);
    // Lets applyOptions return to this estimate. It takes 0 as no estimate named.
    options.writeInteger(WorkOrderOptionsSection, "EstUID", SourceID);
    return options;
}

void TForm_ContWrkOrdPrint::applyOptions(const files::IniText &options)
{
    if (const int id = options.readInteger(WorkOrderOptionsSection, "EstUID", 0); id != 0) {
        // An estimate the table does not hold raises before the form leaves the one it has.
        m_selection.select(id);
        SourceID = id;
    }
    // A key that is not stored reads as false, so loading unchecks the box and does not leave it
    // as it was.
    const auto load = [&options](QCheckBox *box, std::string_view key) {
        box->setChecked(estimate::ReadCheck(options, WorkOrderOptionsSection, key, false));
    };
    // A disabled box cannot show a stored mark: it ends unchecked.
    const auto loadOrClear = [&options](QCheckBox *box, std::string_view key) {
        box->setChecked(box->isEnabled() && estimate::ReadCheck(options, WorkOrderOptionsSection, key, false));
    };
    load(CBSOff, "CBSOff");
    load(CBDSpace, "CBDSpace");
    load(CB_NoDeduct, "CB_NoDeduct");
    load(CBWrkOrdSignOff, "CBWrkOrdSignOff");
    // Without a stored value the shading becomes DefaultShadingItem, whatever was chosen before.
    RGShading->setItemIndex(options.readInteger(WorkOrderOptionsSection, "RGShading", DefaultShadingItem));
    load(CBOrder, "CBOrder");
    loadOrClear(CBUOMs, "CBUOMs");
    loadOrClear(CBMain, "CBMain");
    load(CBNotes, "CBNotes");
    load(CBGNotes, "CBGNotes");
    // When this changes the box, CBTradeOrderClick runs at once and enables or disables the tree
    // panel.
    load(CBTradeOrder, "CBTradeOrder");
    load(CBBreak, "CBBreak");
    load(CBor, "CBOr");
    load(CBUnotes, "CBUNotes");
    load(CBCSI, "CBCSI");
    load(CBNum, "CBNum");
    load(CBWall, "CBWall");
    // The exclusions go into the trees first; showTrees then brings the panel into line with them.
    Trees.readExclusions(options, WorkOrderOptionsSection);
    TreePanel->showTrees();
}

void TForm_ContWrkOrdPrint::OpenTables()
{
    // A group printing keeps the row position and totals its caller has set up; only a whole
    // estimate positions and recalculates here.
    if (!GroupMode) {
        m_selection.position(SourceID);
        m_selection.rebuildTotals(SourceID);
    }
    // Both resets apply in either mode, so a second printing of the same form does not count on
    // from the first.
    LineCounter = 0;
    Page.restartCounters();
}

void TForm_ContWrkOrdPrint::PrintBody(report::Canvas &report)
{
    try {
        const std::int32_t estimateId = m_selection.row(SourceID).fieldByName("UniqueTransaction").asInteger();
        static_cast<void>(m_bodyTables.openAreas(estimateId));
        const char *order = CBOrder->isChecked() ? "UserOrder" : "ScreenOrder";
        // Trade Order wins over User Order: with both checked the index is TradeOrder, with only
        // CBOrder it is UserOrder, and with neither ScreenOrder.
        m_bodyTables.openRepairs(CBTradeOrder->isChecked() ? "TradeOrder" : order);
        m_bodyTables.openRoofs(RoofTable);
        wireShells();
        MasterShell1.execute(report);
    } catch (const std::exception &) {
        // The result of restore is dropped here so that the exception already under way is the one
        // the caller sees.
        static_cast<void>(m_bodyTables.restore());
        throw;
    }
    // Kept outside the try block: a failed restore raises from here without restore being run a
    // second time by the handler.
    requireSuccess(m_bodyTables.restore());
}

void TForm_ContWrkOrdPrint::PrintPageHeader(report::Canvas &report)
{
    printPageHeaderBlock(report, BodyPrinting ? HeaderBlock::Report : HeaderBlock::InsuredAdjuster);
    // Each new page starts its state afresh: nothing printed yet, the work order heading due
    // again, and the next area and item row counted as the page's first. fitsOrDefers needs that
    // last mark, as a first row cuts its notes instead of moving on to yet another page.
    BodyOnPage = 0;
    RowsOnPage = 0;
    WorkOrderHeadingDue = 1;
    m_firstAreaOfPage = true;
    m_firstItemRowOfPage = true;
}

void TForm_ContWrkOrdPrint::PrintPageFooter(report::Canvas &report)
{
    // The box is read as each footer prints, so the footer follows the page break option in force
    // at that moment.
    Page.printFooter(report, {.breakAreas = CBBreak->isChecked()});
}

} // namespace contractor
