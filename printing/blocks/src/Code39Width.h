// Not API: the size of the footer's Code 39 symbol, so that it can be centred before it is drawn.
#pragma once

#include <optional>
#include <string_view>

namespace printing {

constexpr double Code39BarHeight = 0.125; // inches
constexpr double Code39NarrowBar = 0.01; // inches; wide bars are three narrow ones

// The width of the full-ASCII symbol for `text` from its first bar to its last, with the start and
// stop characters; nullopt for a text with a character above 127, which full ASCII cannot hold.
std::optional<double> code39Width(std::string_view text);

} // namespace printing
