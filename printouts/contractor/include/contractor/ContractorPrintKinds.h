// The contractor printouts: the contractor estimate (print kinds 22 to 24), the contractor
// simplified printout (25 to 27), the work order (15) and the material listing (16).
#pragma once

#include <printing/PrintFactory.h>

namespace contractor {

void RegisterContractorPrintKinds(printing::TPrintFormFactory &factory);

} // namespace contractor
