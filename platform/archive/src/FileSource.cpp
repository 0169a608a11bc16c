/*
 * Feeds files from disk to libzip while holding a descriptor only between its open and close
 * commands. describeFile notes size, time and attributes when a file is added, and the callback
 * answers from that record before the file is opened. openFileAgain then fetches the file through
 * the caller's opener, and reads go by the source's own offset. When opening fails, libzip learns
 * only that it failed; the reason stays in the FileSource for ZipWriter::close to act on.
 */
#include "FileSource.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace archive {

namespace {

// The system error is passed in, since a short buffer or an unsupported command has no errno of
// its own.
std::int64_t fail(FileSource &source, int zipError, int systemError)
{
    zip_error_set(&source.error, zipError, systemError);
    return -1;
}

template <typename Value> std::int64_t copyOut(FileSource &source, const Value &value, void *data, zip_uint64_t length)
{
    if (length < sizeof(Value))
        return fail(source, ZIP_ER_INVAL, 0);
    std::memcpy(data, &value, sizeof(Value));
    return sizeof(Value);
}

// The file to its end, whatever its size was when it was added: a file replaced since by a longer
// one is taken whole, and libzip records what it read.
std::int64_t readNext(FileSource &source, void *data, zip_uint64_t length)
{
    ssize_t got = -1;
    do
        got = ::pread(source.opened->descriptor(), data, length, static_cast<off_t>(source.offset));
    while (got < 0 && errno == EINTR);
    if (got < 0)
        return fail(source, ZIP_ER_READ, errno);
    // At the end of the file pread gives 0, which leaves the offset alone and tells libzip that
    // the data is over.
    source.offset += static_cast<std::uint64_t>(got);
    return got;
}

std::int64_t seek(FileSource &source, void *data, zip_uint64_t length)
{
    // Measured against the size noted by describeFile, the same one the stat command reports.
    const zip_int64_t target = zip_source_seek_compute_offset(source.offset, source.stat.size, data, length,
                                                              &source.error);
    if (target < 0)
        return -1;
    source.offset = static_cast<std::uint64_t>(target);
    return 0;
}

zip_int64_t fileSourceCallback(void *userdata, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    FileSource &source = *static_cast<FileSource *>(userdata);
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        // What libzip's own source of a regular file supports.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS,
            ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
    case ZIP_SOURCE_STAT:
        return copyOut(source, source.stat, data, length);
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES:
        return copyOut(source, source.attributes, data, length);
    case ZIP_SOURCE_OPEN:
        return openFileAgain(source) ? 0 : -1;
    case ZIP_SOURCE_READ:
        return readNext(source, data, length);
    case ZIP_SOURCE_SEEK:
        return seek(source, data, length);
    case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(source.offset);
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        // Also done on free, so the descriptor goes even if no close came before.
        source.opened.reset();
        return 0;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source.error, data, length);
    default:
        return fail(source, ZIP_ER_OPNOTSUPP, 0);
    }
}

} // namespace

bool describeFile(FileSource &source, int descriptor, zip_error_t *error)
{
    // libzip's source closes the stream it is given: it gets a descriptor of its own.
    const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    FILE *stream = copy >= 0 ? ::fdopen(copy, "rb") : nullptr;
    if (!stream) {
        // Set before the copy is closed, as close may overwrite errno.
        zip_error_set(error, ZIP_ER_OPEN, errno);
        if (copy >= 0)
            ::close(copy);
        return false;
    }
    // Start 0 and length -1 mean the whole file. Once this succeeds the source owns the stream and
    // freeing it closes the stream; until then fclose has to.
    zip_source_t *described = zip_source_filep_create(stream, 0, -1, error);
    if (!described) {
        std::fclose(stream);
        return false;
    }
    const bool done = zip_source_stat(described, &source.stat) == 0
        && zip_source_get_file_attributes(described, &source.attributes) == 0;
    // The error lives inside the described source, so its codes are copied out before that is
    // freed.
    if (!done)
        zip_error_set(error, zip_error_code_zip(zip_source_error(described)),
                      zip_error_code_system(zip_source_error(described)));
    zip_source_free(described);
    return done;
}

bool openFileAgain(FileSource &source)
{
    // Clears what an earlier attempt left: a file may be opened here once as a check and again by
    // libzip in the next writing.
    source.opened.reset();
    source.offset = 0;
    source.failure.reset();
    try {
        source.opened = source.openAgain();
        // An empty result means the file is gone, reported in the words of ENOENT.
        if (!source.opened)
            source.failure = AddFailure{AddFailure::CannotOpen, std::strerror(ENOENT), source.file};
    } catch (const files::SharedFileError &error) {
        source.failure = AddFailure{AddFailure::CannotOpen, error.reason(), source.file};
    } catch (const std::exception &) {
        // Not to pass through libzip: given to the archive's writer when libzip returns.
        source.unexpected = std::current_exception();
        // Noted as a failure too, because leaveOutUnopenedFiles looks for one first and only then
        // rethrows the exception.
        source.failure = AddFailure{AddFailure::CannotOpen, "", source.file};
    }
    if (source.failure) {
        zip_error_set(&source.error, ZIP_ER_OPEN, 0);
        return false;
    }
    return true;
}

// libzip keeps the bare pointer, so the FileSource must stay at its address; ZipWriter holds each
// in a unique_ptr.
zip_source_t *createFileSource(FileSource &source, zip_error_t *error)
{
    return zip_source_function_create(fileSourceCallback, &source, error);
}

} // namespace archive
