// Table-driven tests: names, rows, suite set-up, GoogleTest's generators, and the faults that
// would otherwise run nothing and pass.
#include "OtherSourceRows.h"

#include <testcases/TestCases.h>

#include <gmock/gmock.h>

#include <array>
#include <cstdio>
#include <tuple>

namespace {

struct Row
{
    const char *name;
    int value;
};

const Row rows[] = {{"one", 1}, {"two", 2}, {"three", 3}};

std::string nameOfRow(const testing::TestParamInfo<Row> &info)
{
    return info.param.name;
}

// Counts the calls of RowTest::SetUpTestSuite, to show that the registry passes a fixture's suite
// set-up on to GoogleTest.
int suiteSetUps = 0;

// The row a test was made for is the one its name gives.
std::string nameSuffix()
{
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    // "IsNamedByIndex/2" gives "2". A name without a slash comes back whole, since npos + 1 is 0.
    return name.substr(name.rfind('/') + 1);
}

class RowTest : public testcases::TestWithCase<Row>
{
protected:
    static void SetUpTestSuite() { ++suiteSetUps; }

    // A fixture's constructor may read its row already.
    RowTest() : valueAtConstruction(GetParam().value) {}

    // Copied in the constructor, which works only because makeCaseTest sets the current row before
    // it makes the test.
    int valueAtConstruction;
};

CASE_TEST(RowTest, ReadsItsRowFromConstructionOn)
{
    EXPECT_EQ(valueAtConstruction, GetParam().value);
    EXPECT_EQ(nameSuffix(), GetParam().name);
    // Each prefix makes a suite with a set-up of its own, so the count reaches 2 in a full run. A
    // filter or shard may leave just one of them, hence "at least".
    EXPECT_GE(suiteSetUps, 1);
}

CASE_TEST(RowTest, SecondTestGetsEveryRowToo)
{
    EXPECT_EQ(nameSuffix(), GetParam().name);
}

INSTANTIATE_CASES(Rows, RowTest, rows, nameOfRow);
// The commas inside the braces are harmless, as the macro takes the rows as variadic arguments.
// The array is a temporary, whose rows readCases copies while it lives.
INSTANTIATE_CASES(MoreRows, RowTest, std::array<Row, 1>{{{"four", 4}}}, nameOfRow);

class UnnamedRowTest : public testcases::TestWithCase<int>
{
};

// Works the value out from the index in the test's name: row 1 of Values is 10 + 10 * 1 = 20, row
// 2 of Range is 30 + 1 * 2 = 32.
CASE_TEST(UnnamedRowTest, IsNamedByIndex)
{
    const std::string suite = testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
    const int first = suite == "Values/UnnamedRowTest" ? 10 : 30;
    const int step = suite == "Values/UnnamedRowTest" ? 10 : 1;
    EXPECT_EQ(GetParam(), first + step * std::stoi(nameSuffix()));
}

// Generators have no std::begin, so these go through the ParamGenerator branch of readCases.
INSTANTIATE_CASES(Values, UnnamedRowTest, testing::Values(10, 20));
// The end is left out: the rows are 30, 31 and 32.
INSTANTIATE_CASES(Range, UnnamedRowTest, testing::Range(30, 33));

// Takes WithCase beside testing::Test instead of TestWithCase, as a fixture with another base
// would.
class PairTest : public testing::Test, public testcases::WithCase<std::tuple<int, bool>>
{
};

CASE_TEST(PairTest, CombinesTwoTables)
{
    EXPECT_EQ(nameSuffix(), std::to_string(std::get<0>(GetParam())) + (std::get<1>(GetParam()) ? "Yes" : "No"));
}

// The last part varies fastest and Bool gives false first: 1No, 1Yes, 2No, 2Yes.
INSTANTIATE_CASES(Combined, PairTest, testing::Combine(testing::Values(1, 2), testing::Bool()),
                  [](const testing::TestParamInfo<std::tuple<int, bool>> &info) {
                      return std::to_string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "Yes" : "No");
                  });

class OtherSourceTest : public testcases::TestWithCase<std::string>
{
};

CASE_TEST(OtherSourceTest, ReadsRowsMadeElsewhere)
{
    EXPECT_EQ(nameSuffix(), GetParam());
}

// The macro wraps this argument in a lambda, so the vector is first touched when GoogleTest
// starts, not while static objects are made.
INSTANTIATE_CASES(Elsewhere, OtherSourceTest, otherSourceRows,
                  [](const testing::TestParamInfo<std::string> &info) { return info.param; });

// Goes by the total counts, which include tests that a filter or shard leaves out, so the list is
// the same in every shard.
std::vector<std::string> registeredNames()
{
    std::vector<std::string> names;
    const testing::UnitTest &unit = *testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const testing::TestSuite &suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t)
            names.push_back(std::string(suite.name()) + '.' + suite.GetTestInfo(t)->name());
    }
    return names;
}

