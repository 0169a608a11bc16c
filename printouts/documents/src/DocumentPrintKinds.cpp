#include "documents/DocumentPrintKinds.h"

#include "TForm_HistoryPrint.h"
#include "TForm_PDFPrint.h"
#include "TForm_ScanDocPrint.h"

namespace documents {

namespace {

constexpr int ScannedDocumentKind = 17;
constexpr int AttachedDocumentKind = 21;
constexpr int HistoryKind = 28;

} // namespace

void RegisterDocumentPrintKinds(printing::TPrintFormFactory &factory)
{
    factory.registerPrintKind(
        ScannedDocumentKind, [](const printing::TSourceIdent &) { return std::make_unique<TForm_ScanDocPrint>(); });
    factory.registerPrintKind(
        AttachedDocumentKind, [](const printing::TSourceIdent &) { return std::make_unique<TForm_PDFPrint>(); });
    factory.registerPrintKind(
        HistoryKind, [](const printing::TSourceIdent &) { return std::make_unique<TForm_HistoryPrint>(); });
}

} // namespace documents
