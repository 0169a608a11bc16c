// Notes of changes to shared data that a run makes for a while and undoes before it ends, such as
// a row marked not in use while a worksheet is open. A run that is killed cannot undo its change;
// its note, written and flushed before the change, tells a later run what to undo.
//
// The run holds a lock on its note, and the note names the run's private folder, whose lock the
// run holds as well: a later run takes a note for one of a dead run only when both locks can be
// taken, never by a process id. Notes live in a folder shared by the runs that may undo them; a
// note made on another workstation, whose locks this one cannot see, is left to that workstation.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace files {

class ChangeMarker
{
public:
    // Writes the note `text` into a new file of `folder` (made if missing) whose name begins with
    // `kind`, naming `runFolder`, and flushes it to disk with the folder's list of names. Raises
    // platform::FileError naming the folder.
    ChangeMarker(const std::filesystem::path &folder, std::string_view kind, const std::filesystem::path &runFolder,
        std::string_view text);
    // Keeps the note unless remove() came first: the change it names is then still in effect, and a
    // run after this one's end undoes it.
    ~ChangeMarker();
    ChangeMarker(const ChangeMarker &) = delete;
    ChangeMarker &operator=(const ChangeMarker &) = delete;

    // The change is undone: the note goes.
    void remove();

private:
    std::filesystem::path m_file;
    int m_descriptor = -1;
};

struct ChangeNote
{
    std::filesystem::path file;
    // As the run wrote it; empty for a note that a kill cut short while it was written, whose change
    // was never made.
    std::string text;
    bool runEnded = false;
};

// The notes of `kind` in the folder that runs of this user on this workstation made, each with
// whether its run has ended; none when there is no such folder.
std::vector<ChangeNote> findChangeNotes(const std::filesystem::path &folder, std::string_view kind);

// Removes the note of a run that has ended, once its change is undone; nothing when a run holds
// it again or it changed since it was found.
void removeChangeNote(const ChangeNote &note);

} // namespace files
