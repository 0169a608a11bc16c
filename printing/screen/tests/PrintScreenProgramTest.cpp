// The developer program print_screen run as a separate process with no display: the claim printer's
// start-up, then the interactive screen, met as a user who only pressed Enter would meet it.
#include "EndToEnd.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintScreenProgramTest, ShowsTheInteractiveScreenAndQueuesNothing)
{
    const endtoend::PrinterFolder printer{PRINT_SCREEN, "printer-claims.json"};
    const endtoend::RunResult result = printer.run({"2001"});
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_NE(
        result.standardError.find("Form \"Global Print Screen\" answered with its default button"), std::string::npos)
        << result.standardError;
    // Only the unattended run fills the print queue.
    EXPECT_TRUE(printer.queueRows().empty());
}

TEST(PrintScreenProgramTest, AClaimIdIsRequired)
{
    const endtoend::PrinterFolder printer{PRINT_SCREEN, "printer-claims.json"};
    EXPECT_EQ(printer.run({}).exitCode, 2);
}

} // namespace
