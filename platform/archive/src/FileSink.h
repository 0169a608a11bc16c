// Not API: a libzip source that writes the archive into an open file descriptor in place.
#pragma once

#include <zip.h>

#include <cstdint>

namespace archive {

// libzip writes a new archive into a temporary file and renames it over the target. The claim
// archive's file was created beforehand so that its name was ours; a rename would give the name
// to a file someone else could have made. This source keeps the descriptor and writes through it.
struct FileSink
{
    int fd = -1;
    std::uint64_t writeOffset = 0;
    std::uint64_t readOffset = 0;
    zip_error_t error{};
};

// REQUIRES: sink outlives the source. Returns nullptr with `error` set on failure.
zip_source_t *createFileSinkSource(FileSink &sink, zip_error_t *error);

} // namespace archive
