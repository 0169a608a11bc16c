// claimdb: writes claims databases from JSON descriptions and reads tables back (see the usage text
// in Command.cpp).
#include "claimdb/ClaimDb.h"

#include <iostream>

int main(int argc, char *argv[])
{
    return claimdb::runCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
