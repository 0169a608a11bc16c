#include "TestTables.h"

#include "text/Errors.h"

#include <gtest/gtest.h>

namespace {

class CodePageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        layout = {"Names.db", {dbtest::typed("ID", paradox::FieldType::Long), dbtest::alpha("Name", 20),
                             dbtest::typed("Notes", paradox::FieldType::Memo)},
                1, {}, 850};
        dbtest::writeParadoxTable(folder.path() / layout.fileName, layout, {});
    }
    std::string storedName()
    {
        paradox::Table table = paradox::Table::open(folder.path() / layout.fileName);
        return std::get<std::string>(table.record(0).at(1));
    }
    dbtest::TempFolder folder;
    dbtest::TableLayout layout;
};

TEST_F(CodePageTest, TextIsStoredInTheTablesCodePageAndReadAsWindows1252)
{
    db::Dataset names = dbtest::openTable(folder.path(), layout.fileName);
    names.append();
    names.fieldByName("ID").setAsInteger(1);
    names.fieldByName("Name").setAsString("Caf\xE9 \xC4");   // é Ä in Windows-1252
    names.fieldByName("Notes").setAsString("na\xEFve");       // ï
    names.post();
    EXPECT_EQ(storedName(), "Caf\x82 \x8E"); // é Ä in code page 850

    db::Dataset again = dbtest::openTable(folder.path(), layout.fileName);
    EXPECT_EQ(again.fieldByName("Name").asString(), "Caf\xE9 \xC4");
    EXPECT_EQ(again.fieldByName("Notes").asString(), "na\xEFve");
}

TEST_F(CodePageTest, ACharacterWindows1252LacksReadsAsQuestionMark)
{
    {
        paradox::Table table = paradox::Table::open(folder.path() / layout.fileName);
        table.insert({std::int32_t{1}, std::string("\xB0\xB1 box"), paradox::Value()}); // shade characters
    }
    db::Dataset names = dbtest::openTable(folder.path(), layout.fileName);
    EXPECT_EQ(names.fieldByName("Name").asString(), "?? box");
}

TEST_F(CodePageTest, ACharacterTheTablesCodePageLacksIsRefusedOnPost)
{
    db::Dataset names = dbtest::openTable(folder.path(), layout.fileName);
    names.append();
    names.fieldByName("ID").setAsInteger(1);
    names.fieldByName("Name").setAsString("5 \x80"); // the euro sign: not in code page 850
    try {
        names.post();
        FAIL() << "posted a character code page 850 lacks";
    } catch (const platform::DatabaseError &error) {
        EXPECT_NE(std::string(error.what()).find("Name"), std::string::npos) << error.what();
    }
    EXPECT_EQ(names.state(), db::DatasetState::Insert);
    names.cancel();
    EXPECT_TRUE(names.isEmpty());
}

} // namespace
