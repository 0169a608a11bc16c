// The coverage row an open A.L.E. worksheet marks not in use (InUse false) until it closes. A run
// killed in between would leave the row so for good; so the mark is noted first, in the claims
// database's "Network" folder where the programs keep what they leave unfinished, and a later run
// gives back the rows whose runs are dead. A run is dead when the locks it held (its note's and
// its private folder's) can be taken; its process id says nothing.
#pragma once

#include <files/ChangeMarker.h>

#include <cstdint>
#include <filesystem>

namespace core {

// Made before the row `coverage` of coverage.db in `folder` is marked not in use, by the run
// whose private folder is TempFolder.
class CoverageInUseNote
{
public:
    // Raises platform::FileError when the note cannot be written and flushed: the row must then
    // not be marked.
    CoverageInUseNote(const std::filesystem::path &folder, std::int32_t coverage);

    // The row is in use again, or gone: the note goes. Without this call the note outlives the
    // object, and a run after this one's end gives the row back.
    void release();

private:
    files::ChangeMarker m_marker;
};

// Gives back the rows that runs now dead marked not in use: InUse true, each only while it is still
// false and no live run has noted the same row. A row that cannot be given back now (its table
// locked or damaged) keeps its note for a later run, and standard error says why.
void RestoreCoveragesOfDeadRuns();

} // namespace core
