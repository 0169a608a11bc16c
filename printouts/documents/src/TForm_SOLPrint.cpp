/*
 * Prints a claim's statement of loss from the rows of SOL.db: the policy lines first, then a
 * section for each building, APS and contents row that holds data, then one ALE section and the
 * recap. OpenTables has the coverages recalculated and readies the tables before anything prints.
 * PrintPageHeader defines the numbered tab sets, which the body methods only restore, so it has to
 * run before them. The body filters SOLTbl by type and walks it, and the row helpers read
 * whichever row the table then stands on. The current section title and the flag for a fresh
 * header pass between header and body, so that a section running over a page is announced again
 * and blank lines are not doubled.
 */
#include "TForm_SOLPrint.h"

#include "PrintoutHelpers.h"

#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>
#include <core/Coverages.h>
#include <core/GuardedTables.h>
#include <core/Misc_Funcs.h>
#include <core/ProgInfo.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <report/MemoBuffer.h>
#include <text/Errors.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <filesystem>

namespace documents {

namespace {

constexpr char StatementCoverageFile[] = "Coverage.db";
constexpr char StatementFile[] = "SOL.db";
constexpr char StatementEstimateFile[] = "estimate.db";
constexpr char StatementHelpScreen[] = "Statement of Loss Gen";

// The values of SOLTbl's EstimateType field that filterStatements selects by; each section of the
// statement prints the rows of one of them.
constexpr int BuildingType = 2;
constexpr int ApsType = 8;
constexpr int ContentsType = 9;
constexpr int AleType = 10;
constexpr int RecapType = 100;

// The numbers under which PrintPageHeader saves its tab sets. The helpers print cell by cell into
// the set in force, so a row printed under the wrong one lands in the wrong columns.
constexpr int BarTabs = 1;
constexpr int TextTabs = 2;
constexpr int AmountTabs = 3;

constexpr double StatementLabelWidth = 2.0; // inches
constexpr double AmountWidth = 1.5; // inches
constexpr int StatementCellMargin = 2; // hundredths of an inch
constexpr int BarShade = 5; // percent
constexpr double StatementTitlePoints = 16;

// A statement starts only with more lines than these left on the page.
constexpr int StatementStartLines = 6;
constexpr int AleStatementStartLines = 5;
constexpr int ValuationStartLines = 3;
// The lines of a loss block without its optional rows.
constexpr int LossBaseLines = 5;
// R.C.V., depreciation, A.C.V., deductible and payable make the 5 lines above; the ALE block has
// only its total, the deductible and the payable.
constexpr int AleLossBaseLines = 3;
// The blank line and the two depreciation rows that printReplacementRows prints.
constexpr int ReplacementLines = 3;

// The four payment amounts, for counting rows and for asking whether there is a payment at all.
// The printing methods name each field themselves because the labels differ, so a field added here
// must be added there too.
constexpr std::array<std::string_view, 4> PaymentFields = {"advance1", "advance2", "PriorPayment1", "PriorPayment2"};

using report::BoxLine;
using report::Justify;

// The shared estimate table is filtered only for one lookup: its filter goes back on every path,
// and it stays on the row the lookup found.
class EstimateFilterGuard
{
public:
    // Keeps a copy of the filter text and its on/off state, so it must be built before the lookup
    // sets its own filter.
    explicit EstimateFilterGuard(db::Dataset &table)
        : m_table(table)
        , m_filter(table.filter())
        , m_filtered(table.isFiltered())
    {
    }
    ~EstimateFilterGuard()
    {
        // The row is remembered before the filter changes, since that can move the cursor. With
        // both eof and bof true there is no row to mark, and the empty bookmark makes the last
        // step do nothing.
        const db::Bookmark position = m_table.eof() && m_table.bof() ? db::Bookmark() : m_table.bookmark();
        m_table.setFilter(m_filter);
        m_table.setFiltered(m_filtered);
        if (position.isValid())
            m_table.gotoBookmark(position);
    }
    // A copy would put the filter back a second time, at the end of its own life.
    EstimateFilterGuard(const EstimateFilterGuard &) = delete;
    EstimateFilterGuard &operator=(const EstimateFilterGuard &) = delete;

private:
    db::Dataset &m_table;
    const std::string m_filter;
    const bool m_filtered;
};

} // namespace

TForm_SOLPrint::TForm_SOLPrint(QWidget *parent)
    : printing::TForm_PLVPrint(parent)
{
    setObjectName(QStringLiteral("Form_SOLPrint"));
    setWindowTitle(QStringLiteral("Statement of Loss"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("No Options for Statement of Loss Printing"), this));
}

TForm_SOLPrint::~TForm_SOLPrint() = default;

void TForm_SOLPrint::OpenTables()
{
    // State left from an earlier run would put that run's section title on a page header of this
    // one.
    m_sectionTitle.clear();
    m_headerJustPrinted = false;
    const std::string claimFolder = core::GetClaimFolder();
    const std::filesystem::path folder = files::toPath(claimFolder);
    CoverageTable.setDatabaseName(folder);
    CoverageTable.setTableName(StatementCoverageFile);
    raiseOnFailure(core::OpenTableGuarded(&CoverageTable, core::GeneralDatabaseException));
    SOLTbl.setDatabaseName(folder);
    SOLTbl.setTableName(StatementFile);
    raiseOnFailure(core::OpenTableGuarded(&SOLTbl, core::GeneralDatabaseException));
    // The estimate table itself is the shared one in core; here only the presence of the claim's
    // file is noted, and GetEstimateCoverageField looks nothing up without it.
    m_estimateTableMissing = !std::filesystem::exists(files::resolvePath(folder, StatementEstimateFile));
    core::RecalculateClaimCoverages();
    // The recomputed figures are on disk; the form's own cursor reads them from there.
    CoverageTable.refresh();
    HelpContext = printing::GetHelpTopic(StatementHelpScreen);
}

void TForm_SOLPrint::CloseTables()
{
    raiseOnFailure(core::CloseTableGuarded(&SOLTbl, core::GeneralDatabaseException));
    raiseOnFailure(core::CloseTableGuarded(&CoverageTable, core::GeneralDatabaseException));
}

// Sets the margins and the three tab sets, then prints the claim block, the title and, where there
// is one to name, a bar for the section in progress.
void TForm_SOLPrint::PrintPageHeader(report::Canvas &report)
{
    // The margins come first because the left edge and width of the tab sets are measured from
    // them.
    printing::SetReportMargins(report, PageMargin, PageMargin, PageMargin, PageMargin);
    const double left = report.marginLeft();
    const double width = report.pageWidth() - (report.marginLeft() + report.marginRight());
    report.setTabs(report::TabSet().addAt(left, width, Justify::Center, BoxLine::All, StatementCellMargin, BarShade));
    report.saveTabs(BarTabs);
    // The middle column takes what the two label columns leave: on a printable width of 7.5 inches
    // it is 7.5 - 2 * 2.0 = 3.5 inches. Comments are wrapped to this column.
    report.setTabs(report::TabSet()
                       .addAt(left, StatementLabelWidth, Justify::Left, BoxLine::None, StatementCellMargin)
                       .add(width - 2 * StatementLabelWidth, Justify::Left, BoxLine::None, StatementCellMargin)
                       .add(StatementLabelWidth, Justify::Left, BoxLine::None, StatementCellMargin));
    report.saveTabs(TextTabs);
    // These columns are fixed and add up to 2.0 + 2.0 + 1.5 + 2.0 = 7.5 inches whatever the page
    // width. Only the third, for the money, is set to the right.
    report.setTabs(report::TabSet()
                       .addAt(left, StatementLabelWidth, Justify::Left, BoxLine::None, StatementCellMargin)
                       .add(StatementLabelWidth, Justify::Left, BoxLine::None, StatementCellMargin)
                       .add(AmountWidth, Justify::Right, BoxLine::None, StatementCellMargin)
                       .add(StatementLabelWidth, Justify::Left, BoxLine::None, StatementCellMargin));
    report.saveTabs(AmountTabs);

    printing::PrintInsuredAdjusterBlock(report, printing::GetDateOfEstimate(nullptr));
    report.newLine();

    report.pushFont();
    report.setFont("Arial", StatementTitlePoints);
    report.setBold(true);
    report.printCenter("STATEMENT OF LOSS", report.pageWidth() / 2);
    report.newLine();
    report.printCenter("CLAIM RECAPITULATION", report.pageWidth() / 2);
    report.newLine();
    report.popFont();
    report.newLine();

    // The first page opens with the policy lines, so its bar is fixed. A later page repeats the
    // section title as continued, or has no bar while the title is empty.
    std::string bar;
    if (report.pageNumber() == 1)
        bar = "Policy Information";
    else if (!m_sectionTitle.empty())
        bar = m_sectionTitle + " (continued)";
    if (!bar.empty()) {
        report.restoreTabs(BarTabs);
        report.setBold(true);
        printBarRow(report, bar);
        report.setBold(false);
        report.newLine();
    }
    // Tells printSectionBar that the header has just left a blank line, so that it adds none of
    // its own.
    m_headerJustPrinted = true;
}

void TForm_SOLPrint::PrintPageFooter(report::Canvas &report)
{
    printing::PrintStandardFooter(
        report, "Page: " + std::to_string(report.pageNumber()), "SOL-1/" + core::GetVersionText());
}

void TForm_SOLPrint::PrintBody(report::Canvas &report)
{
    report.resetDrawingTools();
    report.setPen({Qt::black, report::PenStyle::Solid, 1.0, report::PenMode::Copy});
    report.setBrush({Qt::white, report::BrushStyle::Solid, {}});

    // The claim table must be open and on the claim's row by now; it is used without a check.
    db::Dataset &claim = *core::ClaimTable;
    report.restoreTabs(TextTabs);
    printLabelled(report, "Policy Type:", claim.fieldByName("typeofpolicy").asString());
    if (const std::string number = claim.fieldByName("policyNumber").asString(); !number.empty())
        printLabelled(report, "Policy Number:", number);
    // The term depends on the start date alone: without one the row is left out, even if an end
    // date is stored.
    if (const std::string from = claim.fieldByName("policyfrom").asString(); !from.empty())
        printLabelled(report, "Policy Term:", from + " to " + claim.fieldByName("policyto").asString());

    // The title is cleared before each type, so that a page break ahead of the type's first bar
    // does not announce the previous type's section as continued.
    for (const int type : {BuildingType, ApsType, ContentsType}) {
        m_sectionTitle.clear();
        PrintCoverageStatement(report, type);
    }
    m_sectionTitle.clear();
    PrintALEStatement(report);
    m_sectionTitle.clear();
    PrintCoverageRecap(report);
}

// Decides whether a row is worth a section. Comments are not looked at, so a row holding nothing
// but notes is not printed.
bool TForm_SOLPrint::SOLRecordHasData()
{
    // Amounts are compared as cents: 0.004 rounds to 0.00 and counts as nothing, 0.006 rounds to
    // 0.01 and counts. A negative amount counts as data too.
    const auto nonZero = [this](std::string_view field) { return core::RoundDecimals(2, amount(field)) != 0; };
    if (nonZero("CoverageAmount") || nonZero("CoverageDeductible"))
        return true;
    const std::string replacement = SOLTbl.fieldByName("Replacement").asString();
    if (!replacement.empty() && replacement != "Not Applicable")
        return true;
    for (const std::string_view field : {"vrcv", "vdep", "vacv", "rcv", "dep", "rec", "non", "acv", "salvage",
             "remprot", "payable", "excess", "advance1", "advance2", "PriorPayment1", "PriorPayment2", "payablenow"}) {
        if (nonZero(field))
            return true;
    }
    return false;
}

// Looks up one field of the estimate a statement row belongs to. The result is empty when the
// claim has no estimate file, the shared table is not open, no row matches or the estimate does
// not apply a coverage; sectionTitle then falls back to a general title.
std::optional<std::int32_t> TForm_SOLPrint::GetEstimateCoverageField(
    std::int32_t estimateId, std::string_view fieldName)
{
    if (m_estimateTableMissing || !core::EstimateTable || !core::EstimateTable->isActive())
        return std::nullopt;
    db::Dataset &estimates = *core::EstimateTable;
    // Declared before the filter is set, so that each return below puts the caller's filter back.
    // The returned value is read first, while the lookup's filter still holds.
    const EstimateFilterGuard restoreFilter(estimates);
    estimates.setFilter("(UniqueTransaction = " + std::to_string(estimateId) + ")");
    estimates.setFiltered(true);
    estimates.first();
    if (estimates.eof() || !estimates.fieldByName("ApplyCoverage").asBoolean())
        return std::nullopt;
    return estimates.fieldByName(fieldName).asInteger();
}

// Titles the current row by its coverage when the estimate leads to one, and otherwise by type and
// number. The number goes up only when it is used: with a titled building between two untitled
// ones, those two are "Coverage Bldg 1" and "Coverage Bldg 2".
std::string TForm_SOLPrint::sectionTitle(int type, int &fallbackNumber)
{
    const std::int32_t estimateId = SOLTbl.fieldByName("EstimateID").asInteger();
    // findKey also moves CoverageTable to the coverage, and the title is read from that row.
    if (const std::optional<std::int32_t> coverage = GetEstimateCoverageField(estimateId, "Coverage");
        coverage && CoverageTable.findKey({*coverage})) {
        std::string title =
            CoverageTable.fieldByName("title").asString() + " - " + CoverageTable.fieldByName("description").asString();
        if (CoverageTable.fieldByName("parent").asInteger() != 0)
            title = "Subcoverage of " + title;
        return title;
    }
    switch (type) {
    case BuildingType:
        return "Coverage Bldg " + std::to_string(++fallbackNumber);
    case ApsType:
        return "Coverage APS " + std::to_string(++fallbackNumber);
    case ContentsType:
        return "Coverage Contents " + std::to_string(++fallbackNumber);
    default:
        return "Coverage D";
    }
}

void TForm_SOLPrint::printBarRow(report::Canvas &report, const std::string &title)
{
    // "Policy" and "Coverage" keep their tails off the bar's bottom line.
    report.setRoomUnderText(report::RuledRowRoom);
    report.printTab(title);
    report.newLine();
    report.setRoomUnderText(0);
}

// Leaves the bar's tab set in force, so the caller must restore its own before printing rows.
void TForm_SOLPrint::printSectionBar(report::Canvas &report, const std::string &title)
{
    report.restoreTabs(BarTabs);
    report.setBold(true);
    if (!m_headerJustPrinted)
        report.newLine();
    printBarRow(report, title);
    report.setBold(false);
    // From here on, a page header names this section as continued.
    m_sectionTitle = title;
    m_headerJustPrinted = false;
    report.newLine();
}

// Fills the first two columns of the set in force, which the callers make TextTabs.
void TForm_SOLPrint::printLabelled(report::Canvas &report, std::string_view label, std::string_view value)
{
    report.setBold(true);
    report.printTab(label);
    report.setBold(false);
    report.printTab(value);
    report.newLine();
    m_headerJustPrinted = false;
}

// Differs from printLabelled only in the value, which goes through printFigure: an amount cut at
// the column's edge would read as another amount.
void TForm_SOLPrint::printLabelledAmount(report::Canvas &report, std::string_view label, std::string_view amount)
{
    report.setBold(true);
    report.printTab(label);
    report.setBold(false);
    report.printFigure(amount);
    report.newLine();
    m_headerJustPrinted = false;
}

// Fills all four columns of AmountTabs, which must be in force. The first names the block on its
// opening row and is empty on the rows below.
void TForm_SOLPrint::printAmountRow(
    report::Canvas &report, std::string_view first, std::string_view label, double value)
{
    report.setBold(true);
    report.printTab(first);
    report.setBold(false);
    report.printTab(label);
    report.printFigure(money(value));
    report.printTab("");
    report.newLine();
    m_headerJustPrinted = false;
}

// The memo field wrapped to the second column of TextTabs. That set stays in force afterwards, so
// even counting a memo's lines changes the caller's tabs.
report::MemoBuffer TForm_SOLPrint::columnTwoMemo(report::Canvas &report, std::string_view memoField)
{
    report.restoreTabs(TextTabs);
    const report::TabStop &label = report.tabs().stops()[0];
    const report::TabStop &text = report.tabs().stops()[1];
    report::MemoBuffer buffer(SOLTbl.fieldByName(memoField).asText());
    // Cell margins are in hundredths of an inch, positions in inches. With a label column at 0.5
    // and 2.0 wide, a text column 3.5 wide and a margin of 2, the text runs from 2.52 to 5.98.
    buffer.setPrintStart(label.position + label.width + text.margin / 100.0);
    buffer.setPrintEnd(label.position + label.width + text.width - text.margin / 100.0);
    return buffer;
}

// Room checks count the memo's lines in column 2 of set 2, where it prints.
int TForm_SOLPrint::commentLines(report::Canvas &report, std::string_view memoField)
{
    if (SOLTbl.fieldByName(memoField).isNull())
        return 0;
    return report.memoLines(columnTwoMemo(report, memoField));
}

// Prints a memo with a blank line above it. A row without the memo still gets the blank line,
// which parts the blocks, or a new page when no line is left.
void TForm_SOLPrint::printComments(report::Canvas &report, std::string_view memoField, std::string_view label)
{
    const db::Field memo = SOLTbl.fieldByName(memoField);
    if (memo.isNull()) {
        if (report.linesLeft() < 1)
            report.newPage();
        else
            report.newLine();
        return;
    }
    // The memo moves to a new page unless more than its own lines and two others are left: one of
    // 5 lines stays with 8 left and moves with 7.
    if (commentLines(report, memoField) + 2 >= report.linesLeft())
        report.newPage();
    report.newLine();
    printMemoRow(report, memoField, label);
}

// The label in column 1 and the memo in column 2 of set 2, then a new line.
void TForm_SOLPrint::printMemoRow(report::Canvas &report, std::string_view memoField, std::string_view label)
{
    report.restoreTabs(TextTabs);
    report::MemoBuffer buffer = columnTwoMemo(report, memoField);
    report.setBold(true);
    report.printTab(label);
    report.setBold(false);
    report.printMemo(buffer, 0, report::MemoTabs::Without);
    report.newLine();
    m_headerJustPrinted = false;
}

// Counts the rows that depend on the current row's data, to be added to the fixed lines of a block
// before it is started. The conditions mirror those of the printing methods; a row added there has
// to be counted here, or the block can break across pages.
int TForm_SOLPrint::paymentLines(report::Canvas &report, bool withLossAdjustments, bool withReplacementRows)
{
    const auto above = [this](std::string_view field) { return amount(field) > 0 ? 1 : 0; };
    int lines = above("excess");
    if (withLossAdjustments)
        lines += above("salvage") + above("remprot");
    for (const std::string_view field : PaymentFields)
        lines += above(field);
    // A pair with a payment adds a line for the closing payable row: advance1 of 500 and nothing
    // else gives 2, the dated row and "Claim Payable:".
    if (amount("advance1") > 0 || amount("advance2") > 0)
        ++lines;
    if (amount("PriorPayment1") > 0 || amount("PriorPayment2") > 0)
        ++lines;
    if (withReplacementRows && isReplacementCost())
        lines += ReplacementLines;
    if (!SOLTbl.fieldByName("enotes").isNull())
        lines += commentLines(report, "enotes") + 2;
    return lines;
}

// Restores AmountTabs itself, since the line count before it may have left TextTabs in force. Five
// rows print for any data, as LossBaseLines says; salvage, non-deductible items and excess print
// only above zero.
void TForm_SOLPrint::printLossRows(report::Canvas &report, std::string_view first)
{
    report.restoreTabs(AmountTabs);
    printAmountRow(report, first, "R.C.V.:", amount("rcv"));
    // The star points to the "*Depreciation:" rows that printReplacementRows adds under the same
    // condition.
    printAmountRow(report, "", isReplacementCost() ? "Depreciation*:" : "Depreciation:", amount("dep"));
    printAmountRow(report, "", "A.C.V.:", amount("acv"));
    if (amount("salvage") > 0)
        printAmountRow(report, "", "Less Salvage:", amount("salvage"));
    printAmountRow(report, "", "Less Deductible:", amount("CoverageDeductible"));
    if (amount("remprot") > 0)
        printAmountRow(report, "", "Non-Deductible Items:", amount("remprot"));
    printAmountRow(report, "", "Claim Payable:", amount("payable"));
    if (amount("excess") > 0)
        printAmountRow(report, "", "Excess Over Limit:", amount("excess"));
}

// A payment's label carries its date: cut from its end, "05/20/2024" would read "05/20/20", another
// date, so the label is fitted whole instead.
void TForm_SOLPrint::printDatedPaymentRow(
    report::Canvas &report, std::string_view label, std::string_view dateField, double value)
{
    report.printTab("");
    report.printFigure(std::string(label) + SOLTbl.fieldByName(dateField).asString() + ":");
    report.printFigure(money(value));
    report.printTab("");
    report.newLine();
    m_headerJustPrinted = false;
}

// Prints a dated row for each payment above zero and then what remains payable. Without payments
// nothing prints, as the loss rows already end on the payable amount. AmountTabs must be in force.
void TForm_SOLPrint::printPayments(report::Canvas &report, std::string_view priorPaymentLabel)
{
    const bool anyPayment = std::any_of(
        PaymentFields.begin(), PaymentFields.end(), [this](std::string_view field) { return amount(field) > 0; });
    if (!anyPayment)
        return;
    if (amount("advance1") > 0)
        printDatedPaymentRow(report, "Less Advance on ", "advanced1", amount("advance1"));
    if (amount("advance2") > 0)
        printDatedPaymentRow(report, "Less Advance on ", "advanced2", amount("advance2"));
    if (amount("PriorPayment1") > 0)
        printDatedPaymentRow(report, priorPaymentLabel, "PriorDate1", amount("PriorPayment1"));
    if (amount("PriorPayment2") > 0)
        printDatedPaymentRow(report, priorPaymentLabel, "PriorDate2", amount("PriorPayment2"));
    // This is payablenow, while the row of the same label in the loss block shows payable.
    printAmountRow(report, "", "Claim Payable:", amount("payablenow"));
}

void TForm_SOLPrint::printReplacementRows(report::Canvas &report)
{
    if (!isReplacementCost())
        return;
    report.newLine();
    printAmountRow(report, "*Depreciation:", "Recoverable:", amount("rec"));
    printAmountRow(report, "", "Non-recoverable:", amount("non"));
}

// Puts SOLTbl on the first row of one type, with a filter such as "EstimateType = 2". The filter
// stays on until the next call replaces it, and amount() and the other row readers follow this
// cursor.
void TForm_SOLPrint::filterStatements(int type)
{
    SOLTbl.setFilter("EstimateType = " + std::to_string(type));
    SOLTbl.setFiltered(true);
    SOLTbl.first();
}

// Prints a section for each row of the type that has data. The fallback numbering starts again at
// 1 for each type.
void TForm_SOLPrint::PrintCoverageStatement(report::Canvas &report, int type)
{
    int fallbackNumber = 0;
    for (filterStatements(type); !SOLTbl.eof(); SOLTbl.next()) {
        if (!SOLRecordHasData())
            continue;
        if (report.linesLeft() <= StatementStartLines)
            report.newPage();
        printSectionBar(report, sectionTitle(type, fallbackNumber));

        report.restoreTabs(TextTabs);
        printLabelledAmount(report, "Coverage Amount:", money(amount("CoverageAmount")));
        printLabelledAmount(report, "Coverage Deductible:", money(amount("CoverageDeductible")));
        if (const std::string replacement = SOLTbl.fieldByName("Replacement").asString(); !replacement.empty())
            printLabelled(report, "R/C Status:", replacement);
        printComments(report, "cnotes", "Coverage Comments:");

        // The valuation block hangs on its R.C.V. alone: without one, its other amounts and its
        // comments are left out.
        if (amount("vrcv") > 0) {
            if (report.linesLeft() <= ValuationStartLines)
                report.newPage();
            // The coverage comments may have left TextTabs in force.
            report.restoreTabs(AmountTabs);
            printAmountRow(report, "Property Valuation", "R.C.V.:", amount("vrcv"));
            printAmountRow(report, "", "Depreciation:", amount("vdep"));
            printAmountRow(report, "", "A.C.V.:", amount("vacv"));
            report.restoreTabs(TextTabs);
            printComments(report, "vnotes", "Valuation Comments:");
        }

        // Keeps the loss block together. A replacement cost row with one advance and no other
        // optional rows needs 5 + 2 + 3 = 10 lines, so it starts a new page with 10 or fewer left.
        if (LossBaseLines + paymentLines(report, true, true) >= report.linesLeft())
            report.newPage();
        printLossRows(report, "Estimate of Loss:");
        report.restoreTabs(AmountTabs);
        printPayments(report, "Less PriorPayment on ");
        printReplacementRows(report);
        report.restoreTabs(TextTabs);
        if (!SOLTbl.fieldByName("enotes").isNull()) {
            report.newLine();
            printMemoRow(report, "enotes", "Estimate Comments:");
        }
    }
}

// Prints the first ALE row only, and nothing when that row has no data.
void TForm_SOLPrint::PrintALEStatement(report::Canvas &report)
{
    filterStatements(AleType);
    if (SOLTbl.eof() || !SOLRecordHasData())
        return;
    if (report.linesLeft() <= AleStatementStartLines)
        report.newPage();
    int fallbackNumber = 0;
    printSectionBar(report, sectionTitle(AleType, fallbackNumber));

    report.restoreTabs(TextTabs);
    const double coverageAmount = amount("CoverageAmount");
    // A coverage amount of zero means no limit here, whereas the other sections print it as an
    // amount.
    printLabelledAmount(
        report, "Coverage Amount:", coverageAmount == 0 ? std::string("Unlimited") : money(coverageAmount));
    printLabelledAmount(report, "Coverage Deductible:", money(amount("CoverageDeductible")));
    printComments(report, "cnotes", "Coverage Comments:");

    // Both flags are off because this section prints neither salvage and non-deductible rows nor
    // the replacement cost rows.
    if (AleLossBaseLines + paymentLines(report, false, false) >= report.linesLeft())
        report.newPage();
    report.restoreTabs(AmountTabs);
    printAmountRow(report, "Estimate of Loss:", "A.L.E. Total:", amount("rcv"));
    printAmountRow(report, "", "Less Deductible:", amount("CoverageDeductible"));
    printAmountRow(report, "", "Claim Payable:", amount("payable"));
    if (amount("excess") > 0)
        printAmountRow(report, "", "Excess Over Limit:", amount("excess"));
    printPayments(report, "Less Prior Payment on ");
    report.restoreTabs(TextTabs);
    if (!SOLTbl.fieldByName("enotes").isNull()) {
        report.newLine();
        printMemoRow(report, "enotes", "Estimate Comments:");
    }
}

// Prints the first recap row, and only when its coverage amount is above zero; other amounts in
// the row do not bring it out.
void TForm_SOLPrint::PrintCoverageRecap(report::Canvas &report)
{
    filterStatements(RecapType);
    if (SOLTbl.eof() || !(amount("CoverageAmount") > 0))
        return;
    report.newLine();
    report.newLine();
    if (LossBaseLines + paymentLines(report, true, true) >= report.linesLeft())
        report.newPage();
    printSectionBar(report, "Recap of Coverages");

    printLossRows(report, "");
    report.restoreTabs(AmountTabs);
    // The recap labels these amounts as totals without dates, so it prints its own rows rather
    // than calling printPayments. The closing row is again payablenow.
    const bool anyPayment = std::any_of(
        PaymentFields.begin(), PaymentFields.end(), [this](std::string_view field) { return amount(field) > 0; });
    if (anyPayment) {
        if (amount("advance1") > 0)
            printAmountRow(report, "", "Total Advances:", amount("advance1"));
        if (amount("advance2") > 0)
            printAmountRow(report, "", "Total Adjustments:", amount("advance2"));
        if (amount("PriorPayment1") > 0)
            printAmountRow(report, "", "Prior Payments:", amount("PriorPayment1"));
        if (amount("PriorPayment2") > 0)
            printAmountRow(report, "", "Prior Payments:", amount("PriorPayment2"));
        printAmountRow(report, "", "Claim Payable:", amount("payablenow"));
    }
    printReplacementRows(report);
    report.restoreTabs(TextTabs);
    if (!SOLTbl.fieldByName("enotes").isNull()) {
        report.newLine();
        printMemoRow(report, "enotes", "Recap Comments:");
    }
}

// Reads from SOLTbl's current row, so the result changes with each move of the cursor.
double TForm_SOLPrint::amount(std::string_view field)
{
    return SOLTbl.fieldByName(field).asFloat();
}

// Case does not matter, so "Yes" counts like "YES"; any other text, an empty one included, does
// not.
bool TForm_SOLPrint::isReplacementCost()
{
    return text::UpperCase(SOLTbl.fieldByName("Replacement").asString()) == "YES";
}

} // namespace documents
