// Not API: the bar layout of a Code 39 symbol in full ASCII, apart from any painter.
#pragma once

#include "report/Canvas.h"

#include <string>
#include <string_view>
#include <vector>

namespace report {

constexpr double Code39NarrowBar = 0.01; // inches
constexpr double Code39WideBar = 3 * Code39NarrowBar;
constexpr double Code39BarHeight = Canvas::Code39BarHeight;

struct Bar
{
    double left; // inches from the symbol's left edge
    double width; // inches

    bool operator==(const Bar &) const = default;
};

// The symbol characters for `text` in full ASCII, with the start and stop characters "*".
// Raises platform::EncodingError for a byte above 127, which full ASCII cannot hold.
std::string code39Symbols(std::string_view text);

// The dark bars of those symbol characters; characters are separated by one narrow gap.
std::vector<Bar> code39Bars(std::string_view symbols);

} // namespace report
