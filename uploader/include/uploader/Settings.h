// The tray tool's configuration: where the claims database is (DBAlias.ini beside the program, read
// as the claim printer reads it), the database aliases, network control folder and private folder set up at start, the
// machine user (the claims-database user on whose behalf this workstation uploads, kept in the
// tool's own Varentis.ini) and that user's settings in the shared UserP.ini. Everything here runs on
// the main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace uploader {

// The base address of the claim exchange web API offered when UserP.ini names none (built in).
extern const std::string_view DefaultServiceURL;

// --- DBAlias.ini beside the program (core::ApplicationFolder)

// The value of the key (any letter case) in section BDEAlias, blanks around it dropped; empty on any
// error, a missing file included.
std::string ReadAliasFromIni(std::string_view aliasName);

// The fields of the text split at every delimiter, empty fields kept; none for the empty text.
std::vector<std::string> SplitDelimited(char delimiter, std::string_view text);

// The claims database folder by the same reading as ReadAliasFromIni("KRVCLAIMSDB"), the one every
// use takes (start-up, log, settings, user picker). A non-empty answer is kept for the life of the
// process (per alias file); an empty one is looked for again at the next call. A missing file shows
// its error box, asks the application to end and gives the empty text. Raises platform::Error when
// the file cannot be read.
std::string GetClaimsDBPath();

bool AliasFileExists();
// The error box of a missing DBAlias.ini.
void ShowAliasFileMissing();
// The error box of a DBAlias.ini whose [BDEAlias] names no claims database (ReadAliasFromIni finds
// no folder for it): it names the missing entry.
void ShowClaimsDatabaseEntryMissing();

// --- Start-up

// Points the aliases KRVCLAIMSDB, KRVEMPTY (+ "/Empty") and KRVNEWSETUP (+ "/NewSetup") at the folder
// that ReadAliasFromIni gives for `aliasName`; then makes the network control folder (KRVCLAIMSDB's
// folder + "/Network") the tables' journal folder. Where that folder cannot be made or is not a
// folder a message box says so and why, start-up goes on, and the tables are refused (see
// SharedTablesRefusal).
void SetupBDEAliases(std::string_view aliasName);
// Why no table of the claims database may be changed from here: its journal folder, the one every
// program of the product looks in after a kill, cannot be made, is not a folder, or cannot be
// written; or the journal of the print queue or the milestones there can be neither written nor
// taken away. None when they serve.
std::optional<std::string> SharedTablesRefusal();

// Makes the run's private folder (fresh, mode 0700, under the temporary folder, its name beginning
// "Varentis"), which also holds the upload pass's temporary files. Where that fails an error box
// says so and the temporary folder serves.
void SetupPrivateDir();
// The private folder, or the temporary folder when there is none.
std::filesystem::path PrivateDirectory();
// Removes the private folder with everything in it (at the end of the run).
void ReleasePrivateDir();

// --- The machine user

// An access level above 9 uploads every user's queue rows, any other only the machine user's own.
extern std::string MachineUserName;
extern std::int32_t MachineUID;
extern std::int32_t MachineAccessLevel;

// Varentis.ini in "Plovex/Varentis" of the user's generic data folder (QStandardPaths).
std::filesystem::path MachineUserFile();
// Reads the machine user from Varentis.ini: no file, or UID 0, gives MANAGER, 1, level 10; a user
// name with a UID gives them and ALevel (default 1); no user name with a UID keeps the name
// MANAGER, takes the UID and leaves the level as it was. Folders are made when missing.
void LoadMachineUser();
// Sets the three values and writes them to Varentis.ini. Raises platform::FileError when the file
// cannot be written.
void SaveMachineUser(std::string_view name, std::int32_t uid, std::int32_t level);

// --- The machine user's settings: UserP.ini in the GetClaimsDBPath folder, section MachineUserName

// Reads the file into the user-options cache unless it is there. Raises platform::Error when it
// cannot; ReadUserSetting turns that into the default.
void OpenUserSettings();
void CloseUserSettings();
// Never fails: the default answers a missing key and any error.
std::string ReadUserSetting(std::string_view key, std::string_view defaultValue);
// Why the settings cannot be read (UserP.ini named, with the system's reason); none when they can.
std::optional<std::string> UserSettingsReadError();
// Key and value trimmed, written to the file, then the cache read again, so that other programs'
// writes are seen from here on. Raises platform::Error naming the file and the reason when the
// write does not reach it.
void WriteUserSetting(std::string_view key, std::string_view value);

} // namespace uploader
