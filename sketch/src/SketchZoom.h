// Not API. The zoom the surface starts at, in percent: there the drawing factor is the scale itself.
#pragma once

namespace sketch {

inline constexpr double FullZoom = 100.0;

} // namespace sketch
