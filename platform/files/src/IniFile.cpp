/*
 * Reads and changes ini settings as text lines, so whatever a change does not touch goes back as
 * it was read, apart from line ends. A read opens the file, locks it, parses its bytes into lines
 * and answers from that copy; nothing is cached between calls. A write parses under an exclusive
 * lock, edits the lines in memory, and replaces the content only when the resulting text differs.
 * Sections are not stored but worked out from the lines at each query, as ranges of line indexes.
 * These indexes and ranges hold only until the lines change.
 */
#include "files/IniFile.h"

#include "files/Paths.h"
#include "files/SharedFile.h"

#include <text/Errors.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <sys/file.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

namespace files {

namespace fs = std::filesystem;

namespace {

// One "key=value" line taken apart, with blanks around both halves already trimmed.
struct Entry
{
    std::string key;
    std::string value;
};

// Gives the trimmed name when the line is a section header, else nothing. Text after the first "]"
// is ignored, and a header that lacks it runs to the end of the line, so "[Main" names Main. "[]"
// is a header too, with an empty name, which is why callers must test the optional and not the
// text.
std::optional<std::string> sectionName(std::string_view line)
{
    const std::string text = text::Trim(line);
    if (text.empty() || text.front() != '[')
        return std::nullopt;
    const std::size_t close = text.find(']');
    // For "[Main]" the bracket closes at index 5, so 5 - 1 = 4 characters are taken from index 1.
    return text::Trim(std::string_view(text).substr(1, close == std::string::npos ? std::string::npos : close - 1));
}

// A line without "=" is no entry; it stays in the file untouched.
std::optional<Entry> entryOf(std::string_view line)
{
    // Split at the first "=" only: "a=b=c" gives key "a" and value "b=c". A line that starts with
    // "[" stays a header even when it holds an "=".
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || sectionName(line))
        return std::nullopt;
    return Entry{text::Trim(line.substr(0, equals)), text::Trim(line.substr(equals + 1))};
}

bool isBlankLine(std::string_view line)
{
    return text::Trim(line).empty();
}

// A line break inside a name or value would write lines of its own into the file: a value taken
// from a form could add keys or whole sections.
void requireSingleLine(std::string_view what, std::string_view text)
{
    if (text.find_first_of("\r\n") != std::string_view::npos)
        throw platform::DamagedInputError("Ini " + std::string(what) + " \"" + std::string(text)
                                          + "\" holds a line break");
}

// Refuses a key that would not read back as itself: an "=" would cut it short, and a leading "["
// would turn its line into a section header.
void requireKey(std::string_view key)
{
    requireSingleLine("key", key);
    if (key.find('=') != std::string_view::npos || text::Trim(key).empty() || sectionName(key))
        throw platform::DamagedInputError("Ini key \"" + std::string(key) + "\" is not a valid key");
}

// A "]" would end the name early when read back: "a]b" would return as "a".
void requireSection(std::string_view section)
{
    requireSingleLine("section", section);
    if (section.find(']') != std::string_view::npos)
        throw platform::DamagedInputError("Ini section \"" + std::string(section) + "\" is not a valid section");
}

std::string systemError(int error)
{
    return std::strerror(error);
}

// Far more than any ini file the programs and their users write (a few kilobytes): an ini is read
// whole at every call, and a file that never ends would never be done with.
constexpr std::size_t IniFileLimit = 8 * 1024 * 1024; // bytes

// An open ini file under an advisory lock: shared for reading, exclusive for changing. The file is
// changed in place, as the other programs of the product do: a read-only file stays read-only and
// refuses the write instead of being replaced behind its owner's back. Ini files live in folders
// other users share: one is opened once, never through a link, and only a regular file is used.
class LockedFile
{
public:
    // Read and Write open a file that is there; Create also makes a missing one. Read takes the
    // shared lock, the other two the exclusive one.
    enum class Access { Read, Write, Create };

