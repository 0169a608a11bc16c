// The packet pass against its floor, on a local HTTPS server that reads and drops every body
// (discard_server.py): one pass over 20 rows of 25 MB, one over 200 rows of 1 MB, one over a 200 MB
// archive. The floor writes the same blobs to files and posts them one by one with curl (HTTP/1.1,
// the test CA, the same two parts). Prints both times, their ratio and the pass's peak memory.
//   build/<dir>/bench/upload_bench [divisor]   (a divisor shrinks every blob, for a quick look)
#include <uploader/Settings.h>
#include <uploader/UploadToVT.h>

#include <core/ClaimCatalogue.h>
#include <core/Misc_Funcs.h>
#include <db/Catalogue.h>
#include <db/Dataset.h>
#include <paradox/Table.h>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Sizes here are binary megabytes of 1,048,576 bytes, also where the table prints MB.
constexpr std::size_t Megabyte = 1024 * 1024;
// Only printed, never enforced: the last column shows one blob plus this, so 20 rows of 25 MB are
// allowed 89.0 MB, not 564.
constexpr std::size_t MemoryAllowance = 64 * Megabyte; // over the largest blob
// Also limits the certificate run in runOrFail. For the server it limits each wait for output, not
// the start as a whole.
constexpr int ServerStartMilliseconds = 30'000;

// blobBytes is the size of one attachment, so a scenario sends rows times that: 500, 200 and 200
// MB at full size.
struct Scenario
{
    const char *name;
    int rows;
    std::size_t blobBytes;
    // Stored in each queue row; timeFloor also chooses curl's file name and content type by it.
    const char *attachmentType;
};

const Scenario scenarios[] = {
    {"20 rows x 25 MB", 20, 25 * Megabyte, "EST"},
    {"200 rows x 1 MB", 200, 1 * Megabyte, "EST"},
    {"1 archive x 200 MB", 1, 200 * Megabyte, "RQX"},
};

void runOrFail(const std::string &program, const QStringList &arguments)
{
    QProcess process;
    process.start(QString::fromStdString(program), arguments);
    // waitForFinished is false when the program cannot start or runs out of time, so both end in
    // the same exception as a non-zero exit code.
    if (!process.waitForFinished(ServerStartMilliseconds) || process.exitCode() != 0)
        throw std::runtime_error(program + " failed");
}

class DiscardServer
{
public:
    explicit DiscardServer(const fs::path &certificates)
    {
        m_process.start(QStringLiteral("python3"),
            {QStringLiteral(DISCARD_SERVER_SCRIPT), QString::fromStdString(certificates.string())});
        // Output may arrive in pieces, so this waits until a whole line is there. If the script
        // exits or stays silent, the wait fails; the exception then leaves the constructor, and
        // the QProcess member's own destructor ends the process.
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(ServerStartMilliseconds))
                throw std::runtime_error("the discard server did not start");
        const std::string line = m_process.readLine().trimmed().toStdString();
        // The port number follows the first five characters of the line. A shorter line, or one
        // with no number there, makes substr or stoi throw.
        m_port = std::stoi(line.substr(5));
    }
    ~DiscardServer()
    {
        // kill only sends the signal; the wait after it lets the process end before QProcess is
        // destroyed.
        m_process.kill();
        m_process.waitForFinished();
    }
    DiscardServer(const DiscardServer &) = delete;
    DiscardServer &operator=(const DiscardServer &) = delete;

    std::string url() const { return "https://127.0.0.1:" + std::to_string(m_port) + "/v2/jwd-api/packet"; }

private:
    QProcess m_process;
    int m_port = 0;
};

void writeRandomFile(const fs::path &file, std::size_t bytes)
{
    // The fixed seed gives every run the same bytes, so times of different runs compare.
    std::mt19937_64 random(20261214);
    std::string block(Megabyte, '\0');
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (std::size_t written = 0; written < bytes; written += block.size()) {
        // A megabyte is a multiple of eight, so the 8-byte values fill the block exactly.
        for (std::size_t at = 0; at + sizeof(std::uint64_t) <= block.size(); at += sizeof(std::uint64_t)) {
            const std::uint64_t value = random();
            std::copy_n(reinterpret_cast<const char *>(&value), sizeof value, block.data() + at);
        }
        // The last block is cut to what is left: for 2.5 MB the writes are 1, 1 and 0.5 MB. A
        // one-byte blob still fills a block but writes one byte of it.
        out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), bytes - written)));
    }
}

