/*
 * Exits with 2 and the usage text unless exactly one argument is given, otherwise with 1.
 */
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CLAIMID\nPrints every document of the claim to PDF into the print queue.\n", argv[0]);
        return 2;
    }
    std::fprintf(stderr, "The claim printer is not built yet.\n");
    return 1;
}
