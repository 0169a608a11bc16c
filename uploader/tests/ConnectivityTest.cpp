// The connectivity check with its addresses and pinger replaced, and the pinger itself against
// 127.0.0.1 only: CI has no network.
#include "uploader/Connectivity.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct LocalAddressCase
{
    const char *name;
    std::vector<uploader::InterfaceAddress> addresses;
    const char *expected;
};

const LocalAddressCase localAddressCases[] = {
    {"OnlyLoopback", {{"lo", true, true, "127.0.0.1"}}, "127.0.0.1"},
    {"TheLastOtherThanLoopback",
        {{"lo", true, true, "127.0.0.1"}, {"eth0", true, false, "192.0.2.2"}, {"eth1", true, false, "198.51.100.7"},
            {"lo", true, true, "127.0.0.2"}},
        "198.51.100.7"},
    {"DownInterfacesCountNot", {{"lo", true, true, "127.0.0.1"}, {"eth0", false, false, "192.0.2.2"}}, "127.0.0.1"},
    // Debian gives its host name 127.0.1.1, which is no way out either.
    {"EveryAddressOf127IsLoopback", {{"eth0", true, false, "127.0.1.1"}}, "127.0.1.1"},
    {"None", {}, ""},
};

class LocalAddressTest : public testcases::TestWithCase<LocalAddressCase>
{
};

CASE_TEST(LocalAddressTest, IsTheLastAddressThatLeadsOut)
{
    EXPECT_EQ(uploader::ChooseLocalAddress(GetParam().addresses), GetParam().expected);
}

INSTANTIATE_CASES(Interfaces, LocalAddressTest, localAddressCases,
    [](const testing::TestParamInfo<LocalAddressCase> &row) { return std::string(row.param.name); });

const std::string noInterfaceText =
    "The system could not detect a valid network interface.\r\nPlease verify your network "
    "interface and try again.\r\nLocal IP Address detected : ";

std::string noAnswerText(const std::string &detail)
{
    return "The system tried to verify internet connectivity.\r\nChecked connection to \""
        + std::string(uploader::CheckHostName) + "\" failed.\r\n\r\n" + detail
        + "\r\n\r\nPlease verify your internet connection and try again.";
}

const std::vector<std::string> testAddresses = {"127.0.0.11", "127.0.0.12", "127.0.0.13"};

struct CheckCase
{
    const char *name;
    const char *localAddress;
    std::vector<uploader::PingReply> replies; // by address, in order
    std::vector<std::string> expectedPinged;
    bool expectedConnected;
    std::string expectedMessage;
};

const uploader::PingReply answeredPing{"Reply from 127.0.0.12: bytes=20 time=1ms", ""};
const uploader::PingReply refusedPing{"", "Ping Network Error Code : 111\n\rConnection refused"};
const uploader::PingReply timedOutPing{"", "Ping Network Error Code : 110\n\rConnection timed out"};
const uploader::PingReply unresolvedPing{"", ""};

const CheckCase checkCases[] = {
    {"OnlyOnLoopback", "127.0.0.1", {}, {}, false, noInterfaceText + "127.0.0.1"},
    {"DebianHostAddress", "127.0.1.1", {}, {}, false, noInterfaceText + "127.0.1.1"},
    {"NoAddress", "", {}, {}, false, noInterfaceText + "N/A"},
    {"FirstAnswerEndsTheWalk", "192.0.2.2", {answeredPing, timedOutPing, timedOutPing}, {"127.0.0.11"}, true, ""},
    {"AFailureGoesOnToTheNext", "192.0.2.2", {refusedPing, answeredPing, timedOutPing}, {"127.0.0.11", "127.0.0.12"},
        true, ""},
    {"NoneAnswering", "192.0.2.2", {refusedPing, timedOutPing, unresolvedPing}, testAddresses, false,
        noAnswerText("Ping Network Error Code : 110\n\rConnection timed out")},
};

class ConnectivityCheckTest : public testcases::TestWithCase<CheckCase>
{
};

CASE_TEST(ConnectivityCheckTest, PingsUntilOneAnswers)
{
    std::vector<std::string> pinged;
    uploader::ConnectivityCheck check;
    check.localAddress = [] { return std::string(GetParam().localAddress); };
    check.addresses = testAddresses;
    check.ping = [&pinged](const std::string &address) {
        pinged.push_back(address);
        return GetParam().replies.at(pinged.size() - 1);
    };
    const uploader::ConnectivityResult result = uploader::CheckInternetConnection(check);
    EXPECT_EQ(pinged, GetParam().expectedPinged);
    EXPECT_EQ(result.connected, GetParam().expectedConnected);
    EXPECT_EQ(result.message, GetParam().expectedMessage);
}