// A claims database holding the scenario's queue, written by a child so that its buffers do not
// count towards the pass's peak.
void makeDatabase(const fs::path &folder, const Scenario &scenario, const fs::path &blob)
{
    // Made before the fork, because the child, and later the pass, use Network as their journal
    // folder.
    fs::create_directories(folder / "Network");
    const pid_t child = ::fork();
    if (child == 0) {
        int status = 0;
        try {
            // Must come before describedTable looks the tables up. The registration ends with this
            // child, so timePass registers them again.
            core::RegisterClaimTables();
            // Only the print queue gets rows; the other two tables stay empty.
            for (const char *table : {"VTPrintQueue.DB", "ClaimMilestones.DB", "claims.db"})
                paradox::Table::create(folder / table, db::describedTable(table)->definition());
            db::setJournalFolder(folder / "Network");
            db::Dataset queue;
            queue.setDatabaseName(folder);
            queue.setTableName("VTPrintQueue.DB");
            queue.open();
            for (int row = 0; row < scenario.rows; ++row) {
                queue.append();
                queue.fieldByName("UserID").setAsInteger(1);
                queue.fieldByName("ClaimID").setAsInteger(1);
                // The column is text, hence the string; 41 is also the assignment-id in the
                // floor's description.
                queue.fieldByName("TaskID").setAsString("41");
                queue.fieldByName("Uploaded").setAsBoolean(false);
                queue.fieldByName("CompanyID").setAsInteger(1);
                queue.fieldByName("AttachmentType").setAsString(scenario.attachmentType);
                queue.fieldByName("AttachmentName").setAsString("Document" + std::to_string(row) + ".pdf");
                queue.fieldByName("ShortDescription").setAsString("Benchmark document");
                queue.fieldByName("AttachmentData").loadFromFile(blob);
                queue.fieldByName("VTPacketUID").setAsInteger(0);
                queue.post();
            }
            queue.close();
        } catch (const std::exception &error) {
            std::cerr << "database: " << error.what() << '\n';
            status = 1;
        }
        // Leaves at once, without unwinding into the parent's code, where the copied DiscardServer
        // would be destroyed and kill the real server. It also skips flushing the copy of stdout's
        // buffer, which would print earlier table rows twice when the output goes to a file.
        std::_Exit(status);
    }
    int status = 0;
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED is tested first.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the benchmark database could not be made");
}

struct PassRun
{
    double seconds = 0;
    std::size_t peakBytes = 0;
};

