// Another user of the office, for the tests of the shared folders: what that user plants there
// (a link to the tester's private file, a pipe, a file swapped for a link) is done in a child
// process that has taken the user id of "nobody", with nothing but the write access the folder
// gives every user. Only a test run as root can take another user's id; elsewhere the tests skip.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <pwd.h>
#include <stdexcept>
#include <string>

namespace claimdb {

// Why the tests cannot act as another user here; nothing when they can.
inline std::optional<std::string> otherUserUnavailable()
{
    if (::geteuid() != 0)
        return "acting as another user needs root, to take the id of nobody";
    if (::getpwnam("nobody") == nullptr)
        return "this system has no user nobody";
    return std::nullopt;
}

// Opens the folder to every user, as the office's shared folders are.
inline void shareWithEveryone(const std::filesystem::path &folder)
{
    std::filesystem::permissions(folder, std::filesystem::perms::all);
}

// Runs `work` as nobody in a child process and waits for it. Raises when it failed.
// REQUIRES: !otherUserUnavailable().
inline void asOtherUser(const std::function<void()> &work)
{
    const passwd *nobody = ::getpwnam("nobody");
    if (nobody == nullptr)
        throw std::runtime_error("no user nobody");
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("cannot start the other user's process");
    if (child == 0) {
        int code = 0;
        if (::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(2);
        try {
            work();
        } catch (const std::exception &) {
            code = 1;
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the other user's step failed");
}

// A private file of the tester's: mode 0600 in a folder of mode 0700, which no other user may
// read. Removed with its folder.
class PrivateFile
{
public:
    explicit PrivateFile(const std::string &content)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "victim-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a private folder");
        m_folder = pattern;
        m_file = m_folder / "secret.cnf";
        const int fd = ::open(m_file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 || ::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()))
            throw std::runtime_error("cannot write the private file");
        ::close(fd);
    }
    PrivateFile(const PrivateFile &) = delete;
    PrivateFile &operator=(const PrivateFile &) = delete;
    ~PrivateFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    const std::filesystem::path &path() const { return m_file; }

    std::string content() const
    {
        std::string bytes;
        const int fd = ::open(m_file.c_str(), O_RDONLY | O_CLOEXEC);
        char buffer[4096];
        for (ssize_t got; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(got));
        if (fd >= 0)
            ::close(fd);
        return bytes;
    }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_file;
};

} // namespace claimdb
