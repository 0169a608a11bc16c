/*
 * Hands out memory blocks and remembers each in TrackedBlockList, so that a wrong free is reported
 * instead of carried out and forgotten blocks go when the list does.
 */
#include "printing/TrackedBlocks.h"

#include "Boxes.h"

#include <cassert>
#include <cstdlib>
#include <new>
#include <string>

namespace printing {

std::unique_ptr<TTrackedBlockList> TrackedBlockList;

TTrackedBlockList::~TTrackedBlockList()
{
    for (const void *block : m_blocks)
        std::free(const_cast<void *>(block));
}

bool TrackedGetMem(void *&block, std::size_t size, std::string_view tag)
{
    assert(TrackedBlockList);
    // Size 0 still asks for one byte, so a null result can only mean that memory ran out.
    void *memory = std::malloc(size ? size : 1);
    if (!memory) {
        showError("Out of memory : " + std::string(tag));
        throw std::bad_alloc();
    }
    try {
        TrackedBlockList->m_blocks.insert(memory);
    } catch (const std::bad_alloc &) {
        std::free(memory);
        showError("Out of memory : " + std::string(tag));
        throw;
    }
    block = memory;
    return true;
}

void TrackedFreeMem(void *&block, std::size_t, std::string_view)
{
    // The erase doubles as the test for an unknown or already freed pointer.
    if (!TrackedBlockList || TrackedBlockList->m_blocks.erase(block) == 0) {
        showError("Bad Pointer Freed");
        return;
    }
    std::free(block);
}

} // namespace printing
