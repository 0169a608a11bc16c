// The sixteen-colour table of the stored colour indexes.
#include "core/Misc_Funcs.h"

#include <array>

namespace core {

QColor ColorFromIndex(int index)
{
    static constexpr std::array<std::array<int, 3>, 15> colours = {{
        {0, 0, 0},       // black
        {128, 0, 0},     // maroon
        {0, 128, 0},     // green
        {128, 128, 0},   // olive
        {0, 0, 128},     // navy
        {128, 0, 128},   // purple
        {0, 128, 128},   // teal
        {128, 128, 128}, // gray
        {192, 192, 192}, // silver
        {255, 0, 0},     // red
        {0, 255, 0},     // lime
        {255, 255, 0},   // yellow
        {0, 0, 255},     // blue
        {255, 0, 255},   // fuchsia
        {0, 255, 255},   // aqua
    }};
    if (index < 0 || index >= static_cast<int>(colours.size()))
        return QColor(255, 255, 255);
    const auto &rgb = colours[static_cast<std::size_t>(index)];
    return QColor(rgb[0], rgb[1], rgb[2]);
}

} // namespace core
