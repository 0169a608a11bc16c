// The tray tool's requests to the claim exchange web service and the assignments check. A request
// blocks the calling thread (no events are processed meanwhile) until it ends; what a conversation
// wants logged or shown comes back as texts with the login scrubbed from them.
#pragma once

#include "uploader/Exchange.h"

#include <db/Dataset.h>
#include <net/Http.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace uploader {

// Where and as whom the service is reached. Login texts are Windows-1252 (UserP.ini) and go out in
// UTF-8.
struct ServiceAccess
{
    std::string serviceURL; // the base address, "/assignments" and the like are appended
    ServiceLogin login;
    // Empty: the system's trust store.
    std::filesystem::path caFile;
    net::Timeouts timeouts;
};

net::Reply HttpGet(const ServiceAccess &access, std::string_view url, std::string_view contentType);
net::Reply HttpPost(const ServiceAccess &access, std::string_view url, std::string_view contentType, std::string postData);

// A line for the log and the text of a balloon.
struct Notice
{
    std::string log;
    std::string balloon;

    friend bool operator==(const Notice &, const Notice &) = default;
};

struct AssignmentsCheck
{
    bool hasAssignments = false;
    std::optional<Notice> notice;

    friend bool operator==(const AssignmentsCheck &, const AssignmentsCheck &) = default;
};

// A reply that did not finish or whose status is not 200 is no assignment, silently; a 200 reply
// that is no JSON, or an error object, says so; a JSON array with an element is an assignment.
AssignmentsCheck ReadAssignmentsReply(const net::Reply &reply);
// GET serviceURL + "/assignments", read as above; the notice's texts are scrubbed.
AssignmentsCheck CheckAssignments(const ServiceAccess &access);

// A multipart/form-data POST of the parts, streamed from their files.
net::Reply HttpPostParts(const ServiceAccess &access, std::string_view url, const std::vector<net::FilePart> &parts);

// --- Milestones and comments: the pending rows of ClaimMilestones.DB in the claims database

struct MilestonePass
{
    bool failed = false;
    // In order; a notice with an empty balloon is only logged. Scrubbed of the login.
    std::vector<Notice> notices;

    friend bool operator==(const MilestonePass &, const MilestonePass &) = default;
};

// Posts each pending row to `url` (the service base address + "/comments") and marks it, ending at
// the first failure (which the command queue retries). Each row is locked from before its post
// until it is marked: a row another uploader marked meanwhile is passed over, and one another
// uploader holds fails the pass. A 400 error reply marks its row, so that it is never posted again,
// and still fails the pass. A row posted earlier in the run whose mark failed is marked without
// being posted again. A post that got no reply is noticed with the transport's text and the address
// (without a login written into it).
MilestonePass UploadMilestones(const ServiceAccess &access, std::string_view url, UploadMemory &memory);
// Uploaded := true, DateUploaded := now on the current row, posted. Raises platform::DatabaseError.
void MarkMilestoneUploaded(db::Dataset &milestones);

} // namespace uploader
