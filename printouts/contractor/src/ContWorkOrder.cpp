// The work order's dialog, preparation, stored options and the print-form operations around its
// body. Loading options sets the controls in a fixed order, each change running its click rule.
#include "ContWorkOrder.h"

#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>
#include <core/EstimateRecalc.h>
#include <core/EstimateTotals.h>
#include <core/GuardedTables.h>
#include <core/KRVDBRegistry.h>
#include <core/ProgInfo.h>
#include <report/Canvas.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace contractor {

namespace {

using estimate::requireSuccess;

constexpr std::string_view Section = "WrkOrdPrint";
constexpr int FormResourceShadingItem = 1;
constexpr int DefaultShadingItem = 2;
constexpr double PageMargin = 0.5; // inches, all round
constexpr double BodyGap = 0.25; // between the header block and the body

QCheckBox *checkBox(QWidget *parent, const char *name, const char *caption, bool checked = false)
{
    auto *box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(checked);
    return box;
}

QGroupBox *groupBox(QWidget *parent, const char *name, const char *caption, std::initializer_list<QWidget *> widgets)
{
    auto *box = new QGroupBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(box);
    for (QWidget *widget : widgets) {
        widget->setParent(box);
        layout->addWidget(widget);
    }
    return box;
}

} // namespace

std::unique_ptr<TForm_ContWrkOrdPrint> TForm_ContWrkOrdPrint::CreateForEstimate(
    QWidget *Owner, bool GroupMode, std::int32_t GroupAreaID)
{
    return std::make_unique<TForm_ContWrkOrdPrint>(GroupMode, GroupAreaID, Owner);
}

TForm_ContWrkOrdPrint::TForm_ContWrkOrdPrint(bool groupMode, std::int32_t groupAreaID, QWidget *parent)
    : printing::TForm_PLVPrint(parent)
    , GroupMode(groupMode ? 1 : 0)
    , GroupAreaID(groupAreaID)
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
    RGShading = new core::RadioGroup(QStringLiteral("Header Shading"),
        {QStringLiteral("None"), QStringLiteral("5%"), QStringLiteral("10%"), QStringLiteral("15%"),
            QStringLiteral("20%"), QStringLiteral("25%")},
        this);
    RGShading->setObjectName(QStringLiteral("RGShading"));
    RGShading->setItemIndex(FormResourceShadingItem);
    CBSOff = checkBox(this, "CBSOff", "Owner Sign-Off");
    CBDSpace = checkBox(this, "CBDSpace", "Double Spacing");
    CB_NoDeduct = checkBox(this, "CB_NoDeduct", "Show Deductible");
    CBWrkOrdSignOff = checkBox(this, "CBWrkOrdSignOff", "Work Order Sign-Off");
    GBWorkOrderWide =
        groupBox(this, "GBWorkOrderWide", "Work Order Wide Options", {CBSOff, CBDSpace, CB_NoDeduct, CBWrkOrdSignOff});
    GBGeneral = groupBox(this, "GBGeneral", "General Options", {RGShading, GBWorkOrderWide});
    CBOrder = checkBox(this, "CBOrder", "User Order");
    CBUOMs = checkBox(this, "CBUOMs", "Show UOMs", true);
    CBMain = checkBox(this, "CBMain", "Show Main Dims", true);
    CBNotes = checkBox(this, "CBNotes", "Show Area Notes", true);
    CBGNotes = checkBox(this, "CBGNotes", "Show Group Notes", true);
    CBTradeOrder = checkBox(this, "CBTradeOrder", "Trade Order");
    CBBreak = checkBox(this, "CBBreak", "Page Break Areas");
    GBWorkOrder = groupBox(
        this, "GBWorkOrder", "Work Order", {CBOrder, CBUOMs, CBMain, CBNotes, CBGNotes, CBTradeOrder, CBBreak});
    CBor = checkBox(this, "CBor", "Unit Cost Overrides");
    CBUnotes = checkBox(this, "CBUnotes", "User Notes", true);
    CBCSI = checkBox(this, "CBCSI", "Trade Codes");
    CBNum = checkBox(this, "CBNum", "Number Line Items", true);
    CBWall = checkBox(this, "CBWall", "Wall/Height Information");
    GBLineItem = groupBox(this, "GBLineItem", "Show with each Line Item", {CBor, CBUnotes, CBCSI, CBNum, CBWall});
    LblTradeOrder = new QLabel(QStringLiteral("Check Trade Order to activate"), this);
    LblTradeOrder->setObjectName(QStringLiteral("LblTradeOrder"));
    TreePanel = new TradeTreePanel(Trees, this);

    auto *groups = new QHBoxLayout;
    groups->addWidget(GBGeneral);
    groups->addWidget(GBWorkOrder);
    groups->addWidget(GBLineItem);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(LblTradeOrder);
    layout->addWidget(TreePanel);
    connect(CBTradeOrder, &QCheckBox::toggled, this, &TForm_ContWrkOrdPrint::CBTradeOrderClick);
}

