#include "uploader/TfrmVTMain.h"

#include "uploader/Scrambler.h"
#include "uploader/Settings.h"
#include "uploader/Tfrm_VTUserInfo.h"
#include "uploader/UploadToVT.h"
#include "uploader/WebClient.h"

#include "BalloonTips.h"
#include "ReplaceAll.h"

#include <core/ExchangeLibrary.h>
#include <core/Misc_Funcs.h>
#include <dialogs/MessageBox.h>
#include <dialogs/ModalForms.h>
#include <files/Paths.h>
#include <files/SharedFile.h>
#include <ipc/SingleInstance.h>
#include <text/DateTime.h>
#include <text/Encoding.h>
#include <text/Errors.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <utility>
#include <unistd.h>

namespace uploader {

namespace {

const std::string BalloonTitle = "Varentis Utility";
const std::string PasswordMask = "*****";
constexpr int DefaultCheckMinutes = 5;
constexpr std::chrono::milliseconds AnimationStep{1000};

std::string nowText()
{
    const text::TDateTime now = text::Now();
    return text::DateToStr(now) + " " + text::TimeToStr(now);
}

std::string commandText(std::string_view command, std::string_view rest)
{
    return std::string(command) + ": " + std::string(rest);
}

// The pass a command item asks for, where asking again before it runs adds nothing: a check, an
// upload or a milestone pass takes whatever is there to take when its turn comes.
std::optional<std::string_view> passOf(std::string_view item)
{
    const std::size_t colon = item.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::string_view command = item.substr(0, colon);
    if (command == "CHECKCLAIMS" || command == "UPLOAD")
        return command;
    if (command == "MILESTONE" || command == "COMMENT")
        return "MILESTONE";
    return std::nullopt;
}

// The state icons and the frames of the new-claims animation: plain discs, one colour each.
QIcon discIcon(const QColor &colour)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(2, 2, 28, 28);
    return QIcon(pixmap);
}

QIcon stateIcon(TrayState state)
{
    switch (state) {
    case TrayState::Idle:
        return discIcon(QColor(0x2e, 0x7d, 0x32));
    case TrayState::SettingsIncomplete:
        return discIcon(QColor(0xf9, 0xa8, 0x25));
    case TrayState::NoInternet:
        return discIcon(QColor(0xc6, 0x28, 0x28));
    case TrayState::Uploading:
        return discIcon(QColor(0x15, 0x65, 0xc0));
    case TrayState::Checking:
        return discIcon(QColor(0x6a, 0x1b, 0x9a));
    }
    return {};
}

bool isSystemTrayAvailable(const TrayOptions &options)
{
    return options.systemTrayAvailable ? options.systemTrayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
}

const QColor animationColours[] = {QColor(0x15, 0x65, 0xc0), QColor(0x42, 0xa5, 0xf5), QColor(0x90, 0xca, 0xf9)};

QString qtText(const std::string &cp1252)
{
    return QString::fromStdString(text::toUtf8(cp1252));
}

// "log.txt" in "Varentis" in the claims database folder, the folder made when missing. Only that
// folder: the claims database folder itself is never made (start-up refused one that is not
// there). A folder that cannot be made shows when the first entry cannot be written; raises
// platform::FileError only when no claims database folder is known: the log must not land in the
// working folder.
std::filesystem::path logFileOf()
{
    const std::filesystem::path folder =
        files::joinPath(files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias)), "Varentis");
    std::error_code ignored;
    std::filesystem::create_directory(folder, ignored);
    return folder / "log.txt";
}

// Why the log's folder is not there to write in, when that is why the log cannot be opened: the
// file's own reason ("No such file or directory") would hide the one that counts.
std::optional<std::string> logFolderFailure(const std::filesystem::path &folder)
{
    std::error_code error;
    std::filesystem::create_directory(folder, error);
    if (!error)
        return std::nullopt;
    return "the folder " + files::displayName(folder) + " cannot be made: " + error.message();
}

} // namespace

