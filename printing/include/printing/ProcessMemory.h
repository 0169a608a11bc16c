// How the claim printer sets up its process's memory before it starts: header-only, so that the
// benchmark of the whole run gives its drawing floor the same allocator the program has.
#pragma once

#include <malloc.h>

namespace printing {

// A print run decodes photos and builds archives in blocks of tens of megabytes, one after another.
// glibc hands blocks that large back to the system when they are freed and maps fresh, zero-filled
// pages for the next one, so the page faults cost as much as the decoding. The run keeps what it
// frees for reuse instead: its peak stays what it was, and the process ends with the claim printed.
inline void keepFreedMemory()
{
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

} // namespace printing
