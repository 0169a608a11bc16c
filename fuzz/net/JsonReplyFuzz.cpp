// Hostile bytes as the body of a web service reply, as any server reached over the network may
// send: the parse and every lenient reader run on the value and on each member of an object. Any
// input must end without a crash, a hang or an exception.
#include <net/Json.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void readValue(const net::Json &value)
{
    (void)net::readsAsTrue(value);
    (void)net::textOf(value);
    if (const std::optional<std::int32_t> number = net::int32Of(value))
        require(!value.is_string() || !value.get_ref<const std::string &>().empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view body(reinterpret_cast<const char *>(data), size);
    const std::optional<net::Json> reply = net::parseJson(body);
    if (!reply)
        return 0;
    readValue(*reply);
    for (const std::string_view name : {"packetuid", "error", "message", "code"})
        if (const net::Json *member = net::memberAnyCase(*reply, name))
            readValue(*member);
    if (reply->is_object() || reply->is_array())
        for (const net::Json &element : *reply)
            readValue(element);
    return 0;
}
