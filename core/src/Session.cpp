// The session values, and what the unit does when the program starts and ends.
#include "core/Misc_Funcs.h"

#include "core/UserPrefs.h"

#include "AliasCache.h"

namespace core {

std::string CurrentUserName;
std::int32_t CurrentUserID = 0;
std::int32_t CurrentUserLevel = 0;
std::int32_t LastAttachmentID = 0;
std::filesystem::path ApplicationFolder;
std::filesystem::path TempFolder;

void initializeMiscFuncs()
{
    forgetCachedAlias();
    CloseUserPrefs();
    InitTempFolder();
}

void finalizeMiscFuncs()
{
    CloseUserPrefs();
    forgetCachedAlias();
    TempFolder.clear();
}

void InitTempFolder()
{
    TempFolder = files::tempFolder();
}

} // namespace core
