/*
 * Turns reply text into a JSON value without throwing, then reads loosely typed values out of it.
 * The text is scanned for nesting depth before the parser sees it, and only a value that passes
 * both is returned. Member lookup hands back a pointer into that value, which the converters
 * accept once it is known not to be null.
 */
#include "net/Json.h"

#include <charconv>
#include <limits>

namespace net {

namespace {

// Writing a value back out recurses once per level: a reply nested without end would exhaust the
// stack there, so such a reply is no reply.
bool nestsTooDeep(std::string_view text)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char character : text) {
        // Brackets inside strings do not count. In "a\"[" the backslash shields the quote, so the
        // bracket is still text.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (character == '\\')
                escaped = true;
            else if (character == '"')
                inString = false;
        }
        else if (character == '"')
            inString = true;
        else if (character == '[' || character == '{') {
            // The 64th open level passes and the 65th refuses the text.
            if (++depth > MaximumJsonDepth)
                return true;
        }
        else if (character == ']' || character == '}')
            --depth;
    }
    return false;
}

// Changes only A to Z, whatever the locale; the bytes of other UTF-8 letters must match exactly.
char lowerAscii(char character)
{
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

bool sameTextAnyCase(std::string_view left, std::string_view right)
{
    if (left.size() != right.size())
        return false;
    for (std::size_t index = 0; index < left.size(); ++index)
        if (lowerAscii(left[index]) != lowerAscii(right[index]))
            return false;
    return true;
}

} // namespace

std::optional<Json> parseJson(std::string_view text)
{
    if (nestsTooDeep(text))
        return std::nullopt;
    // The last argument turns exceptions off: bad text yields a discarded value instead.
    Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

const Json *memberAnyCase(const Json &object, std::string_view name)
{
    if (!object.is_object())
        return nullptr;
    // Members are visited in the order of their sorted names, so with both "ID" and "id" present,
    // "ID" is found. The pointer lasts no longer than the object.
    for (auto member = object.begin(); member != object.end(); ++member)
        if (sameTextAnyCase(member.key(), name))
            return &member.value();
    return nullptr;
}

bool readsAsTrue(const Json &value)
{
    if (value.is_boolean())
        return value.get<bool>();
    return value.is_string() && sameTextAnyCase(value.get_ref<const std::string &>(), "true");
}

std::string textOf(const Json &value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_null())
        return {};
    // A text never gets here, since dumping it would add quotes and escapes.
    return value.dump();
}

std::optional<std::int32_t> int32Of(const Json &value)
{
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            // Compared unsigned, because 18446744073709551615 read as a signed number would be -1
            // and pass.
            if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                return std::nullopt;
            return static_cast<std::int32_t>(number);
        }
        const auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return static_cast<std::int32_t>(number);
    }
    if (!value.is_string())
        return std::nullopt;
    std::string_view digits = value.get_ref<const std::string &>();
    // from_chars accepts a minus but no plus. "+5" becomes "5", while "+-5" keeps its plus and is
    // refused.
    if (digits.starts_with('+') && !digits.starts_with("+-"))
        digits.remove_prefix(1);
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole text must be used up: "12a" stops early, and "2147483648" reports an overflow.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return number;
}

} // namespace net
