// The local HTTPS stand-in of the claim exchange service (exchange_server.py) for tests: started on
// 127.0.0.1 with a reply script, it records every request it receives.
#pragma once

#include <net/Json.h>

#include <QProcess>
#include <QTemporaryDir>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace net::testing {

// The test certificates, made once per test run: "ca.pem" is the CA the client trusts; the leaves
// "good" (127.0.0.1, localhost), "othername" (another name, same CA), "unknownca" (127.0.0.1,
// another CA).
const std::filesystem::path &certificateFolder();
std::filesystem::path testCaFile();

class ExchangeServer
{
public:
    // `script`: path -> list of replies (see exchange_server.py).
    explicit ExchangeServer(const Json &script, std::string_view leaf = "good");
    ~ExchangeServer();
    ExchangeServer(const ExchangeServer &) = delete;
    ExchangeServer &operator=(const ExchangeServer &) = delete;

    int port() const { return m_port; }
    std::string url(std::string_view path, std::string_view host = "127.0.0.1") const;

    // Waits until the server says it holds a reply, then lets it go on.
    void release();
    // The two halves of release, for a test that acts while the reply is held.
    void waitUntilHeld();
    void letGo();
    // Ends the server: its port is closed from then on.
    void stop();

    // The requests received so far, oldest first.
    std::vector<Json> receipts() const;

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
};

// A scratch file with the given bytes.
std::filesystem::path writeFile(const QTemporaryDir &folder, std::string_view name, std::string_view bytes);
std::string sha256Hex(std::string_view bytes);

} // namespace net::testing
