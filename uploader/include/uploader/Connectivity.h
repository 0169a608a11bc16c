// Whether the workstation can reach the internet: a local address check, then an echo to a few
// well-known public addresses until one answers. The echo is an ICMP echo request where the system
// lets this user send one (an unprivileged ICMP datagram socket, else a raw one, as root has);
// where it lets them do neither (Debian's default for an ordinary user), a TCP connect to the same
// address on port 443 stands in, as an ordinary Windows user may always ping. Everything blocks the
// calling thread for at most half a second per address.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace uploader {

// Built in: the addresses pinged, in order, and the host the failure message names.
extern const std::vector<std::string> PingAddresses;
extern const std::string_view CheckHostName;

// --- The local address

// An IPv4 address of one of the machine's interfaces.
struct InterfaceAddress
{
    std::string interfaceName;
    bool up = false;
    bool loopback = false;
    std::string address; // dotted

    friend bool operator==(const InterfaceAddress &, const InterfaceAddress &) = default;
};

// Every 127.x.x.x address (Debian names its own host 127.0.1.1).
bool isLoopbackAddress(std::string_view dotted);
// The last address of an interface that is up and not loopback; a loopback address only when no
// other is up; empty when there is none.
std::string ChooseLocalAddress(const std::vector<InterfaceAddress> &addresses);
// ChooseLocalAddress over the machine's interfaces (getifaddrs).
std::string GetLocalIPAddress();

// --- The echo

enum class PingMethod {
    Automatic, // the first of the three below that the system allows
    IcmpDatagram, // an unprivileged ICMP socket (net.ipv4.ping_group_range)
    IcmpRaw, // a raw ICMP socket (root, or CAP_NET_RAW)
    TcpConnect, // a TCP connect to the address on `tcpPort`
};

struct PingOptions
{
    PingMethod method = PingMethod::Automatic;
    std::uint16_t tcpPort = 443;
};

// A non-empty result means an answer came (it names the host, the reply's size and the time); an
// error text means the request failed: "Ping Network Error Code : " + the system's error number +
// "\n\r" + its message. Both empty: the host was empty or did not resolve.
struct PingReply
{
    std::string result;
    std::string error;

    friend bool operator==(const PingReply &, const PingReply &) = default;
};

class Tping
{
public:
    // Opens the socket of the method (for Automatic, of the first the system allows).
    explicit Tping(PingOptions options = {});
    ~Tping();
    Tping(const Tping &) = delete;
    Tping &operator=(const Tping &) = delete;

    // The first IPv4 address of a host name or dotted address; all four bytes 0 when it does not
    // resolve.
    static std::array<std::uint8_t, 4> ResolveHostAddress(std::string_view host);

    // One echo request: a 20-character payload, time to live 64, half a second to answer.
    PingReply Ping(std::string_view host);

    // The method in use; a forced one whose socket would not open reports that on every Ping.
    PingMethod method() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// --- The check

using Pinger = std::function<PingReply(const std::string &address)>;

struct ConnectivityCheck
{
    std::function<std::string()> localAddress = GetLocalIPAddress;
    std::vector<std::string> addresses = PingAddresses;
    PingOptions pingOptions;
    // Replaces the Tping the check would make with `pingOptions`.
    Pinger ping;
};

struct ConnectivityResult
{
    bool connected = false;
    std::string message; // why not, when not connected
};

// No local address other than a loopback one fails at once, naming the address ("N/A" for none).
// Otherwise the addresses are pinged in order until one answers; when none does, the message names
// CheckHostName and the last error text.
ConnectivityResult CheckInternetConnection(const ConnectivityCheck &check = {});

} // namespace uploader
