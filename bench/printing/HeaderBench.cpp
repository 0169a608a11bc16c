// The estimate pages' custom header: 100 pages of one run, each drawing the user's template (a
// picture and merge fields by code and by TAG) through PrintEstimatePageHeader, then the run
// written to PDF. Per header: the form opening its tables, the merge and the drawing.
#include "printing/TForm_Header.h"

#include <core/ClaimCatalogue.h>
#include <core/ClaimTables.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>

#include <claimdb/ClaimDb.h>
#include <db/Catalogue.h>
#include <files/Paths.h>
#include <report/Document.h>
#include <report/Report.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The print event turns pages up to this count and the item total is multiplied by it, so the
// reported rate is in headers per second, not in reports.
constexpr int Headers = 100;
// The same id goes into the Header.db row and into core::CurrentUserID, so the stored template
// belongs to the user the run prints as; change it here and both follow.
constexpr std::int32_t UserId = 7;

// Wraps a merge field in RTF: the instruction names the field and the result holds the text shown
// until a merge replaces it. Both strings go in unescaped, so a brace or backslash in either would
// upset the group's nesting.
std::string field(const std::string &name, const std::string &shown)
{
    return "{\\field{\\*\\fldinst MERGEFIELD " + name + "}{\\fldrslt " + shown + "}}";
}

// The two fields take the two ways of naming one: InsLast is the FieldCode of a row in
// RPTFIELD.DB, while TAG12 carries the UniqueIndex, 12, of the other.
std::string headerTemplate()
{
    QImage logo(64, 64, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    // Sizes are in twips, 1440 to the inch: the paper is 7.25 by 1 inch without margins and the
    // picture 1080 / 1440 = 0.75 inch square. The space after the last picture size ends that
    // control word; without it, leading digits of the PNG's hex would be read as part of the
    // number.
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\paperw10440\\paperh1440"
           "\\margl0\\margr0\\margt0\\margb0\\f0\\fs20 {\\pict\\pngblip\\picwgoal1080\\pichgoal1080 "
        + png.toHex().toStdString() + "} Insured " + field("InsLast", "[[Insured]]") + " claim "
        + field("TAG12", "[[Claim]]") + "\\par}";
}

void buildDatabase(const fs::path &folder)
{
    // Each DatabaseField must name a column of claims.db, which is how InsLast leads to Smith and
    // TAG12 to F0017. The section in UserP.ini matches the user name set by the benchmark.
    json description = {
        {"tables",
            json::array({{{"file", "claims.db"}, {"key", 1},
                             {"fields",
                                 json::array({{{"name", "ClaimId"}, {"type", "I"}},
                                     {{"name", "ClaimNumber"}, {"type", "A"}, {"size", 30}},
                                     {{"name", "Primary Ins Last Name"}, {"type", "A"}, {"size", 30}}})},
                             {"rows",
                                 json::array({{{"ClaimId", 1}, {"ClaimNumber", "F0017"},
                                     {"Primary Ins Last Name", "Smith"}}})}},
                {{"file", "RPTFIELD.DB"},
                    {"rows",
                        json::array({{{"FieldName", "Insured"}, {"UniqueIndex", 100}, {"FieldCode", "InsLast"},
                                         {"FieldKind", 1}, {"DatabaseField", "Primary Ins Last Name"}},
                            {{"FieldName", "Claim"}, {"UniqueIndex", 12}, {"FieldCode", "ClaimNo"}, {"FieldKind", 1},
                                {"DatabaseField", "ClaimNumber"}}})}},
                {{"file", "Header.db"},
                    {"rows",
                        json::array({{{"UserID", UserId},
                            {"Contents",
                                {{"base64",
                                    QByteArray::fromStdString(headerTemplate()).toBase64().toStdString()}}}}})}}})},
        {"folders",
            {{"Help",
                {{"tables",
                    json::array({{{"file", "krvhelp.db"}, {"key", 0},
                        {"fields",
                            json::array({{{"name", "screen"}, {"type", "A"}, {"size", 40}},
                                {{"name", "HelpTopic"}, {"type", "I"}}})},
                        {"rows", json::array()}}})}}}}},
        {"files", {{"UserP.ini", "[MANAGER]\r\nHeader-Choice=1\r\n"}}}};
    claimdb::BuildOptions options;
    options.catalogue = db::describedDefinition;
    claimdb::buildDatabase(description, folder, folder, options);
}

void BM_HundredCustomHeaders(benchmark::State &state)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        throw std::runtime_error("no temporary folder");
    const fs::path database(folder.path().toStdString());
    core::RegisterClaimTables();
    buildDatabase(database);
    core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(database));
    core::CurrentUserName = "MANAGER";
    core::CurrentUserID = UserId;
    core::CloseUserPrefs();
    core::ClaimTable = std::make_unique<db::Dataset>();
    core::ClaimTable->setDatabaseName(database);
    core::ClaimTable->setTableName("claims.db");
    core::ClaimTable->open();
    // Finding the key also makes the seeded claim the current record; a missing one stops the run
    // before anything is timed.
    if (!core::ClaimTable->findKey({1}))
        throw std::runtime_error("no claim 1");

    report::ReportEvents events;
    events.pageHeader = [](report::Canvas &canvas) {
        canvas.setMargins(0.5, 0.5, 0.5, 0.5);
        printing::PrintEstimatePageHeader(canvas);
    };
    events.print = [](report::Canvas &canvas) {
        // Counting starts at 1 because the report already has its first page: 99 turns make 100
        // pages.
        for (int page = 1; page < Headers; ++page)
            canvas.newPage();
    };
    for (auto _ : state) {
        const report::Document pages = report::generateReport(events);
        report::renderToPdf(pages, database / "headers.pdf");
    }
    state.SetItemsProcessed(state.iterations() * Headers);
    // The table and aliases are global and outlast this call, but the temporary folder is deleted
    // on return, so they are released first.
    core::ClaimTable.reset();
    core::clearAliases();
}
BENCHMARK(BM_HundredCustomHeaders)->Unit(benchmark::kMillisecond);

} // namespace
