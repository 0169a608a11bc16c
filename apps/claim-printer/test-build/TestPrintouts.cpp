/*
 * Prints a form's own state onto the page: its kind, source, description, two check boxes and
 * image flag. The description comes from the estimate table or, for kind 6, from the claim
 * folder's Report.DB, and it steers the form too, as marks in it make the body fail or add a
 * header. PrintBody works only between OpenTables and CloseTables: a flag turns a second opening,
 * a stray closing or a print outside them into an exception.
 */
#include "TestPrintouts.h"

#include "printing/ReportBlocks.h"

#include <core/ClaimTables.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <text/Errors.h>

#include <iostream>

namespace testprintouts {

namespace {

// A document whose description says so fails while it prints, as a broken printout would.
constexpr std::string_view FailureMark = "FAILS TO PRINT";
// A document whose description says so has the standard claim header on its pages.
constexpr std::string_view HeaderMark = "WITH HEADER";
constexpr std::string_view HeaderDate = "12/13/2026";

} // namespace

TForm_TestPrint::TForm_TestPrint(QWidget *parent)
    : printing::TForm_PLVPrint(parent)
    , CBAddons(new QCheckBox(this))
    , CBAST(new QCheckBox(this))
{
    CBAddons->setObjectName(QStringLiteral("CBAddons"));
    CBAST->setObjectName(QStringLiteral("CBAST"));
    // Set before the screen's presets: the building estimate keeps it, the contents estimate clears it.
    CBAddons->setChecked(true);
}

void TForm_TestPrint::PrepareForEstimate()
{
    // Without a table or a matching row the description stays as it was, empty on a new form.
    if (core::EstimateTable && core::EstimateTable->locate("UniqueTransaction", {SourceID}))
        m_description = core::EstimateTable->fieldByName("Description").asString();
}

void TForm_TestPrint::OpenTables()
{
    if (m_tablesOpen)
        throw platform::Error("Test print form opened twice");
    // Set before the early return, so that kinds which read no table here still pass the checks in
    // PrintBody and CloseTables.
    m_tablesOpen = true;
    if (PrintKind != 6)
        return;
    // Lives only for this call: the description is copied out, which leaves CloseTables just the
    // flag to reset.
    db::Dataset reports;
    reports.setDatabaseName(files::toPath(core::GetClaimFolder()));
    reports.setTableName("Report.DB");
    reports.setOpenMode(db::OpenMode::ReadOnly);
    reports.open();
    if (reports.locate("UniqueTransaction", {SourceID}))
        m_description = reports.fieldByName("Description").asString();
}

void TForm_TestPrint::CloseTables()
{
    if (!m_tablesOpen)
        throw platform::Error("Test print form closed without being opened");
    m_tablesOpen = false;
    // The end-to-end tests read this to see that a failed entry's form was closed too.
    std::cerr << "Test printout closed the tables of source " << SourceID << '\n';
}

void TForm_TestPrint::PrintBody(report::Canvas &report)
{
    if (!m_tablesOpen)
        throw platform::Error("Test print form printed with its tables closed");
    // Thrown before the first drawing call, so a failing body draws nothing.
    if (m_description.find(FailureMark) != std::string::npos)
        throw platform::Error("The test printout cannot print " + m_description);
    report.setFont("Arial", 12);
    report.gotoXY(1.0, 1.5);
    report.print(describe());
    report.newLine();
    report.print(std::string("CBAddons ") + (CBAddons->isChecked() ? "checked" : "unchecked") + ", CBAST "
        + (CBAST->isChecked() ? "checked" : "unchecked"));
    report.newLine();
    // Appears only after IncAllBtnClick has run, which makes the slot's call visible in the PDF.
    if (m_allImages)
        report.print("All images");
}

void TForm_TestPrint::PrintPageHeader(report::Canvas &report)
{
    if (m_description.find(HeaderMark) != std::string::npos)
        printing::PrintReportHeaderBlock(report, HeaderDate);
}

void TForm_TestPrint::PrintPageFooter(report::Canvas &report)
{
    report.setFont("Arial", 9);
    // PageNumber is only read here; the form does not advance it.
    report.printXY(1.0, 10.5, "Page: " + std::to_string(PageNumber));
}

std::string TForm_TestPrint::reportDescription() const
{
    return m_description;
}

void TForm_TestPrint::SpeedButton1Click()
{
    CBAddons->setChecked(false);
    CBAST->setChecked(false);
}

void TForm_TestPrint::IncAllBtnClick(QObject *)
{
    m_allImages = true;
}

std::string TForm_TestPrint::describe() const
{
    // Kind 2, source 5 and the description "Dwelling" give "Test printout kind 2 source 5
    // Dwelling".
    return "Test printout kind " + std::to_string(PrintKind) + " source " + std::to_string(SourceID) + " "
        + m_description;
}

void RegisterTestPrintKinds(printing::TPrintFormFactory &factory)
{
    // The maker ignores its TSourceIdent, so PrintKind and SourceID must be filled in on the form
    // after it is made.
    for (const int kind : {2, 4, 6, 7, 8, 9, 10, 11, 14})
        factory.registerPrintKind(
            kind, [](const printing::TSourceIdent &) { return std::make_unique<TForm_TestPrint>(); });
}

} // namespace testprintouts
