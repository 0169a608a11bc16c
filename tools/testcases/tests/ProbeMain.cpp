// A test binary whose tables are faulty on request: ROW_NAMES (comma-separated) names the rows of
// its one table, read when GoogleTest starts; a second test has no table at all.
#include <testcases/TestCases.h>

#include <cstdlib>
#include <sstream>

namespace {

std::vector<std::string> rowNames()
{
    std::vector<std::string> names;
    const char *listed = std::getenv("ROW_NAMES");
    std::istringstream in(listed != nullptr ? listed : "first,second");
    for (std::string name; std::getline(in, name, ',');)
        names.push_back(name);
    return names;
}

class NamedRowTest : public testcases::TestWithCase<std::string>
{
};

CASE_TEST(NamedRowTest, Runs)
{
    EXPECT_FALSE(GetParam().empty());
}

INSTANTIATE_CASES(Named, NamedRowTest, rowNames(),
                  [](const testing::TestParamInfo<std::string> &info) { return info.param; });

class TablelessTest : public testcases::TestWithCase<int>
{
};

CASE_TEST(TablelessTest, NeverRuns)
{
    FAIL() << "a test without rows ran";
}

} // namespace
