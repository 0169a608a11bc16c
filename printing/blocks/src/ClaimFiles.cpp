// The per-claim settings file, temporary files, the invoice note, help topics and the
// unexpected-exception box.
#include "printing/ReportBlocks.h"

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <core/Misc_Funcs.h>
#include <core/ProgInfo.h>
#include <core/UserPrefs.h>
#include <dialogs/MessageBox.h>
#include <files/IniFile.h>
#include <files/Paths.h>
#include <files/SharedFile.h>
#include <text/Errors.h>
#include <text/Format.h>

#include <filesystem>

namespace printing {

namespace {

// Despite its extension an ini text, kept beside the claim's tables.
constexpr std::string_view ExtraClaimFile = "ExtraClm.db";
// The system's temporary names take at most this much of the prefix.
constexpr std::size_t TempPrefixLength = 3;
constexpr std::string_view TempExtension = ".tmp";
constexpr std::string_view InvoiceNoteOption = "R-Memo";
constexpr int DefaultHelpTopic = 6501;

std::filesystem::path temporaryFolder()
{
    return core::TempFolder.empty() ? files::tempFolder() : core::TempFolder;
}

// Far above any invoice note, which prints in the invoice's note box.
constexpr std::size_t InvoiceNoteFileLimit = 1024 * 1024; // bytes

} // namespace

std::string ReadExtraClaimSetting(
    std::string_view folder, std::string_view section, std::string_view key, std::string_view defaultValue)
{
    try {
        const files::IniFile settings(files::resolvePath(files::toPath(folder), ExtraClaimFile));
        return settings.ReadString(section, key, defaultValue);
    } catch (const platform::Error &) {
        // A setting is a preference of the claim: an unreadable file reads as one that says nothing.
    } catch (const std::filesystem::filesystem_error &) {
    }
    return std::string(defaultValue);
}

std::string GetExtraClaimSetting(std::string_view section, std::string_view key, std::string_view defaultValue)
{
    std::string folder;
    try {
        folder = core::GetClaimFolder();
    } catch (const platform::Error &) {
        // A claim row whose folder is rejected has no settings to give; the printout that needs
        // its folder reports it.
        return std::string(defaultValue);
    }
    return ReadExtraClaimSetting(folder, section, key, defaultValue);
}

std::filesystem::path MakeTempFileName(std::string_view prefix)
{
    return files::createTempFile(
        temporaryFolder(), prefix.substr(0, std::min(prefix.size(), TempPrefixLength)), TempExtension);
}

std::string LoadInvoiceNoteText()
{
    std::string note = core::GetUserPrefString(InvoiceNoteOption, "");
    if (!note.empty())
        return note;
    const std::filesystem::path noteFile =
        files::resolvePath(files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias)),
            "UserInvoiceNP_" + text::IntToStr(core::CurrentUserID) + ".dat");
    // The claims database folder is shared: a link, pipe or device there is refused as an
    // unreadable file is.
    std::optional<std::string> stored = files::readSharedFile(noteFile, InvoiceNoteFileLimit, "an invoice note");
    if (!stored)
        return {};
    note = std::move(*stored);
    core::DeleteUserPref(InvoiceNoteOption);
    return note;
}

int GetHelpTopic(std::string_view screenName)
{
    db::Dataset help;
    help.setDatabaseName(files::resolvePath(files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias)), "Help"));
    help.setTableName("krvhelp.db");
    help.setOpenMode(db::OpenMode::ReadOnly);
    if (core::OpenTableGuarded(&help, core::GeneralDatabaseException))
        core::RaiseGuardedFailure();
    // The screen name is a value, never part of an expression: a quote in it cannot change the
    // search.
    const int topic =
        help.locate("screen", {db::Value(screenName)}) ? help.fieldByName("HelpTopic").asInteger() : DefaultHelpTopic;
    if (core::CloseTableGuarded(&help, core::GeneralDatabaseException))
        core::RaiseGuardedFailure();
    return topic;
}

void ShowUnexpectedException(std::string_view text)
{
    dialogs::showMessage(dialogs::Style::Error, "Error",
        "Unexpected Exception\r\n" + std::string(text) + "\r\nPlease Notify " + core::GetSupportName(),
        dialogs::Buttons::Ok, dialogs::Button::Ok);
}

} // namespace printing
