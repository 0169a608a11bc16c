// Halvorn_Quillstead CLAIMID: prints the claim's documents unattended, one PDF per source item into
// the print queue VTPrintQueue.DB, then the claim archive as a last row.
#include <contractor/ContractorPrintKinds.h>
#include <documents/DocumentPrintKinds.h>
#include <estimate/EstimatePrintKinds.h>
#include <formsprint/FormsPrintKinds.h>
#include <printing/TCmdLineRQXPrinter.h>
#include <sketch/DiagramRegistry.h>

int main(int argc, char **argv)
{
    sketch::RegisterADiagBlocks(sketch::DiagramClasses());
    return printing::RunClaimPrinter(argc, argv, [](printing::TPrintFormFactory &factory) {
        documents::RegisterDocumentPrintKinds(factory);
        estimate::RegisterEstimatePrintKinds(factory);
        contractor::RegisterContractorPrintKinds(factory);
        formsprint::RegisterFormsPrintKinds(factory);
    });
}
