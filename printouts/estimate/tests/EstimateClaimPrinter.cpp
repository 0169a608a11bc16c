// The claim printer with the estimate printout alone: what the end-to-end tests run.
#include <estimate/EstimatePrintKinds.h>
#include <printing/TCmdLineRQXPrinter.h>

int main(int argc, char **argv)
{
    return printing::RunClaimPrinter(argc, argv, estimate::RegisterEstimatePrintKinds);
}
