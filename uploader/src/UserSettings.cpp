#include "uploader/Settings.h"

#include <core/UserPrefs.h>
#include <files/Paths.h>
#include <text/Errors.h>

namespace uploader {

namespace {

// Raises platform::Error when DBAlias.ini cannot be read.
core::UserPrefsPlace settingsPlace()
{
    return {files::toPath(GetClaimsDBPath()), MachineUserName};
}

} // namespace

void OpenUserSettings()
{
    core::OpenUserPrefs(settingsPlace().folder);
}

void CloseUserSettings()
{
    core::CloseUserPrefs();
}

std::string ReadUserSetting(std::string_view key, std::string_view defaultValue)
{
    try {
        return core::GetUserPrefString(settingsPlace(), key, defaultValue);
    } catch (const platform::Error &) {
        return std::string(defaultValue);
    }
}

std::optional<std::string> UserSettingsReadError()
{
    try {
        OpenUserSettings();
        return std::nullopt;
    } catch (const platform::Error &error) {
        return error.what();
    }
}

void WriteUserSetting(std::string_view key, std::string_view value)
{
    // The login and the address are what the tool works by: a write that is lost must be said.
    core::SetUserPrefString(settingsPlace(), key, value, core::AfterWrite::ReloadCache);
}

} // namespace uploader
