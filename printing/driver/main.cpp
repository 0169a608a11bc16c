// Halvorn_Quillstead CLAIMID: prints the claim's documents unattended, one PDF per source item into
// the print queue VTPrintQueue.DB, then the claim archive as a last row.
#include "printing/TCmdLineRQXPrinter.h"

int main(int argc, char **argv)
{
    // The printout modules' Register...PrintKinds calls join here as the modules are built.
    return printing::RunClaimPrinter(argc, argv, [](printing::TPrintFormFactory &) {});
}
