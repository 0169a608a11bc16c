// The tree of a .PX (and of a .Ynn/.YGn over its .X file) (not API).
#pragma once

#include "File.h"
#include "Header.h"

#include <string>
#include <vector>

namespace paradox {

// One entry of an index block: the first key of a child block, the child and the records below it.
struct IndexEntry
{
    std::string key;
    int block = 0;
    int count = 0;
    bool operator==(const IndexEntry &) const = default;
};

// A whole index file for these level-1 entries (one per data block, in chain order), starting from
// `header` (the existing index's header or a new one); byte 2C gets `stamp`.
std::string buildIndexFile(Header header, const std::vector<IndexEntry> &level1, std::uint8_t stamp);

// The level-1 entries found by walking the tree from its root. Raises platform::DamagedInputError
// naming the file for a tree that is cut short, loops or disagrees with itself.
std::vector<IndexEntry> readIndexFile(const File &file);

} // namespace paradox
