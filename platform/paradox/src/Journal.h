// The rollback journal that makes a change of several files all-or-nothing (not API).
// Before a change touches a table, the bytes it is about to overwrite and the sizes the files had
// are written to the journal and flushed; then the files change; then the journal goes away, which
// is cleared, which is the commit point. A full journal found later belongs to a change that did
// not finish: rolling it back restores the old content. A journal cut short never reached the
// table and is ignored.
#pragma once

#include "BlobFile.h"
#include "File.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <vector>

namespace paradox {

// When a step of a change must have reached the disk.
enum class Flush {
    // Before the next step starts: readers that do not know the journal may find the files as a
    // power cut leaves them, and must then never find a later step without this one.
    BeforeNextStep,
    // With the next step, which is of the same file; the order of the writes still holds for a
    // process that is killed.
    WithNextStep,
};

// One step of a change: bytes written to one file. The steps of a change are written in the order
// given, and each step's writes in the order of their offsets.
struct FileChange
{
    File *file;
    FileChanges changes;
    Flush flush = Flush::BeforeNextStep;
};

// Flushes the folder's list of files, so that a file made or removed there stays so after a power cut.
void syncFolder(const std::filesystem::path &folder);

// The journal of the table at `dbFile` inside `folder` (the per-user default when empty). The
// folder that holds `folder` is the database: its tables' journals are keyed, and their files
// named in the journal, by their paths relative to it, so that workstations reaching the database
// by different paths find each other's journals. A table outside it keeps its journal in its own
// folder, keyed by its absolute path (in the per-user default folder when `folder` is empty).
std::filesystem::path journalPath(const std::filesystem::path &folder, const std::filesystem::path &dbFile);

// Absolute and without links or dots: the one name of the table every process agrees on.
std::filesystem::path canonicalTablePath(const std::filesystem::path &dbFile);
// journalPath() for a table named as canonicalTablePath() names it, without naming it again.
std::filesystem::path journalPathOfCanonical(
    const std::filesystem::path &folder, const std::filesystem::path &canonicalDbFile);
// Where earlier builds kept the journal: keyed by the table's absolute path. Their journals name
// the files by absolute paths and are rolled back as well.
std::filesystem::path journalPathByAbsoluteName(
    const std::filesystem::path &folder, const std::filesystem::path &canonicalDbFile);

// Writes and flushes the journal that undoes `changes`; the open journal, or nothing when there
// is nothing to change. The first half of commitChanges. Several steps may write the same file;
// its header may then be found as any of them left it. A file at the journal's name that has a
// name besides it (a hard link) is another file as well, and is never written: DatabaseError
// names it, as commitChanges does, before any file of the table is changed.
std::optional<File> saveForRollback(const std::filesystem::path &journal, const std::vector<FileChange> &changes);

// Applies every change or, after a crash, none. A file that grows is grown before its step
// writes, so that a header never counts blocks the file does not hold yet. Once every step is on
// the disk, and before the change counts as made, `confirm` is called and every file written is
// required to be still the one its name leads to: another program may have renamed a file over it
// meanwhile. When either raises, the change is undone in the files it was written to and in the
// files now at their names that are copies of them holding some of the change, as a replay of the
// journal undoes it; another program's own file at a name is left as it is. The error then goes
// on to the caller. Where a copy at a name holding some of the change cannot be put back (this
// process may not write or remove it, or not read it to judge it, or it is no regular file),
// nothing at the names is undone and the journal stays for a program that may: a DatabaseError
// then says so, naming the file and why, as it does for any other failure of the undo. REQUIRES:
// the caller holds the table's write lock on `table`, the open .DB.
void commitChanges(const std::filesystem::path &journal, File &table, std::vector<FileChange> &changes,
    const std::function<void()> &confirm);

// Called in every change before each of its steps and once more after its last flush, with the
// number of steps written so far and the number it has: lets a test do what another program may do
// in the middle of a write. Empty (the default): nothing is called.
using BetweenStepsHook = std::function<void(std::size_t stepsWritten, std::size_t steps)>;
void setBetweenStepsHook(BetweenStepsHook hook);

// Called in the put-back of a change, the undo of a refused one or the replay of a journal, before
// each of its steps on the table's files (a copy at a name put back or removed, a file the change
// wrote put back, a file it grew cut back) and before each last look at the names, which follows
// them all and which the journal's clearing follows; in the replay also first, once the table's
// head is checked and before the files at the other names are opened; with the number of steps
// done so far. Lets a test rename a file in where another program may.
// Empty (the default): nothing is called.
using UndoStepsHook = std::function<void(std::size_t stepsDone)>;
void setUndoStepsHook(UndoStepsHook hook);

// Whether a change that did not finish left its journal.
bool hasHotJournal(const std::filesystem::path &journal);

// Removes a journal that holds no change, so that journals of tables no longer in use do not pile
// up. REQUIRES: the caller holds the table's write lock.
void dropIdleJournal(const std::filesystem::path &journal) noexcept;

// Rolls back a journal left by a change that did not finish; true when one was found. Raises
// platform::DamagedInputError, touching nothing, when the journal names a path that leads out of
// the database folder or a file that is not one of the table's, or when the table's header, or the
// start of another file found at its name, is neither what the change found nor what it wrote.
// The .DB is `table` itself, its head read and its content put back through it, whatever its name
// leads to meanwhile; the files found at the other names are put back as commitChanges puts back a
// refused change through the files it wrote, and the names judged again before the journal is
// cleared: a copy another program renames in meanwhile is put back too. Where this process may not
// put a name back (write the file, or remove one the change made, or what stands there is no
// regular file: a link, folder, pipe or device), nothing is put back and the journal stays for a
// program that may: platform::DatabaseError then says so, naming the file and why. A journal
// whose file has a name besides its own is neither read nor cleared: DatabaseError names it, and
// nothing is put back. REQUIRES: the caller holds the table's write lock on `table`, opened for
// writing at its absolute, canonical name.
bool rollBack(const std::filesystem::path &journal, File &table);

} // namespace paradox
