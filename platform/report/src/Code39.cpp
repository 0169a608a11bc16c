/*
 * Turns text into Code 39 bars in two stages. Text first becomes a string of symbol characters
 * framed by '*', then each symbol is looked up in a pattern table and laid out as bars with a left
 * edge and a width. The width query runs the same two stages and reads the result off the last
 * bar, so it agrees with the bars themselves.
 */
#include "Code39.h"

#include "report/Canvas.h"

#include "text/Errors.h"

#include <array>
#include <cassert>
#include <cstring>

namespace report {

namespace {

struct Pattern
{
    char symbol;
    const char *elements; // bar, gap, bar, gap ... ; 'w' wide, 'n' narrow
};

// Each entry has nine elements, three of them wide, and starts and ends with a bar, so all symbols
// are equally wide.
constexpr std::array<Pattern, 44> Patterns = {{
    {'0', "nnnwwnwnn"},
    {'1', "wnnwnnnnw"},
    {'2', "nnwwnnnnw"},
    {'3', "wnwwnnnnn"},
    {'4', "nnnwwnnnw"},
    {'5', "wnnwwnnnn"},
    {'6', "nnwwwnnnn"},
    {'7', "nnnwnnwnw"},
    {'8', "wnnwnnwnn"},
    {'9', "nnwwnnwnn"},
    {'A', "wnnnnwnnw"},
    {'B', "nnwnnwnnw"},
    {'C', "wnwnnwnnn"},
    {'D', "nnnnwwnnw"},
    {'E', "wnnnwwnnn"},
    {'F', "nnwnwwnnn"},
    {'G', "nnnnnwwnw"},
    {'H', "wnnnnwwnn"},
    {'I', "nnwnnwwnn"},
    {'J', "nnnnwwwnn"},
    {'K', "wnnnnnnww"},
    {'L', "nnwnnnnww"},
    {'M', "wnwnnnnwn"},
    {'N', "nnnnwnnww"},
    {'O', "wnnnwnnwn"},
    {'P', "nnwnwnnwn"},
    {'Q', "nnnnnnwww"},
    {'R', "wnnnnnwwn"},
    {'S', "nnwnnnwwn"},
    {'T', "nnnnwnwwn"},
    {'U', "wwnnnnnnw"},
    {'V', "nwwnnnnnw"},
    {'W', "wwwnnnnnn"},
    {'X', "nwnnwnnnw"},
    {'Y', "wwnnwnnnn"},
    {'Z', "nwwnwnnnn"},
    {'-', "nwnnnnwnw"},
    {'.', "wwnnnnwnn"},
    {' ', "nwwnnnwnn"},
    {'*', "nwnnwnwnn"},
    {'$', "nwnwnwnnn"},
    {'/', "nwnwnnnwn"},
    {'+', "nwnnnwnwn"},
    {'%', "nnnwnwnwn"},
}};

const char *patternOf(char symbol)
{
    for (const Pattern &pattern : Patterns) {
        if (pattern.symbol == symbol)
            return pattern.elements;
    }
    return nullptr;
}

// Full ASCII: each of the 128 characters as one or two symbol characters.
std::string fullAsciiSymbols(unsigned char c)
{
    if (c == 0)
        return "%U";
    if (c <= 26)
        return {'$', static_cast<char>('A' + c - 1)};
    if (c <= 31)
        return {'%', static_cast<char>('A' + c - 27)};
    // Must come before the '!' to '/' range, which also contains '-' and '.'; these two stand for
    // themselves.
    if (c == ' ' || c == '-' || c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
        return {static_cast<char>(c)};
    // For example '*' is 9 past '!' and becomes "/J", so text can never produce the bare '*' that
    // marks start and stop.
    if (c >= '!' && c <= '/')
        return {'/', static_cast<char>('A' + c - '!')};
    if (c == ':')
        return "/Z";
    if (c >= ';' && c <= '?')
        return {'%', static_cast<char>('F' + c - ';')};
    if (c == '@')
        return "%V";
    if (c >= '[' && c <= '_')
        return {'%', static_cast<char>('K' + c - '[')};
    if (c == '`')
        return "%W";
    if (c >= 'a' && c <= 'z')
        return {'+', static_cast<char>('A' + c - 'a')};
    if (c >= '{' && c <= 127)
        return {'%', static_cast<char>('P' + c - '{')};
    // Reached only for values above 127, as the branches above cover the whole of ASCII.
    throw platform::EncodingError("Code 39 cannot encode the character " + std::to_string(c));
}

} // namespace

std::string code39Symbols(std::string_view text)
{
    std::string symbols = "*";
    for (char c : text)
        symbols += fullAsciiSymbols(static_cast<unsigned char>(c));
    symbols += '*';
    return symbols;
}

// Expects only symbols found in the table, with the framing '*' already in place.
std::vector<Bar> code39Bars(std::string_view symbols)
{
    std::vector<Bar> bars;
    double x = 0.0;
    for (char symbol : symbols) {
        const char *elements = patternOf(symbol);
        assert(elements != nullptr && "symbols come from code39Symbols");
        for (std::size_t i = 0; i < std::strlen(elements); ++i) {
            const double width = elements[i] == 'w' ? Code39WideBar : Code39NarrowBar;
            // Even positions are bars; gaps only advance x.
            if (i % 2 == 0)
                bars.push_back({x, width});
            x += width;
        }
        // A narrow gap separates symbols, since each pattern ends in a bar.
        x += Code39NarrowBar;
    }
    return bars;
}

std::optional<double> Canvas::code39Width(std::string_view text)
{
    // Rejecting non-ASCII here gives an empty result instead of the exception from the encoder.
    for (char c : text)
        if (static_cast<unsigned char>(c) > 127)
            return std::nullopt;
    const std::vector<Bar> bars = code39Bars(code39Symbols(text));
    // Empty text still yields "**", so there is always a last bar. Measuring to its right edge
    // leaves out the gap added after the final symbol.
    return bars.back().left + bars.back().width;
}

} // namespace report
