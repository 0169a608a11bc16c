/*
 * Checks whether a host answers, by an ICMP echo where the system grants a socket for it and
 * otherwise by opening a TCP connection. The constructor settles the method once, and an ICMP
 * socket opened there is reused by later pings, whereas TCP opens a new one each time. A ping
 * resolves the name, sends or connects, then waits against a fixed deadline. Because the ICMP
 * socket outlives a ping, its replies are matched by a sequence number kept between calls.
 * Failures come back as text in the reply, built from the errno value.
 */
#include "uploader/Connectivity.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <optional>
#include <utility>

#include <arpa/inet.h>
#include <fcntl.h>
#include <locale.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace uploader {

namespace {

using Clock = std::chrono::steady_clock;

// Bounds the wait for the echo or the connection. The name lookup comes before the clock starts
// and is not covered.
constexpr std::chrono::milliseconds ReplyTimeout{500};
constexpr int TimeToLive = 64;
constexpr std::string_view EchoPayload = "Varentis echo data.."; // 20 characters
static_assert(EchoPayload.size() == 20);
// An IPv4 header with all its options, an ICMP header and room for the payload.
constexpr std::size_t ReceiveBufferSize = 60 + sizeof(icmphdr) + 64;

// Sole owner of a descriptor, with -1 for none. Declaring the moves rules out copies, so no two
// objects close the same descriptor.
class Socket
{
public:
    Socket() = default;
    explicit Socket(int descriptor)
        : m_descriptor(descriptor)
    {
    }
    ~Socket()
    {
        // Descriptor 0 is valid, so the test is for negative values.
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Socket(Socket &&other) noexcept
        : m_descriptor(std::exchange(other.m_descriptor, -1))
    {
    }
    Socket &operator=(Socket &&other) noexcept
    {
        // The descriptor held before goes to the source object, whose destructor closes it.
        std::swap(m_descriptor, other.m_descriptor);
        return *this;
    }

    int descriptor() const { return m_descriptor; }
    bool isOpen() const { return m_descriptor >= 0; }

private:
    int m_descriptor = -1;
};

// The system's message in the C locale: Qt sets the process locale from the environment, and a
// message in another language could name characters the log's Windows-1252 lacks.
std::string systemMessage(int error)
{
    const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // The text is copied into a string before the locale is freed, as it may belong to that
    // locale. If no locale could be made, strerror serves instead.
    const std::string message = c ? ::strerror_l(error, c) : std::strerror(error);
    if (c)
        ::freelocale(c);
    return message;
}

std::string pingError(int error)
{
    return "Ping Network Error Code : " + std::to_string(error) + "\n\r" + systemMessage(error);
}

sockaddr_in socketAddress(const std::array<std::uint8_t, 4> &address, std::uint16_t port)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    // The four bytes are already in network order and are copied as they stand; the port is a host
    // number and needs htons.
    std::memcpy(&target.sin_addr, address.data(), address.size());
    return target;
}

std::string dotted(const std::array<std::uint8_t, 4> &address)
{
    return std::to_string(address[0]) + "." + std::to_string(address[1]) + "." + std::to_string(address[2]) + "."
        + std::to_string(address[3]);
}

// Whole milliseconds, rounded down: a reply after 0.7 ms is shown as 0. The steady clock keeps
// changes of the system time out of the result.
long long millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Waits for the event until the deadline; the error of poll, or ETIMEDOUT.
std::optional<int> waitFor(const Socket &socket, short event, Clock::time_point deadline)
{
    for (;;) {
        // Worked out again on each turn, so a wait interrupted by a signal resumes with what is
        // left instead of a full timeout. Less than a millisecond rounds to 0 and counts as
        // expired; a negative value must not reach poll, which would then wait without limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return ETIMEDOUT;
        pollfd entry{socket.descriptor(), event, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left));
        // Also true when poll reports an error or hang-up on the socket, so the caller must still
        // fetch the outcome of its operation.
        if (ready > 0)
            return std::nullopt;
        if (ready == 0)
            return ETIMEDOUT;
        if (errno != EINTR)
            return errno;
    }
}

