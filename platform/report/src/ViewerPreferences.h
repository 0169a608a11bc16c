// Not API: viewer preferences Qt's PDF writer cannot set, added to a finished file with qpdf.
#pragma once

#include <filesystem>

namespace report {

// Raises platform::FileError naming the file when it cannot be read or rewritten.
void setHideWindowUi(const std::filesystem::path &pdf);

} // namespace report
