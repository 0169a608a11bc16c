// The text formatters, part by part: names, city lines, phones and lengths, each with its parts left
// empty in turn.
#include "printing/ReportBlocks.h"

#include <testcases/TestCases.h>

#include <text/Errors.h>

#include <gtest/gtest.h>

#include <limits>

namespace {

using printing::NameOrder;

struct NameCase
{
    const char *first;
    const char *initial;
    const char *last;
    const char *firstLast;
    const char *lastFirst;
};

const NameCase nameCases[] = {
    {"John", "Q", "Smith", "John Q. Smith", "Smith, John Q."},
    {"John", "", "Smith", "John Smith", "Smith, John"},
    // Without a first name the initial leads; last-name-first has nothing to put after the comma.
    {"", "Q", "Smith", "Q. Smith", "Smith"},
    {"", "", "Smith", "Smith", "Smith"},
    {"John", "Q", "", "", ""},
    {"", "", "", "", ""},
};

class PersonNameTest : public testcases::TestWithCase<NameCase>
{
};

CASE_TEST(PersonNameTest, ComposesTheNameInBothOrders)
{
    const NameCase &row = GetParam();
    EXPECT_EQ(printing::FormatPersonName(row.first, row.initial, row.last, NameOrder::FirstLast), row.firstLast);
    EXPECT_EQ(printing::FormatPersonName(row.first, row.initial, row.last, NameOrder::LastFirst), row.lastFirst);
}

INSTANTIATE_CASES(Parts, PersonNameTest, nameCases);

struct CityCase
{
    const char *city;
    const char *state;
    const char *zip;
    const char *expected;
};

const CityCase cityCases[] = {
    {"Mobile", "AL", "36602", "Mobile, AL 36602"},
    {"Mobile", "AL", "", "Mobile, AL"},
    // The zip goes only with a state.
    {"Mobile", "", "36602", "Mobile"},
    {"", "AL", "36602", ""},
    {"", "", "", ""},
};

class CityStateZipTest : public testcases::TestWithCase<CityCase>
{
};

CASE_TEST(CityStateZipTest, JoinsThePartsThatArePresent)
{
    const CityCase &row = GetParam();
    EXPECT_EQ(printing::FormatCityStateZip(row.city, row.state, row.zip), row.expected);
}

INSTANTIATE_CASES(Parts, CityStateZipTest, cityCases);

struct PhoneCase
{
    const char *phone;
    const char *ext;
    const char *expected;
};

const PhoneCase phoneCases[] = {
    {"251-555-0100", "12", "251-555-0100 Ext. 12"},
    {"251-555-0100", "", "251-555-0100"},
    {"", "12", ""},
    {"", "", ""},
};

class PhoneTest : public testcases::TestWithCase<PhoneCase>
{
};

CASE_TEST(PhoneTest, AddsTheExtensionToAPhone)
{
    EXPECT_EQ(printing::FormatPhone(GetParam().phone, GetParam().ext), GetParam().expected);
}

INSTANTIATE_CASES(Parts, PhoneTest, phoneCases);

struct LengthCase
{
    double feet;
    const char *expected;
};

const LengthCase lengthCases[] = {
    {10.0, "10'"},
    {0.0, "0'"},
    {10.25, "10' 3.0\""},
    {12.5, "12' 6.0\""},
    {0.5, "0' 6.0\""},
    // 0.95 ft = 11.4 in.
    {11.95, "11' 11.4\""},
    // 0.999 ft = 11.988 in, which prints as 12.0: a whole foot more.
    {11.999, "12' 0.0\""},
    // 0.001 ft = 0.012 in: not a whole number of feet, so the inches print, rounded.
    {10.001, "10' 0.0\""},
    // Truncated toward zero: the inches keep the sign.
    {-2.5, "-2' -6.0\""},
    {-11.999, "-12' 0.0\""},
};

class FeetInchesTest : public testcases::TestWithCase<LengthCase>
{
};

CASE_TEST(FeetInchesTest, PrintsFeetAndRoundedInches)
{
    EXPECT_EQ(printing::FeetInchesText(GetParam().feet), GetParam().expected);
}

INSTANTIATE_CASES(Lengths, FeetInchesTest, lengthCases);

TEST(FeetInchesRejectTest, ValuesThatAreNoLengthRaise)
{
    for (const double value : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
             -std::numeric_limits<double>::infinity(), 1e300})
        EXPECT_THROW(printing::FeetInchesText(value), platform::ConvertError) << value;
}

} // namespace