void TForm_ContWrkOrdPrint::FormCreate()
{
    for (report::MemoBuffer &notes : GroupNoteBuffers)
        notes = report::MemoBuffer();
    WorkOrderHeadingPrinted = 0;
}

void TForm_ContWrkOrdPrint::FormDestroy()
{
    Trees.discard();
    Lists = {};
    if (RepItems.isActive())
        core::CloseTableGuarded(&RepItems, core::GeneralDatabaseException);
    m_tradeNames.clear();
    m_subtradeNames.clear();
    for (report::MemoBuffer &notes : GroupNoteBuffers)
        notes.empty();
}

void TForm_ContWrkOrdPrint::CBTradeOrderClick()
{
    TreePanel->setEnabled(CBTradeOrder->isChecked());
}

void TForm_ContWrkOrdPrint::PrepareForEstimate()
{
    if (!GroupMode)
        m_selection.select(SourceID);
    for (QCheckBox *box : {CBSOff, CB_NoDeduct, CBor, CBCSI}) {
        box->setChecked(false);
        box->setEnabled(false);
    }
    TreePanel->setEnabled(false);
    db::Dataset &row = m_selection.row(SourceID);
    try {
        core::RecalculateEstimate();
        requireSuccess(core::EditTableGuarded(&row, core::GeneralDatabaseException));
        requireSuccess(core::EditTableGuarded(&row, core::GeneralDatabaseException));
        m_selection.selectPriceDatabase(SourceID);
        m_contents = !core::IsNonContentsEstimate();
        fillRepItems(row.fieldByName("UniqueTransaction").asInteger());
        Trees.discard();
        Lists = BuildRepairList(RepItems, RepairListKind::WorkOrder);
        Trees.FillWorkOrderTrees(Lists.MergedRepairList, core::DBRegistry->GetSelectedDbPath());
    } catch (const std::exception &) {
        // The next entry must never find the row left in edit by this one.
        if (row.isEditing())
            core::CancelTableGuarded(&row, core::GeneralDatabaseException);
        m_selection.forgetTotals();
        throw;
    }
    for (std::string &name : GroupNames)
        name.clear();
    TreePanel->showTrees();
}

void TForm_ContWrkOrdPrint::fillRepItems(std::int32_t estimateId)
{
    if (RepItems.isActive())
        requireSuccess(core::CloseTableGuarded(&RepItems, core::GeneralDatabaseException));
    RepItems.setDatabaseName(estimate::ClaimFolderPath());
    RepItems.setTableName("repairs.db");
    RepItems.setFilter("Estimate = " + std::to_string(estimateId));
    RepItems.setFiltered(true);
    requireSuccess(core::OpenTableGuarded(&RepItems, core::GeneralDatabaseException));
}

files::IniText TForm_ContWrkOrdPrint::optionsText() const
{
    files::IniText options;
    const auto check = [&options](std::string_view key, const QCheckBox *box) {
        options.writeString(Section, key, estimate::CheckText(box->isChecked()));
    };
    check("CBSOff", CBSOff);
    check("CBDSpace", CBDSpace);
    check("CB_NoDeduct", CB_NoDeduct);
    check("CBWrkOrdSignOff", CBWrkOrdSignOff);
    options.writeInteger(Section, "RGShading", RGShading->ItemIndex());
    check("CBOrder", CBOrder);
    check("CBUOMs", CBUOMs);
    check("CBMain", CBMain);
    check("CBTradeOrder", CBTradeOrder);
    check("CBNotes", CBNotes);
    check("CBGNotes", CBGNotes);
    check("CBBreak", CBBreak);
    check("CBOr", CBor);
    check("CBUNotes", CBUnotes);
    check("CBCSI", CBCSI);
    check("CBNum", CBNum);
    check("CBWall", CBWall);
    Trees.writeExclusions(options, Section);
    options.writeInteger(Section, "EstUID", SourceID);
    return options;
}

