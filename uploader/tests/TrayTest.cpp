// The tray program's form in process, under offscreen (no tray): the command queue and its drain
// against the local exchange server, the pipe, the log, the menu's refusals and the end of session.
#include "QueueFixture.h"
#include "ServerReplies.h"
#include "TextCount.h"

#include <testcases/TestCases.h>

#include "uploader/Settings.h"
#include "uploader/TfrmVTMain.h"

#include <dialogs/ModalForms.h>
#include <files/IniFile.h>
#include <ipc/CommandServer.h>
#include <ipc/SingleInstance.h>

#include <QCoreApplication>
#include <QAction>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <algorithm>
#include <functional>
#include <ostream>
#include <set>
#include <system_error>

namespace {

namespace fs = std::filesystem;
using net::Json;
using net::testing::ExchangeServer;
using testing::HasSubstr;
using testing::Not;
using textcount::occurrences;
using uploadertest::accepted;

// One request as a client writes it, closed by the line end. Client "Estimator", id "17" and
// command "upload" end up in the form's queue as "UPLOAD: Estimator 17".
std::string requestLine(const std::string &client, const std::string &id, const std::string &command)
{
    Json data = Json::object();
    data["Command"] = command;
    Json request = Json::object();
    request["client"] = client;
    request["id"] = id;
    request["data"] = data;
    return request.dump() + "\n";
}

// A test builds its server, calls makeForm, queues commands and then mostly calls WMProcessQueue
// itself, so that a drain happens at a known point and not when a timer fires. The connectivity
// members may change at any time after makeForm, as the form reaches them through a callback;
// m_systemTrayAvailable is handed over once and must be set before.
class TrayTest : public uploadertest::QueueTest
{
protected:
    // The machine user and the service address the form reads; its deferred start is run, the start
    // commands are held back (a start wait of an hour) so that each test queues its own.
    void makeForm(const ExchangeServer &server, const char *user = "ESTIMATOR2", std::int32_t uid = 7,
                  std::int32_t level = 3, const fs::path &pluginFolder = {})
    {
        // User and address must be stored before the form is built, because its start entry in the
        // log already shows the login settings.
        uploader::SaveMachineUser(user, uid, level);
        uploader::OpenUserSettings();
        uploader::WriteUserSetting("VTURLV2", server.url("/v2/jwd-api"));
        // The mode given at creation is cut by the umask; the chmod after it sets exactly 0700.
        fs::create_directory(runtimeFolder());
        ::chmod(runtimeFolder().c_str(), 0700);
        uploader::TrayOptions options;
        options.runtimeFolder = runtimeFolder();
        options.pluginFolder = pluginFolder.empty() ? programFolder() : pluginFolder;
        options.caFile = net::testing::testCaFile();
        // The members are read at each check and not copied here, so a test can take the network
        // away between two drains. The text "host unreachable" comes back in the log entry of the
        // loss.
        options.connectivity = [this] {
            return m_connectivity ? m_connectivity() : uploader::ConnectivityResult{m_connected, "host unreachable"};
        };
        options.startWait = std::chrono::hours(1);
        // An hour keeps both timers from firing by themselves during a test. The tests that need
        // one fetch it from the form and start it with 0.
        options.retryInterval = std::chrono::hours(1);
        options.checkInterval = std::chrono::hours(1);
        options.systemTrayAvailable = m_systemTrayAvailable;
        m_form = std::make_unique<uploader::TfrmVTMain>(options);
        QCoreApplication::processEvents();
    }

    fs::path runtimeFolder() const { return root() / "run"; }
    // Needs the form, which knows the log's path: call it only after makeForm.
    std::string log() const { return uploadertest::fileBytes(m_form->logFile()); }
    // Blocks the calling thread until the answer is there, and is empty when none comes, as for a
    // line that is no request.
    std::optional<std::string> sendPipe(const std::string &line) const
    {
        return ipc::exchangeLine(ipc::commandSocketFile(runtimeFolder()), line);
    }
    // The paths in the order of the receipts, which lets a test check what was sent first.
    static std::vector<std::string> paths(const ExchangeServer &server)
    {
        std::vector<std::string> result;
        for (const Json &receipt : server.receipts())
            result.push_back(receipt["path"].get<std::string>());
        return result;
    }

