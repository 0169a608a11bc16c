/*
 * Prints a usage text to stderr and returns 2, whatever the arguments.
 */
#include <cstdio>

int main(int, char **argv)
{
    std::fprintf(stderr, "usage: %s\nUploads the print queue to the claim-exchange service from the tray.\n", argv[0]);
    return 2;
}
