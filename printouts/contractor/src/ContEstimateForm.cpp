/*
 * Does the work the contractor's estimate forms have in common: laying out option boxes, storing
 * options, opening an estimate's line items, printing the top of a page and walking the areas.
 * Derived forms supply optionsText and applyOptions, and SaveOptions and LoadOptions move that
 * text to and from a blob. For an area body, startAreaWalk must come before nextAreaInScope, which
 * in group mode reads the GroupTargetIsArea and GroupLevel it sets.
 */
#include "ContEstimateForm.h"
#include "AreaHeaderRows.h"
#include "ContractorPrintShared.h"

#include <printing/ReportBlocks.h>
#include <printing/TForm_Header.h>

#include <core/ClaimTables.h>
#include <core/EstimateTotals.h>
#include <core/GuardedTables.h>
#include <core/UserPrefs.h>
#include <report/Canvas.h>

#include <QVBoxLayout>

namespace contractor {

namespace {

using estimate::requireSuccess;

constexpr double BodyGap = 0.25; // between the header block and the body
// Read and written under this one key, so a form starts with the shading another one kept.
const char *const ShadingPreference = "Est_Print_Shading";

} // namespace

void CompactLayout(QLayout *layout)
{
    // The options dialogs hold many rows in a fixed size: rows close together, as the original's.
    layout->setContentsMargins(BoxSideMargin, 0, BoxSideMargin, 0);
    layout->setSpacing(0);
}

// The layout is made on the box itself, so the box must not have one yet; Qt then makes the
// widgets the box's children.
void StackWidgets(QWidget *box, std::initializer_list<QWidget *> widgets)
{
    auto *layout = new QVBoxLayout(box);
    CompactLayout(layout);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
}

core::RadioGroup *HeaderShadingGroup(QWidget *parent, int itemIndex)
{
    // The order of these items is stored data: the preference and the saved options keep the
    // index, not the text, so index 2 has to stay 10%.
    auto *group = core::NamedRadioGroup(parent, "RGShading", "Header Shading",
        {QStringLiteral("None"), QStringLiteral("5%"), QStringLiteral("10%"), QStringLiteral("15%"),
            QStringLiteral("20%"), QStringLiteral("25%")});
    CompactLayout(group->layout());
    group->setColumns(2);
    group->setItemIndex(itemIndex);
    return group;
}

ContEstimateForm::ContEstimateForm(bool groupMode, std::int32_t groupAreaID, QWidget *parent)
    : printing::TForm_PLVPrint(parent)
    , GroupMode(groupMode ? 1 : 0)
    , GroupAreaID(groupAreaID)
{
}

ContEstimateForm::~ContEstimateForm()
{
    // The result goes unchecked, unlike in fillRepItems, because an exception leaving a destructor
    // would end the program.
    if (RepItems.isActive())
        core::CloseTableGuarded(&RepItems, core::GeneralDatabaseException);
}

void ContEstimateForm::SaveOptions(db::Field blobField)
{
    estimate::WriteOptionsText(optionsText(), blobField);
}

void ContEstimateForm::LoadOptions(db::Field blobField)
{
    applyOptions(estimate::ReadOptionsText(blobField));
}

void ContEstimateForm::CloseTables()
{
    if (!GroupMode)
        core::CurrentEstimateTotals.reset();
}

void ContEstimateForm::abandonPreparation(db::Dataset &row)
{
    // The failure may have come before the row was in edit, so there is not always an edit to
    // cancel. prepareEstimateRow rethrows the first exception afterwards.
    if (row.isEditing())
        core::CancelTableGuarded(&row, core::GeneralDatabaseException);
    m_selection.forgetTotals();
}

void ContEstimateForm::fillRepItems(std::int32_t estimateId)
{
    // A set still open from an earlier estimate is closed first, so that the table name and filter
    // are changed on a closed table and take effect at the open below.
    if (RepItems.isActive())
        requireSuccess(core::CloseTableGuarded(&RepItems, core::GeneralDatabaseException));
    RepItems.setDatabaseName(estimate::ClaimFolderPath());
    RepItems.setTableName("repairs.db");
    RepItems.setFilter("Estimate = " + std::to_string(estimateId));
    RepItems.setFiltered(true);
    requireSuccess(core::OpenTableGuarded(&RepItems, core::GeneralDatabaseException));
}

void ContEstimateForm::printPageHeaderBlock(report::Canvas &report, HeaderBlock block)
{
    // Margins start afresh on each page, since the gap is added to the top margin below and would
    // otherwise pile up from page to page.
    printing::SetReportMargins(report, PageMargin, PageMargin, PageMargin, PageMargin);
    const std::string date = printing::GetDateOfEstimate(core::EstimateTable.get());
    switch (block) {
    case HeaderBlock::Estimate:
        printing::PrintEstimatePageHeader(report);
        break;
    case HeaderBlock::Report:
        printing::PrintReportHeaderBlock(report, date);
        break;
    case HeaderBlock::InsuredAdjuster:
        printing::PrintInsuredAdjusterBlock(report, date);
        break;
    }
    report.setMarginTop(report.marginTop() + BodyGap);
    report.home();
}

void ContEstimateForm::showShadingPreference()
{
    // isHidden is about a control hidden itself, so it stays false for one whose dialog is merely
    // not on screen yet.
    if (!RGShading->isHidden())
        RGShading->setItemIndex(core::GetUserPrefInt(ShadingPreference, DefaultShadingItem));
}

void ContEstimateForm::keepShadingPreference()
{
    // Kept as the product always did it: the shading is written also when the dialog was never shown.
    if (!RGShading->isHidden())
        core::SetUserPrefString(ShadingPreference, std::to_string(RGShading->ItemIndex()));
}

ContAreaBodyForm::ContAreaBodyForm(
    bool groupMode, std::int32_t groupAreaID, const estimate::PageKindTable &pageKinds, QWidget *parent)
    : ContEstimateForm(groupMode, groupAreaID, parent)
    , Page(pageKinds)
{
    for (report::MemoBuffer &notes : GroupNoteBuffers)
        notes = report::MemoBuffer();
}

ContAreaBodyForm::~ContAreaBodyForm()
{
    for (report::MemoBuffer &notes : GroupNoteBuffers)
        notes.empty();
}

void ContAreaBodyForm::startAreaWalk(report::Canvas &report)
{
    core::AreaTable->first();
    // Without group mode the walk simply begins at the first area, and the group fields keep their
    // values.
    if (!GroupMode)
        return;
    const estimate::GroupTarget target = estimate::WalkToGroupTarget(
        report, *core::AreaTable, GroupAreaID, GroupNames, GroupNoteBuffers, GroupNameLength);
    GroupTargetIsArea = target.isArea ? 1 : 0;
    GroupLevel = target.level;
}

bool ContAreaBodyForm::nextAreaInScope()
{
    // Outside group mode no target is passed, so no group or area limits the walk.
    return NextAreaInScope(*core::AreaTable,
        GroupMode ? std::optional(estimate::GroupTarget{GroupTargetIsArea != 0, GroupLevel}) : std::nullopt);
}

} // namespace contractor