    bool m_connected = true;
    // When set, it replaces m_connected altogether and can run code of the test in the middle of a
    // drain, or throw there.
    std::function<uploader::ConnectivityResult()> m_connectivity;
    // Empty: the system says, which offscreen is no.
    std::function<bool()> m_systemTrayAvailable;
    // Declared last and so destroyed first, while the members its connectivity callback reads
    // still exist.
    std::unique_ptr<uploader::TfrmVTMain> m_form;
};

// Qt takes a plain function as message handler, which cannot capture anything, so the messages are
// kept outside the test. They outlive it, which is why the test clears them first.
std::vector<std::string> qtMessages;

void keepQtMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    qtMessages.push_back(text.toStdString());
}

// Where the desktop has a tray, Qt warns of an entry shown there without an icon.
TEST_F(TrayTest, TheTrayShowsWithItsIconAndWithoutAWarning)
{
    ExchangeServer server(Json::object());
    // Must come before makeForm, which hands the function to the form.
    m_systemTrayAvailable = [] { return true; };
    qtMessages.clear();
    // The handler is in place only while the form is made and its deferred start runs. Putting the
    // previous one back keeps the messages of later tests out of the list.
    const QtMessageHandler previous = qInstallMessageHandler(keepQtMessage);
    makeForm(server);
    qInstallMessageHandler(previous);

    const auto *tray = m_form->findChild<QSystemTrayIcon *>(QStringLiteral("VarentisTray"));
    ASSERT_NE(tray, nullptr);
    EXPECT_TRUE(tray->isVisible());
    EXPECT_FALSE(tray->icon().isNull());
    EXPECT_THAT(qtMessages, testing::Not(testing::Contains(HasSubstr("No Icon set"))));
}

TEST_F(TrayTest, PipeUploadInLowerCaseIsQueuedAndAnsweredStored)
{
    ExchangeServer server(Json::object());
    makeForm(server);

    const std::optional<std::string> reply = sendPipe(requestLine("Estimator", "17", "upload"));

    ASSERT_TRUE(reply.has_value());
    const Json json = Json::parse(*reply);
    // The id of the answer is the server's own running number; the client's "17" shows up only in
    // the queued command.
    EXPECT_EQ(json["id"], "Response nr. 1");
    EXPECT_EQ(json["data"]["Integer"], 1);
    EXPECT_EQ(json["data"]["String"], "Stored");
    EXPECT_EQ(m_form->queuedCommands(), std::vector<std::string>{"UPLOAD: Estimator 17"});
}

TEST_F(TrayTest, HundredClientsAtOnceGetEachNumberOnceAndAreAllQueued)
{
    constexpr int Clients = 100;
    ExchangeServer server(Json::object());
    makeForm(server);
    std::vector<std::unique_ptr<QLocalSocket>> sockets;
    // All the clients are connected before the first one writes, so the hundred connections are
    // open at the same time.
    for (int i = 0; i < Clients; ++i) {
        sockets.push_back(std::make_unique<QLocalSocket>());
        sockets.back()->connectToServer(QString::fromStdString(ipc::commandSocketFile(runtimeFolder()).string()));
        ASSERT_TRUE(sockets.back()->waitForConnected(30000));
    }
    for (int i = 0; i < Clients; ++i) {
        const std::string line = requestLine("c", std::to_string(i), "upload");
        sockets[std::size_t(i)]->write(line.data(), qint64(line.size()));
    }
    std::multiset<std::string> answers;
    for (auto &socket : sockets) {
        QByteArray received;
        // An answer may come in pieces, so reading goes on to the line end. The bytes already
        // there are asked for first: waitForReadyRead waits for new data and would sit out its 30
        // seconds if the whole answer had arrived before.
        while (!received.contains('\n') && (socket->bytesAvailable() > 0 || socket->waitForReadyRead(30000)))
            received += socket->readAll();
        ASSERT_TRUE(received.contains('\n'));
        answers.insert(Json::parse(received.toStdString())["id"].get<std::string>());
    }

    // A multiset keeps duplicates, so a number given to two clients makes the comparison fail.
    std::multiset<std::string> expected;
    for (int n = 1; n <= Clients; ++n)
        expected.insert("Response nr. " + std::to_string(n));
    EXPECT_EQ(answers, expected);
    // The order in which the requests were taken is not fixed, so the commands are looked at
    // without it. Each client sent its own id, hence a hundred different entries; "c 42" is
    // checked as a sample of their form.
    std::set<std::string> queued;
    for (const std::string &command : m_form->queuedCommands())
        queued.insert(command);
    EXPECT_EQ(queued.size(), std::size_t(Clients));
    EXPECT_EQ(queued.count("UPLOAD: c 42"), 1u);
}

