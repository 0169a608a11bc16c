/*
 * Converts one file into another through a function that the Shapeturn plugin exports. A library
 * that does not load or lacks the function gives false, as a failed conversion does.
 */
#include "sketch/ConvertMetaToIni.h"

#include <core/Misc_Funcs.h>
#include <plugins/Library.h>

#include <cstdint>
#include <optional>

namespace sketch {

namespace {

// Two zero-terminated file names and the scale; 1 means converted.
using ConvertExport = std::int32_t(const char *source, const char *target, std::int32_t scale);
constexpr std::int32_t Converted = 1;

} // namespace

bool ConvertMetaToIni(const std::filesystem::path &SourceFile, const std::filesystem::path &TargetFile, int Scale)
{
    const std::optional<plugins::Library> library = plugins::Library::load(core::ApplicationFolder, "Shapeturn");
    if (!library)
        return false;
    auto *convert = library->function<ConvertExport>("CONVERT_META_TO_INI");
    if (convert == nullptr)
        return false;
    // A result other than 1, negative ones included, counts as failure.
    return convert(SourceFile.c_str(), TargetFile.c_str(), Scale) == Converted;
}

} // namespace sketch
