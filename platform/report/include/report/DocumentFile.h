// The report file: a finished report's pages kept as their display lists, so that a report stored
// in the report queue or saved from a run can be rendered later exactly as it was drawn. The file
// opens with its own signature and a format version; a file of another kind, or of another version,
// is refused with an error that says which.
#pragma once

#include "report/Document.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace report {

// Raised when the version in a file is not this one; bumped whenever the layout changes.
inline constexpr std::uint32_t DocumentFileVersion = 1;

// The bytes of a report file.
[[nodiscard]] std::string documentFileBytes(const Document &document);
// Reads the bytes of a report file; `origin` names them in errors (a file or a table row). Raises
// platform::DamagedInputError for bytes that are no report file, a file of another format version,
// or one cut short or damaged.
[[nodiscard]] Document documentFromFileBytes(std::string_view bytes, std::string_view origin);

// Raises platform::FileError naming the file when it cannot be written or read.
void saveDocumentFile(const Document &document, const std::filesystem::path &file);
[[nodiscard]] Document loadDocumentFile(const std::filesystem::path &file);

} // namespace report
