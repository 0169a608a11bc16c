// The conversion of a diagram of the older picture format into sketch text, done by the library
// "Shapeturn" beside the program when it is installed.
#pragma once

#include <filesystem>

namespace sketch {

// Has the library read the older diagram in SourceFile and write its sketch text at the scale
// into TargetFile. True exactly when the library, found in core::ApplicationFolder, has the
// export "CONVERT_META_TO_INI" and it answered 1; a missing library is no error.
[[nodiscard]] bool ConvertMetaToIni(
    const std::filesystem::path &SourceFile, const std::filesystem::path &TargetFile, int Scale);

} // namespace sketch
