// What print_screen registers before its screen is shown: every print kind the claim printer
// registers (estimates, claim documents, contractor printouts, claim forms) and the XML export form
// behind "NXE". Its tests register the same.
#pragma once

#include <printing/PrintFactory.h>

namespace printscreen {

void RegisterPrintScreenKinds(printing::TPrintFormFactory &factory);

} // namespace printscreen
