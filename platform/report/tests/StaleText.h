// A memo as a shorter note written over an older one leaves it: the words a user reads, the NUL
// that ends them, and what is left of the older note after it. Shared by the tests of every path
// that prints a stored text.
#pragma once

#include <gmock/gmock.h>

#include <string>

namespace staletext {

// Short enough for the narrowest cell a path prints it in, the stale word beside it.
inline constexpr const char *Kept = "Soot stain.";
inline constexpr const char *Stale = "Leftovers";

inline std::string withStaleBytes(const std::string &kept)
{
    return kept + '\0' + Stale;
}

// What the memo stores: the kept words, a NUL and the stale one.
inline std::string storedText()
{
    return withStaleBytes(Kept);
}

// The printed text holds the words before the NUL and nothing of what follows it.
inline void expectPrintedUpToNul(const std::string &printed)
{
    EXPECT_THAT(printed, testing::HasSubstr(Kept)) << printed;
    EXPECT_THAT(printed, testing::Not(testing::HasSubstr(Stale))) << printed;
}

} // namespace staletext
