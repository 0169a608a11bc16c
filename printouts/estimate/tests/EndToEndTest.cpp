// The claim printer with the estimate printout, run as a separate process without a display on a
// claims database written by claimdb: one PDF and one queue row per estimate in the run's order,
// the estimate rows stored with their totals and free, the user's settings untouched.
#include "FileBytes.h"

#include <testcases/TestCases.h>

#include <EndToEnd.h>
#include <PdfReadBack.h>

#include <core/ClaimCatalogue.h>
#include <core/EstimateCatalogue.h>
#include <claimdb/TempFolder.h>
#include <db/Dataset.h>
#include <paradox/Table.h>

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace estimatetest {

namespace {

namespace fs = std::filesystem;
using endtoend::PrinterFolder;
using endtoend::QueueRow;
using testing::HasSubstr;
using testing::Not;

std::vector<std::string> shortDescriptions(const std::vector<QueueRow> &rows)
{
    std::vector<std::string> descriptions;
    for (const QueueRow &row : rows)
        descriptions.push_back(row.ShortDescription);
    return descriptions;
}

class EstimateEndToEndTest : public testing::Test
{
protected:
    void SetUp() override
    {
        core::RegisterClaimTables();
        core::RegisterEstimateTables();
    }
};

TEST_F(EstimateEndToEndTest, EveryEstimateIsStoredAsItsOwnPdfInTheRunOrder)
{
    PrinterFolder printer{ESTIMATE_CLAIM_PRINTER, "estimate-claims.json"};
    const std::string userPrefs = fileBytes(printer.database() / "UserP.ini");
    const endtoend::RunResult run = printer.run({"5001"});
    // This build prints estimates only: the claim's diagram has no print form and is left out.
    EXPECT_THAT(run.standardError, Not(HasSubstr("Printing Error")));

    const std::vector<QueueRow> rows = printer.queueRows();
    EXPECT_THAT(shortDescriptions(rows),
        testing::ElementsAre("Dwelling/Building", "Garage/Building", "Shed/A.P.S.", "Household Contents/Contents",
            "Stored Contents/Contents", "Archive"));
    for (std::size_t index = 0; index + 1 < rows.size(); ++index) {
        SCOPED_TRACE(rows[index].ShortDescription);
        const fs::path scratch = printer.folder() / ("pdf" + std::to_string(index));
        ASSERT_TRUE(endtoend::pdfPageCount(rows[index].AttachmentData, scratch).has_value());
        // The preset asks for a cover page: its footer labels the first page.
        EXPECT_THAT(endtoend::pdfText(rows[index].AttachmentData, scratch), HasSubstr("Cover Page"));
    }

    // The unattended run never showed a form: the shared settings stay as they were.
    EXPECT_EQ(fileBytes(printer.database() / "UserP.ini"), userPrefs);

    // The dwelling's row holds its totals and nobody holds the row.
    db::Dataset estimates;
    estimates.setDatabaseName(printer.database() / "CLAIMS" / "C5001");
    estimates.setTableName("estimate.db");
    estimates.open();
    ASSERT_TRUE(estimates.findKey({1}));
    // Cabinets 1,200 (100 recoverable depreciation), drywall labour 300 (60 not recoverable),
    // shingles 500.
    EXPECT_DOUBLE_EQ(estimates.fieldByName("RCV").asFloat(), 2000.0);
    EXPECT_DOUBLE_EQ(estimates.fieldByName("Recoverable").asFloat(), 100.0);
    EXPECT_DOUBLE_EQ(estimates.fieldByName("NonRecoverable").asFloat(), 60.0);
    EXPECT_DOUBLE_EQ(estimates.fieldByName("ACV").asFloat(), 1840.0);
    estimates.edit();
    estimates.fieldByName("Description").setAsString("Dwelling, reviewed");
    estimates.post();
}

// The appendix fixture's dwelling (AppendixFixture.h) with the unattended preset: its additional
// items, the detailed trade breakdown and the group/area summary follow the total page, each with
// its own page label and its figures to the cent.
TEST_F(EstimateEndToEndTest, TheUnattendedRunPrintsTheAppendicesAfterTheTotalPage)
{
    PrinterFolder printer{ESTIMATE_CLAIM_PRINTER, "appendix-claims.json"};
    const endtoend::RunResult run = printer.run({"5001"});
    EXPECT_THAT(run.standardError, Not(HasSubstr("Printing Error")));
    const std::vector<QueueRow> rows = printer.queueRows();
    ASSERT_THAT(shortDescriptions(rows),
        testing::ElementsAre("Dwelling/Building", "Garage/Building", "Household Contents/Contents", "Archive"));

    const fs::path pdf = printer.folder() / "dwelling.pdf";
    std::ofstream(pdf, std::ios::binary) << rows[0].AttachmentData;
    const std::string text = readback::layoutText(pdf);
    const auto at = [&text](const char *what) {
        const std::size_t found = text.find(what);
        EXPECT_NE(found, std::string::npos) << what;
        return found;
    };
    EXPECT_LT(at("Total Page"), at("Page: A.1"));
    EXPECT_LT(at("Page: A.1"), at("Page: D.1"));
    EXPECT_LT(at("Page: D.1"), at("EST. Summary/6.0"));
    EXPECT_THAT(text, testing::ContainsRegex("1 +Debris removal +\\$450\\.00 +\\$0\\.00 +\\$450\\.00"));
    EXPECT_THAT(text, testing::ContainsRegex("ADDITIONAL ITEMS TOTAL +\\$575\\.50 +\\$25\\.50 +\\$550\\.00"));
    EXPECT_THAT(text, testing::ContainsRegex("6\\.1 +Cabinets +\\$1,700\\.00 +\\$100\\.00 +\\$1,600\\.00"));
    EXPECT_THAT(text, testing::ContainsRegex("0\\.0 +UNCLASSIFIED +\\$40\\.00 +\\$0\\.00 +\\$40\\.00"));
    EXPECT_THAT(text, testing::ContainsRegex("ALL TRADES TOTAL +\\$2,410\\.00 +\\$210\\.00 +\\$2,200\\.00"));
    EXPECT_THAT(text, testing::ContainsRegex("Kitchen +\\$1,870\\.00 +\\$210\\.00 +\\$1,660\\.00"));
    EXPECT_THAT(text, testing::ContainsRegex("ESTIMATE TOTALS: +\\$2,410\\.00 +\\$210\\.00 +\\$2,200\\.00"));
    // The summary's page counter starts at 1 of its own.
    EXPECT_THAT(text.substr(at("ESTIMATE SUMMARY TOTALS")), HasSubstr("Page: 1"));
}

TEST_F(EstimateEndToEndTest, AnEstimateThatCannotBePreparedIsReportedAndTheNextIsStored)
{
    // Claim 5003 has no coverage.db; its first estimate applies a coverage.
    PrinterFolder printer{ESTIMATE_CLAIM_PRINTER, "estimate-claims.json"};
    const endtoend::RunResult run = printer.run({"5003"});
    EXPECT_EQ(run.exitCode, 1) << run.standardError;
    EXPECT_THAT(run.standardError, HasSubstr("Printing Error: "));
    EXPECT_THAT(shortDescriptions(printer.queueRows()), testing::ElementsAre("Fence/Building", "Archive"));
}

// ---- A claim whose tables are in another code page ----------------------------------------------

struct CodePageCase
{
    const char *name;
    int codePage;
    const char *insured; // UTF-8, with characters Windows-1252 lacks: they print as "?"
    std::string insuredBytes;
};

const CodePageCase codePageCases[] = {
    {"CodePage850", 850, "Yıldız, Sıla", "Y\xD5ld\xD5z, S\xD5la"},
    {"CodePage866", 866, "Иванова, Анна", "\x88\xA2\xA0\xAD\xAE\xA2\xA0, \x80\xAD\xAD\xA0"},
    {"CodePage437", 437, "≥ π Σ", "\xF2 \xE3 \xE4"},
};

void PrintTo(const CodePageCase &row, std::ostream *out)
{
    *out << row.name;
}

// Every text value of the table, as the file stores it (a memo read whole), by record and field.
std::vector<std::string> storedTexts(const fs::path &dbFile)
{
    const paradox::Table table = paradox::Table::open(dbFile);
    std::vector<std::string> texts;
    for (std::size_t position = 0; position < table.recordCount(); ++position) {
        const paradox::Record record = table.record(position);
        for (std::size_t field = 0; field < record.size(); ++field) {
            if (const auto *text = std::get_if<std::string>(&record[field]))
                texts.push_back(table.schema().fields[field].name + ": " + *text);
            else if (const auto *blob = std::get_if<paradox::BlobRef>(&record[field]))
                texts.push_back(table.schema().fields[field].name + ": " + table.blobData(*blob));
        }
    }
    return texts;
}

class CodePageRunTest : public EstimateEndToEndTest, public testcases::WithCase<CodePageCase>
{
protected:
    // estimate-claims.json with claims.db, the print queue, the claims table's empty template (the
    // archive's claim row) and claim 5001's estimate.db in the case's code page, the insured and the
    // dwelling's description named with its characters.
    fs::path writeFixture() const
    {
        nlohmann::json fixture;
        std::ifstream(fs::path(CLAIMS_FIXTURE_DIR) / "estimate-claims.json") >> fixture;
        for (nlohmann::json &table : fixture["folders"]["EMPTY"]["tables"]) {
            if (table["file"] == "Claims.db")
                table["codepage"] = GetParam().codePage;
        }
        for (nlohmann::json &table : fixture["tables"]) {
            if (table["file"] == "VTPrintQueue.DB")
                table["codepage"] = GetParam().codePage;
            if (table["file"] != "claims.db")
                continue;
            table["codepage"] = GetParam().codePage;
            for (nlohmann::json &row : table["rows"]) {
                if (row["ClaimId"] == 5001)
                    row["Primary Ins Last Name"] = GetParam().insured;
            }
        }
        for (nlohmann::json &table : fixture["folders"]["CLAIMS"]["folders"]["C5001"]["tables"]) {
            if (table["file"] != "estimate.db")
                continue;
            table["codepage"] = GetParam().codePage;
            table["rows"][0]["Description"] = GetParam().insured;
        }
        const fs::path file = m_fixtureFolder.path() / "codepage-claims.json";
        std::ofstream(file) << fixture.dump();
        return file;
    }

    claimdb::TempFolder m_fixtureFolder;
};

CASE_TEST(CodePageRunTest, ARunWritesItsTotalsAndLeavesEveryStoredTextAsItWas)
{
    PrinterFolder printer{ESTIMATE_CLAIM_PRINTER, writeFixture().string()};
    const fs::path claims = printer.database() / "claims.db";
    const fs::path estimates = printer.database() / "CLAIMS" / "C5001" / "estimate.db";
    const std::vector<std::string> claimTexts = storedTexts(claims);
    const std::vector<std::string> estimateTexts = storedTexts(estimates);

    const endtoend::RunResult run = printer.run({"5001"});
    EXPECT_THAT(run.standardError, Not(HasSubstr("Printing Error")));
    ASSERT_EQ(printer.queueRows().size(), 6u) << run.standardError;

    EXPECT_EQ(storedTexts(claims), claimTexts);
    EXPECT_EQ(storedTexts(estimates), estimateTexts);
    // On the files themselves: the stored characters, and no "?" where they stood.
    std::string asRead = GetParam().insuredBytes;
    std::replace_if(asRead.begin(), asRead.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; }, '?');
    for (const fs::path &file : {claims, estimates}) {
        const std::string bytes = fileBytes(file);
        EXPECT_NE(bytes.find(GetParam().insuredBytes), std::string::npos) << file;
        EXPECT_EQ(bytes.find(asRead), std::string::npos) << file;
    }
    // The queue's rows name the insured as claims.db stores it.
    const paradox::Table queue = paradox::Table::open(printer.database() / "VTPrintQueue.DB");
    for (std::size_t position = 0; position < queue.recordCount(); ++position) {
        const paradox::Record row = queue.record(position);
        EXPECT_EQ(std::get<std::string>(row.at(*queue.schema().fieldIndex("Insured_Name"))).find(GetParam().insuredBytes),
            0u);
    }
    // The run did write: the dwelling's totals are there.
    const paradox::Table table = paradox::Table::open(estimates);
    const paradox::Record dwelling = table.record(0);
    EXPECT_EQ(std::get<double>(dwelling.at(*table.schema().fieldIndex("RCV"))), 2000.0);
}

INSTANTIATE_CASES(CodePages, CodePageRunTest, codePageCases,
    [](const testing::TestParamInfo<CodePageCase> &testInfo) { return std::string(testInfo.param.name); });

} // namespace

} // namespace estimatetest
