/*
 * Collects tests and row tables while static objects are made, and turns them into GoogleTest
 * tests once GoogleTest starts. addPattern and addCases only file their arguments under the
 * suite's name, because the rows themselves may not exist yet. Later registerAll, run as the
 * parameter source of an empty suite, has registerSuite read the tables, check the row names and
 * register one test for each pair of test and row. The lists of rows are kept in a static vector,
 * since the registered factories hold bare pointers into them.
 */
#include <testcases/TestCases.h>

#include <cctype>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>

namespace testcases {

namespace {

struct Place
{
    std::string file;
    int line;
};

struct TestPattern
{
    std::string test;
    Place place;
    Pattern pattern;
};

struct Instantiation
{
    std::string prefix;
    Place place;
    // Stored here and called only in registerSuite, which hands the list it returns to readTables.
    CaseList *(*read)();
};

struct Suite
{
    std::string name;
    // Where the suite was first named, by a test or by a table; registerMissingHalf reports its
    // failure there.
    Place place;
    std::vector<TestPattern> patterns;
    std::vector<Instantiation> instantiations;
};

// In the order they are first named, tests or rows, as GoogleTest orders its parameterised suites:
// the same order of tests, so the same shards.
std::vector<Suite> &suites()
{
    // Made on the first call, so a static initialiser of any source file finds it ready.
    static std::vector<Suite> all;
    return all;
}

// The reference holds only until another suite is added, as the vector may then move its elements;
// both callers use it at once.
Suite &suiteNamed(const char *name, const Place &place)
{
    static std::unordered_map<std::string, std::size_t> byName;
    // The size before the push is the index a new suite will get: 0 for the first, 1 for the
    // second. A known name keeps its index, and its first place.
    const auto [found, added] = byName.try_emplace(name, suites().size());
    if (added)
        suites().push_back(Suite{name, place, {}, {}});
    return suites()[found->second];
}

// GoogleTest calls CreateTest just before each run of the test, so the current row is set anew
// each time. The row is borrowed from its CaseList.
class CaseFactory final : public testing::internal::TestFactoryBase
{
public:
    CaseFactory(testing::Test *(*make)(const void *), const void *row) : make_(make), row_(row) {}

    testing::Test *CreateTest() override { return make_(row_); }

private:
    testing::Test *(*make_)(const void *);
    const void *row_;
};

class MissingHalf final : public testing::Test
{
public:
    MissingHalf(Place place, std::string message) : place_(std::move(place)), message_(std::move(message)) {}