std::chrono::milliseconds CheckIntervalOf(std::string_view checkMinutes)
{
    int minutes = 0;
    const auto [end, error] = std::from_chars(checkMinutes.data(), checkMinutes.data() + checkMinutes.size(), minutes);
    const bool wholeNumber = error == std::errc() && end == checkMinutes.data() + checkMinutes.size();
    if (!wholeNumber || minutes < LeastCheckMinutes || minutes > MostCheckMinutes)
        minutes = DefaultCheckMinutes;
    return std::chrono::minutes(minutes);
}

TfrmVTMain::TfrmVTMain(TrayOptions options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_balloons(std::make_unique<BalloonTips>(m_options.balloonTime))
    , m_memory(m_options.retryInterval)
{
    setObjectName(QStringLiteral("TfrmVTMain"));
    setWindowTitle(QStringLiteral("Varentis Utility"));
    m_logFile = logFileOf();
    SettingsOpen = false;
    LoadMachineUser();

    BalloonTimer.setInterval(m_options.balloonTime);
    CheckErrorTimer.setInterval(m_options.retryInterval);
    // The retry interval is also the upload interval a row's attempts are counted in: a retry that
    // fired early, as a coarse timer may, would not count.
    CheckErrorTimer.setTimerType(Qt::PreciseTimer);
    CheckInterval = m_options.checkInterval.value_or(CheckIntervalOf(ReadUserSetting("CheckMinutes", "5")));
    CheckClaimsTimer.setInterval(CheckInterval);
    m_animation.setInterval(AnimationStep);
    connect(&BalloonTimer, &QTimer::timeout, this, [this] { guarded([this] { BalloonTimer_Timer(); }); });
    connect(&CheckErrorTimer, &QTimer::timeout, this, [this] { guarded([this] { CheckErrorTimer_Timer(); }); });
    connect(&CheckClaimsTimer, &QTimer::timeout, this, [this] { guarded([this] { CheckClaimsTimer_Timer(); }); });
    connect(&m_animation, &QTimer::timeout, this, [this] {
        m_animationFrame = (m_animationFrame + 1) % int(std::size(animationColours));
        if (VarentisTray != nullptr)
            VarentisTray->setIcon(discIcon(animationColours[m_animationFrame]));
    });

    VTTrayMenu = new QMenu(this);
    VTTrayMenu->setObjectName(QStringLiteral("VTTrayMenu"));
    const auto addItem = [this](const char *name, const char *caption, auto handler) {
        QAction *action = VTTrayMenu->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    addItem("mnu_VT_Import", "Import New Claims", &TfrmVTMain::mnu_VT_ImportClick);
    addItem("nmu_VT_Upload", "Upload Claim Data", &TfrmVTMain::nmu_VT_UploadClick);
    VTTrayMenu->addSeparator()->setObjectName(QStringLiteral("N1"));
    addItem("Mnu_Settings", "Settings", &TfrmVTMain::Mnu_SettingsClick);
    addItem("Exit1", "Shutdown", &TfrmVTMain::Exit1Click);

    // Without a tray (no desktop, or offscreen) everything runs the same; balloons go to stderr.
    if (isSystemTrayAvailable(m_options)) {
        VarentisTray = new QSystemTrayIcon(this);
        VarentisTray->setObjectName(QStringLiteral("VarentisTray"));
        VarentisTray->setToolTip(QStringLiteral("Varentis Upload Tool"));
        VarentisTray->setContextMenu(VTTrayMenu);
    }
    // The icon before the tray shows it: a tray entry without one is refused with a warning.
    setState(TrayState::Idle);
    if (VarentisTray != nullptr)
        VarentisTray->show();
    QMetaObject::invokeMethod(this, [this] { guarded([this] { WMDeferredStart(); }); }, Qt::QueuedConnection);
}

TfrmVTMain::~TfrmVTMain()
{
    // The pipe server's thread calls back into this form: it stops first.
    IPCServer.reset();
    CloseUserSettings();
}

template <typename Work> void TfrmVTMain::guarded(Work &&work)
{
    try {
        work();
    } catch (const std::exception &error) {
        dialogs::showMessage(dialogs::Style::Error, "Error", error.what(), dialogs::Buttons::Ok, dialogs::Button::Ok);
    }
}

void TfrmVTMain::enqueue(const std::string &item)
{
    // A fault that stands keeps the queue from being drained while the timers and other programs
    // go on asking: each pass asked for runs once at its end, not once per asking.
    const std::optional<std::string_view> pass = passOf(item);
    if (!pass || !m_faultStands) {
        m_queue.push(item);
        return;
    }
    m_queue.pushUnlessWaiting(item, [&pass](const std::string &waiting) { return passOf(waiting) == pass; });
}

void TfrmVTMain::QueueCommand(const std::string &command)
{
    enqueue(command);
    QMetaObject::invokeMethod(this, [this] { guarded([this] { WMProcessQueue(); }); }, Qt::QueuedConnection);
}

bool TfrmVTMain::LoadSettings()
{
    ServiceUser = text::Trim(ReadUserSetting("VTUser", ""));
    // A password not in code form is no password: the settings count as incomplete until it is typed again.
    try {
        ServicePassword = text::Trim(UnscrambleCodes(ReadUserSetting("VTPass", "")));
    } catch (const platform::ConvertError &) {
        ServicePassword.clear();
    }
    ServiceURL = ReadUserSetting("VTURLV2", DefaultServiceURL);
    return !ServiceUser.empty() && !ServicePassword.empty() && !ServiceURL.empty();
}

std::string TfrmVTMain::iniInformation() const
{
    return "~~~~~VTT INI INFORMATION \r\n~~~~~VTT INI INFORMATION Username :" + ServiceUser + "\r\n"
           + "~~~~~VTT INI INFORMATION Password :" + (ServicePassword.empty() ? "" : PasswordMask) + "\r\n"
           + "~~~~~VTT INI INFORMATION URL      :" + AddressWithoutLogin(ServiceURL);
}

std::string TfrmVTMain::withoutSecrets(const std::string &message) const
{
    std::string text = ScrubSecrets(message, {ServiceUser, ServicePassword});
    // The address may carry a login of its own: wherever it is written, it goes without it.
    const std::string bare = AddressWithoutLogin(ServiceURL);
    if (bare != ServiceURL)
        text = replaceAll(text, ServiceURL, bare);
    return text;
}

void TfrmVTMain::WMDeferredStart()
{
    LoadSettings();
    WriteLog(iniInformation());
    IPCServer = std::make_unique<ipc::CommandServer>(
        ipc::commandSocketFile(m_options.runtimeFolder),
        [this](const ipc::Request &request) { return IPCExecuteRequest(request); },
        [this](const ipc::ServerError &error) { IPCServerError(error); });
    // Without the document types a milestone names the attachment type, as for a type the file
    // does not list: that must not stop the uploading.
    try {
        LoadDocTypes();
    } catch (const platform::Error &error) {
        const std::string notice =
            std::string(error.what()) + "\r\nUploaded documents are named by their attachment types.";
        WriteLog(notice);
        showBalloon(BalloonTitle, notice);
    }
    CheckClaimsTimer.start();
    // The first checks wait for the event loop to settle, as the start-up wait did.
    QTimer::singleShot(m_options.startWait, this, [this] {
        const std::string now = nowText();
        QueueCommand(commandText("CHECKCLAIMS", now));
        QueueCommand(commandText("MILESTONE", now));
        QueueCommand(commandText("UPLOAD", now));
    });
}

ServiceAccess TfrmVTMain::serviceAccess() const
{
    ServiceAccess access;
    access.serviceURL = ServiceURL;
    access.login = {ServiceUser, ServicePassword};
    access.caFile = m_options.caFile;
    access.timeouts = m_options.timeouts;
    return access;
}

void TfrmVTMain::WMProcessQueue()
{
    m_animation.stop();
    if (!LoadSettings()) {
        // Before the fault is said: a program that hears of it may ask for passes at once, and
        // those must wait as one with the passes waiting already.
        m_faultStands = true;
        setState(TrayState::SettingsIncomplete);
        // Settings that cannot be read are not settings never entered: the reason goes along.
        std::string reason;
        if (const std::optional<std::string> error = UserSettingsReadError())
            reason = "\r\n" + *error;
        WriteLog("Error - No user connection setup information" + reason);
        showBalloon(BalloonTitle, "Please enter username/password and connection information" + reason);
        CheckErrorTimer.start();
        drainRefused();
        return;
    }
    const ConnectivityResult connection = m_options.connectivity();
    if (!connection.connected) {
        m_faultStands = true;
        setState(TrayState::NoInternet);
        if (!NoInternetReported) {
            WriteLog("Error No Internet Connectivity\r\n" + connection.message);
            showBalloon(BalloonTitle, connection.message);
            NoInternetReported = true;
        }
        CheckErrorTimer.start();
        drainRefused();
        return;
    }
    NoInternetReported = false;
    // A table changed through a journal the other programs cannot find is left half written by a
    // kill, for them to read: the commands wait in the queue until the journal folder serves.
    if (const std::optional<std::string> refusal = SharedTablesRefusal()) {
        m_faultStands = true;
        setState(TrayState::SettingsIncomplete);
        // Said once while it stands, and again when its cause changes: the cause said must be the
        // one to mend.
        if (TablesRefusalReported != refusal) {
            const std::string text =
                "Error - Nothing is uploaded while the claims tables cannot be changed\r\n" + *refusal;
            WriteLog(text);
            showBalloon(BalloonTitle, text);
            TablesRefusalReported = refusal;
        }
        CheckErrorTimer.start();
        drainRefused();
        return;
    }
    // The balloons said from here on wait for the queue's work to end: the window's thread paints
    // them only then, and a balloon's time would run out before its first paint, as the one that
    // says a fault has ended did before a pass of 10 s or more.
    struct HeldBalloons
    {
        TfrmVTMain &form;
        const bool isOutermost = !form.m_balloons->isHolding();
        ~HeldBalloons()
        {
            if (isOutermost)
                form.showHeldBalloons();
        }
    };
    const HeldBalloons heldBalloons{*this};
    m_balloons->hold(BalloonTips::Clock::now());
    if (TablesRefusalReported) {
        // Said once, as the refusal was: the commands that waited go now.
        const std::string text = "The claims tables can be changed again; uploading goes on.";
        WriteLog(text);
        showBalloon(BalloonTitle, text);
        TablesRefusalReported.reset();
    }
    m_faultStands = false;
    if (m_processing)
        return;
    struct EndOfDrain
    {
        TfrmVTMain &form;
        ~EndOfDrain()
        {
            form.m_processing = false;
            form.setState(TrayState::Idle);
            form.showHeldBalloons();
            if (form.m_options.drainEnded)
                form.m_options.drainEnded();
        }
    };
    m_processing = true;
    const EndOfDrain endOfDrain{*this};
    while (const std::optional<std::string> item = m_queue.pop()) {
        if (!runCommand(*item))
            break;
    }
}

void TfrmVTMain::drainRefused() const
{
    if (m_options.drainRefused)
        m_options.drainRefused();
}

bool TfrmVTMain::runCommand(const std::string &item)
{
    const std::size_t colon = item.find(':');
    if (colon == std::string::npos)
        return true;
    const std::string command = item.substr(0, colon);
    const std::string rest = item.size() > colon + 2 ? item.substr(colon + 2) : std::string();
    if (command == "VTIMPORT") {
        menuImportOrUpload("VTImport Menu item Process started", "Import_From_Varentis",
                           "Exception mnu_VT_ImportClick : ", "VTImport Menu item Process complete",
                           TrayState::Checking);
    } else if (command == "VTUPLOAD") {
        menuImportOrUpload("VTUpload Menu item Process started", "Upload_Varentis",
                           "Exception nmu_VT_UploadClick : ", "VTUpload Menu item Process complete",
                           TrayState::Uploading);
    } else if (command == "ERROR") {
        WriteLog("Error - " + rest);
    } else if (command == "MILESTONE" || command == "COMMENT") {
        return uploadMilestones(item);
    } else if (command == "UPLOAD") {
        return uploadDocuments(item);
    } else if (command == "CHECKCLAIMS") {
        checkClaims();
    }
    return true;
}

void TfrmVTMain::menuImportOrUpload(const char *started, const char *exportName, const char *exceptionPrefix,
                                    const char *complete, TrayState state)
{
    WriteLog(started);
    setState(state);
    try {
        CallVarentisExport(exportName);
    } catch (const std::exception &error) {
        WriteLog(exceptionPrefix + std::string(error.what()));
    }
    WriteLog(complete);
}

bool TfrmVTMain::uploadMilestones(const std::string &item)
{
    setState(TrayState::Uploading);
    WriteLog("Comments/Milestone Upload Process started");
    try {
        const MilestonePass pass = UploadMilestones(serviceAccess(), ServiceURL + "/comments", m_memory);
        for (const Notice &notice : pass.notices) {
            WriteLog(notice.log);
            if (!notice.balloon.empty())
                showBalloon(BalloonTitle, notice.balloon);
        }
        if (pass.failed) {
            WriteLog("Comment/Milestone Error after upload");
            ErrorReported = true;
            enqueue(item);
            CheckErrorTimer.start();
            return false;
        }
        WriteLog("milestone sent ok");
        ErrorReported = false;
    } catch (const std::exception &error) {
        WriteLog("Exception UploadMilestones : " + std::string(error.what()));
    }
    WriteLog("Comments/Milestone Upload Process complete");
    return true;
}

bool TfrmVTMain::uploadDocuments(const std::string &item)
{
    WriteLog("Document Upload Process started");
    setState(TrayState::Uploading);
    UploadOutcome outcome;
    try {
        outcome = UploadAllPackets(serviceAccess(), ServiceURL + "/packet", m_memory);
    } catch (const std::exception &error) {
        // The pass ended where it should not have: it failed, and is tried again as a failed pass is.
        outcome = {true, "Exception UploadAllPackets : " + std::string(error.what())};
    }
    if (outcome.failed) {
        if (!ErrorReported) {
            WriteLog(outcome.message);
            showBalloon(BalloonTitle, outcome.message);
            ErrorReported = true;
        }
        enqueue(item);
        CheckErrorTimer.start();
        WriteLog("Document Upload Process complete with error");
        return false;
    }
    // Taken later in this same drain.
    enqueue(commandText("MILESTONE", nowText()));
    ErrorReported = false;
    WriteLog("Document Upload Process complete");
    return true;
}

void TfrmVTMain::checkClaims()
{
    WriteLog("Check Claims Process started");
    setState(TrayState::Checking);
    const AssignmentsCheck check = CheckAssignments(serviceAccess());
    if (check.notice) {
        WriteLog(check.notice->log);
        if (!check.notice->balloon.empty())
            showBalloon(BalloonTitle, check.notice->balloon);
    }
    if (check.hasAssignments) {
        NotifyNewClaims();
        try {
            CallVarentisExport("Import_All_From_Varentis");
        } catch (const std::exception &error) {
            WriteLog("Exception VT_ImportAll : " + std::string(error.what()));
        }
    }
    WriteLog("Check Claims Process complete");
}

void TfrmVTMain::NotifyNewClaims()
{
    m_animationFrame = 0;
    if (VarentisTray != nullptr)
        VarentisTray->setIcon(discIcon(animationColours[0]));
    m_animation.start();
    const std::string text = "Claims last downloaded " + nowText();
    showBalloon(BalloonTitle, text);
    if (VarentisTray != nullptr)
        VarentisTray->setToolTip(qtText(text));
    BalloonTimer.start();
}

void TfrmVTMain::CallVarentisExport(const char *exportName)
{
    core::CallExchangeExport(m_options.pluginFolder, exportName,
        {static_cast<std::int64_t>(winId()), MachineUID, MachineAccessLevel, MachineUserName});
}

ipc::Response TfrmVTMain::IPCExecuteRequest(const ipc::Request &request)
{
    const std::string command = text::UpperCase(text::fromUtf8OrCp1252(request.command));
    const int number = ++RequestCount;
    QueueCommand(commandText(command, text::fromUtf8OrCp1252(request.client) + " " + text::fromUtf8OrCp1252(request.id)));
    return ipc::Response{"Response nr. " + std::to_string(number), 1, "Stored"};
}

void TfrmVTMain::IPCServerError(const ipc::ServerError &error)
{
    QueueCommand("ERROR: Server error : " + std::to_string(static_cast<int>(error.code)) + " - "
                 + text::fromUtf8OrCp1252(error.text));
}

void TfrmVTMain::CheckClaimsTimer_Timer()
{
    QueueCommand(commandText("CHECKCLAIMS", nowText()));
    // Refused tables cannot be asked; the queue's drain says why and keeps the commands waiting.
    if (!SharedTablesRefusal() && hasPendingUploads())
        QueueCommand(commandText("UPLOAD", nowText()));
}

bool TfrmVTMain::hasPendingUploads()
{
    bool pending = false;
    try {
        pending = HasPendingUploads();
    } catch (const platform::Error &error) {
        // A queue that cannot be opened (another user's file, a share gone) stays so from one check
        // to the next: said once while it stands, and again when its cause changes, never in a box
        // that waits for the user at every check.
        if (PendingCheckFaultReported != error.what()) {
            const std::string text =
                "Error - The print queue cannot be checked for documents to upload\r\n" + std::string(error.what());
            WriteLog(text);
            showBalloon(BalloonTitle, text);
            PendingCheckFaultReported = error.what();
        }
        return false;
    }
    if (PendingCheckFaultReported) {
        const std::string text = "The print queue can be checked again for documents to upload.";
        WriteLog(text);
        showBalloon(BalloonTitle, text);
        PendingCheckFaultReported.reset();
    }
    return pending;
}

void TfrmVTMain::CheckErrorTimer_Timer()
{
    CheckErrorTimer.stop();
    QMetaObject::invokeMethod(this, [this] { guarded([this] { WMProcessQueue(); }); }, Qt::QueuedConnection);
}

void TfrmVTMain::BalloonTimer_Timer()
{
    BalloonTimer.stop();
    // A balloon shown with a time-out hides itself; nothing is left to hide here.
}

void TfrmVTMain::mnu_VT_ImportClick()
{
    if (m_processing)
        return;
    m_processing = true;
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_processing};
    CallVarentisExport("Import_From_Varentis");
}

void TfrmVTMain::nmu_VT_UploadClick()
{
    if (m_processing)
        return;
    m_processing = true;
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_processing};
    CallVarentisExport("Upload_Varentis");
}

