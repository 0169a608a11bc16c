/*
 * Checks the writing of numbers, money and mixed text, through printf-like formats, named float
 * formats and digit pictures. Most tests are tables run with default settings, so the expected
 * texts do not depend on the process-wide settings. Tests that do use those settings restore them
 * through a guard. Rounding is the common thread: a value is first taken to a number of
 * significant digits, then rounded half away from zero to the decimals asked for.
 */
#include "text/Format.h"
#include "text/Errors.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using text::FormatArg;

// An asterisk takes width or precision from the arguments, ahead of the value: "%*.*f" with 8, 2
// and 1234.5 pads 1234.50 to eight characters. Precision means something different for each type:
// least digits for %d, so -5 at three becomes -005; decimals for %f; most characters for %s, so
// abc at two becomes ab.
struct FormatCase
{
    const char *format;
    // The C++ type of each argument matters, because formatting checks it: 5 is an integer and 5.0
    // a floating-point value, and neither is converted to the other.
    std::vector<FormatArg> args;
    const char *expected;
};

// The format texts are those the claim printouts and tools use; US settings.
const FormatCase formatCases[] = {
    {"%m", {1234.5}, "$1,234.50"},
    {"%m", {-1234.5}, "($1,234.50)"},
    {"%m", {0.0}, "$0.00"},
    {"%m", {1234567.891}, "$1,234,567.89"},
    {"(%m)", {12.0}, "($12.00)"},
    {"-%m", {12.0}, "-$12.00"},
    {"%.1f", {2.25}, "2.3"}, // 2.25 is exact: half away from zero
    {"%.1f", {-2.25}, "-2.3"},
    {"%.3f", {1.0005}, "1.000"}, // the double is 1.000499999999999944...: down, though the source read 1.0005
    {"%1.1f%%", {12.345}, "12.3%"},
    {"%4.1f%%", {2.5}, " 2.5%"},
    {"%3.0f", {5.5}, "  6"},
    {"%1.0f", {1234.5}, "1235"},
    {"%f", {1.5}, "1.50"},
    {"%.6f", {0.1}, "0.100000"},
    {"Depreciation (%f %%):", {12.5}, "Depreciation (12.50 %):"},
    {"%d", {42}, "42"},
    {"%d'", {5}, "5'"},
    {"%d' %.1f\"", {5, 6.25}, "5' 6.3\""},
    {" (%d of %dSF @ %s/SF)", {1, 2000, "$5.00"}, " (1 of 2000SF @ $5.00/SF)"},
    {"%d %d %d %d not found in Strategy Table", {1, 2, 3, 4}, "1 2 3 4 not found in Strategy Table"},
    {"(DBKey = %d) AND (AddonBuiltinType = %d)", {12, -3}, "(DBKey = 12) AND (AddonBuiltinType = -3)"},
    {"%d%s%f\"", {5, "'", 6.0}, "5'6.00\""}, // a length of 5.5 feet: whole feet, "'", inches
    {" (%d of %f %s %dSF @ %s/SF)", {1, 2.5, "Factor", 1800, "$85.00"}, " (1 of 2.50 Factor 1800SF @ $85.00/SF)"},
    {"Deduct %4.1f%% for area of building on slab.", {7.5}, "Deduct  7.5% for area of building on slab."},
    {"Warning.  Floor %d area (%1.0f Sq. Ft.)\nis not within the allowable limits of\n%1.0f to %1.0f Sq. "
     "Ft.\nThe valuation may be inaccurate.",
        {2, 1234.5, 500.0, 1000.0},
        "Warning.  Floor 2 area (1235 Sq. Ft.)\nis not within the allowable limits of\n500 to 1000 Sq. Ft.\nThe "
        "valuation may be inaccurate."},
    {"%f cm", {12.345}, "12.35 cm"}, // 12.3450000000000006...
    {"Can not find ALE %d", {17}, "Can not find ALE 17"},
    {"%s\\%s", {"C:\\Claims", "Estimate.DB"}, "C:\\Claims\\Estimate.DB"},
    {"%s: %s", {"Error", std::string("Table busy")}, "Error: Table busy"},
    {"%.*d", {3, 1}, "001"}, // counters written with at least three digits
    {"%.*d", {3, 1000}, "1000"},
    {"%.3d", {-5}, "-005"},
    {"%5d|%-5d|", {42, 42}, "   42|42   |"},
    {"%*d", {4, 7}, "   7"},
    {"%*.*f", {8, 2, 1234.5}, " 1234.50"},
    {"%*.*f", {0, 2, 1234.5}, "1234.50"},
    {"%5s|%-5s|%.2s", {"ab", "ab", "abc"}, "   ab|ab   |ab"},
    {"%n", {1234567.891}, "1,234,567.89"},
    {"%.0n", {-1234.5}, "-1,235"},
    {"%g", {0.1}, "0.1"},
    {"%g", {1234.5}, "1234.5"},
    {"%.3g", {1234.5}, "1.23E003"}, // four integer digits do not fit three: exponent form, three exponent digits
    {"%p", {reinterpret_cast<const void *>(0x1234)}, "0000000000001234"},
    {"100%%", {}, "100%"},
    {"%D %S", {7, "x"}, "7 x"},
};

