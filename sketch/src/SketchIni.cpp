/*
 * Parses ini text into an ordered list of sections with ordered entries, and writes that list back
 * as text. Parsing and sectionForWriting both add sections through append, which keeps the name
 * index in step with the list. The read functions take the pointer that section() returns, null
 * included, and fall back on the caller's default. The typed write functions turn their value into
 * text and hand it to writeString, which replaces or adds the entry.
 */
#include "SketchIni.h"

#include <text/Errors.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <algorithm>

namespace sketch {

namespace {

constexpr std::string_view LineEnd = "\r\n";

bool isLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

const IniEntry *findEntry(const IniSection *section, std::string_view key)
{
    // A missing section counts as a missing key, so callers can pass the result of section() on
    // unchecked.
    if (!section)
        return nullptr;
    const std::string upperKey = text::UpperCase(key);
    const auto found = std::find_if(section->entries.begin(), section->entries.end(),
        [&upperKey](const IniEntry &entry) { return entry.upperKey == upperKey; });
    return found == section->entries.end() ? nullptr : &*found;
}

bool isDecimalInteger(std::string_view value)
{
    // One sign may lead, but a digit must follow: "-5" passes, while "+", "--5" and "5.0" do not.
    // The range is not tested here.
    if (!value.empty() && (value.front() == '-' || value.front() == '+'))
        value.remove_prefix(1);
    return !value.empty() && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

SketchIni SketchIni::parse(std::string_view bytes)
{
    SketchIni ini;
    IniSection *current = nullptr;
    std::size_t start = 0;
    while (start < bytes.size()) {
        // Without a closing line break the last line ends at the end of the text, and the step of
        // 1 past it ends the loop.
        const auto lineEnd = std::find_if(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end(), isLineBreak);
        const auto end = static_cast<std::size_t>(lineEnd - bytes.begin());
        const std::string line = text::Trim(bytes.substr(start, end - start));
        // CR LF is one line end.
        start = end + (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n' ? 2 : 1);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            current = &ini.append(text::Trim(std::string_view(line).substr(1, line.size() - 2)));
            continue;
        }
        const std::size_t equals = line.find('=');
        // Lines before the first section and lines without "=" are dropped, as comments are, so
        // bytes() does not write them back.
        if (!current || equals == std::string::npos)
            continue;
        std::string key = text::Trim(std::string_view(line).substr(0, equals));
        std::string upperKey = text::UpperCase(key);
        // A repeated key is stored again rather than merged. Reads and writes use the first one,
        // and bytes() still puts out both.
        current->entries.push_back(
            {std::move(key), std::move(upperKey), text::Trim(std::string_view(line).substr(equals + 1))});
    }
    return ini;
}

std::string SketchIni::bytes() const
{
    std::string result;
    for (const IniSection &section : m_sections) {
        result += '[';
        result += section.name;
        result += ']';
        result += LineEnd;
        for (const IniEntry &entry : section.entries) {
            result += entry.key;
            result += '=';
            result += entry.value;
            result += LineEnd;
        }
        result += LineEnd;
    }
    return result;
}

const IniSection *SketchIni::section(std::string_view name) const
{
    const auto found = m_firstByName.find(text::UpperCase(name));
    return found == m_firstByName.end() ? nullptr : &m_sections[found->second];
}

IniSection &SketchIni::sectionForWriting(std::string_view name)
{
    const auto found = m_firstByName.find(text::UpperCase(name));
    if (found != m_firstByName.end())
        return m_sections[found->second];
    return append(std::string(name));
}

IniSection &SketchIni::append(std::string name)
{
    // The size before the push is the new section's index. try_emplace leaves an existing name
    // alone, so a repeated section is kept in the list but lookups still reach the first.
    m_firstByName.try_emplace(text::UpperCase(name), m_sections.size());
    // Adding at the end of a deque leaves references to its elements valid, so a section obtained
    // from sectionForWriting can still be used after another is added.
    m_sections.push_back(IniSection{std::move(name), {}});
    return m_sections.back();
}

std::string readString(const IniSection *section, std::string_view key, std::string_view defaultValue)
{
    const IniEntry *entry = findEntry(section, key);
    return entry ? entry->value : std::string(defaultValue);
}

std::int32_t readInteger(const IniSection *section, std::string_view key, std::int32_t defaultValue)
{
    const IniEntry *entry = findEntry(section, key);
    if (!entry)
        return defaultValue;
    const std::string &value = entry->value;
    // Other forms never reach the conversion: "12.5", "0X1F" and "-0x1" all give the default.
    if (!value.starts_with("0x") && !isDecimalInteger(value))
        return defaultValue;
    return text::StrToIntDef(value, defaultValue);
}

bool readBool(const IniSection *section, std::string_view key, bool defaultValue)
{
    // A value that is not an integer, such as "true", gives the default rather than false.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double readFloat(const IniSection *section, std::string_view key, double defaultValue)
{
    const IniEntry *entry = findEntry(section, key);
    if (!entry)
        return defaultValue;
    // Either separator: a sketch written on a workstation with the other one keeps its geometry.
    std::string value = entry->value;
    std::replace(value.begin(), value.end(), ',', '.');
    text::FormatSettings pointSettings;
    pointSettings.DecimalSeparator = '.';
    try {
        return text::StrToFloat(value, pointSettings);
    } catch (const platform::ConvertError &) {
        return defaultValue;
    }
}

void writeString(IniSection &section, std::string_view key, std::string_view value)
{
    std::string written(value);
    // A line break left in the value would be parsed as the start of a new line. Each character is
    // replaced on its own, so CR LF becomes two blanks.
    std::replace_if(written.begin(), written.end(), isLineBreak, ' ');
    const std::string upperKey = text::UpperCase(key);
    const auto found = std::find_if(section.entries.begin(), section.entries.end(),
        [&upperKey](const IniEntry &entry) { return entry.upperKey == upperKey; });
    // An existing entry keeps its place and the spelling of its key; only the value changes.
    if (found != section.entries.end())
        found->value = std::move(written);
    else
        section.entries.push_back({std::string(key), upperKey, std::move(written)});
}

void writeInteger(IniSection &section, std::string_view key, std::int64_t value)
{
    writeString(section, key, std::to_string(value));
}

void writeBool(IniSection &section, std::string_view key, bool value)
{
    writeString(section, key, value ? "1" : "0");
}

void writeFloat(IniSection &section, std::string_view key, double value)
{
    writeString(section, key, text::FloatToStr(value));
}

} // namespace sketch
