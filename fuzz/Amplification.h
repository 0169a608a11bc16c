// What an input may cost: a fuzz target that decodes pictures stops on an input whose decoded
// output passes what its own bytes justify, so that an amplification is a finding, not a slow run
// or a timeout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzzcost {

// `decoded` counts `unit` (pixels, bytes of images); an input of `size` bytes justifies
// `perByte` of them for each byte and `free` beside.
inline void abortIfAmplified(
    std::int64_t decoded, std::size_t size, std::int64_t perByte, std::int64_t free, const char *unit)
{
    const std::int64_t justified = perByte * static_cast<std::int64_t>(size) + free;
    if (decoded <= justified)
        return;
    std::fprintf(stderr, "%lld %s decoded from %zu bytes: more than the %lld they justify\n",
        static_cast<long long>(decoded), unit, size, static_cast<long long>(justified));
    std::abort();
}

} // namespace fuzzcost
