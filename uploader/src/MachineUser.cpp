/*
 * Keeps the current user's name, UID and access level in three globals and in one section of an
 * ini file in the user's data folder. LoadMachineUser fills the globals from that file and falls
 * back to a manager identity, and SaveMachineUser sets them and writes them back. A file that
 * cannot be read loads as an empty one, while an error during a save goes on to the caller.
 */
#include "uploader/Settings.h"

#include <files/IniFile.h>
#include <files/Paths.h>
#include <text/Errors.h>

#include <QFile>
#include <QStandardPaths>

namespace uploader {

namespace fs = std::filesystem;

std::string MachineUserName;
std::int32_t MachineUID = 0;
std::int32_t MachineAccessLevel = 0;

namespace {

constexpr std::string_view MachineUserSection = "MachineUser";
constexpr std::string_view ManagerName = "MANAGER";
constexpr std::int32_t ManagerUID = 1;
constexpr std::int32_t EveryUsersRowsLevel = 10;

// "Plovex/Varentis" in the user's generic data folder, made when missing. Raises
// platform::FileError when the system names no such folder.
fs::path machineUserFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const fs::path folder = files::joinPath(fs::path(QFile::encodeName(base).toStdString()), "Plovex/Varentis");
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return folder;
}

// Windows' profile calls read a file they cannot open as an empty one.
files::IniText machineUserText()
{
    try {
        return files::IniFile(MachineUserFile()).read();
    } catch (const platform::Error &) {
        return {};
    }
}

} // namespace

fs::path MachineUserFile()
{
    return machineUserFolder() / "Varentis.ini";
}

void LoadMachineUser()
{
    const files::IniText stored = machineUserText();
    MachineUserName = ManagerName;
    MachineUID = ManagerUID;
    const std::string user = stored.readString(MachineUserSection, "User", "");
    const std::int32_t uid = stored.readInteger(MachineUserSection, "UID", 0);
    const std::int32_t level = stored.readInteger(MachineUserSection, "ALevel", 1);
    if (!user.empty()) {
        MachineUserName = user;
        MachineUID = uid;
        MachineAccessLevel = level;
    }
    MachineUID = uid;
    // A UID of 0, also the default for a missing entry, overrides a stored name: User=ANNA with
    // UID=0 loads as MANAGER with UID 1 and level 10.
    if (uid == 0) {
        MachineUserName = ManagerName;
        MachineUID = ManagerUID;
        MachineAccessLevel = EveryUsersRowsLevel;
    }
}

void SaveMachineUser(std::string_view name, std::int32_t uid, std::int32_t level)
{
    // The globals are set before the file is touched, so this run works with the new user even
    // when a write below raises.
    MachineUserName = std::string(name);
    MachineUID = uid;
    MachineAccessLevel = level;
    files::IniFile file(MachineUserFile());
    file.WriteString(MachineUserSection, "User", MachineUserName);
    file.WriteInteger(MachineUserSection, "UID", MachineUID);
    file.WriteInteger(MachineUserSection, "ALevel", MachineAccessLevel);
}

} // namespace uploader