void TfrmVTMain::Mnu_SettingsClick()
{
    if (SettingsOpen)
        return;
    struct Reset
    {
        TfrmVTMain &form;
        ~Reset()
        {
            form.SettingsOpen = false;
            form.m_settingsForm = nullptr;
        }
    };
    SettingsOpen = true;
    const Reset reset{*this};
    {
        Tfrm_VTUserInfo form(this);
        m_settingsForm = &form;
        form.FormShow();
        dialogs::showModal(form);
        m_settingsForm = nullptr;
    }
    if (!m_options.checkInterval) {
        const std::chrono::milliseconds interval = CheckIntervalOf(ReadUserSetting("CheckMinutes", "5"));
        if (interval != CheckInterval) {
            CheckInterval = interval;
            CheckClaimsTimer.start(CheckInterval);
        }
    }
    if (!LoadSettings())
        showBalloon("Varentis Tool", "Please update your Varentis settings.");
    WriteLog("Updated User Settings\r\n" + iniInformation());
}

void TfrmVTMain::Exit1Click()
{
    if (SettingsOpen || m_processing) {
        dialogs::showMessage(dialogs::Style::Information, "Information",
                             "Varentis currently being accessed, \r\nplease wait until processing is complete.",
                             dialogs::Buttons::Ok, dialogs::Button::Ok);
        return;
    }
    QCoreApplication::quit();
}

