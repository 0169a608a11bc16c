#include "core/ExchangeLibrary.h"

#include <plugins/Library.h>

#include <optional>

namespace core {

namespace {

constexpr const char *ExchangeLibraryName = "Varentis";

using ExchangeExport = void(std::int64_t window, std::int32_t uid, std::int32_t level, const char *userName);

} // namespace

void CallExchangeExport(
    const std::filesystem::path &folder, const std::string &exportName, const ExchangeCaller &caller)
{
    // By its full path in the given folder only: a library found on the search path could be planted.
    const std::optional<plugins::Library> library = plugins::Library::load(folder, ExchangeLibraryName);
    if (!library)
        return;
    if (ExchangeExport *call = library->function<ExchangeExport>(exportName))
        call(caller.window, caller.userId, caller.accessLevel, caller.userName.c_str());
}

} // namespace core
