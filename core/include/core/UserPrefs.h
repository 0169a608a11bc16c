// Each user's own settings, kept in "UserP.ini" in the claims database folder, one section per user
// (`CurrentUserName` at the time of the call). The file is read once, on first use; reads come from
// that copy, writes go to the file at once and then to the copy. Reads never fail (the caller's
// default answers) and a write that cannot reach the file is lost without a message, as the
// options are conveniences, not data.
#pragma once

#include <string>
#include <string_view>

namespace core {

// Reads the file into the cache unless it is there already. Raises platform::Error when there is
// no claims database or the file cannot be read; the operations below turn that into the default.
void OpenUserPrefs();
// Forgets the cache; the next operation reads the file again.
void CloseUserPrefs();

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
