// A keyed table whose alpha keys lie in its sort order's collation, not in the order of their
// bytes, as the product's other programs write them: every record is found by its key, and a key
// is never stored twice.
#include "TestTables.h"

#include "text/Errors.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using paradox::FieldType;

dbtest::TableLayout countriesLayout()
{
    // Code page 850: the "intl850" sort order, whose collation ignores case.
    return {"country.db", {dbtest::alpha("Name", 24), dbtest::alpha("Capital", 24)}, 1, {}, 850};
}

// Puts `to` in place of `from` (same length) in the file, in place: the file keeps its size, its
// header and its inode, as another program's edit of one record does.
void replaceInPlace(const std::filesystem::path &file, const std::string &from, const std::string &to)
{
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    ASSERT_EQ(bytes.find(from, at + 1), std::string::npos) << from;
    ASSERT_EQ(from.size(), to.size());
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(at));
    out.write(to.data(), static_cast<std::streamsize>(to.size()));
    ASSERT_TRUE(out.good());
}

class CollatedKeysTest : public testing::Test
{
protected:
    void SetUp() override
    {
        dbtest::writeParadoxTable(folder.path() / "country.db", countriesLayout(),
            {{"Argentina", "Buenos Aires"}, {"Bolivia", "La Paz"}, {"Brazil", "Brasilia"}, {"Canada", "Ottawa"}});
        // "bolivia" stays between "Argentina" and "Brazil", where a collation that ignores case
        // keeps it; by its bytes it would sort after "Canada".
        replaceInPlace(folder.path() / "country.db", std::string("Bolivia\0", 8), std::string("bolivia\0", 8));
    }

    db::Dataset open() { return dbtest::openTable(folder.path(), "country.db"); }

    std::vector<std::string> names()
    {
        db::Dataset table = open();
        std::vector<std::string> result;
        for (table.first(); !table.eof(); table.next())
            result.push_back(table.fieldByName("Name").asString());
        return result;
    }

    // Appends or changes a record so that its key is `name`; returns the error's text, empty when
    // the post succeeded.
    std::string postKey(const std::string &name, const std::string &replacing = {})
    {
        db::Dataset table = open();
        if (replacing.empty()) {
            table.append();
        } else {
            EXPECT_TRUE(table.findKey({replacing})) << replacing;
            table.edit();
        }
        table.fieldByName("Name").setAsString(name);
        table.fieldByName("Capital").setAsString("twice");
        try {
            table.post();
        } catch (const platform::DatabaseError &error) {
            return error.what();
        }
        return {};
    }

    dbtest::TempFolder folder;
};

TEST_F(CollatedKeysTest, FindKeyFindsEveryRecordWhereItLies)
{
    ASSERT_EQ(names(), (std::vector<std::string>{"Argentina", "bolivia", "Brazil", "Canada"}));
    const std::pair<const char *, const char *> countries[] = {
        {"Argentina", "Buenos Aires"}, {"bolivia", "La Paz"}, {"Brazil", "Brasilia"}, {"Canada", "Ottawa"}};
    db::Dataset table = open();
    for (const auto &[name, capital] : countries) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(table.findKey({name}));
        EXPECT_EQ(table.fieldByName("Capital").asString(), capital);
    }
    // Keys compare by their bytes: the case is part of the key.
    EXPECT_FALSE(table.findKey({"Bolivia"}));
    EXPECT_FALSE(table.findKey({"BRAZIL"}));

    ASSERT_TRUE(table.findKey({"Brazil"}));
    const db::Bookmark brazil = table.bookmark();
    table.first();
    ASSERT_TRUE(table.gotoBookmark(brazil));
    EXPECT_EQ(table.fieldByName("Capital").asString(), "Brasilia");
}

TEST_F(CollatedKeysTest, UpdateAndDeleteFindTheirRecord)
{
    {
        db::Dataset table = open();
        ASSERT_TRUE(table.findKey({"Brazil"}));
        table.edit();
        table.fieldByName("Capital").setAsString("Rio de Janeiro");
        table.post();
        ASSERT_TRUE(table.findKey({"bolivia"}));
        table.edit();
        table.fieldByName("Capital").setAsString("Sucre");
        table.post();
    }
    {
        db::Dataset table = open();
        ASSERT_TRUE(table.findKey({"Brazil"}));
        EXPECT_EQ(table.fieldByName("Capital").asString(), "Rio de Janeiro");
        ASSERT_TRUE(table.findKey({"bolivia"}));
        EXPECT_EQ(table.fieldByName("Capital").asString(), "Sucre");
        table.deleteRecord();
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"Argentina", "Brazil", "Canada"}));
    db::Dataset table = open();
    ASSERT_TRUE(table.findKey({"Brazil"}));
    table.deleteRecord();
    EXPECT_EQ(names(), (std::vector<std::string>{"Argentina", "Canada"}));
}

TEST_F(CollatedKeysTest, AKeyTheTableHoldsIsRefusedWhereverItLies)
{
    // Each row: the key posted, and the record changed to it (none: a new record).
    const std::pair<const char *, const char *> duplicates[] = {
        {"bolivia", ""}, {"Brazil", ""}, {"Canada", ""}, {"bolivia", "Canada"}, {"Brazil", "Argentina"}};
    for (const auto &[name, replacing] : duplicates) {
        SCOPED_TRACE(std::string(name) + " in place of " + replacing);
        EXPECT_NE(postKey(name, replacing).find("Key violation"), std::string::npos);
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"Argentina", "bolivia", "Brazil", "Canada"}));
    // A key that differs from a stored one only in case is another key.
    EXPECT_EQ(postKey("Bolivia"), "");
    EXPECT_EQ(names().size(), 5u);
}

} // namespace
