// The claims database of the upload tests (fixtures/queue-db.json beside the settings fixture) with
// the aliases, journal folder, private folder and machine user set as the tray program sets them,
// and the local exchange server the conversations go to.
//
// VTPrintQueue.DB, by AttachmentID: 1 EST of user 7, claim 3, task "41"; 2 RQX of user 7 (Uploaded
// left blank); 3 EST of user 5, claim 4; 4 user 7's, uploaded before (VTPacketUID 700).
// ClaimMilestones.DB: 1 pending "M" of task 41 (private), 2 pending "C" of task 42 (no indicator),
// 3 posted before. HDocTypes.ini: EST is Estimates/Building Estimate.
#pragma once

#include "ExchangeServer.h"
#include "UploaderFixture.h"

#include "uploader/UploadToVT.h"

#include <db/Dataset.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace uploadertest {

inline const std::string EstimateBlob = "%PDF-1.4 estimate of claim 3\n%%EOF\n";
inline const std::string ArchiveBlob = std::string("PK\x03\x04", 4) + "archive of claim 3";
inline const std::string OtherUserBlob = "%PDF-1.4 other user\n";

struct QueueRowState
{
    std::int32_t VTPacketUID = 0;
    bool Uploaded = false;
    bool VTProcessed = false;
    bool hasUploadedDate = false;

    friend bool operator==(const QueueRowState &, const QueueRowState &) = default;
};

// A row the pass has still to send, and a row it sent and the server took as the packet `uid`.
inline const QueueRowState Pending{0, false, false, false};
inline QueueRowState markedWith(std::int32_t uid)
{
    return {uid, true, true, true};
}

class QueueTest : public UploaderTest
{
protected:
    QueueTest();

    uploader::ServiceAccess accessTo(const net::testing::ExchangeServer &server) const;
    static std::string packetURL(const net::testing::ExchangeServer &server);

    db::Dataset openTable(std::string_view fileName) const;
    QueueRowState queueRow(std::int32_t attachmentID) const;
    void setQueueField(std::int32_t attachmentID, std::string_view field, const db::Value &value) const;
    // The complete receipts whose file part carries these bytes.
    static int receiptsOf(const net::testing::ExchangeServer &server, const std::string &blob);
    // Every table the pass writes still reads back whole.
    void expectTablesDumpClean() const;

    uploader::UploadMemory m_memory;
};

} // namespace uploadertest
