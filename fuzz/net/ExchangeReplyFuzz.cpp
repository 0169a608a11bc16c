// Hostile bytes as the body of a claim exchange reply, to "/packet" and to "/assignments": the
// readers of both conversations run on it. Any input must end without a crash, a hang or an
// exception, and the texts meant for the log stay within a bound of the input's length.
#include <uploader/WebClient.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// A number written back out may be longer than it came ("1e15" is "1000000000000000.0"), so the
// bound allows for that, and for the fixed words around the text.
std::size_t textBound(std::size_t size)
{
    return 8 * size + 128;
}

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view body(reinterpret_cast<const char *>(data), size);

    const uploader::PacketReplyReading packet = uploader::ReadPacketReply(body);
    if (packet.verdict == uploader::PacketReplyReading::Verdict::Accepted)
        require(packet.packetUID >= 1 && packet.message.empty());
    else
        require(!packet.message.empty() && packet.message.size() <= textBound(size));

    const uploader::AssignmentsCheck check =
        uploader::ReadAssignmentsReply(net::Reply{net::Outcome::Finished, 200, "OK", std::string(body)});
    if (check.notice)
        require(!check.hasAssignments && check.notice->log.size() <= textBound(size));
    return 0;
}