void TfrmVTMain::InstanceMessage(bool closeRequested)
{
    if (closeRequested)
        QCoreApplication::quit();
    else
        showBalloon("Varentis Upload Utility", "Varentis Upload Utility is already running.");
}

void TfrmVTMain::WMEndSession()
{
    // The program ends whatever the goodbye meets on its way.
    struct Quit
    {
        ~Quit() { QCoreApplication::quit(); }
    } const quit;
    // The program never waits for a user: an open settings dialog is cancelled.
    if (m_settingsForm != nullptr)
        m_settingsForm->reject();
    showBalloon("VT Uploader Utility", "System Shutdown");
    WriteLog("Varentis Utility terminated " + text::DateToStr(text::Now()));
}

void TfrmVTMain::showHeldBalloons()
{
    present(m_balloons->release(BalloonTips::Clock::now()));
}

void TfrmVTMain::showBalloon(const std::string &title, const std::string &message)
{
    present(m_balloons->say(title, withoutSecrets(message), BalloonTips::Clock::now()));
}

void TfrmVTMain::present(const std::optional<Balloon> &balloon)
{
    if (!balloon)
        return;
    if (VarentisTray == nullptr) {
        std::cerr << "Balloon: " << text::toUtf8(balloon->title) << ": " << text::toUtf8(balloon->text) << std::endl;
        return;
    }
    VarentisTray->showMessage(
        qtText(balloon->title), qtText(balloon->text), QSystemTrayIcon::Information, int(balloon->time.count()));
}

