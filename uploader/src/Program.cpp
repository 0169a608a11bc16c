#include "uploader/Program.h"

#include "uploader/Settings.h"

#include "Boxes.h"

#include <core/ClaimCatalogue.h>
#include <core/Misc_Funcs.h>
#include <dialogs/ProgramStart.h>
#include <ipc/SingleInstance.h>
#include <text/Errors.h>

#include <QApplication>
#include <QFile>
#include <QSocketNotifier>

#include <csignal>
#include <iostream>
#include <sys/socket.h>
#include <unistd.h>

namespace uploader {

namespace {

// What start-up made is given back on every way out.
struct EndOfRun
{
    ~EndOfRun()
    {
        ReleasePrivateDir();
        CloseUserSettings();
        core::finalizeMiscFuncs();
    }
};

// No exception may leave a handler into Qt's event loop: what one lets through is said in the
// application's box, and the loop goes on.
template <typename Work> void guardedHandler(Work &&work)
{
    try {
        work();
    } catch (const std::exception &error) {
        showApplicationError(error.what());
    }
}

// The end of the session arrives as a signal; the handler may only write to a descriptor, which
// the event loop watches (the self-pipe pattern).
int signalWriteEnd = -1;

extern "C" void onSessionSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalWriteEnd, &byte, 1);
}

class SessionSignals
{
public:
    explicit SessionSignals(TfrmVTMain &form)
    {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_ends) != 0)
            throw platform::Error("Cannot watch for the end of the session");
        signalWriteEnd = m_ends[0];
        m_notifier = std::make_unique<QSocketNotifier>(m_ends[1], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, &form, [this, &form] {
            char byte = 0;
            [[maybe_unused]] const ssize_t read = ::read(m_ends[1], &byte, 1);
            guardedHandler([&form] { form.WMEndSession(); });
        });
        struct sigaction action = {};
        action.sa_handler = onSessionSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int signal : {SIGTERM, SIGINT, SIGHUP})
            ::sigaction(signal, &action, nullptr);
    }
    ~SessionSignals()
    {
        m_notifier.reset();
        ::close(m_ends[0]);
        ::close(m_ends[1]);
    }
    SessionSignals(const SessionSignals &) = delete;
    SessionSignals &operator=(const SessionSignals &) = delete;

private:
    int m_ends[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// Everything after the application object: what fails here is reported by the caller.
int runTray(QApplication &application, TrayOptions options)
{
    options.runtimeFolder = ipc::RuntimeFolder();
    // A second start only tells the first, before any setting or table is read.
    const std::unique_ptr<ipc::SingleInstance> instance = ipc::SingleInstance::claim(options.runtimeFolder);
    if (!instance)
        return static_cast<int>(UploaderExit::Ended);
    const EndOfRun endOfRun;
    core::initializeMiscFuncs();
    core::ApplicationFolder =
        std::filesystem::path(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    core::RegisterClaimTables();
    // Without the file every later step would fail with a message that hides the cause.
    if (!AliasFileExists()) {
        ShowAliasFileMissing();
        return static_cast<int>(UploaderExit::NotStarted);
    }
    // A file that cannot be read is not a file without the entry: its box names the file and why.
    try {
        (void)core::ReadAliasFileText();
    } catch (const platform::Error &error) {
        showErrorBox(error.what());
        return static_cast<int>(UploaderExit::NotStarted);
    }
    // Without the claims database every folder and the log would land in the working folder.
    const std::string databaseFolder = ReadAliasFromIni(core::ClaimsDatabaseAlias);
    if (databaseFolder.empty()) {
        ShowClaimsDatabaseEntryMissing();
        return static_cast<int>(UploaderExit::NotStarted);
    }
    try {
        core::RequireDatabaseFolder(databaseFolder);
    } catch (const platform::Error &error) {
        showErrorBox(error.what());
        return static_cast<int>(UploaderExit::NotStarted);
    }
    SetupBDEAliases(core::ClaimsDatabaseAlias);
    SetupPrivateDir();
    options.pluginFolder = core::ApplicationFolder;
    application.setQuitOnLastWindowClosed(false);
    TfrmVTMain form(options);
    instance->listen([&form](ipc::InstanceMessage message) {
        guardedHandler([&form, message] { form.InstanceMessage(message == ipc::InstanceMessage::Close); });
    });
    const SessionSignals sessionSignals(form);
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &form,
        [&form] { guardedHandler([&form] { form.WMEndSession(); }); });
    application.exec();
    return static_cast<int>(UploaderExit::Ended);
}

} // namespace

int RunUploader(int argc, char **argv, TrayOptions options)
{
    const dialogs::Display display = dialogs::chooseQtPlatform();
    QApplication application(argc, argv);
    dialogs::chooseDialogMode(display);
    // The program's boundary: whatever start-up could not do (a claims folder on a share that is
    // offline, a runtime folder that is a link) is said in a box, and the program ends.
    try {
        return runTray(application, std::move(options));
    } catch (const std::exception &error) {
        std::cerr << "VT_Uploader stopped: " << error.what() << '\n';
        showErrorBox(error.what());
        return static_cast<int>(UploaderExit::NotStarted);
    }
}

} // namespace uploader
