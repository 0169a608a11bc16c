// Hostile bytes as a request line of the command pipe: reading must not crash, and a request read
// must carry no control character into the log and survive being written back and read again.
#include <ipc/CommandServer.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool hasLineBreakOrEscape(const std::string &text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char *>(data), size);
    const std::optional<ipc::Request> request = ipc::parseRequest(line);
    if (!request)
        return 0;
    for (const std::string *text : {&request->client, &request->id, &request->command})
        require(!hasLineBreakOrEscape(*text));
    nlohmann::json again = nlohmann::json::object();
    again["client"] = request->client;
    again["id"] = request->id;
    again["data"] = nlohmann::json::object({{"Command", request->command}});
    require(ipc::parseRequest(again.dump()) == request);
    return 0;
}
