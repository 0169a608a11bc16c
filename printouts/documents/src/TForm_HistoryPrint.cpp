/*
 * Prints the claim's history table as a four-column list and keeps the print options of that list.
 * OpenTables opens history.db in the claim folder, PrintBody walks its records and CloseTables
 * closes it, so the printing has to lie between the two. The page header draws the shaded column
 * heading and leaves unruled tabs of the same widths set, into which the rows then print. The
 * shading percent follows the selected item of the radio group, which starts from the user
 * preferences and can be replaced by stored options.
 */
#include "TForm_HistoryPrint.h"

#include "PrintoutHelpers.h"

#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <core/ProgInfo.h>
#include <core/UserPrefs.h>
#include <files/IniFile.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <report/MemoBuffer.h>
#include <text/Errors.h>

#include <QLabel>
#include <QVBoxLayout>

namespace documents {

namespace {

constexpr double HistoryDateWidth = 0.8; // inches
constexpr double TimeWidth = 1.0; // inches
constexpr double ActionWidth = 2.2; // inches
// The sum of the three widths above, 0.8 + 1.0 + 2.2. It has to change with them, because the
// description column's width and the memo's left edge are both derived from it.
constexpr double FixedColumnsWidth = 4.0; // inches
constexpr double DescriptionRight = 7.5; // inches from the paper's left edge
constexpr int HistoryCellMargin = 5; // hundredths of an inch
// Goes together with RowLinesNeeded: a row starts with more than five lines left, so a description
// of five lines still fits on its page.
constexpr int MaxDescriptionLines = 5;
// A row needs more than this many lines left on the page to start there.
constexpr int RowLinesNeeded = 5;

using report::BoxLine;

} // namespace

TForm_HistoryPrint::TForm_HistoryPrint(QWidget *parent)
    : printing::TForm_PLVPrint(parent)
    , CB2(new QCheckBox(QStringLiteral("Turn off Shading on print out"), this))
    , RGShading(new core::RadioGroup(QStringLiteral("Shading"),
          {QStringLiteral("None"), QStringLiteral("5%"), QStringLiteral("10%"), QStringLiteral("15%"),
              QStringLiteral("20%"), QStringLiteral("25%")},
          this))
{
    setObjectName(QStringLiteral("Form_HistoryPrint"));
    CB2->setObjectName(QStringLiteral("CB2"));
    RGShading->setObjectName(QStringLiteral("RGShading"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Options for Claim History Printing"), this));
    layout->addWidget(CB2);
    layout->addWidget(RGShading);
    connect(RGShading, &core::RadioGroup::ItemIndexChanged, this, &TForm_HistoryPrint::RGShadingClick);

    int item = core::GetUserPrefInt("Inv_CB2Shading_Value", DefaultShadingItem);
    // The master setting, when switched on, replaces the form's own preference; without a stored
    // master value the result is item 0, no shading.
    if (core::GetUserPrefBool("MasterShading", false))
        item = core::GetUserPrefInt("MasterShading_Value", 0);
    RGShading->setItemIndex(item);
}

TForm_HistoryPrint::~TForm_HistoryPrint()
{
    // The form is never shown: "visible" is the group's own setting, as the user left it.
    if (RGShading->isVisibleTo(this))
        core::SetUserPrefString("Inv_CB2Shading_Value", std::to_string(RGShading->ItemIndex()));
}

void TForm_HistoryPrint::RGShadingClick()
{
    // With nothing selected the index is negative; it is raised to 0 so that the shade cannot
    // become a negative percent.
    m_shading = std::max(RGShading->ItemIndex(), 0) * ShadingStep;
}

void TForm_HistoryPrint::OpenTables()
{
    Table1.setDatabaseName(files::toPath(core::GetClaimFolder()));
    Table1.setTableName("history.db");
    if (core::OpenTableGuarded(&Table1, core::GeneralDatabaseException))
        core::RaiseGuardedFailure();
}

void TForm_HistoryPrint::CloseTables()
{
    if (core::CloseTableGuarded(&Table1, core::GeneralDatabaseException))
        core::RaiseGuardedFailure();
}

// Heading and rows both take their tabs from here, which keeps them aligned. The caller gives the
// outer cells their own lines, so that the heading can be one frame without dividers. The
// description gets what the section leaves after the first 4.0 inches.
report::TabSet TForm_HistoryPrint::columns(
    const report::Canvas &report, BoxLine first, BoxLine middle, BoxLine last, int shade) const
{
    return report::TabSet()
        .addAt(report.marginLeft(), HistoryDateWidth, report::Justify::Left, first, HistoryCellMargin, shade)
        .add(TimeWidth, report::Justify::Left, middle, HistoryCellMargin, shade)
        .add(ActionWidth, report::Justify::Left, middle, HistoryCellMargin, shade)
        .add(report.sectionWidth() - FixedColumnsWidth, report::Justify::Left, last, HistoryCellMargin, shade);
}

void TForm_HistoryPrint::PrintPageHeader(report::Canvas &report)
{
    printing::SetReportMargins(report, PageMargin, PageMargin, PageMargin, PageMargin);
    printing::PrintInsuredAdjusterBlock(report, printing::GetDateOfEstimate(nullptr));

    report.setFont("Arial", 12);
    report.setBold(true);
    report.printCenter("CLAIM HISTORY", report.pageWidth() / 2);
    report.newLine();
    report.setFont("Arial", 10);
    report.setBold(true);
    report.clearTabs();

    const BoxLine topBottom = BoxLine::Top | BoxLine::Bottom;
    report.setTabs(columns(report, BoxLine::Left | topBottom, topBottom, BoxLine::Right | topBottom, m_shading));
    report.printTab("Date");
    report.printTab("Time");
    report.printTab("Action");
    report.printTab("Description");
    report.newLine();
    report.setBold(false);
    report.clearTabs();
    // The rows set no tabs or font of their own: they rely on these tabs and on the plain 10 point
    // font left here.
    report.setTabs(columns(report, BoxLine::None, BoxLine::None, BoxLine::None, 0));
}

void TForm_HistoryPrint::PrintPageFooter(report::Canvas &report)
{
    printing::PrintStandardFooter(report, "", "History/" + core::GetVersionText());
}

void TForm_HistoryPrint::PrintBody(report::Canvas &report)
{
    RGShadingClick();
    report.resetDrawingTools();
    for (Table1.first(); !Table1.eof(); Table1.next()) {
        if (report.linesLeft() <= RowLinesNeeded)
            report.newPage();
        printRow(report);
    }
}

void TForm_HistoryPrint::printRow(report::Canvas &report)
{
    report.printTab(Table1.fieldByName("HDate").asString());
    report.printTab(Table1.fieldByName("HTime").asString());
    report.printTab(Table1.fieldByName("HDescription").asString());
    report::MemoBuffer description(Table1.fieldByName("AddDescription").asText());
    description.setPrintStart(report.marginLeft() + FixedColumnsWidth);
    description.setPrintEnd(DescriptionRight);
    // An empty description yields no memo lines, so the row is ended by hand; otherwise the memo
    // is printed, cut after five lines.
    if (report.memoLines(description) == 0)
        report.newLine();
    else
        report.printMemo(description, MaxDescriptionLines, report::MemoTabs::Without);
}

void TForm_HistoryPrint::SaveOptions(db::Field blobField)
{
    files::IniText options;
    options.writeString(PlvOptionsSection, "CB2", CB2->isChecked() ? "TRUE" : "FALSE");
    options.writeInteger(PlvOptionsSection, "CB2Shading_Value", RGShading->ItemIndex());
    blobField.setBytes(options.bytes());
}

void TForm_HistoryPrint::LoadOptions(db::Field blobField)
{
    // A missing key falls back to the default shading and an unchecked box; any text other than
    // exactly TRUE also leaves the box unchecked.
    const files::IniText options = files::IniText::parse(blobField.asBytes());
    RGShading->setItemIndex(options.readInteger(PlvOptionsSection, "CB2Shading_Value", DefaultShadingItem));
    CB2->setChecked(options.readString(PlvOptionsSection, "CB2", "FALSE") == "TRUE");
}

} // namespace documents
