// Ini files as the other programs of the product read and write them: "[Section]" headers and
// "Key=Value" lines, text in cp1252, sections and keys matched without regard to letter case,
// values trimmed on reading. A write changes only the line it is about; every other line (comments,
// blank lines, lines without "=") stays as it was, and a file with CR LF line ends keeps them.
#pragma once

#include <text/DateTime.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace files {

// The parsed text of an ini file, held in memory. IniFile reads and writes it from disk on every
// call; a caller that wants a copy that stays as it was read (the user options) keeps one of these.
class IniText
{
public:
    IniText() = default;
    // Bytes as stored; "\r\n" or "\n" line ends.
    static IniText parse(std::string_view bytes);
    std::string bytes() const;

    // The value of the first matching key in the first matching section, trimmed; the default when
    // there is none.
    std::string readString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // Decimal, or hexadecimal after "$" or "0x"; anything else, or a value outside int, gives the default.
    int readInteger(std::string_view section, std::string_view key, int defaultValue) const;
    // An integer other than 0 is true; a value that is no integer gives the default.
    bool readBool(std::string_view section, std::string_view key, bool defaultValue) const;
    double readFloat(std::string_view section, std::string_view key, double defaultValue) const;
    // The short date of the formatting settings ("MM/DD/YYYY"); a value that is no date gives the default.
    text::TDateTime readDate(std::string_view section, std::string_view key, text::TDateTime defaultValue) const;

    // Keys of the section in file order.
    std::vector<std::string> readSection(std::string_view section) const;
    std::vector<std::string> readSections() const;
    // "Key=Value" for every key of the section, trimmed.
    std::vector<std::string> readSectionValues(std::string_view section) const;
    bool sectionExists(std::string_view section) const;

    // Replaces the value of the first matching key; a new key goes after the section's last entry,
    // a new section at the end.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, int value);
    // "1" or "0".
    void writeBool(std::string_view section, std::string_view key, bool value);
    void writeFloat(std::string_view section, std::string_view key, double value);
    void writeDate(std::string_view section, std::string_view key, text::TDateTime value);

    void eraseSection(std::string_view section);
    void deleteKey(std::string_view section, std::string_view key);

private:
    struct Span
    {
        std::size_t header = 0;
        std::size_t end = 0; // one past the section's last line
    };

    std::vector<Span> sectionSpans() const;
    const Span *findSection(std::string_view section, const std::vector<Span> &spans) const;
    std::size_t findKey(const Span &span, std::string_view key) const;

    std::vector<std::string> m_lines;
    std::string m_lineEnd = "\r\n";
    bool m_endsWithLineEnd = true;
};

// One ini file on disk. Every read reads the file and every write changes it on disk before it
// returns, so two instances on the same file, in one process or two, see each other's writes; a
// write holds an exclusive lock on the file from its read to its end, so none is lost.
// A missing file reads as empty; a file that exists but cannot be read, or cannot be written,
// raises platform::FileError naming it.
class IniFile
{
public:
    explicit IniFile(std::filesystem::path fileName);

    const std::filesystem::path &fileName() const { return m_fileName; }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
    double ReadFloat(std::string_view section, std::string_view key, double defaultValue) const;
    text::TDateTime ReadDate(std::string_view section, std::string_view key, text::TDateTime defaultValue) const;
    std::vector<std::string> ReadSection(std::string_view section) const;
    std::vector<std::string> ReadSections() const;
    std::vector<std::string> ReadSectionValues(std::string_view section) const;
    bool SectionExists(std::string_view section) const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    void WriteFloat(std::string_view section, std::string_view key, double value);
    void WriteDate(std::string_view section, std::string_view key, text::TDateTime value);
    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view key);

    // The whole file as it is on disk now.
    IniText read() const;

private:
    template<typename Change>
    void change(Change &&apply);

    std::filesystem::path m_fileName;
};

} // namespace files
