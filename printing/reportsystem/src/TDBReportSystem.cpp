/*
 * Takes a report from its setup to the printer, the preview window, a file or a row of the queue
 * table. ExecuteForUser opens a new queue row and calls ExecuteReport, which runs the setup and
 * then either stores the report in that row or sends it to the chosen destination. The setup
 * dialog writes its choices straight into this object's fields, where the later steps read them.
 * The aborted flag is shared too: it is raised before work that can fail and cleared once that
 * work is done. Small scope classes undo temporary state on the way out.
 */
#include "printing/TDBReportSystem.h"

#include "ReportPreview.h"
#include "ReportStatus.h"
#include "printing/TMTSetupForm.h"

#include <core/Misc_Funcs.h>
#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <dialogs/ModalForms.h>
#include <files/Paths.h>
#include <report/DocumentFile.h>
#include <text/Encoding.h>
#include <text/Errors.h>

#include <QPageLayout>
#include <QPrinter>

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace printing {

namespace {

constexpr int StoredInQueue = 1;
constexpr int NotStoredInQueue = 2;
constexpr std::string_view PrintJobTitle = "ReportPrinter Report";
constexpr double PointsPerInch = 72.0;

// Thrown through the report's own events when the user cancels in the status window; it is no
// error of the programs, so no handler of theirs takes it, and generate() ends the run with it.
struct GenerationCancelled
{
};

void showReportSystemError(std::string_view text)
{
    dialogs::showMessage(dialogs::Style::Error, "Error", text, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

// The queue table is the report system's data source only while one run uses it.
class DataSourceScope
{
public:
    DataSourceScope(TDBReportSystem &system, db::Dataset &table)
        : m_system(system)
    {
        m_system.DataSource = &table;
    }
    // Leaves null rather than an earlier source, so the pointer does not outlive the run's local
    // table.
    ~DataSourceScope() { m_system.DataSource = nullptr; }
    DataSourceScope(const DataSourceScope &) = delete;
    DataSourceScope &operator=(const DataSourceScope &) = delete;

private:
    TDBReportSystem &m_system;
};

// A queue row that a failing run leaves behind is cancelled, never posted later.
class PendingRow
{
public:
    explicit PendingRow(db::Dataset &table)
        : m_table(table)
    {
    }
    ~PendingRow()
    {
        // A run that ended with post or cancel is no longer editing, so nothing is left to do for
        // it.
        if (!m_table.isEditing())
            return;
        try {
            m_table.cancel();
        } catch (const platform::Error &error) {
            // Only reached while another error leaves the run; that one is what the caller hears.
            std::fprintf(stderr, "Cannot cancel the report queue row: %s\n", error.what());
        }
    }
    PendingRow(const PendingRow &) = delete;
    PendingRow &operator=(const PendingRow &) = delete;

private:
    db::Dataset &m_table;
};

// The setup dialog is freed on every path out of the setup.
class SetupFormRelease
{
public:
    explicit SetupFormRelease(TDBReportSystem &system)
        : m_system(system)
    {
    }
    ~SetupFormRelease() { m_system.SetupFormCallback(3); }
    SetupFormRelease(const SetupFormRelease &) = delete;
    SetupFormRelease &operator=(const SetupFormRelease &) = delete;

private:
    TDBReportSystem &m_system;
};

class TempFileRemoval
{
public:
    explicit TempFileRemoval(std::filesystem::path file)
        : m_file(std::move(file))
    {
    }
    ~TempFileRemoval()
    {
        // The overload with an error code does not throw on a failed removal, and an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove(m_file, ignored);
    }
    TempFileRemoval(const TempFileRemoval &) = delete;
    TempFileRemoval &operator=(const TempFileRemoval &) = delete;

private:
    std::filesystem::path m_file;
};

// Horizontal turns the sheet on its short side and Vertical on its long side. The last return is
// for a value outside the enum, which prints one-sided.
QPrinter::DuplexMode printerDuplex(Duplex duplex)
{
    switch (duplex) {
    case Duplex::Simplex:
        return QPrinter::DuplexNone;
    case Duplex::Horizontal:
        return QPrinter::DuplexShortSide;
    case Duplex::Vertical:
        return QPrinter::DuplexLongSide;
    }
    return QPrinter::DuplexNone;
}

report::DeviceBorders printerBorders(const QPrinter &printer)
{
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Point);
    // The minimum margins are the strip the printer cannot reach. They come in points, 72 to the
    // inch, so 18 points become a border of 0.25 inch.
    const QMarginsF margins = layout.minimumMargins() / PointsPerInch;
    return {margins.left(), margins.top(), margins.right(), margins.bottom()};
}

std::string cutToField(const db::Field &field, const std::string &value)
{
    // A name of 50 characters for a field of 40 keeps its first 40. A negative size counts as 0
    // and gives an empty string instead of turning into a huge unsigned length.
    return value.substr(0, static_cast<std::size_t>(std::max(field.size(), 0)));
}

} // namespace

TDBReportSystem::TDBReportSystem(QObject *parent)
    : QObject(parent)
    , m_clock(text::Now)
{
}

TDBReportSystem::~TDBReportSystem() = default;

PrinterDevice &TDBReportSystem::printerDevice()
{
    // Asking the system for its printers takes a while: only runs that need a printer do.
    if (!m_printerDevice)
        m_printerDevice = SystemPrinterDevice();
    return *m_printerDevice;
}

void TDBReportSystem::setPrinterDevice(std::unique_ptr<PrinterDevice> device)
{
    // After a null device, printerDevice() builds the system's one at its next call. References to
    // the former device are invalid from here on.
    m_printerDevice = std::move(device);
}

void TDBReportSystem::setClock(std::function<text::TDateTime()> clock)
{
    m_clock = std::move(clock);
}

std::filesystem::path TDBReportSystem::printDefaultsFile() const
{
    return files::joinPath(core::ApplicationFolder, "PrtDeflts.ini");
}

void TDBReportSystem::ExecuteForUser(const std::string &userName, std::int32_t userID)
{
    // Kept in fields because SetupFormCallback passes them on to the dialog, where the name
    // becomes the section of the defaults file.
    ReportUserName = userName;
    ReportUserID = userID;
    db::Dataset queue;
    queue.setDatabaseName(files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias)));
    queue.setTableName(ReportQueueTable);
    const DataSourceScope dataSource(*this, queue);
    queue.open();
    // The row is opened before the setup, since StoreReportInQueue writes into the current row of
    // DataSource.
    queue.append();
    // Declared last so that it is destroyed first: when an error leaves the run, the row is
    // cancelled while the table exists, then DataSource is cleared, and the table goes at the end.
    const PendingRow row(queue);
    if (DefaultName.empty())
        DefaultName = UnnamedJob;

    // ExecuteReport has to stand first, because it sets the two flags read after it. Its result
    // alone is not enough: a queue run whose generation was cancelled also returns StoredInQueue,
    // but with aborted still set.
    const bool stored = ExecuteReport() == StoredInQueue && QueueChosen && !aborted;
    if (stored) {
        // One reading of the clock serves both fields, so a run around midnight cannot pair the
        // date of one day with the time of another.
        const text::TDateTime now = m_clock();
        queue.fieldByName("MTDate").setAsDateTime(text::DateOf(now));
        queue.fieldByName("MTTime").setAsDateTime(text::TimeOf(now));
        queue.fieldByName("UserID").setAsInteger(userID);
        queue.post();
    } else {
        // Runs that printed, previewed or wrote a file end here too, as they leave the row unused.
        queue.cancel();
    }
    queue.close();
}

