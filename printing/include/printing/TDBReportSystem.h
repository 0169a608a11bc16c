// The report system every print form prints through. A run generates the report's pages through
// its events and sends them to the destination the setup dialog (or the caller) chose: the printer,
// the preview, a file (a renderer such as the PDF export, the printer's own output, or the report
// file of our own format), or the report queue Queue.db of the claims database, where the report
// file is stored in a row for later printing.
#pragma once

#include "printing/ReportOutput.h"

#include <report/Report.h>
#include <text/DateTime.h>

#include <QFlags>
#include <QObject>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace db {
class Dataset;
}

namespace printing {

class ReportStatus;
class TMTSetupForm;

// In the order of the original enumeration.
enum class ReportDestination { Preview, Printer, File };

enum class SetupOption : unsigned {
    AllowSetup = 0x01,
    AllowCopies = 0x02,
    AllowCollate = 0x04,
    AllowDuplex = 0x08,
    AllowPreview = 0x10,
    AllowPrinter = 0x20,
    AllowFile = 0x40,
    AllowPrinterSetup = 0x80,
};
Q_DECLARE_FLAGS(SetupOptions, SetupOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(SetupOptions)

// The pages are always generated whole before they go anywhere, and the preview is always modal:
// no option chooses either.
enum class SystemOption : unsigned {
    ShowStatus = 0x01,
    AllowPrintFromPreview = 0x02,
    AllowSaveFromPreview = 0x04,
};
Q_DECLARE_FLAGS(SystemOptions, SystemOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(SystemOptions)

enum class Duplex { Simplex, Horizontal, Vertical };

struct PrinterSettings
{
    int copies = 1;
    bool collate = false;
    Duplex duplex = Duplex::Simplex;

    bool operator==(const PrinterSettings &) const = default;
};

// The report queue's table in the claims database folder, and the sixteen X a queued job is named
// by when the caller gave no name.
inline constexpr std::string_view ReportQueueTable = "Queue.db";
inline constexpr std::string_view UnnamedJob = "XXXXXXXXXXXXXXXX";

class TDBReportSystem : public QObject
{
    Q_OBJECT

public:
    explicit TDBReportSystem(QObject *parent = nullptr);
    ~TDBReportSystem() override;

    // What the report prints: the report run's events.
    report::ReportEvents events;

    // Published properties. `tempfile` is kept for the forms that set it; nothing reads it.
    std::string tempfile;
    std::string BLOBDataField = "MTFile";
    std::string JobDataField = "MTName";
    // The queue table: set by ExecuteForUser for the time of its run only.
    db::Dataset *DataSource = nullptr;
    std::string DefaultName;

    std::string ReportUserName;
    std::int32_t ReportUserID = 0;
    // The setup dialog while it exists.
    TMTSetupForm *SetupForm = nullptr;
    bool QueueChosen = false;

    // The settings a run goes by.
    ReportDestination defaultDestination = ReportDestination::Preview;
    ReportDestination destination = ReportDestination::Preview;
    // A path of this machine; names typed into the setup dialog come in as Windows-1252.
    std::filesystem::path outputFileName;
    // A file destination gets the printer's own output instead of a rendering.
    bool nativeOutput = false;
    const ReportRenderer *renderObject = nullptr;
    bool aborted = false;
    SetupOptions allowedSetups = SetupOption::AllowSetup | SetupOption::AllowCopies | SetupOption::AllowCollate
        | SetupOption::AllowDuplex | SetupOption::AllowPreview | SetupOption::AllowPrinter | SetupOption::AllowFile
        | SetupOption::AllowPrinterSetup;
    SystemOptions systemOptions =
        SystemOption::ShowStatus | SystemOption::AllowPrintFromPreview | SystemOption::AllowSaveFromPreview;
    PrinterSettings systemPrinter;
    std::string setupTitle = "Report Setup";
    std::string statusTitle = "Report Status";
    std::string previewTitle = "Report Preview";
    // The status window's lines; "%p" is the page.
    std::string generatingStatus = "Generating page %p";
    std::string printingStatus = "Printing page %p";

    // The system's default printer unless another device was set.
    PrinterDevice &printerDevice();
    void setPrinterDevice(std::unique_ptr<PrinterDevice> device);
    // The clock of the queue row's date and time.
    void setClock(std::function<text::TDateTime()> clock);
    // Where the per-user print defaults live: PrtDeflts.ini beside the program.
    std::filesystem::path printDefaultsFile() const;

    // Runs the report once with the report queue attached. Raises platform::Error when Queue.db
    // cannot be opened (the report is not run) and whatever the report's events raise; the queue
    // row is cancelled on every path but a finished run into the queue.
    void ExecuteForUser(const std::string &userName, std::int32_t userID);
    // 1 when the report went into the queue, else 2.
    int ExecuteReport();
    void RunReportSetup();
    // 0 creates the setup dialog, 1 shows it (returns true when it was cancelled), 3 frees it.
    bool SetupFormCallback(int code);
    void StoreReportInQueue();
    // A new empty file "KRV…" in the temporary folder.
    std::filesystem::path MakeReportTempFile() const;

private:
    std::unique_ptr<ReportStatus> makeStatus() const;
    // The report's pages; none when the user cancelled in the status window (aborted stays set).
    std::optional<report::Document> generate(const report::DeviceBorders &borders, ReportStatus *status);
    void runToDestination();
    void printOnPrinter(const report::Document &document, ReportStatus *status = nullptr);
    void printToFile(const report::Document &document, ReportStatus *status);
    void showPreview(const report::Document &document);

    std::unique_ptr<PrinterDevice> m_printerDevice;
    std::unique_ptr<TMTSetupForm> m_setupForm;
    std::function<text::TDateTime()> m_clock;
};

} // namespace printing
