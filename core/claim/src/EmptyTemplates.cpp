#include "core/EmptyTemplates.h"

#include "core/Misc_Funcs.h"
#include "core/ProgInfo.h"

#include <dialogs/MessageBox.h>
#include <files/Paths.h>
#include <text/Errors.h>
#include <text/Strings.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace core {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view TemplateFolderName = "EMPTY";

std::string_view withoutTrailingSeparator(std::string_view folder)
{
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.remove_suffix(1);
    return folder;
}

fs::path folderPath(std::string_view folder)
{
    const std::string_view trimmed = withoutTrailingSeparator(folder);
    if (trimmed.empty())
        throw platform::FileError("No claim folder given");
    return files::toPath(trimmed);
}

const fs::path &requireFolder(const fs::path &folder)
{
    if (folder.empty())
        throw platform::FileError("No claim folder given");
    return folder;
}

fs::path templateFolder()
{
    return files::resolvePath(
        files::toPath(withoutTrailingSeparator(GetAliasPath(ClaimsDatabaseAlias))), TemplateFolderName);
}

// The templates folder may hold the database engine's own log and lock notes; they are no part of
// any table and must never reach a claim folder.
bool isEngineNote(const std::string &fileName)
{
    const std::string upper = text::UpperCase(fileName);
    return upper == "ERRORLOG.TXT" || upper == "LOCKOUT.TXT";
}

bool isFile(const fs::path &entry)
{
    std::error_code error;
    return !fs::is_directory(entry, error);
}

bool existsIgnoringCase(const fs::path &folder, std::string_view fileName)
{
    std::error_code error;
    return fs::exists(files::resolvePath(folder, fileName), error);
}

std::string changedExtension(std::string_view fileName, std::string_view extension)
{
    const std::size_t dot = fileName.find_last_of('.');
    return std::string(fileName.substr(0, dot)) + std::string(extension);
}

std::string extensionOf(const std::string &fileName)
{
    const std::size_t dot = fileName.find_last_of('.');
    return dot == std::string::npos ? std::string() : fileName.substr(dot);
}

void showTemplateFailure(const platform::Error &error, std::string_view operation)
{
    std::string text = error.what();
    text += "\r\n";
    text += operation;
    text += " Failed, Call ";
    text += GetSupportName();
    text += '.';
    dialogs::showMessage(dialogs::Style::Error, "Error", text, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

} // namespace

bool CopyEmptyClaimComponent(std::string_view folder, std::string_view mask)
{
    try {
        const fs::path target = folderPath(folder);
        // The data file decides: a claim whose table lost an index file keeps the table as it is.
        if (existsIgnoringCase(target, changedExtension(mask, ".db")))
            return true;
        for (const fs::path &entry : files::findByMask(templateFolder(), mask)) {
            const std::string name = files::fromPath(entry.filename());
            if (!isFile(entry) || isEngineNote(name) || existsIgnoringCase(target, name))
                continue;
            CopyFileChecked(entry, target / entry.filename());
        }
        return true;
    } catch (const platform::Error &error) {
        showTemplateFailure(error, "CopyEmptyClaimComponent");
        return false;
    }
}

bool MakeTempEmptyCopy(const fs::path &folder, std::string_view name, std::string_view newName)
{
    try {
        const fs::path &target = requireFolder(folder);
        for (const fs::path &entry : files::findByMask(templateFolder(), std::string(name) + ".*")) {
            const std::string entryName = files::fromPath(entry.filename());
            if (!isFile(entry) || isEngineNote(entryName))
                continue;
            const std::string copyName = std::string(newName) + extensionOf(entryName);
            if (existsIgnoringCase(target, copyName))
                continue;
            CopyFileChecked(entry, files::joinPath(target, copyName));
        }
        return true;
    } catch (const platform::Error &error) {
        showTemplateFailure(error, "MakeTempEmptyCopy");
        return false;
    }
}

bool DeleteFolderFilesByMask(const fs::path &folder, std::string_view mask)
{
    bool allDeleted = true;
    for (const fs::path &entry : files::findByMask(requireFolder(folder), mask)) {
        if (!allDeleted)
            break;
        if (!isFile(entry))
            continue;
        std::error_code error;
        allDeleted = fs::remove(entry, error) && !error;
    }
    return allDeleted;
}

} // namespace core