TEST_F(TrayTest, UnknownPipeCommandIsAnsweredAndDropped)
{
    ExchangeServer server(Json::object());
    makeForm(server);

    // Even an unknown command uses up a response number; it is the drain that drops it.
    const std::optional<std::string> reply = sendPipe(requestLine("c", "1", "frobnicate"));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(Json::parse(*reply)["id"], "Response nr. 1");
    m_form->WMProcessQueue();

    EXPECT_TRUE(m_form->queuedCommands().empty());
    EXPECT_TRUE(server.receipts().empty());
    // Searched in capitals, because the form turns a command's name into capitals when it queues
    // it.
    EXPECT_THAT(log(), Not(HasSubstr("FROBNICATE")));
    EXPECT_FALSE(m_form->isProcessing());
}

// The connectivity check runs on the main thread inside the drain's handler: a reply that comes
// while it runs can only come from the server's own thread.
TEST_F(TrayTest, PipeRequestIsAnsweredWhileTheMainThreadIsInTheQueueHandler)
{
    ExchangeServer server(Json::object());
    makeForm(server);
    std::optional<std::string> reply;
    // Only the first check sends. A request at a later check would overwrite the reply with one
    // that carries number 2.
    m_connectivity = [&] {
        if (!reply)
            reply = sendPipe(requestLine("c", "9", "vtupload"));
        return uploader::ConnectivityResult{true, ""};
    };

    m_form->WMProcessQueue();

    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(Json::parse(*reply)["id"], "Response nr. 1");
    // Queued before the drain began, it was taken by it.
    EXPECT_THAT(log(), HasSubstr("VTUpload Menu item Process started"));
    EXPECT_TRUE(m_form->queuedCommands().empty());
}

TEST_F(TrayTest, ConnectivityLossIsLoggedOncePerRunOfFailures)
{
    ExchangeServer server(Json::object());
    makeForm(server);
    const std::string lost = "Error No Internet Connectivity\r\nhost unreachable";
    m_connected = false;
    // The drain turns this command into the log line "Error - first", which makes it a simple
    // probe: as long as it is queued and not logged, nothing was drained.
    m_form->QueueCommand("ERROR: first");

    // Two failed checks in a row belong to one loss and give one entry. The successful check
    // further down ends that run, so the next failure is logged anew and the count goes to 2.
    m_form->WMProcessQueue();
    m_form->WMProcessQueue();
    EXPECT_EQ(occurrences(log(), lost), 1);
    EXPECT_EQ(m_form->queuedCommands(), std::vector<std::string>{"ERROR: first"});
    EXPECT_EQ(m_form->trayState(), uploader::TrayState::NoInternet);
    EXPECT_TRUE(m_form->checkErrorTimer().isActive());

    m_connected = true;
    m_form->WMProcessQueue();
    EXPECT_THAT(log(), HasSubstr("Error - first"));

    m_connected = false;
    m_form->WMProcessQueue();
    EXPECT_EQ(occurrences(log(), lost), 2);
}

