/*
 * Builds HTTP requests that carry the service login, sends them through net::perform, and turns
 * the reply to the assignments query into a yes or no, or a notice for the user. The three senders
 * share request(), which fills in the common fields, and then set only the method and the body or
 * parts. CheckAssignments fetches the reply, reads it and scrubs the login from the notice last,
 * so a notice taken straight from ReadAssignmentsReply is still unscrubbed.
 */
#include "uploader/WebClient.h"

#include "HttpStatus.h"
#include "LossyText.h"

#include <text/Encoding.h>

namespace uploader {

namespace {

net::Request request(const ServiceAccess &access, std::string_view url, std::string_view contentType)
{
    net::Request made;
    made.url = std::string(url);
    made.user = text::toUtf8(access.login.user);
    made.password = text::toUtf8(access.login.password);
    made.contentType = std::string(contentType);
    made.caFile = access.caFile;
    made.timeouts = access.timeouts;
    return made;
}

// A notice quotes text the server sent, which may repeat the login, so the log and the balloon
// texts are both scrubbed.
Notice scrubbed(const Notice &notice, const ServiceLogin &login)
{
    return {ScrubSecrets(notice.log, login), ScrubSecrets(notice.balloon, login)};
}

} // namespace

net::Reply HttpGet(const ServiceAccess &access, std::string_view url, std::string_view contentType)
{
    net::Request made = request(access, url, contentType);
    made.method = net::Method::Get;
    return net::perform(made);
}

net::Reply HttpPost(const ServiceAccess &access, std::string_view url, std::string_view contentType, std::string postData)
{
    net::Request made = request(access, url, contentType);
    made.method = net::Method::Post;
    made.body = std::move(postData);
    return net::perform(made);
}

net::Reply HttpPostParts(const ServiceAccess &access, std::string_view url, const std::vector<net::FilePart> &parts)
{
    net::Request made = request(access, url, {});
    made.method = net::Method::Post;
    made.parts = parts;
    return net::perform(made);
}

AssignmentsCheck ReadAssignmentsReply(const net::Reply &reply)
{
    // Returns without a notice, and without parsing a body that may be cut short or no JSON at
    // all.
    if (!reply.finished() || reply.status != StatusOK)
        return {};
    const std::optional<net::Json> list = net::parseJson(reply.body);
    if (!list) {
        const std::string status = "Status Code : " + std::to_string(reply.status) + "\r\n" +
                                   "Status Message : " + lossyFromUtf8(reply.reason).text;
        return {false, Notice{"Assignments Error Communicating to Varentis\r\n" + status,
                           "Error Communicating to Varentis\r\n" + status}};
    }
    const net::Json *error = net::memberAnyCase(*list, "error");
    if (error && net::readsAsTrue(*error)) {
        const std::string result = "Result Code : " + memberText(*list, "code") + "\r\n" +
                                   "Result Message : " + memberText(*list, "message");
        return {false, Notice{"Error getting assignments\r\n" + result, "Error Connecting to Varentis\r\n" + result}};
    }
    // Only a non-empty array counts as assignments: [] and {"error": false} both give false
    // without a notice.
    return {list->is_array() && !list->empty(), std::nullopt};
}

AssignmentsCheck CheckAssignments(const ServiceAccess &access)
{
    AssignmentsCheck check =
        ReadAssignmentsReply(HttpGet(access, access.serviceURL + "/assignments", "application/json"));
    if (check.notice)
        check.notice = scrubbed(*check.notice, access.login);
    return check;
}

} // namespace uploader
