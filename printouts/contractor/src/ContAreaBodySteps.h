// What the two contractor forms with an area-by-area body, the contractor estimate and the work order,
// print alike.
#pragma once

#include <estimate/EstimateKit.h>

#include <string>

namespace contractor {

// The sign-off box of the contractor forms: the person's name for every party but the adjusting
// company, "Phone: " and "Fax:     " rows, the parties at PartySize, the memo frame in the header
// shade; the captions in the form's font.
estimate::SignOffVariant ContractorSignOff(const std::string &fontName, int headerShade);

} // namespace contractor
