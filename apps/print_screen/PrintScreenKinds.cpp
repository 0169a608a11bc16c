/*
 * Passes the caller's factory to four modules that add their print kinds, then registers the
 * export form separately.
 */
#include "PrintScreenKinds.h"

#include <contractor/ContractorPrintKinds.h>
#include <documents/DocumentPrintKinds.h>
#include <estimate/EstimatePrintKinds.h>
#include <floodexport/NxeRegistration.h>
#include <formsprint/FormsPrintKinds.h>

namespace printscreen {

void RegisterPrintScreenKinds(printing::TPrintFormFactory &factory)
{
    documents::RegisterDocumentPrintKinds(factory);
    estimate::RegisterEstimatePrintKinds(factory);
    contractor::RegisterContractorPrintKinds(factory);
    formsprint::RegisterFormsPrintKinds(factory);
    // Takes no factory, so discarding one does not undo it; the tests reset the export form
    // themselves in TearDown.
    floodexport::RegisterNxeExport();
}

} // namespace printscreen
