/*
 * Holds the session values and a registry of database aliases, with small helpers for files, text,
 * figures, the screen cursor and colours. setAliasPath fills the registry; GetAliasPath answers
 * from it through a one-entry cache, while ReadAliasPathRaw goes past the cache. Whatever changes
 * the registry must drop that cache too. initializeMiscFuncs takes the temporary folder and
 * finalizeMiscFuncs empties it again; both also drop the cached alias and the cached user
 * preferences, but leave the registry itself alone.
 */
#include "core/Misc_Funcs.h"

#include "core/UserPrefs.h"

#include <text/Encoding.h>
#include <text/Errors.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <system_error>

namespace core {

std::string CurrentUserName;
std::int32_t CurrentUserID = 0;
std::int32_t CurrentUserLevel = 0;
std::int32_t LastAttachmentID = 0;
// Must be set before AliasFilePath or ReadAliasFileText is called, as both look for the alias file
// here.
std::filesystem::path ApplicationFolder;
std::filesystem::path TempFolder;

namespace {

// The digits a double holds: a figure is rounded at its decimals from these, not from its binary tail.
constexpr int FixedPrecision = 15;

// Alias names are kept upper-cased so that any spelling finds them.
std::map<std::string, std::string> &aliases()
{
    // Built at the first call, so an alias can be set even while other globals are still being
    // constructed.
    static std::map<std::string, std::string> registry;
    return registry;
}

struct AliasCacheEntry
{
    // Upper-cased like the registry's keys, so it must be compared with an upper-cased name.
    std::string alias;
    std::string path;
};

// One entry, as the claim code asks for the same alias over and over.
std::optional<AliasCacheEntry> aliasCache;

// The reference points into the registry and ends with clearAliases, so the callers return copies.
// The name must already be upper-cased.
const std::string &aliasFolder(const std::string &upperAlias)
{
    const auto found = aliases().find(upperAlias);
    if (found == aliases().end())
        throw platform::DatabaseError("Unknown database alias: " + upperAlias);
    return found->second;
}

bool isSpace(char c)
{
    return c == ' ';
}

} // namespace

void initializeMiscFuncs()
{
    aliasCache.reset();
    CloseUserPrefs();
    InitTempFolder();
}

void finalizeMiscFuncs()
{
    CloseUserPrefs();
    aliasCache.reset();
    TempFolder.clear();
}

void setAliasPath(std::string_view alias, std::string_view folder)
{
    aliases()[text::UpperCase(alias)] = std::string(folder);
    // A cached answer for the old folder would send the claim code to the wrong database.
    aliasCache.reset();
}

void clearAliases()
{
    aliases().clear();
    aliasCache.reset();
}

std::string GetAliasPath(std::string_view alias)
{
    const std::string upperAlias = text::UpperCase(alias);
    if (aliasCache && aliasCache->alias == upperAlias)
        return aliasCache->path;
    // An unknown alias raises here, before the cache is touched, so the entry of the last good
    // lookup stays.
    const std::string path = aliasFolder(upperAlias);
    aliasCache = AliasCacheEntry{upperAlias, path};
    return path;
}

std::string ReadAliasPathRaw(std::string_view alias)
{
    return aliasFolder(text::UpperCase(alias));
}

std::filesystem::path AliasFilePath()
{
    return files::joinPath(ApplicationFolder, AliasFileName);
}

std::string ReadAliasFileText()
{
    const std::filesystem::path file = AliasFilePath();
    std::error_code error;
    // With an error code, exists() gives false instead of throwing, so a file that cannot be
    // looked up reads as empty text, just like a missing one.
    if (!std::filesystem::exists(file, error))
        return {};
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that exists but could not be opened has failed without reaching its end, and that
    // raises.
    if (!in && !in.eof())
        throw platform::FileError("Cannot read " + files::displayName(file));
    return text::fromUtf8OrCp1252(bytes);
}

void InitTempFolder()
{
    TempFolder = files::tempFolder();
}

std::string GetShortPath(std::string_view path)
{
    return std::string(path);
}

void CopyFileChecked(const std::filesystem::path &source, const std::filesystem::path &destination)
{
    std::error_code error;
    // The error code overload keeps std::filesystem from throwing its own exception, so callers
    // meet platform::FileError.
    std::filesystem::copy_file(source, destination, std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        throw platform::FileError(error.message() + " : Error Copying File : " + files::displayName(source));
}

// The bound is strict: with a tolerance of 0.5, 1.0 and 1.5 are not nearly equal, and a tolerance
// of 0 matches nothing.
bool NearlyEqual(double tolerance, double a, double b)
{
    return std::abs(a - b) < tolerance;
}

std::string FormatFixed(int width, int decimals, double value)
{
    // Halves round away from zero, as everywhere else the system formats numbers (2.5 gives "3"), and
    // the point is always "." whatever the user's settings: the text is a stored or printed figure.
    std::string text = text::FloatToStrF(value, text::ffFixed, FixedPrecision, decimals, text::FormatSettings{});
    // The width is a minimum: 12.5 with two decimals at width 8 is "12.50" after three blanks, and
    // a longer text is never cut. Comparing as int lets a negative width pad nothing.
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

// Looks at single characters, not at the number they form: "1.2.3" and an empty text pass, "-5"
// does not.
bool IsNumericText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '$' || c == '.' || c == ','; });
}

