// Merge fields: the placeholders of narrative reports and page-header templates, each replaced by a
// value of the claim when the document prints. A merge field is a row of RPTFIELD.DB in the claims
// database folder; its FieldKind says where the value comes from: a field of the claim row (1), a
// field of another table in the claim folder (2), or a built-in value chosen by UniqueIndex (0, 3
// and 5) from the catalogue of about 400 codes (names, addresses, phones, estimate and
// statement-of-loss figures, billing and diary values). Every evaluation opens and frees its own
// tables: nothing is kept between calls. Text is Windows-1252; money, dates and times are formatted
// through text::formatSettings().
#pragma once

#include "printing/ReportBlocks.h"

#include <db/Dataset.h>

#include <cstdint>
#include <optional>
#include <string>

namespace printing {

// The value text of the merge field on which `mergeRow` (RPTFIELD.DB) stands, for the claim on
// which `claimRow` (claims.db) stands. Kinds and codes the catalogue does not know give "error".
// Raises platform::DatabaseError when a table of the claim folder the field reads (a kind-2 table,
// LocalPB.db, MTBill.db, MTDiary.DB) cannot be opened, and for a kind-2 table name that is not a
// plain file name inside the claim folder.
std::string GetMergeFieldValue(db::Dataset &mergeRow, db::Dataset &claimRow);

// Kind 1: the claim row's field named by DatabaseField; empty when the claim table lacks it.
std::string GetClaimFieldValue(db::Dataset &mergeRow, db::Dataset &claimRow);
// Kind 2: DatabaseField of the row `Record` rows after the first (stopping at the last) of the
// claim-folder table named by `Table`; empty when that table lacks the field.
std::string GetTableFieldValue(db::Dataset &mergeRow, db::Dataset &claimRow);
// Kinds 0, 3 and 5: the catalogue's value for UniqueIndex.
std::string GetBuiltInMergeValue(db::Dataset &mergeRow, db::Dataset &claimRow);

// The claim folder of the claim row (cp1252, "/" separators): the claims database folder joined
// with the row's ClaimDir and ClaimSubDir; empty when the row's dataset is not open. Raises
// platform::DatabaseError for folder names that lead out of the claims database, as
// core::GetClaimFolder does.
std::string GetClaimFolderOf(db::Dataset &claimRow);

// Party 1 the primary insured, 2 the secondary, 3 the other insured, 4 the claimant; any other
// party gives the empty text.
std::string GetPartyNameOf(db::Dataset &claimRow, int party, NameOrder order);

// What the user picked in the "Select Merge Field" dialog.
struct MergeFieldChoice
{
    std::int16_t uniqueIndex = 0;
    std::string fieldCode;
    std::string fieldName;

    friend bool operator==(const MergeFieldChoice &, const MergeFieldChoice &) = default;
};

// Shows the "Select Merge Field" dialog over RPTFIELD.DB and RFGROUPS.DB of the claims database.
// The field the user accepted; nullopt when the user cancelled. Raises an empty
// platform::DatabaseError when a table cannot be opened or closed (the guarded operation has shown
// its box).
std::optional<MergeFieldChoice> SelectMergeField();

} // namespace printing
