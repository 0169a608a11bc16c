// print_screen CLAIMID [--output-folder | --upload-list]: a developer program, never installed. The
// claim printer's start-up and registrations, then the Global Print Screen in its interactive mode,
// or its output-folder or upload-list variant, none of which an installed program ever shows.
#include "PrintScreenKinds.h"

#include <printing/TCmdLineRQXPrinter.h>
#include <sketch/DiagramRegistry.h>

#include <cstring>
#include <vector>

int main(int argc, char **argv)
{
    sketch::RegisterADiagBlocks(sketch::DiagramClasses());
    printing::ClaimPrinterOptions options;
    options.screenMode = printing::ScreenMode::Interactive;
    // The claim printer's start-up reads the claim id alone: the variant's switch is taken out.
    std::vector<char *> arguments;
    for (int index = 0; index < argc; ++index) {
        if (index > 0 && std::strcmp(argv[index], "--output-folder") == 0)
            options.screenMode = printing::ScreenMode::OutputFolder;
        else if (index > 0 && std::strcmp(argv[index], "--upload-list") == 0)
            options.screenMode = printing::ScreenMode::UploadList;
        else
            arguments.push_back(argv[index]);
    }
    arguments.push_back(nullptr);
    return printing::RunClaimPrinter(
        static_cast<int>(arguments.size() - 1), arguments.data(),
        [](printing::TPrintFormFactory &factory) { printscreen::RegisterPrintScreenKinds(factory); },
        std::move(options));
}
