// The valuation engine: the totals of a valuation of 60 components, 40 add-ons and 40 built-ins,
// every one re-read from the tables as the report asks for them (nothing is cached); the same
// valuation printed to PDF as the claim printer prints its entry (work tables filled by the engine,
// totals asked of it, write-back at the end), so that the engine's share of the PDF shows as the
// first figure against the second; and the write-back of a valuation into the estimates naming it,
// growing with their number. The cost data and the claim are the engine tests' fixture, grown here.
#include <claimdb/ClaimDb.h>
#include <core/ClaimCatalogue.h>
#include <core/ClaimTables.h>
#include <core/Misc_Funcs.h>
#include <db/Catalogue.h>
#include <dialogs/MessageBox.h>
#include <files/Paths.h>
#include <report/Document.h>
#include <report/Report.h>
#include <valuation/TForm_ValPrint.h>
#include <valuation/TVCostForm1.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <QTemporaryDir>

#include <fstream>
#include <memory>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int ValuationKey = 1;

json &claimTable(json &description, const std::string &file)
{
    for (json &table : description["folders"]["CLAIMS"]["folders"]["C1001"]["tables"]) {
        if (table["file"] == file)
            return table;
    }
    throw std::runtime_error("the fixture lacks " + file);
}

// Valuation 1 with `components` components and `items` add-ons and built-ins each, named by
// `estimates` estimates.
json description(int components, int items, int estimates)
{
    std::ifstream in(fs::path(VALUATION_FIXTURE) / "valuation-claims.json");
    json described = json::parse(in);
    json structure = json::array();
    for (int index = 1; index <= components; ++index)
        structure.push_back({{"UniqueTransaction", ValuationKey}, {"ComponentIndex", index},
            {"ComponentName", "Component " + std::to_string(index)}, {"ComponentText", "A component."},
            {"ComponentQuality", 3}, {"ComponentFraction", 1}, {"ComponentCost", 1000 + index},
            {"UseOverride", false}});
    claimTable(described, "STRUVALU.DB")["rows"] = structure;
    json addons = json::array();
    for (int kind = 1; kind <= 2; ++kind) {
        for (int item = 0; item < items; ++item)
            addons.push_back({{"DBKey", ValuationKey}, {"AddonBuiltinType", kind}, {"GroupIndex", 1},
                {"ItemIndex", 1 + item % 8}, {"Description", "Item " + std::to_string(item)}, {"Quantity", 2},
                {"UnitCost", 50}, {"TotalCost", 100}, {"Dim1", 120}, {"Dim2", 1.5}});
    }
    claimTable(described, "STADDON.DB")["rows"] = addons;
    json estimateRows = json::array();
    for (int estimate = 1; estimate <= estimates; ++estimate)
        estimateRows.push_back({{"UniqueTransaction", estimate}, {"Description", "Estimate"},
            {"VID" + std::to_string(1 + estimate % 3), ValuationKey}});
    claimTable(described, "estimate.db")["rows"] = estimateRows;
    return described;
}

class ValuationClaim
{
public:
    ValuationClaim(int components, int items, int estimates)
    {
        core::RegisterClaimTables();
        claimdb::BuildOptions options;
        options.catalogue = db::describedDefinition;
        const fs::path root(m_folder.path().toStdString());
        claimdb::buildDatabase(description(components, items, estimates), root, VALUATION_FIXTURE, options);
        core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(root));
        m_claimFolder = root / "CLAIMS" / "C1001";
        core::ClaimTable = std::make_unique<db::Dataset>(open(root, "claims.db"));
        if (!core::ClaimTable->findKey({1001}))
            throw std::runtime_error("no claim 1001");
        core::ValueTable = std::make_unique<db::Dataset>(open(m_claimFolder, "Value.DB"));
        core::EstimateTable = std::make_unique<db::Dataset>(open(m_claimFolder, "estimate.db"));
    }
    ValuationClaim(const ValuationClaim &) = delete;
    ValuationClaim &operator=(const ValuationClaim &) = delete;
    ~ValuationClaim()
    {
        core::ValueTable.reset();
        core::EstimateTable.reset();
        core::ClaimTable.reset();
        core::clearAliases();
    }

    std::unique_ptr<valuation::TVCostForm1> engine()
    {
        if (!core::ValueTable->findKey({ValuationKey}))
            throw std::runtime_error("no valuation 1");
        auto made = std::make_unique<valuation::TVCostForm1>();
        made->FSilent = true;
        made->Reset();
        made->SetDatabaseName(files::fromPath(m_claimFolder));
        made->SetDatabasekey(ValuationKey);
        return made;
    }

    fs::path folder() const { return fs::path(m_folder.path().toStdString()); }

