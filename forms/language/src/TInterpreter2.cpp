#include "language/TInterpreter2.h"

#include "language/FieldTemplateLexer.h"
#include "language/TemplateText.h"

#include <dialogs/MessageBox.h>
#include <text/Errors.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <algorithm>
#include <cmath>

namespace language {

bool BlankZeroValues = false;

namespace {

constexpr char AnswerSeparator = '\\';

// The codes "SyntaxError %d" prints.
constexpr int InvalidGetArguments = 1;
constexpr int InvalidGetMoneyArguments = 2;
constexpr int FailedEvaluation = 3;
constexpr int InvalidFunctionArguments = 4;
constexpr int UnknownItem = 5;

// A template that does not tokenize prints this many of its characters instead of a value.
constexpr std::size_t ErrorExcerptLength = 10;

// The most digits a fixed-point number keeps; only beyond 10^18 would the general format show.
constexpr int FixedDigits = 18;

constexpr std::string_view BlankAmount = "$                        "; // "$" and 24 blanks
constexpr std::string_view BlankNumber = "0.0";
// An empty money answer reads as this amount.
constexpr std::string_view EmptyAmount = "0.0";

enum class Call {
    Get,
    GetMoney,
    GetImage,
    GetNumber,
    GetNumber3,
    GetNumberZero,
    GetNumberZero3,
    Currency,
    CurrencyZero,
    Field, // any other identifier names a field
};

struct CallName
{
    std::string_view name;
    Call call;
};

constexpr CallName CallNames[] = {
    {"GET", Call::Get},
    {"GETMONEY", Call::GetMoney},
    {"GETIMAGE", Call::GetImage},
    {"GETNUMBER", Call::GetNumber},
    {"GETNUMBER3", Call::GetNumber3},
    {"GETNUMBERZERO", Call::GetNumberZero},
    {"GETNUMBERZERO3", Call::GetNumberZero3},
    {"CURRENCY", Call::Currency},
    {"CURRENCYZERO", Call::CurrencyZero},
};

Call callOf(std::string_view identifier)
{
    for (const CallName &entry : CallNames)
        if (text::SameText(identifier, entry.name))
            return entry.call;
    return Call::Field;
}

enum class Notation { Number, Currency };
enum class Negatives { Kept, AsZero };

struct NumberFunction
{
    Call call;
    Notation notation;
    int decimals;
    Negatives negatives;
};

// The suffix 3 asks for a third decimal.
constexpr NumberFunction NumberFunctions[] = {
    {Call::GetNumber, Notation::Number, 2, Negatives::Kept},
    {Call::GetNumber3, Notation::Number, 3, Negatives::Kept},
    {Call::GetNumberZero, Notation::Number, 2, Negatives::AsZero},
    {Call::GetNumberZero3, Notation::Number, 3, Negatives::AsZero},
    {Call::Currency, Notation::Currency, 2, Negatives::Kept},
    {Call::CurrencyZero, Notation::Currency, 2, Negatives::AsZero},
};

const NumberFunction *numberFunction(Call call)
{
    const auto found = std::find_if(std::begin(NumberFunctions), std::end(NumberFunctions),
        [call](const NumberFunction &function) { return function.call == call; });
    return found == std::end(NumberFunctions) ? nullptr : found;
}

std::string_view untilTerminator(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

std::string currencyText(double amount)
{
    if (BlankZeroValues && amount == 0)
        return std::string(BlankAmount);
    return text::Format("%m", {amount});
}

// Numbers print in fixed notation with "." and no thousands separators, whatever the settings
// say: a form field holds them as figures, not as amounts.
const text::FormatSettings &fixedNotation()
{
    static const text::FormatSettings settings = [] {
        text::FormatSettings fixed;
        fixed.DecimalSeparator = '.';
        return fixed;
    }();
    return settings;
}

std::string functionText(const NumberFunction &function, double value)
{
    if (function.negatives == Negatives::AsZero && !(value >= 0))
        value = 0;
    if (function.notation == Notation::Currency)
        return currencyText(value);
    if (BlankZeroValues && value == 0)
        return std::string(BlankNumber);
    return text::FloatToStrF(value, text::ffFixed, FixedDigits, function.decimals, fixedNotation());
}

// Ten characters of a template that does not tokenize, from the tenth before the refused one
// (counted from 1), or from the first.
std::string textAroundError(std::string_view templateText, std::size_t errorPos)
{
    const std::size_t first = errorPos > ErrorExcerptLength ? errorPos - ErrorExcerptLength - 1 : 0;
    return std::string(templateText.substr(std::min(first, templateText.size()), ErrorExcerptLength));
}

bool isOperator(const TTokenList &tokens, std::size_t index, std::string_view text)
{
    return tokens.type(index) == TTokenType::Operator && tokens.text(index) == text;
}

struct ArgumentList
{
    bool valid = false;
    // On the ")" of a valid list; on the token where an invalid one broke, or the token count.
    std::size_t end = 0;
    std::string_view first;
};

// "(" then strings separated by "," up to ")"; the "(" may be missing. A list that runs out of
// tokens is invalid: a template cut short never reads beyond its last token.
ArgumentList parseArgumentList(const TTokenList &tokens, std::size_t at)
{
    const std::size_t count = tokens.count();
    std::size_t index = at;
    if (index < count && isOperator(tokens, index, "("))
        ++index;
    ArgumentList list;
    bool firstArgument = true;
    while (index < count) {
        if (tokens.type(index) != TTokenType::String)
            break;
        if (firstArgument)
            list.first = tokens.text(index);
        firstArgument = false;
        if (++index == count)
            break;
        if (isOperator(tokens, index, ")")) {
            list.valid = true;
            break;
        }
        if (!isOperator(tokens, index, ","))
            break;
        ++index;
    }
    list.end = index;
    return list;
}

std::optional<double> combine(double value, std::string_view operation, double operand)
{
    double result = 0;
    if (operation == "+")
        result = value + operand;
    else if (operation == "-")
        result = value - operand;
    else if (operation == "*")
        result = value * operand;
    else if (operation == "/" && operand != 0)
        result = value / operand;
    else
        return std::nullopt;
    // An overflow must not reach a printed amount as "INF".
    if (!std::isfinite(result))
        return std::nullopt;
    return result;
}

// A number token such as "12.x", which the lexer lets through, counts as 0.
double numberTokenValue(const std::string &number)
{
    try {
        return MoneyTextToFloat(number);
    } catch (const platform::ConvertError &) {
        return 0;
    }
}

// The calls whose argument lists the code walk reads. After any other identifier the "(" is the
// skipped separator and the walk loses step with the template: the stored codes were made so.
bool hasCodedArguments(Call call)
{
    return call == Call::Get || call == Call::GetMoney || call == Call::GetNumber || call == Call::Currency
        || call == Call::CurrencyZero;
}

// REQUIRES: hasCodedArguments(call).
CallCode codeOfValidCall(Call call)
{
    switch (call) {
    case Call::Get:
        return CallCode::Get;
    case Call::GetMoney:
        return CallCode::GetMoney;
    default:
        return CallCode::Computed;
    }
}

void showInvalidAmount(const std::string &amountText)
{
    dialogs::showMessage(dialogs::Style::Error, "Error", "\"" + amountText + "\" is not a valid currency amount.",
        dialogs::Buttons::Ok, dialogs::Button::Ok);
}

// How an item leaves the walk of the template's items.
enum class Flow { Continue, Stop };
struct ItemEnd
{
    Flow flow = Flow::Continue;
    int syntaxError = 0; // none
};
constexpr ItemEnd NextItem{};
constexpr ItemEnd EndOfTemplate{Flow::Stop, 0};
constexpr ItemEnd syntaxError(int code)
{
    return {Flow::Stop, code};
}

// One evaluation of a tokenized template against its answers. It keeps its own result: a field
// lookup may evaluate other templates through the same interpreter meanwhile.
class Interpretation
{
public:
    Interpretation(TInterpreter2 &interpreter, const TTokenList &tokens, std::string_view answers)
        : m_interpreter(interpreter)
        , m_tokens(tokens)
        , m_answers(answers)
    {
    }

    std::string run()
    {
        // An item, then a separator skipped unexamined.
        for (m_index = 0; m_index < m_tokens.count(); m_index += 2) {
            const ItemEnd end = item();
            if (end.syntaxError != 0)
                m_result += text::Format("SyntaxError %d", {end.syntaxError});
            if (end.flow == Flow::Stop)
                break;
        }
        return m_result;
    }

private:
    ItemEnd item()
    {
        const std::string &text = m_tokens.text(m_index);
        switch (m_tokens.type(m_index)) {
        case TTokenType::String:
            m_result += text;
            return NextItem;
        case TTokenType::Number:
            // The rest of the template is ignored, without an error.
            m_result += text;
            return EndOfTemplate;
        case TTokenType::Operator:
            m_result += text;
            return syntaxError(UnknownItem);
        case TTokenType::Ident:
            return identifierItem(text);
        case TTokenType::Unknown:
            break;
        }
        return syntaxError(UnknownItem);
    }

    ItemEnd identifierItem(const std::string &identifier)
    {
        const Call call = callOf(identifier);
        if (call == Call::Get)
            return getItem();
        if (call == Call::GetMoney)
            return getMoneyItem();
        if (const NumberFunction *function = numberFunction(call))
            return numberFunctionItem(*function);
        // GETIMAGE is only a prompt for the fill-in; printed, it is a field name like any other.
        return fieldItem(identifier);
    }

    ItemEnd getItem()
    {
        const ArgumentList arguments = parseArgumentList(m_tokens, m_index + 1);
        if (!arguments.valid)
            return syntaxError(InvalidGetArguments);
        m_index = arguments.end;
        m_result += nextAnswer();
        return NextItem;
    }

    ItemEnd getMoneyItem()
    {
        const ArgumentList arguments = parseArgumentList(m_tokens, m_index + 1);
        if (!arguments.valid)
            return syntaxError(InvalidGetMoneyArguments);
        m_index = arguments.end;
        std::string amountText = nextAnswer();
        if (amountText.empty())
            amountText = EmptyAmount;
        double amount = 0;
        if (!IsAllBlanks(amountText)) {
            try {
                amount = MoneyTextToFloat(amountText);
            } catch (const platform::ConvertError &) {
                showInvalidAmount(amountText);
            }
        }
        m_result += currencyText(amount);
        return NextItem;
    }

    ItemEnd numberFunctionItem(const NumberFunction &function)
    {
        const ArgumentList arguments = parseArgumentList(m_tokens, m_index + 1);
        if (!arguments.valid)
            return syntaxError(InvalidFunctionArguments);
        m_index = arguments.end;
        const std::optional<double> value = m_interpreter.EvalMath(arguments.first);
        if (!value)
            return syntaxError(FailedEvaluation);
        m_result += functionText(function, *value);
        return NextItem;
    }

    ItemEnd fieldItem(const std::string &fieldName)
    {
        const std::optional<std::string> value = m_interpreter.GetFieldValue(fieldName);
        if (!value)
            return syntaxError(UnknownItem);
        m_result += *value;
        return NextItem;
    }

    std::string nextAnswer() { return TInterpreter2::GetNthAnswer(m_answerIndex++, m_answers); }

    TInterpreter2 &m_interpreter;
    const TTokenList &m_tokens;
    const std::string_view m_answers;
    std::string m_result;
    std::size_t m_index = 0;
    std::size_t m_answerIndex = 0;
};

// Takes the name off the chain of names being resolved, however the lookup ends.
class ResolvingName
{
public:
    ResolvingName(std::vector<std::string> &chain, const std::string &name)
        : m_chain(chain)
    {
        m_chain.push_back(name);
    }
    ~ResolvingName() { m_chain.pop_back(); }
    ResolvingName(const ResolvingName &) = delete;
    ResolvingName &operator=(const ResolvingName &) = delete;

private:
    std::vector<std::string> &m_chain;
};

} // namespace

std::string TInterpreter2::EvaluateTemplate(std::string_view Prompt, std::string_view Answers)
{
    // Copies of both: a field lookup may evaluate another template, which replaces PromptText.
    const std::string templateText(untilTerminator(Prompt));
    const std::string answers(Answers);
    m_outputText.clear();
    m_promptText = templateText;
    const TokenizeResult tokenized = TokenizeFieldText(templateText);
    std::string output = tokenized.succeeded ? Interpretation(*this, tokenized.Tokens, answers).run()
                                             : textAroundError(templateText, tokenized.ErrorPos);
    m_outputText = output;
    return output;
}

int TInterpreter2::CountInputCalls(std::string_view Prompt)
{
    m_promptText.assign(untilTerminator(Prompt));
    const TokenizeResult tokenized = TokenizeFieldText(m_promptText);
    if (!tokenized.succeeded)
        return 0;
    int count = 0;
    for (std::size_t index = 0; index < tokenized.Tokens.count(); ++index) {
        if (tokenized.Tokens.type(index) != TTokenType::Ident)
            continue;
        const Call call = callOf(tokenized.Tokens.text(index));
        if (call == Call::Get || call == Call::GetMoney)
            ++count;
    }
    return count;
}

bool TInterpreter2::HasInputCalls(std::string_view Prompt)
{
    return CountInputCalls(Prompt) > 0;
}

void TInterpreter2::SetFieldValueCallback(TFieldValueEvent Handler)
{
    m_onGetFieldValue = std::move(Handler);
    m_reportedInvalidNumbers.clear();
}

PromptsAndAnswers TInterpreter2::CollectPromptsAndAnswers(std::string_view Prompt, std::string_view Answers)
{
    m_promptText.assign(untilTerminator(Prompt));
    const TokenizeResult tokenized = TokenizeFieldText(m_promptText);
    PromptsAndAnswers collected;
    if (!tokenized.succeeded)
        return collected;
    const TTokenList &tokens = tokenized.Tokens;
    // Every token is looked at, not only items: a call in separator position still has its prompt listed.
    for (std::size_t index = 0; index < tokens.count(); ++index) {
        if (tokens.type(index) != TTokenType::Ident)
            continue;
        const Call call = callOf(tokens.text(index));
        if (call != Call::Get && call != Call::GetMoney && call != Call::GetImage)
            continue;
        const ArgumentList arguments = parseArgumentList(tokens, index + 1);
        if (arguments.valid)
            collected.Prompts.emplace_back(arguments.first);
    }
    collected.Answers.reserve(collected.Prompts.size());
    for (std::size_t index = 0; index < collected.Prompts.size(); ++index)
        collected.Answers.push_back(GetNthAnswer(index, Answers));
    return collected;
}

std::string TInterpreter2::GetNthAnswer(std::size_t Index, std::string_view AnswersText)
{
    const std::string_view text = untilTerminator(AnswersText);
    std::size_t start = 0;
    for (std::size_t passed = 0; passed < Index; ++passed) {
        const std::size_t separator = text.find(AnswerSeparator, start);
        if (separator == std::string_view::npos)
            return {};
        start = separator + 1;
        // Writers put a line break after each separator.
        if (start < text.size() && text[start] == '\r')
            start = std::min(start + 2, text.size());
    }
    const std::size_t end = std::min(text.find(AnswerSeparator, start), text.size());
    return std::string(text.substr(start, end - start));
}

std::vector<CallCode> TInterpreter2::GetCallCodes(const TTokenList &Tokens)
{
    std::vector<CallCode> codes;
    for (std::size_t index = 0; index < Tokens.count(); index += 2) {
        if (Tokens.type(index) != TTokenType::Ident)
            continue;
        const Call call = callOf(Tokens.text(index));
        CallCode code = CallCode::Other;
        if (hasCodedArguments(call)) {
            const ArgumentList arguments = parseArgumentList(Tokens, index + 1);
            index = arguments.end;
            if (arguments.valid)
                code = codeOfValidCall(call);
        }
        // The stored codes have room for no more; the walk goes on regardless.
        if (codes.size() < CallCodeCapacity)
            codes.push_back(code);
    }
    return codes;
}

std::optional<double> TInterpreter2::EvalMath(std::string_view Expression)
{
    if (Expression.size() > MaxExpressionLength)
        return std::nullopt;
    const TokenizeResult tokenized = TokenizeFieldText(Expression);
    if (!tokenized.succeeded)
        return std::nullopt;
    const TTokenList &tokens = tokenized.Tokens;
    // Operands sit at even positions: an even count has an operator too many or too few.
    if (tokens.count() % 2 == 0)
        return 0.0;
    double value = 0;
    std::string_view pendingOperation = "+";
    try {
        for (std::size_t index = 0; index < tokens.count(); ++index) {
            if (index % 2 == 1) {
                if (tokens.type(index) != TTokenType::Operator)
                    return std::nullopt;
                pendingOperation = tokens.text(index);
                continue;
            }
            const std::optional<double> operand = operandValue(tokens, index);
            if (!operand)
                return std::nullopt;
            const std::optional<double> combined = combine(value, pendingOperation, *operand);
            if (!combined)
                return std::nullopt;
            value = *combined;
        }
    } catch (const platform::Error &error) {
        // The value so far stands; the box tells the user it may be short.
        dialogs::showMessage(dialogs::Style::Warning, "Warning", std::string("Interp.EvalMath: ") + error.what(),
            dialogs::Buttons::Ok, dialogs::Button::Ok);
    }
    return value;
}

std::optional<double> TInterpreter2::operandValue(const TTokenList &tokens, std::size_t index)
{
    switch (tokens.type(index)) {
    case TTokenType::Number:
        return numberTokenValue(tokens.text(index));
    case TTokenType::Ident:
        return GetFieldNumber(tokens.text(index));
    case TTokenType::String:
    case TTokenType::Operator:
    case TTokenType::Unknown:
        break;
    }
    return std::nullopt;
}

std::optional<std::string> TInterpreter2::GetFieldValue(const std::string &FieldName)
{
    if (!m_onGetFieldValue.handler)
        return std::nullopt;
    return askCallback(FieldName);
}

std::optional<double> TInterpreter2::GetFieldNumber(const std::string &FieldName)
{
    if (!m_onGetFieldValue.handler)
        return std::nullopt;
    const std::optional<std::string> text = askCallback(FieldName);
    if (!text)
        return std::nullopt;
    try {
        return MoneyTextToFloat(*text);
    } catch (const platform::ConvertError &) {
        reportInvalidNumber(*text);
        return 0.0;
    }
}

std::optional<std::string> TInterpreter2::askCallback(const std::string &fieldName)
{
    // A template that names its own field, directly or through other fields, would evaluate
    // itself without end: the field is unknown where the cycle closes, and so is a field too deep.
    if (isBeingResolved(fieldName) || m_fieldsBeingResolved.size() >= MaxFieldNesting)
        return std::nullopt;
    const ResolvingName resolving(m_fieldsBeingResolved, fieldName);
    // A copy: the handler may install another callback while it runs.
    const auto handler = m_onGetFieldValue.handler;
    return handler(fieldName);
}

bool TInterpreter2::isBeingResolved(std::string_view fieldName) const
{
    const bool anyCase = m_onGetFieldValue.nameMatch == FieldNameMatch::AnyCase;
    return std::any_of(m_fieldsBeingResolved.begin(), m_fieldsBeingResolved.end(),
        [&](const std::string &name) { return anyCase ? text::SameText(name, fieldName) : name == fieldName; });
}

void TInterpreter2::reportInvalidNumber(const std::string &text)
{
    const bool reported = std::any_of(m_reportedInvalidNumbers.begin(), m_reportedInvalidNumbers.end(),
        [&](const std::string &known) { return text::SameText(known, text); });
    if (reported)
        return;
    dialogs::showMessage(dialogs::Style::Error, "Error", "Invalid number:  " + text + "\nAnswer set to 0.0",
        dialogs::Buttons::Ok, dialogs::Button::Ok);
    m_reportedInvalidNumbers.push_back(text);
}

} // namespace language
