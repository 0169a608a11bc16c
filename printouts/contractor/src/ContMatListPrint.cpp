// The material listing's dialog, preparation, stored options and the print-form operations around
// its body.
#include "ContMatListPrint.h"

#include <printing/ReportBlocks.h>

#include <core/GuardedTables.h>
#include <core/KRVDBRegistry.h>
#include <core/ProgInfo.h>
#include <files/IniFile.h>
#include <report/Canvas.h>

#include <QVBoxLayout>

namespace contractor {

namespace {

using estimate::requireSuccess;

// Writing and reading both go by this name; changing it would make stored templates fall back to
// the defaults.
constexpr std::string_view MaterialListOptionsSection = "MatLstPrint";

} // namespace

std::unique_ptr<TForm_ContMatListPrint> TForm_ContMatListPrint::CreateForEstimate(
    QWidget *Owner, bool GroupMode, std::int32_t GroupAreaID)
{
    // The returned pointer owns the form although Owner is passed on as its parent, so the form
    // has to go before Owner does.
    return std::make_unique<TForm_ContMatListPrint>(GroupMode, GroupAreaID, Owner);
}

TForm_ContMatListPrint::TForm_ContMatListPrint(bool groupMode, std::int32_t groupAreaID, QWidget *parent)
    : ContEstimateForm(groupMode, groupAreaID, parent)
{
    // RGShading is null in the base until this has run, and the preference and option methods use
    // it without a check.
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
    GBGeneral = NamedGroupBox(this, "GBGeneral", "General Options");
    RGShading = HeaderShadingGroup(GBGeneral, FormResourceShadingItem);
    GBMatLstWide = NamedGroupBox(GBGeneral, "GBMatLstWide", "Material Listing Wide Options");
    CBMatLstDblSpc = NamedCheckBox(GBMatLstWide, "CBMatLstDblSpc", "Double Spacing");
    CBMatLstPgBrk = NamedCheckBox(GBMatLstWide, "CBMatLstPgBrk", "Page Brake Trades");
    StackWidgets(GBMatLstWide, {CBMatLstDblSpc, CBMatLstPgBrk});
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
    // Runs at every show, so the kept preference then replaces the shading that applyOptions or
    // the constructor set.
    FormShow();
}

void TForm_ContMatListPrint::FormShow()
{
    showShadingPreference();
}

void TForm_ContMatListPrint::FormDestroy()
{
    // Reads RGShading, which still exists here: a derived destructor's body runs before the widget
    // base deletes its children.
    keepShadingPreference();
    Trees.discard();
    Lists = {};
}

// Rebuilds the lists and trees for SourceID, and can be run again for another estimate. In group
// mode the row is the caller's choice, so nothing is selected.
void TForm_ContMatListPrint::PrepareForEstimate()
{
    if (!GroupMode)
        m_selection.select(SourceID);
    db::Dataset &row = m_selection.row(SourceID);
    prepareEstimateRow(row, [this, &row] {
        requireSuccess(core::EditTableGuarded(&row, core::GeneralDatabaseException));
        requireSuccess(core::EditTableGuarded(&row, core::GeneralDatabaseException));
        // The old trees go before the lists, as they were filled from MergedRepairList. A later
        // step that fails therefore leaves the earlier estimate's data gone, not mixed with the
        // new.
        Trees.discard();
        Lists = {};
        fillRepItems(row.fieldByName("UniqueTransaction").asInteger());
        // Each step feeds the next: RepItems gives the lists, and their merged list gives the
        // trees.
        Lists = BuildRepairList(RepItems, RepairListKind::MaterialListing);
        Trees.FillMaterialListingTrees(Lists.MergedRepairList, core::DBRegistry->GetSelectedDbPath());
    });
    // Reached only when all steps succeeded, as prepareEstimateRow throws otherwise.
    TreePanel->showTrees();
}

files::IniText TForm_ContMatListPrint::optionsText()
{
    files::IniText options;
    options.writeString(MaterialListOptionsSection, "CBMatLstDblSpc", estimate::CheckText(CBMatLstDblSpc->isChecked()));
    options.writeString(MaterialListOptionsSection, "CBMatLstPgBrk", estimate::CheckText(CBMatLstPgBrk->isChecked()));
    options.writeInteger(MaterialListOptionsSection, "RGShading", RGShading->ItemIndex());
    Trees.writeExclusions(options, MaterialListOptionsSection);
    // Stored so that applyOptions can prepare the same estimate again before it restores the
    // exclusions.
    options.writeInteger(MaterialListOptionsSection, "EstUID", SourceID);
    return options;
}

void TForm_ContMatListPrint::applyOptions(const files::IniText &options)
{
    // Comes first because the preparation discards the trees; exclusions read before it would be
    // lost. A missing or 0 id keeps the current estimate and its trees.
    if (const int id = options.readInteger(MaterialListOptionsSection, "EstUID", 0); id != 0) {
        SourceID = id;
        PrepareForEstimate();
    }
    CBMatLstDblSpc->setChecked(estimate::ReadCheck(options, MaterialListOptionsSection, "CBMatLstDblSpc", false));
    CBMatLstPgBrk->setChecked(estimate::ReadCheck(options, MaterialListOptionsSection, "CBMatLstPgBrk", false));
    RGShading->setItemIndex(options.readInteger(MaterialListOptionsSection, "RGShading", DefaultShadingItem));
    Trees.readExclusions(options, MaterialListOptionsSection);
    // The preparation has already shown the trees, but before the exclusions were read, so they
    // are shown again.
    TreePanel->showTrees();
}

void TForm_ContMatListPrint::OpenTables()
{
    if (!GroupMode)
        m_selection.select(SourceID);
    // Both are reset here so that a second print of the same form does not carry on the first
    // one's numbering.
    ListPageNumber = 1;
    ListHeadingPrinted = 0;
}

void TForm_ContMatListPrint::PrintPageHeader(report::Canvas &report)
{
    printPageHeaderBlock(report, HeaderBlock::InsuredAdjuster);
    FreshPage = 1;
}

void TForm_ContMatListPrint::PrintPageFooter(report::Canvas &report)
{
    // Until the list's heading has printed, ListPageNumber is neither shown nor advanced, so
    // earlier pages do not use up numbers and the listing's own pages start at 1.
    if (!ListHeadingPrinted) {
        printing::PrintStandardFooter(report, "", "Form EST-1/" + core::GetVersionText());
        return;
    }
    printing::PrintStandardFooter(
        report, "Page: " + std::to_string(ListPageNumber), "Material Listing/" + core::GetVersionText());
    // Advanced after printing, so the value always belongs to the next footer.
    ++ListPageNumber;
}

void TForm_ContMatListPrint::PrintBody(report::Canvas &report)
{
    // Sorts the form's own list in place, before PrintMaterialList runs. The shading is taken from
    // the control at print time, so a change made in the dialog after the preparation still
    // counts.
    SortRepairList(Lists.MergedRepairList);
    PrintMaterialList(report, estimate::ShadePercent(*RGShading));
}

} // namespace contractor