// One's complement sum of big-endian 16-bit words, returned in network order for copying straight
// into the header. The checksum field must be zero while this runs.
std::uint16_t internetChecksum(const unsigned char *bytes, std::size_t size)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        sum += static_cast<std::uint32_t>(bytes[i] << 8 | bytes[i + 1]);
    // An odd last byte counts as the high half of a word padded with zero.
    if (size % 2)
        sum += static_cast<std::uint32_t>(bytes[size - 1] << 8);
    // Carries are added back until none is left. One turn may not do: 0x1FFFE gives 0xFFFF + 1 =
    // 0x10000, which needs a second turn to become 1.
    while (sum >> 16)
        sum = (sum & 0xFFFFu) + (sum >> 16);
    return htons(static_cast<std::uint16_t>(~sum));
}

Socket openSocket(int type, int protocol)
{
    return Socket(::socket(AF_INET, type | SOCK_CLOEXEC, protocol));
}

} // namespace

struct Tping::Private
{
    PingOptions options;
    PingMethod method = PingMethod::TcpConnect;
    Socket icmp;
    int openError = 0; // why the forced method's socket would not open
    // The ICMP field has 16 bits, so a larger process number is cut: 70000 becomes 4464.
    std::uint16_t identifier = static_cast<std::uint16_t>(::getpid());
    std::uint16_t sequence = 0;

    PingReply echo(const std::array<std::uint8_t, 4> &address);
    PingReply connectTo(const std::array<std::uint8_t, 4> &address) const;
    bool isOurReply(const unsigned char *packet, std::size_t size, const std::array<std::uint8_t, 4> &address) const;
};

Tping::Tping(PingOptions options)
    : d(std::make_unique<Private>())
{
    d->options = options;
    // Sets the method only on success. On failure errno is still that of the socket call, since
    // the replaced Socket was empty and closed nothing.
    const auto tryIcmp = [this](PingMethod method, int type) {
        d->icmp = openSocket(type, IPPROTO_ICMP);
        if (!d->icmp.isOpen())
            return false;
        d->method = method;
        ::setsockopt(d->icmp.descriptor(), IPPROTO_IP, IP_TTL, &TimeToLive, sizeof TimeToLive);
        return true;
    };
    switch (options.method) {
    case PingMethod::Automatic:
        // Datagram comes first, and raw is tried only if that fails. Falling through to TCP is not
        // an error here, so openError stays 0.
        if (!tryIcmp(PingMethod::IcmpDatagram, SOCK_DGRAM) && !tryIcmp(PingMethod::IcmpRaw, SOCK_RAW))
            d->method = PingMethod::TcpConnect;
        break;
    case PingMethod::IcmpDatagram:
    case PingMethod::IcmpRaw:
        if (!tryIcmp(options.method, options.method == PingMethod::IcmpDatagram ? SOCK_DGRAM : SOCK_RAW)) {
            // A forced method is kept without a fallback; each ping of a resolved host then
            // reports the stored error.
            d->method = options.method;
            d->openError = errno;
        }
        break;
    case PingMethod::TcpConnect:
        d->method = PingMethod::TcpConnect;
        break;
    }
}

Tping::~Tping() = default;

PingMethod Tping::method() const
{
    return d->method;
}

std::array<std::uint8_t, 4> Tping::ResolveHostAddress(std::string_view host)
{
    // All zeros is the result for a name that does not resolve, and Ping tests for exactly that.
    std::array<std::uint8_t, 4> bytes{};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo *found = nullptr;
    if (::getaddrinfo(std::string(host).c_str(), nullptr, &hints, &found) != 0 || !found)
        return bytes;
    sockaddr_in address{};
    std::memcpy(&address, found->ai_addr, sizeof address);
    ::freeaddrinfo(found);
    std::memcpy(bytes.data(), &address.sin_addr, bytes.size());
    return bytes;
}

PingReply Tping::Ping(std::string_view host)
{
    if (host.empty())
        return {};
    const std::array<std::uint8_t, 4> address = ResolveHostAddress(host);
    if (address == std::array<std::uint8_t, 4>{})
        return {};
    // Tested after the lookup, so an empty or unresolved host gives an empty reply even when the
    // socket failed to open.
    if (d->openError != 0)
        return {{}, pingError(d->openError)};
    return d->method == PingMethod::TcpConnect ? d->connectTo(address) : d->echo(address);
}

