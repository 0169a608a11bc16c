// The claim printer's test build: the real start-up with the test printouts, and one option that
// only tests have: --pin-clock=YYYY-MM-DDTHH:MM:SS fixes the time the run is stamped with.
#include "TestPrintouts.h"

#include "printing/TCmdLineRQXPrinter.h"

#include <formsprint/FormsPrintKinds.h>

#include <text/DateTime.h>

#include <cstdio>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view PinClockOption = "--pin-clock=";

std::optional<text::TDateTime> parseClock(std::string_view value)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    const std::string text(value);
    // All six fields must convert, so a date without its time gives nullopt. The checks that
    // follow are for values that scan well but name no real date or time, such as month 13.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &year, &month, &day, &hour, &minute, &second) != 6
        || !text::IsValidDate(year, month, day) || !text::IsValidTime(hour, minute, second, 0))
        return std::nullopt;
    return text::combineDateTime(text::EncodeDate(year, month, day), text::EncodeTime(hour, minute, second, 0));
}

} // namespace

int main(int argc, char **argv)
{
    // The arguments handed on, without the pin option. The pointers are argv's own, and argv[0]
    // passes through the same loop, so it stays first.
    std::vector<char *> arguments;
    printing::ClaimPrinterOptions options;
    for (int index = 0; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (!argument.starts_with(PinClockOption)) {
            arguments.push_back(argv[index]);
            continue;
        }
        const std::optional<text::TDateTime> pinned = parseClock(argument.substr(PinClockOption.size()));
        if (!pinned) {
            std::fprintf(stderr, "bad %s value\n", argv[index]);
            return 2;
        }
        // The lambda keeps its own copy of the time and gives it at every call; if the option
        // comes twice, the last one counts.
        options.clock = [time = *pinned] { return time; };
    }
    // Ends the list with a null pointer, as argv itself ends; the count below leaves it out: a
    // program name and a claim id make 3 entries and a count of 2.
    arguments.push_back(nullptr);
    return printing::RunClaimPrinter(
        static_cast<int>(arguments.size() - 1), arguments.data(),
        [](printing::TPrintFormFactory &factory) {
            testprintouts::RegisterTestPrintKinds(factory);
            formsprint::RegisterFormsPrintKinds(factory);
        },
        options);
}
