// Two claim documents as the claim printer prints an entry, on claims databases written by claimdb
// from the documents tests' fixtures:
// - a 50-page narrative report with 500 merge fields and 20 pictures, opened (laid out, merged, its
//   header and footer written), printed and written to PDF: seconds per page and the process's peak
//   memory, against the floor of the same merged pages painted by QTextDocument straight onto a
//   QPdfWriter (goal: the report at most 1.5 times the floor's time per page);
// - an A.L.E. worksheet of 2,000 items in 20 categories: pages per second;
// - the caption report with a list of 1,500, 6,000 and 20,000 rows of four tabs at the paragraph's
//   stops: CPU seconds against the report without the list.
//
// claim_documents_bench [--benchmark_filter=...]   (run one benchmark at a time for its peak memory)
#include "TForm_ALEPrint.h"
#include "TForm_ReportPrint.h"

#include <claimdb/ClaimDb.h>
#include <core/ClaimCatalogue.h>
#include <core/ClaimTables.h>
#include <core/EstimateCatalogue.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>
#include <db/Catalogue.h>
#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <files/Paths.h>
#include <report/Report.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr int ReportPages = 50;
constexpr int ReportFields = 500;
constexpr int ReportPictures = 20;
constexpr int AleCategories = 20;
constexpr int AleItemsPerCategory = 100;
constexpr int NarrativeReportId = 1;
constexpr int AleEstimateId = 10;

const fs::path FixtureDir = DOCUMENTS_FIXTURE_DIR;

Json fixture(const char *name)
{
    std::ifstream stream(FixtureDir / name);
    return Json::parse(stream);
}

Json &claimTable(Json &description, const std::string &file)
{
    for (Json &table : description["folders"]["CLAIMS"]["folders"]["C3001"]["tables"]) {
        if (table["file"] == file)
            return table;
    }
    throw std::runtime_error(file + " is not in the fixture");
}

std::string hex(const QByteArray &bytes)
{
    return bytes.toHex().toStdString();
}

// Ten fields a page, merged from the fixture's RPTFIELD.DB codes, and a photo on every
// (ReportPages / ReportPictures)th page.
std::string narrativeReport()
{
    QImage photo(640, 480, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    QPainter(&photo).fillRect(0, 0, 320, 480, Qt::darkYellow);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPEG");
    const std::string picture = "{\\pict\\jpegblip\\picwgoal4320\\pichgoal3240 " + hex(jpeg) + "}";
    const char *codes[] = {"InsLast", "ClaimNo", "LossDate", "TAG100", "Unknown"};
    constexpr int FieldsPerPage = ReportFields / ReportPages;
    std::string body = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 ";
    for (int page = 0; page < ReportPages; ++page) {
        if (page > 0)
            body += "\\page ";
        for (int field = 0; field < FieldsPerPage; ++field) {
            body += "\\pard\\sa120 Paragraph " + std::to_string(field) + " of page " + std::to_string(page)
                + " names {\\field{\\*\\fldinst MERGEFIELD " + codes[field % 5]
                + "}{\\fldrslt [[Field]]}} among ordinary words that fill the line and wrap onto the next one as "
                  "a narrative report does.\\par";
        }
        if (page % (ReportPages / ReportPictures) == 0)
            body += "\\pard " + picture + "\\par";
    }
    return body + "}";
}

// A claims database of its own per benchmark, the claim printer's globals pointing into it.
class ClaimDatabase
{
public:
    explicit ClaimDatabase(const Json &description)
    {
        core::RegisterClaimTables();
        core::RegisterEstimateTables();
        claimdb::BuildOptions options;
        options.catalogue = db::describedDefinition;
        claimdb::buildDatabase(description, folder(), FixtureDir, options);
        core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(folder()));
        core::CurrentUserName = "MANAGER";
        core::ClaimTable = std::make_unique<db::Dataset>();
        core::ClaimTable->setDatabaseName(folder());
        core::ClaimTable->setTableName("claims.db");
        core::ClaimTable->open();
        core::ClaimTable->findKey({3001});
        if (fs::exists(claimFolder() / "estimate.db")) {
            core::EstimateTable = std::make_unique<db::Dataset>();
            core::EstimateTable->setDatabaseName(claimFolder());
            core::EstimateTable->setTableName("estimate.db");
            core::EstimateTable->open();
        }
    }
    ~ClaimDatabase()
    {
        core::EstimateTable.reset();
        core::ClaimTable.reset();
        core::CloseUserPrefs();
        core::clearAliases();
    }
    ClaimDatabase(const ClaimDatabase &) = delete;
    ClaimDatabase &operator=(const ClaimDatabase &) = delete;

    fs::path folder() const { return fs::path(m_folder.path().toStdString()); }
    fs::path claimFolder() const { return folder() / "CLAIMS" / "C3001"; }

private:
    QTemporaryDir m_folder;
    dialogs::ScriptedMessages m_boxes;
};