TEST_F(TrayTest, SuccessfulUploadIsFollowedByOneMilestonePassInTheSameDrain)
{
    Json script = Json::object();
    script["/v2/jwd-api/packet"] = Json::array({accepted(R"({"packetuid":5})"), accepted(R"({"packetuid":6})")});
    script["/v2/jwd-api/comments"] = Json::array({accepted("{}")});
    ExchangeServer server(script);
    makeForm(server);

    // Only an upload is queued. The milestone pass asserted below has to come from the drain
    // itself, after the upload succeeded.
    m_form->QueueCommand("UPLOAD: 12/14/2026 10:00:00");
    m_form->WMProcessQueue();

    // User 7's two pending rows first, then the milestones: at least the fixture's two pending ones.
    const std::vector<std::string> sent = paths(server);
    ASSERT_GE(sent.size(), 4u);
    // Two packets in all, and nothing but comments from the third place on, together prove that
    // the packets went first. The ASSERT before it keeps begin() + 2 inside the vector.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "/v2/jwd-api/packet"), 2);
    EXPECT_TRUE(std::all_of(sent.begin() + 2, sent.end(), [](const std::string &path) {
        return path == "/v2/jwd-api/comments";
    }));
    EXPECT_EQ(occurrences(log(), "Comments/Milestone Upload Process started"), 1);
    EXPECT_EQ(occurrences(log(), "milestone sent ok"), 1);
    EXPECT_THAT(log(), HasSubstr("Document Upload Process complete\r\n"));
    EXPECT_TRUE(m_form->queuedCommands().empty());
    EXPECT_EQ(m_form->trayState(), uploader::TrayState::Idle);
    EXPECT_FALSE(m_form->isProcessing());
}

TEST_F(TrayTest, FailedUploadGoesBehindTheCommandsQueuedAfterIt)
{
    Json script = Json::object();
    script["/v2/jwd-api/packet"] = Json::array({Json{{"status", 500}, {"reason", "Internal Server Error"}}});
    ExchangeServer server(script);
    makeForm(server);

    // The queue starts as "UPLOAD: a", "ERROR: later". The refused upload moves to the back and
    // ends the drain, so the second command is neither run nor logged but now stands first. The
    // active retry timer is what brings both up again.
    m_form->QueueCommand("UPLOAD: a");
    m_form->QueueCommand("ERROR: later");
    m_form->WMProcessQueue();

    EXPECT_EQ(m_form->queuedCommands(), (std::vector<std::string>{"ERROR: later", "UPLOAD: a"}));
    EXPECT_THAT(log(), HasSubstr("Document Upload Process complete with error"));
    EXPECT_THAT(log(), Not(HasSubstr("Error - later")));
    EXPECT_TRUE(m_form->checkErrorTimer().isActive());
    EXPECT_FALSE(m_form->isProcessing());
}

TEST_F(TrayTest, ExceptionFromTheUploadIsLoggedAndProcessingCleared)
{
    // A milestone that cannot be appended raises out of the pass.
    for (const char *file : {"ClaimMilestones.DB", "ClaimMilestones.MB"})
        fs::remove(database() / file);
    // A folder under the table's name cannot be opened as a file, whatever rights the test runs
    // with.
    fs::create_directory(database() / "ClaimMilestones.DB");
    Json script = Json::object();
    script["/v2/jwd-api/packet"] = Json::array({accepted(R"({"packetuid":5})")});
    ExchangeServer server(script);
    makeForm(server);

    m_form->QueueCommand("UPLOAD: a");
    m_form->WMProcessQueue();

    EXPECT_THAT(log(), HasSubstr("Exception UploadAllPackets : "));
    EXPECT_FALSE(m_form->isProcessing());
    EXPECT_EQ(m_form->trayState(), uploader::TrayState::Idle);
    // The pass failed: the log does not call it complete, and the command is tried again.
    EXPECT_THAT(log(), HasSubstr("Document Upload Process complete with error\r\n"));
    // The line end in the pattern matters: "complete with error" also begins with "complete", but
    // only the entry of a successful pass has the line end right after it.
    EXPECT_THAT(log(), Not(HasSubstr("Document Upload Process complete\r\n")));
    EXPECT_EQ(m_form->queuedCommands(), std::vector<std::string>{"UPLOAD: a"});
    EXPECT_TRUE(m_form->checkErrorTimer().isActive());
}

