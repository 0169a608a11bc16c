/*
 * Recalculates the sub-estimate rows kept in subest.db beside the open estimate.
 * RecalculateSubEstimate picks the work by kind: the whole estimate, the mold row or the summary
 * row. The mold row is computed from mold totals and then carried into the claim row, while the
 * summary row receives what the estimate has left after its other sub-estimates. The helpers work
 * on EstimateTable, which must be open, and the claim needs a subest.db for the mold and summary
 * work to happen at all.
 */
#include "core/SubEstimates.h"

#include "CostingSteps.h"
#include "EstimateTypes.h"
#include "core/ClaimTables.h"
#include "core/EstimateRecalc.h"

#include <db/TableWalks.h>
#include <files/Paths.h>

#include <memory>
#include <string>
#include <vector>

namespace core {

namespace {

constexpr ContextMessageId SubEstimateContext = GeneralDatabaseException;
constexpr std::string_view SubEstimateTableName = "subest.db";

constexpr int MoldSubEstimate = 1;
constexpr int SummarySubEstimate = 2;

// The amounts a sub-estimate row shares with the estimate row, in the order the summary takes them.
const std::vector<std::string> &sharedTotalFields()
{
    // These names must exist in both tables, since the summary reads them from the estimate and
    // writes them to its own row.
    static const std::vector<std::string> fields = {"rcv", "recoverable", "nonrecoverable", "acv", "mat_rcv", "mat_rec",
        "mat_non", "mat_acv", "lab_rcv", "lab_rec", "lab_non", "lab_acv", "equip_rcv", "equip_rec", "equip_non",
        "equip_acv", "mca_rcv", "mca_rec", "mca_non", "mca_acv", "o_rcv", "o_rec", "o_non", "o_acv", "p_rcv", "p_rec",
        "p_non", "p_acv", "add_rcv", "add_rec", "add_non", "add_acv", "addt_rcv", "addt_rec", "addt_non", "addt_acv",
        "addn_rcv", "addn_rec", "addn_non", "addn_acv", "st_rcv", "st_rec", "st_non", "st_acv", "apt_rcv", "apt_rec",
        "apt_non", "apt_acv", "stamount", "strdep", "stnrdep", "stacv"};
    return fields;
}

// Throws instead of returning null, so the callers can use the estimate without a check.
db::Dataset &parentEstimate()
{
    if (!EstimateTable || !EstimateTable->isActive())
        throw platform::DatabaseError("No estimate is open to recalculate its sub-estimates");
    return *EstimateTable;
}

int currentEstimateId()
{
    return parentEstimate().fieldByName("UniqueTransaction").asInteger();
}

bool claimHasSubEstimates()
{
    const std::string claimFolder = GetClaimFolder();
    return !claimFolder.empty() && costing::fileExists(files::toPath(claimFolder), SubEstimateTableName);
}

std::string subEstimateFilter(int estimateId, int kind)
{
    return "(EstimateID = " + std::to_string(estimateId) + ") and (SubEstimateType = " + std::to_string(kind) + " )";
}

// subest.db beside the estimate row, open for one kind of row.
class SubEstimateTable : public StepTable
{
public:
    // The filter leaves the rows of one kind for the current estimate, so an empty table means
    // that this estimate has no such row.
    explicit SubEstimateTable(int kind)
        : StepTable(parentEstimate().databaseName(), SubEstimateTableName, SubEstimateContext)
    {
        setFilter(subEstimateFilter(currentEstimateId(), kind));
    }
};

// Uses the caller's totals when given, otherwise builds its own. A missing mold row is not created
// here, unlike the summary row.
void recalculateMoldRow(TKRVEstimate *givenTotals)
{
    db::Dataset &estimate = parentEstimate();
    // Building the totaller writes the mold row, so it comes before the row is read.
    std::unique_ptr<TKRVEstimate> ownTotals;
    if (!givenTotals)
        ownTotals = TKRVEstimate::CreateWithMode(estimate, TotalsMode::Mold);
    const TKRVEstimate &moldTotals = givenTotals ? *givenTotals : *ownTotals;

    SubEstimateTable subEstimates(MoldSubEstimate);
    db::Dataset &row = *subEstimates;
    if (!row.isEmpty()) {
        RecalculateOverheadAndProfit(row, moldTotals, RecalcChain::SubEstimate);
        // A sub-estimate takes no share of an APT amount entered for the whole estimate.
        RecalculateAPT(row, moldTotals, AptOverride::Skip, RecalcChain::SubEstimate);
        RecalculateAddons(row, TotalsMode::Mold, RecalcChain::SubEstimate);
        RecalculateSalesTax(row, TotalsMode::Mold, RecalcChain::SubEstimate);
        // Comes last because it copies the amounts that the steps above have just written to the
        // row.
        UpdateMoldClaimTotals(row);
    }
    subEstimates.close();
}

// Creates the summary row if needed, then sets each shared amount to the estimate's figure minus
// the other sub-estimates: 1000 with a mold row of 200 leaves 800.
void recalculateSummaryRow()
{
    const int estimateId = currentEstimateId();
    SubEstimateTable subEstimates(SummarySubEstimate);
    db::Dataset &row = *subEstimates;
    if (row.isEmpty()) {
        requireSuccess(AppendTableGuarded(&row, SubEstimateContext));
        row.fieldByName("EstimateID").setAsInteger(estimateId);
        row.fieldByName("SubEstimateType").setAsInteger(SummarySubEstimate);
        // Posted before the amounts are worked out, so a new row goes through the same edit below
        // as an existing one.
        requireSuccess(PostTableGuarded(&row, SubEstimateContext));
    }
    const std::vector<std::string> &fields = sharedTotalFields();
    // The summary row itself is excluded, or its old amounts would be subtracted from its new
    // ones. The sums come back in the order of the field list.
    const std::vector<double> otherSubEstimates = db::sumWhere(row, fields,
        "(EstimateID = " + std::to_string(estimateId) + ") AND (SubEstimateType <> "
            + std::to_string(SummarySubEstimate) + ")");
    db::Dataset &estimate = parentEstimate();
    requireSuccess(EditTableGuarded(&row, SubEstimateContext));
    for (std::size_t i = 0; i < fields.size(); ++i)
        row.fieldByName(fields[i]).setAsFloat(amountOf(estimate, fields[i]) - otherSubEstimates[i]);
    requireSuccess(PostTableGuarded(&row, SubEstimateContext));
    subEstimates.close();
}

// The claim row's mold fields for the estimate's kind; none for other kinds.
struct MoldClaimFields
{
    // Both names are set together or both stay null, so testing one of them is enough.
    const char *rcv = nullptr;
    const char *claim = nullptr;
};

MoldClaimFields moldClaimFieldsOf(int origEstType)
{
    switch (origEstType) {
    case BuildingEstimate:
        return {"MBuilding_RCV", "MBuilding_Claim"};
    case APSEstimate:
        return {"MAPS_RCV", "MAPS_Claim"};
    case ContentsEstimate:
        return {"MContents_RCV", "MContents_Claim"};
    default:
        return {};
    }
}

} // namespace

// Writes the mold row's totals to the claim fields that match the estimate's type. Without an open
// claim it does nothing.
void UpdateMoldClaimTotals(db::Dataset &subEstimateRow)
{
    if (!ClaimTable || !ClaimTable->isActive())
        return;
    const double rcv = sumOf(subEstimateRow, {"RCV", "MCA_RCV", "APT_RCV", "O_RCV", "P_RCV", "ADD_RCV", "ST_RCV"});
    const double acv = sumOf(subEstimateRow, {"ACV", "MCA_ACV", "APT_ACV", "O_ACV", "P_ACV", "ADD_ACV", "ST_ACV"});
    db::Dataset &claim = *ClaimTable;
    // An edit the caller already began is left pending for the caller to post; only an edit begun
    // here is posted here.
    const bool putIntoEdit = !claim.isEditing();
    if (putIntoEdit)
        requireSuccess(EditTableGuarded(&claim, SubEstimateContext));
    if (subEstimateRow.fieldByName("SubEstimateType").asInteger() == MoldSubEstimate) {
        const MoldClaimFields fields = moldClaimFieldsOf(parentEstimate().fieldByName("OrigEstType").asInteger());
        // An estimate type without mold fields leaves the claim's amounts as they are.
        if (fields.rcv) {
            claim.fieldByName(fields.rcv).setAsFloat(rcv);
            claim.fieldByName(fields.claim).setAsFloat(acv);
        }
    }
    if (putIntoEdit)
        requireSuccess(PostTableGuarded(&claim, SubEstimateContext));
}

// The given totals matter for the mold kind alone and may be null. A claim without a folder or
// without subest.db is skipped silently for the mold and summary kinds.
void RecalculateSubEstimate(SubEstimateKind kind, TKRVEstimate *moldTotals)
{
    switch (kind) {
    case SubEstimateKind::Estimate:
        RecalculateEstimate();
        return;
    case SubEstimateKind::Mold:
        if (claimHasSubEstimates())
            recalculateMoldRow(moldTotals);
        return;
    case SubEstimateKind::Summary:
        if (claimHasSubEstimates())
            recalculateSummaryRow();
        return;
    }
}

} // namespace core