    // Nothing when the file does not exist and is not to be created; Create always opens or raises.
    static std::optional<LockedFile> open(const fs::path &fileName, Access access)
    {
        const files::SharedAccess shared = access == Access::Read ? SharedAccess::Read
            : access == Access::Write                             ? SharedAccess::Write
                                                                  : SharedAccess::Create;
        std::optional<SharedFile> file = SharedFile::open(fileName, shared);
        if (!file)
            return std::nullopt;
        // Wrapped before locking, so that a failed lock can be reported with the file's name and
        // the descriptor is closed as the exception passes.
        LockedFile locked(std::move(*file), access);
        int result = 0;
        do
            result = ::flock(locked.m_file.descriptor(), access == Access::Read ? LOCK_SH : LOCK_EX);
        while (result != 0 && errno == EINTR);
        if (result != 0)
            locked.fail(errno);
        return locked;
    }

    std::string readAll() { return m_file.readAll(IniFileLimit, "an ini file"); }

    void replaceAll(std::string_view bytes) { m_file.replaceAll(bytes); }

private:
    LockedFile(SharedFile file, Access access)
        : m_file(std::move(file))
        , m_access(access)
    {
    }

    // Write and Create are both reported as writing. The caller passes errno in, since building
    // the message could change it.
    [[noreturn]] void fail(int error) const
    {
        const char *doing = m_access == Access::Read ? "read" : "write";
        throw platform::FileError(std::string("Cannot ") + doing + " the file \"" + displayName(m_file.path())
                                  + "\": " + systemError(error));
    }

    SharedFile m_file; // closing it releases the lock
    Access m_access;
};

} // namespace

// Splits the bytes so that bytes() can put them together again. The first line break decides the
// line end for the whole text; without any break the member's initial value stays.
IniText IniText::parse(std::string_view bytes)
{
    IniText result;
    const std::size_t firstBreak = bytes.find('\n');
    if (firstBreak != std::string_view::npos)
        result.m_lineEnd = firstBreak > 0 && bytes[firstBreak - 1] == '\r' ? "\r\n" : "\n";
    // Empty text counts as ended, so the first lines written to a new file get a final line end.
    result.m_endsWithLineEnd = bytes.empty() || bytes.back() == '\n';
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const bool terminated = end != std::string_view::npos;
        if (!terminated)
            end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        // A CR belongs to the line end only in a CR LF file and only before the LF; anywhere else
        // it is content and is written back as it was.
        if (terminated && result.m_lineEnd == "\r\n" && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        result.m_lines.emplace_back(line);
        // After an unterminated last line this is one past the size, which ends the loop. A final
        // LF leaves start equal to the size, so no empty extra line is added.
        start = end + 1;
    }
    return result;
}

// The last line gets a line end only if the parsed text had one. In text with mixed line ends each
// break comes out in the style of the first.
std::string IniText::bytes() const
{
    std::string result;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        result += m_lines[i];
        if (i + 1 < m_lines.size() || m_endsWithLineEnd)
            result += m_lineEnd;
    }
    return result;
}

// Each span runs from its header up to, not including, the next header. The lines "[A]", "x=1",
// "[B]", "y=2" give 0 to 2 and 2 to 4. Lines before the first header lie in no span, so no lookup
// by section reaches them.
std::vector<IniText::Span> IniText::sectionSpans() const
{
    std::vector<Span> spans;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (sectionName(m_lines[i])) {
            if (!spans.empty())
                spans.back().end = i;
            // Taken to run to the end of the text until a later header shortens it.
            spans.push_back(Span{i, m_lines.size()});
        }
    }
    return spans;
}

// Returns a pointer into the caller's vector, which must outlive its use. When a section name
// occurs twice, the first one wins.
const IniText::Span *IniText::findSection(std::string_view section, const std::vector<Span> &spans) const
{
    for (const Span &span : spans) {
        if (text::SameText(*sectionName(m_lines[span.header]), section))
            return &span;
    }
    return nullptr;
}

// Returns the line index of the first matching key, or span.end when there is none; callers must
// compare with it before using the index.
std::size_t IniText::findKey(const Span &span, std::string_view key) const
{
    for (std::size_t i = span.header + 1; i < span.end; ++i) {
        const std::optional<Entry> entry = entryOf(m_lines[i]);
        if (entry && text::SameText(entry->key, text::Trim(key)))
            return i;
    }
    return span.end;
}