    void TestBody() override { ADD_FAILURE_AT(place_.file.c_str(), place_.line) << message_; }

private:
    Place place_;
    std::string message_;
};

// A test without rows, or rows without a test, would run nothing and pass: it fails instead.
void registerMissingHalf(const Suite &suite)
{
    const std::string message = suite.patterns.empty()
        ? "The table of " + suite.name + " has no CASE_TEST to run its rows."
        : "The tests of " + suite.name + " have no rows: no INSTANTIATE_CASES names them, or its table is empty.";
    const Place place = suite.place;
    testing::RegisterTest("TestCaseVerification", ("Unrun<" + suite.name + ">").c_str(), nullptr, nullptr,
                          place.file.c_str(), place.line,
                          [place, message]() -> testing::Test * { return new MissingHalf(place, message); });
}

bool validName(const std::string &name)
{
    if (name.empty())
        return false;
    for (const char c : name) {
        // The cast matters: isalnum is undefined for a negative char.
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_')
            return false;
    }
    return true;
}

// A row name GoogleTest could not filter by, or two rows of one name, stop the binary before any
// test runs, as GoogleTest stops for its own tables.
void checkNames(const CaseList &list, const Instantiation &instantiation)
{
    // One set for each table, so two tables of a suite may both have a row "one".
    std::set<std::string> seen;
    for (const std::string &name : list.names) {
        // Only a valid name reaches the insert, whose second member is false for a name already
        // seen.
        const char *fault = !validName(name) ? "is not a valid test name" : !seen.insert(name).second ? "is named twice" : nullptr;
        if (fault != nullptr) {
            std::cerr << instantiation.place.file << ':' << instantiation.place.line << ": the row name '" << name
                      << "' " << fault << " (letters, digits and '_' only, one row each)\n";
            std::abort();
        }
    }
}

// Held by pointer so that a list stays where it is when the vector grows, and for the whole run
// because the factories point at its rows.
std::vector<std::unique_ptr<CaseList>> &readTables()
{
    static std::vector<std::unique_ptr<CaseList>> tables;
    return tables;
}

// Reads and checks all tables of the suite first, then registers test by test, and within a test
// table by table. Two tests over tables of three and one rows give 2 * (3 + 1) = 8 tests.
void registerSuite(const Suite &suite)
{
    std::vector<const CaseList *> lists;
    for (const Instantiation &instantiation : suite.instantiations) {
        const CaseList &list = *readTables().emplace_back(instantiation.read());
        checkNames(list, instantiation);
        lists.push_back(&list);
    }
    bool registered = false;
    for (const TestPattern &test : suite.patterns) {
        for (std::size_t table = 0; table < lists.size(); ++table) {
            const std::string &prefix = suite.instantiations[table].prefix;
            const std::string suiteName = prefix.empty() ? suite.name : prefix + '/' + suite.name;
            const CaseList &list = *lists[table];
            for (std::size_t row = 0; row < list.rows.size(); ++row) {
                // The names, printed rows and rows share one index. GoogleTest takes over the new
                // factory and deletes it.
                testing::internal::MakeAndRegisterTestInfo(
                    suiteName.c_str(), (test.test + '/' + list.names[row]).c_str(), nullptr, list.printed[row].c_str(),
                    testing::internal::CodeLocation(test.place.file, test.place.line), test.pattern.fixture,
                    test.pattern.setUpSuite, test.pattern.tearDownSuite, new CaseFactory(test.pattern.make, list.rows[row]));
                registered = true;
            }
        }
    }
    // Still false when the suite has no test, no table, or only empty tables.
    if (!registered)
        registerMissingHalf(suite);
}

std::vector<int> registerAll()
{
    // A second reading of the generator must not register everything twice.
    static bool done = false;
    if (!done) {
        done = true;
        for (const Suite &suite : suites())
            registerSuite(suite);
    }
    return {};
}

// GoogleTest reads its own tables in InitGoogleTest, after static initialisation and before it
// lists, filters or shards its tests: reading this empty one registers every table of ours then.
class CaseRegistration : public testing::TestWithParam<int>
{
};

// The body never runs, as there are no values, but the test must exist: GoogleTest evaluates a
// generator only while it registers the suite's tests.
TEST_P(CaseRegistration, RegistersTheTables)
{
}

INSTANTIATE_TEST_SUITE_P(AtStart, CaseRegistration, testing::ValuesIn(registerAll()));
// Without this GoogleTest would add a failing test for a parameterised suite that got no values.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CaseRegistration);

} // namespace

CaseList::~CaseList()
{
    // The rows are untyped here; destroy_ knows the type that delete needs.
    for (const void *row : rows)
        destroy_(row);
}

void CaseList::add(const void *row, std::string name, std::string printedRow)
{
    rows.push_back(row);
    names.push_back(std::move(name));
    printed.push_back(std::move(printedRow));
}

// The result only initialises the static int of CASE_TEST, which is what makes the call happen
// before main.
int addPattern(const char *suite, const char *test, const char *file, int line, Pattern pattern)
{
    const Place place{file, line};
    suiteNamed(suite, place).patterns.push_back(TestPattern{test, place, pattern});
    return 0;
}

int addCases(const char *prefix, const char *suite, const char *file, int line, CaseList *(*read)())
{
    const Place place{file, line};
    suiteNamed(suite, place).instantiations.push_back(Instantiation{prefix, place, read});
    return 0;
}

} // namespace testcases
