/*
 * Ties each print kind number to the form that prints it. RegisterDocumentPrintKinds gives the
 * factory one small function per kind, and no form is built until such a function is called; each
 * call then makes a new form and hands over its ownership. The functions ignore the source they
 * are given, so a form learns nothing about it from its constructor.
 */
#include "documents/DocumentPrintKinds.h"

#include "TForm_ALEPrint.h"
#include "TForm_ActLogPrint.h"
#include "TForm_DiagramPrint.h"
#include "TForm_HistoryPrint.h"
#include "TForm_InvoicePrint.h"
#include "TForm_LossControlPrint.h"
#include "TForm_NoteBookPrint.h"
#include "TForm_PDFPrint.h"
#include "TForm_PhotosPrint.h"
#include "TForm_ReportPrint.h"
#include "TForm_SOLPrint.h"
#include "TForm_ScanDocPrint.h"

#include <valuation/TForm_ValPrint.h>

namespace documents {

namespace {

// The numbers are the keys the factory is given, so changing one changes which requests reach its
// form. They are not listed in numeric order: 12 and 13 stand before 10 and 11, so look through
// the whole list before taking a number for a new kind.
constexpr int NotebookKind = 1;
constexpr int DiagramKind = 2;
constexpr int LossControlSheetKind = 3;
constexpr int PhotoSheetsKind = 4;
constexpr int NarrativeReportKind = 6;
constexpr int ActivityLogKind = 12;
constexpr int InvoiceKind = 13;
constexpr int AleWorksheetKind = 10;
constexpr int ValuationKind = 11;
constexpr int StatementOfLossKind = 14;
constexpr int ScannedDocumentKind = 17;
constexpr int AttachedDocumentKind = 21;
constexpr int HistoryKind = 28;

} // namespace

void RegisterDocumentPrintKinds(printing::TPrintFormFactory &factory)
{
    factory.registerPrintKind(
        NotebookKind, [](const printing::TSourceIdent &) { return std::make_unique<TForm_NoteBookPrint>(); });
    factory.registerPrintKind(LossControlSheetKind,
        [](const printing::TSourceIdent &) { return std::make_unique<TForm_LossControlPrint>(); });
    factory.registerPrintKind(
        ActivityLogKind, [](const printing::TSourceIdent &) { return std::make_unique<TForm_ActLogPrint>(); });
    factory.registerPrintKind(
        InvoiceKind, [](const printing::TSourceIdent &) { return std::make_unique<TForm_InvoicePrint>(); });
    factory.registerPrintKind(
        DiagramKind, [](const printing::TSourceIdent &) { return std::make_unique<TForm_DiagramPrint>(); });
    factory.registerPrintKind(
        PhotoSheetsKind, [](const printing::TSourceIdent &) { return std::make_unique<TForm_PhotosPrint>(); });
    factory.registerPrintKind(
        NarrativeReportKind, [](const printing::TSourceIdent &) { return std::make_unique<TForm_ReportPrint>(); });
    factory.registerPrintKind(
        AleWorksheetKind, [](const printing::TSourceIdent &) { return std::make_unique<TForm_ALEPrint>(); });
    // The one form here from outside this namespace; like the others it needs its full header
    // included above, since make_unique has to see the complete type.
    factory.registerPrintKind(
        ValuationKind, [](const printing::TSourceIdent &) { return std::make_unique<valuation::TForm_ValPrint>(); });
    factory.registerPrintKind(
        StatementOfLossKind, [](const printing::TSourceIdent &) { return std::make_unique<TForm_SOLPrint>(); });
    factory.registerPrintKind(
        ScannedDocumentKind, [](const printing::TSourceIdent &) { return std::make_unique<TForm_ScanDocPrint>(); });
    factory.registerPrintKind(
        AttachedDocumentKind, [](const printing::TSourceIdent &) { return std::make_unique<TForm_PDFPrint>(); });
    factory.registerPrintKind(
        HistoryKind, [](const printing::TSourceIdent &) { return std::make_unique<TForm_HistoryPrint>(); });
}

} // namespace documents
