#include "files/Paths.h"

#include <text/Encoding.h>
#include <text/Errors.h>
#include <text/Strings.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <system_error>

namespace files {

namespace fs = std::filesystem;

namespace {

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::vector<std::string_view> splitParts(std::string_view name)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || isSeparator(name[i])) {
            parts.push_back(name.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

void requireFolder(const fs::path &folder, std::string_view name)
{
    if (folder.empty())
        throw platform::FileError("No folder given for the file \"" + std::string(name) + "\"");
}

// The name of a directory entry as cp1252, or nothing when Windows-1252 cannot hold it (such a
// name was not written by the product and can never match a name it asks for).
std::optional<std::string> entryName(const fs::directory_entry &entry)
{
    try {
        return text::fromUtf8(entry.path().filename().string());
    } catch (const platform::EncodingError &) {
        return std::nullopt;
    }
}

// The entry of the folder whose name equals `name` without regard to case. An exact match wins;
// among several others the first in byte order, so the answer does not depend on directory order.
fs::path findIgnoringCase(const fs::path &folder, std::string_view name)
{
    const fs::path asGiven = folder / toPath(name);
    std::error_code error;
    if (fs::exists(fs::symlink_status(asGiven, error)))
        return asGiven;
    std::optional<fs::path> best;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::optional<std::string> candidate = entryName(*it);
        if (candidate && text::SameText(*candidate, name) && (!best || it->path() < *best))
            best = it->path();
    }
    return best.value_or(asGiven);
}

bool hasDriveLetter(std::string_view part)
{
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return part.size() >= 2 && isLetter(part[0]) && part[1] == ':';
}

void refuseClaimFolderName(std::string_view value)
{
    throw platform::DamagedInputError(
        "Claim folder name \"" + std::string(value) + "\" is not a folder inside the claims database");
}

void checkClaimFolderPart(std::string_view value, std::string_view part)
{
    const bool refused =
        part == "." || part == ".." || hasDriveLetter(part) || part.find('\0') != std::string_view::npos;
    if (refused)
        refuseClaimFolderName(value);
}

// "\CLAIMS" names the root of a drive, "\\server\share" another machine.
bool isAbsoluteName(std::string_view value)
{
    return !value.empty() && isSeparator(value.front());
}

bool liesInside(const fs::path &inner, const fs::path &outer)
{
    std::error_code error;
    const fs::path innerReal = fs::weakly_canonical(inner, error);
    if (error)
        return false;
    const fs::path outerReal = fs::weakly_canonical(outer, error);
    if (error)
        return false;
    const fs::path relative = innerReal.lexically_relative(outerReal);
    return !relative.empty() && *relative.begin() != "..";
}

} // namespace

fs::path toPath(std::string_view cp1252Path)
{
    std::string utf8 = text::toUtf8(cp1252Path);
    std::replace(utf8.begin(), utf8.end(), '\\', '/');
    return fs::path(utf8);
}

std::string fromPath(const fs::path &path)
{
    return text::fromUtf8(path.generic_string());
}

std::string displayName(const fs::path &path)
{
    const std::string utf8 = path.generic_string();
    std::string result;
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::size_t length = 1;
        while (i + length < utf8.size() && (static_cast<unsigned char>(utf8[i + length]) & 0xC0) == 0x80)
            ++length;
        try {
            result += text::fromUtf8(std::string_view(utf8).substr(i, length));
        } catch (const platform::EncodingError &) {
            result += '?';
        }
        i += length;
    }
    return result;
}

fs::path joinPath(const fs::path &folder, std::string_view relativeName)
{
    requireFolder(folder, relativeName);
    fs::path result = folder;
    for (std::string_view part : splitParts(relativeName)) {
        if (!part.empty())
            result /= toPath(part);
    }
    return result;
}

fs::path resolvePath(const fs::path &folder, std::string_view relativeName)
{
    requireFolder(folder, relativeName);
    fs::path result = folder;
    for (std::string_view part : splitParts(relativeName)) {
        if (!part.empty())
            result = findIgnoringCase(result, part);
    }
    return result;
}

