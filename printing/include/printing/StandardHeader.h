// The standard claim block a narrative report can begin with: insured, claimant, loss location,
// company and adjuster beside the claim's numbers and dates, written as rich text (and the company
// logo, when there is one) into the report's document, where its layout flows like the rest.
#pragma once

#include <db/Dataset.h>

#include <string>
#include <string_view>

namespace richtext {
class Editor;
class RichDocument;
} // namespace richtext

namespace printing {

// The first `count` characters of the text (all of it when shorter).
std::string CopyLeft(std::string_view text, int count);

// Writes the block through `Editor` (which writes into `Document`) when the REPORT.DB row's
// "PLOVEX Standard Header" is true; reads core::ClaimTable, the claim's phone book and
// core::CompanyLogo. Raises platform::DatabaseError when the phone book cannot be read or lacks
// the role the user option "Header-Choice-Address" picks.
void InsertStandardHeader(richtext::RichDocument &Document, richtext::Editor &Editor, db::Dataset &ReportRow);

} // namespace printing