void TfrmVTMain::setState(TrayState state)
{
    m_state = state;
    if (VarentisTray != nullptr)
        VarentisTray->setIcon(stateIcon(state));
}

void TfrmVTMain::WriteLog(const std::string &message)
{
    const std::string entry = text::toUtf8(nowText() + "\r\n" + withoutSecrets(message) + "\r\n");
    // One append write per entry: several users' tools share the file, and entries must not interleave.
    std::string failure;
    try {
        std::optional<files::SharedFile> log = files::SharedFile::open(m_logFile, files::SharedAccess::Append);
        // A second name makes it another user's file as well: every entry would be written there.
        if (log->hasOtherNames())
            failure = "it is another file's name as well";
        else
            log->append(entry);
    } catch (const files::SharedFileError &error) {
        failure = logFolderFailure(m_logFile.parent_path()).value_or(error.reason());
    }
    if (failure.empty()) {
        m_logFailing = false;
        return;
    }
    // The log is not the data: the tool goes on without it and says so once, not at every entry.
    if (m_logFailing)
        return;
    m_logFailing = true;
    const std::string notice = "Cannot write the log " + files::displayName(m_logFile) + ": " + failure
        + ". The utility goes on without its log.";
    showBalloon(BalloonTitle, notice);
}

} // namespace uploader
