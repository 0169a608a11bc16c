// Not API: viewer preferences Qt's PDF writer cannot set, added to a finished file with qpdf.
#pragma once

#include <filesystem>

namespace report {

// Raises platform::FileError naming the file and the cause when it cannot be read or rewritten; the
// file is then left as it was. A damaged file is refused, never repaired.
void setHideWindowUi(const std::filesystem::path &pdf);

} // namespace report
