// The claimdb command, as the demo script runs it, on a description that gives claim tables by
// their rows alone: the tables take the claim core's catalogue definitions, the same the claims
// programs and the test fixtures use.
#include "core/ClaimCatalogue.h"
#include "core/CostDatabase.h"
#include "core/EstimateCatalogue.h"

#include <claimdb/TempFolder.h>
#include <db/Catalogue.h>
#include <paradox/Table.h>

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Flattens each field to its name, a space, the type letter and the size, so two definitions
// compare as plain string lists. Order counts: the same fields in another sequence are unequal,
// and a failed comparison prints the differing texts.
std::vector<std::string> definitionTexts(const std::vector<paradox::Field> &fields)
{
    std::vector<std::string> texts;
    for (const paradox::Field &field : fields)
        texts.push_back(field.name + " " + paradox::typeLetter(field.type) + std::to_string(field.size));
    return texts;
}

TEST(CatalogueCommandTest, ATableGivenByItsRowsTakesTheCataloguesDefinition)
{
    // These calls fill the catalogue of this process only, for the lookup by describedTable below.
    // The command runs as a process of its own and gets nothing from them.
    core::RegisterClaimTables();
    core::RegisterEstimateTables();
    core::RegisterCostTables();
    const claimdb::TempFolder folder;
    const fs::path description = folder.path() / "claim.json";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the command starts reading the file.
    std::ofstream(description, std::ios::binary) << R"({"tables": [
        {"file": "estimate.db", "rows": [{"UniqueTransaction": 1, "TNotes": "Roof first."}]},
        {"file": "repairs.db", "rows": [
            {"estimate": 1, "area": 10, "ScreenOrder": 1, "Unique": 501, "UCTotal": 220},
            {"estimate": 1, "area": 10, "ScreenOrder": 2, "Unique": 501, "UCTotal": 3.6}]},
        {"file": "LOCALPB.DB", "rows": [{"Company": "Riverbend Builders", "Contractor": true,
            "Phone 3": "614-555-0199", "Email": "ops@riverbend.example", "FTID": "12-3456789"}]}]})";

    QProcess command;
    command.start(QStringLiteral(CLAIMDB_COMMAND),
        {QStringLiteral("build"), QString::fromStdString(description.string()),
            QString::fromStdString((folder.path() / "db").string())});
    // False after 60 seconds, and also when the program could not be started; the exit code means
    // something only once this has passed.
    ASSERT_TRUE(command.waitForFinished(60000));
    ASSERT_EQ(command.exitCode(), 0) << command.readAllStandardError().toStdString();

    for (const char *file : {"estimate.db", "repairs.db", "LOCALPB.DB"}) {
        SCOPED_TRACE(file);
        paradox::OpenOptions readOnly;
        readOnly.mode = paradox::OpenMode::ReadOnly;
        const paradox::Table table = paradox::Table::open(folder.path() / "db" / file, readOnly);
        const std::optional<db::TableDescription> catalogued = db::describedTable(file);
        // Fatal because the optional is dereferenced in the lines that follow.
        ASSERT_TRUE(catalogued.has_value());
        EXPECT_EQ(definitionTexts(table.schema().fields), definitionTexts(catalogued->fields));
        // Compared apart from the fields, since definitionTexts carries nothing about the key.
        EXPECT_EQ(table.schema().keyFieldCount, catalogued->keyFieldCount);
    }
}

} // namespace
