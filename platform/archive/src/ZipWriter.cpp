#include "archive/Zip.h"

#include "FileSink.h"
#include "FileSource.h"
#include "ZipFailure.h"

#include <files/Paths.h>
#include <files/SharedFile.h>
#include <text/Errors.h>

#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace archive {

namespace {

constexpr zip_uint32_t FastestDeflateLevel = 1;

// Whether an entry is worth deflating is judged on slices taken evenly over the whole of it: the
// start alone misleads (a blob file of photos opens with a header that shrinks well).
constexpr std::size_t TrialSlices = 64;
constexpr std::size_t TrialSliceBytes = 4 * 1024;
// Deflate that saves less than this share of the slices is not worth its time: photos and other
// compressed data are stored as they are, which every zip reader reads.
constexpr double LeastWorthwhileSaving = 0.03;

// The trial's slices of an entry of `size` bytes; `read` gives the bytes at an offset.
template <typename Read> std::string trialSample(std::uint64_t size, Read read)
{
    if (size <= TrialSlices * TrialSliceBytes)
        return read(0, static_cast<std::size_t>(size));
    std::string sample;
    // Each slice from the middle of its share of the entry, so that every share weighs the same.
    const std::uint64_t stride = size / TrialSlices;
    for (std::size_t slice = 0; slice < TrialSlices; ++slice)
        sample += read(slice * stride + (stride - TrialSliceBytes) / 2, TrialSliceBytes);
    return sample;
}

enum class EntryMethod {
    Deflated,
    Stored,
};

EntryMethod methodFor(const std::string &sample)
{
    if (sample.empty())
        return EntryMethod::Stored;
    uLongf deflatedSize = compressBound(static_cast<uLong>(sample.size()));
    std::string deflated(deflatedSize, '\0');
    if (compress2(reinterpret_cast<Bytef *>(deflated.data()), &deflatedSize,
            reinterpret_cast<const Bytef *>(sample.data()), static_cast<uLong>(sample.size()),
            static_cast<int>(FastestDeflateLevel))
        != Z_OK)
        return EntryMethod::Deflated; // no trial: as every entry was written before
    return static_cast<double>(deflatedSize) < (1.0 - LeastWorthwhileSaving) * static_cast<double>(sample.size())
        ? EntryMethod::Deflated
        : EntryMethod::Stored;
}

EntryMethod methodForBytes(std::string_view bytes)
{
    return methodFor(trialSample(bytes.size(), [&](std::uint64_t offset, std::size_t length) {
        return std::string(bytes.substr(static_cast<std::size_t>(offset), length));
    }));
}

std::string readFileSlice(int fd, std::uint64_t offset, std::size_t length)
{
    std::string bytes(length, '\0');
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd, bytes.data() + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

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
    // The files added, each read by libzip through its own source while the archive is written.
    std::vector<std::unique_ptr<FileSource>> files;
    zip_t *zip = nullptr;

    ~Private()
    {
        if (zip)
            zip_discard(zip);
        if (sink.fd >= 0)
            ::close(sink.fd);
    }

    zip_uint64_t addSource(zip_source_t *source, std::string_view entryName, EntryMethod entryMethod)
    {
        const std::string name(entryName);
        const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            raise(archiveFile, "cannot add " + name + ": " + zip_strerror(zip));
        }
        const auto method = entryMethod == EntryMethod::Deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
        if (zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), method, FastestDeflateLevel) != 0)
            raise(archiveFile, "cannot set the compression of " + name + ": " + zip_strerror(zip));
        return static_cast<zip_uint64_t>(index);
    }

    // After a writing that stopped at a file that could not be opened again: that file is left out,
    // and so is every other that cannot be opened now, so that many files taken away at once cost
    // one more writing, not one each. False when no file was the cause.
    bool leaveOutUnopenedFiles(std::vector<AddFailure> &leftOut)
    {
        const bool fileFailed = std::any_of(files.begin(), files.end(),
            [](const std::unique_ptr<FileSource> &file) { return !file->leftOut && file->failure; });
        if (!fileFailed)
            return false;
        for (const std::unique_ptr<FileSource> &file : files) {
            if (file->unexpected)
                std::rethrow_exception(file->unexpected);
        }
        for (const std::unique_ptr<FileSource> &file : files) {
            if (file->leftOut)
                continue;
            if (!file->failure && openFileAgain(*file)) {
                file->opened.reset();
                continue;
            }
            if (file->unexpected)
                std::rethrow_exception(file->unexpected);
            if (zip_delete(zip, file->index) != 0)
                raise(archiveFile, "cannot leave out " + file->file.string() + ": " + zip_strerror(zip));
            file->leftOut = true;
            leftOut.push_back(*file->failure);
        }
        return true;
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
    const FileOpener open = [file] { return files::SharedFile::open(file, files::SharedAccess::Read); };
    std::optional<files::SharedFile> opened;
    try {
        opened = open();
    } catch (const files::SharedFileError &error) {
        return AddFailure{AddFailure::CannotOpen, error.reason(), file};
    }
    if (!opened)
        return AddFailure{AddFailure::CannotOpen, std::strerror(ENOENT), file};
    return addFile(*opened, entryName, open);
}

