// The contractor printouts: the contractor estimate (print kinds 22 to 24).
#pragma once

#include <printing/PrintFactory.h>

namespace contractor {

void RegisterContractorPrintKinds(printing::TPrintFormFactory &factory);

} // namespace contractor
