/*
 * Decides whether the machine has a usable IPv4 address and whether one of several hosts answers a
 * ping, and words the message for either failure. The check has two stages: no address, or a
 * loopback one, ends it before any ping is sent. The caller hands in the address source and may
 * hand in the ping; without one, a Tping made for the call does the work.
 */
#include "uploader/Connectivity.h"

#include <cstring>
#include <memory>
#include <optional>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace uploader {

namespace {

struct InterfaceListDeleter
{
    void operator()(ifaddrs *list) const { ::freeifaddrs(list); }
};

std::vector<InterfaceAddress> machineAddresses()
{
    ifaddrs *raw = nullptr;
    if (::getifaddrs(&raw) != 0)
        return {};
    const std::unique_ptr<ifaddrs, InterfaceListDeleter> list(raw);
    std::vector<InterfaceAddress> addresses;
    for (const ifaddrs *entry = list.get(); entry; entry = entry->ifa_next) {
        // An interface without an address has a null ifa_addr, so that test must come before the
        // family is read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        sockaddr_in address{};
        // Copied rather than cast, because a sockaddr pointer need not be aligned or typed for
        // reading as sockaddr_in.
        std::memcpy(&address, entry->ifa_addr, sizeof address);
        char dotted[INET_ADDRSTRLEN] = {};
        if (!::inet_ntop(AF_INET, &address.sin_addr, dotted, sizeof dotted))
            continue;
        addresses.push_back({entry->ifa_name ? entry->ifa_name : "", (entry->ifa_flags & IFF_UP) != 0,
            (entry->ifa_flags & IFF_LOOPBACK) != 0, dotted});
    }
    return addresses;
}

std::string noInterfaceMessage(const std::string &address)
{
    return "The system could not detect a valid network interface.\r\nPlease verify your network interface and try "
           "again.\r\nLocal IP Address detected : "
        + address;
}

std::string noAnswerMessage(const std::string &detail)
{
    return "The system tried to verify internet connectivity.\r\nChecked connection to \"" + std::string(CheckHostName)
        + "\" failed.\r\n\r\n" + detail + "\r\n" + "\r\n" + "Please verify your internet connection and try again.";
}

} // namespace

bool isLoopbackAddress(std::string_view dotted)
{
    return dotted.substr(0, 4) == "127.";
}

std::string ChooseLocalAddress(const std::vector<InterfaceAddress> &addresses)
{
    std::string chosen;
    std::string loopback;
    for (const InterfaceAddress &entry : addresses) {
        if (!entry.up)
            continue;
        if (entry.loopback || isLoopbackAddress(entry.address))
            loopback = entry.address;
        else
            chosen = entry.address;
    }
    return chosen.empty() ? loopback : chosen;
}

std::string GetLocalIPAddress()
{
    return ChooseLocalAddress(machineAddresses());
}

ConnectivityResult CheckInternetConnection(const ConnectivityCheck &check)
{
    std::string address = check.localAddress ? check.localAddress() : std::string();
    if (address.empty())
        address = "N/A";
    if (address == "N/A" || isLoopbackAddress(address))
        return {false, noInterfaceMessage(address)};

    // Declared outside the branch because the lambda refers to it and is called in the loop
    // further down.
    std::optional<Tping> ownPinger;
    Pinger ping = check.ping;
    if (!ping) {
        ownPinger.emplace(check.pingOptions);
        ping = [&ownPinger](const std::string &host) { return ownPinger->Ping(host); };
    }
    // Every address is tried until one answers: one failing public host says little about the
    // network, and the last failure is the one the message shows.
    std::string lastError;
    for (const std::string &host : check.addresses) {
        const PingReply reply = ping(host);
        if (!reply.result.empty())
            return {true, {}};
        if (!reply.error.empty())
            lastError = reply.error;
    }
    return {false, noAnswerMessage(lastError)};
}

} // namespace uploader
