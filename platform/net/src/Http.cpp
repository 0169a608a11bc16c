/*
 * Runs one HTTPS request on a libcurl easy handle and turns however it ends into a Reply. The part
 * files are checked first, then the handle is configured and the transfer blocks until it ends.
 * Meanwhile libcurl calls back to collect the body and the reason phrase and to ask the Watch
 * whether to give up. These targets are locals of perform, handed over as raw pointers, so they
 * must outlive the transfer. Afterwards the Watch's flag separates a timeout from other failures.
 */
#include "net/Http.h"

#include <curl/curl.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <optional>

namespace net {

namespace {

using Clock = std::chrono::steady_clock;

// An eleventh redirect ends the transfer with an error, reported as a transport failure.
constexpr long MaximumRedirects = 10;

struct EasyDeleter
{
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};
struct MimeDeleter
{
    void operator()(curl_mime *mime) const { curl_mime_free(mime); }
};
struct HeaderListDeleter
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Mime = std::unique_ptr<curl_mime, MimeDeleter>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// Concurrent first callers wait here until the single initialisation is done; it must precede the
// first easy handle.
void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Tells a transfer that stands still from one that is only slow: the body may take as long as it
// needs while bytes move, and the reply has its own allowance once the body is out.
class Watch
{
public:
    // Without a body the sending phase is skipped, and the reply allowance runs from construction.
    Watch(const Timeouts &timeouts, bool hasBody) : m_timeouts(timeouts), m_sending(hasBody) {}

    // Each call moves the state on, so it must be fed the current counts regularly. With a 30 s
    // stall limit, bytes moving at 0, 25 and 50 s keep the transfer alive; silence until after 80
    // s ends it.
    bool expired(curl_off_t uploadTotal, curl_off_t uploaded)
    {
        const Clock::time_point now = Clock::now();
        if (m_sending) {
            if (uploaded != m_uploaded) {
                m_uploaded = uploaded;
                m_lastMove = now;
            }
            // A total of zero means the length is not known yet, as while connecting. Without that
            // test, 0 of 0 would pass for a body fully sent.
            if (uploadTotal <= 0 || uploaded < uploadTotal)
                return now - m_lastMove > m_timeouts.sendStall;
            // The switch is one-way: from here on the upload counts are ignored and only the reply
            // allowance matters.
            m_sending = false;
            m_replyFrom = now;
        }
        return now - m_replyFrom > m_timeouts.reply;
    }

    bool fired = false;

private:
    const Timeouts m_timeouts;
    bool m_sending;
    curl_off_t m_uploaded = 0;
    Clock::time_point m_lastMove = Clock::now();
    Clock::time_point m_replyFrom = Clock::now();
};

// libcurl calls this about once a second even when no byte moves, which is how a standstill gets
// noticed. A nonzero return aborts the transfer.
int onProgress(void *context, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded)
{
    auto *watch = static_cast<Watch *>(context);
    if (watch->expired(uploadTotal, uploaded)) {
        watch->fired = true;
        return 1;
    }
    return 0;
}

// The data has no terminating zero, so the length must be passed on. Returning any other count
// would make libcurl abort.
std::size_t onBody(char *data, std::size_t size, std::size_t count, void *context)
{
    static_cast<std::string *>(context)->append(data, size * count);
    return size * count;
}

// The reason phrase of the last status line: after a redirect, the final reply's.
std::size_t onHeader(char *data, std::size_t size, std::size_t count, void *context)
{
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        auto *reason = static_cast<std::string *>(context);
        // Cleared before parsing, so a final status line without a phrase does not keep the
        // redirect's.
        reason->clear();
        // In "HTTP/1.1 404 Not Found" the spaces found are at 8 and 12, and the phrase starts at
        // 13.
        const std::size_t codeStart = line.find(' ');
        const std::size_t reasonStart =
            codeStart == std::string_view::npos ? codeStart : line.find(' ', codeStart + 1);
        if (reasonStart != std::string_view::npos) {
            std::string_view phrase = line.substr(reasonStart + 1);
            while (!phrase.empty() && (phrase.back() == '\r' || phrase.back() == '\n'))
                phrase.remove_suffix(1);
            reason->assign(phrase);
        }
    }
    return size * count;
}

Reply transportFailure(std::string text)
{
    return Reply{Outcome::Finished, TransportFailure, std::move(text), {}};
}

// Names the first part that is not a regular file or cannot be opened. It runs before anything is
// sent; the error code overload keeps a missing path from throwing.
std::optional<std::string> unreadablePart(const std::vector<FilePart> &parts)
{
    for (const FilePart &part : parts) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(part.file, error) || !std::ifstream(part.file, std::ios::binary))
            return "Cannot read the file of part " + part.name;
    }
    return std::nullopt;
}

