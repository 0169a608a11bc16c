// The objects that describe the open claim while it is printed: its row in claims.db, the
// estimate row being printed and that estimate's totals, the claim's repairs, valuation and area
// tables, the company logo and the graphics folder. Every print form and calculation reaches the
// claim through them. The claim printer's start-up makes and releases them; this unit declares
// them and answers the questions asked of them: where the claim's folder is and what kind of
// estimate is being printed.
#pragma once

#include <db/Dataset.h>

#include <QImage>

#include <memory>
#include <optional>
#include <string>

namespace core {

// The claims database folder's "Graphics" folder, at most 128 characters; set once at start-up.
extern std::string GraphicsFolder;

// On claims.db in the claims database folder, positioned at the claim being printed.
extern std::unique_ptr<db::Dataset> ClaimTable;
// On the claim folder's estimate.db, positioned at the estimate being printed; open only when the
// claim folder holds estimate.db.
extern std::unique_ptr<db::Dataset> EstimateTable;
// On the claim folder's repairs.db and Value.db: bound, not opened; the printouts open them.
extern std::unique_ptr<db::Dataset> RepairsTable;
extern std::unique_ptr<db::Dataset> ValueTable;

// The estimate totaller's object for the estimate being printed; the estimate print forms make
// and free it. It is freed through the deleter its maker gives, as only the totaller knows the
// class.
class TKRVEstimate;
using EstimateTotalsOwner = std::unique_ptr<TKRVEstimate, void (*)(TKRVEstimate *)>;
extern EstimateTotalsOwner CurrentEstimateTotals;

// The company logo; none until one is loaded.
extern std::optional<QImage> CompanyLogo;

// The estimate's areas (Areas.db), made by the estimate print forms on first use and driven by
// them as any table.
class TAreaTable : public db::Dataset
{
public:
    TAreaTable();
    TAreaTable(const TAreaTable &) = delete;
    TAreaTable &operator=(const TAreaTable &) = delete;

private:
    // Kept as the other programs' area table has them; the printouts use neither.
    std::unique_ptr<db::Dataset> m_innerTable;
    [[maybe_unused]] int m_tag = 0;
};
extern std::unique_ptr<TAreaTable> AreaTable;

// The claim folder: the claims database folder joined with the claim row's ClaimDir and
// ClaimSubDir (cp1252, "/" separators, no trailing separator); empty when ClaimTable is not open.
// The two names come from table data: a part that is empty, "." or "..", carries a drive letter
// or leads out of the claims database raises platform::DatabaseError naming the claim and the
// rejected value.
std::string GetClaimFolder();

// True when EstimateTable is not open, else whether its OrigEstType is not 9 (contents).
bool IsNonContentsEstimate();
// False when EstimateTable is not open, else whether its OrigEstType is 8 (A.P.S.).
bool IsAPSEstimate();

} // namespace core