INSTANTIATE_CASES(Walks, ConnectivityCheckTest, checkCases,
    [](const testing::TestParamInfo<CheckCase> &row) { return std::string(row.param.name); });

TEST(TpingTest, AnEchoRequestTo127001IsAnswered)
{
    uploader::Tping ping;
    if (ping.method() == uploader::PingMethod::TcpConnect)
        GTEST_SKIP() << "the system opens no ICMP socket for this user";
    const uploader::PingReply reply = ping.Ping("127.0.0.1");
    EXPECT_NE(reply.result, "");
    EXPECT_EQ(reply.error, "");
}

TEST(TpingTest, AnEmptyOrUnresolvableHostSendsNothing)
{
    uploader::Tping ping({uploader::PingMethod::TcpConnect, 9});
    EXPECT_EQ(ping.Ping(""), uploader::PingReply{});
    EXPECT_EQ(uploader::Tping::ResolveHostAddress("no-such-host.invalid"), (std::array<std::uint8_t, 4>{}));
    EXPECT_EQ(ping.Ping("no-such-host.invalid"), uploader::PingReply{});
    EXPECT_EQ(uploader::Tping::ResolveHostAddress("127.0.0.1"), (std::array<std::uint8_t, 4>{127, 0, 0, 1}));
}

// A listening TCP socket on 127.0.0.1 with a port of the system's choosing.
class Listener
{
public:
    explicit Listener(int backlog)
    {
        m_descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_descriptor, reinterpret_cast<sockaddr *>(&address), size) != 0
            || ::listen(m_descriptor, backlog) != 0
            || ::getsockname(m_descriptor, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            throw std::runtime_error(std::string("cannot listen on 127.0.0.1: ") + std::strerror(errno));
        m_port = ntohs(address.sin_port);
    }
    ~Listener()
    {
        close();
        if (m_waiting >= 0)
            ::close(m_waiting);
    }
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;

    std::uint16_t port() const { return m_port; }
    void close()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = -1;
    }

    // Connects without the listener ever accepting: the connection waits in its backlog.
    void fillBacklogWithOne()
    {
        m_waiting = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(m_port);
        if (::connect(m_waiting, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            throw std::runtime_error(std::string("cannot fill the backlog: ") + std::strerror(errno));
    }

private:
    int m_descriptor = -1;
    int m_waiting = -1;
    std::uint16_t m_port = 0;
};

enum class ListenerState { Answering, Closed, BacklogFull };

struct TcpCase
{
    const char *name;
    ListenerState state;
    int expectedError; // 0: an answer
};

const TcpCase tcpCases[] = {
    {"Answer", ListenerState::Answering, 0},
    {"Refusal", ListenerState::Closed, ECONNREFUSED},
    // With its backlog full the listener drops the connection request: no answer within the time.
    {"Silence", ListenerState::BacklogFull, ETIMEDOUT},
};

class TcpFallbackTest : public testcases::TestWithCase<TcpCase>
{
};

CASE_TEST(TcpFallbackTest, AConnectToPort443StandsInForTheEcho)
{
    Listener listener(0);
    if (GetParam().state == ListenerState::Closed)
        listener.close();
    if (GetParam().state == ListenerState::BacklogFull)
        listener.fillBacklogWithOne();

    uploader::Tping ping({uploader::PingMethod::TcpConnect, listener.port()});
    EXPECT_EQ(ping.method(), uploader::PingMethod::TcpConnect);
    const uploader::PingReply reply = ping.Ping("127.0.0.1");
    if (GetParam().expectedError == 0) {
        EXPECT_NE(reply.result, "");
        EXPECT_EQ(reply.error, "");
    } else {
        EXPECT_EQ(reply.result, "");
        EXPECT_EQ(reply.error,
            "Ping Network Error Code : " + std::to_string(GetParam().expectedError) + "\n\r"
                + (GetParam().expectedError == ECONNREFUSED ? "Connection refused" : "Connection timed out"));
    }
}

INSTANTIATE_CASES(Listeners, TcpFallbackTest, tcpCases,
    [](const testing::TestParamInfo<TcpCase> &row) { return std::string(row.param.name); });

} // namespace
