// The claim printer with the document printouts, killed on purpose by the kill tests. With
// KILLED_PRINTER_PATHS set it counts the changes it makes to files whose path holds that text, in
// any letter case (a write, a flush, a rename, a link, a removal, a cut), and kills itself with
// SIGKILL just before the change numbered KILLED_PRINTER_STEP, counting from 0. A run that makes
// fewer changes ends as the claim printer does. Without the variables it is the claim printer.
#include <documents/DocumentPrintKinds.h>
#include <printing/TCmdLineRQXPrinter.h>

#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/sendfile.h>
#include <unistd.h>

namespace {

struct KillPlan
{
    std::string paths; // lower case; empty: nothing is counted
    std::atomic<long> changesBeforeKill{-1};

    KillPlan()
    {
        const char *counted = std::getenv("KILLED_PRINTER_PATHS");
        const char *step = std::getenv("KILLED_PRINTER_STEP");
        if (!counted || !*counted || !step)
            return;
        paths = lowered(counted);
        changesBeforeKill = std::atol(step);
    }

    static std::string lowered(std::string text)
    {
        for (char &c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }
};

KillPlan &plan()
{
    static KillPlan planned;
    return planned;
}

bool isCounted(const char *path)
{
    const KillPlan &planned = plan();
    return !planned.paths.empty() && path && KillPlan::lowered(path).find(planned.paths) != std::string::npos;
}

std::string pathOf(int descriptor)
{
    char name[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    const ssize_t length = ::readlink(link.c_str(), name, sizeof name - 1);
    return length > 0 ? std::string(name, static_cast<std::size_t>(length)) : std::string();
}

void beforeChange(const char *path, const char *otherPath = nullptr)
{
    if ((isCounted(path) || isCounted(otherPath)) && plan().changesBeforeKill.fetch_sub(1) == 0)
        ::kill(::getpid(), SIGKILL);
}

void beforeChangeOf(int descriptor)
{
    if (!plan().paths.empty())
        beforeChange(pathOf(descriptor).c_str());
}

template <typename Function> Function next(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

// In front of the C library's: every change a run makes to a file goes through one of these.
extern "C" {

ssize_t write(int fd, const void *data, size_t length)
{
    static const auto real = next<ssize_t (*)(int, const void *, size_t)>("write");
    beforeChangeOf(fd);
    return real(fd, data, length);
}

ssize_t pwrite(int fd, const void *data, size_t length, off_t offset)
{
    static const auto real = next<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    beforeChangeOf(fd);
    return real(fd, data, length, offset);
}

ssize_t pwrite64(int fd, const void *data, size_t length, off64_t offset)
{
    static const auto real = next<ssize_t (*)(int, const void *, size_t, off64_t)>("pwrite64");
    beforeChangeOf(fd);
    return real(fd, data, length, offset);
}

ssize_t sendfile(int out, int in, off_t *offset, size_t count)
{
    static const auto real = next<ssize_t (*)(int, int, off_t *, size_t)>("sendfile");
    beforeChangeOf(out);
    return real(out, in, offset, count);
}

ssize_t copy_file_range(int in, off64_t *inOffset, int out, off64_t *outOffset, size_t length, unsigned flags)
{
    static const auto real = next<ssize_t (*)(int, off64_t *, int, off64_t *, size_t, unsigned)>("copy_file_range");
    beforeChangeOf(out);
    return real(in, inOffset, out, outOffset, length, flags);
}

int ftruncate(int fd, off_t length)
{
    static const auto real = next<int (*)(int, off_t)>("ftruncate");
    beforeChangeOf(fd);
    return real(fd, length);
}

int fsync(int fd)
{
    static const auto real = next<int (*)(int)>("fsync");
    beforeChangeOf(fd);
    return real(fd);
}

int fdatasync(int fd)
{
    static const auto real = next<int (*)(int)>("fdatasync");
    beforeChangeOf(fd);
    return real(fd);
}

int rename(const char *from, const char *to)
{
    static const auto real = next<int (*)(const char *, const char *)>("rename");
    beforeChange(from, to);
    return real(from, to);
}

int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned flags)
{
    static const auto real = next<int (*)(int, const char *, int, const char *, unsigned)>("renameat2");
    beforeChange(from, to);
    return real(fromFolder, from, toFolder, to, flags);
}

int link(const char *from, const char *to)
{
    static const auto real = next<int (*)(const char *, const char *)>("link");
    beforeChange(from, to);
    return real(from, to);
}

int unlink(const char *path)
{
    static const auto real = next<int (*)(const char *)>("unlink");
    beforeChange(path);
    return real(path);
}

int remove(const char *path)
{
    static const auto real = next<int (*)(const char *)>("remove");
    beforeChange(path);
    return real(path);
}

} // extern "C"

int main(int argc, char **argv)
{
    return printing::RunClaimPrinter(argc, argv, documents::RegisterDocumentPrintKinds);
}
