#include "files/PrivateFolder.h"

#include "files/Paths.h"

#include <text/Errors.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <stdlib.h>

namespace files {

namespace fs = std::filesystem;

namespace {

// The folder the environment names for temporary files, in the order the standard library looks:
// what the message names when that is no folder.
fs::path namedTemporaryFolder()
{
    for (const char *name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
        const char *value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return "/tmp";
}

} // namespace

PrivateFolder::PrivateFolder(std::string_view namePrefix)
{
    fs::path parent;
    try {
        parent = tempFolder();
    } catch (const fs::filesystem_error &error) {
        throw platform::FileError("Cannot make a private folder under " + displayName(namedTemporaryFolder()) + ": "
            + error.code().message());
    }
    // mkdtemp makes the folder with mode 0700 and fails rather than take a name that exists.
    std::string pattern = (parent / (std::string(namePrefix) + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        throw platform::FileError(
            "Cannot make a private folder under " + displayName(parent) + ": " + std::strerror(errno));
    m_path = pattern;
}

PrivateFolder::~PrivateFolder()
{
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

} // namespace files
