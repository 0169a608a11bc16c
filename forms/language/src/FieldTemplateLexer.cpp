#include "language/FieldTemplateLexer.h"

#include <core/Misc_Funcs.h>

#include <array>
#include <string>

namespace language {
namespace {

enum State : std::uint8_t {
    Between,
    InString,
    AfterQuote, // a quote that may close the string or begin a doubled quote
    AfterDoubledQuote,
    InIdent,
    IdentBlank, // a blank inside or after an identifier
    InNumber,
    NumberComma,
    NumberPoint,
    AfterOperator,
    Done,
    Failed,
};

enum class Action : std::uint8_t {
    Drop, // "." the character is dropped
    StartString, // "S" emit; pending String, empty (the quote is not kept)
    StartIdent, // "I" emit; pending Ident, the character
    StartNumber, // "N" emit; pending Number, the character
    StartOperator, // "O" emit; pending Operator, the character
    Append, // "+" the character joins the pending text
    Emit, // "E" emit
    Fail, // "X" the scan fails; the character is dropped and the scan goes on in the next state
};

struct Cell
{
    State next = Failed;
    Action action = Action::Fail;
};

constexpr std::size_t ClassCount = 13;
constexpr std::size_t ScanningStates = 10;
using Row = std::array<Cell, ClassCount>;

// The automaton, one row per scanning state, one cell per character class in the order control,
// blank, letter, digit, $, comma, point, operator, quote, open, close, end, other. A cell is the
// next state and the action's mark. Transcribed as it stands, the odd cells too (IdentBlank on
// "$" fails yet scans on as a number): stored templates were written against exactly this syntax.
constexpr std::array<std::string_view, ScanningStates> TransitionRows = {
    /* 0 Between           */ "11X  0.  4I  6N  6N 11X 11X  9O  1S 11X 11X 10E 11X",
    /* 1 InString          */ "11X  1+  1+  1+  1+  1+  1+  1+  2.  1+  1+ 11X  1+",
    /* 2 AfterQuote        */ "11X  0.  4.  6N  6N  9O 11X  9O  3+  9O  9O 10E 11X",
    /* 3 AfterDoubledQuote */ "11X  0.  1+  1+  1+  1+  1+  1+  2.  1+  1+ 11X 11X",
    /* 4 InIdent           */ "11X  5+  4+  4+  6N  9O 11X  9O 11X  9O  9O 10E 11X",
    /* 5 IdentBlank        */ "11X  5.  4+  4+  6X  9O 11X  9O 11X  9O  9O 10E 11X",
    /* 6 InNumber          */ "11X  0.  4I  6+ 11X  7.  8+  9O  1S  9O  9O 10E 11X",
    /* 7 NumberComma       */ "11X 11X 11X  6+ 11X 11X 11X 11X 11X 11X 11X 11X 11X",
    /* 8 NumberPoint       */ "11X 11X 11X  6+ 11X 11X 11X  9.  1.  9.  9. 10E 11X",
    /* 9 AfterOperator     */ "11X  0.  4I  6N  6N 11X 11X  9.  1S  9.  9. 10E 11X",
};

consteval Action actionOfMark(char mark)
{
    switch (mark) {
    case '.':
        return Action::Drop;
    case 'S':
        return Action::StartString;
    case 'I':
        return Action::StartIdent;
    case 'N':
        return Action::StartNumber;
    case 'O':
        return Action::StartOperator;
    case '+':
        return Action::Append;
    case 'E':
        return Action::Emit;
    case 'X':
        return Action::Fail;
    default:
        throw "unknown action mark"; // not a constant expression: the table does not compile
    }
}

consteval Row parseRow(std::string_view text)
{
    Row row{};
    std::size_t pos = 0;
    for (Cell &cell : row) {
        while (text[pos] == ' ')
            ++pos;
        int next = 0;
        while (text[pos] >= '0' && text[pos] <= '9')
            next = next * 10 + (text[pos++] - '0');
        if (next > Failed)
            throw "unknown state";
        cell.next = static_cast<State>(next);
        cell.action = actionOfMark(text[pos++]);
    }
    if (pos != text.size())
        throw "a row has more than thirteen cells";
    return row;
}

consteval std::array<Row, ScanningStates> parseTable()
{
    std::array<Row, ScanningStates> table{};
    for (std::size_t state = 0; state < ScanningStates; ++state)
        table[state] = parseRow(TransitionRows[state]);
    return table;
}

constexpr std::array<Row, ScanningStates> Transitions = parseTable();

// The scan reads no further than the terminator only because every state ends on it.
static_assert([] {
    for (const Row &row : Transitions) {
        const State next = row[static_cast<std::size_t>(TokenCharClass::End)].next;
        if (next != Done && next != Failed)
            return false;
    }
    return true;
}());

constexpr TokenCharClass classOf(unsigned char byte)
{
    if (byte == 0)
        return TokenCharClass::End;
    if (byte == ' ' || byte == 8)
        return TokenCharClass::Blank;
    if (byte < ' ')
        return TokenCharClass::Control;
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte == '_')
        return TokenCharClass::Letter;
    if (byte >= '0' && byte <= '9')
        return TokenCharClass::Digit;
    switch (byte) {
    case '$':
        return TokenCharClass::Dollar;
    case ',':
        return TokenCharClass::Comma;
    case '.':
        return TokenCharClass::Point;
    case '&':
    case '*':
    case '+':
    case '-':
    case '/':
        return TokenCharClass::Operator;
    case '\'':
        return TokenCharClass::Quote;
    case '(':
        return TokenCharClass::Open;
    case ')':
        return TokenCharClass::Close;
    default:
        return TokenCharClass::Other;
    }
}

constexpr std::array<TokenCharClass, 256> CharClasses = [] {
    std::array<TokenCharClass, 256> classes{};
    for (std::size_t byte = 0; byte < classes.size(); ++byte)
        classes[byte] = classOf(static_cast<unsigned char>(byte));
    return classes;
}();

struct PendingToken
{
    TTokenType type = TTokenType::Unknown;
    std::string text;
};

void startToken(TTokenList &tokens, PendingToken &pending, TTokenType type, std::string text)
{
    EmitToken(tokens, pending.type, pending.text);
    pending.type = type;
    pending.text = std::move(text);
}

void perform(Action action, char ch, PendingToken &pending, TokenizeResult &result)
{
    switch (action) {
    case Action::Drop:
        return;
    case Action::StartString:
        return startToken(result.Tokens, pending, TTokenType::String, {});
    case Action::StartIdent:
        return startToken(result.Tokens, pending, TTokenType::Ident, std::string(1, ch));
    case Action::StartNumber:
        return startToken(result.Tokens, pending, TTokenType::Number, std::string(1, ch));
    case Action::StartOperator:
        return startToken(result.Tokens, pending, TTokenType::Operator, std::string(1, ch));
    case Action::Append:
        pending.text += ch;
        return;
    case Action::Emit:
        return EmitToken(result.Tokens, pending.type, pending.text);
    case Action::Fail:
        result.succeeded = false;
        return;
    }
}

} // namespace

TokenCharClass ClassifyTokenChar(char ch)
{
    return CharClasses[static_cast<unsigned char>(ch)];
}

void EmitToken(TTokenList &Tokens, TTokenType pendingType, std::string_view pendingText)
{
    switch (pendingType) {
    case TTokenType::Unknown:
        return;
    case TTokenType::String:
        return Tokens.AddToken(pendingText, {pendingType, 0});
    case TTokenType::Number:
    case TTokenType::Ident:
    case TTokenType::Operator:
        return Tokens.AddToken(core::TrimBlanks(pendingText), {pendingType, 0});
    }
}

TokenizeResult TokenizeFieldText(std::string_view Text)
{
    const std::string_view text = Text.substr(0, Text.find('\0'));
    TokenizeResult result;
    PendingToken pending;
    State state = Between;
    std::size_t position = 0;
    while (state != Done && state != Failed) {
        const char ch = position < text.size() ? text[position] : '\0';
        result.ErrorPos = position;
        const Cell cell = Transitions[state][static_cast<std::size_t>(ClassifyTokenChar(ch))];
        ++position;
        perform(cell.action, ch, pending, result);
        state = cell.next;
    }
    return result;
}

} // namespace language
