// One building estimate printed as the claim printer prints an entry: the print form made and
// prepared by the factory (totals built and recalculated, options set from the estimate), its
// options set, its tables opened, the report run to PDF and the tables closed. 200 areas with 5,000
// line items, and 4 x that: pages per second, and peak memory, which should grow with the estimate,
// no faster. BM_PrintEstimate prints the unattended preset's body with every other part left out;
// BM_PrintAppendices the item appendices and the group/area summary alone: 10 % of the line items
// excluded by the adjuster, three trades excluded as a whole, and one additional item for every
// ten line items (500 and 2,000), every fifth with notes. BM_PrintDetailedPasses prints the body in
// the Detailed format and again in the mold and non-mold passes, a tenth of the line items with a
// mold part; BM_PrintSummaryAppendices the summary details and the area dimension summary alone.
// BM_PrintWorkOrder and BM_PrintMaterialListing print kinds 15 and 16 (trade order, two trades
// excluded) beside the contractor estimate; BM_PrepareTradeLists times their preparation alone (the
// repair list built, sorted and merged, the trade trees filled), which should grow linearly.
// BM_PrintContractorWhole prints kind 22 with its cover page, total page and every appendix, beside
// BM_PrintAppendices; BM_PrintContractorSimplified kind 22 in the Simplified format and
// BM_PrintSimplifiedPrintout kind 25 as its form comes, beside the Condensed BM_PrintContractorEstimate:
// the code path the two share should cost the same per page. The peak-memory counter is the
// process's high-water mark: bench/estimate/simplified_figures.sh runs that comparison with kind 7
// beside it, one benchmark per process.
//
// estimate_print_bench [--benchmark_filter=...]
#include <contractor/ContractorPrintKinds.h>
#include <estimate/EstimatePrintKinds.h>
#include <printing/PrintFactory.h>

#include <claimdb/ClaimDb.h>
#include <core/ClaimCatalogue.h>
#include <core/ClaimTables.h>
#include <core/EstimateCatalogue.h>
#include <core/KRVDBRegistry.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>
#include <db/Catalogue.h>
#include <dialogs/MessageBox.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <report/Document.h>
#include <report/Report.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int LineItemsPerArea = 25;
constexpr int LineItemsPerAddon = 10;
constexpr int TradeCount = 25; // trades and subtrades 0..24 of the totaller's grid
constexpr int SubtradesPerTrade = 5;
constexpr int ClaimId = 5001;
constexpr int EstimateId = 1;
constexpr int BuildingKind = 7;
constexpr int ContractorBuildingKind = 22;
constexpr int WorkOrderKind = 15;
constexpr int MaterialListingKind = 16;
constexpr int SimplifiedPrintoutKind = 25;
constexpr int SimplifiedFormat = 2;
constexpr int DetailedFormat = 2;
constexpr int LineItemsPerMoldItem = 10;

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in kilobytes on Linux
}

// The print form is a widget: it needs the widget side of Qt, no display.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "estimate_print_bench";
    static char *argv[] = {name, nullptr};
    static QApplication *application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    (void)application;
}

json &tableOf(json &folder, const char *file)
{
    for (json &table : folder.at("tables")) {
        if (table.at("file") == file)
            return table;
    }
    throw std::runtime_error(std::string("the fixture has no ") + file);
}

