// The lexer of the field-template language. A template is one line: strings in apostrophes,
// numbers, identifiers (field names and calls such as GET), operators and parentheses. The lexer
// is a table-driven automaton whose tables fix every quirk of the surface syntax, and stored
// templates rely on those quirks: a comma after a blank fails, "+(" reads as "+" alone, a letter
// after a closing quote is dropped.
#pragma once

#include "language/TTokenList.h"

#include <cstddef>
#include <string_view>

namespace language {

enum class TokenCharClass : std::uint8_t {
    Control = 0, // bytes 1 to 7 and 9 to 31
    Blank = 1, // the space and byte 8
    Letter = 2, // A to Z, a to z, the underscore
    Digit = 3,
    Dollar = 4,
    Comma = 5,
    Point = 6,
    Operator = 7, // & * + - /
    Quote = 8, // the apostrophe
    Open = 9,
    Close = 10,
    End = 11, // byte 0, the end of the text
    Other = 12, // everything else, bytes above 127 among them
};

TokenCharClass ClassifyTokenChar(char ch);

struct TokenizeResult
{
    // False when the scan met a character it refuses; the tokens emitted before stay.
    bool succeeded = true;
    // The zero-based index of the last character examined: the refused one after a failure
    // that ended the scan, the terminator after a normal end.
    std::size_t ErrorPos = 0;
    TTokenList Tokens;
};

// The text ends at its first byte 0 or at its end.
TokenizeResult TokenizeFieldText(std::string_view Text);

// The lexer's emit step: a pending String goes into the list as it is (an empty one too), a
// Number, Ident or Operator without its leading and trailing spaces, an Unknown not at all.
void EmitToken(TTokenList &Tokens, TTokenType pendingType, std::string_view pendingText);

} // namespace language
