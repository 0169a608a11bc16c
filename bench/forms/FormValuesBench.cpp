// The claim-form values on the form-values tests' claim (values-claim.json): every generic prompt
// once, and one prompt of each kind of source alone, so that the cost of a phone-book field (one
// open of LOCALPB.DB each) and of an estimate figure (one filter of estimate.db each) shows beside
// a plain claim column. Each figure is per prompt; a form of 300 prompts costs 300 times it.
// "InOneFillIn" runs the same under a FormValueCacheScope, one scope per pass over the prompts as
// one fill-in makes it; a single prompt's "InOneFillIn" is the steady state of a long fill-in.
//   build/<dir>/bench/form_values_bench
#include <values/FormFieldValues.h>

#include "GenericClaimFields.h"
#include "ValuesClaim.h"

#include <core/ClaimTables.h>
#include <core/Misc_Funcs.h>

#include <db/Dataset.h>

#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

namespace {

struct Prompt
{
    std::string_view form;
    std::string_view prompt;
};

enum class Caching {
    None,
    ScopePerPass, // one scope for each pass over the prompts: a fill-in of them
    OneScope, // one scope for the whole run
};

std::vector<Prompt> onForm(std::string_view form, const std::vector<std::string_view> &prompts)
{
    std::vector<Prompt> asked;
    for (std::string_view prompt : prompts)
        asked.push_back({form, prompt});
    return asked;
}

// A flood final report: its calculator's figures, then every generic prompt.
std::vector<Prompt> finalReport()
{
    std::vector<Prompt> asked = onForm("NFIP FINAL REPORT",
        {"CONTENTS MAIN RCV", "BLDG. UNIT RCV", "BLDG. MAIN RCV", "MAIN BUILDING RCV", "CONTENTS MAIN ACV",
            "BLDG. UNIT ACV", "BLDG. MAIN ACV", "CONTENTS MAIN GROSS LOSS RCV", "BLDG. UNIT GROSS LOSS RCV",
            "BLDG. MAIN GROSS LOSS RCV", "CONTENTS MAIN COVERED DAMAGE ACV", "BLDG. UNIT COVERED DAMAGE ACV",
            "BLDG. MAIN COVERED DAMAGE ACV", "BLDG. MAIN REMOVAL / PROTECTION", "BLDG. UNIT REMOVAL / PROTECTION",
            "CONTENTS MAIN REMOVAL / PROTECTION", "CONTENTS MAIN SALVAGE", "BLDG. UNIT SALVAGE", "BLDG. MAIN SALVAGE",
            "CONTENTS MAIN DEDUCTIBLE", "BLDG. UNIT DEDUCTIBLE", "BLDG. MAIN DEDUCTIBLE",
            "CONTENTS MAIN EXCESS OVER LIMIT", "BLDG. UNIT EXCESS OVER LIMIT", "BLDG. MAIN EXCESS OVER LIMIT",
            "CONTENTS MAIN CLAIM PAYABLE (ACV)", "BLDG. UNIT CLAIM PAYABLE (ACV)", "BLDG. MAIN CLAIM PAYABLE (ACV)",
            "R/C CLAIM", "INS. QUAL R/C COV. YES X", "INS. QUAL R/C COV. NO X", "INS. QUAL R/C COV. N/A X"});
    for (const Prompt &generic : onForm("NFIP FINAL REPORT", values::GenericFieldPrompts()))
        asked.push_back(generic);
    return asked;
}

void askAll(const std::vector<Prompt> &prompts, values::FormFieldValues &answer)
{
    for (const Prompt &asked : prompts) {
        values::GetFormFieldValue(asked.prompt, asked.form, 0, answer);
        benchmark::DoNotOptimize(answer.Text);
    }
}

void askEach(benchmark::State &state, const std::vector<Prompt> &prompts, Caching caching)
{
    const ValuesClaim claim;
    values::FormFieldValues answer;
    std::optional<values::FormValueCacheScope> wholeRun;
    if (caching == Caching::OneScope)
        wholeRun.emplace();
    for (auto _ : state) {
        std::optional<values::FormValueCacheScope> fillIn;
        if (caching == Caching::ScopePerPass)
            fillIn.emplace();
        askAll(prompts, answer);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(prompts.size()));
}

void BM_EveryGenericPrompt(benchmark::State &state)
{
    askEach(state, onForm("CLAIM FORM", values::GenericFieldPrompts()), Caching::None);
}

void BM_EveryGenericPromptInOneFillIn(benchmark::State &state)
{
    askEach(state, onForm("CLAIM FORM", values::GenericFieldPrompts()), Caching::ScopePerPass);
}

void BM_FinalReport(benchmark::State &state)
{
    askEach(state, finalReport(), Caching::None);
}

void BM_FinalReportInOneFillIn(benchmark::State &state)
{
    askEach(state, finalReport(), Caching::ScopePerPass);
}

void BM_ClaimColumn(benchmark::State &state)
{
    askEach(state, {{"CLAIM FORM", "CLAIM NUMBER"}}, Caching::None);
}

void BM_PhoneBookField(benchmark::State &state)
{
    askEach(state, {{"CLAIM FORM", "ADJUSTER CELL NUMBER"}}, Caching::None);
}

void BM_PhoneBookFieldInOneFillIn(benchmark::State &state)
{
    askEach(state, {{"CLAIM FORM", "ADJUSTER CELL NUMBER"}}, Caching::OneScope);
}

void BM_EstimateFigure(benchmark::State &state)
{
    askEach(state, {{"CLAIM FORM", "BUILDING RESERVE"}}, Caching::None);
}

void BM_EstimateFigureInOneFillIn(benchmark::State &state)
{
    askEach(state, {{"CLAIM FORM", "BUILDING RESERVE"}}, Caching::OneScope);
}

} // namespace

BENCHMARK(BM_EveryGenericPrompt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EveryGenericPromptInOneFillIn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FinalReport)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FinalReportInOneFillIn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClaimColumn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhoneBookField)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhoneBookFieldInOneFillIn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EstimateFigure)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EstimateFigureInOneFillIn)->Unit(benchmark::kMicrosecond);
