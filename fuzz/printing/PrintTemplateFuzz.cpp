// Hostile bytes read as the print screen's last print settings (PrintTempl.dat in a claim folder,
// which the claim archive carries from machine to machine): the reader may refuse them only with
// platform::Error; a crash, a hang or an allocation beyond what the bytes justify is a finding.
// What it accepts must write back to exactly the same bytes: the format has one spelling.
#include <printing/PrintTemplateFile.h>
#include <text/Errors.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    std::vector<printing::StoredPrintEntry> entries;
    try {
        entries = printing::decodePrintTemplate(bytes, "fuzz input");
    } catch (const platform::Error &) {
        // The answer expected for damaged input.
        return 0;
    }
    if (printing::encodePrintTemplate(entries) != bytes)
        std::abort();
    return 0;
}