class Format : public testcases::TestWithCase<FormatCase>
{
};

CASE_TEST(Format, WritesAsTheOriginalPlatform)
{
    EXPECT_EQ(text::Format(GetParam().format, GetParam().args, text::FormatSettings{}), GetParam().expected);
}

INSTANTIATE_CASES(ClaimTexts, Format, formatCases);

struct FormatErrorCase
{
    const char *format;
    std::vector<FormatArg> args;
    // Printed only when no exception comes, to say which misuse was accepted.
    const char *why;
};

// The rows cover two kinds of misuse, arguments that are missing or of the wrong type and
// specifiers that are malformed. Both end in the same exception and the same message.
const FormatErrorCase formatErrorCases[] = {
    {"%d", {1.5}, "a floating-point value for an integer"},
    {"%f", {5}, "an integer for a floating-point value"},
    {"%m", {"12"}, "a text for money"},
    {"%s", {5}, "an integer for a text"},
    {"%d %d", {5}, "a missing argument"},
    {"%", {5}, "a format ending in its percent sign"},
    {"%.f", {5.0}, "a point without precision"},
    {"%q", {5}, "an unknown type"},
    {"%p", {5}, "an integer for a pointer"},
    {"%.*d", {"3", 1}, "a text for the precision"},
};

class FormatError : public testcases::TestWithCase<FormatErrorCase>
{
};

CASE_TEST(FormatError, RaisesConvertErrorNamingTheFormat)
{
    try {
        text::Format(GetParam().format, GetParam().args, text::FormatSettings{});
        // Reached only if formatting returned normally. FAIL reports through the test framework,
        // not through ConvertError, so the handler below does not hide it.
        FAIL() << GetParam().why;
    } catch (const platform::ConvertError &error) {
        // The message quotes the whole format, not just the specifier that failed.
        EXPECT_EQ(
            error.what(), "Format '" + std::string(GetParam().format) + "' invalid or incompatible with argument");
    }
}

INSTANTIATE_CASES(Misuse, FormatError, formatErrorCases);

// Puts the process-wide settings back however the test ends.
class ProcessSettingsGuard
{
public:
    ProcessSettingsGuard()
        : m_saved(text::formatSettings())
    {
    }
    // Runs when the scope is left by a return or an exception as well, so a failing test does not
    // pass its settings on to later ones.
    ~ProcessSettingsGuard() { text::formatSettings() = m_saved; }
    // A copied guard would write its saved settings back a second time and could undo changes made
    // in between.
    ProcessSettingsGuard(const ProcessSettingsGuard &) = delete;
    ProcessSettingsGuard &operator=(const ProcessSettingsGuard &) = delete;

private:
    text::FormatSettings m_saved;
};

TEST(Format, UsesTheProcessSettingsAndAcceptsBracedArguments)
{
    EXPECT_EQ(text::Format("%m and %d", {1.5, 2}), "$1.50 and 2");
    {
        // The inner braces limit the change: the guard restores the settings at their end, which
        // the "($1.50)" check after them confirms.
        const ProcessSettingsGuard guard;
        text::formatSettings().NegCurrFormat = 1;
        EXPECT_EQ(text::Format("%m", {-1.5}), "-$1.50");
        EXPECT_EQ(text::FloatToStrF(-1.5, text::ffCurrency, 18, 2), "-$1.50");
    }
    EXPECT_EQ(text::Format("%m", {-1.5}), "($1.50)");
    text::FormatSettings euro;
    euro.CurrencyString = "EUR";
    // Format 3 puts the symbol after the amount with a space between, giving 1.234,50 EUR.
    euro.CurrencyFormat = 3;
    euro.ThousandSeparator = '.';
    euro.DecimalSeparator = ',';
    EXPECT_EQ(text::Format("%m", {1234.5}, euro), "1.234,50 EUR");
}

