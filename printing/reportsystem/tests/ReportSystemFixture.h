// A report system on a real claims database: Queue.db written by claimdb from its catalogue entry
// into a fresh folder, the alias pointing there, PrtDeflts.ini beside a program folder of its own,
// temporary files in a folder of their own, a printer whose jobs land in a PDF file, message boxes
// and forms scripted. The report prints two pages whose texts the tests look for.
#pragma once

#include "printing/ReportOutput.h"
#include "printing/TDBReportSystem.h"

#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <dialogs/ModalForms.h>

#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace reportsystemtest {

namespace fs = std::filesystem;

inline constexpr const char *FirstPageText = "Report body on page 1";
inline constexpr const char *SecondPageText = "Report body on page 2";

// A printer of the system's print dialog kind "print to file": each job becomes a PDF.
class FilePrinterDevice : public printing::PrinterDevice
{
public:
    enum class Installed { Yes, No };
    FilePrinterDevice(const fs::path &jobFile, Installed installed);

    bool hasPrinters() const override { return m_installed == Installed::Yes; }
    std::string deviceName() const override { return "Test Printer"; }
    std::string port() const override { return "FILE:"; }
    bool canMakeCopies() const override { return true; }
    bool runPrinterSetup(QWidget *) override { return false; }
    QPrinter &printer() override { return m_printer; }

private:
    QPrinter m_printer;
    Installed m_installed;
};

class ReportSystemFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    fs::path databaseFolder() const { return m_root / "db"; }
    fs::path programFolder() const { return m_root / "program"; }
    fs::path outputFolder() const { return m_root / "out"; }
    fs::path tempFolder() const { return m_root / "tmp"; }
    fs::path printerJob() const { return outputFolder() / "printer-job.pdf"; }
    fs::path printDefaults() const { return programFolder() / "PrtDeflts.ini"; }
    // cp1252 text of a file in the output folder, as a user types it.
    std::string outputName(const std::string &name) const;

    void usePrinters(FilePrinterDevice::Installed installed);
    void writePrintDefaults(const std::string &text);
    std::string printDefaultsText() const;

    // Queue.db as it is on disk now.
    db::Dataset openQueue();
    std::size_t queueRows();
    // The report system's temporary files ("KRV…") left in the temporary folder.
    std::vector<std::string> reportTempFiles() const;
    int bodyRuns() const { return m_bodyRuns; }

    // The step the user takes in the setup dialog, then OK (when it is enabled).
    void chooseInSetup(const std::function<void(printing::TMTSetupForm &)> &choose);

    printing::TDBReportSystem m_system;
    dialogs::ScriptedMessages m_boxes;
    dialogs::ScriptedForms m_forms;

private:
    QTemporaryDir m_rootDir;
    fs::path m_root;
    std::string m_oldTmpDir;
    int m_bodyRuns = 0;
};

std::string pdfText(const fs::path &pdf);
// The report system's status window while a run shows it.
QDialog *statusWindow();
std::string statusLine();
std::string fileBytes(const fs::path &file);
std::vector<std::string> fileNames(const fs::path &folder);

} // namespace reportsystemtest