// One user whose settings do not allow a connection. The name becomes part of the test's name;
// user and uid go to makeForm.
struct IncompleteCase
{
    const char *name;
    const char *user;
    std::int32_t uid;
    bool unreadableSettings; // UserP.ini a folder
};

// Estimator1 has no login at all; BROKEN's password is not in code form; ESTIMATOR2's settings
// are complete, in a file that cannot be read.
const IncompleteCase incompleteCases[] = {
    {"Estimator1", "Estimator1", 5, false},
    {"BROKEN", "BROKEN", 9, false},
    {"UnreadableFile", "ESTIMATOR2", 7, true},
};

class IncompleteSettingsTest : public TrayTest, public testcases::WithCase<IncompleteCase>
{
};

CASE_TEST(IncompleteSettingsTest, AreLoggedAtEveryAttemptWithTheReasonTheyCannotBeRead)
{
    ExchangeServer server(Json::object());
    makeForm(server, GetParam().user, GetParam().uid, 1);
    std::string entry = "Error - No user connection setup information\r\n";
    // The swap has to follow makeForm, which still writes the address into this file. The settings
    // are closed before the file is removed and a folder takes its place.
    if (GetParam().unreadableSettings) {
        uploader::CloseUserSettings();
        fs::remove(userSettingsFile());
        fs::create_directory(userSettingsFile());
        // Joined to the first line, so that the search below finds only entries in which the
        // reason follows directly.
        entry += "Cannot read the file \"" + userSettingsFile().string() + "\": Is a directory\r\n";
    }
    m_form->QueueCommand("UPLOAD: a");

    m_form->WMProcessQueue();
    m_form->WMProcessQueue();

    // Two drains give two entries: unlike a lost network, incomplete settings are logged each
    // time. The next check makes sure that the other users' entries name no unreadable file.
    EXPECT_EQ(occurrences(log(), entry), 2) << log();
    EXPECT_EQ(occurrences(log(), "Cannot read"), GetParam().unreadableSettings ? 2 : 0);
    EXPECT_EQ(m_form->queuedCommands(), std::vector<std::string>{"UPLOAD: a"});
    EXPECT_EQ(m_form->trayState(), uploader::TrayState::SettingsIncomplete);
    EXPECT_TRUE(server.receipts().empty());
}

INSTANTIATE_CASES(Users, IncompleteSettingsTest, incompleteCases,
                         [](const auto &testInfo) { return std::string(testInfo.param.name); });

TEST_F(TrayTest, PipeServerErrorIsLoggedWithCodeAndText)
{
    ExchangeServer server(Json::object());
    makeForm(server);

    // The error goes straight to the handler, with no pipe involved; its number 5 must come out in
    // the log as the plain number.
    m_form->IPCServerError({static_cast<ipc::ServerErrorCode>(5), "broken"});
    m_form->WMProcessQueue();

    EXPECT_THAT(log(), HasSubstr("\r\nError - Server error : 5 - broken\r\n"));
}

TEST_F(TrayTest, BadPipeLineIsLoggedAsServerError)
{
    ExchangeServer server(Json::object());
    makeForm(server);

    // A line that is no request gets no answer at all. The client sees only that, while the log
    // gets an error with code 1; its wording is left open here.
    EXPECT_FALSE(sendPipe("not a request\n").has_value());
    m_form->WMProcessQueue();

    EXPECT_THAT(log(), HasSubstr("Error - Server error : 1 - "));
}

TEST_F(TrayTest, StartEntryMasksThePassword)
{
    ExchangeServer server(Json::object());
    makeForm(server);

    // The start entry is written while makeForm runs, so no command is needed.
    EXPECT_THAT(log(), HasSubstr("~~~~~VTT INI INFORMATION Username :est2-login\r\n"
                                 "~~~~~VTT INI INFORMATION Password :*****\r\n"));
    // This is the password "Ab" in its stored form, which must stay out of the log just like the
    // password.
    EXPECT_THAT(log(), Not(HasSubstr("27;234;")));
}

