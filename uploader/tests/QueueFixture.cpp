/*
 * Gives the upload queue tests a claims database built from queue-db.json, a signed-in machine
 * user and helpers around both. The constructor builds the tables before it sets up the alias, the
 * private folder and the document types. Tests then reach an exchange server through accessTo(),
 * read or change queue rows by attachment, and count what the server received.
 */
#include "QueueFixture.h"

#include "uploader/Settings.h"

#include <claimdb/ClaimDb.h>
#include <core/Misc_Funcs.h>
#include <db/Catalogue.h>

namespace uploadertest {

QueueTest::QueueTest()
{
    claimdb::BuildOptions options;
    options.catalogue = db::describedDefinition;
    claimdb::buildFromFile(fs::path(UPLOADER_FIXTURE_DIR) / "queue-db.json", database(), options);
    uploader::SetupBDEAliases(core::ClaimsDatabaseAlias);
    uploader::SetupPrivateDir();
    // These are globals that outlast a test, so they are set again for each one.
    uploader::MachineUserName = "ESTIMATOR2";
    uploader::MachineUID = 7;
    uploader::MachineAccessLevel = 3;
    uploader::LoadDocTypes();
}

uploader::ServiceAccess QueueTest::accessTo(const net::testing::ExchangeServer &server) const
{
    uploader::ServiceAccess access;
    access.serviceURL = server.url("/v2/jwd-api");
    access.login = {"adjuster7", "s3cret"};
    access.caFile = net::testing::testCaFile();
    // Shortened: the held replies of the tests outlast it.
    access.timeouts.reply = std::chrono::milliseconds(2000);
    return access;
}

std::string QueueTest::packetURL(const net::testing::ExchangeServer &server)
{
    return server.url("/v2/jwd-api/packet");
}

// Opens the table anew at each call, so the helpers start from what is stored, not from a dataset
// kept since an earlier step.
db::Dataset QueueTest::openTable(std::string_view fileName) const
{
    db::Dataset table;
    table.setDatabaseName(database());
    table.setTableName(fileName);
    table.open();
    return table;
}

QueueRowState QueueTest::queueRow(std::int32_t attachmentID) const
{
    db::Dataset queue = openTable("VTPrintQueue.DB");
    if (!queue.locate("AttachmentID", {attachmentID}))
        throw std::runtime_error("no queue row " + std::to_string(attachmentID));
    // Of the upload date only its presence is reported, so tests need not know the time.
    return {queue.fieldByName("VTPacketUID").asInteger(), queue.fieldByName("Uploaded").asBoolean(),
        queue.fieldByName("VTProcessed").asBoolean(), !queue.fieldByName("UploadedDate").isNull()};
}

void QueueTest::setQueueField(std::int32_t attachmentID, std::string_view field, const db::Value &value) const
{
    db::Dataset queue = openTable("VTPrintQueue.DB");
    if (!queue.locate("AttachmentID", {attachmentID}))
        throw std::runtime_error("no queue row " + std::to_string(attachmentID));
    // The row must be in edit mode before the field is set, and post() is what stores the change.
    queue.edit();
    queue.fieldByName(field).setValue(value);
    queue.post();
}

// Counts the complete two-part receipts whose second part has the blob's SHA-256. The size is
// tested before parts[1] is read, so receipts with fewer parts are passed over.
int QueueTest::receiptsOf(const net::testing::ExchangeServer &server, const std::string &blob)
{
    const std::string digest = net::testing::sha256Hex(blob);
    int count = 0;
    for (const net::Json &receipt : server.receipts()) {
        const net::Json &parts = receipt["parts"];
        if (receipt["complete"] == true && parts.size() == 2 && parts[1]["sha256"] == digest)
            ++count;
    }
    return count;
}

// A table whose dump throws is reported by name, and the loop still goes on to the next.
void QueueTest::expectTablesDumpClean() const
{
    for (const char *table : {"VTPrintQueue.DB", "ClaimMilestones.DB", "claims.db"})
        EXPECT_NO_THROW(claimdb::dumpTable(database() / table)) << table;
}

} // namespace uploadertest