// The pass in a child of its own: its peak resident memory is the pass's alone.
PassRun timePass(const fs::path &folder, const std::string &url, const fs::path &caFile)
{
    // Carries one double, the seconds, from child to parent; the peak memory comes from wait4
    // instead.
    int timing[2];
    if (::pipe(timing) != 0)
        throw std::runtime_error("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(timing[0]);
        core::RegisterClaimTables();
        // Points the claims alias at this scenario's folder. It is set in the child only, so the
        // next scenario starts afresh.
        core::setAliasPath(core::ClaimsDatabaseAlias, folder.string());
        db::setJournalFolder(folder / "Network");
        uploader::SetupPrivateDir();
        uploader::MachineUID = 1;
        uploader::MachineAccessLevel = 10;
        uploader::ServiceAccess access;
        access.login = {"bench", "bench"};
        access.caFile = caFile;
        uploader::UploadMemory memory;
        // The clock covers UploadAllPackets alone; registering the tables and setting up and
        // releasing the private folder stay outside it.
        const Clock::time_point start = Clock::now();
        const uploader::UploadOutcome outcome = uploader::UploadAllPackets(access, url, memory);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        uploader::ReleasePrivateDir();
        if (outcome.failed)
            std::cerr << "pass: " << outcome.message << '\n';
        const bool written = ::write(timing[1], &seconds, sizeof seconds) == sizeof seconds;
        // A failed pass still sends its time, but the exit status makes the parent throw rather
        // than report it.
        std::_Exit(outcome.failed || !written ? 1 : 0);
    }
    ::close(timing[1]);
    PassRun run;
    // Blocks until the child writes or ends. As the parent has closed its own write end, a child
    // that dies early gives a short read here, not an endless wait.
    const bool read = ::read(timing[0], &run.seconds, sizeof run.seconds) == sizeof run.seconds;
    ::close(timing[0]);
    int status = 0;
    rusage usage{};
    // wait4 reaps this one child and returns its resource usage, so the database child does not
    // mix in.
    if (::wait4(child, &status, 0, &usage) != child || !read || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the pass failed");
    // Linux gives ru_maxrss in kilobytes.
    run.peakBytes = static_cast<std::size_t>(usage.ru_maxrss) * 1024;
    return run;
}

std::string quoted(const fs::path &path)
{
    // Keeps a path with blanks one word for the shell.
    return "'" + path.string() + "'";
}

// Each blob written out as a file, then posted by curl with its description, one at a time.
double timeFloor(const Scenario &scenario, const fs::path &work, const fs::path &blob, const std::string &url,
    const fs::path &caFile)
{
    // The blob is read before the clock starts, so the floor pays for writing the files and not
    // for reading the source.
    std::ifstream in(blob, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const fs::path description = work / "JsonData.json";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // curl opens it. The blob files below rely on the same.
    std::ofstream(description) << R"({"assignment-id":41,"packet-type":"EST","short-desc":"Benchmark document"})";
    const char *fileName = scenario.attachmentType == std::string("RQX") ? "Archive.RQX" : "PDFData.pdf";
    const char *fileType =
        scenario.attachmentType == std::string("RQX") ? "application/octet-stream" : "application/pdf";
    const Clock::time_point start = Clock::now();
    for (int row = 0; row < scenario.rows; ++row) {
        const fs::path file = work / ("floor" + std::to_string(row) + ".pdf");
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Each row starts a new curl, and so a new connection. The empty Expect header stops curl
        // from waiting for a 100 Continue before the body, and -f turns an HTTP error into a
        // non-zero exit status.
        const std::string command = "curl -s -f -o /dev/null --http1.1 --cacert " + quoted(caFile)
            + " -u bench:bench -H 'Expect:' -F 'json-file=@" + description.string()
            + ";type=application/json;filename=JsonData.json' -F 'binary-file=@" + file.string() + ";type=" + fileType
            + ";filename=" + fileName + "' '" + url + "'";
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("curl failed");
        // Keeps one floor file on disk at a time; the removal is part of the measured time.
        fs::remove(file);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    const std::size_t divisor = argc > 1 ? std::stoul(argv[1]) : 1;
    // The process id keeps the folders of simultaneous runs apart.
    const fs::path work = fs::temp_directory_path() / ("upload-bench-" + std::to_string(::getpid()));
    fs::create_directories(work);
    try {
        const fs::path certificates = work / "certificates";
        runOrFail("python3",
            {QStringLiteral(EXCHANGE_SERVER_SCRIPT), QStringLiteral("certs"),
                QString::fromStdString(certificates.string())});
        const fs::path caFile = certificates / "ca.pem";
        // Done before the server and the children start, as they inherit the environment; curl
        // would otherwise send the local requests through a configured proxy.
        for (const char *name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            ::unsetenv(name);
        // Lives inside the try block, so the server is stopped before the work folder is removed,
        // whether the run succeeds or throws.
        DiscardServer server(certificates);
        std::printf(
            "%-20s %10s %10s %7s %12s %12s\n", "scenario", "pass s", "floor s", "ratio", "peak MB", "allowed MB");
        for (int index = 0; const Scenario &full : scenarios) {
            Scenario scenario = full;
            // With a divisor of 100, 25 MB becomes 262,144 bytes; a divisor larger than the blob
            // still leaves one byte.
            scenario.blobBytes = std::max<std::size_t>(full.blobBytes / divisor, 1);
            const fs::path folder = work / ("db" + std::to_string(index++));
            const fs::path blob = work / "blob.bin";
            writeRandomFile(blob, scenario.blobBytes);
            makeDatabase(folder, scenario, blob);
            const PassRun pass = timePass(folder, server.url(), caFile);
            const double floor = timeFloor(scenario, work, blob, server.url(), caFile);
            // Frees the disk before the next scenario: the first database alone holds 500 MB of
            // blobs.
            fs::remove_all(folder);
            // A ratio of 1.50 means the pass took half as long again as the floor.
            std::printf("%-20s %10.2f %10.2f %7.2f %12.1f %12.1f\n", scenario.name, pass.seconds, floor,
                pass.seconds / floor, static_cast<double>(pass.peakBytes) / Megabyte,
                static_cast<double>(scenario.blobBytes + MemoryAllowance) / Megabyte);
        }
    } catch (const std::exception &error) {
        std::cerr << "upload_bench: " << error.what() << '\n';
        fs::remove_all(work);
        return 1;
    }
    fs::remove_all(work);
    return 0;
}
