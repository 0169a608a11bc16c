/*
 * Prints one memo over as many pages as it needs. OpenTables puts the cursor on the record keyed
 * by SourceID, and both the page header and the body read that row, so the table must stay open
 * and unmoved until printing ends. The memo buffer counts the lines already printed, which lets
 * the body resume after each page turn.
 */
#include "TForm_NoteBookPrint.h"

#include "PrintoutHelpers.h"

#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <core/ProgInfo.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <report/MemoBuffer.h>
#include <text/Errors.h>

#include <QLabel>
#include <QVBoxLayout>

namespace documents {

TForm_NoteBookPrint::TForm_NoteBookPrint(QWidget *parent)
    : printing::TForm_PLVPrint(parent)
{
    setObjectName(QStringLiteral("Form_NoteBookPrint"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("No Options for NoteBook Printing"), this));
}

TForm_NoteBookPrint::~TForm_NoteBookPrint() = default;

void TForm_NoteBookPrint::OpenTables()
{
    TblNotebooks.setDatabaseName(files::toPath(core::GetClaimFolder()));
    TblNotebooks.setTableName("Books.DB");
    if (core::OpenTableGuarded(&TblNotebooks, core::GeneralDatabaseException))
        core::RaiseGuardedFailure();
    // SourceID has to be set before the tables are opened, since it picks the notebook.
    TblNotebooks.findKey({SourceID});
}

void TForm_NoteBookPrint::CloseTables()
{
    if (core::CloseTableGuarded(&TblNotebooks, core::GeneralDatabaseException))
        core::RaiseGuardedFailure();
}

void TForm_NoteBookPrint::PrintPageHeader(report::Canvas &report)
{
    // PrintBody sets no margins and takes the memo's width from these.
    printing::SetReportMargins(report, PageMargin, PageMargin, PageMargin, PageMargin);
    printing::PrintInsuredAdjusterBlock(report, printing::GetDateOfEstimate(nullptr));
    report.newLine();
    // The push and pop keep the 20 and 16 point title fonts out of the memo text.
    report.pushFont();
    report.setFont("Arial", 20);
    report.setBold(true);
    report.printCenter("CLAIM NOTEBOOK", report.pageWidth() / 2);
    report.setFont("Arial", 16);
    report.newLine();
    report.newLine();
    report.printLeft(TblNotebooks.fieldByName("description").asString(), report.marginLeft());
    report.newLine();
    report.popFont();
    report.newLine();
}

void TForm_NoteBookPrint::PrintBody(report::Canvas &report)
{
    report.resetDrawingTools();
    report::MemoBuffer notebook(TblNotebooks.fieldByName("bookdata").asText());
    notebook.setPrintStart(report.marginLeft());
    notebook.setPrintEnd(report.pageWidth() - report.marginRight());
    const auto remaining = [&] { return report.memoLines(notebook) - notebook.linesPrinted(); };
    // With 100 lines and 40 free on each page, the loop prints 40 and 40, and the last 20 are left
    // to the call below. An exact fit does not turn the page.
    while (remaining() > report.linesLeft()) {
        // printMemo takes 0 for "all": a page with no line left only turns.
        if (report.linesLeft() > 0)
            report.printMemo(notebook, report.linesLeft(), report::MemoTabs::Without);
        report.newPage();
    }
    // An empty notebook skips this.
    if (remaining() > 0)
        report.printMemo(notebook, 0, report::MemoTabs::Without);
}

void TForm_NoteBookPrint::PrintPageFooter(report::Canvas &report)
{
    printing::PrintStandardFooter(report, "Page: " + std::to_string(PageNumber), "NBK-1/" + core::GetVersionText());
}

} // namespace documents