int TDBReportSystem::ExecuteReport()
{
    // The source and its blob field are checked before the setup and for every destination, so a
    // run that would only print needs them as well.
    if (DataSource == nullptr || !DataSource->isActive()) {
        showReportSystemError("Must have a valid DataSource.");
        return NotStoredInQueue;
    }
    const std::optional<db::Field> blob = DataSource->findField(BLOBDataField);
    if (!blob || !paradox::isBlobType(blob->type())) {
        showReportSystemError("BlobDataField must have a valid BlobField.");
        return NotStoredInQueue;
    }
    RunReportSetup();
    if (aborted)
        return NotStoredInQueue;
    // The queue shares the File destination with ordinary files; QueueChosen is what tells them
    // apart.
    if (destination == ReportDestination::File && QueueChosen) {
        StoreReportInQueue();
        return StoredInQueue;
    }
    runToDestination();
    return NotStoredInQueue;
}

void TDBReportSystem::RunReportSetup()
{
    // Stands when there is no dialog; otherwise the dialog overwrites it on OK.
    destination = defaultDestination;
    aborted = false;
    // A run without the dialog must not inherit an earlier dialog's queue choice: its file
    // destination would silently go into the queue instead of the file.
    QueueChosen = false;
    if (!allowedSetups.testFlag(SetupOption::AllowSetup))
        return;
    const SetupFormRelease release(*this);
    SetupFormCallback(0);
    SetupFormCallback(1);
    // Has to be read here, because the guard frees the form when this function ends.
    QueueChosen = SetupForm->queueChosen();
    SetupFormCallback(2);
}

