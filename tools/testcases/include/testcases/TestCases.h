#pragma once

// Table-driven tests: each row of a table runs as a test of its own, named as GoogleTest names
// its parameterised tests (Prefix/Suite.Test/RowName) and reading its row with GetParam(). The
// rows are registered through one registry compiled once, where GoogleTest's own parameterised
// suites compile their registration machinery anew for every fixture: about a third of a second
// of the sanitizer build for each of several hundred tables.
//
//     class LabelTest : public testcases::TestWithCase<LabelCase> {};
//     CASE_TEST(LabelTest, FitsItsBox) { ... GetParam() ... }
//     INSTANTIATE_CASES(Labels, LabelTest, labelCases, nameOfLabel);
//
// The rows are a container or array, or any of GoogleTest's generators (testing::Values,
// testing::Combine, testing::Range, testing::Bool); the name function, optional, takes a
// testing::TestParamInfo of the row as GoogleTest's does, and without it a row is named by its
// index. A table is read when GoogleTest starts (InitGoogleTest), after every static object is
// made, so rows may come from another source file.

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

namespace testcases {

// The row the running test was made for.
template <class T>
class WithCase
{
public:
    using ParamType = T;

    virtual ~WithCase() = default;

    static const T &GetParam() { return *current; }

    // Set just before the test object is made (a fixture's constructor may read it already) and
    // left until the next test of the same row type is made, as GoogleTest does.
    inline static const T *current = nullptr;
};

template <class T>
class TestWithCase : public testing::Test, public WithCase<T>
{
};

// One table's rows once read, their names, and each row as GoogleTest prints it in a failure
// ("where GetParam() = ...", through the row type's PrintTo where it has one). Rows are held
// each on its own, by address, so that what a table compiles for its row type is small: the
// rest is compiled once, in the library.
class CaseList
{
public:
    explicit CaseList(void (*destroy)(const void *row)) : destroy_(destroy) {}
    CaseList(const CaseList &) = delete;
    CaseList &operator=(const CaseList &) = delete;
    ~CaseList();

    // Takes the row, made with new.
    void add(const void *row, std::string name, std::string printed);

    std::vector<const void *> rows;
    std::vector<std::string> names;
    std::vector<std::string> printed;

private:
    void (*destroy_)(const void *row);
};

// What the registry needs of one CASE_TEST to make its tests.
struct Pattern
{
    testing::Test *(*make)(const void *row);
    testing::internal::TypeId fixture;
    testing::internal::SetUpTestSuiteFunc setUpSuite;
    testing::internal::TearDownTestSuiteFunc tearDownSuite;
};

int addPattern(const char *suite, const char *test, const char *file, int line, Pattern pattern);
int addCases(const char *prefix, const char *suite, const char *file, int line, CaseList *(*read)());

template <class Fixture, class Body>
testing::Test *makeCaseTest(const void *row)
{
    using Row = typename Fixture::ParamType;
    WithCase<Row>::current = static_cast<const Row *>(row);
    return new Body;
}

template <class Fixture, class Body>
Pattern patternOf(const char *file, int line)
{
    using Resolver = testing::internal::SuiteApiResolver<Fixture>;
    return {&makeCaseTest<Fixture, Body>, testing::internal::GetTypeId<Fixture>(),
            Resolver::GetSetUpCaseOrSuite(file, line), Resolver::GetTearDownCaseOrSuite(file, line)};
}

template <class T>
std::string indexName(const testing::TestParamInfo<T> &info)
{
    return std::to_string(info.index);
}

template <class T>
void destroyRow(const void *row)
{
    delete static_cast<const T *>(row);
}

template <class T, class Rows, class Namer = std::string (*)(const testing::TestParamInfo<T> &)>
CaseList *readCases(const Rows &rows, Namer namer = &indexName<T>)
{
    auto *list = new CaseList(&destroyRow<T>);
    std::size_t index = 0;
    const auto add = [&](const T *row) {
        list->add(row, namer(testing::TestParamInfo<T>(*row, index)), testing::PrintToString(*row));
        ++index;
    };
    if constexpr (requires { std::begin(rows); }) {
        for (const auto &row : rows)
            add(new T(row));
    } else {
        for (const T &row : testing::internal::ParamGenerator<T>(rows))
            add(new T(row));
    }
    return list;
}

} // namespace testcases

#define CASE_TEST(suite, name)                                                                              \
    class suite##_##name##_Test : public suite                                                               \
    {                                                                                                        \
    public:                                                                                                  \
        void TestBody() override;                                                                            \
    };                                                                                                       \
    [[maybe_unused]] static const int suite##_##name##_pattern = ::testcases::addPattern(                    \
        #suite, #name, __FILE__, __LINE__, ::testcases::patternOf<suite, suite##_##name##_Test>(__FILE__, __LINE__)); \
    void suite##_##name##_Test::TestBody()

#define INSTANTIATE_CASES(prefix, suite, ...)                                                               \
    [[maybe_unused]] static const int prefix##_##suite##_cases = ::testcases::addCases(                      \
        #prefix, #suite, __FILE__, __LINE__, [] { return ::testcases::readCases<suite::ParamType>(__VA_ARGS__); })