TEST_F(TrayTest, ImportWithoutTheLibraryLogsOnlyItsTwoLines)
{
    ExchangeServer server(Json::object());
    makeForm(server);

    m_form->QueueCommand("VTIMPORT: now");
    m_form->WMProcessQueue();

    // After the started entry only one more: its date line and the complete line.
    const std::string started = "VTImport Menu item Process started\r\n";
    // Cuts the log right behind the started entry. Two line ends are left, one for the date line
    // and one for the complete line; an error entry in between would raise the count.
    const std::string after = log().substr(log().find(started) + started.size());
    EXPECT_EQ(occurrences(after, "\r\n"), 2);
    EXPECT_THAT(after, testing::EndsWith("\r\nVTImport Menu item Process complete\r\n"));
    EXPECT_EQ(occurrences(log(), "VTImport Menu item Process started"), 1);
    EXPECT_EQ(occurrences(log(), "VTImport Menu item Process complete"), 1);
}

TEST_F(TrayTest, ImportCallsTheLibraryOnceWithTheMachineUser)
{
    // The test library writes its calls to the file this variable names. The setting stays in
    // force until the test ends, so it covers the drain.
    const fs::path record = root() / "varentis-calls.txt";
    const uploadertest::EnvironmentSetting recording("VARENTIS_TEST_RECORD", record);
    ExchangeServer server(Json::object());
    makeForm(server, "ESTIMATOR2", 7, 3, UPLOADER_TEST_PLUGIN_DIR);

    m_form->QueueCommand("VTIMPORT: now");
    m_form->WMProcessQueue();

    // The whole file is compared, so a second call would show as a second line. The values are the
    // uid 7, the level 3 and the user name given to makeForm.
    EXPECT_EQ(uploadertest::fileBytes(record), "Import_From_Varentis window 7 3 ESTIMATOR2\n");
    EXPECT_FALSE(m_form->isProcessing());
}

TEST_F(TrayTest, ShutdownIsRefusedWhileTheSettingsDialogIsOpen)
{
    ExchangeServer server(Json::object());
    makeForm(server);
    // Set by hand: the refusal depends on this flag, and no dialog has to be shown for it.
    m_form->SettingsOpen = true;

    m_form->Exit1Click();

    // An ASSERT, since the next check reads the first message and must not run on an empty list.
    ASSERT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_EQ(m_boxes.messages()[0].text,
              "Varentis currently being accessed, \r\nplease wait until processing is complete.");
}

TEST_F(TrayTest, SessionEndRejectsTheOpenSettingsDialog)
{
    ExchangeServer server(Json::object());
    makeForm(server);
    dialogs::ScriptedForms forms;
    // Neither Rejected (0) nor Accepted (1), so the check below also proves that the step ran.
    int result = -1;
    // The step runs while Mnu_SettingsClick is still showing the dialog, which is where a
    // session's end can meet it. The result is read inside the step, while the dialog surely
    // exists.
    forms.queueStep([&](QDialog &dialog) {
        m_form->WMEndSession();
        result = dialog.result();
    });

    m_form->Mnu_SettingsClick();

    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(m_form->SettingsOpen);
    EXPECT_THAT(log(), HasSubstr("Varentis Utility terminated "));
}