void TForm_ContWrkOrdPrint::SaveOptions(db::Field blobField)
{
    estimate::WriteOptionsText(optionsText(), blobField);
}

void TForm_ContWrkOrdPrint::LoadOptions(db::Field blobField)
{
    const files::IniText options = estimate::ReadOptionsText(blobField);
    if (const int id = options.readInteger(Section, "EstUID", 0); id != 0) {
        // An estimate the table does not hold raises before the form leaves the one it has.
        m_selection.select(id);
        SourceID = id;
    }
    const auto load = [&options](QCheckBox *box, std::string_view key) {
        box->setChecked(estimate::ReadCheck(options, Section, key, false));
    };
    // A disabled box cannot show a stored mark: it ends unchecked.
    const auto loadOrClear = [&options](QCheckBox *box, std::string_view key) {
        box->setChecked(box->isEnabled() && estimate::ReadCheck(options, Section, key, false));
    };
    load(CBSOff, "CBSOff");
    load(CBDSpace, "CBDSpace");
    load(CB_NoDeduct, "CB_NoDeduct");
    load(CBWrkOrdSignOff, "CBWrkOrdSignOff");
    RGShading->setItemIndex(options.readInteger(Section, "RGShading", DefaultShadingItem));
    load(CBOrder, "CBOrder");
    loadOrClear(CBUOMs, "CBUOMs");
    loadOrClear(CBMain, "CBMain");
    load(CBNotes, "CBNotes");
    load(CBGNotes, "CBGNotes");
    load(CBTradeOrder, "CBTradeOrder");
    load(CBBreak, "CBBreak");
    load(CBor, "CBOr");
    load(CBUnotes, "CBUNotes");
    load(CBCSI, "CBCSI");
    load(CBNum, "CBNum");
    load(CBWall, "CBWall");
    Trees.readExclusions(options, Section);
    TreePanel->showTrees();
}

void TForm_ContWrkOrdPrint::OpenTables()
{
    if (!GroupMode) {
        m_selection.position(SourceID);
        m_selection.rebuildTotals(SourceID);
    }
    LineCounter = 0;
    LastPagePrefix = -1;
    BodyPageNumber = 1;
}

void TForm_ContWrkOrdPrint::CloseTables()
{
    // In group mode the totals are the caller's, who still holds them.
    if (!GroupMode)
        core::CurrentEstimateTotals.reset();
}

void TForm_ContWrkOrdPrint::PrintBody(report::Canvas &report)
{
    try {
        const std::int32_t estimateId = m_selection.row(SourceID).fieldByName("UniqueTransaction").asInteger();
        static_cast<void>(m_bodyTables.openAreas(estimateId));
        const char *order = CBOrder->isChecked() ? "UserOrder" : "ScreenOrder";
        m_bodyTables.openRepairs(CBTradeOrder->isChecked() ? "TradeOrder" : order);
        m_bodyTables.openRoofs(RoofTable);
        wireShells();
        MasterShell1.execute(report);
    } catch (const std::exception &) {
        static_cast<void>(m_bodyTables.restore());
        throw;
    }
    requireSuccess(m_bodyTables.restore());
}

void TForm_ContWrkOrdPrint::PrintPageHeader(report::Canvas &report)
{
    printing::SetReportMargins(report, PageMargin, PageMargin, PageMargin, PageMargin);
    const std::string date = printing::GetDateOfEstimate(core::EstimateTable.get());
    if (BodyPrinting)
        printing::PrintReportHeaderBlock(report, date);
    else
        printing::PrintInsuredAdjusterBlock(report, date);
    report.setMarginTop(report.marginTop() + BodyGap);
    report.home();
    BodyOnPage = 0;
    RowsOnPage = 0;
    WorkOrderHeadingDue = 1;
    m_firstAreaOfPage = true;
    m_firstItemRowOfPage = true;
}

void TForm_ContWrkOrdPrint::PrintPageFooter(report::Canvas &report)
{
    const std::string number = CBBreak->isChecked()
        ? std::to_string(AreaPagePrefix) + "." + std::to_string(BodyPageNumber)
        : std::to_string(BodyPageNumber);
    printing::PrintStandardFooter(report, "Page: " + number, "Form CWrkOrd-1/" + core::GetVersionText());
    ++BodyPageNumber;
}

} // namespace contractor