// Drives the setup dialog by code: 0 creates and fills it, 1 shows it, 3 frees it, and other codes
// do nothing. True comes back only from code 1, when the user did not accept. Code 0 must come
// before code 1, which uses SetupForm without a check.
bool TDBReportSystem::SetupFormCallback(int code)
{
    switch (code) {
    case 0:
        m_setupForm = std::make_unique<TMTSetupForm>();
        SetupForm = m_setupForm.get();
        SetupForm->Section = ReportUserName;
        SetupForm->UserID = ReportUserID;
        SetupForm->DefaultJobName = DefaultName;
        SetupForm->setWindowTitle(text::toQString(setupTitle));
        // FormShow asserts on this pointer, so it has to be set before code 1 runs.
        SetupForm->ReportSystem = this;
        return false;
    case 1: {
        SetupForm->FormShow();
        const bool cancelled = dialogs::showModal(*SetupForm) != QDialog::Accepted;
        aborted = cancelled;
        return cancelled;
    }
    case 3:
        m_setupForm.reset();
        // SetupForm only points at what m_setupForm owns, so both are cleared together.
        SetupForm = nullptr;
        return false;
    default:
        return false;
    }
}

void TDBReportSystem::StoreReportInQueue()
{
    const std::filesystem::path file = MakeReportTempFile();
    // The file already exists at this point, so the guard stands before the generation and removes
    // it after a cancel or an error as well.
    const TempFileRemoval removal(file);
    const std::unique_ptr<ReportStatus> status = makeStatus();
    const std::optional<report::Document> document = generate({}, status.get());
    if (!document)
        return;
    // Aborted until the report is in the row: a store that fails on the way leaves it set.
    aborted = true;
    report::saveDocumentFile(*document, file);
    DataSource->fieldByName(BLOBDataField).loadFromFile(file);
    // The job name is optional: without such a field, or with one of another type, the report is
    // stored unnamed.
    if (std::optional<db::Field> job = DataSource->findField(JobDataField);
        job && job->type() == paradox::FieldType::Alpha)
        job->setAsString(cutToField(*job, files::displayName(outputFileName)));
    aborted = false;
}

std::filesystem::path TDBReportSystem::MakeReportTempFile() const
{
    return files::createTempFile(files::tempFolder(), "KRV", ".tmp");
}

std::unique_ptr<ReportStatus> TDBReportSystem::makeStatus() const
{
    // Callers take null as a run without progress display, which also cannot be cancelled while it
    // generates.
    if (!systemOptions.testFlag(SystemOption::ShowStatus) || !dialogs::formsMeetAUser())
        return nullptr;
    return std::make_unique<ReportStatus>(text::toQString(statusTitle));
}

std::optional<report::Document> TDBReportSystem::generate(const report::DeviceBorders &borders, ReportStatus *status)
{
    // The status hook goes into a copy, so the report's own events stay as they were for the next
    // run.
    report::ReportEvents run = events;
    if (status != nullptr) {
        // The header event comes with each page, which makes it the place to show progress. The
        // flag is asked right after showProgress has let a click in, and before the report's own
        // header runs.
        run.pageHeader = [this, status](report::Canvas &canvas) {
            status->showProgress(generatingStatus, canvas.pageNumber());
            if (status->isCancelled())
                throw GenerationCancelled();
            if (events.pageHeader)
                events.pageHeader(canvas);
        };
    }
    // Aborted until the pages exist: a report whose events fail leaves it set.
    aborted = true;
    try {
        report::Document document = report::generateReport(run, borders);
        aborted = false;
        return document;
    } catch (const GenerationCancelled &) {
        // Leaves aborted set; that is how ExecuteForUser learns of the cancel.
        return std::nullopt;
    }
}

