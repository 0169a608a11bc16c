/*
 * Lets libzip build an archive directly in a descriptor that is already open. libzip sends one
 * command at a time to sinkCallback, which passes the work to small helpers; they share the
 * FileSink that arrives as userdata. Reads and writes are positional and keep separate offsets in
 * the sink, so the descriptor's own file position plays no part. Beginning a write empties the
 * file, writes and seeks follow, and the commit syncs it or a rollback empties it again. Failures
 * are kept in the sink's error, which libzip fetches with a command of its own.
 */
#include "FileSink.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace archive {

namespace {

// Takes errno as it stands, so it must run before another call can change it. The -1 is what the
// callback hands to libzip as failure.
std::int64_t fail(FileSink &sink, int zipError)
{
    zip_error_set(&sink.error, zipError, errno);
    return -1;
}

// Asked afresh each time, because the file grows while the archive is written.
std::int64_t fileSize(FileSink &sink)
{
    struct stat status
    {
    };
    if (::fstat(sink.fd, &status) != 0)
        return fail(sink, ZIP_ER_READ);
    return status.st_size;
}

std::int64_t statInto(FileSink &sink, void *data, zip_uint64_t length)
{
    if (length < sizeof(zip_stat_t))
        return fail(sink, ZIP_ER_INVAL);
    const std::int64_t size = fileSize(sink);
    if (size < 0)
        return -1;
    auto *status = static_cast<zip_stat_t *>(data);
    zip_stat_init(status);
    status->size = static_cast<zip_uint64_t>(size);
    // zip_stat_init clears the valid bits; without this one libzip would ignore the size.
    status->valid |= ZIP_STAT_SIZE;
    return sizeof(zip_stat_t);
}

std::int64_t readAt(FileSink &sink, void *data, zip_uint64_t length)
{
    const ssize_t got = ::pread(sink.fd, data, length, static_cast<off_t>(sink.readOffset));
    if (got < 0)
        return fail(sink, ZIP_ER_READ);
    sink.readOffset += static_cast<std::uint64_t>(got);
    return got;
}

std::int64_t writeAt(FileSink &sink, const void *data, zip_uint64_t length)
{
    const auto *bytes = static_cast<const char *>(data);
    zip_uint64_t done = 0;
    // pwrite may take less than it was given: if 4096 of 10000 bytes go out first, the next round
    // writes 5904 at writeOffset + 4096.
    while (done < length) {
        const ssize_t put = ::pwrite(sink.fd, bytes + done, length - done, static_cast<off_t>(sink.writeOffset + done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return fail(sink, ZIP_ER_WRITE);
        }
        done += static_cast<zip_uint64_t>(put);
    }
    // Moves only once the whole block is out, so a failed write leaves the offset at the block's
    // start.
    sink.writeOffset += done;
    return static_cast<std::int64_t>(done);
}

std::int64_t seek(FileSink &sink, std::uint64_t &offset, void *data, zip_uint64_t length)
{
    const std::int64_t size = fileSize(sink);
    if (size < 0)
        return -1;
    // Works out the target from the offset and whence in data: at offset 40 of 100 bytes, SEEK_CUR
    // by 10 gives 50. A target outside the file sets the sink's error itself.
    const zip_int64_t target =
        zip_source_seek_compute_offset(offset, static_cast<zip_uint64_t>(size), data, length, &sink.error);
    if (target < 0)
        return -1;
    offset = static_cast<std::uint64_t>(target);
    return 0;
}

std::int64_t truncateFile(FileSink &sink)
{
    if (::ftruncate(sink.fd, 0) != 0)
        return fail(sink, ZIP_ER_WRITE);
    // A stale offset would make the next pwrite leave a gap of zeros at the start.
    sink.writeOffset = 0;
    return 0;
}

zip_int64_t sinkCallback(void *userdata, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    FileSink &sink = *static_cast<FileSink *>(userdata);
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS,
            ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE,
            ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
    case ZIP_SOURCE_STAT:
        return statInto(sink, data, length);
    case ZIP_SOURCE_OPEN:
        sink.readOffset = 0;
        return 0;
    case ZIP_SOURCE_READ:
        return readAt(sink, data, length);
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_SEEK:
        return seek(sink, sink.readOffset, data, length);
    case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(sink.readOffset);
    case ZIP_SOURCE_BEGIN_WRITE:
        return truncateFile(sink);
    case ZIP_SOURCE_WRITE:
        return writeAt(sink, data, length);
    case ZIP_SOURCE_SEEK_WRITE:
        return seek(sink, sink.writeOffset, data, length);
    case ZIP_SOURCE_TELL_WRITE:
        return static_cast<zip_int64_t>(sink.writeOffset);
    case ZIP_SOURCE_COMMIT_WRITE:
        // Brings out write errors the kernel has put off, so that they fail the closing of the
        // archive.
        if (::fsync(sink.fd) != 0)
            return fail(sink, ZIP_ER_WRITE);
        return 0;
    case ZIP_SOURCE_ROLLBACK_WRITE:
    case ZIP_SOURCE_REMOVE:
        // An archive that could not be finished, or one without entries, leaves the file empty.
        return truncateFile(sink);
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&sink.error, data, length);
    case ZIP_SOURCE_FREE:
        // The sink belongs to ZipWriter::Private, which also closes the descriptor.
        return 0;
    default:
        zip_error_set(&sink.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

zip_source_t *createFileSinkSource(FileSink &sink, zip_error_t *error)
{
    zip_error_init(&sink.error);
    return zip_source_function_create(sinkCallback, &sink, error);
}

} // namespace archive
