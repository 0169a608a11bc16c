// Claim forms printed through print kind 5, as the print driver prints them: the fill-in from the
// claim's values (every prompt answered), the item tree built by the page view, the tree printed
// and the page written as PDF. Forms of 100, 400 and 1,600 dynamic texts on the form values' claim;
// every tenth field adds up the two before it by name, so each of those looks two names up in the
// tree. Reported per form (the iteration) and per field (the "per field" counter, microseconds):
// a per-field time that grows with the form's size says the name lookups want an index.
//   build/<dir>/bench/forms_print_bench
#include <formsprint/FormsPrintKinds.h>

#include "ValuesClaim.h"

#include <dialogs/MessageBox.h>
#include <report/Report.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr int FormId = 1;
constexpr int FieldsPerRow = 8;

Json frameRow(int index, int parent, int type, double x1, double y1, double x2, double y2)
{
    return {{"Index", FormId}, {"ItemIndex", index}, {"ItemName", "Item" + std::to_string(index)},
        {"ParentIndex", parent}, {"ItemType", type}, {"X1", x1}, {"Y1", y1}, {"X2", x2}, {"Y2", y2}};
}

// Field k: an amount, the policy number, or (every tenth) the sum of the two fields before it.
std::string fieldTemplate(int k)
{
    if (k % 10 == 9)
        return "CURRENCY('F" + std::to_string(k - 1) + "+F" + std::to_string(k - 2) + "')";
    return k % 2 == 0 ? "GETMONEY('BLDG. MAIN RCV')" : "GET('POLICY NUMBER')";
}

Json formItems(int fieldCount)
{
    constexpr int Page = 1, Margins = 2;
    Json rows = Json::array({frameRow(Page, 0, 0, 0, 0, 8.5, 11), frameRow(Margins, Page, 1, 0.5, 0.5, 8.0, 10.5)});
    const int rowsOfFields = (fieldCount + FieldsPerRow - 1) / FieldsPerRow;
    const double rowHeight = 9.5 / rowsOfFields;
    for (int k = 0; k < fieldCount; ++k) {
        const double x = 0.9 * (k % FieldsPerRow);
        const double y = rowHeight * (k / FieldsPerRow);
        Json row = frameRow(10 + k, Margins, 5, x, y, x + 0.85, y + rowHeight);
        row["ItemName"] = "F" + std::to_string(k);
        row["Prompt"] = fieldTemplate(k);
        row["Font"] = "Arial";
        row["FontSize"] = 6;
        row["Justify"] = 1;
        rows.push_back(row);
    }
    return rows;
}

// The form values' claim with one form instance of `fieldCount` fields in its folder.
ValuesClaim claimWithForm(int fieldCount)
{
    return ValuesClaim([fieldCount](Json &description) {
        Json &tables = description["folders"]["CLAIMS"]["folders"]["V1"]["tables"];
        tables.push_back({{"file", "FORM.DB"},
            {"rows", Json::array({{{"UniqueTransaction", FormId}, {"Description", "NFIP Final Report"}}})}});
        tables.push_back({{"file", "FORMITEM.DB"}, {"rows", formItems(fieldCount)}});
    });
}

void BM_PrintForm(benchmark::State &state)
{
    const int fieldCount = static_cast<int>(state.range(0));
    const ValuesClaim claim = claimWithForm(fieldCount);
    const fs::path pdf = claim.folder() / "form.pdf";
    const dialogs::ScriptedMessages boxes;
    printing::TPrintFormFactory factory;
    formsprint::RegisterFormsPrintKinds(factory);
    const printing::TSourceIdent entry{formsprint::FormsPrintKind, FormId};
    for (auto _ : state) {
        const auto form = factory.CreatePrintForm(&entry);
        form->OpenTables();
        report::ReportEvents events;
        events.print = [&](report::Canvas &report) { form->PrintBody(report); };
        const report::Document document = report::generateReport(events);
        form->CloseTables();
        report::renderToPdf(document, pdf);
    }
    state.counters["per field"] = benchmark::Counter(static_cast<double>(state.iterations()) * fieldCount,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PrintForm)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond);

} // namespace
