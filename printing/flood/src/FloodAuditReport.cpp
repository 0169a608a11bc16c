// The report "Flood Claim Electronic Audit" and the print screen's part in the flood audit: the
// "Flood Checks" button, and the question the upload and export buttons ask first.
#include "printing/FloodAudit.h"
#include "printing/RtfMessageDialog.h"
#include "printing/TDBReportSystem.h"
#include "printing/TForm_GPrint.h"

#include "printing/ReportBlocks.h"

#include "Boxes.h"

#include <core/GuardedTables.h>
#include <core/Misc_Funcs.h>
#include <core/ProgInfo.h>
#include <dialogs/MessageBox.h>
#include <report/Canvas.h>
#include <text/Errors.h>

#include <QPushButton>

namespace printing {
namespace {

constexpr double PageMargin = 0.5; // inches
constexpr double ItemWidth = 0.6; // inches
constexpr int FindingCellMargin = 5; // hundredths of an inch
constexpr int HeadingShade = 10; // percent
// A finding starts on a page only with room for itself below it.
constexpr int FindingLinesNeeded = 2;

const char *const FloodAuditQuestion =
    "{\\rtf1{The Flood Audit has detected issues that you may need to address. \\par \\par Click \"Yes\" to "
    "view the Audit Report \\par Click \"No\" to continue without viewing the Audit Report \\par Click "
    "\"Cancel\" to return to the Master Print Screen}} ";

// The number column has a fixed width and the text column takes the rest, so a row fills the
// section: 7.5 inches divide into 0.6 and 6.9.
report::TabSet findingColumns(const report::Canvas &report, report::BoxLine lines, int shade)
{
    return report::TabSet()
        .addAt(report.marginLeft(), ItemWidth, report::Justify::Center, lines, FindingCellMargin, shade)
        .add(report.sectionWidth() - ItemWidth, report::Justify::Left, lines, FindingCellMargin, shade);
}

// Prints the shaded heading row and leaves the unshaded columns set for the findings that follow.
// The font stays Arial 10, so callers set their own size afterwards.
void printFindingHeading(report::Canvas &report)
{
    report.setFont("Arial", 10);
    report.setBold(true);
    report.setTabs(findingColumns(report, report::BoxLine::All, HeadingShade));
    report.printTab("Item");
    report.printTab("Description");
    report.newLine();
    report.setBold(false);
    report.clearTabs();
    report.setTabs(findingColumns(report, report::BoxLine::All, 0));
}

void printFindings(report::Canvas &report, const FloodAuditFindings &audit)
{
    report.resetDrawingTools();
    report.setFont("Arial", 12);
    report.setBold(true);
    report.printCenter("Flood Claim Electronic Audit", report.pageWidth() / 2);
    report.newLine();
    report.newLine();
    printFindingHeading(report);
    report.setFont("Arial", 9);
    int number = 0;
    for (const FloodFinding &finding : audit.findings) {
        // Tested before each finding, so one that would start with fewer than two lines left goes
        // to a new page. The heading is repeated there, while the numbering runs on.
        if (report.linesLeft() < FindingLinesNeeded) {
            report.newPage();
            printFindingHeading(report);
            report.setFont("Arial", 9);
        }
        report.printFigure(std::to_string(++number));
        report.printTab(finding.text);
        report.newLine();
    }
}

void showErrorUnlessShown(const std::exception &error)
{
    // A guarded operation has shown its own box before it raised.
    if (!core::ShownAlready(error))
        dialogs::showMessage(dialogs::Style::Error, "Error", error.what(), dialogs::Buttons::Ok, dialogs::Button::Ok);
}

// The report system prints the audit for one run and its own events again afterwards, on every way out.
class AuditEventsScope
{
public:
    // The initializer copies the events before the body replaces them. newPage is cleared so that
    // the report system's own handler does not run during the audit; events not named here stay in
    // force.
    AuditEventsScope(TDBReportSystem &reportSystem, const FloodAuditFindings &audit)
        : m_reportSystem(reportSystem)
        , m_events(reportSystem.events)
    {
        const report::ReportEvents auditEvents = FloodAuditReportEvents(audit);
        reportSystem.events.print = auditEvents.print;
        reportSystem.events.pageHeader = auditEvents.pageHeader;
        reportSystem.events.pageFooter = auditEvents.pageFooter;
        reportSystem.events.newPage = nullptr;
    }
    ~AuditEventsScope() { m_reportSystem.events = m_events; }
    AuditEventsScope(const AuditEventsScope &) = delete;
    AuditEventsScope &operator=(const AuditEventsScope &) = delete;

private:
    TDBReportSystem &m_reportSystem;
    const report::ReportEvents m_events;
};

} // namespace

// The handlers keep a reference to audit, not a copy, so the findings have to live until the
// report has run. RunFloodAudit passes the form's m_floodAudit.
report::ReportEvents FloodAuditReportEvents(const FloodAuditFindings &audit)
{
    report::ReportEvents events;
    events.print = [&audit](report::Canvas &report) { printFindings(report, audit); };
    events.pageHeader = [&audit](report::Canvas &report) {
        SetReportMargins(report, PageMargin, PageMargin, PageMargin, PageMargin);
        PrintInsuredAdjusterBlock(report, audit.reportDate);
    };
    events.pageFooter = [](report::Canvas &report) {
        PrintStandardFooter(
            report, "Page: " + std::to_string(report.pageNumber()), "Flood Estimate Audit-1/" + core::GetVersionText());
    };
    return events;
}

// Evaluates the audit afresh and keeps it in m_floodAudit, from where RunFloodAudit prints it.
// After a failure the findings of an earlier check would still be there, so they are cleared and
// the result is false. Exceptions other than platform::Error pass to the caller.
bool TForm_GPrint::CheckFloodAudit()
{
    try {
        m_floodAudit = EvaluateFloodAudit();
    } catch (const platform::Error &error) {
        m_floodAudit = {};
        showErrorUnlessShown(error);
    }
    return m_floodAudit.hasIssues();
}

// Prints what the last CheckFloodAudit stored, so that has to run first.
void TForm_GPrint::RunFloodAudit()
{
    // Has to stay alive until ExecuteForUser returns; its destructor puts the earlier events back,
    // also when the run throws.
    const AuditEventsScope audit(*ReportSystem1, m_floodAudit);
    ReportSystem1->allowedSetups.setFlag(SetupOption::AllowSetup, true);
    ReportSystem1->ExecuteForUser(core::CurrentUserName, core::CurrentUserID);
}

void TForm_GPrint::Btn_FloodClick()
{
    if (!CheckFloodAudit()) {
        showInformation("No Flood Audit item issues found at this time");
        return;
    }
    try {
        RunFloodAudit();
    } catch (const std::exception &error) {
        showErrorUnlessShown(error);
    }
}

// True means the click ends here. No issues, or the answer No, gives false and the click goes on;
// Yes prints the report and then gives true, as Cancel does without printing. An exception from
// RunFloodAudit is not caught here, unlike in Btn_FloodClick.
bool TForm_GPrint::floodAuditEndsClick()
{
    if (!CheckFloodAudit())
        return false;
    const int answer = RtfMessageDlg(
        FloodAuditQuestion, MsgDlgType::Confirmation, MsgDlgBtn::Yes | MsgDlgBtn::No | MsgDlgBtn::Cancel, 0);
    if (answer == ModalResult::No)
        return false;
    if (answer == ModalResult::Yes)
        RunFloodAudit();
    return true;
}

} // namespace printing
