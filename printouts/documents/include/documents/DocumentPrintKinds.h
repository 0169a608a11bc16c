// The claim document printouts: diagrams (print kind 2), photo sheets (4), narrative reports (6), the
// A.L.E. worksheet (10), the statement of loss (14), scanned documents (17), attached documents (21)
// and the claim history (28).
#pragma once

#include <printing/PrintFactory.h>

namespace documents {

void RegisterDocumentPrintKinds(printing::TPrintFormFactory &factory);

} // namespace documents
