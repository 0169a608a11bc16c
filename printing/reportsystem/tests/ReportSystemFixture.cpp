/*
 * Gives each test a report system of its own on real files. SetUp creates a temporary root, builds
 * an empty queue table in it, points the alias, the program folder and TMPDIR there, and installs
 * a printer and a report body of two pages. A test then scripts the dialogs through m_forms, runs
 * m_system, and reads back the queue, the ini text or the files left behind. The alias, the
 * program folder and TMPDIR belong to the whole process, so TearDown has to undo them. The free
 * functions at the end read PDFs, the status window and folders for the assertions.
 */
#include "ReportSystemFixture.h"

#include "printing/ReportQueue.h"
#include "printing/TMTSetupForm.h"

#include <claimdb/ClaimDb.h>
#include <core/Misc_Funcs.h>
#include <db/Catalogue.h>
#include <files/Paths.h>
#include <report/Canvas.h>

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace reportsystemtest {

namespace {

// The setup dialog and the preview are widgets; the test binary may already have its application.
void ensureApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    // QApplication keeps references to argc and argv, so both must live as long as it does; as
    // statics they last until the process ends, and later tests find the same application through
    // instance().
    static int argc = 1;
    static char name[] = "printing_tests";
    static char *argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

} // namespace

FilePrinterDevice::FilePrinterDevice(const fs::path &jobFile, Installed installed)
    : m_printer(QPrinter::HighResolution)
    , m_installed(installed)
{
    m_printer.setOutputFileName(QString::fromStdString(jobFile.string()));
}

void ReportSystemFixture::SetUp()
{
    ensureApplication();
    // A failed assertion leaves SetUp and keeps the test body from running, so no test works under
    // an empty root.
    ASSERT_TRUE(m_rootDir.isValid());
    m_root = fs::path(m_rootDir.path().toStdString());
    for (const fs::path &folder : {programFolder(), outputFolder(), tempFolder()})
        fs::create_directories(folder);

    printing::RegisterReportQueueTable();
    claimdb::BuildOptions options;
    options.catalogue = db::describedDefinition;
    // The JSON lists no rows, so every test starts with an empty queue and queueRows() counts only
    // what the test itself caused.
    claimdb::buildDatabase(nlohmann::json::parse(R"({"tables": [{"file": "Queue.db", "rows": []}]})"), databaseFolder(),
        databaseFolder(), options);
    core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(databaseFolder()));
    core::ApplicationFolder = programFolder();

    // The report system's temporary files go where the test can see that none stays behind.
    if (const char *old = std::getenv("TMPDIR"))
        m_oldTmpDir = old;
    // The old value is copied before this call because setenv replaces it; the last argument asks
    // for overwriting.
    setenv("TMPDIR", tempFolder().c_str(), 1);

    usePrinters(FilePrinterDevice::Installed::Yes);
    // The callback may capture this because m_system is a member of the same fixture. Counting the
    // runs lets a test tell whether the body ran, and how often.
    m_system.events.print = [this](report::Canvas &canvas) {
        ++m_bodyRuns;
        canvas.setFont("Arial", 12);
        canvas.printXY(1.0, 1.0, FirstPageText);
        canvas.newPage();
        canvas.printXY(1.0, 1.0, SecondPageText);
    };
}

void ReportSystemFixture::TearDown()
{
    // An empty m_oldTmpDir means there was no value to put back.
    if (m_oldTmpDir.empty())
        unsetenv("TMPDIR");
    else
        setenv("TMPDIR", m_oldTmpDir.c_str(), 1);
    core::clearAliases();
    core::ApplicationFolder.clear();
}

std::string ReportSystemFixture::outputName(const std::string &name) const
{
    return files::fromPath(outputFolder() / name);
}

// SetUp already installs a device with printers; a test calls this again before its run to replace
// it. Installed::No only changes hasPrinters(), while name, port and job file stay the same.
void ReportSystemFixture::usePrinters(FilePrinterDevice::Installed installed)
{
    m_system.setPrinterDevice(std::make_unique<FilePrinterDevice>(printerJob(), installed));
}

void ReportSystemFixture::writePrintDefaults(const std::string &text)
{
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // report reads it. Binary mode keeps the "\r\n" line ends as written.
    std::ofstream(printDefaults(), std::ios::binary) << text;
}

std::string ReportSystemFixture::printDefaultsText() const
{
    return fileBytes(printDefaults());
}

db::Dataset ReportSystemFixture::openQueue()
{
    db::Dataset queue;
    queue.setDatabaseName(databaseFolder());
    queue.setTableName("Queue.db");
    queue.open();
    return queue;
}

std::size_t ReportSystemFixture::queueRows()
{
    return openQueue().recordCount();
}

std::vector<std::string> ReportSystemFixture::reportTempFiles() const
{
    std::vector<std::string> names = fileNames(tempFolder());
    // Searching backwards from position 0 can match only at the start: "KRV1" gives 0 and stays,
    // "xKRV1" gives npos and is erased.
    std::erase_if(names, [](const std::string &name) { return name.rfind("KRV", 0) != 0; });
    return names;
}

// Only queues the step, so it must be called before the run that opens the dialog. The function is
// copied into the step because it runs after this call has returned. Any other form makes the cast
// throw.
void ReportSystemFixture::chooseInSetup(const std::function<void(printing::TMTSetupForm &)> &choose)
{
    m_forms.queueStep([choose](QDialog &form) {
        auto &setup = dynamic_cast<printing::TMTSetupForm &>(form);
        choose(setup);
        if (setup.OKBB->isEnabled())
            setup.OKBB->click();
    });
}

std::string pdfText(const fs::path &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QString::fromStdString(pdf.string()), QStringLiteral("-")});
    // The failure is not fatal: the caller gets an empty text and its own comparisons go on.
    if (!process.waitForFinished() || process.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed on " << pdf;
        return {};
    }
    return process.readAllStandardOutput().toStdString();
}

QDialog *statusWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QStringLiteral("ReportStatus"))
            return qobject_cast<QDialog *>(window);
    }
    return nullptr;
}

std::string statusLine()
{
    // Without a window a fixed text is returned, so a comparison fails readably instead of
    // following a null pointer.
    QDialog *status = statusWindow();
    return status == nullptr ? "no status window"
                             : status->findChild<QLabel *>(QStringLiteral("StatusLabel"))->text().toStdString();
}

std::string fileBytes(const fs::path &file)
{
    // A file that cannot be opened reads as an empty string, just like an empty file.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> fileNames(const fs::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace reportsystemtest
