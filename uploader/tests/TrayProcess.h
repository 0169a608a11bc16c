// The tray program run as separate processes with no display, on the fixture's queue, against the
// local exchange server. Each workstation (named by the test; the first has no name) gets its own
// temporary and runtime folders, so that two uploaders can run on one claims database; they share
// the machine user ESTIMATOR2 (7, level 3) and the claims database with its UserP.ini.
#pragma once

#include "QueueFixture.h"

#include <QProcess>
#include <QStringList>

#include <chrono>
#include <map>
#include <memory>
#include <string>

namespace uploadertest {

class TrayProcessTest : public QueueTest
{
protected:
    TrayProcessTest();

    // VT_Uploader_test and VT_Uploader, copied into the program folder beside DBAlias.ini.
    fs::path testProgram() const { return programFolder() / "VT_Uploader_test"; }
    fs::path program() const { return programFolder() / "VT_Uploader"; }
    fs::path temporaryFolder(const std::string &workstation = {}) const { return root() / ("tmp" + workstation); }
    fs::path runtimeFolder(const std::string &workstation = {}) const { return root() / ("runtime" + workstation); }
    std::string log() const;

    // VT_Uploader_test on the server's address with the test CA, no start wait, hour-long timers and
    // balloons whose time has run out when the next is said; later arguments take precedence.
    std::unique_ptr<QProcess> start(const net::testing::ExchangeServer &server, const QStringList &moreArguments = {},
        const std::string &workstation = {}) const;
    // The same with VTURLV2 set to the address given.
    std::unique_ptr<QProcess> startAt(const std::string &serviceURL, const QStringList &moreArguments = {},
        const std::string &workstation = {}) const;
    // The test build's arguments of start(): the test CA, no start wait, hour-long timers, balloons
    // of no time.
    static QStringList testArguments();
    // Either program as it is, with these arguments.
    std::unique_ptr<QProcess> startProgram(
        const fs::path &program, const QStringList &arguments, const std::string &workstation = {}) const;

    // Reads standard error until it holds the text `count` times; false when the program ended first,
    // or WaitForErrorLimit passed.
    static constexpr std::chrono::seconds WaitForErrorLimit{120};
    static bool waitForError(QProcess &process, std::string &seen, const std::string &text, int count = 1);
    // The exit code once the program has ended, -1 for a crash.
    static int finish(QProcess &process, std::string &seen);
    // Waits for the end of the program's first drain, then ends it as the session's end does.
    static void drainThenTerminate(QProcess &process, std::string &seen);
    // Hands the command to the workstation's running program through its pipe; false when it was not
    // stored.
    bool sendPipe(const std::string &command, const std::string &workstation = {}) const;

    // The fixture's password "Ab": neither it, nor its code form, nor the Basic token of the login
    // reaches the log or stderr.
    void expectNoSecrets(const std::string &seen) const;

    // Set in the environment of the programs started after, over what startProgram sets.
    std::map<QString, QString> environmentOverrides;
    // The programs started after cannot read or write what the file modes forbid, nor take away
    // another user's file from a sticky folder, even as root.
    bool enforceFileModes = false;
};

} // namespace uploadertest