// The estimate fixture's claim 5001 with one dwelling whose areas come in groups of ten, a group
// followed by nine rooms beneath it, and 25 line items per area dealt out over the rooms.
json claimDescription(int areaCount)
{
    std::ifstream in(ESTIMATE_FIXTURE, std::ios::binary);
    json description = json::parse(in);
    json &claims = tableOf(description, "claims.db");
    json claimRow;
    for (const json &row : claims.at("rows")) {
        if (row.at("ClaimId") == ClaimId)
            claimRow = row;
    }
    claimRow["Contractor"] = "Riverbend Builders";
    claims["rows"] = json::array({claimRow});
    json &claimFolders = description["folders"]["CLAIMS"]["folders"];
    json claimFolder = claimFolders.at("C5001");
    claimFolders = json::object({{"C5001", claimFolder}});
    json &folder = claimFolders["C5001"];

    json &estimates = tableOf(folder, "estimate.db").at("rows");
    estimates.erase(std::remove_if(estimates.begin(), estimates.end(),
                        [](const json &row) { return row.at("UniqueTransaction") != EstimateId; }),
        estimates.end());
    estimates.at(0).update({{"TrackMold", true}, {"ClmBrkOut", "Mold"}});

    // Kind 25's letterhead reads fields of the contractor's entry that the fixture's phone book lacks.
    json &phoneBook = tableOf(folder, "LOCALPB.DB");
    for (const char *field : {"Phone 3", "Email", "FTID", "license"})
        phoneBook["fields"].push_back({{"name", field}, {"type", "A"}, {"size", 40}});
    for (json &entry : phoneBook.at("rows")) {
        if (entry.value("Contractor", false))
            entry.update({{"Phone 3", "614-555-0199"}, {"Email", "ops@riverbend.example"}, {"FTID", "12-3456789"},
                {"license", "L-77"}});
    }

    json areas = json::array();
    std::vector<int> rooms;
    int groupPosition = 0;
    for (int area = 1; area <= areaCount; ++area) {
        const bool isGroup = area % 10 == 1;
        if (isGroup)
            groupPosition = area;
        else
            rooms.push_back(area);
        areas.push_back({{"UniqueTransaction", area}, {"EstimateID", EstimateId},
            {"ParentID", isGroup ? 0 : groupPosition}, {"Level", isGroup ? 1 : 2},
            {"description", "Area " + std::to_string(area)}, {"IsGroup", isGroup}, {"pic1", 0}, {"pic2", 0}});
    }
    tableOf(folder, "Areas.db")["rows"] = areas;

    json lineItems = json::array();
    for (int unique = 1; unique <= areaCount * LineItemsPerArea; ++unique) {
        const int area = rooms[static_cast<std::size_t>(unique) % rooms.size()];
        const double material = 10.0 + unique % 40;
        const double labour = 5.25 + area % 7;
        json item = {{"Unique", unique}, {"area", area}, {"estimate", EstimateId},
            {"name", "Item " + std::to_string(unique)}, {"trade", unique % 25}, {"subtrade", unique % 5},
            {"ScreenOrder", unique}, {"MAT_RCV", material}, {"LAB_RCV", labour}, {"MAT_DEP", 1.0},
            {"Recoverable", unique % 2 == 0}, {"printgraphspec", unique % 10 == 0}, {"RCV", material + labour},
            {"Depreciation", 1.0}, {"ACV", material + labour - 1.0}, {"Quantity", 1}, {"UOM", "EA"},
            {"UCTotal", material + labour}, {"UCMaterial", unique % 4 == 0 ? 0.0 : material}};
        // Half of every tenth line item is mold work.
        if (unique % LineItemsPerMoldItem == 0) {
            item.update({{"MQuantity", 0.5}, {"mMAT_RCV", material / 2}, {"mLAB_RCV", labour / 2}, {"mMAT_DEP", 0.5},
                {"MRCV", (material + labour) / 2}, {"MDepreciation", 0.5}, {"MACV", (material + labour) / 2 - 0.5}});
        }
        lineItems.push_back(item);
    }
    tableOf(folder, "repairs.db")["rows"] = lineItems;

    // Every cell of trades 3, 7 and 11 excluded from overhead and profit.
    json excluded = json::array();
    for (const int trade : {3, 7, 11}) {
        for (int subtrade = 0; subtrade < SubtradesPerTrade; ++subtrade)
            excluded.push_back(
                {{"EstimateID", EstimateId}, {"trade", trade}, {"subtrade", subtrade}, {"IsExcluded", true}});
    }
    tableOf(folder, "Trades.db")["rows"] = excluded;

    json addons = json::array();
    for (int unique = 1; unique <= areaCount * LineItemsPerArea / LineItemsPerAddon; ++unique) {
        addons.push_back({{"UniqueTransaction", unique}, {"EstimateID", EstimateId},
            {"Description", "Additional item " + std::to_string(unique)}, {"remprot", false}, {"IsVariableCost", false},
            {"IsTaxable", false}, {"IsRecoverable", true}, {"RCV", 20.0 + unique % 30}, {"Depreciation", unique % 3},
            {"IncludeNotes", unique % 5 == 0},
            {"notes", "Hauled and disposed of as the adjuster agreed.\r\nReceipts on file."}});
    }
    tableOf(folder, "Addons.db")["rows"] = addons;

    // The price database names every cell the line items use.
    json &priceDatabase = description["folders"]["db.Residential"];
    json trades = json::array();
    json subtrades = json::array();
    for (int trade = 0; trade < TradeCount; ++trade) {
        trades.push_back({{"Trade", trade}, {"name", "Trade " + std::to_string(trade)}});
        for (int subtrade = 0; subtrade < SubtradesPerTrade; ++subtrade)
            subtrades.push_back({{"trade", trade}, {"subtrade", subtrade},
                {"name", "Subtrade " + std::to_string(trade) + "." + std::to_string(subtrade)}});
    }
    tableOf(priceDatabase, "trades.db")["rows"] = trades;
    tableOf(priceDatabase, "subtrade.db")["rows"] = subtrades;
    return description;
}

