#include "JsonLine.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

#include <limits>

namespace {

struct NumberCase
{
    double value;
    const char *text;
};

// The reference dumps write doubles as the shortest text that reads back the same, plainly for
// decimal exponents -4 to 15 and in exponent form outside them.
const NumberCase numberCases[] = {
    {40.0, "40"},
    {-40.5, "-40.5"},
    {33'000'000.0, "33000000"}, // "3.3e+07" would be shorter, but the exponent is in the plain range
    {19.68503937007874, "19.68503937007874"},
    {0.1 + 0.2, "0.30000000000000004"},
    {0.0001, "0.0001"},
    {0.00001, "1e-05"},
    {1e15, "1000000000000000"},
    {1e16, "1e+16"},
    {1.5e300, "1.5e+300"},
    {0.0, "0"},
    {std::numeric_limits<double>::quiet_NaN(), "\"NaN\""},
    {-std::numeric_limits<double>::infinity(), "\"-Infinity\""},
};

class JsonNumber : public testcases::TestWithCase<NumberCase>
{
};

CASE_TEST(JsonNumber, IsWrittenInTheReferenceForm)
{
    claimdb::JsonLine line;
    line.number(GetParam().value);
    EXPECT_EQ(line.text(), GetParam().text);
}

INSTANTIATE_CASES(JsonLine, JsonNumber, numberCases);

TEST(JsonLine, WritesCompactObjectsWithKeysInTheGivenOrder)
{
    claimdb::JsonLine line;
    line.beginObject().key("z").integer(-3).key("a").beginArray().null().boolean(true).endArray();
    line.key("Größe").string("Tab\t\"quoted\"").endObject();
    EXPECT_EQ(line.text(), R"({"z":-3,"a":[null,true],"Größe":"Tab\t\"quoted\""})");
}

} // namespace