report::Document printEntry(printing::TForm_PLVPrint &form, int sourceId)
{
    form.SourceID = sourceId;
    form.OpenTables();
    report::ReportEvents events;
    events.pageHeader = [&form](report::Canvas &report) { form.PrintPageHeader(report); };
    events.pageFooter = [&form](report::Canvas &report) { form.PrintPageFooter(report); };
    events.print = [&form](report::Canvas &report) { form.PrintBody(report); };
    report::Document document = report::generateReport(events);
    form.CloseTables();
    return document;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

Json narrativeReportClaim()
{
    Json description = fixture("report-claims.json");
    Json &reports = claimTable(description, "Report.DB");
    Json row = reports["rows"][0];
    row["PLOVEX Standard Header"] = false;
    const std::string rtf = narrativeReport();
    row["report"] = Json{{"base64", QByteArray::fromStdString(rtf).toBase64().toStdString()}};
    reports["rows"] = Json::array({row});
    return description;
}

void NarrativeReportToPdf(benchmark::State &state)
{
    const ClaimDatabase database(narrativeReportClaim());
    const fs::path pdf = database.folder() / "report.pdf";
    int pages = 0;
    for (auto _ : state) {
        documents::TForm_ReportPrint form;
        const report::Document document = printEntry(form, NarrativeReportId);
        report::renderToPdf(document, pdf);
        pages += document.pageCount();
    }
    state.counters["pages"] = ReportPages;
    state.counters["s/page"] = benchmark::Counter(pages, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["peak MB"] = peakMegabytes();
}

// The floor: the report's merged body painted by Qt's own text engine straight into a PDF.
void NarrativeReportFloor(benchmark::State &state)
{
    const ClaimDatabase database(narrativeReportClaim());
    documents::TForm_ReportPrint form;
    form.SourceID = NarrativeReportId;
    form.OpenTables();
    const std::unique_ptr<QTextDocument> body(form.document().body().clone());
    form.CloseTables();
    const QString pdf = QString::fromStdString((database.folder() / "floor.pdf").string());
    int pages = 0;
    for (auto _ : state) {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setResolution(600);
        body->print(&writer);
        pages += body->pageCount();
    }
    state.counters["s/page"] = benchmark::Counter(pages, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["peak MB"] = peakMegabytes();
}

Json aleWorksheetClaim()
{
    Json description = fixture("ale-claims.json");
    Json categories = Json::array();
    Json items = Json::array();
    for (int category = 1; category <= AleCategories; ++category) {
        categories.push_back({{"catid", category}, {"category", "Category " + std::to_string(category)}});
        for (int item = 1; item <= AleItemsPerCategory; ++item) {
            items.push_back({{"catid", category}, {"Estid", AleEstimateId},
                {"Title", "Expense " + std::to_string(category) + "-" + std::to_string(item)},
                {"NORMAL", item % 3 == 0 ? 40.0 : 0.0}, {"Actual", 25.0 + item}});
        }
    }
    claimTable(description, "ALECATS.DB")["rows"] = categories;
    claimTable(description, "ALEITEMS.DB")["rows"] = items;
    return description;
}

void AleWorksheetToPdf(benchmark::State &state)
{
    const ClaimDatabase database(aleWorksheetClaim());
    const fs::path pdf = database.folder() / "ale.pdf";
    int pages = 0;
    for (auto _ : state) {
        documents::TForm_ALEPrint form;
        const report::Document document = printEntry(form, AleEstimateId);
        report::renderToPdf(document, pdf);
        pages += document.pageCount();
    }
    state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
    state.counters["peak MB"] = peakMegabytes();
}

// The caption report with its standard header and one paragraph of `rows` rows of four tabs at its
// stops (Shift+Enter ends each row), printed to PDF as the claim printer prints it; no rows is the
// report without the list. Laying the rows out costs in proportion to them: the CPU above the
// report without the list grows about 4x from 1,500 to 6,000 rows (it grew 20x, Qt analysing the
// paragraph again for every line break), and 20,000 rows print in a few seconds.
Json captionReportClaim(int rows)
{
    std::ifstream stream(FixtureDir / "caption-report.rtf", std::ios::binary);
    std::string rtf((std::istreambuf_iterator<char>(stream)), {});
    std::string list = "\\pard\\tx2000\\tx4000\\tx6000\\tqr\\tx8000 ";
    for (int row = 1; row <= rows; ++row) {
        const std::string name = "R" + std::to_string(row);
        list += name + "a\\tab " + name + "b\\tab " + name + "c\\tab " + name + "d\\tab " + name + "e";
        list += row < rows ? "\\line " : "\\par\\pard ";
    }
    if (rows > 0)
        rtf.insert(rtf.find("Insured: "), list);
    Json description = fixture("report-claims.json");
    Json &reports = claimTable(description, "Report.DB");
    Json row = reports["rows"][0];
    row["PLOVEX Standard Header"] = true;
    row["report"] = Json{{"base64", QByteArray::fromStdString(rtf).toBase64().toStdString()}};
    reports["rows"] = Json::array({row});
    return description;
}

void CaptionReportRowsToPdf(benchmark::State &state)
{
    const ClaimDatabase database(captionReportClaim(static_cast<int>(state.range(0))));
    const fs::path pdf = database.folder() / "caption.pdf";
    int pages = 0;
    for (auto _ : state) {
        documents::TForm_ReportPrint form;
        const report::Document document = printEntry(form, NarrativeReportId);
        report::renderToPdf(document, pdf);
        pages = document.pageCount();
    }
    state.counters["pages"] = pages;
}

BENCHMARK(NarrativeReportToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(CaptionReportRowsToPdf)
    ->Arg(0)
    ->Arg(1500)
    ->Arg(6000)
    ->Arg(20000)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(NarrativeReportFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(AleWorksheetToPdf)->Unit(benchmark::kMillisecond);

} // namespace
