/*
 * Builds the print form for a claim's scanned documents and prints the picked ones in the order
 * chosen. The constructor opens the table and fills the available list, and the table stays open
 * until the destructor. PrintBody walks the print list, finds each document's row again by its key
 * and starts its first page; PrintScanDocImages then draws the frames and starts a page for each
 * further one. Both share m_pageNumber, so numbering runs on across documents.
 */
#include "TForm_ScanDocPrint.h"

#include "AttachmentPages.h"

#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <core/ProgInfo.h>
#include <files/IniFile.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <text/Errors.h>

#include <QGridLayout>

namespace documents {

namespace {

// This name is stored inside the saved options, so changing it makes print orders saved earlier
// unreadable.
constexpr char ScanDocOptionsSection[] = "ScanDocPrint";

const ImageListTexts documentListTexts = {"Documents Available", "Order of Printed Document",
    "No Documents available for printing", "Add Selected Document(s) to Print List", "Add All Documents to Print List",
    "Remove Selected Document(s) from Print List", "Remove All Documents from Print List",
    "Move Selected Document up in the print order", "Move Selected Document down in the print order"};

} // namespace

TForm_ScanDocPrint::TForm_ScanDocPrint(QWidget *parent)
    : ImageListForm(documentListTexts, parent)
{
    setObjectName(QStringLiteral("Form_ScanDocPrint"));
    setWindowTitle(QStringLiteral("Printing Photos"));
    // The unchecked cast relies on the base form having installed a grid layout; the heading takes
    // row 0 across three columns.
    static_cast<QGridLayout *>(layout())->addWidget(
        new QLabel(QStringLiteral("Options for Scanned Document Printing"), this), 0, 0, 1, 3);

    ScanDocTable.setDatabaseName(files::toPath(core::GetClaimFolder()));
    ScanDocTable.setTableName("ScnDoc.db");
    // A true result means the open failed, and the constructor then raises instead of going on to
    // list documents.
    if (core::OpenTableGuarded(&ScanDocTable, core::GeneralDatabaseException))
        core::RaiseGuardedFailure();
    listDocuments();
}

TForm_ScanDocPrint::~TForm_ScanDocPrint()
{
    // A destructor cannot raise: a failed close has shown its box already.
    static_cast<void>(core::CloseTableGuarded(&ScanDocTable, core::GeneralDatabaseException));
}

void TForm_ScanDocPrint::listDocuments()
{
    for (ScanDocTable.first(); !ScanDocTable.eof(); ScanDocTable.next()) {
        const std::int32_t id = ScanDocTable.fieldByName("UniqueTransaction").asInteger();
        // Rows with a negative key are never offered for printing.
        if (id >= 0)
            addAvailable(id, ScanDocTable.fieldByName("Description").asString());
    }
    showWhetherAnythingIsListed();
}

void TForm_ScanDocPrint::OpenTables()
{
    // The constructor has already opened the table, so only the position is reset here.
    ScanDocTable.first();
}

void TForm_ScanDocPrint::PrintBody(report::Canvas &report)
{
    m_pageNumber = 1;
    report.resetDrawingTools();
    for (int index = 0; index < DstList->count(); ++index) {
        setPicturePageMargins(report);
        // A document deleted since it was listed prints nothing rather than another row.
        if (!ScanDocTable.locate("UniqueTransaction", {rowOf(DstList->item(index))}))
            continue;
        PrintScanDocHeader(report);
        printing::PrintStandardFooter(
            report, "page " + std::to_string(m_pageNumber), "ScanDoc-1/" + core::GetVersionText());
        // The first frame's footer is printed above, so the number moves on before the frames are
        // drawn. With a three-frame document followed by another, this method prints page 1,
        // PrintScanDocImages prints pages 2 and 3, and the next document starts at page 4.
        ++m_pageNumber;
        PrintScanDocImages(report, 0);
        if (index + 1 < DstList->count())
            report.newPage();
    }
}

void TForm_ScanDocPrint::PrintScanDocImages(report::Canvas &report, double Top)
{
    // Reads the current row, so the caller must have located the document first.
    const std::string bytes = ScanDocTable.fieldByName("ImageData").asBytes();
    const std::string document = "Scanned document "
        + std::to_string(ScanDocTable.fieldByName("UniqueTransaction").asInteger()) + " in " + core::GetClaimFolder();
    forEachPictureFrame(bytes, document, [&](int index) {
        // Frame 0 uses the page PrintBody has already given margins, header and footer; later
        // frames must set up their own.
        if (index > 0) {
            report.newPage();
            setPicturePageMargins(report);
            PrintScanDocHeader(report);
        }
        printPicture(report, bytes, index, Top, document);
        if (index > 0) {
            printing::PrintStandardFooter(
                report, "page " + std::to_string(m_pageNumber), "ScanDoc-1/" + core::GetVersionText());
            ++m_pageNumber;
        }
    });
}

void TForm_ScanDocPrint::PrintScanDocHeader(report::Canvas &report)
{
    printPolicyHeader(report, ScanDocTable.fieldByName("Description").asString());
}

void TForm_ScanDocPrint::SaveOptions(db::Field blobField)
{
    files::IniText options;
    saveOrder(options, ScanDocOptionsSection);
    blobField.setBytes(options.bytes());
}

void TForm_ScanDocPrint::LoadOptions(db::Field blobField)
{
    loadOrder(files::IniText::parse(blobField.asBytes()), ScanDocOptionsSection);
}

} // namespace documents
