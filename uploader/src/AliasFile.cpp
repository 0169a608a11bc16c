#include "uploader/Settings.h"

#include "uploader/Program.h"

#include "Boxes.h"

#include <core/Misc_Funcs.h>
#include <files/IniFile.h>
#include <text/Errors.h>
#include <text/Strings.h>

#include <QCoreApplication>

#include <optional>

namespace uploader {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view AliasSection = "BDEAlias";
constexpr std::string_view ClaimsDatabaseKey = "KRVClaimsDB";

struct ClaimsFolderCache
{
    fs::path aliasFile; // the file the folder was read from
    std::string folder;
};

std::optional<ClaimsFolderCache> claimsFolderCache;

// The first line of any section, or of none, that gives `aliasName` (in any letter case) a value,
// blanks around key and value dropped; empty when there is none.
std::string aliasLineAnywhere(const std::string &aliasFileText, std::string_view aliasName)
{
    std::size_t start = 0;
    while (start < aliasFileText.size()) {
        std::size_t end = aliasFileText.find('\n', start);
        if (end == std::string::npos)
            end = aliasFileText.size();
        const std::string_view line = std::string_view(aliasFileText).substr(start, end - start);
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos && text::SameText(text::Trim(line.substr(0, equals)), aliasName))
            return text::Trim(line.substr(equals + 1));
        start = end + 1;
    }
    return {};
}

// The one reading of DBAlias.ini: the claim printer's first (an ini file, section BDEAlias, the key
// in any letter case, blanks around key and value dropped), then, for a file that names the folder
// outside that section (the tray tool's own file may hold the bare line), the first line that does.
// Start-up, the log, the settings and the user picker all take their folder from it: a second
// reading that differed (a blank after "=", a line in another section) sent the settings to a
// folder the tool did not work on.
std::string claimsFolderIn(const std::string &aliasFileText, std::string_view aliasName)
{
    const std::string folder = files::IniText::parse(aliasFileText).readString(AliasSection, aliasName, "");
    return folder.empty() ? aliasLineAnywhere(aliasFileText, aliasName) : folder;
}

} // namespace

std::string ReadAliasFromIni(std::string_view aliasName)
{
    try {
        return claimsFolderIn(core::ReadAliasFileText(), aliasName);
    } catch (const platform::Error &) {
        return {};
    }
}

std::vector<std::string> SplitDelimited(char delimiter, std::string_view text)
{
    std::vector<std::string> fields;
    if (text.empty())
        return fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(delimiter, start);
        if (end == std::string_view::npos) {
            fields.emplace_back(text.substr(start));
            return fields;
        }
        fields.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

bool AliasFileExists()
{
    std::error_code error;
    return fs::exists(core::AliasFilePath(), error);
}

void ShowAliasFileMissing()
{
    showErrorBox("Please check the location of your \r\nVarentis Upload Utility, it must be in\r\nthe Plovex Program "
                 "folder.\r\n\r\nError: Could not locate the DBALIAS.INI file.");
}

void ShowClaimsDatabaseEntryMissing()
{
    showErrorBox("Please check the DBALIAS.INI file of your \r\nVarentis Upload Utility.\r\n\r\nError: Missing entry "
        + std::string(ClaimsDatabaseKey) + " in section [" + std::string(AliasSection) + "].");
}

std::string GetClaimsDBPath()
{
    const fs::path aliasFile = core::AliasFilePath();
    if (claimsFolderCache && claimsFolderCache->aliasFile == aliasFile)
        return claimsFolderCache->folder;
    if (!AliasFileExists()) {
        ShowAliasFileMissing();
        // Ends the message loop once the handler that asked has returned.
        QCoreApplication::exit(static_cast<int>(UploaderExit::NotStarted));
        return {};
    }
    const std::string folder = claimsFolderIn(core::ReadAliasFileText(), ClaimsDatabaseKey);
    if (!folder.empty())
        claimsFolderCache = ClaimsFolderCache{aliasFile, folder};
    return folder;
}

} // namespace uploader
