#include "core/UserPrefs.h"

#include "core/Misc_Funcs.h"

#include <files/IniFile.h>
#include <files/Paths.h>
#include <text/Errors.h>
#include <text/Strings.h>

#include <optional>

namespace core {

namespace {

constexpr std::string_view UserPrefsFileName = "UserP.ini";

struct UserPrefsCache
{
    files::IniFile file;
    files::IniText content;
};

std::optional<UserPrefsCache> cache;

// The file first: when it refuses the change, the cache must not pretend it was made. Options are
// conveniences: a read-only or locked file loses the change without a message.
template<typename FileChange, typename CacheChange>
void changeUserPrefs(FileChange &&changeFile, CacheChange &&changeCache)
{
    try {
        OpenUserPrefs();
        changeFile(cache->file);
        changeCache(cache->content);
    } catch (const platform::Error &) {
    }
}

} // namespace

void OpenUserPrefs()
{
    if (cache)
        return;
    const std::filesystem::path folder = files::toPath(GetAliasPath(ClaimsDatabaseAlias));
    files::IniFile file(files::resolvePath(folder, UserPrefsFileName));
    files::IniText content = file.read();
    cache.emplace(UserPrefsCache{std::move(file), std::move(content)});
}

void CloseUserPrefs()
{
    cache.reset();
}

std::string GetUserPrefString(std::string_view key, std::string_view defaultValue)
{
    try {
        OpenUserPrefs();
        return cache->content.readString(CurrentUserName, key, defaultValue);
    } catch (const platform::Error &) {
        return std::string(defaultValue);
    }
}

bool GetUserPrefBool(std::string_view key, bool defaultValue)
{
    const std::string value = text::UpperCase(GetUserPrefString(key, defaultValue ? "TRUE" : "FALSE"));
    if (value == "TRUE")
        return true;
    if (value == "FALSE")
        return false;
    return defaultValue;
}

int GetUserPrefInt(std::string_view key, int defaultValue)
{
    try {
        OpenUserPrefs();
        return cache->content.readInteger(CurrentUserName, key, defaultValue);
    } catch (const platform::Error &) {
        return defaultValue;
    }
}

void SetUserPrefString(std::string_view key, std::string_view value)
{
    const std::string trimmedKey = text::Trim(key);
    const std::string trimmedValue = text::Trim(value);
    changeUserPrefs([&](files::IniFile &file) { file.WriteString(CurrentUserName, trimmedKey, trimmedValue); },
                    [&](files::IniText &content) { content.writeString(CurrentUserName, trimmedKey, trimmedValue); });
}

void SetUserPrefBool(std::string_view key, bool flag)
{
    SetUserPrefString(key, flag ? "TRUE" : "FALSE");
}

void DeleteUserPref(std::string_view key)
{
    changeUserPrefs([&](files::IniFile &file) { file.DeleteKey(CurrentUserName, key); },
                    [&](files::IniText &content) { content.deleteKey(CurrentUserName, key); });
}

} // namespace core
