// Writes one compact JSON object, keys in the order given. Numbers from the tables are written in
// their shortest round-trip form ("40", not "40.0"), as the reference dumps have them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace claimdb {

class JsonLine
{
public:
    JsonLine &beginObject();
    JsonLine &endObject();
    JsonLine &beginArray();
    JsonLine &endArray();
    JsonLine &key(std::string_view utf8);

    JsonLine &string(std::string_view utf8);
    JsonLine &integer(std::int64_t value);
    // NaN and the infinities, which JSON has no number for, are written as the strings "NaN",
    // "Infinity" and "-Infinity".
    JsonLine &number(double value);
    JsonLine &boolean(bool value);
    JsonLine &null();

    const std::string &text() const { return m_text; }

private:
    void separate();

    std::string m_text;
    bool m_needsComma = false;
};

} // namespace claimdb
