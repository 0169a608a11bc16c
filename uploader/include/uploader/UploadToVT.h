// The packet upload: every pending row of the print queue VTPrintQueue.DB goes to the claim exchange
// service as one multipart POST (the packet description and the stored file, streamed from the
// pass's temporary files), and each accepted row is journalled, its claim stamped, a "Document
// Uploaded" milestone added and the row marked with the service's packet identifier. Also the
// pending-rows question and the document types of the milestone text. Everything runs on the main
// thread; the tables are those of the claims database (alias KRVCLAIMSDB), the rows those of the
// machine user (all of them from an access level above 9).
#pragma once

#include "uploader/WebClient.h"

#include <db/Dataset.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace uploader {

// HDocTypes.ini of the claims database: each section a DocType, each key=value line in it a row
// (HalvornType = key, SubDocType = value). Made once at start-up; a line that cannot be stored is
// shown in a box and the rest is read.
void LoadDocTypes();
// The in-memory table LoadDocTypes fills (HalvornType 24, DocType 48, SubDocType 48 characters).
db::Dataset &DocTypeTable();

// "Uploaded = FALSE", narrowed to the machine user's own rows below access level 10.
std::string PendingUploadsFilter();
// Whether the queue holds a pending row under that filter. Raises platform::DatabaseError.
bool HasPendingUploads();

struct UploadOutcome
{
    bool failed = false;
    // For the log and the balloon, the login scrubbed from it.
    std::string message;

    friend bool operator==(const UploadOutcome &, const UploadOutcome &) = default;
};

// One pass over the pending rows, posting to `url` (the service base address + "/packet"). Ends at
// the first failure, leaving the failing row first in line for the next pass with one attempt
// counted (at most one per upload interval of the memory); a row counted down to -10 ends the pass
// with its information box and no failure.
// Raises platform::Error for what the pass does not catch (a flood report whose data cannot be
// mapped, a milestone that cannot be appended).
UploadOutcome UploadAllPackets(const ServiceAccess &access, std::string_view url, UploadMemory &memory);

// The upload journal of this workstation's machine user in the claims database, and the journal of
// the milestones its accepted documents made (see MilestoneJournalFile).
std::filesystem::path UploadJournal();
std::filesystem::path MilestoneJournal();

// The steps of an accepted packet's acceptance, in their order; the row's mark ends it.
enum class AcceptanceStep {
    Journalled, // the upload journal's line is on disk
    Stamped, // the claim's DDocUploaded
    MilestoneJournalled, // the milestone's stamp is in the milestone journal
    MilestoneMade, // the "Document Uploaded" milestone is appended
};
// Told after each step, in a pass and in the journal's replay alike, so that a test can stop the
// program there as a kill would. Empty (the default): nothing is told.
void setAcceptanceStepHook(std::function<void(AcceptanceStep)> hook);

// --- The steps of a pass on the queue row under the cursor, for the pass and its tests.

// Finishes the acceptance of the pending rows the journal names, as a kill may have cut it short:
// the claim's stamp, the one milestone of a document (none for an archive; one made before the kill
// is found through the milestone journal and not made again), the mark (VTPacketUID -1). Deletes
// both journals when that went without error; a failed outcome otherwise.
[[nodiscard]] UploadOutcome ReplayUploadJournal(db::Dataset &queue);
// Sets VTProcessed, VTPacketUID, Uploaded and UploadedDate of the row (in edit, or put in edit) and
// posts; the message "Error writing to database tables" and the error when that fails.
[[nodiscard]] std::optional<std::string> MarkQueueRow(db::Dataset &queue, std::int32_t packetUID, bool processed);
// DDocUploaded := now on the row's claim in claims.db; any error is passed over.
void StampClaimDocUploaded(db::Dataset &queue);

} // namespace uploader
