// The guarded table operations nearly every read and write of a claim table goes through. Each
// wraps one dataset step, and when the step fails it marks the claims database for a rebuild,
// tells the user in an error box which table and which step failed, and returns true: TRUE MEANS
// THE STEP FAILED. Callers test it and stop. The operations never raise the programs' own errors.
#pragma once

#include "db/Dataset.h"
#include "text/Errors.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

namespace core {

// The identifier of the text that opens a failure message and says where the call came from.
using ContextMessageId = std::uint16_t;

inline constexpr ContextMessageId GeneralDatabaseException = 999;
inline constexpr ContextMessageId AutoInfoPostContext = 1003;
// Callers add an offset to these block bases: 2301-2307 (diagrams), 4055-4083 (estimate code).
inline constexpr ContextMessageId DiagramContextBase = 2300;
inline constexpr ContextMessageId EstimateContextBase = 4000;

// The text of a context id; an id without a text gives the empty text.
std::string ContextMessageText(ContextMessageId id);

// The rebuild marker in the claims database folder, holding "abc".
inline constexpr std::string_view RebuildMarkerName = "NeedRbld.txt";

bool OpenTableGuarded(db::Dataset *dataset, ContextMessageId context);
bool EditTableGuarded(db::Dataset *dataset, ContextMessageId context);
bool AppendTableGuarded(db::Dataset *dataset, ContextMessageId context);
bool InsertTableGuarded(db::Dataset *table, ContextMessageId context);
bool PostTableGuarded(db::Dataset *dataset, ContextMessageId context);
// Writes the edits the dataset keeps (cached updates) as one change; fails as a post does.
bool ApplyUpdatesGuarded(db::Dataset *dataset, ContextMessageId context);
bool CloseTableGuarded(db::Dataset *dataset, ContextMessageId context);
bool SetIndexNameGuarded(db::Dataset *table, std::string_view indexName, ContextMessageId context);
bool CancelTableGuarded(db::Dataset *dataset, ContextMessageId context);
bool DeleteRecordGuarded(db::Dataset *table, ContextMessageId context);

// What a caller raises after a guarded step failed and showed its box. It carries the cause that
// box named (the step, the table and the reason), so that a catcher that reports it again (the
// unattended run's "Printing Error: " box) names the cause too, never an empty text; a catcher
// that only tells the user skips it, the box has been shown.
class GuardedStepFailed : public platform::DatabaseError
{
public:
    using platform::DatabaseError::DatabaseError;
};

// Raises GuardedStepFailed with the cause the last failed guarded step showed.
[[noreturn]] void RaiseGuardedFailure();
// Makes `cause` the one RaiseGuardedFailure names: for a step outside these operations that shows
// its failure in a box of its own and gives false as they do.
void NoteShownFailure(std::string cause);
// The cause RaiseGuardedFailure would name; empty while nothing has failed.
std::string ShownFailureCause();

// True for the error of a failed guarded step, whose box has been shown.
bool ShownAlready(const std::exception &error);

// true creates the rebuild marker when it is missing, false deletes it; every error is swallowed
// (no alias yet, a read-only folder): the marker is a hint, never a reason to stop.
void SetNeedRebuild(bool flag);
// Connects the table layer's "secondary index left out of date" report to the rebuild marker.
void InstallRebuildMarkerHandler();

bool IsTableEditing(const db::Dataset &dataset);
// When the table exists and is browsing: take what others posted.
void FlushTable(db::Dataset *table);
void CopyMatchingFields(db::Dataset &source, db::Dataset &destination);
// `last` is lowered to the source's last field; nothing happens when it is then below `first`.
void CopyMatchingFieldRange(db::Dataset &source, db::Dataset &destination, int first, int last);

// Loads the file into the blob field when it exists (up to three attempts, each failed one
// followed by a wait of a second, about three seconds in all when every one fails), then deletes
// the file whether loading worked or not. Reports nothing.
void LoadBlobFromTempFile(const std::filesystem::path &fileName, db::Field blobField);

} // namespace core
