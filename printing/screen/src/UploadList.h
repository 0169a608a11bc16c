// The upload-list selection of the print screen (not API): which of a claim's documents go into
// the upload the claim's BL_Uploads.DB holds ready, read from that table and BL_Reports.DB.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <vector>

namespace printing {

struct SourceNode;

// What the upload asks for: the print kinds its Proc_ flags name, and the narrative reports
// (Report.DB's UniqueTransaction) it names.
struct UploadSelection
{
    std::set<int> kinds;
    std::set<std::int32_t> reportIds;

    bool lists(int kind) const { return kinds.contains(kind); }
    // Drops the report group's children the upload does not name, and the group when none is left.
    void keepNamedReports(std::vector<SourceNode> &sourceList) const;

    friend bool operator==(const UploadSelection &, const UploadSelection &) = default;
};

// The last row of BL_Uploads.DB in the claim folder, when its Date_Uploaded is empty: the upload
// still to be made. With no such table, no row, or a last row already uploaded, nothing is
// listed. A table that would not open has shown its box and raises platform::DatabaseError.
UploadSelection ReadUploadSelection(const std::filesystem::path &claimFolder);

} // namespace printing