struct FloatCase
{
    double value;
    text::TFloatFormat format;
    // Significant digits kept before any rounding to decimals. It also limits plain notation: 1e15
    // has 16 integer digits and switches to an exponent at 15, while 999999999999999 just fits. On
    // the small side the general format still writes 0.0001 plainly but turns 0.00001 into 1E-5.
    int precision;
    // Decimals for the fixed, number and currency formats, but the least number of exponent digits
    // for the general and exponent formats. So 1e20 in general format with 3 gives 1E020.
    int digits;
    const char *expected;
};

// Decimal expansions used below: 1.005 = 1.00499999999999989..., 2.675 = 2.67499999999999982...,
// 0.995 = 0.99499999999999999555..., 9.995 = 9.99499999999999921...; with 15 digits these read
// 1.005, 2.675, 0.995 and 9.995 exactly and round up; with 18 digits they round down.
const FloatCase floatCases[] = {
    {1234.5, text::ffFixed, 15, 2, "1234.50"},
    {1234.5, text::ffNumber, 15, 2, "1,234.50"},
    {1234.5, text::ffCurrency, 15, 2, "$1,234.50"},
    {-1234.5, text::ffCurrency, 15, 2, "($1,234.50)"},
    {-1234.5, text::ffNumber, 15, 0, "-1,235"},
    {1.005, text::ffFixed, 15, 2, "1.01"},
    {1.005, text::ffFixed, 18, 2, "1.00"},
    {2.675, text::ffFixed, 15, 2, "2.68"},
    {2.675, text::ffFixed, 18, 2, "2.67"},
    {-2.675, text::ffFixed, 15, 2, "-2.68"},
    {0.995, text::ffFixed, 15, 2, "1.00"},
    {0.995, text::ffFixed, 18, 2, "0.99"},
    {9.995, text::ffNumber, 15, 2, "10.00"},
    {999999.995, text::ffNumber, 15, 2, "1,000,000.00"}, // 999999.99499999999534...: 15 digits end in 5
    {0.125, text::ffFixed, 18, 2, "0.13"}, // an exact tie goes away from zero
    {-0.125, text::ffFixed, 18, 2, "-0.13"},
    {-0.001, text::ffFixed, 18, 2, "0.00"}, // no "-0.00" on a printout
    {-0.001, text::ffCurrency, 18, 2, "$0.00"},
    {0.0, text::ffFixed, 15, 0, "0"},
    {1e20, text::ffFixed, 15, 2, "1E20"}, // more integer digits than the precision
    {0.1, text::ffGeneral, 15, 0, "0.1"},
    {100.0, text::ffGeneral, 15, 0, "100"},
    {1.0 / 3.0, text::ffGeneral, 15, 0, "0.333333333333333"},
    {2.0 / 3.0, text::ffGeneral, 15, 0, "0.666666666666667"},
    {1e15, text::ffGeneral, 15, 0, "1E15"},
    {123456789012345678.0, text::ffGeneral, 15, 0, "1.23456789012346E17"},
    {999999999999999.0, text::ffGeneral, 15, 0, "999999999999999"},
    {-1.5e-7, text::ffGeneral, 15, 0, "-1.5E-7"},
    {0.0001, text::ffGeneral, 15, 0, "0.0001"},
    {0.00001, text::ffGeneral, 15, 0, "1E-5"},
    {1e20, text::ffGeneral, 15, 3, "1E020"},
    {1234.5, text::ffExponent, 5, 3, "1.2345E+003"},
    {-0.00012345, text::ffExponent, 3, 2, "-1.23E-04"},
    {0.0, text::ffExponent, 3, 2, "0.00E+00"},
};

class FloatToStrF : public testcases::TestWithCase<FloatCase>
{
};

CASE_TEST(FloatToStrF, RoundsTheDecimalTextHalfAwayFromZero)
{
    const FloatCase &c = GetParam();
    EXPECT_EQ(text::FloatToStrF(c.value, c.format, c.precision, c.digits, text::FormatSettings{}), c.expected);
}

INSTANTIATE_CASES(Formats, FloatToStrF, floatCases);

struct NegativeCurrencyCase
{
    int negCurrFormat;
    const char *expected;
};

