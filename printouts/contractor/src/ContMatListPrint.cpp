// The material listing's dialog, preparation, stored options and the print-form operations around
// its body.
#include "ContMatListPrint.h"

#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>
#include <core/EstimateTotals.h>
#include <core/GuardedTables.h>
#include <core/KRVDBRegistry.h>
#include <core/ProgInfo.h>
#include <core/UserPrefs.h>
#include <files/IniFile.h>
#include <report/Canvas.h>

#include <QVBoxLayout>

namespace contractor {

namespace {

using estimate::requireSuccess;

constexpr std::string_view Section = "MatLstPrint";
constexpr int FormResourceShadingItem = 1;
constexpr int DefaultShadingItem = 2;
constexpr double PageMargin = 0.5; // inches, all round
constexpr double BodyGap = 0.25; // between the header block and the list

QCheckBox *checkBox(QWidget *parent, const char *name, const char *caption)
{
    auto *box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

std::unique_ptr<TForm_ContMatListPrint> TForm_ContMatListPrint::CreateForEstimate(
    QWidget *Owner, bool GroupMode, std::int32_t GroupAreaID)
{
    return std::make_unique<TForm_ContMatListPrint>(GroupMode, GroupAreaID, Owner);
}

TForm_ContMatListPrint::TForm_ContMatListPrint(bool groupMode, std::int32_t groupAreaID, QWidget *parent)
    : printing::TForm_PLVPrint(parent)
    , GroupMode(groupMode ? 1 : 0)
    , GroupAreaID(groupAreaID)
{
    buildControls();
}

TForm_ContMatListPrint::~TForm_ContMatListPrint()
{
    FormDestroy();
}

void TForm_ContMatListPrint::buildControls()
{
    setObjectName(QStringLiteral("Form_ContMatListPrint"));
    setWindowTitle(QStringLiteral("Material Listing Printing Options"));
    GBGeneral = new QGroupBox(QStringLiteral("General Options"), this);
    GBGeneral->setObjectName(QStringLiteral("GBGeneral"));
    RGShading = new core::RadioGroup(QStringLiteral("Header Shading"),
        {QStringLiteral("None"), QStringLiteral("5%"), QStringLiteral("10%"), QStringLiteral("15%"),
            QStringLiteral("20%"), QStringLiteral("25%")},
        GBGeneral);
    RGShading->setObjectName(QStringLiteral("RGShading"));
    RGShading->setItemIndex(FormResourceShadingItem);
    GBMatLstWide = new QGroupBox(QStringLiteral("Material Listing Wide Options"), GBGeneral);
    GBMatLstWide->setObjectName(QStringLiteral("GBMatLstWide"));
    CBMatLstDblSpc = checkBox(GBMatLstWide, "CBMatLstDblSpc", "Double Spacing");
    CBMatLstPgBrk = checkBox(GBMatLstWide, "CBMatLstPgBrk", "Page Brake Trades");
    auto *wide = new QVBoxLayout(GBMatLstWide);
    wide->addWidget(CBMatLstDblSpc);
    wide->addWidget(CBMatLstPgBrk);
    auto *general = new QHBoxLayout(GBGeneral);
    general->addWidget(RGShading);
    general->addWidget(GBMatLstWide);
    TreePanel = new TradeTreePanel(Trees, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GBGeneral);
    layout->addWidget(TreePanel);
}

void TForm_ContMatListPrint::showEvent(QShowEvent *event)
{
    printing::TForm_PLVPrint::showEvent(event);
    FormShow();
}

void TForm_ContMatListPrint::FormShow()
{
    RGShading->setItemIndex(core::GetUserPrefInt("Est_Print_Shading", DefaultShadingItem));
}

void TForm_ContMatListPrint::FormDestroy()
{
    core::SetUserPrefString("Est_Print_Shading", std::to_string(RGShading->ItemIndex()));
    Trees.discard();
    Lists = {};
    if (RepItems.isActive())
        core::CloseTableGuarded(&RepItems, core::GeneralDatabaseException);
}

void TForm_ContMatListPrint::PrepareForEstimate()
{
    if (!GroupMode)
        m_selection.select(SourceID);
    db::Dataset &row = m_selection.row(SourceID);
    try {
        requireSuccess(core::EditTableGuarded(&row, core::GeneralDatabaseException));
        requireSuccess(core::EditTableGuarded(&row, core::GeneralDatabaseException));
        Trees.discard();
        Lists = {};
        fillRepItems(row.fieldByName("UniqueTransaction").asInteger());
        Lists = BuildRepairList(RepItems, RepairListKind::MaterialListing);
        Trees.FillMaterialListingTrees(Lists.MergedRepairList, core::DBRegistry->GetSelectedDbPath());
    } catch (const std::exception &) {
        // The next entry must never find the row left in edit by this one.
        if (row.isEditing())
            core::CancelTableGuarded(&row, core::GeneralDatabaseException);
        m_selection.forgetTotals();
        throw;
    }
    TreePanel->showTrees();
}

void TForm_ContMatListPrint::fillRepItems(std::int32_t estimateId)
{
    if (RepItems.isActive())
        requireSuccess(core::CloseTableGuarded(&RepItems, core::GeneralDatabaseException));
    RepItems.setDatabaseName(estimate::ClaimFolderPath());
    RepItems.setTableName("repairs.db");
    RepItems.setFilter("Estimate = " + std::to_string(estimateId));
    RepItems.setFiltered(true);
    requireSuccess(core::OpenTableGuarded(&RepItems, core::GeneralDatabaseException));
}

void TForm_ContMatListPrint::SaveOptions(db::Field blobField)
{
    files::IniText options;
    options.writeString(Section, "CBMatLstDblSpc", estimate::CheckText(CBMatLstDblSpc->isChecked()));
    options.writeString(Section, "CBMatLstPgBrk", estimate::CheckText(CBMatLstPgBrk->isChecked()));
    options.writeInteger(Section, "RGShading", RGShading->ItemIndex());
    Trees.writeExclusions(options, Section);
    options.writeInteger(Section, "EstUID", SourceID);
    estimate::WriteOptionsText(options, blobField);
}

void TForm_ContMatListPrint::LoadOptions(db::Field blobField)
{
    const files::IniText options = estimate::ReadOptionsText(blobField);
    if (const int id = options.readInteger(Section, "EstUID", 0); id != 0) {
        SourceID = id;
        PrepareForEstimate();
    }
    CBMatLstDblSpc->setChecked(estimate::ReadCheck(options, Section, "CBMatLstDblSpc", false));
    CBMatLstPgBrk->setChecked(estimate::ReadCheck(options, Section, "CBMatLstPgBrk", false));
    RGShading->setItemIndex(options.readInteger(Section, "RGShading", DefaultShadingItem));
    Trees.readExclusions(options, Section);
    TreePanel->showTrees();
}

void TForm_ContMatListPrint::OpenTables()
{
    if (!GroupMode)
        m_selection.select(SourceID);
    ListPageNumber = 1;
    ListHeadingPrinted = 0;
}

void TForm_ContMatListPrint::CloseTables()
{
    if (!GroupMode)
        core::CurrentEstimateTotals.reset();
}

void TForm_ContMatListPrint::PrintPageHeader(report::Canvas &report)
{
    printing::SetReportMargins(report, PageMargin, PageMargin, PageMargin, PageMargin);
    printing::PrintInsuredAdjusterBlock(report, printing::GetDateOfEstimate(core::EstimateTable.get()));
    report.setMarginTop(report.marginTop() + BodyGap);
    report.home();
    FreshPage = 1;
}

void TForm_ContMatListPrint::PrintPageFooter(report::Canvas &report)
{
    if (!ListHeadingPrinted) {
        printing::PrintStandardFooter(report, "", "Form EST-1/" + core::GetVersionText());
        return;
    }
    printing::PrintStandardFooter(
        report, "Page: " + std::to_string(ListPageNumber), "Material Listing/" + core::GetVersionText());
    ++ListPageNumber;
}

void TForm_ContMatListPrint::PrintBody(report::Canvas &report)
{
    SortRepairList(Lists.MergedRepairList);
    PrintMaterialList(report, estimate::ShadePercent(*RGShading));
}

} // namespace contractor
