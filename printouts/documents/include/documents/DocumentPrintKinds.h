// The claim document printouts: scanned documents (print kind 17), attached documents (21) and the
// claim history (28).
#pragma once

#include <printing/PrintFactory.h>

namespace documents {

void RegisterDocumentPrintKinds(printing::TPrintFormFactory &factory);

} // namespace documents