// Each row's number is the setting's value, and together they cover 0 to 15. Parentheses take the
// place of the minus sign in 0, 4, 14 and 15.
const NegativeCurrencyCase negativeCurrencyCases[] = {
    {0, "($1.50)"},
    {1, "-$1.50"},
    {2, "$-1.50"},
    {3, "$1.50-"},
    {4, "(1.50$)"},
    {5, "-1.50$"},
    {6, "1.50-$"},
    {7, "1.50$-"},
    {8, "-1.50 $"},
    {9, "-$ 1.50"},
    {10, "1.50 $-"},
    {11, "$ 1.50-"},
    {12, "$ -1.50"},
    {13, "1.50- $"},
    {14, "($ 1.50)"},
    {15, "(1.50 $)"},
};

class NegativeCurrency : public testcases::TestWithCase<NegativeCurrencyCase>
{
};

CASE_TEST(NegativeCurrency, PlacesSignAndSymbolAsTheSettingSays)
{
    text::FormatSettings settings;
    settings.NegCurrFormat = GetParam().negCurrFormat;
    EXPECT_EQ(text::FloatToStrF(-1.5, text::ffCurrency, 18, 2, settings), GetParam().expected);
}

INSTANTIATE_CASES(AllSixteen, NegativeCurrency, negativeCurrencyCases);

TEST(FloatToStr, UsesFifteenDigits)
{
    // The sum is really 0.3000000000000000444, and at 15 significant digits the excess disappears.
    EXPECT_EQ(text::FloatToStr(0.1 + 0.2), "0.3");
    EXPECT_EQ(text::FloatToStr(-12.5), "-12.5");
    EXPECT_EQ(text::FloatToStr(1.5) + "m", "1.5m"); // a metric length
    EXPECT_EQ(text::FloatToStr(1e15), "1E15");
    EXPECT_EQ(text::IntToStr(-2147483648LL), "-2147483648");
}

// A picture may hold up to three sections split by semicolons, for positive, negative and zero
// values. The section for zero is chosen after rounding: 0.001 at two decimals counts as zero. A
// semicolon inside quotes is plain text.
struct PictureCase
{
    const char *format;
    double value;
    const char *expected;
};

// A 0 always writes a digit and a # only a significant one, so 1.0 in "0.##" loses its point as
// well. Digits are placed outwards from the decimal point, with literals kept in position: 1234 in
// "00-00" gives 12-34. An empty picture falls back to the general form.
const PictureCase pictureCases[] = {
    {"#,##0.00", 1234.5, "1,234.50"},
    {"#,##0.00", 0.0, "0.00"},
    {"#,##0.00", -1234.5, "-1,234.50"},
    {"#,##0.00", 1234567.891, "1,234,567.89"},
    {"#,##0.00", 999.999, "1,000.00"},
    {"$#,##0.00", 1234.5, "$1,234.50"},
    {"0.00", 1.005, "1.00"}, // 18 digits: 1.00499999999999989
    {"0.00", 0.125, "0.13"},
    {"0.00", -0.001, "0.00"},
    {"0.##", 1.5, "1.5"},
    {"0.##", 1.0, "1"},
    {"0.##", 1.256, "1.26"},
    {"0.#", 11.88, "11.9"},
    {"0", 5.5, "6"},
    {"0", -5.5, "-6"},
    {"000", 5.0, "005"},
    {"#.##", 0.5, ".5"},
    {".00", 12.5, "12.50"},
    {"00-00", 1234.0, "12-34"},
    {"0", 123456.0, "123456"}, // digits beyond the placeholders all go to the first
    {"#,##0.00;(#,##0.00)", -1234.5, "(1,234.50)"},
    {"#,##0.00;(#,##0.00)", 1234.5, "1,234.50"},
    {"#,##0.00;;Zero", 0.0, "Zero"},
    {"#,##0.00;;Zero", 0.001, "Zero"}, // rounds to zero at two places
    {"#,##0.00;;Zero", -5.0, "-5.00"}, // empty negative section: the first, with a minus
    {"'Total: '0.0", 2.25, "Total: 2.3"},
    {"\"a;b\" 0", 7.0, "a;b 7"},
    {"", 0.1, "0.1"},
};

class FormatFloat : public testcases::TestWithCase<PictureCase>
{
};

CASE_TEST(FormatFloat, FillsThePicture)
{
    EXPECT_EQ(text::FormatFloat(GetParam().format, GetParam().value, text::FormatSettings{}), GetParam().expected);
}

INSTANTIATE_CASES(Pictures, FormatFloat, pictureCases);

} // namespace