// The body as the unattended preset prints it (Condensed, main dimensions, UOMs, notes, group
// notes; User Notes, Wall/Height, Depreciation %, Number Items, Show Age, Show Waste), nothing else.
void presetBody(printing::TForm_PLVPrint &form)
{
    for (QCheckBox *box : form.findChildren<QCheckBox *>())
        box->setChecked(false);
    for (const char *name : {"CBEst", "CBMain", "CBUOMs", "CBNotes", "CBGnotes", "CBrec"})
        form.findChild<QCheckBox *>(QString::fromLatin1(name))->setChecked(true);
    const bool lineItems[] = {true, false, false, true, true, true, true, true, false};
    for (int code = 0; code < 9; ++code)
        QMetaObject::invokeMethod(&form, "setLineItemOption", Q_ARG(int, code), Q_ARG(bool, lineItems[code]));
}

// The appendices the unattended preset prints and the exclusion appendix, without the body.
void presetAppendices(printing::TForm_PLVPrint &form)
{
    for (QCheckBox *box : form.findChildren<QCheckBox *>())
        box->setChecked(false);
    for (const char *name : {"CBAddons", "CBLessTrades", "CBTrades", "CBAST"})
        form.findChild<QCheckBox *>(QString::fromLatin1(name))->setChecked(true);
    form.findChild<QRadioButton *>(QStringLiteral("RBDetailed"))->setChecked(true);
}

// The body in the Detailed format and both passes; the format's rule clears the passes, which a
// stored template still asks for.
void presetDetailedPasses(printing::TForm_PLVPrint &form)
{
    form.findChild<QObject *>(QStringLiteral("RGFormat"))->setProperty("ItemIndex", DetailedFormat);
    for (QCheckBox *box : form.findChildren<QCheckBox *>())
        box->setChecked(false);
    for (const char *name : {"CBEst", "CBMold", "CBNonmold"})
        form.findChild<QCheckBox *>(QString::fromLatin1(name))->setChecked(true);
}

// The summary details and the area dimension summary, without the body.
void presetSummaryAppendices(printing::TForm_PLVPrint &form)
{
    for (QCheckBox *box : form.findChildren<QCheckBox *>())
        box->setChecked(false);
    for (const char *name : {"CBAST2", "CBAreaDimSum"})
        form.findChild<QCheckBox *>(QString::fromLatin1(name))->setChecked(true);
}

std::unique_ptr<db::Dataset> openTable(const fs::path &folder, const char *name)
{
    auto dataset = std::make_unique<db::Dataset>();
    dataset->setDatabaseName(folder);
    dataset->setTableName(name);
    dataset->open();
    return dataset;
}

// The contractor estimate (kind 22) as its form comes: Condensed, with the options it starts with.
void presetContractorDefaults(printing::TForm_PLVPrint &)
{
}

// Kind 22 with everything around its body: the cover page with all its blocks, the total page and
// every appendix.
void presetContractorWhole(printing::TForm_PLVPrint &form)
{
    for (const char *name : {"CBCover", "CBVital", "CBInfo", "CBVal", "CBRecap", "CBEnote", "CBIns", "CBTPage",
             "CBAddons", "CBLessTrades", "CBRemprot", "CBAST", "CBTrades", "CBAreaDimSum"})
        form.findChild<QCheckBox *>(QString::fromLatin1(name))->setChecked(true);
}

void presetContractorSimplified(printing::TForm_PLVPrint &form)
{
    form.findChild<QObject *>(QStringLiteral("RGFormat"))->setProperty("ItemIndex", SimplifiedFormat);
}

// Trade order with trades 3 and 7 left out, as the work order's and the listing's stored options
// would load them.
void presetTradeLists(printing::TForm_PLVPrint &form)
{
    if (QCheckBox *tradeOrder = form.findChild<QCheckBox *>(QStringLiteral("CBTradeOrder")))
        tradeOrder->setChecked(true);
    db::Dataset templates;
    templates.setDatabaseName(files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias)));
    templates.setTableName("Queue.db");
    templates.open();
    templates.append();
    std::string text = "[WrkOrdPrint]\r\nCBTradeOrder=1\r\n";
    std::string exclusions;
    int n = 0;
    for (const int trade : {3, 7}) {
        for (int subtrade = 0; subtrade < SubtradesPerTrade; ++subtrade, ++n) {
            exclusions += "Excl" + std::to_string(n) + "t=" + std::to_string(trade) + "\r\n";
            exclusions += "Excl" + std::to_string(n) + "s=" + std::to_string(subtrade) + "\r\n";
        }
    }
    text += exclusions + "[MatLstPrint]\r\n" + exclusions;
    templates.fieldByName("MTFile").setBytes(text);
    form.LoadOptions(templates.fieldByName("MTFile"));
    templates.cancel();
}

