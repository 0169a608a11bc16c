// The real claim printer, run as a separate process with no display: its arguments, an unknown
// claim, and a claim whose documents have no print form in this build.
#include "EndToEnd.h"

#include <gtest/gtest.h>

namespace {

using endtoend::PrinterFolder;

class ClaimPrinterTest : public testing::Test
{
protected:
    PrinterFolder printer{CLAIM_PRINTER, "printer-claims.json"};
};

struct BadArguments
{
    const char *name;
    std::vector<std::string> arguments;
};

const BadArguments badArguments[] = {
    {"none", {}},
    {"letters", {"abc"}},
    {"trailing_letters", {"2001x"}},
    {"empty", {""}},
    {"fraction", {"2001.5"}},
    {"two_claims", {"2001", "2003"}},
    {"beyond_32_bits", {"99999999999"}},
};

class BadArgumentTest : public ClaimPrinterTest, public testing::WithParamInterface<BadArguments>
{
};

TEST_P(BadArgumentTest, EndsWithoutPrintingAndSaysHowToCallIt)
{
    const endtoend::RunResult result = printer.run(GetParam().arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.standardError.find("usage:"), std::string::npos) << result.standardError;
    EXPECT_TRUE(printer.queueRows().empty());
}

INSTANTIATE_TEST_SUITE_P(ClaimId, BadArgumentTest, testing::ValuesIn(badArguments),
    [](const testing::TestParamInfo<BadArguments> &row) { return std::string(row.param.name); });

TEST_F(ClaimPrinterTest, AnUnknownClaimIsReportedAndNothingIsStored)
{
    const endtoend::RunResult result = printer.run({"9999"});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_NE(result.standardError.find("Print Utility could not locate defined claim to print. \r\nPlease contact "
                                        "Plovex Technical Support."),
        std::string::npos)
        << result.standardError;
    EXPECT_TRUE(printer.queueRows().empty());
}

TEST_F(ClaimPrinterTest, DocumentsWithoutAPrintFormAreNamedAndNothingIsStored)
{
    const endtoend::RunResult result = printer.run({"2001"});
    EXPECT_EQ(result.exitCode, 1);
    // The run's order: building (3), A.P.S., contents, A.L.E., valuations (2), diagrams (2), photos,
    // statement of loss, then the two reports that print.
    const std::vector<int> kinds = {7, 7, 7, 9, 8, 10, 11, 11, 2, 2, 4, 14, 6, 6};
    std::size_t at = 0;
    for (const int kind : kinds) {
        const std::string line = "No print form for print kind " + std::to_string(kind) + "\n";
        at = result.standardError.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << result.standardError;
        at += line.size();
    }
    EXPECT_TRUE(printer.queueRows().empty());
}

} // namespace
