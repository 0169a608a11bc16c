// Opening a table for reading as the claims programs do (not API).
#pragma once

#include "claimdb/ClaimDb.h"

namespace claimdb {

// Read-only, after rolling back a change a program left unfinished in the journal folder that
// `options` or claimsJournalFolder names.
paradox::Table openForReading(const std::filesystem::path &dbFile, const ReadOptions &options);

} // namespace claimdb
