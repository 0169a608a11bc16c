/*
 * Reads an archive through one libzip handle, opened read-only in the constructor and held until
 * the reader is destroyed. Listing, comment and entry reads all query that handle, and their
 * failures are raised with the archive's name.
 */
#include "archive/Zip.h"

#include "ZipFailure.h"

#include <files/Paths.h>
#include <text/Errors.h>

#include <zip.h>

namespace archive {

namespace {

struct EntryFileCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

} // namespace

struct ZipReader::Private
{
    std::filesystem::path archiveFile;
    zip_t *zip = nullptr;

    ~Private()
    {
        // Null when opening failed and the constructor threw. Discarding closes the archive
        // without writing anything.
        if (zip)
            zip_discard(zip);
    }
};

ZipReader::ZipReader(const std::filesystem::path &archiveFile)
    : d(std::make_unique<Private>())
{
    d->archiveFile = archiveFile;
    int error = 0;
    // ZIP_CHECKCONS adds stricter consistency checks, so a damaged archive can be refused here
    // already.
    d->zip = zip_open(archiveFile.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!d->zip) {
        zip_error_t details;
        zip_error_init_with_code(&details, error);
        // Copied, because the text belongs to details, which is released next.
        const std::string text = zip_error_strerror(&details);
        zip_error_fini(&details);
        raise(archiveFile, text);
    }
}

ZipReader::~ZipReader() = default;

std::vector<Entry> ZipReader::entries() const
{
    std::vector<Entry> result;
    const zip_int64_t count = zip_get_num_entries(d->zip, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t status;
        if (zip_stat_index(d->zip, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_GUESS, &status) != 0)
            raise(d->archiveFile, zip_strerror(d->zip));
        result.push_back({status.name, status.size});
    }
    return result;
}

std::string ZipReader::comment() const
{
    int length = 0;
    // Raw gives the stored bytes unconverted; the length comes separately, so a zero byte does not
    // cut the comment short.
    const char *text = zip_get_archive_comment(d->zip, &length, ZIP_FL_ENC_RAW);
    return text ? std::string(text, static_cast<std::size_t>(length)) : std::string();
}

std::string ZipReader::read(std::string_view entryName) const
{
    // A string_view need not end in a zero byte, which libzip's name lookups rely on.
    const std::string name(entryName);
    zip_stat_t status;
    if (zip_stat(d->zip, name.c_str(), 0, &status) != 0)
        raise(d->archiveFile, "no entry " + name);
    std::unique_ptr<zip_file_t, EntryFileCloser> file(zip_fopen(d->zip, name.c_str(), 0));
    if (!file)
        raise(d->archiveFile, "cannot open " + name + ": " + zip_strerror(d->zip));
    std::string bytes(static_cast<std::size_t>(status.size), '\0');
    zip_uint64_t done = 0;
    // zip_fread may give less than asked. Getting 0 here means the data ended before the stated
    // size, which is raised as an error; an entry of size 0 skips the loop and gives an empty
    // string.
    while (done < status.size) {
        const zip_int64_t got = zip_fread(file.get(), bytes.data() + done, status.size - done);
        if (got <= 0)
            raise(d->archiveFile, "cannot read " + name + ": " + zip_file_strerror(file.get()));
        done += static_cast<zip_uint64_t>(got);
    }
    return bytes;
}

} // namespace archive