PingReply Tping::Private::echo(const std::array<std::uint8_t, 4> &address)
{
    std::array<unsigned char, sizeof(icmphdr) + EchoPayload.size()> packet{};
    icmphdr header{};
    header.type = ICMP_ECHO;
    header.un.echo.id = htons(identifier);
    // Raised before each send, so the first request carries 1. It wraps from 65535 to 0, which
    // does no harm as replies are compared for equality.
    header.un.echo.sequence = htons(++sequence);
    std::memcpy(packet.data(), &header, sizeof header);
    std::memcpy(packet.data() + sizeof header, EchoPayload.data(), EchoPayload.size());
    // The kernel fills in identifier and checksum of a datagram socket's request; a raw socket
    // sends what it is given.
    const std::uint16_t checksum = internetChecksum(packet.data(), packet.size());
    std::memcpy(packet.data() + offsetof(icmphdr, checksum), &checksum, sizeof checksum);

    const sockaddr_in target = socketAddress(address, 0);
    const Clock::time_point start = Clock::now();
    if (::sendto(icmp.descriptor(), packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr *>(&target),
            sizeof target)
        < 0)
        return {{}, pingError(errno)};
    // Fixed once for the whole loop: foreign or late packets are skipped without lengthening the
    // wait.
    const Clock::time_point deadline = start + ReplyTimeout;
    std::array<unsigned char, ReceiveBufferSize> reply{};
    for (;;) {
        if (const std::optional<int> failed = waitFor(icmp, POLLIN, deadline))
            return {{}, pingError(*failed)};
        const ssize_t received = ::recv(icmp.descriptor(), reply.data(), reply.size(), 0);
        if (received < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return {{}, pingError(errno)};
        }
        if (isOurReply(reply.data(), static_cast<std::size_t>(received), address))
            return {"Reply from " + dotted(address) + ": bytes=" + std::to_string(EchoPayload.size())
                    + " time=" + std::to_string(millisecondsSince(start)) + "ms",
                {}};
    }
}

bool Tping::Private::isOurReply(
    const unsigned char *packet, std::size_t size, const std::array<std::uint8_t, 4> &address) const
{
    std::size_t offset = 0;
    if (method == PingMethod::IcmpRaw) {
        // A raw socket sees every ICMP packet with its IP header: our own request on the loopback
        // interface and other programs' replies among them.
        if (size < sizeof(iphdr))
            return false;
        iphdr ip{};
        std::memcpy(&ip, packet, sizeof ip);
        if (std::memcmp(&ip.saddr, address.data(), address.size()) != 0)
            return false;
        // The header length is counted in 32-bit words: 5 means 20 bytes, and the largest value,
        // 15, means 60. The size check below then covers options too.
        offset = std::size_t{ip.ihl} * 4;
    }
    if (size < offset + sizeof(icmphdr))
        return false;
    icmphdr header{};
    std::memcpy(&header, packet + offset, sizeof header);
    // The type test drops our own looped-back request, which has the same identifier and sequence.
    // The sequence test drops a late answer to an earlier ping that timed out.
    if (header.type != ICMP_ECHOREPLY || ntohs(header.un.echo.sequence) != sequence)
        return false;
    // The kernel gives a datagram socket only the replies to its own identifier.
    return method == PingMethod::IcmpDatagram || ntohs(header.un.echo.id) == identifier;
}

PingReply Tping::Private::connectTo(const std::array<std::uint8_t, 4> &address) const
{
    // Non-blocking, so connect returns at once with EINPROGRESS and the deadline governs the wait.
    // The socket closes on every return path.
    const Socket tcp = openSocket(SOCK_STREAM | SOCK_NONBLOCK, IPPROTO_TCP);
    if (!tcp.isOpen())
        return {{}, pingError(errno)};
    ::setsockopt(tcp.descriptor(), IPPROTO_IP, IP_TTL, &TimeToLive, sizeof TimeToLive);
    const sockaddr_in target = socketAddress(address, options.tcpPort);
    const Clock::time_point start = Clock::now();
    if (::connect(tcp.descriptor(), reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0) {
        if (errno != EINPROGRESS)
            return {{}, pingError(errno)};
        if (const std::optional<int> failed = waitFor(tcp, POLLOUT, start + ReplyTimeout))
            return {{}, pingError(*failed)};
        // Writable means the attempt has ended, not that it succeeded. A refused connection shows
        // up here as a non-zero SO_ERROR.
        int error = 0;
        socklen_t size = sizeof error;
        ::getsockopt(tcp.descriptor(), SOL_SOCKET, SO_ERROR, &error, &size);
        if (error != 0)
            return {{}, pingError(error)};
    }
    return {"Reply from " + dotted(address) + ": port " + std::to_string(options.tcpPort)
            + " open time=" + std::to_string(millisecondsSince(start)) + "ms",
        {}};
}

} // namespace uploader
