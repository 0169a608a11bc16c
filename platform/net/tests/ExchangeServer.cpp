/*
 * Runs a Python script as a child process that plays an HTTPS server, and talks with it through
 * pipes and files. The constructor writes the reply script to a temporary folder, starts the child
 * and blocks until its "PORT" line, so a constructed object already has its port. Later "HOLD"
 * lines come over the same standard output, and a newline on standard input answers one, so these
 * lines must be read in the order they are sent. Requests come back through record.jsonl in the
 * same folder. The certificates are shared by the servers of one process.
 */
#include "ExchangeServer.h"

#include <QCryptographicHash>
#include <QStandardPaths>


#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace net::testing {

namespace {

constexpr int StartWaitMilliseconds = 30'000;

QString python()
{
    // The system's own interpreter first: a version manager's shim on the PATH costs a second a start.
    QString found = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (found.isEmpty())
        throw std::runtime_error("python3 is not on the PATH");
    return found;
}

QString serverScript()
{
    return QString::fromStdString(std::filesystem::absolute(EXCHANGE_SERVER_SCRIPT).string());
}

// The time limit covers one wait for new bytes, not the whole line, so a child that writes slowly
// can take longer than 30 seconds in total. A child that exits early ends the wait too, and its
// error output goes into the exception.
std::string readLine(QProcess &process)
{
    while (!process.canReadLine())
        if (!process.waitForReadyRead(StartWaitMilliseconds))
            throw std::runtime_error("the exchange server said nothing: " +
                                     process.readAllStandardError().toStdString());
    return process.readLine().trimmed().toStdString();
}

} // namespace

const std::filesystem::path &certificateFolder()
{
    // Declared before the certificates so that the folder exists when the lambda runs, on the
    // first call only. If the lambda throws, the static stays uninitialised and the next call
    // tries again.
    static QTemporaryDir folder;
    static const std::filesystem::path certificates = [] {
        const std::filesystem::path made = folder.path().toStdString();
        QProcess maker;
        maker.start(python(), {serverScript(), QStringLiteral("certs"), QString::fromStdString(made.string())});
        if (!maker.waitForFinished(StartWaitMilliseconds) || maker.exitCode() != 0)
            throw std::runtime_error("openssl could not make the test certificates");
        return made;
    }();
    return certificates;
}

std::filesystem::path testCaFile()
{
    return certificateFolder() / "ca.pem";
}

ExchangeServer::ExchangeServer(const Json &script, std::string_view leaf)
{
    // The client must reach 127.0.0.1 itself, never through a proxy of the machine.
    for (const char *name : {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        unsetenv(name);
    const std::filesystem::path folder = m_folder.path().toStdString();
    // The script has to be on disk before the child starts, since the child only gets its path.
    writeFile(m_folder, "script.json", script.dump());
    // Error output stays out of the lines that readLine takes as protocol and is left for its
    // exception text.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(python(),
        {serverScript(), QStringLiteral("serve"), QString::fromStdString(certificateFolder().string()),
            QString::fromUtf8(leaf.data(), static_cast<qsizetype>(leaf.size())),
            QString::fromStdString((folder / "script.json").string()),
            QString::fromStdString((folder / "record.jsonl").string())});
    const std::string line = readLine(m_process);
    if (!line.starts_with("PORT "))
        throw std::runtime_error("the exchange server did not start: " + line);
    // "PORT 40123" gives 40123: the five characters skipped are the word and its space.
    m_port = std::stoi(line.substr(5));
}

ExchangeServer::~ExchangeServer()
{
    stop();
}

void ExchangeServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    // Waiting for the killed child makes sure it is gone, and its port with it, before a test goes
    // on.
    m_process.waitForFinished();
}

std::string ExchangeServer::url(std::string_view path, std::string_view host) const
{
    return "https://" + std::string(host) + ":" + std::to_string(m_port) + std::string(path);
}

void ExchangeServer::release()
{
    waitUntilHeld();
    letGo();
}

void ExchangeServer::waitUntilHeld()
{
    // Takes one line off the pipe. A hold announced earlier waits there unread, so this also works
    // after the client has given up.
    const std::string line = readLine(m_process);
    if (!line.starts_with("HOLD "))
        throw std::runtime_error("the exchange server held nothing: " + line);
}

void ExchangeServer::letGo()
{
    m_process.write("\n");
    // QProcess only buffers the write; the wait pushes it into the pipe without an event loop.
    m_process.waitForBytesWritten();
}

std::vector<Json> ExchangeServer::receipts() const
{
    std::vector<Json> received;
    // Read afresh on each call. While no record exists the stream fails to open and the result is
    // empty.
    std::ifstream record(std::filesystem::path(m_folder.path().toStdString()) / "record.jsonl");
    for (std::string line; std::getline(record, line);)
        received.push_back(Json::parse(line));
    return received;
}

std::filesystem::path writeFile(const QTemporaryDir &folder, std::string_view name, std::string_view bytes)
{
    const std::filesystem::path file = std::filesystem::path(folder.path().toStdString()) / name;
    // The stream is a temporary, so the file is flushed and closed before its path is returned.
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

std::string sha256Hex(std::string_view bytes)
{
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
        QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

} // namespace net::testing