void printEstimate(
    benchmark::State &state, void (*preset)(printing::TForm_PLVPrint &), int printKind = BuildingKind, bool run = true)
{
    ensureApplication();
    const int areaCount = static_cast<int>(state.range(0));
    QTemporaryDir folder;
    if (!folder.isValid())
        throw std::runtime_error("no temporary folder");
    const fs::path root(folder.path().toStdString());
    core::RegisterClaimTables();
    core::RegisterEstimateTables();
    claimdb::buildDatabase(claimDescription(areaCount), root, fs::path(ESTIMATE_FIXTURE).parent_path(),
        claimdb::BuildOptions{db::describedDefinition});
    core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(root));
    core::CurrentUserName = "MANAGER";
    core::CloseUserPrefs();
    const dialogs::ScriptedMessages boxes;
    const fs::path claimFolder = root / "CLAIMS" / "C5001";
    core::ClaimTable = openTable(root, "claims.db");
    core::ClaimTable->findKey({ClaimId});
    core::EstimateTable = openTable(claimFolder, "estimate.db");
    core::RepairsTable = std::make_unique<db::Dataset>();
    core::RepairsTable->setDatabaseName(claimFolder);
    core::RepairsTable->setTableName("repairs.db");
    core::DBRegistry =
        std::make_unique<core::TKRVDBRegistry>(files::fromPath(root), "PLOVEX", "PLOVEX", "PLOVEX", "PLOVEX");
    printing::TPrintFormFactory factory;
    estimate::RegisterEstimatePrintKinds(factory);
    contractor::RegisterContractorPrintKinds(factory);
    const printing::TSourceIdent entry{printKind, EstimateId, false, 0};
    const fs::path pdf = root / "estimate.pdf";

    int pages = 0;
    for (auto _ : state) {
        std::unique_ptr<printing::TForm_PLVPrint> form = factory.CreatePrintForm(&entry);
        preset(*form);
        if (!run)
            continue;
        form->OpenTables();
        report::ReportEvents events;
        events.print = [&form](report::Canvas &report) { form->PrintBody(report); };
        events.pageHeader = [&form](report::Canvas &report) { form->PrintPageHeader(report); };
        events.pageFooter = [&form](report::Canvas &report) { form->PrintPageFooter(report); };
        const report::Document document = report::generateReport(events);
        report::renderToPdf(document, pdf);
        form->CloseTables();
        pages += document.pageCount();
    }
    state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
    state.counters["line items"] = static_cast<double>(areaCount * LineItemsPerArea);
    state.counters["peak MB"] = peakMegabytes();

    core::CurrentEstimateTotals.reset();
    core::AreaTable.reset();
    core::RepairsTable.reset();
    core::EstimateTable.reset();
    core::ClaimTable.reset();
    core::DBRegistry.reset();
    core::CloseUserPrefs();
    core::clearAliases();
}

void BM_PrintEstimate(benchmark::State &state)
{
    printEstimate(state, presetBody);
}

void BM_PrintAppendices(benchmark::State &state)
{
    printEstimate(state, presetAppendices);
}

void BM_PrintDetailedPasses(benchmark::State &state)
{
    printEstimate(state, presetDetailedPasses);
}

void BM_PrintSummaryAppendices(benchmark::State &state)
{
    printEstimate(state, presetSummaryAppendices);
}

// The contractor's single-column estimate of the same claim, beside the insurer's body above.
void BM_PrintContractorEstimate(benchmark::State &state)
{
    printEstimate(state, presetContractorDefaults, ContractorBuildingKind);
}

void BM_PrintContractorWhole(benchmark::State &state)
{
    printEstimate(state, presetContractorWhole, ContractorBuildingKind);
}

void BM_PrintContractorSimplified(benchmark::State &state)
{
    printEstimate(state, presetContractorSimplified, ContractorBuildingKind);
}

void BM_PrintSimplifiedPrintout(benchmark::State &state)
{
    printEstimate(state, presetContractorDefaults, SimplifiedPrintoutKind);
}

void BM_PrintWorkOrder(benchmark::State &state)
{
    printEstimate(state, presetTradeLists, WorkOrderKind);
}

void BM_PrintMaterialListing(benchmark::State &state)
{
    printEstimate(state, presetTradeLists, MaterialListingKind);
}

// Only the factory's preparation of kinds 15 and 16: no report is run.
void BM_PrepareTradeLists(benchmark::State &state)
{
    printEstimate(state, presetTradeLists, static_cast<int>(state.range(1)), false);
}

BENCHMARK(BM_PrintEstimate)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintAppendices)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintDetailedPasses)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintSummaryAppendices)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintContractorEstimate)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintContractorWhole)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintContractorSimplified)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintSimplifiedPrintout)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintWorkOrder)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintMaterialListing)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareTradeLists)
    ->Args({200, WorkOrderKind})
    ->Args({800, WorkOrderKind})
    ->Args({200, MaterialListingKind})
    ->Args({800, MaterialListingKind})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