// Tabs and line breaks count here, though the trimming functions below take off spaces alone. An
// empty text is blank.
bool IsBlank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

std::string TrimLeadingBlanks(std::string_view text)
{
    const auto first = std::find_if_not(text.begin(), text.end(), isSpace);
    return std::string(first, text.end());
}

std::string TrimTrailingBlanks(std::string_view text)
{
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isSpace);
    // base() of the reverse iterator stands just after the last character kept; in a text of
    // spaces it is the beginning, which gives an empty result.
    return std::string(text.begin(), last.base());
}

std::string TrimBlanks(std::string_view text)
{
    return TrimLeadingBlanks(TrimTrailingBlanks(text));
}

Qt::CursorShape ShowHourglass()
{
    if (!qGuiApp)
        return Qt::ArrowCursor;
    // Null when no override is set; the arrow then stands for "none", and handing it back to
    // SetScreenCursor removes the hourglass.
    const QCursor *current = QGuiApplication::overrideCursor();
    const Qt::CursorShape previous = current ? current->shape() : Qt::ArrowCursor;
    SetScreenCursor(Qt::WaitCursor);
    return previous;
}

void SetScreenCursor(Qt::CursorShape cursor)
{
    if (!qGuiApp)
        return;
    SetScreenCursor(QCursor(cursor));
}

void SetScreenCursor(const QCursor &cursor)
{
    if (!qGuiApp)
        return;
    // Qt stacks override cursors. Emptying the stack leaves at most one, so calls need not be
    // paired.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    if (cursor.shape() != Qt::ArrowCursor)
        QGuiApplication::setOverrideCursor(cursor);
}

QColor ColorFromIndex(int index)
{
    static constexpr std::array<std::array<int, 3>, 15> colours = {{
        {0, 0, 0},       // black
        {128, 0, 0},     // maroon
        {0, 128, 0},     // green
        {128, 128, 0},   // olive
        {0, 0, 128},     // navy
        {128, 0, 128},   // purple
        {0, 128, 128},   // teal
        {128, 128, 128}, // gray
        {192, 192, 192}, // silver
        {255, 0, 0},     // red
        {0, 255, 0},     // lime
        {255, 255, 0},   // yellow
        {0, 0, 255},     // blue
        {255, 0, 255},   // fuchsia
        {0, 255, 255},   // aqua
    }};
    // Valid indexes are 0 to 14: 14 gives aqua, while 15 and -1 give white.
    if (index < 0 || index >= static_cast<int>(colours.size()))
        return QColor(255, 255, 255);
    const auto &rgb = colours[static_cast<std::size_t>(index)];
    return QColor(rgb[0], rgb[1], rgb[2]);
}

} // namespace core
