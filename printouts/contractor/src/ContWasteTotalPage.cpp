// The contractor simplified printout's total page: the contractor estimate's, with the rows this
// printout has no option for fixed. Its dialog offers no cost choice, no Show Deductible and no
// sign-off, and the transaction privilege tax is no part of its totals.
#include "TForm_ContWastePrint.h"

namespace contractor {

void TForm_ContWastePrint::PrintTotalPage(report::Canvas &report, int Shade)
{
    TotalPageRows rows;
    rows.costBreakdown = false;
    rows.privilegeTax = false;
    // The blank row closes the sales tax rows only: the additional items row runs on into the
    // grand total or the final total.
    rows.blankAfterAdditionalItems = false;
    rows.deductible = true;
    rows.signOff = false;
    printTotalPage(report, Shade, rows);
}

} // namespace contractor
