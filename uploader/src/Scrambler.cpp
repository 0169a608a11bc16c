/*
 * Turns text into a scrambled form and back, with a 16-bit key that changes after every byte. Both
 * directions share one loop and differ only in which byte feeds the next key. The code form writes
 * each scrambled byte as a decimal number and ";", using the constants held here for the whole
 * program. Those must be set before the first conversion and be the same for reading as for
 * writing.
 */
#include "uploader/Scrambler.h"

#include <text/Errors.h>

namespace uploader {

namespace {

ScrambleConstants currentConstants;

constexpr unsigned MaximumByteValue = 255;

unsigned char highByte(std::uint16_t key)
{
    return static_cast<unsigned char>(key >> 8);
}

// In 32 bits, as 16-bit operands would be promoted to a signed int that the product can overflow;
// the wrap-around modulo 2^32 leaves the low 16 bits right.
std::uint16_t nextKey(unsigned char byte, std::uint16_t key, std::uint16_t multiplier, std::uint16_t addend)
{
    const std::uint32_t sum = std::uint32_t{byte} + key;
    return static_cast<std::uint16_t>(sum * multiplier + addend);
}

// Names the side that holds the scrambled byte: the output when scrambling, the input when
// unscrambling. Both directions thus step through the same keys.
enum class KeyFrom { Output, Input };

std::string transform(
    std::string_view text, std::uint16_t key, std::uint16_t multiplier, std::uint16_t addend, KeyFrom keyFrom)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto in = static_cast<unsigned char>(c);
        // XOR undoes itself under the same key: with key 0x1234, 0x41 becomes 0x53, and 0x53
        // becomes 0x41 again.
        const auto result = static_cast<unsigned char>(in ^ highByte(key));
        out += static_cast<char>(result);
        key = nextKey(keyFrom == KeyFrom::Output ? result : in, key, multiplier, addend);
    }
    return out;
}

[[noreturn]] void damagedCodeText()
{
    throw platform::ConvertError("The stored password is not in code form: each byte must be a decimal number "
                                 "up to the highest byte value, followed by \";\".");
}

} // namespace

void setScrambleConstants(const ScrambleConstants &constants)
{
    currentConstants = constants;
}

ScrambleConstants scrambleConstants()
{
    return currentConstants;
}

std::string ScrambleText(std::string_view text, std::uint16_t key, std::uint16_t multiplier, std::uint16_t addend)
{
    return transform(text, key, multiplier, addend, KeyFrom::Output);
}

std::string UnscrambleText(std::string_view text, std::uint16_t key, std::uint16_t multiplier, std::uint16_t addend)
{
    return transform(text, key, multiplier, addend, KeyFrom::Input);
}

std::string ScrambleToCodes(std::string_view text)
{
    const ScrambleConstants &c = currentConstants;
    std::string codes;
    for (const char byte : ScrambleText(text, c.ScrambleStartKey, c.ScrambleMultiplier, c.ScrambleAddend)) {
        // Without the cast, a byte above 127 could print as a negative number, whose "-"
        // UnscrambleCodes refuses.
        codes += std::to_string(static_cast<unsigned char>(byte));
        codes += ';';
    }
    return codes;
}

std::string UnscrambleCodes(std::string_view codes)
{
    std::string bytes;
    std::string number;
    for (const char c : codes) {
        if (c != ';') {
            number += c;
            continue;
        }
        // Refuses ";;" or a leading ";", while wholly empty text simply gives empty text.
        if (number.empty())
            damagedCodeText();
        unsigned value = 0;
        for (const char digit : number) {
            if (digit < '0' || digit > '9')
                damagedCodeText();
            value = value * 10 + static_cast<unsigned>(digit - '0');
            // Checked after each digit, so value never passes 2559 and cannot overflow: "300" goes
            // 3, 30, 300 and is refused.
            if (value > MaximumByteValue)
                damagedCodeText();
        }
        bytes += static_cast<char>(value);
        number.clear();
    }
    const ScrambleConstants &k = currentConstants;
    return UnscrambleText(bytes, k.ScrambleStartKey, k.ScrambleMultiplier, k.ScrambleAddend);
}

} // namespace uploader
