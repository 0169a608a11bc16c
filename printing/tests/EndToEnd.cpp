/*
 * Sets up a folder holding a claims database, a copy of the program and its DBAlias.ini, runs that
 * copy as a child process and reads back the print queue it left. The constructor lays everything
 * out, and run() and queueRows() work on the paths it filled, so one object can serve several runs
 * against the same database. The PDF and zip helpers take bytes: they write them to a scratch
 * file, pass that to a command-line tool or the zip reader, and turn the result into plain values
 * a test can compare.
 */
#include "EndToEnd.h"

#include "printing/PrintQueue.h"

#include <archive/Zip.h>
#include <claimdb/ClaimDb.h>
#include <db/Catalogue.h>
#include <db/Dataset.h>
#include <text/Encoding.h>

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace endtoend {

namespace fs = std::filesystem;

namespace {

std::string runTool(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    // -1 waits without a time limit, so the output read below is complete however slow the tool
    // is.
    process.waitForFinished(-1);
    // A crash is reported as -1, which no normal exit gives, so a caller comparing with 0 takes it
    // for a failure.
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput().toStdString();
}

// A file of the same name is overwritten. The helpers below each pass a name of their own, so they
// can share one scratch folder, but a second call of the same helper replaces the first one's
// file.
fs::path writeScratch(const std::string &bytes, const fs::path &folder, const char *name)
{
    fs::create_directories(folder);
    const fs::path file = folder / name;
    // The stream is a temporary: it is flushed and closed at the end of this statement, before
    // anyone opens the file by its path.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

// Root reads whatever the file modes say: without these two capabilities, which a process started
// from here can never regain, it reads as any owner does. Runs in the child before it starts the
// program; for other users it changes nothing.
void enforceFileModes()
{
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
}

// What holds for the child itself, set in it before it starts the program.
void setChildLimits(QProcess &process, FileModes fileModes, std::optional<unsigned> openFileLimit)
{
    // The modifier runs in the child between fork and exec, so the test process keeps its own
    // capabilities and limits. Both values are captured by copy, as the lambda outlives this call.
    process.setChildProcessModifier([fileModes, openFileLimit] {
        if (fileModes == FileModes::Enforced)
            enforceFileModes();
        if (openFileLimit) {
            const rlimit limit{*openFileLimit, *openFileLimit};
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
    });
}

} // namespace

PrinterFolder::PrinterFolder(const fs::path &program, const std::string &fixture, PrinterLayout layout)
    : m_layout(std::move(layout))
{
    printing::RegisterPrintQueueTables();
    // The layout's names must be relative, since appending an absolute path would discard the
    // test's folder. Normalising removes the "." of the default layout from the program's path.
    const fs::path programFolder = (folder() / fs::path(m_layout.programFolder)).lexically_normal();
    fs::create_directories(programFolder);
    m_program = programFolder / program.filename();
    fs::copy_file(program, m_program);
    claimdb::buildFromFile(
        fs::path(CLAIMS_FIXTURE_DIR) / fixture, database(), claimdb::BuildOptions{db::describedDefinition});
    // The encoding matters only for folder names outside ASCII: an "é" takes two bytes in UTF-8
    // but one in Windows-1252.
    const std::string databaseText =
        m_layout.aliasEncoding == AliasEncoding::Utf8 ? database().string() : text::fromUtf8(database().string());
    std::ofstream(programFolder / "DBAlias.ini", std::ios::binary)
        << "[BDEAlias]\r\nKRVCLAIMSDB=" << databaseText << "\r\n";
    // Made here because run() only names this folder in TMPDIR and does not create it.
    fs::create_directories(temporaryFolder());
}

fs::path PrinterFolder::folder() const
{
    return fs::path(m_folder.path().toStdString());
}

fs::path PrinterFolder::database() const
{
    return folder() / fs::path(m_layout.databaseFolder);
}

fs::path PrinterFolder::temporaryFolder() const
{
    return folder() / fs::path(m_layout.temporaryFolder);
}

RunResult PrinterFolder::run(const std::vector<std::string> &arguments, RunOptions options) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(temporaryFolder().string()));
    if (options.runtimeFolder == RuntimeFolder::Unset)
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    QStringList list;
    for (const std::string &argument : arguments)
        list << QString::fromStdString(argument);

    QProcess process;
    // Environment, limits and working directory take effect when the process starts, so all of
    // them are set before start().
    process.setProcessEnvironment(environment);
    setChildLimits(process, options.fileModes, m_openFileLimit);
    // The working directory is the test's folder, which differs from the program's own folder when
    // the layout places the program deeper.
    process.setWorkingDirectory(QString::fromStdString(folder().string()));
    process.start(QString::fromStdString(m_program.string()), list);
    // Closes the child's standard input, so a program that reads it meets the end of input instead
    // of waiting forever.
    process.closeWriteChannel();
    process.waitForFinished(-1);
    RunResult result;
    // A run killed by a signal gives -1, distinct from the codes a program can exit with.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.standardError = process.readAllStandardError().toStdString();
    return result;
}

std::vector<QueueRow> PrinterFolder::queueRows() const
{
    return queueRowsOf(database());
}

std::vector<QueueRow> queueRowsOf(const fs::path &database)
{
    db::Dataset table;
    table.setDatabaseName(database);
    table.setTableName("VTPrintQueue.DB");
    // Read-only, so that looking at the queue cannot alter what the run left in it.
    table.setOpenMode(db::OpenMode::ReadOnly);
    table.open();
    std::vector<QueueRow> rows;
    for (table.first(); !table.eof(); table.next()) {
        const auto text = [&table](const char *name) { return table.fieldByName(name).asString(); };
        // The values fill QueueRow by position, so their order must follow its declaration.
        // Swapping two of the same type, such as UserID and ClaimID, would still compile.
        rows.push_back({table.fieldByName("AttachmentID").asInteger(), table.fieldByName("PrintDate").asDateTime(),
            table.fieldByName("UserID").asInteger(), table.fieldByName("ClaimID").asInteger(), text("ClaimNumber"),
            text("Policy_Number"), text("Insured_Name"), text("TaskID"), table.fieldByName("Uploaded").asBoolean(),
            table.fieldByName("CompanyID").asInteger(), text("AttachmentType"), text("AttachmentName"),
            text("ShortDescription"), table.fieldByName("LongDescription").asBytes(),
            table.fieldByName("AttachmentData").asBytes()});
    }
    return rows;
}

// Tries the file with cat under the same capability drop as an enforced run. A file that does not
// exist makes cat fail too, so the file must be there for the answer to mean anything.
bool fileModesHoldFor(const fs::path &unreadableFile)
{
    QProcess process;
    setChildLimits(process, FileModes::Enforced, std::nullopt);
    process.start(QStringLiteral("cat"), {QString::fromStdString(unreadableFile.string())});
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() != 0;
}

std::vector<std::string> archiveEntryNames(const std::string &archiveBytes, const fs::path &scratchFolder)
{
    const archive::ZipReader reader(writeScratch(archiveBytes, scratchFolder, "archive.zip"));
    std::vector<std::string> names;
    for (const archive::Entry &entry : reader.entries())
        names.push_back(entry.name);
    // Sorted, so a test need not know the order in which the archive was written; duplicate names
    // stay in the list.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> filesUnder(const fs::path &folder, const fs::path &base)
{
    std::vector<std::string> names;
    // Throws when the folder does not exist. The order of iteration is unspecified, hence the sort
    // below.
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            names.push_back(entry.path().lexically_relative(base).generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> pdfImageSizes(const std::string &pdfBytes, const fs::path &scratchFolder)
{
    const fs::path file = writeScratch(pdfBytes, scratchFolder, "images.pdf");
    std::istringstream list(
        runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), QString::fromStdString(file.string())}));
    std::vector<std::string> sizes;
    std::string line;
    // Two header lines, then: page num type width height ...; soft masks are no pictures of their own.
    for (int header = 0; header < 2 && std::getline(list, line); ++header) {}
    while (std::getline(list, line)) {
        std::istringstream columns(line);
        std::string page, number, type, width, height;
        // A row starting "1 0 image 640 480" gives "640x480". Rows with fewer than five columns
        // are skipped.
        if (columns >> page >> number >> type >> width >> height && type == "image")
            sizes.push_back(width + "x" + height);
    }
    return sizes;
}

std::optional<int> pdfPageCount(const std::string &pdfBytes, const fs::path &scratchFolder)
{
    const fs::path file = writeScratch(pdfBytes, scratchFolder, "check.pdf");
    int exitCode = -1;
    const std::string info = runTool(QStringLiteral("pdfinfo"), {QString::fromStdString(file.string())}, &exitCode);
    // Output without this label, such as none at all, counts as a rejection just as a non-zero
    // exit code does.
    const std::size_t pages = info.find("Pages:");
    if (exitCode != 0 || pages == std::string::npos)
        return std::nullopt;
    // Skips the six characters of "Pages:"; stoi passes over the blanks that follow and stops
    // after the digits, so "Pages:   3" gives 3.
    return std::stoi(info.substr(pages + 6));
}

std::string pdfText(const std::string &pdfBytes, const fs::path &scratchFolder)
{
    const fs::path file = writeScratch(pdfBytes, scratchFolder, "text.pdf");
    // The "-" sends the text to standard output, which is what runTool returns, instead of to a
    // file.
    return runTool(QStringLiteral("pdftotext"), {QString::fromStdString(file.string()), QStringLiteral("-")});
}

text::TDateTime dateTime(int year, int month, int day, int hour, int minute, int second)
{
    // The milliseconds are zero, so the result suits comparison with times that fall on whole
    // seconds.
    return text::combineDateTime(text::EncodeDate(year, month, day), text::EncodeTime(hour, minute, second, 0));
}

} // namespace endtoend
