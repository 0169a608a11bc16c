// Hostile bytes as a dynamic field's template and answers, as they come from a claim folder on a
// shared drive: the input up to its first line feed is the template, the rest the answers text.
// Every operation of the interpreter runs on them, with a callback whose fields include a
// self-reference, a cycle through arithmetic and the fuzzed template itself. Any input must end
// without a crash, a hang, an exception or an allocation beyond what the bytes justify.
#include <language/FieldTemplateLexer.h>
#include <language/Interpreter2.h>

#include <dialogs/MessageBox.h>
#include <text/Strings.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace {

struct Field
{
    std::string_view text;
    // Values are plain texts; templates are evaluated through the shared interpreter.
    bool isTemplate;
};

const std::map<std::string, Field, std::less<>> &fixedFields()
{
    static const std::map<std::string, Field, std::less<>> fields = {
        {"A", {"$1,000", false}},
        {"B", {"250", false}},
        {"BAD", {"n/a", false}},
        {"HUGE", {"1e300", false}},
        {"SELF", {"'x' & SELF", true}},
        {"SUM", {"CURRENCY('A+B')", true}},
        {"DOUBLE", {"GETNUMBER('SUM*2')", true}},
        {"P", {"CURRENCY('Q+1')", true}},
        {"Q", {"GETNUMBER('P*2')", true}},
    };
    return fields;
}

// The name under which the fuzzed template answers for itself.
constexpr std::string_view InputField = "INPUT";

language::TFieldValueEvent callback(std::string_view prompt, std::string_view answers)
{
    return {[prompt, answers](const std::string &name) -> std::optional<std::string> {
                language::TInterpreter2 &interpreter = language::Interpreter2();
                if (text::SameText(name, InputField))
                    return interpreter.EvaluateTemplate(prompt, answers);
                const std::string upper = text::UpperCase(name);
                const auto found = fixedFields().find(upper);
                if (found == fixedFields().end())
                    return std::nullopt;
                const Field &field = found->second;
                if (!field.isTemplate)
                    return std::string(field.text);
                return interpreter.EvaluateTemplate(field.text, "");
            },
        language::FieldNameMatch::AnyCase};
}

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void tokenize(std::string_view prompt)
{
    const std::string_view text = prompt.substr(0, prompt.find('\0'));
    const language::TokenizeResult result = language::TokenizeFieldText(prompt);
    require(result.ErrorPos <= text.size());
    std::size_t tokenBytes = 0;
    for (std::size_t index = 0; index < result.Tokens.count(); ++index)
        tokenBytes += result.Tokens.text(index).size();
    // Each character of the template lands in one token at most.
    require(tokenBytes <= text.size());
    require(result.Tokens.ShowInGrid().size() == result.Tokens.count() + 1);
    if (result.succeeded)
        require(language::TInterpreter2::GetCallCodes(result.Tokens).size() <= language::CallCodeCapacity);
}

void readEveryAnswer(std::string_view answers)
{
    const std::size_t separators = static_cast<std::size_t>(std::count(answers.begin(), answers.end(), '\\'));
    for (std::size_t index = 0; index <= separators + 1; ++index)
        require(language::TInterpreter2::GetNthAnswer(index, answers).size() <= answers.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const language::Interpreter2Owner owner;
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::size_t lineFeed = input.find('\n');
    const std::string_view prompt = input.substr(0, lineFeed);
    const std::string_view answers =
        lineFeed == std::string_view::npos ? std::string_view() : input.substr(lineFeed + 1);

    const dialogs::ScriptedMessages boxes;
    language::TInterpreter2 &interpreter = owner.interpreter();
    interpreter.SetFieldValueCallback(callback(prompt, answers));

    tokenize(prompt);
    const std::string output = interpreter.EvaluateTemplate(prompt, answers);
    require(interpreter.OutputText() == output);
    const language::PromptsAndAnswers collected = interpreter.CollectPromptsAndAnswers(prompt, answers);
    require(collected.Prompts.size() == collected.Answers.size());
    (void)interpreter.HasInputCalls(prompt);
    if (const std::optional<double> value = interpreter.EvalMath(prompt))
        require(std::isfinite(*value));
    readEveryAnswer(answers);
    return 0;
}
