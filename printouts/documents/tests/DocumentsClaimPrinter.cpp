// The claim printer with the document printouts alone: what the end-to-end tests run.
#include <documents/DocumentPrintKinds.h>
#include <printing/TCmdLineRQXPrinter.h>

int main(int argc, char **argv)
{
    return printing::RunClaimPrinter(argc, argv, documents::RegisterDocumentPrintKinds);
}
