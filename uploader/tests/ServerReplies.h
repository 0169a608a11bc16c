// The replies the tests script the local exchange server with (not API).
#pragma once

#include <net/Json.h>

#include <string>

namespace uploadertest {

inline net::Json reply(int status, const char *reason, const std::string &body)
{
    return {{"status", status}, {"reason", reason}, {"body", body}};
}

// "200 OK" with the body.
inline net::Json accepted(const char *body)
{
    return reply(200, "OK", body);
}

} // namespace uploadertest