void TDBReportSystem::runToDestination()
{
    // The borders go into the generation, so it must be known beforehand whether the pages end on
    // the printer. Native output counts, since the printer makes that file; other runs get default
    // borders without asking for a printer here.
    const bool toPrinter =
        destination == ReportDestination::Printer || (destination == ReportDestination::File && nativeOutput);
    const report::DeviceBorders borders =
        toPrinter ? printerBorders(printerDevice().printer()) : report::DeviceBorders{};
    std::unique_ptr<ReportStatus> status = makeStatus();
    std::optional<report::Document> document = generate(borders, status.get());
    if (!document)
        return;

    // A renderer with take gets the document moved into it. The document must not be used
    // afterwards, hence the return.
    if (destination == ReportDestination::File && !nativeOutput && renderObject != nullptr && renderObject->take) {
        renderObject->take(std::move(*document), outputFileName);
        return;
    }
    switch (destination) {
    case ReportDestination::Printer:
        printOnPrinter(*document, status.get());
        break;
    case ReportDestination::Preview:
        // Closed now, as it would otherwise stay open beside the preview until that ends.
        status.reset();
        showPreview(*document);
        break;
    case ReportDestination::File:
        printToFile(*document, status.get());
        break;
    }
}

void TDBReportSystem::printOnPrinter(const report::Document &document, ReportStatus *status)
{
    PrinterDevice &device = printerDevice();
    QPrinter &printer = device.printer();
    printer.setDocName(text::toQString(PrintJobTitle));
    printer.setCollateCopies(systemPrinter.collate);
    printer.setDuplex(printerDuplex(systemPrinter.duplex));
    // The queue choice leaves zero copies behind; a printout has at least one.
    const int copies = std::max(systemPrinter.copies, 1);
    report::RenderProgress progress;
    if (status != nullptr)
        progress = [this, status](int page, int) { status->showProgress(printingStatus, page); };
    // A device that makes copies itself gets the count and a single pass. For others the document
    // is sent once per copy, so 3 copies mean three passes, set after set.
    if (device.canMakeCopies()) {
        printer.setCopyCount(copies);
        report::renderToPrinter(document, printer, progress);
        return;
    }
    // The QPrinter is kept between runs, and an older count would multiply with the loop below.
    printer.setCopyCount(1);
    for (int copy = 0; copy < copies; ++copy)
        report::renderToPrinter(document, printer, progress);
}

void TDBReportSystem::printToFile(const report::Document &document, ReportStatus *status)
{
    const std::filesystem::path &file = outputFileName;
    if (nativeOutput) {
        // The printer's output goes into the file for this job only.
        QPrinter &printer = printerDevice().printer();
        // Remembers the old name before the new one is set and puts it back even when printing
        // throws. Otherwise later jobs on this QPrinter would land in the same file.
        struct OutputFileBack
        {
            QPrinter &printer;
            const QString fileName;
            ~OutputFileBack() { printer.setOutputFileName(fileName); }
        } back{printer, printer.outputFileName()};
        printer.setOutputFileName(QString::fromStdString(file.string()));
        printOnPrinter(document, status);
    } else if (renderObject != nullptr) {
        // Only renderers without take get here, as runToDestination has already handed the
        // document to the others.
        renderObject->render(document, file);
    } else {
        report::saveDocumentFile(document, file);
    }
}

void TDBReportSystem::showPreview(const report::Document &document)
{
    // The printer is asked only if the option is set, so a preview without printing does not look
    // for one. The print callback may hold the document by reference because showModal returns
    // before the document goes.
    const bool canPrint = systemOptions.testFlag(SystemOption::AllowPrintFromPreview) && printerDevice().hasPrinters();
    ReportPreview preview(
        document, text::toQString(previewTitle),
        canPrint ? ReportPreview::Printing::Allowed : ReportPreview::Printing::NotAllowed,
        [this, &document] {
            // Called from the preview's button: nothing may escape into Qt's event handling.
            try {
                printOnPrinter(document);
            } catch (const platform::Error &error) {
                showReportSystemError(error.what());
            }
        },
        systemOptions.testFlag(SystemOption::AllowSaveFromPreview) ? ReportPreview::Saving::Allowed
                                                                   : ReportPreview::Saving::NotAllowed);
    dialogs::showModal(preview);
}

} // namespace printing
