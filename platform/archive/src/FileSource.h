// Not API: a libzip source for a file of a shared folder that holds no descriptor until the archive
// is written. A claim folder may hold more files than the process may keep open at once, so each
// file is opened again, and judged again, only while libzip reads it, and closed when it is done.
#pragma once

#include "archive/Zip.h"

#include <zip.h>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>

namespace archive {

struct FileSource
{
    std::filesystem::path file;
    FileOpener openAgain;
    // What the file was when it was added and judged: libzip asks for it before it reads the file.
    zip_stat_t stat{};
    zip_file_attributes_t attributes{};
    zip_uint64_t index = 0; // in the archive

    std::optional<files::SharedFile> opened;
    std::uint64_t offset = 0;
    zip_error_t error{};
    // Why the file could not be opened again, or what went wrong beyond that: libzip only learns
    // that the read failed.
    std::optional<AddFailure> failure;
    std::exception_ptr unexpected;
    bool leftOut = false;

    FileSource() { zip_error_init(&error); }
    ~FileSource() { zip_error_fini(&error); }
    FileSource(const FileSource &) = delete;
    FileSource &operator=(const FileSource &) = delete;
};

// Takes the size, time and attributes of the open file as libzip's own file source gives them, so
// that the entry is written exactly as one read through that source. False, with `error` set, when
// it cannot.
bool describeFile(FileSource &source, int descriptor, zip_error_t *error);

// Opens the file again and judges it; false, with the failure noted, when it cannot be opened.
bool openFileAgain(FileSource &source);

// REQUIRES: source outlives the libzip source. Returns nullptr with `error` set on failure.
zip_source_t *createFileSource(FileSource &source, zip_error_t *error);

} // namespace archive
