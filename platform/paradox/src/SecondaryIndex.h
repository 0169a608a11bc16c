// Secondary indexes: .Xnn/.XGn data files with their .Ynn/.YGn trees (not API).
#pragma once

#include "Journal.h"
#include "TableState.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace paradox {

struct SecondaryIndexFiles
{
    std::filesystem::path dataFile; // .Xnn / .XGn
    std::filesystem::path indexFile; // .Ynn / .YGn
    IndexDefinition definition;
};

// The secondary indexes beside a table, found by file name. Raises platform::DamagedInputError for
// an index file whose header is damaged.
std::vector<SecondaryIndexFiles> findSecondaryIndexes(const std::filesystem::path &dbFile, const Header &dbHeader);

// The header of the .PX (or of a .Y over an .X): the existing one when it fits `data`, else new.
Header primaryIndexHeader(const File &indexFile, const Header &data);

// Adds the rebuilt files of a maintained index to `changes`; the files it opens go to `files`.
// Where the index cannot be rebuilt exactly, tells options.onIndexNotRebuilt and marks the index
// out of date instead.
void addSecondaryIndexChanges(const SecondaryIndexFiles &index, const TableState &table, const Schema &schema,
    const OpenOptions &options, std::vector<std::unique_ptr<File>> &files, std::vector<FileChange> &changes);

// Files of a new secondary index for an empty table.
void createSecondaryIndex(
    const std::filesystem::path &dbFile, const Header &dbHeader, const IndexDefinition &definition, int number);

} // namespace paradox
