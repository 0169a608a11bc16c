// The steps the two contractor forms with an area-by-area body, the contractor estimate and the work
// order, take alike.
#pragma once

#include <estimate/EstimateKit.h>

#include <string>

namespace report {
class Canvas;
}

namespace contractor {

class ContAreaBodyForm;

// The body's area walk starts on the estimate's first area row; in group mode it walks on to the
// group's target, keeping the names and notes of the groups it passes, and the form learns whether
// the target is an area and at which level it stands.
void StartAreaWalk(ContAreaBodyForm &form, const report::Canvas &report);

// The sign-off box of the contractor forms: the person's name for every party but the adjusting
// company, "Phone: " and "Fax:     " rows, the parties at PartySize, the memo frame in the header
// shade; the captions in the form's font.
estimate::SignOffVariant ContractorSignOff(const std::string &fontName, int headerShade);

} // namespace contractor
