// The tray tool's hidden main form: tray icon and menu, the three timers, the command queue and its
// drain on the main thread, the local command pipe, the calls into the claim exchange library and
// the log. Everything here runs on the main thread except QueueCommand and the pipe handlers.
#pragma once

#include "uploader/CommandQueue.h"
#include "uploader/Connectivity.h"
#include "uploader/WebClient.h"

#include <ipc/CommandServer.h>
#include <net/Http.h>

#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QMenu;
class QAction;
class QDialog;
class QSystemTrayIcon;

namespace uploader {

class BalloonTips;
struct Balloon;

// What the test executable and the tests change; the program runs with the defaults.
struct TrayOptions
{
    std::filesystem::path runtimeFolder; // where the command socket goes
    std::filesystem::path pluginFolder;  // where libVarentis.so is looked for
    std::filesystem::path caFile;        // empty: the system's trust store
    net::Timeouts timeouts;
    std::function<ConnectivityResult()> connectivity = [] { return CheckInternetConnection(); };
    std::chrono::milliseconds startWait{2000};
    // The retry timer's interval, which is also the upload interval: a queue row counts at most one
    // attempt in it, however many commands ask for uploads.
    std::chrono::milliseconds retryInterval{60'000};
    // How long a balloon shows; what is said meanwhile is joined into it.
    std::chrono::milliseconds balloonTime{10'000};
    // Replaces CheckMinutes when set.
    std::optional<std::chrono::milliseconds> checkInterval;
    // Called after each drain of the queue (the test executable reports it).
    std::function<void()> drainEnded;
    // Called when the queue is not drained for a fault that stands: settings incomplete, no
    // connection, tables that cannot be changed (the test executable reports it).
    std::function<void()> drainRefused;
    // Whether the desktop shows tray icons; empty: the system says.
    std::function<bool()> systemTrayAvailable;
};

// The state icons of the tray, by index.
enum class TrayState { Idle = 0, SettingsIncomplete = 1, NoInternet = 2, Uploading = 3, Checking = 4 };

// The minutes between two checks that CheckMinutes may hold: a timer of 0 ms would fire without
// pause, and the most keeps the interval in milliseconds a valid timer interval.
constexpr int LeastCheckMinutes = 1;
constexpr int MostCheckMinutes = 35'000;

// CheckMinutes as a whole number of minutes; anything else, or a number outside the range, gives
// the default 5.
std::chrono::milliseconds CheckIntervalOf(std::string_view checkMinutes);

class TfrmVTMain : public QWidget
{
public:
    // FormCreate: the log folder, machine user, timers (stopped), tray and menu; the deferred start is
    // posted to the event loop. A log folder that cannot be made stops nothing: the first entry that
    // cannot be written says so.
    explicit TfrmVTMain(TrayOptions options, QWidget *parent = nullptr);
    ~TfrmVTMain() override;

    // Safe from any thread: the text is queued and a drain posted to the main thread.
    void QueueCommand(const std::string &command);
    bool LoadSettings();
    void WMDeferredStart();
    void WMProcessQueue();
    // Appends the entry, scrubbed of the login and of a login in the address. A log that cannot
    // be written stops nothing: the first failure is said in a balloon, the ones after it until an
    // entry is written again are not.
    void WriteLog(const std::string &message);
    void CallVarentisExport(const char *exportName);

    // The pipe server's handlers, on its thread.
    ipc::Response IPCExecuteRequest(const ipc::Request &request);
    void IPCServerError(const ipc::ServerError &error);

    void CheckClaimsTimer_Timer();
    void CheckErrorTimer_Timer();
    void BalloonTimer_Timer();
    void mnu_VT_ImportClick();
    void nmu_VT_UploadClick();
    void Mnu_SettingsClick();
    void Exit1Click();
    // The "already running" balloon or the close, as the instance socket asks.
    void InstanceMessage(bool closeRequested);
    // The session ends: balloon, log line, the program quits.
    void WMEndSession();

    bool isProcessing() const { return m_processing; }
    TrayState trayState() const { return m_state; }
    std::vector<std::string> queuedCommands() const { return m_queue.items(); }
    const std::filesystem::path &logFile() const { return m_logFile; }
    QMenu *trayMenu() const { return VTTrayMenu; }
    QTimer &checkErrorTimer() { return CheckErrorTimer; }
    QTimer &checkClaimsTimer() { return CheckClaimsTimer; }

    // Set by the settings dialog while it is open.
    bool SettingsOpen = false;

private:
    // Into the queue; while a fault stands, a pass already waiting there takes the place of one
    // asked for again.
    void enqueue(const std::string &item);
    void drainRefused() const;
    bool runCommand(const std::string &item);
    bool uploadDocuments(const std::string &item);
    bool uploadMilestones(const std::string &item);
    void checkClaims();
    // HasPendingUploads for the check timer: a queue that cannot be read has no pending rows, and
    // the fault is said as a fault that stands.
    bool hasPendingUploads();
    void menuImportOrUpload(const char *started, const char *exportName, const char *exceptionPrefix,
                            const char *complete, TrayState state);
    // Every balloon goes through here: said while another shows, it is joined into it; while the
    // queue is worked on, it waits for the work to end (see WMProcessQueue).
    void showBalloon(const std::string &title, const std::string &text);
    void showHeldBalloons();
    void present(const std::optional<Balloon> &balloon);
    void setState(TrayState state);
    void NotifyNewClaims();
    ServiceAccess serviceAccess() const;
    std::string iniInformation() const;
    // The text as the log and the balloons may show it: no password, no login in the address.
    std::string withoutSecrets(const std::string &message) const;
    template <typename Work> void guarded(Work &&work);

    TrayOptions m_options;
    std::filesystem::path m_logFile;
    bool m_logFailing = false;
    QTimer BalloonTimer;
    QTimer CheckErrorTimer;
    QTimer CheckClaimsTimer;
    QTimer m_animation;
    std::chrono::milliseconds CheckInterval{};
    CommandQueue m_queue;
    std::unique_ptr<ipc::CommandServer> IPCServer;
    std::atomic<int> RequestCount = 0;
    bool m_processing = false;
    bool NoInternetReported = false;
    // The last drain was refused for a fault (settings incomplete, no connection, tables that
    // cannot be changed) and none has run since: set before the fault is said. Read by the pipe
    // server's thread too.
    std::atomic<bool> m_faultStands = false;
    // The cause of the current run of refusals of the tables (their journal folder or a journal
    // cannot serve) as it was reported; none outside such a run.
    std::optional<std::string> TablesRefusalReported;
    // The cause of the current run of checks that could not read the print queue, as it was
    // reported; none outside such a run.
    std::optional<std::string> PendingCheckFaultReported;
    bool ErrorReported = false;
    // What the tray shows of the balloons said, and those held while the queue is worked on.
    std::unique_ptr<BalloonTips> m_balloons;
    std::string ServiceUser;
    std::string ServicePassword;
    std::string ServiceURL;
    UploadMemory m_memory;
    TrayState m_state = TrayState::Idle;
    int m_animationFrame = 0;
    QMenu *VTTrayMenu = nullptr;
    QSystemTrayIcon *VarentisTray = nullptr;
    // While the settings dialog is open: the end of the session rejects it.
    QDialog *m_settingsForm = nullptr;
};

} // namespace uploader
