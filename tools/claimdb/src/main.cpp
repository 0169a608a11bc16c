// claimdb: writes claims databases from JSON descriptions and reads tables back (see the usage text
// in Command.cpp). A description may name a claim table by its file alone: the claim core's
// catalogue gives its definition, as it gives the claims programs theirs.
#include "claimdb/ClaimDb.h"

#include <core/ClaimCatalogue.h>
#include <core/CostDatabase.h>
#include <core/EstimateCatalogue.h>
#include <db/Catalogue.h>

#include <iostream>

int main(int argc, char *argv[])
{
    core::RegisterClaimTables();
    core::RegisterEstimateTables();
    core::RegisterCostTables();
    return claimdb::runCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
        claimdb::BuildOptions{db::describedDefinition});
}
