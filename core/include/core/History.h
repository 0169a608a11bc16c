// Small services the print forms share: the claim's history rows, the company logo, the valuation
// figures of an estimate row, and the question whether the system is of the Windows 95 family.
#pragma once

#include <db/Dataset.h>

#include <memory>
#include <string_view>

namespace core {

// The claim's open history.db, which the diagram form writes history rows through.
extern std::unique_ptr<db::Dataset> HistoryTableHolder;

// Opens the claim folder's history.db into HistoryTableHolder, copying the empty table there first
// when the claim has none. Raises platform::DatabaseError (empty when a guarded step has shown its
// box) when it cannot.
void OpenHistoryTable();
// Closes and frees HistoryTableHolder; a failed close has shown its box.
void CloseHistoryTable();

// The action texts of history rows by code 0..31; code 31 is "Other".
std::string_view HistoryActionText(int action);
inline constexpr int OtherHistoryAction = 31;

// Writes the history row of the object (HType, UID): a new row stamped now with action "Other" and
// this program's version, or, when the object has its row already, only a new AddDescription.
// Raises platform::DatabaseError when the table is not open, and an empty one when a guarded step
// fails (its box has been shown).
void WriteHistoryRecord(
    db::Dataset *holder, int HType, int UID, std::string_view HDescription, std::string_view AddDescription);

// Loads CompanyLogo from the bitmap "CL.dat": the claim folder's when the claim has one, else the
// one in GraphicsFolder. No file changes nothing; a file that cannot be loaded shows "Could not
// load Company Logo" and leaves CompanyLogo as it was. A claim row with a rejected claim folder
// raises as GetClaimFolder does.
void LoadCompanyLogo();

// Recomputes the valuation lines and totals of the estimate row (VTotal n from cost and square
// feet, a missing VDep n from the depreciation percent, then VRCV, VDEP and VACV) and leaves the
// row in edit for the caller to post. Nothing happens when the dataset is not open.
void RecalculateValuationRow(db::Dataset &row);

// This system is never of the Windows 95/98/ME family.
bool IsWindows9x();

} // namespace core