bool matchesMask(std::string_view fileName, std::string_view mask)
{
    // "name.*" stands for the name with any extension or with none.
    if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*"
        && matchesMask(fileName, mask.substr(0, mask.size() - 2)))
        return true;

    // fits[n][m]: the name from character n on matches the mask from character m on. Filled from
    // the ends backwards, so every mask costs name length times mask length, however many stars.
    const std::size_t nameLength = fileName.size();
    const std::size_t maskLength = mask.size();
    std::vector<std::vector<char>> fits(nameLength + 1, std::vector<char>(maskLength + 1, 0));
    fits[nameLength][maskLength] = 1;
    for (std::size_t m = maskLength; m-- > 0;) {
        for (std::size_t n = nameLength + 1; n-- > 0;) {
            const bool atEnd = n == nameLength;
            bool fit = false;
            if (mask[m] == '*') {
                fit = fits[n][m + 1] || (!atEnd && fits[n + 1][m]);
            } else if (mask[m] == '?') {
                // As in Windows, "?" may also stand for nothing at a dot or at the end of the name:
                // "photo?.jpg" finds photo.jpg.
                fit = (!atEnd && fits[n + 1][m + 1]) || ((atEnd || fileName[n] == '.') && fits[n][m + 1]);
            } else {
                fit = !atEnd && text::upperCaseChar(mask[m]) == text::upperCaseChar(fileName[n]) && fits[n + 1][m + 1];
            }
            fits[n][m] = fit ? 1 : 0;
        }
    }
    return fits[0][0] != 0;
}

std::vector<fs::path> findByMask(const fs::path &folder, std::string_view mask)
{
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::optional<std::string> name = entryName(*it);
        if (name && matchesMask(*name, mask))
            found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

void DeleteFilesByMask(std::string_view pathWithMask)
{
    const std::size_t cut = pathWithMask.find_last_of("\\/");
    if (cut == std::string_view::npos || cut == 0)
        return;
    const fs::path folder = toPath(pathWithMask.substr(0, cut));
    for (const fs::path &entry : findByMask(folder, pathWithMask.substr(cut + 1))) {
        std::error_code error;
        if (!fs::is_directory(fs::symlink_status(entry, error)))
            fs::remove(entry, error);
    }
}

fs::path claimFolderPath(const fs::path &databaseFolder, std::string_view claimDir, std::string_view claimSubDir)
{
    std::string relative;
    for (std::string_view value : {claimDir, claimSubDir}) {
        if (isAbsoluteName(value))
            refuseClaimFolderName(value);
        for (std::string_view part : splitParts(value)) {
            // A doubled or trailing separator, harmless where the names were written.
            if (part.empty())
                continue;
            checkClaimFolderPart(value, part);
            relative += std::string(part) + '/';
        }
    }
    // Without a part the claim folder would be the claims database itself.
    if (relative.empty())
        throw platform::DamagedInputError("Claim folder \"" + std::string(claimDir) + "\\" + std::string(claimSubDir)
            + "\" names no folder inside the claims database");
    const fs::path folder = resolvePath(databaseFolder, relative);
    // The parts cannot climb out by themselves, but a link inside the database could lead out.
    if (!liesInside(folder, databaseFolder))
        throw platform::DamagedInputError("Claim folder \"" + std::string(claimDir) + "\\" + std::string(claimSubDir)
                                          + "\" lies outside the claims database");
    return folder;
}

fs::path tempFolder()
{
    try {
        return fs::temp_directory_path();
    } catch (const fs::filesystem_error &error) {
        // The standard library's text names neither the folder nor where it was named.
        for (const char *name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
            const char *value = std::getenv(name);
            if (value && *value)
                throw platform::FileError("The temporary folder \"" + displayName(value) + "\" (" + name
                    + ") cannot be used: " + error.code().message());
        }
        throw platform::FileError("The temporary folder \"/tmp\" cannot be used: " + error.code().message());
    }
}

fs::path createTempFile(const fs::path &folder, std::string_view prefix, std::string_view extension)
{
    requireFolder(folder, prefix);
    thread_local std::mt19937_64 generator{std::random_device{}()};
    constexpr int Attempts = 100;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        char unique[17];
        std::snprintf(unique, sizeof unique, "%016llx", static_cast<unsigned long long>(generator()));
        const fs::path candidate = folder / toPath(std::string(prefix) + unique + std::string(extension));
        // Owner only: temporary files hold claim documents and often sit in a shared folder.
        const int descriptor = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor >= 0) {
            ::close(descriptor);
            return candidate;
        }
        if (errno != EEXIST)
            break;
    }
    throw platform::FileError("Cannot create a temporary file in \"" + displayName(folder) + "\"");
}

} // namespace files
