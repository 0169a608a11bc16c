// A run of the program in a child process, for the tests of what a killed run leaves: the child
// makes what a run holds (a private folder, a lock, a note), reports it to the test through a pipe
// and then holds it until the test kills it with SIGKILL, as a run is killed, or lets it go on to
// its end.
#pragma once

#include <csignal>
#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class ChildRun
{
public:
    // `work(report)` runs in the child; report(text) hands the text to the test and returns only
    // when the test calls finish(). The child ends with 0 when work returned, 1 when it threw.
    using Report = std::function<void(const std::string &text)>;

    explicit ChildRun(const std::function<void(const Report &report)> &work)
    {
        int toTest[2];
        int toChild[2];
        if (::pipe(toTest) != 0 || ::pipe(toChild) != 0)
            throw std::runtime_error("pipe");
        m_child = ::fork();
        if (m_child == 0) {
            ::close(toTest[0]);
            ::close(toChild[1]);
            runChild(work, toTest[1], toChild[0]);
        }
        ::close(toTest[1]);
        ::close(toChild[0]);
        m_goOn = toChild[1];
        char byte = 0;
        while (::read(toTest[0], &byte, 1) == 1 && byte != '\n')
            m_reported += byte;
        ::close(toTest[0]);
    }

    ~ChildRun()
    {
        if (m_child > 0)
            kill();
        if (m_goOn >= 0)
            ::close(m_goOn);
    }

    ChildRun(const ChildRun &) = delete;
    ChildRun &operator=(const ChildRun &) = delete;

    // What the child reported; empty when it ended or failed first.
    const std::string &reported() const { return m_reported; }

    void kill()
    {
        ::kill(m_child, SIGKILL);
        ::waitpid(m_child, nullptr, 0);
        m_child = -1;
    }

    // Lets the child go on to its end; its exit code.
    int finish()
    {
        ::close(m_goOn);
        m_goOn = -1;
        int status = 0;
        ::waitpid(m_child, &status, 0);
        m_child = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    [[noreturn]] static void runChild(const std::function<void(const Report &)> &work, int toTest, int fromTest)
    {
        int code = 0;
        try {
            work([&](const std::string &text) {
                const std::string line = text + "\n";
                if (::write(toTest, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                    ::_exit(3);
                char byte = 0;
                while (::read(fromTest, &byte, 1) == 1) {}
            });
        } catch (const std::exception &error) {
            std::fprintf(stderr, "child: %s\n", error.what());
            code = 1;
        }
        ::_exit(code);
    }

    pid_t m_child = -1;
    int m_goOn = -1;
    std::string m_reported;
};
