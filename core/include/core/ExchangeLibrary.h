// The claim-exchange library: libVarentis.so beside the program, which the tray tool and the print
// screen both call. Its exports all take the same four arguments: the window their own dialogs
// belong to, and the id, access level and name of the user they act for.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace core {

struct ExchangeCaller
{
    std::int64_t window = 0;
    std::int32_t userId = 0;
    std::int32_t accessLevel = 0;
    std::string userName;
};

// Calls the export of libVarentis.so in `folder`, loaded by its full path only. Nothing is called
// when the folder holds no such library or the library lacks the export: the library is an
// optional part of an installation. Whatever the export raises passes through to the caller.
void CallExchangeExport(
    const std::filesystem::path &folder, const std::string &exportName, const ExchangeCaller &caller);

} // namespace core
