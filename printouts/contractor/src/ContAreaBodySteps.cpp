#include "ContAreaBodySteps.h"

#include "ContEstimateForm.h"
#include "ContractorPrintShared.h"

#include <core/ClaimTables.h>

namespace contractor {

void StartAreaWalk(ContAreaBodyForm &form, const report::Canvas &report)
{
    core::AreaTable->first();
    if (!form.GroupMode)
        return;
    const estimate::GroupTarget target = estimate::WalkToGroupTarget(report, *core::AreaTable, form.GroupAreaID,
        form.GroupNames, form.GroupNoteBuffers, ContAreaBodyForm::GroupNameLength);
    form.GroupTargetIsArea = target.isArea ? 1 : 0;
    form.GroupLevel = target.level;
}

estimate::SignOffVariant ContractorSignOff(const std::string &fontName, int headerShade)
{
    estimate::SignOffVariant variant;
    variant.fontName = fontName;
    variant.partySize = PartySize;
    variant.shade = headerShade;
    variant.nameRule = estimate::SignOffVariant::NameRule::PersonUnlessAdjustingCompany;
    variant.contactRows = estimate::SignOffVariant::ContactRows::Labelled;
    return variant;
}

} // namespace contractor