// The default stands in only for a missing section or key. A key that is there with nothing after
// "=" yields empty text.
std::string IniText::readString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    const std::vector<Span> spans = sectionSpans();
    const Span *span = findSection(section, spans);
    if (!span)
        return std::string(defaultValue);
    const std::size_t line = findKey(*span, key);
    if (line == span->end)
        return std::string(defaultValue);
    return entryOf(m_lines[line])->value;
}

int IniText::readInteger(std::string_view section, std::string_view key, int defaultValue) const
{
    // A missing key arrives here as empty text, so absent and unreadable values are both left to
    // the conversion's default.
    return text::StrToIntDef(readString(section, key, {}), defaultValue);
}

// Goes through the integer form: 0 is false and other numbers are true, matching the "1" and "0"
// that writeBool stores.
bool IniText::readBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double IniText::readFloat(std::string_view section, std::string_view key, double defaultValue) const
{
    return text::StrToFloatDef(readString(section, key, {}), defaultValue);
}

text::TDateTime IniText::readDate(std::string_view section, std::string_view key, text::TDateTime defaultValue) const
{
    const std::string value = readString(section, key, {});
    if (value.empty())
        return defaultValue;
    try {
        return text::StrToDate(value);
    } catch (const platform::ConvertError &) {
        // Only a conversion error turns into the default; other exceptions pass through.
        return defaultValue;
    }
}

// Keys come in file order with their stored spelling, and a repeated key is listed each time.
std::vector<std::string> IniText::readSection(std::string_view section) const
{
    std::vector<std::string> keys;
    const std::vector<Span> spans = sectionSpans();
    if (const Span *span = findSection(section, spans)) {
        for (std::size_t i = span->header + 1; i < span->end; ++i) {
            if (const std::optional<Entry> entry = entryOf(m_lines[i]))
                keys.emplace_back(entry->key);
        }
    }
    return keys;
}

std::vector<std::string> IniText::readSections() const
{
    std::vector<std::string> names;
    for (const Span &span : sectionSpans())
        names.emplace_back(*sectionName(m_lines[span.header]));
    return names;
}

std::vector<std::string> IniText::readSectionValues(std::string_view section) const
{
    std::vector<std::string> lines;
    const std::vector<Span> spans = sectionSpans();
    if (const Span *span = findSection(section, spans)) {
        for (std::size_t i = span->header + 1; i < span->end; ++i) {
            // Rebuilt from the trimmed halves, so "a = 1" is returned as "a=1".
            if (const std::optional<Entry> entry = entryOf(m_lines[i]))
                lines.push_back(entry->key + "=" + entry->value);
        }
    }
    return lines;
}

bool IniText::sectionExists(std::string_view section) const
{
    // The temporary spans live until the end of this statement, long enough for the null test.
    return findSection(section, sectionSpans()) != nullptr;
}

void IniText::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    // All three checks come before the first edit, so a refused write leaves the lines unchanged.
    requireSection(section);
    requireKey(key);
    requireSingleLine("value", value);
    const std::vector<Span> spans = sectionSpans();
    const Span *span = findSection(section, spans);
    if (!span) {
        m_lines.push_back("[" + std::string(section) + "]");
        m_lines.push_back(text::Trim(key) + "=" + std::string(value));
        return;
    }
    const std::size_t line = findKey(*span, key);
    if (line != span->end) {
        // The stored spelling of the key stays; only the value changes.
        m_lines[line] = entryOf(m_lines[line])->key + "=" + std::string(value);
        return;
    }
    // After the section's last non-blank line, so the blank line that separates sections stays.
    std::size_t insertAt = span->end;
    // With "[A]", "x=1", a blank line and "[B]", the index goes from 3 to 2 and the new key lands
    // right after "x=1". The lower bound keeps it below the header even when the section is all
    // blank.
    while (insertAt > span->header + 1 && isBlankLine(m_lines[insertAt - 1]))
        --insertAt;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                   text::Trim(key) + "=" + std::string(value));
}

void IniText::writeInteger(std::string_view section, std::string_view key, int value)
{
    writeString(section, key, std::to_string(value));
}

