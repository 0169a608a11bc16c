#include "contractor/ContractorPrintKinds.h"

#include "TForm_ContEstPrint.h"

namespace contractor {

namespace {

// The print screen offers building and A.P.S. estimates as 22 and contents as 23; stored templates
// recall A.P.S. estimates as 24. The form takes the kind from the estimate row.
constexpr int BuildingEstimateKind = 22;
constexpr int ContentsEstimateKind = 23;
constexpr int ApsEstimateKind = 24;

} // namespace

void RegisterContractorPrintKinds(printing::TPrintFormFactory &factory)
{
    for (const int kind : {BuildingEstimateKind, ContentsEstimateKind, ApsEstimateKind}) {
        factory.registerPrintKind(
            kind, [](const printing::TSourceIdent &entry) -> std::unique_ptr<printing::TForm_PLVPrint> {
                return TForm_ContEstPrint::CreateForEstimate(nullptr, entry.SingleArea, entry.AreaID);
            });
    }
}

} // namespace contractor
