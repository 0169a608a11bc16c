/*
 * Builds the sign-off settings of the contractor forms: font and shade come from the caller, while
 * party size, name rule and contact rows are fixed here.
 */
#include "ContAreaBodySteps.h"

#include "ContractorPrintShared.h"

namespace contractor {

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
