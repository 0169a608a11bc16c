#include "contractor/ContractorPrintKinds.h"

#include "ContMatListPrint.h"
#include "ContWorkOrder.h"
#include "TForm_ContEstPrint.h"
#include "TForm_ContWastePrint.h"

namespace contractor {

namespace {

// The print screen offers building and A.P.S. estimates as 22 and contents as 23; stored templates
// recall A.P.S. estimates as 24. The form takes the kind from the estimate row.
constexpr int BuildingEstimateKind = 22;
constexpr int ContentsEstimateKind = 23;
constexpr int ApsEstimateKind = 24;
// The contractor simplified printout: the factory's alone, no path of the claim printer asks for it.
constexpr int SimplifiedBuildingKind = 25;
constexpr int SimplifiedContentsKind = 26;
constexpr int SimplifiedApsKind = 27;
// Only the interactive print screen and its stored templates ask for the work order and the
// material listing.
constexpr int WorkOrderKind = 15;
constexpr int MaterialListingKind = 16;

} // namespace

void RegisterContractorPrintKinds(printing::TPrintFormFactory &factory)
{
    for (const int kind : {BuildingEstimateKind, ContentsEstimateKind, ApsEstimateKind}) {
        factory.registerPrintKind(
            kind, [](const printing::TSourceIdent &entry) -> std::unique_ptr<printing::TForm_PLVPrint> {
                return TForm_ContEstPrint::CreateForEstimate(nullptr, entry.SingleArea, entry.AreaID);
            });
    }
    for (const int kind : {SimplifiedBuildingKind, SimplifiedContentsKind, SimplifiedApsKind}) {
        factory.registerPrintKind(
            kind, [](const printing::TSourceIdent &entry) -> std::unique_ptr<printing::TForm_PLVPrint> {
                return TForm_ContWastePrint::CreateForEstimate(nullptr, entry.SingleArea, entry.AreaID);
            });
    }
    factory.registerPrintKind(
        WorkOrderKind, [](const printing::TSourceIdent &entry) -> std::unique_ptr<printing::TForm_PLVPrint> {
            return TForm_ContWrkOrdPrint::CreateForEstimate(nullptr, entry.SingleArea, entry.AreaID);
        });
    factory.registerPrintKind(
        MaterialListingKind, [](const printing::TSourceIdent &entry) -> std::unique_ptr<printing::TForm_PLVPrint> {
            return TForm_ContMatListPrint::CreateForEstimate(nullptr, entry.SingleArea, entry.AreaID);
        });
}

} // namespace contractor
