// The interpreter of the field-template language. A dynamic field of a claim form holds a
// template (its prompt) and an answers text; the interpreter turns them into the printed text:
// literal strings, stored answers of the input calls GET and GETMONEY, numbers and amounts
// computed by GETNUMBER, CURRENCY and their variants, and other fields' values by name through a
// callback. It also lists a template's input calls with their prompts and answers, and the call
// codes stored with each dynamic text.
//
// Answers text: each answer followed by the separator "\" (writers add a carriage return and a
// line feed after it). Templates alternate items and separators:
//   GET('Name') & ' ' & GET('Title')
// where the separator between items is skipped unexamined.
#pragma once

#include "language/TTokenList.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace language {

// How a callback matches field names. The interpreter compares the names it is resolving the
// same way, so that a template naming its own field in another letter case is still caught.
enum class FieldNameMatch { ExactCase, AnyCase };

// The field-value callback: a field name in, the field's text out, or nothing when there is no
// such field. A handler may evaluate another template through the same interpreter.
struct TFieldValueEvent
{
    std::function<std::optional<std::string>(const std::string &FieldName)> handler;
    FieldNameMatch nameMatch = FieldNameMatch::ExactCase;
};

// One code per call of a template, as stored with a dynamic text (four bits each).
enum class CallCode : std::uint8_t {
    Get = 0, // GET with a valid argument list
    GetMoney = 1, // GETMONEY with a valid argument list
    Computed = 14, // GETNUMBER, CURRENCY, CURRENCYZERO with a valid argument list
    Other = 15, // any other identifier, or one of the above with an invalid argument list
};
inline constexpr std::size_t CallCodeCapacity = 32;

struct PromptsAndAnswers
{
    std::vector<std::string> Prompts;
    // Answer j belongs to prompt j.
    std::vector<std::string> Answers;

    friend bool operator==(const PromptsAndAnswers &, const PromptsAndAnswers &) = default;
};

// When on, a zero result of the number functions prints "0.0" and a zero amount "$" and 24
// blanks. Off; nothing in the programs switches it on.
extern bool BlankZeroValues;

class TInterpreter2
{
public:
    // A field name already being resolved, or one this many lookups deep, is answered as unknown.
    static constexpr std::size_t MaxFieldNesting = 32;
    // EvalMath refuses longer expressions rather than cutting them: a cut could name another field.
    static constexpr std::size_t MaxExpressionLength = 511;

    TInterpreter2() = default;
    TInterpreter2(const TInterpreter2 &) = delete;
    TInterpreter2 &operator=(const TInterpreter2 &) = delete;

    // The printed text of a template against its answers; OutputText() holds it afterwards. A
    // template that does not tokenize prints 10 of its characters before the refused one; a
    // syntax error prints "SyntaxError n" after what was evaluated so far.
    std::string EvaluateTemplate(std::string_view Prompt, std::string_view Answers);

    // The GET and GETMONEY identifiers among all tokens; 0 when the template does not tokenize.
    int CountInputCalls(std::string_view Prompt);
    bool HasInputCalls(std::string_view Prompt);

    // Installs the callback (an empty handler removes it) and forgets the invalid numbers reported
    // so far, so each is reported once per installation.
    void SetFieldValueCallback(TFieldValueEvent Handler);

    // The first argument of every GET, GETMONEY and GETIMAGE with a valid argument list, all tokens
    // visited, each with its stored answer by position; both empty when the template does not tokenize.
    PromptsAndAnswers CollectPromptsAndAnswers(std::string_view Prompt, std::string_view Answers);

    // Answer Index (from 0): the text after the Index-th separator up to the next one, a byte 0 or
    // the end; a carriage return right after a separator is skipped with the character after it.
    static std::string GetNthAnswer(std::size_t Index, std::string_view AnswersText);

    // The call codes of a tokenized template, walked as the interpretation walks it; calls beyond
    // CallCodeCapacity are not recorded.
    static std::vector<CallCode> GetCallCodes(const TTokenList &Tokens);

    // An expression of numbers and field names joined by + - * /, left to right without
    // precedence. Nothing when it does not tokenize, has an operator or operand out of place,
    // names an unknown field, divides by zero, overflows or is longer than MaxExpressionLength.
    // An even token count (a leading minus among them) gives 0.
    std::optional<double> EvalMath(std::string_view Expression);

    // Field access through the callback; nothing without a callback or for an unknown field.
    std::optional<std::string> GetFieldValue(const std::string &FieldName);
    // The field's text as a money number; a text that is no number counts as 0 and is reported
    // in an error box once per installed callback.
    std::optional<double> GetFieldNumber(const std::string &FieldName);

    const std::string &PromptText() const { return m_promptText; }
    const std::string &OutputText() const { return m_outputText; }
    const TFieldValueEvent &OnGetFieldValue() const { return m_onGetFieldValue; }
    const std::vector<std::string> &ReportedInvalidNumbers() const { return m_reportedInvalidNumbers; }

private:
    std::optional<std::string> askCallback(const std::string &fieldName);
    bool isBeingResolved(std::string_view fieldName) const;
    void reportInvalidNumber(const std::string &text);
    std::optional<double> operandValue(const TTokenList &tokens, std::size_t index);

    std::string m_promptText;
    std::string m_outputText;
    TFieldValueEvent m_onGetFieldValue;
    std::vector<std::string> m_reportedInvalidNumbers;
    // The chain of field names whose values are being looked up, outermost first.
    std::vector<std::string> m_fieldsBeingResolved;
};

} // namespace language
