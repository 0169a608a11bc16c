// Not API: zoom as the drawing and the editor take it, in percent of the page's own size.
#pragma once

namespace richtext {

constexpr double FullSizeZoom = 100.0; // percent

} // namespace richtext
