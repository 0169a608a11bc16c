// A private folder per test, removed afterwards, the one QCoreApplication the Qt sockets need and how
// long a test waits on them.
#pragma once

#include <QCoreApplication>

#include <filesystem>
#include <stdexcept>
#include <stdlib.h>
#include <string>

namespace ipc::testing {

constexpr int WaitLimit = 30000; // milliseconds: guards a hung test, measures nothing

inline void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "ipc_tests";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *application = new QCoreApplication(argc, argv);
    (void)application;
}

class TestFolder
{
public:
    TestFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ipc-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~TestFolder() { std::filesystem::remove_all(m_path); }
    TestFolder(const TestFolder &) = delete;
    TestFolder &operator=(const TestFolder &) = delete;

    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace ipc::testing
