// The mold and non-mold passes: after the first run the areas print again, once with the mold
// share of every line item and once with the rest, each pass on pages of its own kind and closed by
// the totals of its sub-estimate row. Each pass stores the mold sub-estimate in subest.db first, then
// the summary row the non-mold block prints.
#include "TForm_EstimatePrint.h"

#include <core/ClaimTables.h>
#include <core/EstimateTotals.h>
#include <core/SubEstimates.h>
#include <report/Canvas.h>

namespace estimate {

namespace {

// The pass's totallers belong to the pass alone: freed however it ends.
class PassTotalsScope
{
public:
    explicit PassTotalsScope(TForm_EstimatePrint &form)
        : m_form(form)
    {
    }
    ~PassTotalsScope()
    {
        m_form.NonMoldTotals.reset();
        m_form.MoldTotals.reset();
    }
    PassTotalsScope(const PassTotalsScope &) = delete;
    PassTotalsScope &operator=(const PassTotalsScope &) = delete;

private:
    TForm_EstimatePrint &m_form;
};

} // namespace

void TForm_EstimatePrint::runPasses(report::Canvas &report)
{
    if (core::AreaTable->isEmpty())
        return;
    if (CBMold->isChecked())
        runMoldPass(report);
    if (CBNonmold->isChecked())
        runNonMoldPass(report);
}

void TForm_EstimatePrint::rewindForPass()
{
    CBEst->setChecked(true);
    core::AreaTable->first();
    core::RepairsTable->first();
    RoofTable.first();
}

void TForm_EstimatePrint::printPass(report::Canvas &report)
{
    if (!PageEmpty)
        report.newPage();
    resetPageCounters();
    MasterShell1.execute(report);
}

void TForm_EstimatePrint::runMoldPass(report::Canvas &report)
{
    rewindForPass();
    MoldPass = 1;
    const PassTotalsScope totals(*this);
    // Building the mold totaller writes the mold row of subest.db; the summary row follows from it.
    MoldTotals = core::TKRVEstimate::CreateWithMode(*core::EstimateTable, core::TotalsMode::Mold);
    core::RecalculateSubEstimate(core::SubEstimateKind::Mold, MoldTotals.get());
    core::RecalculateSubEstimate(core::SubEstimateKind::Summary);
    printPass(report);
}

void TForm_EstimatePrint::runNonMoldPass(report::Canvas &report)
{
    rewindForPass();
    MoldPass = 0;
    NonMoldPass = 1;
    const PassTotalsScope totals(*this);
    MoldTotals = core::TKRVEstimate::CreateWithMode(*core::EstimateTable, core::TotalsMode::Mold);
    NonMoldTotals = std::make_unique<core::TKRVNonMoldTotals>(*core::CurrentEstimateTotals, *MoldTotals);
    // The block prints the summary row: left as an earlier print stored it, it would give the figures
    // of line items since changed, or none on an estimate never printed with the mold pass.
    core::RecalculateSubEstimate(core::SubEstimateKind::Mold, MoldTotals.get());
    core::RecalculateSubEstimate(core::SubEstimateKind::Summary);
    printPass(report);
}

} // namespace estimate
