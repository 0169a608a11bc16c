/*
 * Lets one process per runtime folder hold a lock and hear from later ones over a local socket.
 * claim takes the lock or, when it is held, sends AlreadyRunning to the holder and returns null. A
 * holder must then call listen before messages can reach it; each message is one text line, 0 or
 * 1. The lock decides who holds the instance, while the socket file merely carries messages and
 * may be stale.
 */
#include "ipc/SingleInstance.h"

#include <text/Errors.h>

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ipc {

namespace {

constexpr int ConnectLimit = 5000; // milliseconds: a guard against a hung holder, not a measure

// Closing the descriptor is what gives up the flock, so the lock lasts as long as this object; -1
// means there is nothing to close.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

QString socketName(const std::filesystem::path &file)
{
    return QFile::decodeName(file.c_str());
}

std::optional<InstanceMessage> messageOf(const QByteArray &line)
{
    if (line == "0")
        return InstanceMessage::AlreadyRunning;
    if (line == "1")
        return InstanceMessage::Close;
    return std::nullopt;
}

} // namespace

// Members are destroyed in reverse order, so the server closes its socket while the lock is still
// held and cannot clash with the next holder's.
struct SingleInstance::Private
{
    std::filesystem::path runtimeFolder;
    Descriptor lock;
    std::unique_ptr<QLocalServer> server;
    MessageHandler onMessage;
};

SingleInstance::SingleInstance(std::unique_ptr<Private> state)
    : d(std::move(state))
{
}

SingleInstance::~SingleInstance() = default;

std::unique_ptr<SingleInstance> SingleInstance::claim(const std::filesystem::path &runtimeFolder)
{
    auto state = std::make_unique<Private>();
    state->runtimeFolder = runtimeFolder;
    const std::filesystem::path lockFile = instanceLockFile(runtimeFolder);
    // Without O_CLOEXEC a program started from here would inherit the descriptor and keep the lock
    // alive after this process ends.
    state->lock.fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (state->lock.fd < 0)
        throw platform::Error("Cannot open " + lockFile.string() + ": " + std::strerror(errno));
    // flock, not fcntl locks: those are per process and would let a second claim in this process pass.
    if (::flock(state->lock.fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            throw platform::Error("Cannot lock " + lockFile.string() + ": " + std::strerror(errno));
        // The result is dropped: a holder that does not listen still means null.
        sendInstanceMessage(runtimeFolder, InstanceMessage::AlreadyRunning);
        return nullptr;
    }
    return std::unique_ptr<SingleInstance>(new SingleInstance(std::move(state)));
}

void SingleInstance::listen(MessageHandler onMessage)
{
    d->onMessage = std::move(onMessage);
    d->server = std::make_unique<QLocalServer>();
    // Access options count only when set before listen.
    d->server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = socketName(instanceSocketFile(d->runtimeFolder));
    // Holding the lock, whatever lies there was left by a killed instance.
    QLocalServer::removeServer(name);
    if (!d->server->listen(name))
        throw platform::Error("Cannot listen on " + name.toStdString() + ": " + d->server->errorString().toStdString());
    QLocalServer *server = d->server.get();
    QObject::connect(server, &QLocalServer::newConnection, server, [this, server] {
        while (QLocalSocket *socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                // Half a line stays buffered until its end arrives, and two lines in one read give
                // two calls.
                while (socket->canReadLine()) {
                    if (const std::optional<InstanceMessage> message = messageOf(socket->readLine().trimmed()))
                        d->onMessage(*message);
                }
            });
        }
    });
}

bool sendInstanceMessage(const std::filesystem::path &runtimeFolder, InstanceMessage message)
{
    QLocalSocket socket;
    socket.connectToServer(socketName(instanceSocketFile(runtimeFolder)));
    // Connecting and writing each get the limit, so a call can block for up to about 10 seconds.
    if (!socket.waitForConnected(ConnectLimit))
        return false;
    socket.write(message == InstanceMessage::AlreadyRunning ? "0\n" : "1\n");
    const bool sent = socket.waitForBytesWritten(ConnectLimit);
    socket.disconnectFromServer();
    return sent;
}

} // namespace ipc
