// Each user's own settings, kept in "UserP.ini" in the claims database folder, one section per user.
// The claim printer's place is the folder of the claims database alias and the section of
// `CurrentUserName` at the time of the call; the tray tool names its own folder and section. The
// file is read once, on first use, and held in one cache for the process; reads come from that
// copy, writes go to the file at once and then to the copy. Reads never fail (the caller's default
// answers). A claim printer's write that cannot reach the file is lost without a message, as its
// options are conveniences, not data; a write at a place named by the caller raises.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace core {

// Where options are read and written: UserP.ini in `folder` (found there without regard to case),
// section `section`.
struct UserPrefsPlace
{
    std::filesystem::path folder;
    std::string section;
};

// Reads the place's file into the cache unless that file is there already; a cache of another
// folder's file is dropped first. Raises platform::Error when the folder is empty or the file
// cannot be read; the operations below turn that into the default.
void OpenUserPrefs(const std::filesystem::path &folder);
// The claim printer's: the folder of the claims database alias.
void OpenUserPrefs();
// Forgets the cache; the next operation reads the file again.
void CloseUserPrefs();

// What the cache does once a write has reached the file: take the written value (the claim
// printer's options), or read the whole file again, so that what other programs wrote meanwhile is
// seen too (the tray tool's settings).
enum class AfterWrite { UpdateCache, ReloadCache };

std::string GetUserPrefString(const UserPrefsPlace &place, std::string_view key, std::string_view defaultValue);
// Key and value are trimmed of blanks and control characters. Raises platform::Error when the
// folder is empty or the file cannot be read or written (the file and the reason named).
void SetUserPrefString(const UserPrefsPlace &place, std::string_view key, std::string_view value, AfterWrite after);

// The same at the claim printer's place.
std::string GetUserPrefString(std::string_view key, std::string_view defaultValue);
// "TRUE" or "FALSE" in any letter case; any other value gives the default.
bool GetUserPrefBool(std::string_view key, bool defaultValue);
// A whole valid integer; any other value gives the default.
int GetUserPrefInt(std::string_view key, int defaultValue);
// Key and value are trimmed of blanks and control characters.
void SetUserPrefString(std::string_view key, std::string_view value);
// Stores "TRUE" or "FALSE".
void SetUserPrefBool(std::string_view key, bool flag);
void DeleteUserPref(std::string_view key);

} // namespace core
