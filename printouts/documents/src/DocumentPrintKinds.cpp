#include "documents/DocumentPrintKinds.h"

#include "TForm_DiagramPrint.h"
#include "TForm_HistoryPrint.h"
#include "TForm_PDFPrint.h"
#include "TForm_PhotosPrint.h"
#include "TForm_ScanDocPrint.h"

namespace documents {

namespace {

constexpr int DiagramKind = 2;
constexpr int PhotoSheetsKind = 4;
constexpr int ScannedDocumentKind = 17;
constexpr int AttachedDocumentKind = 21;
constexpr int HistoryKind = 28;

} // namespace

void RegisterDocumentPrintKinds(printing::TPrintFormFactory &factory)
{
    factory.registerPrintKind(
        DiagramKind, [](const printing::TSourceIdent &) { return std::make_unique<TForm_DiagramPrint>(); });
    factory.registerPrintKind(
        PhotoSheetsKind, [](const printing::TSourceIdent &) { return std::make_unique<TForm_PhotosPrint>(); });
    factory.registerPrintKind(
        ScannedDocumentKind, [](const printing::TSourceIdent &) { return std::make_unique<TForm_ScanDocPrint>(); });
    factory.registerPrintKind(
        AttachedDocumentKind, [](const printing::TSourceIdent &) { return std::make_unique<TForm_PDFPrint>(); });
    factory.registerPrintKind(
        HistoryKind, [](const printing::TSourceIdent &) { return std::make_unique<TForm_HistoryPrint>(); });
}

} // namespace documents
