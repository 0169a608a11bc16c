// HTTPS requests as the tray tool makes them: one blocking call per request, a text body or a
// multipart body streamed from files, basic authentication, redirects followed. The server's
// chain and host name are always verified, against the system's store or a CA file the caller
// names. Nothing here logs: the password never leaves the request.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace net {

enum class Method {
    Get,
    Post,
};

// One part of a multipart/form-data body; its content is read from the file while it is sent, so
// a part may be far larger than memory.
struct FilePart
{
    std::string name;
    std::string fileName;
    std::string contentType;
    std::filesystem::path file;
};

// A body of hundreds of megabytes takes long to send and the service may take long to answer it;
// only a transfer that stands still is given up.
struct Timeouts
{
    std::chrono::milliseconds connect{30'000};
    // While the body is sent: the longest time no byte may move.
    std::chrono::milliseconds sendStall{30'000};
    // From the end of the body (or the request, when there is none) to the end of the reply.
    std::chrono::milliseconds reply{120'000};
};

struct Request
{
    Method method = Method::Get;
    // Only https addresses are requested, and only https redirects followed.
    std::string url;
    // Basic authentication only with a user name; never sent to another host after a redirect.
    std::string user;
    std::string password;
    // The text body (POST without parts) and its content type.
    std::string contentType;
    std::string body;
    // A multipart/form-data body (POST): the content type is the body's own.
    std::vector<FilePart> parts;
    // Empty: the system's trust store. Otherwise only the certificates in this file are trusted.
    std::filesystem::path caFile;
    Timeouts timeouts;
};

enum class Outcome {
    Finished,
    TimedOut,
};

// A request that finished has the reply's status, reason phrase and body, or status -1 and the
// transport's text when it failed before a reply came (refused, TLS, connection cut). One that
// timed out has status 0 and "Timed out".
struct Reply
{
    Outcome outcome = Outcome::Finished;
    int status = 0;
    std::string reason;
    std::string body;

    bool finished() const { return outcome == Outcome::Finished; }
    friend bool operator==(const Reply &, const Reply &) = default;
};

inline constexpr int TransportFailure = -1;
inline constexpr std::string_view TimedOutText = "Timed out";

// Blocks the calling thread until the request ends. A file part that cannot be read is a
// transport failure.
Reply perform(const Request &request);

} // namespace net