// BROKEN's stored password is not in code form. The settings dialog opens all the same, its password
// empty and a notice saying why; cancelled, it leaves the stored code as it was. Saved with the
// password typed again, the login reaches the service.
TEST_F(TrayTest, ADamagedPasswordCanBeTypedAgainInTheSettingsDialog)
{
    Json script = Json::object();
    script["/v2/jwd-api/assignments"] = Json::array({accepted("[]")});
    ExchangeServer server(script);
    makeForm(server, "BROKEN", 9, 1);
    QAction *settings = m_form->trayMenu()->findChild<QAction *>(QStringLiteral("Mnu_Settings"));
    ASSERT_NE(settings, nullptr);
    // Opens the file anew at each call, so it sees what is stored on disk and not what the form
    // holds.
    const auto storedPassword = [this] {
        return files::IniFile(userSettingsFile()).ReadString("BROKEN", "VTPass", "");
    };
    dialogs::ScriptedForms forms;
    // Starts with a text no field holds: the empty password expected later can then only come from
    // the dialog.
    std::string shownPassword = "not read";
    std::string notice;
    // The steps are used in order, one for each dialog shown: this one serves the first trigger
    // and cancels, the next one serves the second trigger and saves.
    forms.queueStep([&](QDialog &dialog) {
        shownPassword = dialog.findChild<QLineEdit *>(QStringLiteral("PasswordEdit"))->text().toStdString();
        const QLabel *label = dialog.findChild<QLabel *>(QStringLiteral("PasswordNotice"));
        // isVisibleTo asks whether the label would show once the dialog does, so a label present
        // but hidden does not count as a notice.
        if (label != nullptr && label->isVisibleTo(&dialog))
            notice = label->text().toStdString();
        dialog.reject();
    });
    forms.queueStep([](QDialog &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("PasswordEdit"))->setText(QStringLiteral("Ab"));
        dialog.findChild<QPushButton *>(QStringLiteral("BitBtn3"))->click();
    });

    settings->trigger();

    EXPECT_EQ(forms.formsShown(), std::vector<std::string>{"frm_VTUserInfo"});
    EXPECT_EQ(shownPassword, "");
    EXPECT_EQ(notice, "The stored password could not be read: please type it again.");
    EXPECT_TRUE(m_boxes.messages().empty());
    EXPECT_EQ(storedPassword(), "12;x4;7;");
    EXPECT_FALSE(m_form->SettingsOpen);

    settings->trigger();
    // The claims check asks the service for assignments, one request that carries the login. Its
    // receipt shows that the password typed in the dialog is the one in use, with no restart of
    // the form.
    m_form->QueueCommand("CHECKCLAIMS: 12/14/2026 10:00:00");
    m_form->WMProcessQueue();

    EXPECT_EQ(storedPassword(), "27;234;");
    const std::vector<Json> receipts = server.receipts();
    ASSERT_EQ(receipts.size(), 1u);
    EXPECT_EQ(receipts[0]["path"], "/v2/jwd-api/assignments");
    EXPECT_EQ(receipts[0]["login"], "broken-login:Ab");
    EXPECT_EQ(occurrences(log(), "Error - No user connection setup information"), 0);
}

// The periodic check asks whether uploads are pending. Before, without the queue table that raised,
// and the timer's handler showed the error in a box at every check, none of them logged. Now no box
// waits for the user: the check asks for no upload, and the cause is logged once while it stands.
TEST_F(TrayTest, ACheckWithoutTheQueueTableShowsNoBoxAndLogsTheCauseOnce)
{
    constexpr int Checks = 3;
    Json script = Json::object();
    script["/v2/jwd-api/assignments"] = Json::array({accepted("[]")});
    ExchangeServer server(script);
    makeForm(server);
    // The table is removed only after the form was made, so it is the checks that meet the missing
    // file.
    for (const char *file : {"VTPrintQueue.DB", "VTPrintQueue.MB", "VTPrintQueue.PX"})
        fs::remove(database() / file);

    // With an interval of 0 the timer fires again on every pass of the event loop. That keeps
    // events coming, so waiting for more of them below does not block before the three checks are
    // logged.
    m_form->checkClaimsTimer().start(0);
    while (occurrences(log(), "Check Claims Process complete") < Checks)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    m_form->checkClaimsTimer().stop();

    EXPECT_TRUE(m_boxes.messages().empty());
    EXPECT_EQ(occurrences(log(),
                  "Error - The print queue cannot be checked for documents to upload\r\nTable does not exist: "
                      + (database() / "VTPrintQueue.DB").string()),
        1)
        << log();
    // Without a readable queue the check must not go on to an upload.
    EXPECT_EQ(occurrences(log(), "Document Upload Process started"), 0) << log();
}

// Every timer's handler runs inside the guard: an exception that would leave it for the event loop
// ends the program. Here the drain the timer starts meets a connectivity check that cannot start its
// thread; the guard says the error in its box, and the next command is drained as ever.
struct ThrowingHandlerCase
{
    const char *name;
    // A pointer to the accessor and not the timer itself, because the table is built before any
    // form exists.
    QTimer &(uploader::TfrmVTMain::*timer)();
};

