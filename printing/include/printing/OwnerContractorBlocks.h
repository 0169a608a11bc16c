// The owner/contractor wording of the claim header that users may choose instead of the
// insured/adjuster wording: a box naming owner, contractor, location, contractor phone, estimator,
// job number and estimate date, and under it a box with the policy number, date received, claim
// number and type of loss. Both move the report's top margin below what they printed.
#pragma once

#include <report/Canvas.h>

namespace printing {

// The owner/contractor box at the current top margin, the company logo at its left; MarginTop
// grows by 0.71 inch and MarginBottom by 0.3 inch.
void PrintOwnerContractorBlock(report::Canvas &report);

// The owner/contractor box, then the policy box under it unless the claim has neither policy
// number nor claim name; the policy box adds 0.4 inch to MarginTop.
void PrintOwnerContractorPolicyBlock(report::Canvas &report);

} // namespace printing