void IniText::writeBool(std::string_view section, std::string_view key, bool value)
{
    writeString(section, key, value ? "1" : "0");
}

void IniText::writeFloat(std::string_view section, std::string_view key, double value)
{
    writeString(section, key, text::FloatToStr(value));
}

void IniText::writeDate(std::string_view section, std::string_view key, text::TDateTime value)
{
    writeString(section, key, text::DateToStr(value));
}

// Removes the header and everything up to the next header, including blank lines and lines that
// are no entries. Only the first section of that name goes.
void IniText::eraseSection(std::string_view section)
{
    const std::vector<Span> spans = sectionSpans();
    if (const Span *span = findSection(section, spans))
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(span->header),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(span->end));
}

void IniText::deleteKey(std::string_view section, std::string_view key)
{
    const std::vector<Span> spans = sectionSpans();
    const Span *span = findSection(section, spans);
    if (!span)
        return;
    const std::size_t line = findKey(*span, key);
    if (line != span->end)
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(line));
}

IniFile::IniFile(fs::path fileName)
    : m_fileName(std::move(fileName))
{
}

IniText IniFile::read() const
{
    std::optional<LockedFile> file = LockedFile::open(m_fileName, LockedFile::Access::Read);
    // Parsing copies the lines, so the lock can be released on return. A missing file reads as
    // empty text, which makes every lookup give its default.
    return file ? IniText::parse(file->readAll()) : IniText();
}

// Runs one edit on the parsed content. The file is written last, so when the edit throws, as for
// an invalid key, its content is untouched.
template<typename Change>
void IniFile::change(Change &&apply)
{
    // The whole read, change and write happens under one lock, so that two programs writing
    // different keys at the same moment keep both.
    std::optional<LockedFile> file = LockedFile::open(m_fileName, LockedFile::Access::Write);
    IniText content = file ? IniText::parse(file->readAll()) : IniText();
    // Rendered from the parsed lines rather than taken from the raw bytes, so mixed line ends
    // alone do not count as a change.
    const std::string before = content.bytes();
    apply(content);
    // Deleting what is not there leaves the file alone, and does not create a missing one.
    if (content.bytes() == before)
        return;
    // The first open found no file, so one is made only now that there is something to store. The
    // dereference relies on Create never returning nothing.
    if (!file)
        file.emplace(std::move(*LockedFile::open(m_fileName, LockedFile::Access::Create)));
    file->replaceAll(content.bytes());
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    // Each call opens and parses the file anew, so two reads in a row may see different states if
    // another program writes in between.
    return read().readString(section, key, defaultValue);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const
{
    return read().readInteger(section, key, defaultValue);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    return read().readBool(section, key, defaultValue);
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double defaultValue) const
{
    return read().readFloat(section, key, defaultValue);
}

text::TDateTime IniFile::ReadDate(std::string_view section, std::string_view key, text::TDateTime defaultValue) const
{
    return read().readDate(section, key, defaultValue);
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const
{
    return read().readSection(section);
}

std::vector<std::string> IniFile::ReadSections() const
{
    return read().readSections();
}

std::vector<std::string> IniFile::ReadSectionValues(std::string_view section) const
{
    return read().readSectionValues(section);
}

bool IniFile::SectionExists(std::string_view section) const
{
    return read().sectionExists(section);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // The edit runs before change returns, so capturing the arguments by reference is enough.
    change([&](IniText &content) { content.writeString(section, key, value); });
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    change([&](IniText &content) { content.writeInteger(section, key, value); });
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    change([&](IniText &content) { content.writeBool(section, key, value); });
}

void IniFile::WriteFloat(std::string_view section, std::string_view key, double value)
{
    change([&](IniText &content) { content.writeFloat(section, key, value); });
}

void IniFile::WriteDate(std::string_view section, std::string_view key, text::TDateTime value)
{
    change([&](IniText &content) { content.writeDate(section, key, value); });
}

void IniFile::EraseSection(std::string_view section)
{
    change([&](IniText &content) { content.eraseSection(section); });
}

void IniFile::DeleteKey(std::string_view section, std::string_view key)
{
    change([&](IniText &content) { content.deleteKey(section, key); });
}

} // namespace files
