/*
 * Builds one line of JSON text call by call and places the commas itself. Each value or opening
 * bracket goes through separate, and m_needsComma tells whether the next item has a neighbour
 * before it. Callers must pair keys, values and brackets correctly, as nothing here checks the
 * nesting.
 */
#include "JsonLine.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace claimdb {
namespace {

constexpr int SmallestPlainExponent = -4;
constexpr int LargestPlainExponent = 15;

} // namespace

void JsonLine::separate()
{
    if (m_needsComma)
        m_text += ',';
    m_needsComma = true;
}

JsonLine &JsonLine::beginObject()
{
    separate();
    m_text += '{';
    m_needsComma = false;
    return *this;
}

JsonLine &JsonLine::endObject()
{
    m_text += '}';
    // The closed container is itself an item of its parent, so a comma is due next whether it was
    // empty or not; no stack of levels is needed.
    m_needsComma = true;
    return *this;
}

JsonLine &JsonLine::beginArray()
{
    separate();
    m_text += '[';
    m_needsComma = false;
    return *this;
}

JsonLine &JsonLine::endArray()
{
    m_text += ']';
    m_needsComma = true;
    return *this;
}

JsonLine &JsonLine::key(std::string_view utf8)
{
    string(utf8);
    m_text += ':';
    // The value after a key must not get a comma; writing it sets the flag again for the next key.
    m_needsComma = false;
    return *this;
}

JsonLine &JsonLine::string(std::string_view utf8)
{
    separate();
    // The library adds the quotes and escapes; it throws when the text is not valid UTF-8.
    m_text += nlohmann::json(utf8).dump();
    return *this;
}

JsonLine &JsonLine::integer(std::int64_t value)
{
    separate();
    m_text += std::to_string(value);
    return *this;
}

JsonLine &JsonLine::number(double value)
{
    // JSON has no number form for NaN or the infinities, so they are written as strings.
    if (std::isnan(value))
        return string("NaN");
    if (std::isinf(value))
        return string(value > 0 ? "Infinity" : "-Infinity");
    separate();
    // The shortest digits that read back as the same double, placed as the reference dumps place
    // them: plainly for exponents -4 to 15 ("33000000", "0.0001"), else as "1e+16".
    char buffer[400];
    const auto scientific = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view shortest(buffer, static_cast<std::size_t>(scientific.ptr - buffer));
    int exponent = 0;
    const auto e = shortest.find('e');
    // from_chars does not accept a leading "+", so it is skipped, while "-" is kept: "1e+16" gives
    // 16 and "1e-05" gives -5.
    std::from_chars(
        shortest.data() + e + (shortest[e + 1] == '+' ? 2 : 1), shortest.data() + shortest.size(), exponent);
    if (exponent < SmallestPlainExponent || exponent > LargestPlainExponent) {
        m_text.append(shortest);
    } else {
        const auto plain = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        m_text.append(buffer, plain.ptr);
    }
    return *this;
}

JsonLine &JsonLine::boolean(bool value)
{
    separate();
    m_text += value ? "true" : "false";
    return *this;
}

JsonLine &JsonLine::null()
{
    separate();
    m_text += "null";
    return *this;
}

} // namespace claimdb
