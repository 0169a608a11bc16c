// VT_Uploader_test: the tray tool with what its tests must set from outside: the CA the local test
// server is signed by, the timer intervals, the start wait, the HTTP time-out, the time a balloon
// shows and the connectivity answer, so that no test reaches the public addresses; and a hold in
// the gap between an edit's reading and its lock, where tests let another uploader work. Never
// installed.
#include <db/Dataset.h>
#include <text/Strings.h>
#include <uploader/Program.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// A whole number of milliseconds and nothing else.
std::optional<std::chrono::milliseconds> milliseconds(std::string_view value)
{
    long long count = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), count);
    if (error != std::errc() || end != value.data() + value.size() || count < 0)
        return std::nullopt;
    return std::chrono::milliseconds(count);
}

int usage()
{
    std::cerr << "usage: VT_Uploader_test [--ca-file FILE] [--check-interval MS] [--retry-interval MS]\n"
                 "       [--start-wait MS] [--http-timeout MS] [--balloon-time MS]\n"
                 "       [--connectivity up|down[,up|down...]]\n"
                 "       [--hold-before-lock TABLE=FILE]\n";
    return 2;
}

// "up", "down", or a script of them separated by commas: one answer per check, the last repeating.
std::optional<std::vector<bool>> connectivityScript(std::string_view value)
{
    std::vector<bool> answers;
    for (std::size_t start = 0;;) {
        const std::size_t comma = value.find(',', start);
        const std::string_view answer = value.substr(start, comma - start);
        if (answer != "up" && answer != "down")
            return std::nullopt;
        answers.push_back(answer == "up");
        if (comma == std::string_view::npos)
            return answers;
        start = comma + 1;
    }
}

// The first edit of the table stops between its reading and its lock, says so on stderr and
// goes on once the file exists.
bool holdBeforeLock(std::string_view value)
{
    const std::size_t equals = value.find('=');
    if (equals == std::string_view::npos || equals == 0 || equals + 1 == value.size())
        return false;
    const std::string table(value.substr(0, equals));
    const std::filesystem::path release(std::string(value.substr(equals + 1)));
    db::setBeforeEditLockHook([table, release](const std::string &tableName) {
        if (!text::SameText(tableName, table))
            return;
        db::setBeforeEditLockHook({});
        std::cerr << "Held before the lock of " << table << std::endl;
        while (!std::filesystem::exists(release))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    uploader::TrayOptions options;
    options.connectivity = [] { return uploader::ConnectivityResult{true, ""}; };
    options.drainEnded = [] { std::cerr << "Queue drained" << std::endl; };
    options.drainRefused = [] { std::cerr << "Drain refused" << std::endl; };
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (i + 1 >= argc)
            return usage();
        const char *value = argv[++i];
        const std::optional<std::chrono::milliseconds> interval = milliseconds(value);
        const bool isInterval = option == "--check-interval" || option == "--retry-interval" || option == "--start-wait"
            || option == "--http-timeout" || option == "--balloon-time";
        if (isInterval && !interval)
            return usage();
        if (option == "--ca-file")
            options.caFile = value;
        else if (option == "--check-interval")
            options.checkInterval = *interval;
        else if (option == "--retry-interval")
            options.retryInterval = *interval;
        else if (option == "--start-wait")
            options.startWait = *interval;
        else if (option == "--http-timeout")
            options.timeouts.reply = *interval;
        else if (option == "--balloon-time")
            options.balloonTime = *interval;
        else if (option == "--connectivity") {
            const std::optional<std::vector<bool>> answers = connectivityScript(value);
            if (!answers)
                return usage();
            auto next = std::make_shared<std::size_t>(0);
            options.connectivity = [answers = *answers, next] {
                const bool up = answers[std::min(*next, answers.size() - 1)];
                ++*next;
                return up ? uploader::ConnectivityResult{true, ""}
                          : uploader::ConnectivityResult{false, "Connectivity is down for the test"};
            };
        } else if (option == "--hold-before-lock") {
            if (!holdBeforeLock(value))
                return usage();
        } else
            return usage();
    }
    return uploader::RunUploader(1, argv, options);
}
