// claimdb build DESCRIPTION.json FOLDER   writes the tables, folders and files it describes
// claimdb dump FILE.db                    prints the table as JSON lines
#include "claimdb/ClaimDb.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <string_view>

namespace {

constexpr int ExitUsage = 2;

int usage()
{
    std::cerr << "usage: claimdb build DESCRIPTION.json FOLDER\n"
                 "       claimdb dump FILE.db\n";
    return ExitUsage;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string_view command = argc > 1 ? argv[1] : "";
    try {
        if (command == "build" && argc == 4) {
            claimdb::buildFromFile(argv[2], argv[3]);
            return 0;
        }
        if (command == "dump" && argc == 3) {
            std::cout << claimdb::dumpTable(argv[2]) << std::flush;
            return std::cout ? 0 : 1;
        }
    } catch (const std::exception &error) {
        std::cerr << "claimdb: " << error.what() << '\n';
        return 1;
    }
    return usage();
}
