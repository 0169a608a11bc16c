/*
 * Registers one shared creator with the factory for print kinds 7, 8 and 9, so a request for any
 * of them builds the same estimate form from the entry's SingleArea and AreaID.
 */
#include "estimate/EstimatePrintKinds.h"

#include "TForm_EstimatePrint.h"

namespace estimate {

namespace {

constexpr int BuildingKind = 7;
constexpr int ContentsKind = 8;
constexpr int ApsKind = 9;

} // namespace

void RegisterEstimatePrintKinds(printing::TPrintFormFactory &factory)
{
    for (const int kind : {BuildingKind, ContentsKind, ApsKind}) {
        factory.registerPrintKind(
            kind, [](const printing::TSourceIdent &entry) -> std::unique_ptr<printing::TForm_PLVPrint> {
                return TForm_EstimatePrint::CreateForEstimate(nullptr, entry.SingleArea, entry.AreaID);
            });
    }
}

} // namespace estimate
