#include "files/ChangeMarker.h"

#include "FileLocks.h"
#include "files/Durable.h"
#include "files/Paths.h"
#include "files/PrivateFolder.h"

#include <text/Errors.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>

namespace files {

namespace fs = std::filesystem;

namespace {

constexpr int NoteNameAttempts = 16;
constexpr std::string_view RunLine = "run=";
constexpr std::string_view TextLine = "text=";

// The workstation's name as a file name holds it; the notes of each workstation go by it.
std::string workstationName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return "unknown";
    std::string safe(name);
    for (char &c : safe) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!plain)
            c = '_';
    }
    return safe.empty() ? "unknown" : safe;
}

// Notes are named kind.workstation.unique: a note cut short before it names anything still says
// whose it is.
std::string notePrefix(std::string_view kind)
{
    return std::string(kind) + "." + workstationName() + ".";
}

std::string uniqueNotePart()
{
    thread_local std::mt19937_64 generator{std::random_device{}()};
    char unique[17];
    std::snprintf(unique, sizeof unique, "%016llx", static_cast<unsigned long long>(generator()));
    return unique;
}

// "run=<folder>\ntext=<length>\n" and the text: the length says whether the note was written whole.
std::string noteContent(const fs::path &runFolder, std::string_view text)
{
    const std::string run = runFolder.string();
    if (run.find('\n') != std::string::npos)
        throw platform::FileError("Cannot note a change of a run whose folder name holds a line break: " + run);
    return std::string(RunLine) + run + "\n" + std::string(TextLine) + std::to_string(text.size()) + "\n"
        + std::string(text);
}

struct NoteContent
{
    fs::path runFolder;
    std::string text;
};

// Nothing for a note cut short.
std::optional<NoteContent> parseNote(std::string_view bytes)
{
    const std::size_t runEnd = bytes.find('\n');
    if (runEnd == std::string_view::npos || !bytes.starts_with(RunLine))
        return std::nullopt;
    const std::string_view run = bytes.substr(RunLine.size(), runEnd - RunLine.size());
    const std::string_view rest = bytes.substr(runEnd + 1);
    const std::size_t lengthEnd = rest.find('\n');
    if (lengthEnd == std::string_view::npos || !rest.starts_with(TextLine))
        return std::nullopt;
    std::size_t length = 0;
    const char *first = rest.data() + TextLine.size();
    const char *last = rest.data() + lengthEnd;
    const auto [end, error] = std::from_chars(first, last, length);
    if (error != std::errc() || end != last || rest.size() - lengthEnd - 1 != length)
        return std::nullopt;
    return NoteContent{fs::path(std::string(run)), std::string(rest.substr(lengthEnd + 1))};
}

void writeWhole(int descriptor, std::string_view bytes, const fs::path &file)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count =
            ::pwrite(descriptor, bytes.data() + written, bytes.size() - written, static_cast<off_t>(written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            const int error = count < 0 ? errno : ENOSPC;
            throw platform::FileError("Cannot write " + displayName(file) + ": " + std::strerror(error));
        }
        written += static_cast<std::size_t>(count);
    }
}

std::string readWhole(int descriptor)
{
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::pread(descriptor, buffer, sizeof buffer, static_cast<off_t>(bytes.size()));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

bool isRegularFile(int descriptor)
{
    struct stat status = {};
    return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

// Reads the note under its lock; nothing when it went meanwhile or is no note.
std::optional<ChangeNote> readNote(const fs::path &file)
{
    const int descriptor = openLockFile(file, LockFileCreation::OpenOnly);
    if (descriptor < 0)
        return std::nullopt;
    if (!isRegularFile(descriptor)) {
        ::close(descriptor);
        return std::nullopt;
    }
    const bool lockTaken = lockDescriptor(descriptor, LockWait::DontWait);
    const bool stillThere = isLinkedAt(descriptor, file);
    const std::optional<NoteContent> content = parseNote(readWhole(descriptor));
    ::close(descriptor);
    if (!stillThere)
        return std::nullopt;
    ChangeNote note{file, content ? content->text : std::string(), lockTaken};
    // A note whose lock was let go while its run goes on (the change could not be undone) waits
    // for the end of that run.
    if (note.runEnded && content && !content->runFolder.empty() && PrivateFolder::isInUse(content->runFolder))
        note.runEnded = false;
    return note;
}

} // namespace

ChangeMarker::ChangeMarker(
    const fs::path &folder, std::string_view kind, const fs::path &runFolder, std::string_view text)
{
    const std::string content = noteContent(runFolder, text);
    std::error_code folderError;
    fs::create_directories(folder, folderError);
    if (folderError)
        throw platform::FileError("Cannot make " + displayName(folder) + ": " + folderError.message());
    const std::string prefix = notePrefix(kind);
    for (int attempt = 0; attempt < NoteNameAttempts; ++attempt) {
        const fs::path file = folder / (prefix + uniqueNotePart());
        const int descriptor = openLockFile(file, LockFileCreation::CreateNew, 0600);
        if (descriptor < 0 && errno == EEXIST)
            continue;
        if (descriptor < 0) {
            const int error = errno;
            throw platform::FileError("Cannot make the note " + displayName(file) + ": " + std::strerror(error));
        }
        // Another run that looked for notes of dead runs took this one, still empty, for such a
        // note and removes it: a fresh name starts over.
        if (!lockDescriptor(descriptor, LockWait::DontWait) || !isLinkedAt(descriptor, file)) {
            ::close(descriptor);
            continue;
        }
        try {
            writeWhole(descriptor, content, file);
            syncFile(file);
            syncFolder(folder);
        } catch (const platform::FileError &) {
            ::unlink(file.c_str());
            ::close(descriptor);
            throw;
        }
        m_file = file;
        m_descriptor = descriptor;
        return;
    }
    throw platform::FileError("Cannot make a note in " + displayName(folder) + ": every name tried was taken");
}

ChangeMarker::~ChangeMarker()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

void ChangeMarker::remove()
{
    if (m_descriptor < 0)
        return;
    // Removed while held, so that no run takes it for a dead run's note meanwhile.
    ::unlink(m_file.c_str());
    ::close(m_descriptor);
    m_descriptor = -1;
}

std::vector<ChangeNote> findChangeNotes(const fs::path &folder, std::string_view kind)
{
    const std::string prefix = notePrefix(kind);
    std::vector<ChangeNote> notes;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->path().filename().string().starts_with(prefix))
            continue;
        if (std::optional<ChangeNote> note = readNote(it->path()))
            notes.push_back(std::move(*note));
    }
    return notes;
}

void removeChangeNote(const ChangeNote &note)
{
    // Under the note's lock and only as it was found: a run that was just making this name when it
    // was found, cut short, may hold it by now with its change made.
    const int descriptor = openLockFile(note.file, LockFileCreation::OpenOnly);
    if (descriptor < 0)
        return;
    if (lockDescriptor(descriptor, LockWait::DontWait) && isLinkedAt(descriptor, note.file)) {
        const std::optional<NoteContent> content = parseNote(readWhole(descriptor));
        if ((content ? content->text : std::string()) == note.text)
            ::unlink(note.file.c_str());
    }
    ::close(descriptor);
}

} // namespace files