TEST(TestCases, NamesEveryRowAsGoogleTestDoesInTheOrderItWould)
{
    using testing::ElementsAre;
    std::vector<std::string> ours;
    for (const std::string &name : registeredNames()) {
        // Drops the suites whose names start with "TestCases", which are the plain tests below. A
        // "TestCaseVerification" suite would stay in and fail the comparison.
        if (name.rfind("TestCases", 0) != 0)
            ours.push_back(name);
    }
    // registerSuite meets MoreRows before the second test, yet all six Rows names come first:
    // GoogleTest groups tests by suite name, and the prefix is part of it.
    EXPECT_THAT(ours, ElementsAre("Rows/RowTest.ReadsItsRowFromConstructionOn/one",
                                  "Rows/RowTest.ReadsItsRowFromConstructionOn/two",
                                  "Rows/RowTest.ReadsItsRowFromConstructionOn/three",
                                  "Rows/RowTest.SecondTestGetsEveryRowToo/one",
                                  "Rows/RowTest.SecondTestGetsEveryRowToo/two",
                                  "Rows/RowTest.SecondTestGetsEveryRowToo/three",
                                  "MoreRows/RowTest.ReadsItsRowFromConstructionOn/four",
                                  "MoreRows/RowTest.SecondTestGetsEveryRowToo/four",
                                  "Values/UnnamedRowTest.IsNamedByIndex/0", "Values/UnnamedRowTest.IsNamedByIndex/1",
                                  "Range/UnnamedRowTest.IsNamedByIndex/0", "Range/UnnamedRowTest.IsNamedByIndex/1",
                                  "Range/UnnamedRowTest.IsNamedByIndex/2", "Combined/PairTest.CombinesTwoTables/1No",
                                  "Combined/PairTest.CombinesTwoTables/1Yes", "Combined/PairTest.CombinesTwoTables/2No",
                                  "Combined/PairTest.CombinesTwoTables/2Yes",
                                  "Elsewhere/OtherSourceTest.ReadsRowsMadeElsewhere/north",
                                  "Elsewhere/OtherSourceTest.ReadsRowsMadeElsewhere/south",
                                  "Elsewhere/OtherSourceTest.ReadsRowsMadeElsewhere/east"));
}

// The probe's path is relative to the folder the test runs in.
std::string probe()
{
    const std::string path = PROBE;
    // A bare file name would be looked up in PATH, not in the current folder.
    return path.find('/') == std::string::npos ? "./" + path : path;
}

// The probe runs whole, whichever shard of this binary ctest is running.
std::string run(const std::string &command, int &status)
{
    std::string output;
    // After its options env also accepts assignments, so a command may begin with ROW_NAMES='...'.
    const std::string whole = "env -u GTEST_SHARD_INDEX -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_STATUS_FILE ";
    // The registry reports a bad row name on the error stream, so both streams are read.
    FILE *pipe = popen((whole + command + " 2>&1").c_str(), "r");
    // The status stays as the caller set it, and the empty output fails the callers' text checks.
    if (pipe == nullptr)
        return output;
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        output.append(buffer.data(), n);
    // Waits for the probe to end. This is a wait status, not an exit code, so callers only compare
    // it with 0.
    status = pclose(pipe);
    return output;
}

TEST(TestCasesFaults, ATestWithoutRowsFailsInsteadOfRunningNothing)
{
    int status = 0;
    // The filter picks both the test without rows and the failure registered in its place, so
    // either would show in the output.
    const std::string output = run(probe() + " --gtest_filter=*Tableless*:*Unrun*", status);
    EXPECT_NE(status, 0) << output;
    EXPECT_THAT(output, testing::HasSubstr("TestCaseVerification.Unrun<TablelessTest>"));
    EXPECT_THAT(output, testing::HasSubstr("The tests of TablelessTest have no rows"));
    EXPECT_THAT(output, testing::Not(testing::HasSubstr("a test without rows ran")));
}

TEST(TestCasesFaults, RowNamesGoogleTestCouldNotFilterByStopTheBinary)
{
    const std::pair<const char *, const char *> cases[] = {
        {"first,second,first", "the row name 'first' is named twice"},
        {"first,with space", "the row name 'with space' is not a valid test name"},
        {"first,,third", "the row name '' is not a valid test name"},
        {"first,a/b", "the row name 'a/b' is not a valid test name"},
    };
    for (const auto &[names, message] : cases) {
        int status = 0;
        // Listing is enough, as the tables are read and checked before GoogleTest lists anything.
        const std::string output = run(std::string("ROW_NAMES='") + names + "' " + probe() + " --gtest_list_tests", status);
        EXPECT_NE(status, 0) << names;
        EXPECT_THAT(output, testing::HasSubstr(message)) << names;
        // The message names the file of the INSTANTIATE_CASES, not the registry's own.
        EXPECT_THAT(output, testing::HasSubstr("ProbeMain.cpp")) << names;
    }
    int status = 0;
    // The filter also keeps out the failure for TablelessTest, which would make the status
    // non-zero. One test over the rows a_1 and B2 gives the 2 tests.
    const std::string output = run(std::string("ROW_NAMES='a_1,B2' ") + probe() + " --gtest_filter=Named*", status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_THAT(output, testing::HasSubstr("2 tests"));
    // Each row is listed, and shown in a failure, as GoogleTest prints it.
    const std::string listed = run(std::string("ROW_NAMES='a_1,B2' ") + probe() + " --gtest_list_tests", status);
    // The name comes from the name function without quotes, the value from GoogleTest's printer
    // with them.
    EXPECT_THAT(listed, testing::HasSubstr("Runs/B2  # GetParam() = \"B2\""));
}

} // namespace
