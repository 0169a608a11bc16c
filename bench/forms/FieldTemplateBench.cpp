// The field-template interpreter over a generated form set: 200 forms of 250 dynamic texts, 60 %
// input calls with answers (GET, GETMONEY), 25 % CURRENCY over 2 to 6 of the form's amounts, 15 %
// references to other fields in chains three deep, answered by name through the form's callback
// as the page view answers. Each figure is the time per dynamic text; with four times the texts
// per form it should stay the same.
//   build/<dir>/bench/field_template_bench
#include <language/FieldTemplateLexer.h>
#include <language/Interpreter2.h>

#include <dialogs/MessageBox.h>

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::size_t FormCount = 200;
constexpr std::size_t BlockSize = 20; // the mix repeats every 20 texts
constexpr std::size_t InputsPerBlock = 12; // 60 %: even GET, odd GETMONEY
constexpr std::size_t SumsPerBlock = 5; // 25 %: CURRENCY over 2 to 6 amounts
// The remaining 15 %: three links, each naming the one before; the first names an amount.

struct DynamicText
{
    std::string name;
    std::string prompt;
    std::string answers;
};

struct Form
{
    std::vector<DynamicText> texts;
    std::unordered_map<std::string, std::size_t> byName;
};

std::string fieldName(std::size_t index)
{
    return "F" + std::to_string(index);
}

DynamicText generatedText(std::size_t form, std::size_t index)
{
    const std::size_t block = index - index % BlockSize;
    const std::size_t position = index % BlockSize;
    const std::string tag = std::to_string(form) + "." + std::to_string(index);
    if (position < InputsPerBlock && position % 2 == 0)
        return {fieldName(index), "'Name: ' & GET('PROMPT " + tag + "')", "answer " + tag + "\\\r\n"};
    if (position < InputsPerBlock)
        return {fieldName(index), "GETMONEY('AMOUNT " + tag + "')",
            "$1," + std::to_string(100 + index % 900) + ".50\\\r\n"};
    if (position < InputsPerBlock + SumsPerBlock) {
        const std::size_t terms = 2 + position - InputsPerBlock;
        std::string sum;
        for (std::size_t term = 0; term < terms; ++term)
            sum += (term == 0 ? "" : "+") + fieldName(block + 2 * term + 1);
        return {fieldName(index), "CURRENCY('" + sum + "')", ""};
    }
    if (position == InputsPerBlock + SumsPerBlock)
        return {fieldName(index), "'Paid: ' & " + fieldName(block + 1), ""};
    return {fieldName(index), fieldName(index - 1), ""};
}

const std::vector<Form> &formSet(std::size_t textsPerForm)
{
    static std::map<std::size_t, std::vector<Form>> sets;
    auto [found, added] = sets.try_emplace(textsPerForm);
    if (added) {
        for (std::size_t form = 0; form < FormCount; ++form) {
            Form generated;
            for (std::size_t index = 0; index < textsPerForm; ++index) {
                generated.texts.push_back(generatedText(form, index));
                generated.byName.emplace(generated.texts.back().name, index);
            }
            found->second.push_back(std::move(generated));
        }
    }
    return found->second;
}

language::TFieldValueEvent formCallback(const Form &form)
{
    return {[&form](const std::string &name) -> std::optional<std::string> {
        const auto found = form.byName.find(name);
        if (found == form.byName.end())
            return std::nullopt;
        const DynamicText &text = form.texts[found->second];
        return language::Interpreter2().EvaluateTemplate(text.prompt, text.answers);
    }};
}

void setPerTextCounter(benchmark::State &state, std::size_t textsPerForm)
{
    state.counters["per_text"] = benchmark::Counter(static_cast<double>(FormCount * textsPerForm),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EvaluateTemplate(benchmark::State &state)
{
    const auto textsPerForm = static_cast<std::size_t>(state.range(0));
    const std::vector<Form> &forms = formSet(textsPerForm);
    const language::Interpreter2Owner owner;
    const dialogs::ScriptedMessages boxes;
    for (auto _ : state) {
        for (const Form &form : forms) {
            language::Interpreter2().SetFieldValueCallback(formCallback(form));
            for (const DynamicText &text : form.texts)
                benchmark::DoNotOptimize(language::Interpreter2().EvaluateTemplate(text.prompt, text.answers));
        }
    }
    // The set is meant to evaluate cleanly; a box means a template went wrong.
    if (!boxes.messages().empty())
        state.SkipWithError(boxes.messages().front().text.c_str());
    const Form &first = forms.front();
    language::Interpreter2().SetFieldValueCallback(formCallback(first));
    if (language::Interpreter2().EvaluateTemplate(first.texts[19].prompt, "") != "Paid: $1,101.50")
        state.SkipWithError("a reference chain does not reach its amount");
    setPerTextCounter(state, textsPerForm);
}
BENCHMARK(BM_EvaluateTemplate)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_CollectPromptsAndAnswers(benchmark::State &state)
{
    const auto textsPerForm = static_cast<std::size_t>(state.range(0));
    const std::vector<Form> &forms = formSet(textsPerForm);
    const language::Interpreter2Owner owner;
    for (auto _ : state) {
        for (const Form &form : forms)
            for (const DynamicText &text : form.texts)
                benchmark::DoNotOptimize(language::Interpreter2().CollectPromptsAndAnswers(text.prompt, text.answers));
    }
    setPerTextCounter(state, textsPerForm);
}
BENCHMARK(BM_CollectPromptsAndAnswers)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

// As a dynamic text is stored: tokenized, then its call codes.
void BM_GetCallCodes(benchmark::State &state)
{
    const auto textsPerForm = static_cast<std::size_t>(state.range(0));
    const std::vector<Form> &forms = formSet(textsPerForm);
    for (auto _ : state) {
        for (const Form &form : forms) {
            for (const DynamicText &text : form.texts) {
                const language::TokenizeResult tokenized = language::TokenizeFieldText(text.prompt);
                benchmark::DoNotOptimize(language::TInterpreter2::GetCallCodes(tokenized.Tokens));
            }
        }
    }
    setPerTextCounter(state, textsPerForm);
}
BENCHMARK(BM_GetCallCodes)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
