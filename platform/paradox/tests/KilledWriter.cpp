// The writer the crash tests kill: killed_writer TABLE JOURNAL-FOLDER FIRST-STEP WRITES
// makes the steps of WriterSteps.h from FIRST-STEP on, writing one byte to its standard output
// after each, and kills itself just before its WRITES-th write to a file (counting from 0).
// Its own program, started afresh each time: a fork of the test would copy the test's whole
// sanitizer state, which costs far more than the writer's work.
#include "WriterSteps.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <exception>
#include <unistd.h>

namespace {

std::atomic<long> writesBeforeKill{-1};

} // namespace

// Every byte the codec puts into a file goes through pwrite: this one, in front of the C
// library's, stops the change just before any one of its writes.
extern "C" ssize_t pwrite(int fd, const void *data, size_t length, off_t offset)
{
    using Write = ssize_t (*)(int, const void *, size_t, off_t);
    static const auto next = reinterpret_cast<Write>(::dlsym(RTLD_NEXT, "pwrite"));
    if (writesBeforeKill.fetch_sub(1) == 0)
        ::kill(::getpid(), SIGKILL);
    return next(fd, data, length, offset);
}

// A kill, unlike a power cut, loses nothing that was written and not flushed: the flushes of a
// writer that is always killed would only cost time.
extern "C" int fdatasync(int)
{
    return 0;
}

int main(int argc, char *argv[])
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: killed_writer TABLE JOURNAL-FOLDER FIRST-STEP WRITES\n");
        return 2;
    }
    try {
        paradox::OpenOptions options;
        options.journalFolder = argv[2];
        paradox::Table table = paradox::Table::open(argv[1], options);
        paradox::test::Rows rows = paradox::test::rowsOf(table);
        writesBeforeKill = std::atol(argv[4]);
        for (int j = std::atoi(argv[3]);; ++j) {
            const paradox::test::Change change = paradox::test::plannedChange(rows, j);
            paradox::test::applyToTable(table, change);
            paradox::test::applyToRows(rows, change);
            if (::write(STDOUT_FILENO, "+", 1) != 1)
                return 3;
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "killed_writer: %s\n", error.what());
        return 1;
    }
}
