/*
 * Builds databases from JSON descriptions and reads them back, to show that what was described is
 * what was stored. Depending on the test, the result is read as a dump, as the raw bytes of a file
 * or through `paradox::Table`; raw bytes are needed where the encoding matters. The fixture builds
 * one description from the fixtures folder anew for its tests, and the catalogue tests supply a
 * table's structure through a callback instead of the description.
 */
#include "JsonLines.h"
#include "claimdb/TempFolder.h"
#include "claimdb/ClaimDb.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using claimdb::TempFolder;

// TEST_SOURCE_DIR has to be defined by the build as a string literal, because it is joined to
// "/fixtures" by literal concatenation.
const std::filesystem::path fixtures = TEST_SOURCE_DIR "/fixtures";

bool contains(const std::string &haystack, const std::string &needle)
{
    return haystack.find(needle) != std::string::npos;
}

// googletest makes a new fixture object for each test, so the tests get a folder and a build of
// their own and cannot affect one another. The folder is a member because the files must last
// until the test body has ended.
class EveryTypeDatabase : public testing::Test
{
protected:
    void SetUp() override { claimdb::buildFromFile(fixtures / "every-type.json", m_folder.path() / "claims"); }

    std::filesystem::path file(const std::string &name) const { return m_folder.path() / "claims" / name; }

private:
    TempFolder m_folder;
};

TEST_F(EveryTypeDatabase, DumpShowsEveryValueAsDescribed)
{
    // Rows come back in key order, auto-increment values in the order the rows were written.
    expectSameDump(claimdb::dumpTable(file("EveryType.DB")), fileBytes(fixtures / "every-type.expected.jsonl"));
    expectSameDump(claimdb::dumpTable(file("CL0001/Rooms.db")), fileBytes(fixtures / "rooms.expected.jsonl"));
}

TEST_F(EveryTypeDatabase, TextIsStoredInTheTablesOwnCodePage)
{
    // Windows-1252 holds é as E9 and the euro sign as 80, one byte each, where the UTF-8 of a JSON
    // text takes two and three.
    EXPECT_TRUE(contains(fileBytes(file("EveryType.DB")), "Caf\xE9 \x80uro"));
    // The literal is split because a hex escape takes in all hex digits that follow: "\xDFe" would
    // be read as one escape. The same goes for the "c" after \x81 below.
    EXPECT_TRUE(contains(fileBytes(file("EveryType.DB")),
        "Gr\xF6\xDF"
        "e"));
    EXPECT_TRUE(contains(fileBytes(file("CL0001/Rooms.db")),
        "K\x81"
        "che")); // cp437 u-umlaut
}

TEST_F(EveryTypeDatabase, PlainFilesAreWindows1252TextOrTheGivenBytes)
{
    EXPECT_EQ(fileBytes(file("UserP.ini")), "[MANAGER]\r\nUser=Zo\xEB\r\n");
    // The length is given because the first byte is zero; built from the pointer alone, the string
    // would be empty.
    EXPECT_EQ(fileBytes(file("CL0001/scan.bin")), std::string("\x00\x01", 2));
}

TEST(SecondaryIndexes, AreWrittenAsDescribed)
{
    TempFolder folder;
    const auto description = nlohmann::json::parse(R"({"tables": [{"file": "Contacts.DB", "key": 1,
        "fields": [{"name": "Id", "type": "I"}, {"name": "Name", "type": "A", "size": 20},
                   {"name": "City", "type": "A", "size": 20}],
        "indexes": [{"fields": ["Name"]},
                    {"name": "ByCityName", "fields": ["City", "Name"], "caseInsensitive": true}],
        "rows": [{"Id": 1, "Name": "Smith", "City": "Leeds"}]}]})");

    claimdb::buildDatabase(description, folder.path(), folder.path());

    // Positions count from 0: Name is field 1, City field 2.
    const std::vector<paradox::IndexDefinition> expected = {
        {"", {1}, false, false, true},
        {"ByCityName", {2, 1}, false, true, true},
    };
    // Reopens the table from disk, so the comparison covers what was written and not what the
    // builder held in memory.
    std::vector<paradox::IndexDefinition> written =
        paradox::Table::open(folder.path() / "Contacts.DB").schema().secondaryIndexes;
    // Sorting makes the test independent of the order in which the indexes are read. The unnamed
    // index sorts before "ByCityName", which is the order of `expected`.
    std::sort(written.begin(), written.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
    EXPECT_EQ(written, expected);
}

TEST(Catalogue, GivesTheFieldsOfATableDescribedByRowsOnly)
{
    TempFolder folder;
    paradox::TableDefinition known;
    known.fields = {{"Id", paradox::FieldType::Long, 4}, {"Name", paradox::FieldType::Alpha, 10}};
    known.keyFieldCount = 1;
    claimdb::BuildOptions options;
    // Stands in for the missing "fields": a definition for a known file name, nullopt for others.
    // It captures `known` by reference, which therefore has to outlive the build.
    options.catalogue = [&](const std::string &fileName) -> std::optional<paradox::TableDefinition> {
        if (fileName == "Known.db")
            return known;
        return std::nullopt;
    };
    // The rows are given against key order and the second has no Name, so the dump must sort them
    // and show the absent value as null.
    const auto description = nlohmann::json::parse(R"({"tables": [{"file": "Known.db",
        "rows": [{"Id": 2, "Name": "Two"}, {"Id": 1}]}]})");

    claimdb::buildDatabase(description, folder.path(), folder.path(), options);

    // Neither the definition nor the description sets a code page here, and the schema line shows
    // 1252.
    expectSameDump(claimdb::dumpTable(folder.path() / "Known.db"),
        R"({"schema":{"codepage":1252,"primary_key_fields":1,"records":2,"fields":[)"
        R"({"name":"Id","type":"I","len":4},{"name":"Name","type":"A","len":10}]}})"
        "\n"
        R"({"Id":1,"Name":null})"
        "\n"
        R"({"Id":2,"Name":"Two"})"
        "\n");
}

TEST(Catalogue, TakesTheCodePageADescriptionGivesBesideItsRows)
{
    TempFolder folder;
    paradox::TableDefinition known;
    known.fields = {{"Id", paradox::FieldType::Long, 4}, {"Name", paradox::FieldType::Alpha, 16}};
    known.keyFieldCount = 1;
    claimdb::BuildOptions options;
    // Answers with the same definition whatever the file name, as the description has a single
    // table.
    options.catalogue = [&](const std::string &) -> std::optional<paradox::TableDefinition> { return known; };
    const auto description = nlohmann::json::parse(R"({"tables": [{"file": "Known.db", "codepage": 850,
        "rows": [{"Id": 1, "Name": "Yıldız, Sıla"}]}]})");

    // The code page has to come from the description: Windows-1252 has no dotless ı, while code
    // page 850 does.
    claimdb::buildDatabase(description, folder.path(), folder.path(), options);

    const paradox::Table table = paradox::Table::open(folder.path() / "Known.db");
    EXPECT_EQ(table.schema().codePage, 850);
    // The record holds text as bytes of the table's code page, not as UTF-8, so ı is one byte
    // here. `std::get` would throw if the field were not text.
    EXPECT_EQ(std::get<std::string>(table.record(0).at(1)), "Y\xD5ld\xD5z, S\xD5la"); // ı is D5 in code page 850
}

} // namespace
