// VT_Uploader_test: the tray tool with what its tests must set from outside: the CA the local test
// server is signed by, the timer intervals, the start wait, the HTTP time-out and the connectivity
// answer, so that no test reaches the public addresses. Never installed.
#include <uploader/Program.h>

#include <chrono>
#include <iostream>
#include <string>
#include <string_view>

namespace {

std::chrono::milliseconds milliseconds(const char *value)
{
    return std::chrono::milliseconds(std::stoll(value));
}

int usage()
{
    std::cerr << "usage: VT_Uploader_test [--ca-file FILE] [--check-interval MS] [--retry-interval MS]\n"
                 "       [--start-wait MS] [--http-timeout MS] [--connectivity up|down]\n";
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    uploader::TrayOptions options;
    options.connectivity = [] { return uploader::ConnectivityResult{true, ""}; };
    options.drainEnded = [] { std::cerr << "Queue drained" << std::endl; };
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (i + 1 >= argc)
            return usage();
        const char *value = argv[++i];
        if (option == "--ca-file")
            options.caFile = value;
        else if (option == "--check-interval")
            options.checkInterval = milliseconds(value);
        else if (option == "--retry-interval")
            options.retryInterval = milliseconds(value);
        else if (option == "--start-wait")
            options.startWait = milliseconds(value);
        else if (option == "--http-timeout")
            options.timeouts.reply = milliseconds(value);
        else if (option == "--connectivity" && std::string_view(value) == "down")
            options.connectivity = [] { return uploader::ConnectivityResult{false, "Connectivity is down for the test"}; };
        else if (option != "--connectivity" || std::string_view(value) != "up")
            return usage();
    }
    return uploader::RunUploader(1, argv, options);
}
