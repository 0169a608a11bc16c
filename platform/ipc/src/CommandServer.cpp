/*
 * Answers one-line JSON requests on a local socket from a thread of its own, and holds a blocking
 * client for the same exchange. The constructor starts the thread and has listen run on it, so the
 * server and its connections live there. Received bytes go to readLines, which cuts them at line
 * ends, and each line to answer, which parses it, calls the handler and writes the reply. Whatever
 * fails on the way ends in refuse, which reports it and drops the connection. Each connection
 * keeps its own buffer of unfinished input.
 */
#include "ipc/CommandServer.h"

#include <text/Errors.h>

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <nlohmann/json.hpp>

#include <exception>

namespace ipc {

namespace {

using Json = nlohmann::json;

bool isControlCharacter(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// A request's texts end up in log lines: a line break or escape sequence in them could forge an entry.
// The text is valid UTF-8 here (the JSON reader checked it), so code points can be walked.
std::string blankControlCharacters(const std::string &text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // For three and four bytes the lead byte stays here: it is 0xE0 or more, above the control
        // range, as such characters are themselves. Two bytes are decoded: C2 85 gives (2 << 6) |
        // 5 = 0x85 and becomes one blank, while C3 A9 gives 0xE9 and is copied.
        char32_t codePoint = lead;
        if (length == 2)
            codePoint = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
        if (isControlCharacter(codePoint))
            result += ' ';
        else
            result.append(text, i, length);
        i += length;
    }
    return result;
}

const Json *textField(const Json &object, const char *name)
{
    const auto field = object.find(name);
    return field != object.end() && field->is_string() ? &*field : nullptr;
}

} // namespace

std::optional<Request> parseRequest(std::string_view line)
{
    // A NUL ends the text for some readers and not for others: such a line is no request.
    if (line.find('\0') != std::string_view::npos)
        return std::nullopt;
    const Json json = Json::parse(line.begin(), line.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    const Json *client = textField(json, "client");
    const Json *id = textField(json, "id");
    const auto data = json.find("data");
    if (client == nullptr || id == nullptr || data == json.end() || !data->is_object())
        return std::nullopt;
    const Json *command = textField(*data, "Command");
    if (command == nullptr)
        return std::nullopt;
    // An escaped NUL inside a JSON text passes the check for a raw one above and is made a blank
    // here.
    return Request{blankControlCharacters(client->get<std::string>()), blankControlCharacters(id->get<std::string>()),
                   blankControlCharacters(command->get<std::string>())};
}

std::string responseLine(const Response &response)
{
    Json data = Json::object();
    data["Integer"] = response.integer;
    data["String"] = response.text;
    Json reply = Json::object();
    reply["id"] = response.id;
    reply["data"] = data;
    // dump escapes line breaks inside the texts, so the one added here is the only one and ends
    // the line. It throws on text that is not UTF-8, which answer catches like a failure of the
    // handler.
    return reply.dump() + '\n';
}

struct CommandServer::Private
{
    RequestHandler onRequest;
    ErrorHandler onError;
    QThread thread;
    // Lives on the server thread, with the server and its connections beneath it.
    QObject *context = nullptr;
    QLocalServer *server = nullptr;

    void listen(const QString &name, QString &failure);
    void serve(QLocalSocket *socket);
    void readLines(QLocalSocket &socket, QByteArray &pending);
    bool answer(QLocalSocket &socket, const QByteArray &line);
    void refuse(QLocalSocket &socket, ServerErrorCode code, const std::string &text);
};

void CommandServer::Private::listen(const QString &name, QString &failure)
{
    // Made on the server thread, since a QObject has to live in the same thread as its parent.
    server = new QLocalServer(context);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(name);
    if (!server->listen(name)) {
        failure = server->errorString();
        return;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [this] {
        while (QLocalSocket *socket = server->nextPendingConnection())
            serve(socket);
    });
}

void CommandServer::Private::serve(QLocalSocket *socket)
{
    auto pending = std::make_shared<QByteArray>();
    QObject::connect(socket, &QLocalSocket::readyRead, socket,
                     [this, socket, pending] { readLines(*socket, *pending); });
    // deleteLater waits for the event loop: abort can signal the disconnection while readLines
    // still uses the socket.
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Bytes may have arrived before readyRead was connected; without this call they would lie
    // unread until more came.
    readLines(*socket, *pending);
}

void CommandServer::Private::readLines(QLocalSocket &socket, QByteArray &pending)
{
    pending += socket.readAll();
    for (;;) {
        const qsizetype end = pending.indexOf('\n');
        // Without a line end all that is pending counts, so an endless line is refused once it
        // passes 65536 bytes instead of being collected further.
        const qsizetype lineLength = end < 0 ? pending.size() : end;
        if (static_cast<std::size_t>(lineLength) > MaxRequestLine) {
            refuse(socket, ServerErrorCode::LineTooLong,
                   "request line longer than " + std::to_string(MaxRequestLine) + " bytes");
            return;
        }
        if (end < 0)
            return;
        const QByteArray line = pending.left(end);
        pending.remove(0, end + 1);
        if (!answer(socket, line))
            return;
    }
}

bool CommandServer::Private::answer(QLocalSocket &socket, const QByteArray &line)
{
    const std::optional<Request> request = parseRequest(std::string_view(line.constData(), std::size_t(line.size())));
    if (!request) {
        refuse(socket, ServerErrorCode::NotARequest, "request line is no command object");
        return false;
    }
    try {
        const std::string reply = responseLine(onRequest(*request));
        socket.write(reply.data(), qint64(reply.size()));
        return true;
    } catch (const std::exception &error) {
        refuse(socket, ServerErrorCode::HandlerFailed, error.what());
        return false;
    }
}

void CommandServer::Private::refuse(QLocalSocket &socket, ServerErrorCode code, const std::string &text)
{
    // Reported before the close, so that whoever sees the connection end finds the error recorded.
    onError(ServerError{code, text});
    socket.abort();
}

CommandServer::CommandServer(const std::filesystem::path &socketFile, RequestHandler onRequest, ErrorHandler onError)
    : d(std::make_unique<Private>())
{
    // Set before the thread starts, so that it finds them in place without a lock.
    d->onRequest = std::move(onRequest);
    d->onError = std::move(onError);
    d->thread.setObjectName(QStringLiteral("CommandServer"));
    d->context = new QObject;
    d->context->moveToThread(&d->thread);
    QObject::connect(&d->thread, &QThread::finished, d->context, &QObject::deleteLater);
    d->thread.start();
    QString failure;
    const QString name = QFile::decodeName(socketFile.c_str());
    // The call waits for listen to finish, which keeps the references to name and failure valid
    // and lets the constructor throw on a failure. It needs the event loop of the thread started
    // above.
    QMetaObject::invokeMethod(
        d->context, [this, &name, &failure] { d->listen(name, failure); }, Qt::BlockingQueuedConnection);
    if (!failure.isEmpty()) {
        // The destructor does not run when the constructor throws, and a QThread must not be
        // destroyed while running, so the thread is ended here.
        d->thread.quit();
        d->thread.wait();
        throw platform::Error("Cannot listen on " + socketFile.string() + ": " + failure.toStdString());
    }
}

CommandServer::~CommandServer()
{
    // The server and its connections are deleted on their own thread as it finishes.
    d->thread.quit();
    // Also waits for a handler that is still running, since it uses d.
    d->thread.wait();
}

std::optional<std::string> exchangeLine(const std::filesystem::path &socketFile, const std::string &requestLine)
{
    constexpr int WaitLimit = 30000; // milliseconds: a guard against a hung server, not a measure
    QLocalSocket socket;
    socket.connectToServer(QFile::decodeName(socketFile.c_str()));
    if (!socket.waitForConnected(WaitLimit))
        return std::nullopt;
    socket.write(requestLine.data(), qint64(requestLine.size()));
    QByteArray received;
    while (!received.contains('\n')) {
        // A reply may come in pieces. The limit holds for each wait and not for the whole
        // exchange, and bytes already buffered are taken without waiting.
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(WaitLimit))
            break;
        received += socket.readAll();
    }
    const qsizetype end = received.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    return received.left(end + 1).toStdString();
}

} // namespace ipc
