#include "uploader/Settings.h"

#include "uploader/Program.h"

#include "Boxes.h"

#include <core/Misc_Funcs.h>
#include <files/IniFile.h>
#include <text/Errors.h>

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

// The second "=" field of the first non-empty line whose first field is exactly the key, in any
// section; a further "=" ends the value. None when no line has the key.
std::optional<std::string> readClaimsFolderLine(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        start = end + 1;
        if (line.empty())
            continue;
        const std::vector<std::string> fields = SplitDelimited('=', line);
        if (fields.front() == ClaimsDatabaseKey)
            return fields.size() > 1 ? fields[1] : std::string();
    }
    return std::nullopt;
}

} // namespace

std::string ReadAliasFromIni(std::string_view aliasName)
{
    try {
        return files::IniText::parse(core::ReadAliasFileText()).readString(AliasSection, aliasName, "");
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
    const std::string text = core::ReadAliasFileText();
    // The product's own set-up writes the key as KRVCLAIMSDB, which only the ini reading finds: the
    // settings would be lost without a word. A file whose line the text reading finds keeps its folder.
    std::string folder = readClaimsFolderLine(text).value_or(
        files::IniText::parse(text).readString(AliasSection, ClaimsDatabaseKey, ""));
    if (!folder.empty())
        claimsFolderCache = ClaimsFolderCache{aliasFile, folder};
    return folder;
}

} // namespace uploader
