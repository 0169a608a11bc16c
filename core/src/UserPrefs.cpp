/*
 * Reads and writes user preferences in an ini file, keeping the parsed content of one folder's
 * file in a cache. Reads and changes first go through OpenUserPrefs, which loads the file if the
 * cache is empty or belongs to another folder. The functions without a place use the claims
 * database folder and the current user's name. Reads fall back to the default on a platform error;
 * of the changes, only SetUserPrefString with a place lets the error reach its caller.
 */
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
    // The folder content was read from; a request for a different one replaces the whole entry.
    std::filesystem::path folder;
    files::IniFile file;
    files::IniText content;
};

std::optional<UserPrefsCache> cache;

std::filesystem::path claimsDatabaseFolder()
{
    return files::toPath(GetAliasPath(ClaimsDatabaseAlias));
}

// The claim printer's place. Raises platform::DatabaseError while there is no claims database.
UserPrefsPlace currentPlace()
{
    return {claimsDatabaseFolder(), CurrentUserName};
}

// The file first: when it refuses the change, the cache must not pretend it was made.
template<typename FileChange, typename CacheChange>
void changeUserPrefs(
    const std::filesystem::path &folder, AfterWrite after, FileChange &&changeFile, CacheChange &&changeCache)
{
    OpenUserPrefs(folder);
    changeFile(cache->file);
    if (after == AfterWrite::ReloadCache) {
        // Closed first, because OpenUserPrefs returns at once for a folder it already holds and
        // would not read the file again.
        CloseUserPrefs();
        OpenUserPrefs(folder);
    }
    changeCache(cache->content);
}

} // namespace

void OpenUserPrefs(const std::filesystem::path &folder)
{
    if (cache && cache->folder == folder)
        return;
    // Dropped before the new file is read: if that raises, the cache is empty rather than left on
    // the former folder, and the next call tries again.
    cache.reset();
    files::IniFile file(files::resolvePath(folder, UserPrefsFileName));
    files::IniText content = file.read();
    cache.emplace(UserPrefsCache{folder, std::move(file), std::move(content)});
}

void OpenUserPrefs()
{
    OpenUserPrefs(claimsDatabaseFolder());
}

// Loses no change, as each is written to the file before it reaches the cache.
void CloseUserPrefs()
{
    cache.reset();
}

std::string GetUserPrefString(const UserPrefsPlace &place, std::string_view key, std::string_view defaultValue)
{
    try {
        OpenUserPrefs(place.folder);
        return cache->content.readString(place.section, key, defaultValue);
    } catch (const platform::Error &) {
        return std::string(defaultValue);
    }
}

void SetUserPrefString(const UserPrefsPlace &place, std::string_view key, std::string_view value, AfterWrite after)
{
    // Trimmed once for both, so file and cache receive the same key and value.
    const std::string trimmedKey = text::Trim(key);
    const std::string trimmedValue = text::Trim(value);
    changeUserPrefs(
        place.folder, after, [&](files::IniFile &file) { file.WriteString(place.section, trimmedKey, trimmedValue); },
        [&](files::IniText &content) { content.writeString(place.section, trimmedKey, trimmedValue); });
}

std::string GetUserPrefString(std::string_view key, std::string_view defaultValue)
{
    // Needed besides the catch in the overload called here: currentPlace raises for an unknown
    // alias before that overload is entered.
    try {
        return GetUserPrefString(currentPlace(), key, defaultValue);
    } catch (const platform::Error &) {
        return std::string(defaultValue);
    }
}

bool GetUserPrefBool(std::string_view key, bool defaultValue)
{
    // The default travels as text, so a missing key comes back as the default. Case does not
    // matter, and a text such as "yes" also gives the default.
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
        const UserPrefsPlace place = currentPlace();
        OpenUserPrefs(place.folder);
        return cache->content.readInteger(place.section, key, defaultValue);
    } catch (const platform::Error &) {
        return defaultValue;
    }
}

void SetUserPrefString(std::string_view key, std::string_view value)
{
    // The claim printer's options are conveniences: a read-only or locked file loses the change
    // without a message.
    try {
        SetUserPrefString(currentPlace(), key, value, AfterWrite::UpdateCache);
    } catch (const platform::Error &) {
    }
}

void SetUserPrefBool(std::string_view key, bool flag)
{
    SetUserPrefString(key, flag ? "TRUE" : "FALSE");
}

// A failure is dropped silently. If the file refuses the deletion, the cache keeps the key too.
void DeleteUserPref(std::string_view key)
{
    try {
        const UserPrefsPlace place = currentPlace();
        changeUserPrefs(
            place.folder, AfterWrite::UpdateCache, [&](files::IniFile &file) { file.DeleteKey(place.section, key); },
            [&](files::IniText &content) { content.deleteKey(place.section, key); });
    } catch (const platform::Error &) {
    }
}

} // namespace core
