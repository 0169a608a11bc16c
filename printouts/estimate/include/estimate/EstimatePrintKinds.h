// The estimate printout: building (print kind 7), contents (8) and A.P.S. (9) estimates.
#pragma once

#include <printing/PrintFactory.h>

namespace estimate {

void RegisterEstimatePrintKinds(printing::TPrintFormFactory &factory);

} // namespace estimate