// GoogleTest finds this by its name and the argument's type. Without it a failing case would be
// printed as raw bytes, pointers included.
void PrintTo(const ThrowingHandlerCase &row, std::ostream *out)
{
    *out << row.name;
}

const ThrowingHandlerCase throwingHandlerCases[] = {
    {"RetryTimer", &uploader::TfrmVTMain::checkErrorTimer},
    {"CheckTimer", &uploader::TfrmVTMain::checkClaimsTimer},
};

class ThrowingHandlerTest : public TrayTest, public testcases::WithCase<ThrowingHandlerCase>
{
};

CASE_TEST(ThrowingHandlerTest, IsSaidInTheErrorBoxAndTheProgramGoesOn)
{
    // The check timer asks for the queue's rows too: the service takes them.
    Json script = Json::object();
    script["/v2/jwd-api/assignments"] = Json::array({accepted("[]")});
    script["/v2/jwd-api/comments"] = Json::array({accepted("{}")});
    script["/v2/jwd-api/packet"] = Json::array({accepted(R"({"packetuid":501})"), accepted(R"({"packetuid":502})")});
    ExchangeServer server(script);
    makeForm(server);
    // The kind of error std::thread throws when the system has no thread to give.
    const std::system_error cannotStart(
        std::make_error_code(std::errc::resource_unavailable_try_again), "The connectivity check cannot start");
    int checks = 0;
    // Only the first check throws. If each one did, every further drain would add a box and the
    // comparison with a single one would fail.
    m_connectivity = [&]() -> uploader::ConnectivityResult {
        if (++checks == 1)
            throw cannotStart;
        return {true, ""};
    };

    QTimer &timer = (m_form.get()->*GetParam().timer)();
    timer.start(0);
    // The boxes are recorded instead of waiting for a click, so the loop ends as soon as the guard
    // has reported the error.
    while (m_boxes.messages().empty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    timer.stop();
    m_form->QueueCommand("ERROR: said after the box");
    // No drain is called by hand here: the command has to be taken through the event loop, which
    // shows that the loop and the form outlived the exception.
    while (occurrences(log(), "Error - said after the box") == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    const dialogs::Message box{dialogs::Style::Error, "Error", cannotStart.what()};
    // The whole list is compared, so a second box or another style would fail too.
    EXPECT_EQ(m_boxes.messages(), std::vector<dialogs::Message>{box});
    EXPECT_FALSE(m_form->isProcessing());
}

INSTANTIATE_CASES(Timers, ThrowingHandlerTest, throwingHandlerCases,
    [](const testing::TestParamInfo<ThrowingHandlerCase> &row) { return std::string(row.param.name); });

TEST_F(TrayTest, MenuHasTheItemsInOrder)
{
    ExchangeServer server(Json::object());
    makeForm(server);

    std::vector<std::string> names;
    for (const QAction *action : m_form->trayMenu()->actions())
        names.push_back(action->objectName().toStdString());
    // The object names are compared, not the captions, so a changed caption leaves this test
    // alone. Other code looks entries up by these names, as the damaged password test does with
    // "Mnu_Settings".
    EXPECT_EQ(names, (std::vector<std::string>{"mnu_VT_Import", "nmu_VT_Upload", "N1", "Mnu_Settings", "Exit1"}));
}

TEST(CheckIntervalTest, WholeMinutesFromOneUpElseFive)
{
    using std::chrono::minutes;
    EXPECT_EQ(uploader::CheckIntervalOf("15"), minutes(15));
    EXPECT_EQ(uploader::CheckIntervalOf("1"), minutes(1));
    // Refused texts give the default of five minutes and no error. Zero has to be among them: a Qt
    // timer with interval 0 fires without pause.
    for (const char *bad : {"-5", "(5)", "0", "", "5.5", "abc"})
        EXPECT_EQ(uploader::CheckIntervalOf(bad), minutes(5)) << bad;
}

} // namespace
