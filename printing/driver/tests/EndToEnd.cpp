/*
 * Runs the claim printer as a child process in a temporary folder and reads back what it left. The
 * PrinterFolder constructor lays out the program, the database built from a fixture, and the alias
 * file that points to it. After that, run gives the exit code and error text, and queueRows gives
 * the rows now in the print queue. The PDF helpers write the bytes to a scratch file and question
 * it with the pdfinfo and pdftotext command line tools, which must be installed.
 */
#include "EndToEnd.h"

#include "printing/PrintQueue.h"

#include <claimdb/ClaimDb.h>
#include <db/Dataset.h>

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <fstream>

namespace endtoend {

namespace fs = std::filesystem;

namespace {

// Waits without a time limit and returns only standard output. A tool that crashed gives exit code
// -1, so it cannot pass for a success.
std::string runTool(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput().toStdString();
}

fs::path writeScratch(const std::string &bytes, const fs::path &folder, const char *name)
{
    fs::create_directories(folder);
    const fs::path file = folder / name;
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // tool started next reads the whole file. Binary mode keeps the PDF bytes unchanged.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

} // namespace

PrinterFolder::PrinterFolder(const fs::path &program, const std::string &fixture)
{
    printing::RegisterPrintQueueTables();
    m_program = folder() / program.filename();
    // The copy puts the program in the same folder as the DBAlias.ini written below, and leaves
    // the built program's own folder untouched.
    fs::copy_file(program, m_program);
    claimdb::buildFromFile(fs::path(DRIVER_FIXTURE_DIR) / fixture, database());
    std::ofstream(folder() / "DBAlias.ini", std::ios::binary)
        << "[BDEAlias]\r\nKRVCLAIMSDB=" << database().string() << "\r\n";
    // run hands this folder to the program as TMPDIR, so it has to exist before the first run.
    fs::create_directories(temporaryFolder());
}

fs::path PrinterFolder::folder() const
{
    return fs::path(m_folder.path().toStdString());
}

RunResult PrinterFolder::run(const std::vector<std::string> &arguments) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Taken out so that the program finds no display even when the tests run on a desktop, and
    // does not inherit the Qt platform chosen for the test process.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Keeps the program's temporary files inside this fixture's folder, apart from other runs.
    environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(temporaryFolder().string()));
    QStringList list;
    for (const std::string &argument : arguments)
        list << QString::fromStdString(argument);

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(folder().string()));
    process.start(QString::fromStdString(m_program.string()), list);
    // Ends the program's standard input, so a read from it meets the end of file instead of
    // blocking the unlimited wait below.
    process.closeWriteChannel();
    process.waitForFinished(-1);
    RunResult result;
    // A crash becomes -1, which differs from the exit codes the tests expect.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.standardError = process.readAllStandardError().toStdString();
    return result;
}

// Opens the table afresh on each call, so the rows show the effect of the runs made so far, in
// table order.
std::vector<QueueRow> PrinterFolder::queueRows() const
{
    db::Dataset table;
    table.setDatabaseName(database());
    table.setTableName("VTPrintQueue.DB");
    table.setOpenMode(db::OpenMode::ReadOnly);
    table.open();
    std::vector<QueueRow> rows;
    for (table.first(); !table.eof(); table.next()) {
        const auto text = [&table](const char *name) { return table.fieldByName(name).asString(); };
        // The values are matched to QueueRow's fields by position, so a change in the order there
        // has to be made here as well.
        rows.push_back({table.fieldByName("AttachmentID").asInteger(), table.fieldByName("PrintDate").asDateTime(),
            table.fieldByName("UserID").asInteger(), table.fieldByName("ClaimID").asInteger(), text("ClaimNumber"),
            text("Policy_Number"), text("Insured_Name"), text("TaskID"), table.fieldByName("Uploaded").asBoolean(),
            table.fieldByName("CompanyID").asInteger(), text("AttachmentType"), text("AttachmentName"),
            text("ShortDescription"), table.fieldByName("LongDescription").asBytes(),
            table.fieldByName("AttachmentData").asBytes()});
    }
    return rows;
}

std::optional<int> pdfPageCount(const std::string &pdfBytes, const fs::path &scratchFolder)
{
    const fs::path file = writeScratch(pdfBytes, scratchFolder, "check.pdf");
    int exitCode = -1;
    const std::string info = runTool(QStringLiteral("pdfinfo"), {QString::fromStdString(file.string())}, &exitCode);
    const std::size_t pages = info.find("Pages:");
    // Covers both a pdfinfo that rejects the file and output without a page line; the caller gets
    // no count rather than a zero.
    if (exitCode != 0 || pages == std::string::npos)
        return std::nullopt;
    // Skips the six characters of "Pages:"; stoi passes over the blanks and stops at the line end,
    // so "Pages:   3" gives 3.
    return std::stoi(info.substr(pages + 6));
}

std::string pdfText(const std::string &pdfBytes, const fs::path &scratchFolder)
{
    const fs::path file = writeScratch(pdfBytes, scratchFolder, "text.pdf");
    // The "-" sends the text to standard output. The exit code is not looked at, so a failed
    // conversion may look like a PDF without text.
    return runTool(QStringLiteral("pdftotext"), {QString::fromStdString(file.string()), QStringLiteral("-")});
}

// Milliseconds are zero, so the result stands for a whole second.
text::TDateTime dateTime(int year, int month, int day, int hour, int minute, int second)
{
    return text::combineDateTime(text::EncodeDate(year, month, day), text::EncodeTime(hour, minute, second, 0));
}

} // namespace endtoend
