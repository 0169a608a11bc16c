#include "archive/Zip.h"

#include "FileSink.h"
#include "ZipFailure.h"

#include <files/Paths.h>
#include <text/Errors.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace archive {

namespace {

constexpr zip_uint32_t FastestDeflateLevel = 1;

struct ZipErrorHolder
{
    zip_error_t error{};
    ZipErrorHolder() { zip_error_init(&error); }
    ~ZipErrorHolder() { zip_error_fini(&error); }
    ZipErrorHolder(const ZipErrorHolder &) = delete;
    ZipErrorHolder &operator=(const ZipErrorHolder &) = delete;
};

} // namespace

struct ZipWriter::Private
{
    std::filesystem::path archiveFile;
    Compression compression = Compression::Fastest;
    FileSink sink;
    zip_t *zip = nullptr;

    ~Private()
    {
        if (zip)
            zip_discard(zip);
        if (sink.fd >= 0)
            ::close(sink.fd);
    }

    void addSource(zip_source_t *source, std::string_view entryName)
    {
        const std::string name(entryName);
        const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            raise(archiveFile, "cannot add " + name + ": " + zip_strerror(zip));
        }
        const auto method = compression == Compression::Fastest ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
        if (zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), method, FastestDeflateLevel) != 0)
            raise(archiveFile, "cannot set the compression of " + name + ": " + zip_strerror(zip));
    }
};

ZipWriter::ZipWriter(const std::filesystem::path &archiveFile, Compression compression)
    : d(std::make_unique<Private>())
{
    d->archiveFile = archiveFile;
    d->compression = compression;
    d->sink.fd = ::open(archiveFile.c_str(), O_RDWR | O_CLOEXEC);
    if (d->sink.fd < 0)
        raise(archiveFile, std::strerror(errno));

    ZipErrorHolder error;
    zip_source_t *source = createFileSinkSource(d->sink, &error.error);
    if (!source)
        raise(archiveFile, zip_error_strerror(&error.error));
    d->zip = zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error.error);
    if (!d->zip) {
        zip_source_free(source);
        raise(archiveFile, zip_error_strerror(&error.error));
    }
}

ZipWriter::~ZipWriter() = default;

std::optional<AddFailure> ZipWriter::addFile(const std::filesystem::path &file, std::string_view entryName)
{
    // libzip opens the file only when the archive is written, and a failure then would lose the
    // whole archive: a file that cannot be read is left out now, with the reason.
    const int probe = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (probe < 0)
        return AddFailure{AddFailure::CannotOpen, std::strerror(errno), file};
    ::close(probe);

    ZipErrorHolder error;
    zip_source_t *source = zip_source_file_create(file.c_str(), 0, -1, &error.error);
    if (!source)
        return AddFailure{AddFailure::CannotOpen, zip_error_strerror(&error.error), file};
    d->addSource(source, entryName);
    return std::nullopt;
}

void ZipWriter::addBytes(std::string_view bytes, std::string_view entryName)
{
    // The buffer is copied: libzip reads it only when the archive is written.
    ZipErrorHolder error;
    void *copy = std::malloc(bytes.size() ? bytes.size() : 1);
    if (!copy)
        throw std::bad_alloc();
    std::memcpy(copy, bytes.data(), bytes.size());
    zip_source_t *source = zip_source_buffer_create(copy, bytes.size(), 1, &error.error);
    if (!source) {
        std::free(copy);
        raise(d->archiveFile, zip_error_strerror(&error.error));
    }
    d->addSource(source, entryName);
}

void ZipWriter::setComment(std::string_view comment)
{
    if (zip_set_archive_comment(d->zip, comment.data(), static_cast<zip_uint16_t>(comment.size())) != 0)
        raise(d->archiveFile, zip_strerror(d->zip));
}

void ZipWriter::close()
{
    if (!d->zip)
        return;
    if (zip_close(d->zip) != 0)
        raise(d->archiveFile, zip_strerror(d->zip));
    d->zip = nullptr;
}

} // namespace archive