std::optional<AddFailure> ZipWriter::addFile(const files::SharedFile &file, std::string_view entryName,
                                             FileOpener openAgain)
{
    const int fd = file.descriptor();
    EntryMethod method = EntryMethod::Stored;
    if (d->compression == Compression::Fastest) {
        method = methodFor(trialSample(file.size(), [fd](std::uint64_t offset, std::size_t length) {
            return readFileSlice(fd, offset, length);
        }));
    }
    auto source = std::make_unique<FileSource>();
    source->file = file.path();
    source->openAgain = std::move(openAgain);
    ZipErrorHolder error;
    if (!describeFile(*source, fd, &error.error))
        return AddFailure{AddFailure::CannotOpen, zip_error_strerror(&error.error), file.path()};
    zip_source_t *zipSource = createFileSource(*source, &error.error);
    if (!zipSource)
        return AddFailure{AddFailure::CannotOpen, zip_error_strerror(&error.error), file.path()};
    // Kept before libzip holds it: libzip calls the source until the archive is written or dropped.
    FileSource &added = *d->files.emplace_back(std::move(source));
    added.index = d->addSource(zipSource, entryName, method);
    return std::nullopt;
}

void ZipWriter::addBytes(std::string_view bytes, std::string_view entryName)
{
    const EntryMethod method = d->compression == Compression::Fastest ? methodForBytes(bytes) : EntryMethod::Stored;
    // The buffer is copied: libzip reads it only when the archive is written.
    ZipErrorHolder error;
    // libzip frees no buffer of length zero: an empty entry is given none.
    void *copy = nullptr;
    if (!bytes.empty()) {
        copy = std::malloc(bytes.size());
        if (!copy)
            throw std::bad_alloc();
        std::memcpy(copy, bytes.data(), bytes.size());
    }
    zip_source_t *source = zip_source_buffer_create(copy, bytes.size(), copy ? 1 : 0, &error.error);
    if (!source) {
        std::free(copy);
        raise(d->archiveFile, zip_error_strerror(&error.error));
    }
    d->addSource(source, entryName, method);
}

void ZipWriter::setComment(std::string_view comment)
{
    if (zip_set_archive_comment(d->zip, comment.data(), static_cast<zip_uint16_t>(comment.size())) != 0)
        raise(d->archiveFile, zip_strerror(d->zip));
}

std::vector<AddFailure> ZipWriter::close()
{
    std::vector<AddFailure> leftOut;
    if (!d->zip)
        return leftOut;
    while (zip_close(d->zip) != 0) {
        if (!d->leaveOutUnopenedFiles(leftOut))
            raise(d->archiveFile, zip_strerror(d->zip));
    }
    d->zip = nullptr;
    return leftOut;
}

} // namespace archive
