// Stands in for the claim exchange library in the tray tests: each export appends a line with its
// name and its four arguments to the file VARENTIS_TEST_RECORD names.
#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace {

void record(const char *exportName, std::int64_t window, std::int32_t uid, std::int32_t level, const char *userName)
{
    const char *file = std::getenv("VARENTIS_TEST_RECORD");
    if (file == nullptr)
        return;
    std::ofstream(file, std::ios::app) << exportName << ' ' << (window != 0 ? "window" : "no-window") << ' ' << uid
                                       << ' ' << level << ' ' << userName << '\n';
}

} // namespace

#define VARENTIS_EXPORT(name)                                                                                          \
    extern "C" __attribute__((visibility("default"))) void name(std::int64_t window, std::int32_t uid,                  \
                                                                std::int32_t level, const char *userName)              \
    {                                                                                                                  \
        record(#name, window, uid, level, userName);                                                                   \
    }

VARENTIS_EXPORT(Import_From_Varentis)
VARENTIS_EXPORT(Import_All_From_Varentis)
VARENTIS_EXPORT(Upload_Varentis)
