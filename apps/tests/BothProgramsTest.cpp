// Both programs on one claims database, each as a separate process with no display: the claim
// printer's test build prints a claim into the upload queue, then the uploader's test build drains
// the queue into the local exchange server. What arrives must be what was printed, byte for byte.
#include "EndToEnd.h"
#include "ExchangeServer.h"

#include <claimdb/ClaimDb.h>
#include <core/ClaimCatalogue.h>
#include <db/Catalogue.h>
#include <uploader/Settings.h>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using net::Json;

Json accepted(const std::string &body)
{
    return {{"status", 200}, {"reason", "OK"}, {"body", body}};
}

std::string fileBytes(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void appendToFile(const fs::path &file, const std::string &bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::app) << bytes;
}

// The uploader's user on the printer's claims database: MANAGER at access level 10 sees every
// pending row, the printer's (user 0) included. Password "Ab", kept in its code form. The alias
// file as the product's set-up writes it: the uploader takes the key in that spelling only.
void prepareUploader(const fs::path &programFolder, const fs::path &database, const fs::path &dataFolder,
    const std::string &serviceURL)
{
    std::ofstream(programFolder / "DBAlias.ini", std::ios::binary | std::ios::trunc)
        << "[BDEAlias]\r\nKRVClaimsDB=" << database.string() << "\r\n";
    core::RegisterClaimTables();
    const Json description = {{"tables",
        Json::array({{{"file", "CONTROL.DB"},
                         {"rows", Json::array({{{"UserName", "MANAGER"}, {"UserID", 1}, {"AccessLevel", 10}}})}},
            {{"file", "ClaimMilestones.DB"}, {"rows", Json::array()}}})}};
    claimdb::BuildOptions options;
    options.catalogue = db::describedDefinition;
    claimdb::buildDatabase(description, database, database, options);
    appendToFile(database / "UserP.ini", "VTUser=manager-login\r\nVTPass=27;234;\r\nVTURLV2=" + serviceURL + "\r\n");
    ::setenv("XDG_DATA_HOME", dataFolder.c_str(), 1);
    uploader::SaveMachineUser("MANAGER", 1, 10);
}

class BothProgramsTest : public testing::Test
{
protected:
    BothProgramsTest()
    {
        fs::copy_file(UPLOADER_TEST_PROGRAM, printer.folder() / "VT_Uploader_test");
        fs::create_directories(runtimeFolder());
        fs::permissions(runtimeFolder(), fs::perms::owner_all);
        fs::create_directories(dataFolder());
    }

    fs::path runtimeFolder() const { return printer.folder() / "runtime"; }
    fs::path dataFolder() const { return printer.folder() / "data"; }

    // Runs the uploader until its first drain ends, then ends it as a session's end would.
    int drainQueue(std::string &standardError) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(printer.temporaryFolder().string()));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtimeFolder().string()));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(dataFolder().string()));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(QString::fromStdString(printer.folder().string()));
        process.setReadChannel(QProcess::StandardError);
        process.start(QString::fromStdString((printer.folder() / "VT_Uploader_test").string()),
            {QStringLiteral("--ca-file"), QString::fromStdString(net::testing::testCaFile().string()),
                QStringLiteral("--start-wait"), QStringLiteral("0"), QStringLiteral("--check-interval"),
                QStringLiteral("3600000"), QStringLiteral("--retry-interval"), QStringLiteral("3600000")});
        process.closeWriteChannel();
        while (standardError.find("Queue drained\n") == std::string::npos) {
            if (!process.waitForReadyRead(120000))
                return -1;
            standardError += process.readAllStandardError().toStdString();
        }
        ::kill(pid_t(process.processId()), SIGTERM);
        process.waitForFinished(-1);
        standardError += process.readAllStandardError().toStdString();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    endtoend::PrinterFolder printer{TEST_CLAIM_PRINTER, "printer-claims.json"};
};

// Claim 2001 is a task of the exchange (task 41 in its ExtraClm.db): each document goes up as a
// packet of its own type, the archive last.
TEST_F(BothProgramsTest, EveryPrintedDocumentArrivesByteForByteWithItsPacketType)
{
    std::ofstream(printer.database() / "CLAIMS" / "C2001" / "ExtraClm.db", std::ios::binary)
        << "[Varentis]\r\nClaimTask_TaskID=41\r\n";
    const endtoend::RunResult printed = printer.run({"--pin-clock=2026-12-13T18:58:37", "2001"});
    ASSERT_EQ(printed.exitCode, 0) << printed.standardError;
    const std::vector<endtoend::QueueRow> rows = printer.queueRows();
    const std::vector<std::string> expectedTypes = {
        "FEST", "FEST", "FEST", "DAAPS", "DCEST", "DALER", "BV", "DDIAG", "FPIC", "FS", "CAPT", "INSUP", "RQX"};
    ASSERT_EQ(rows.size(), expectedTypes.size());

    Json packets = Json::array();
    for (std::size_t index = 0; index < rows.size(); ++index)
        packets.push_back(accepted(R"({"packetuid":)" + std::to_string(601 + index) + "}"));
    Json script = Json::object();
    script["/v2/jwd-api/assignments"] = Json::array({accepted("[]")});
    script["/v2/jwd-api/packet"] = packets;
    script["/v2/jwd-api/comments"] = Json::array({accepted("{}")});
    const net::testing::ExchangeServer server(script);
    prepareUploader(printer.folder(), printer.database(), dataFolder(), server.url("/v2/jwd-api"));

    std::string standardError;
    EXPECT_EQ(drainQueue(standardError), 0) << standardError;

    std::vector<Json> uploads;
    for (const Json &receipt : server.receipts()) {
        if (receipt["path"] == "/v2/jwd-api/packet")
            uploads.push_back(receipt);
    }
    ASSERT_EQ(uploads.size(), rows.size()) << standardError;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        SCOPED_TRACE(rows[index].AttachmentName);
        const Json &parts = uploads[index]["parts"];
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_EQ(parts[1]["sha256"], net::testing::sha256Hex(rows[index].AttachmentData));
        EXPECT_EQ(parts[1]["size"], rows[index].AttachmentData.size());
        const Json description = Json::parse(parts[0]["text"].get<std::string>());
        EXPECT_EQ(description["packet-type"], expectedTypes[index]);
        EXPECT_EQ(description["assignment-id"], 41);
        EXPECT_EQ(uploads[index]["login"], "manager-login:Ab");
    }
    const std::vector<endtoend::QueueRow> after = printer.queueRows();
    for (const endtoend::QueueRow &row : after)
        EXPECT_TRUE(row.Uploaded) << row.AttachmentName;

    // Neither the password, nor its code form, nor the Basic token reaches the log or stderr.
    const std::string log = fileBytes(printer.database() / "Varentis" / "log.txt");
    EXPECT_FALSE(log.empty());
    const std::string token = QByteArray("manager-login:Ab").toBase64().toStdString();
    for (const std::string &secret : {std::string("27;234;"), std::string("Password :Ab"), token}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
        EXPECT_EQ(standardError.find(secret), std::string::npos) << secret;
    }
}

} // namespace
