// A table file another program replaces, by renaming a copy over it or by removing it, while a
// Table holds it open: the open file is then one nobody else finds, and nothing written to it may
// count as written.
#include "TestSupport.h"

#include <claimdb/ClaimDb.h>
#include <text/Errors.h>

#include <gtest/gtest.h>

#include <functional>

namespace paradox::test {
namespace {

nlohmann::json queueDescription(const nlohmann::json &rows)
{
    return {{"tables",
        {{{"file", "Queue.DB"}, {"key", 1},
            {"fields",
                {{{"name", "PacketUID"}, {"type", "I"}}, {{"name", "Description"}, {"type", "A"}, {"size", 30}}}},
            {"rows", rows}}}}};
}

struct ReplacedFileCase
{
    const char *name;
    std::function<void(Table &)> operation;
};

const ReplacedFileCase replacedFileCases[] = {
    // Before, refresh answered "unchanged": the open file had not changed.
    {"Refresh", [](Table &table) { table.refresh(); }},
    {"Update",
        [](Table &table) {
            table.update(0, {std::int32_t{1}, std::string("changed")});
        }},
    {"Insert",
        [](Table &table) {
            table.insert({std::int32_t{4}, std::string("added")});
        }},
    {"Remove", [](Table &table) { table.remove(0); }},
};

void PrintTo(const ReplacedFileCase &test, std::ostream *out)
{
    *out << test.name;
}

class ReplacedFileTest : public testing::TestWithParam<ReplacedFileCase>
{
protected:
    void SetUp() override
    {
        claimdb::buildDatabase(
            queueDescription({{{"PacketUID", 1}, {"Description", "first"}},
                {{"PacketUID", 2}, {"Description", "second"}}, {{"PacketUID", 3}, {"Description", "third"}}}),
            m_database.path(), m_database.path());
        claimdb::buildDatabase(queueDescription({{{"PacketUID", 1}, {"Description", "copy"}},
                                   {{"PacketUID", 7}, {"Description", "written elsewhere"}}}),
            m_copy.path(), m_copy.path());
    }

    std::filesystem::path table() const { return m_database / "Queue.DB"; }
    OpenOptions options() const { return optionsWithJournalIn(m_journal.path()); }

    // What another program does: the copy's files renamed over the table's.
    void renameCopyOverTheTable() const
    {
        for (const char *file : {"Queue.DB", "Queue.PX"})
            std::filesystem::rename(m_copy / file, m_database / file);
    }

    std::string expectedError(const char *what) const
    {
        return std::filesystem::canonical(table()).string() + ": " + what;
    }

    TempFolder m_database;
    TempFolder m_copy;
    TempFolder m_journal;
};

TEST_P(ReplacedFileTest, IsRefusedAndTheNewFileKeepsItsContent)
{
    Table open = Table::open(table(), options());
    ASSERT_EQ(open.recordCount(), 3u);
    const std::string copy = claimdb::dumpTable(m_copy / "Queue.DB");
    renameCopyOverTheTable();

    try {
        GetParam().operation(open);
        ADD_FAILURE() << "the replaced file was taken";
    } catch (const platform::DatabaseError &error) {
        EXPECT_EQ(error.what(), expectedError("the table file was replaced; open it again"));
    }
    EXPECT_EQ(claimdb::dumpTable(table()), copy);
    // Opened again, the table is the new file.
    Table again = Table::open(table(), options());
    again.update(1, {std::int32_t{7}, std::string("written here")});
    EXPECT_EQ(std::get<std::string>(Table::open(table(), options()).record(1)[1]), "written here");
}

TEST_P(ReplacedFileTest, IsRefusedWhenRemoved)
{
    Table open = Table::open(table(), options());
    std::filesystem::remove(table());
    try {
        GetParam().operation(open);
        ADD_FAILURE() << "the removed file was taken";
    } catch (const platform::DatabaseError &error) {
        EXPECT_EQ(error.what(),
            (std::filesystem::canonical(m_database.path()) / "Queue.DB").string() + ": the table file was removed");
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, ReplacedFileTest, testing::ValuesIn(replacedFileCases),
    [](const testing::TestParamInfo<ReplacedFileCase> &test) { return std::string(test.param.name); });

} // namespace
} // namespace paradox::test