private:
    static db::Dataset open(const fs::path &folder, const char *table)
    {
        db::Dataset dataset;
        dataset.setDatabaseName(folder);
        dataset.setTableName(table);
        dataset.open();
        return dataset;
    }

    QTemporaryDir m_folder;
    fs::path m_claimFolder;
};

// What printing one valuation asks of the engine: every line's name, text and cost, every item's
// expanded text and cost, and the totals block.
void BM_ValuationLinesAndTotals(benchmark::State &state)
{
    const dialogs::ScriptedMessages boxes;
    ValuationClaim claim(60, 40, 1);
    auto engine = claim.engine();
    for (auto _ : state) {
        std::size_t characters = 0;
        for (int n = 1; n <= engine->GetTotalComponentCount(); ++n)
            characters += engine->GetComponentNameByPos(n).size() + engine->GetComponentText(n).size()
                + engine->GetComponentCostTextByPos(n).size();
        for (int n = 0; n < engine->GetAddonCount(); ++n)
            characters += engine->GetAddonExpandedText(n).size() + engine->GetAddonText(n).size();
        for (int n = 0; n < engine->GetBuiltinCount(); ++n)
            characters += engine->GetBuiltinExpandedText(n).size() + engine->GetBuiltinText(n).size();
        characters += engine->GetTotalValuationText().size() + engine->GetTotalSFValuationText().size()
            + engine->GetDepreciationText().size() + engine->GetDepreciatedValuationText().size()
            + engine->GetDepreciatedSFValuationText().size();
        benchmark::DoNotOptimize(characters);
    }
}
BENCHMARK(BM_ValuationLinesAndTotals)->Unit(benchmark::kMillisecond);

// The valuation's detailed report with insurance values, from OpenTables to the PDF file.
void BM_ValuationToPdf(benchmark::State &state)
{
    const dialogs::ScriptedMessages boxes;
    ValuationClaim claim(60, 40, 1);
    const fs::path pdf = claim.folder() / "valuation.pdf";
    for (auto _ : state) {
        valuation::TForm_ValPrint form;
        form.SourceID = ValuationKey;
        form.OpenTables();
        report::ReportEvents events;
        events.print = [&form](report::Canvas &report) { form.PrintBody(report); };
        events.pageHeader = [&form](report::Canvas &report) { form.PrintPageHeader(report); };
        events.pageFooter = [&form](report::Canvas &report) { form.PrintPageFooter(report); };
        const report::Document document = report::generateReport(events);
        form.CloseTables();
        report::renderToPdf(document, pdf);
        if (!boxes.messages().empty())
            throw std::runtime_error("the valuation did not print: " + boxes.messages().front().text);
    }
}
BENCHMARK(BM_ValuationToPdf)->Unit(benchmark::kMillisecond);

// The write-back into `estimates` estimates naming the valuation (a third on each line), once per
// claim: a second write-back of the same totals finds nothing to change and writes nothing. Run
// with --benchmark_repetitions for a range.
void BM_WriteBack(benchmark::State &state)
{
    const dialogs::ScriptedMessages boxes;
    ValuationClaim claim(20, 5, static_cast<int>(state.range(0)));
    auto engine = claim.engine();
    for (auto _ : state) {
        if (!core::ValueTable->findKey({ValuationKey}))
            throw std::runtime_error("no valuation 1");
        engine->WriteBack();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WriteBack)->RangeMultiplier(5)->Range(20, 500)->Iterations(1)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
