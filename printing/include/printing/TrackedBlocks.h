// Raw memory blocks that are remembered while they are out, so that a block can be given back only
// once and a wrong pointer is caught with a message instead of corrupting memory. The claim printer
// keeps the data of its enclosure-tree nodes in them; the cost database loads its items into them.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_set>

namespace printing {

class TTrackedBlockList
{
public:
    TTrackedBlockList() = default;
    // Blocks still out when the list goes are freed with it.
    ~TTrackedBlockList();
    TTrackedBlockList(const TTrackedBlockList &) = delete;
    TTrackedBlockList &operator=(const TTrackedBlockList &) = delete;

    bool contains(const void *block) const { return m_blocks.contains(block); }
    std::size_t count() const { return m_blocks.size(); }

private:
    friend bool TrackedGetMem(void *&block, std::size_t size, std::string_view tag);
    friend void TrackedFreeMem(void *&block, std::size_t size, std::string_view tag);

    std::unordered_set<const void *> m_blocks;
};

// The process's list: made when the claim is opened, before the first block is taken, and freed
// when the claim is released.
extern std::unique_ptr<TTrackedBlockList> TrackedBlockList;

// Allocates `size` bytes into `block` and remembers it; returns true. When memory is exhausted the
// box "Out of memory : " + tag is shown and std::bad_alloc goes on to the caller.
// REQUIRES: TrackedBlockList exists.
bool TrackedGetMem(void *&block, std::size_t size, std::string_view tag);
// Frees a block the list holds and forgets it. Any other pointer (never handed out, or given back
// already) shows "Bad Pointer Freed" and frees nothing. `block` is left as it is; size and tag are
// the caller's and not used.
void TrackedFreeMem(void *&block, std::size_t size, std::string_view tag);

} // namespace printing
