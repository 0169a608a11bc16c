#include "Code39Width.h"

namespace printing {

namespace {

// Every symbol character has three wide and six narrow elements and is followed by a narrow gap.
constexpr double SymbolWidth = 3 * 3 * Code39NarrowBar + 6 * Code39NarrowBar;
constexpr double SymbolPitch = SymbolWidth + Code39NarrowBar;

// Full ASCII writes digits, capitals, blank, "-" and "." as themselves and every other character
// as a shift symbol followed by a letter.
int symbolCount(unsigned char c)
{
    const bool direct = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '-' || c == '.';
    return direct ? 1 : 2;
}

} // namespace

std::optional<double> code39Width(std::string_view text)
{
    int symbols = 2; // start and stop
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 127)
            return std::nullopt;
        symbols += symbolCount(byte);
    }
    return symbols * SymbolPitch - Code39NarrowBar;
}

} // namespace printing
