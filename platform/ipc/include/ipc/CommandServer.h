// The tray tool's local command channel. Other programs of the same user hand it requests over a
// Unix socket, one UTF-8 JSON object per line:
//     {"client": text, "id": text, "data": {"Command": text}}
// and get one line back:
//     {"id": "Response nr. N", "data": {"Integer": 1, "String": "Stored"}}
// The server answers on a thread of its own, so a request is answered at once even while the
// program's main thread waits for a web request.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ipc {

// A longer line is hostile or broken: the connection is closed before it can fill the memory.
constexpr std::size_t MaxRequestLine = 64 * 1024; // bytes, without the line end

// The three texts of a request, UTF-8, every control character made a blank: they reach the log.
struct Request
{
    std::string client;
    std::string id;
    std::string command;

    bool operator==(const Request &) const = default;
};

struct Response
{
    std::string id;
    int integer = 0;
    std::string text;

    bool operator==(const Response &) const = default;
};

enum class ServerErrorCode {
    NotARequest = 1, // the line is no request object
    LineTooLong = 2,
    HandlerFailed = 3,
};

struct ServerError
{
    ServerErrorCode code = ServerErrorCode::NotARequest;
    std::string text;
};

// The request a line holds; nullopt for anything else (not JSON, not UTF-8, a field missing or not text).
[[nodiscard]] std::optional<Request> parseRequest(std::string_view line);

// The reply line, ending in "\n".
[[nodiscard]] std::string responseLine(const Response &response);

class CommandServer
{
public:
    using RequestHandler = std::function<Response(const Request &)>;
    using ErrorHandler = std::function<void(const ServerError &)>;

    // Listens on socketFile, readable and writable by the user only, replacing a file left there by a
    // killed process. Both handlers run on the server's thread: they must not touch widgets. A line that
    // is no request, or too long, closes its connection and goes to onError; so does an exception
    // leaving onRequest. Raises platform::Error when the socket cannot be made.
    // REQUIRES: the caller holds the single instance (no other server uses the file).
    CommandServer(const std::filesystem::path &socketFile, RequestHandler onRequest, ErrorHandler onError);
    // Stops listening, closes every connection and removes the socket file.
    ~CommandServer();

    CommandServer(const CommandServer &) = delete;
    CommandServer &operator=(const CommandServer &) = delete;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// A minimal client: sends one request line and waits for the reply line. nullopt when the server
// closed the connection instead of answering, or could not be reached.
[[nodiscard]] std::optional<std::string> exchangeLine(const std::filesystem::path &socketFile,
                                                      const std::string &requestLine);

} // namespace ipc
