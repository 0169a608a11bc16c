// The claim-form values on the form-values tests' claim (values-claim.json): every generic prompt
// once, and one prompt of each kind of source alone, so that the cost of a phone-book field (one
// open of LOCALPB.DB each) and of an estimate figure (one filter of estimate.db each) shows beside
// a plain claim column. Each figure is per prompt; a form of 300 prompts costs 300 times it.
//   build/<dir>/bench/form_values_bench
#include <values/FormFieldValues.h>

#include "GenericClaimFields.h"

#include <core/ClaimCatalogue.h>
#include <core/ClaimTables.h>
#include <core/EstimateCatalogue.h>
#include <core/Misc_Funcs.h>

#include <claimdb/ClaimDb.h>
#include <db/Catalogue.h>
#include <db/Dataset.h>
#include <files/Paths.h>

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

claimdb::BuildOptions catalogueOptions()
{
    claimdb::BuildOptions options;
    options.catalogue = [](const std::string &fileName) -> std::optional<paradox::TableDefinition> {
        const std::optional<db::TableDescription> known = db::describedTable(fileName);
        if (!known)
            return std::nullopt;
        paradox::TableDefinition definition = known->definition();
        if (known->fileName == "estimate.db") {
            definition.fields.push_back({"TypeOfRisk", paradox::FieldType::Alpha, 30});
            definition.fields.push_back({"Foundation", paradox::FieldType::Alpha, 30});
            definition.fields.push_back({"EstUPPRCV", paradox::FieldType::Currency, 8});
            definition.fields.push_back({"EstUPPACV", paradox::FieldType::Currency, 8});
        }
        return definition;
    };
    return options;
}

// The claim open as the fill-in finds it, for the life of one benchmark.
class OpenClaim
{
public:
    OpenClaim()
    {
        if (!m_folder.isValid())
            throw std::runtime_error("no temporary folder");
        const fs::path folder(m_folder.path().toStdString());
        core::RegisterClaimTables();
        core::RegisterEstimateTables();
        claimdb::buildFromFile(fs::path(VALUES_FIXTURE_DIR) / "values-claim.json", folder, catalogueOptions());
        core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(folder));
        core::ApplicationFolder = folder;
        core::CurrentUserName = "MANAGER";
        core::ClaimTable = std::make_unique<db::Dataset>();
        core::ClaimTable->setDatabaseName(folder);
        core::ClaimTable->setTableName("claims.db");
        core::ClaimTable->open();
        core::ClaimTable->findKey({1});
        core::EstimateTable = std::make_unique<db::Dataset>();
        core::EstimateTable->setDatabaseName(files::toPath(core::GetClaimFolder()));
        core::EstimateTable->setTableName("estimate.db");
        core::EstimateTable->open();
    }
    ~OpenClaim()
    {
        core::EstimateTable.reset();
        core::ClaimTable.reset();
        core::clearAliases();
    }
    OpenClaim(const OpenClaim &) = delete;
    OpenClaim &operator=(const OpenClaim &) = delete;

private:
    QTemporaryDir m_folder;
};

void askEach(benchmark::State &state, const std::vector<std::string_view> &prompts)
{
    const OpenClaim claim;
    values::FormFieldValues answer;
    for (auto _ : state)
        for (std::string_view prompt : prompts) {
            values::GetFormFieldValue(prompt, "CLAIM FORM", 0, answer);
            benchmark::DoNotOptimize(answer.Text);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(prompts.size()));
}

void BM_EveryGenericPrompt(benchmark::State &state)
{
    askEach(state, values::GenericFieldPrompts());
}

void BM_ClaimColumn(benchmark::State &state)
{
    askEach(state, {"CLAIM NUMBER"});
}

void BM_PhoneBookField(benchmark::State &state)
{
    askEach(state, {"ADJUSTER CELL NUMBER"});
}

void BM_EstimateFigure(benchmark::State &state)
{
    askEach(state, {"BUILDING RESERVE"});
}

} // namespace

BENCHMARK(BM_EveryGenericPrompt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClaimColumn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhoneBookField)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EstimateFigure)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