Mime multipartBody(CURL *easy, const std::vector<FilePart> &parts)
{
    Mime mime(curl_mime_init(easy));
    for (const FilePart &part : parts) {
        curl_mimepart *added = curl_mime_addpart(mime.get());
        curl_mime_name(added, part.name.c_str());
        curl_mime_filedata(added, part.file.c_str());
        // Must follow the file data call, which sets the sent name to the file's own base name.
        curl_mime_filename(added, part.fileName.c_str());
        curl_mime_type(added, part.contentType.c_str());
    }
    return mime;
}

void appendHeader(HeaderList &list, const std::string &header)
{
    if (curl_slist *appended = curl_slist_append(list.get(), header.c_str())) {
        // Appending to a list that has entries returns the same head. Resetting without releasing
        // first would free the list just extended.
        static_cast<void>(list.release());
        list.reset(appended);
    }
}

} // namespace

Reply perform(const Request &request)
{
    initialiseOnce();
    if (const std::optional<std::string> problem = unreadablePart(request.parts))
        return transportFailure(*problem);

    Easy easy(curl_easy_init());
    if (!easy)
        return transportFailure("Cannot start an HTTP request");
    CURL *handle = easy.get();

    char errorText[CURL_ERROR_SIZE] = {};
    std::string body;
    std::string reason;
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, MaximumRedirects);
    // A packet sent to a moved address must arrive there whole: a browser's POST-to-GET rewrite
    // would deliver it empty.
    curl_easy_setopt(handle, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    // The reason phrase exists only in HTTP/1 status lines; HTTP/2 sends none.
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // Running out of this time surfaces as libcurl's own timeout code, not through the Watch. Zero
    // would select libcurl's default, not an immediate end.
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeouts.connect.count()));
    if (!request.caFile.empty()) {
        curl_easy_setopt(handle, CURLOPT_CAINFO, request.caFile.c_str());
        // Without this, a certificate directory built into libcurl could still add trusted
        // authorities beside the named file.
        curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
    }
    if (!request.user.empty()) {
        curl_easy_setopt(handle, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(handle, CURLOPT_USERNAME, request.user.c_str());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, request.password.c_str());
    }

    // A large body goes out at once with its length: no wait for a go-ahead, no chunks.
    HeaderList headers;
    // A header name with nothing after the colon removes the header libcurl would add itself.
    appendHeader(headers, "Expect:");
    // Declared outside the branch because libcurl reads the parts during the transfer.
    Mime mime;
    const bool isPost = request.method == Method::Post;
    // An empty body has nothing to send: its reply allowance starts at once.
    const bool hasBody = isPost && (!request.parts.empty() || !request.body.empty());
    if (!isPost)
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    else if (!request.parts.empty()) {
        mime = multipartBody(handle, request.parts);
        curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime.get());
    }
    else {
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        // The explicit length lets the body hold zero bytes. libcurl does not copy the body, so
        // the request must stay unchanged until the call ends.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
        if (!request.contentType.empty())
            appendHeader(headers, "Content-Type: " + request.contentType);
    }
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());

    Watch watch(request.timeouts, hasBody);
    // Progress calls are off by default; without this the Watch would never be asked.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &watch);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &reason);

    const CURLcode result = curl_easy_perform(handle);
    // Tested first, because an abort by the Watch also gives an error code and would otherwise
    // read as a transport failure. A body received in part is dropped.
    if (watch.fired || result == CURLE_OPERATION_TIMEDOUT)
        return Reply{Outcome::TimedOut, 0, std::string(TimedOutText), {}};
    if (result != CURLE_OK)
        return transportFailure(errorText[0] != '\0' ? errorText : curl_easy_strerror(result));

    // libcurl writes a long through this pointer. Error statuses such as 404 arrive here too, as
    // finished replies with their body.
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return Reply{Outcome::Finished, static_cast<int>(status), std::move(reason), std::move(body)};
}

} // namespace net
