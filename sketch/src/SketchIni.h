// Not API. Ini text as the sketch text is read and written: every line trimmed, empty lines and
// lines starting with ";" skipped, a line in square brackets starts a section, a key line is split
// at its first "=" with key and value trimmed; sections and keys are matched without regard to
// case, the first of a name counting. Lines end at CR, LF or CR LF. Written back, each section is
// followed by an empty line, with CR LF line ends.
//
// files::IniText holds the same rules for the programs' settings files, but it finds a key by
// walking the whole text; a sketch of a thousand objects is forty thousand lines, read key by
// key. Here the sections are indexed once.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sketch {

struct IniEntry
{
    std::string key;
    std::string upperKey;
    std::string value;
};

struct IniSection
{
    std::string name;
    std::vector<IniEntry> entries;
};

class SketchIni
{
public:
    static SketchIni parse(std::string_view bytes);
    std::string bytes() const;

    // The first section of the name; none when there is no such section.
    const IniSection *section(std::string_view name) const;
    // The first section of the name, a new one at the end when there is none.
    IniSection &sectionForWriting(std::string_view name);

private:
    IniSection &append(std::string name);

    std::deque<IniSection> m_sections;
    std::unordered_map<std::string, std::size_t> m_firstByName; // upper-case name
};

// Reading a key of a section that may be missing: the value as the sketch text encodes it, or the
// key's default when the key is missing or its value does not parse.
std::string readString(const IniSection *section, std::string_view key, std::string_view defaultValue);
// Decimal, or hexadecimal after "0x" (the bits of a 32-bit integer).
std::int32_t readInteger(const IniSection *section, std::string_view key, std::int32_t defaultValue);
// Any integer other than 0 is true.
bool readBool(const IniSection *section, std::string_view key, bool defaultValue);
// Decimal with "." or "," as the decimal separator, an optional exponent.
double readFloat(const IniSection *section, std::string_view key, double defaultValue);

// Writing replaces the value of the key, or adds the key at the end of the section. The format has
// no escape for a line break: one in a value is written as a blank.
void writeString(IniSection &section, std::string_view key, std::string_view value);
void writeInteger(IniSection &section, std::string_view key, std::int64_t value);
void writeBool(IniSection &section, std::string_view key, bool value);
// The general format with 15 significant digits and the formatting settings' decimal separator.
void writeFloat(IniSection &section, std::string_view key, double value);

} // namespace sketch
