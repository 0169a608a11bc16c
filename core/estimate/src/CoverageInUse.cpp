#include "core/CoverageInUse.h"

#include "core/Misc_Funcs.h"

#include <db/Dataset.h>
#include <files/Paths.h>
#include <text/Errors.h>

#include <charconv>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view NotesFolderName = "Network";
constexpr std::string_view NoteKind = "CoverageInUse";
constexpr std::string_view CoverageFileName = "coverage.db";
constexpr std::string_view FolderKey = "folder=";
constexpr std::string_view CoverageKey = "coverage=";

fs::path databaseFolder()
{
    const fs::path folder = files::toPath(GetAliasPath(ClaimsDatabaseAlias)).lexically_normal();
    // "/db/" would make every folder inside it look outside.
    return folder.has_filename() ? folder : folder.parent_path();
}

fs::path notesFolder()
{
    return files::joinPath(databaseFolder(), NotesFolderName);
}

struct NotedRow
{
    fs::path folder;
    std::int32_t coverage = 0;
    auto operator<=>(const NotedRow &) const = default;
};

// The folder as the note keeps it: inside the database, by its path there, so that a run that
// reaches the database by another path finds the same row.
std::string notedFolder(const fs::path &folder)
{
    const fs::path inside = folder.lexically_normal().lexically_relative(databaseFolder());
    const bool isInside = !inside.empty() && *inside.begin() != "..";
    return (isInside ? inside : folder).string();
}

std::string noteText(const fs::path &folder, std::int32_t coverage)
{
    const std::string noted = notedFolder(folder);
    if (noted.find('\n') != std::string::npos)
        throw platform::FileError("Cannot note the coverage of a folder whose name holds a line break: " + noted);
    return std::string(FolderKey) + noted + "\n" + std::string(CoverageKey) + std::to_string(coverage) + "\n";
}

std::optional<NotedRow> parseNotedRow(std::string_view text)
{
    const std::size_t folderEnd = text.find('\n');
    if (!text.starts_with(FolderKey) || folderEnd == std::string_view::npos)
        return std::nullopt;
    const fs::path noted(std::string(text.substr(FolderKey.size(), folderEnd - FolderKey.size())));
    const std::string_view rest = text.substr(folderEnd + 1);
    if (!rest.starts_with(CoverageKey) || !rest.ends_with('\n'))
        return std::nullopt;
    std::int32_t coverage = 0;
    const char *first = rest.data() + CoverageKey.size();
    const char *last = rest.data() + rest.size() - 1;
    const auto [end, error] = std::from_chars(first, last, coverage);
    if (error != std::errc() || end != last || noted.empty())
        return std::nullopt;
    const fs::path folder = noted.is_absolute() ? noted : databaseFolder() / noted;
    return NotedRow{folder.lexically_normal(), coverage};
}

// InUse back to true, only while it is still false: whatever set it since stands.
void giveBack(const NotedRow &row)
{
    std::error_code error;
    // The claim or its coverages are gone: nothing is left to give back.
    if (!fs::exists(files::resolvePath(row.folder, CoverageFileName), error))
        return;
    db::Dataset coverages;
    coverages.setDatabaseName(row.folder);
    coverages.setTableName(CoverageFileName);
    coverages.open();
    if (!coverages.findKey({row.coverage}))
        return;
    const db::Field inUse = coverages.fieldByName("InUse");
    if (inUse.isNull() || inUse.asBoolean())
        return;
    coverages.edit();
    coverages.fieldByName("InUse").setAsBoolean(true);
    coverages.post();
}

} // namespace

CoverageInUseNote::CoverageInUseNote(const fs::path &folder, std::int32_t coverage)
    : m_marker(notesFolder(), NoteKind, TempFolder, noteText(folder, coverage))
{
}

void CoverageInUseNote::release()
{
    m_marker.remove();
}

void RestoreCoveragesOfDeadRuns()
{
    if (GetAliasPath(ClaimsDatabaseAlias).empty())
        return;
    const std::vector<files::ChangeNote> notes = files::findChangeNotes(notesFolder(), NoteKind);
    // A live run gives its row back itself when its worksheet closes; giving it back now would make
    // that run miss it among the rows not in use.
    std::set<NotedRow> heldByLiveRuns;
    for (const files::ChangeNote &note : notes) {
        if (const std::optional<NotedRow> row = parseNotedRow(note.text); row && !note.runEnded)
            heldByLiveRuns.insert(*row);
    }
    for (const files::ChangeNote &note : notes) {
        if (!note.runEnded)
            continue;
        // A note cut short names no row: its run was killed before it marked one.
        const std::optional<NotedRow> row = parseNotedRow(note.text);
        if (row && !heldByLiveRuns.contains(*row)) {
            try {
                giveBack(*row);
            } catch (const platform::Error &error) {
                std::cerr << "Coverage " << row->coverage << " in " << files::displayName(row->folder)
                          << " stays not in use until a later run: " << error.what() << '\n';
                continue;
            }
        }
        files::removeChangeNote(note);
    }
}

} // namespace core
