/*
 * Sets up, for each test, a claims database built from a JSON description and lets the test
 * evaluate one merge row against one claim. SetUp must have run before claim or valueOf, which
 * share one open claims dataset and move it. The diaries are added in code, because their due
 * dates count from the current day and cannot stand in a fixed description. valueOf turns a
 * MergeRow into a one-record in-memory table and passes it to GetMergeFieldValue.
 */
#include "MergeFixture.h"

#include "printing/MergeFields.h"

#include <core/ClaimCatalogue.h>
#include <core/EstimateCatalogue.h>
#include <core/Misc_Funcs.h>

#include <claimdb/ClaimDb.h>
#include <db/Catalogue.h>
#include <files/Paths.h>

#include <TestApplication.h>

#include <QDate>

#include <nlohmann/json.hpp>

#include <fstream>

namespace mergetest {

namespace {

// Initialising this variable registers the environment before main runs; GoogleTest then owns the
// object.
[[maybe_unused]] const ::testing::Environment *const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new testapp::QtApplicationEnvironment);

using nlohmann::json;

std::string isoDateFromToday(int days)
{
    return QDate::currentDate().addDays(days).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

json diaryRow(bool completed, int dueInDays, const std::string &description)
{
    return {{"Completed", completed}, {"Due Date", isoDateFromToday(dueInDays)}, {"Description", description}};
}

json diaryTable(const json &rows)
{
    return {{"file", "MTDiary.DB"}, {"rows", rows}};
}

// The diaries, in table order. Claim 1: overdue and open, completed, open and due tomorrow, overdue
// and open. Claim 2: completed, overdue and open, open and due today. Claim 3: completed only.
void addDiaries(json &description)
{
    json &claims = description["folders"]["CLAIMS"]["folders"];
    claims["C1"]["tables"].push_back(
        diaryTable(json::array({diaryRow(false, -3, "Send the estimate"), diaryRow(true, -10, "Inspect"),
            diaryRow(false, 1, "Call the insured\r\nabout the roof"), diaryRow(false, -1, "File the photos")})));
    claims["C2"]["tables"].push_back(diaryTable(
        json::array({diaryRow(true, -1, "Done"), diaryRow(false, -5, "Late"), diaryRow(false, 0, "Due today")})));
    // This assignment sets C3's whole table list, where C1 and C2 only have a diary appended to
    // theirs.
    claims["C3"]["tables"] = json::array({diaryTable(json::array({diaryRow(true, -2, "Done")}))});
}

claimdb::BuildOptions catalogueOptions()
{
    claimdb::BuildOptions options;
    options.catalogue = db::describedDefinition;
    return options;
}

} // namespace

// The form the tests expect in merge text, unlike the ISO dates of the description: 03/15/2024
// against 2024-03-15.
std::string dateFromToday(int days)
{
    return QDate::currentDate().addDays(days).toString(QStringLiteral("MM/dd/yyyy")).toStdString();
}

void MergeFixture::SetUp()
{
    ASSERT_TRUE(m_folder.isValid());
    core::RegisterClaimTables();
    core::RegisterEstimateTables();
    const fs::path fixtures(MERGE_FIXTURE_DIR);
    std::ifstream in(fixtures / "merge-claims.json", std::ios::binary);
    json description = json::parse(in);
    addDiaries(description);
    claimdb::buildDatabase(description, folder(), fixtures, catalogueOptions());
    core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(folder()));
    m_claims.setDatabaseName(folder());
    m_claims.setTableName("claims.db");
    m_claims.open();
}

void MergeFixture::TearDown()
{
    m_claims.close();
    core::clearAliases();
}

db::Dataset &MergeFixture::claim(int claimId)
{
    // ASSERT needs a void function, so an unknown claim only records a failure and the dataset
    // comes back wherever it then stands. The reference is to the shared dataset: the next call
    // moves it.
    EXPECT_TRUE(m_claims.findKey({claimId})) << "claim " << claimId;
    return m_claims;
}

std::string MergeFixture::valueOf(int claimId, const MergeRow &row)
{
    // The record takes its columns from the description of RPTFIELD.DB, so the fields set below
    // must exist there.
    const std::optional<db::TableDescription> fields = db::describedTable("RPTFIELD.DB");
    EXPECT_TRUE(fields.has_value());
    db::Dataset merge = db::Dataset::inMemory({fields->fields, 0, {}});
    merge.append();
    merge.fieldByName("FieldName").setAsString("Test field");
    merge.fieldByName("FieldKind").setAsInteger(row.kind);
    merge.fieldByName("UniqueIndex").setAsInteger(row.code);
    merge.fieldByName("Table").setAsString(row.table);
    merge.fieldByName("DatabaseField").setAsString(row.field);
    merge.fieldByName("DatabaseFieldType").setAsString(row.type);
    merge.fieldByName("Record").setAsInteger(row.record);
    merge.post();
    return printing::GetMergeFieldValue(merge, claim(claimId));
}

} // namespace mergetest
