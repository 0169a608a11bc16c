/*
 * Prints the sheet as a fixed run of blocks that PrintBody calls in order, each writing rows from
 * the line where the one before stopped. Most blocks share one four-column tab set, which stays in
 * force on the canvas until another replaces it, so a block that sets its own tabs changes what
 * follows. Values come from the current row of the shared claim table and from the phone book, and
 * unset phones and dates are turned into empty text before they are printed. Coverages are read
 * from a table opened and closed within their own block. The note lines use up the rest of the
 * page, so that block has to come last.
 */
#include "TForm_LossControlPrint.h"

#include "PrintoutHelpers.h"

#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <core/ProgInfo.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <text/Errors.h>
#include <text/Format.h>

#include <QLabel>
#include <QVBoxLayout>

namespace documents {

namespace {

using printing::NameOrder;

constexpr double PairLabelWidth = 1.4; // inches
constexpr double NotesLabelWidth = 1.4; // inches
constexpr double CoverageTextWidth = 1.5; // inches
constexpr double CoverageGapWidth = 0.75; // inches
// printNoteLines divides this by 100 to get inches, so changing it also moves the start of the
// note lines.
constexpr int LossControlCellMargin = 1; // hundredths of an inch
// Rows after the sixth are left off the sheet.
constexpr int CoverageLines = 6;
constexpr double LossControlTitlePoints = 16;
constexpr double BodyPoints = 12;
// What the phone edit leaves in a field nobody typed a number into.
constexpr std::string_view EmptyPhoneMask = "(   )   -";
// Stands in for a contact or inspection date that is not set, leaving a rule to write on.
const std::string BlankDate(19, '_');
const std::string NoteLine(66, '_');

// The numbers are the ones stored in the DeductibleType field, so they must not be renumbered; any
// other stored number falls to the default case in printCoverages.
enum class DeductibleType { Amount = 1, Percent = 2, InOtherCoverage = 3 };
// What a coverage row's deductible cell holds.
enum class Cell { Text, Figure };

// Only an exact match with the empty mask is blanked; a partly typed number prints as it stands.
std::string phoneText(std::string_view phone)
{
    return phone == EmptyPhoneMask ? std::string() : std::string(phone);
}

// Reads whatever row the shared claim table is on, so the table must be open and on the claim
// being printed.
std::string claimText(std::string_view fieldName)
{
    return core::ClaimTable->fieldByName(fieldName).asString();
}

// A date counts as unset when it is null or when its day number is 0, so a stored zero never
// prints as a real date.
bool isUnsetDate(const db::Field &field)
{
    return field.isNull() || field.asDateTime().days == 0;
}

// Formats the date itself through DateToStr, where the policy dates and the contact date use the
// field's own text.
std::string shortDate(std::string_view fieldName)
{
    const db::Field field = core::ClaimTable->fieldByName(fieldName);
    return isUnsetDate(field) ? std::string() : text::DateToStr(field.asDateTime());
}

// Lines count from 0: the address blocks ask for 0 and 1, so a third street line is not printed.
std::string claimLine(std::string_view fieldName, int line)
{
    return printing::GetFieldLine(core::ClaimTable->fieldByName(fieldName), line);
}

} // namespace

// The label is all the form shows. Both the layout and the label have the form as parent, so Qt
// deletes them with it.
TForm_LossControlPrint::TForm_LossControlPrint(QWidget *parent)
    : printing::TForm_PLVPrint(parent)
{
    setObjectName(QStringLiteral("Form_LossControlPrint"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("No Options for Loss Conrol Sheet Printing"), this));
}

TForm_LossControlPrint::~TForm_LossControlPrint() = default;

// The two value columns share what the two labels leave, so the four columns fill the section
// exactly. With a section 7.5 inches wide each value gets (7.5 - 2 * 1.4) / 2 = 2.35 inches.
report::TabSet TForm_LossControlPrint::pairColumns(const report::Canvas &report) const
{
    const double valueWidth = (report.sectionWidth() - 2 * PairLabelWidth) / 2;
    return report::TabSet()
        .addAt(report.marginLeft(), PairLabelWidth, report::Justify::Left, report::BoxLine::None, LossControlCellMargin)
        .add(valueWidth, report::Justify::Left, report::BoxLine::None, LossControlCellMargin)
        .add(PairLabelWidth, report::Justify::Left, report::BoxLine::None, LossControlCellMargin)
        .add(valueWidth, report::Justify::Left, report::BoxLine::None, LossControlCellMargin);
}

// Bold goes by position alone, so an empty left pair has to be passed as two empty cells to bring
// a right-hand label out bold and in its column. The cells are views, often of temporaries that
// live only until the call ends, so they must not be kept.
void TForm_LossControlPrint::printRow(
    report::Canvas &report, std::initializer_list<std::string_view> cells, NewLine newLine)
{
    bool label = true;
    for (const std::string_view cell : cells) {
        report.setBold(label);
        report.printTab(cell);
        label = !label;
    }
    // A row with an odd number of cells ends on a label; without this reset, or after an early
    // exit from it, bold would run on into the next text.
    report.setBold(false);
    if (newLine == NewLine::With)
        report.newLine();
}

// The rule is the top border of a single empty cell as wide as the section, and it takes up a line
// of its own. The pair columns are put back at the end, so a caller can print label and value rows
// straight after it.
void TForm_LossControlPrint::printRule(report::Canvas &report)
{
    report.setTabs(report::TabSet().addAt(report.marginLeft(), report.sectionWidth(), report::Justify::Left,
        report::BoxLine::Top, LossControlCellMargin));
    report.printTab("");
    report.newLine();
    report.setTabs(pairColumns(report));
}

void TForm_LossControlPrint::PrintBody(report::Canvas &report)
{
    report.resetDrawingTools();
    printing::SetReportMargins(report, PageMargin, PageMargin, PageMargin, PageMargin);
    // The pen is placed only after the margins are set, because both positions are read from them.
    report.setX(report.marginLeft());
    report.setLineTop(report.marginTop());
    printTitle(report);
    printClient(report);
    printAssignment(report);
    printInsured(report);
    printPolicy(report);
    printCoverages(report);
    printMortgagees(report);
    printContactDates(report);
    printNoteLines(report);
}

void TForm_LossControlPrint::printTitle(report::Canvas &report)
{
    // Centred on the page rather than the section; the two agree because all four margins are
    // equal.
    const double centre = report.pageWidth() / 2;
    report.setFont("Arial", LossControlTitlePoints);
    report.printCenter(claimText("AdjCompany"), centre);
    report.newLine();
    report.setFont("Arial", BodyPoints);
    report.printCenter("Adjuster Assignment", centre);
    report.newLine();
    report.printCenter("Loss Control Sheet", centre);
    report.newLine();
    report.newLine();

    report.setFont("Arial", LossControlTitlePoints);
    // These tabs also serve printClient, which sets none of its own.
    report.setTabs(pairColumns(report));
    printRow(report, {"Our File #:", claimText("ClaimNumber")});
    report.newLine();
    report.setFont("Arial", BodyPoints);
}

// The client's and agency's names and the client's phone come from the claim row, the rest from
// the phone book, where Phone 1 supplies the phone rows and Phone 3 the fax rows.
void TForm_LossControlPrint::printClient(report::Canvas &report)
{
    const std::string agent = printing::FormatPersonName(printing::GetPhoneBookField("Agent", "First Name", 0),
        printing::GetPhoneBookField("Agent", "MI", 0), printing::GetPhoneBookField("Agent", "Last Name", 0),
        NameOrder::LastFirst);
    printRow(report, {"Client:", claimText("Carrier"), "Agency:", claimText("Agency")});
    printRow(report, {"Client Phone:", phoneText(claimText("CarrierPhone")), "Agent:", agent});
    printRow(report,
        {"Client Fax:", phoneText(printing::GetPhoneBookField("Carrier", "Phone 3", 0)),
            "Agent Phone:", phoneText(printing::GetPhoneBookField("Agent", "Phone 1", 0))});
    printRow(report, {"", "", "Agent Fax:", phoneText(printing::GetPhoneBookField("Agent", "Phone 3", 0))});
    report.newLine();
}

void TForm_LossControlPrint::printAssignment(report::Canvas &report)
{
    printRule(report);
    printRow(report, {"Type of Loss:", printing::GetLossTypeText(), "Date Received:", shortDate("dreceived")});
    printRow(report, {"Date of Loss:", shortDate("DateOfLoss"), "Date Assigned:", shortDate("DAssigned")});
    printRow(report,
        {"Cat. #:", claimText("CatNumber"), "Adjuster:",
            printing::FormatPersonNameFields(
                *core::ClaimTable, "ADJFirstname", "ADJInitial", "ADJLastname", NameOrder::LastFirst)});
    printRow(report,
        {"Client Claim #:", claimText("UsersClaimName"),
            "Adjuster Phone:", phoneText(printing::GetPhoneBookField("Adjuster", "Phone 1", 0))});
    printRow(report, {"", "", "Adjuster Fax:", phoneText(printing::GetPhoneBookField("Adjuster", "Phone 3", 0))});
    report.newLine();
}

void TForm_LossControlPrint::printInsured(report::Canvas &report)
{
    const std::string workPhone = phoneText(claimText("Primary Ins Work Phone"));
    const std::string extension = claimText("Primary Ins Work Ext");
    // With an extension the cell reads as the number, then "Ext:" and the extension; without one
    // the number stands alone.
    const std::string businessPhone = extension.empty() ? workPhone : workPhone + " Ext: " + extension;
    const std::string lossCity = printing::FormatCityStateZipFields(*core::ClaimTable, "lCity", "lstate", "lzip");

    printRule(report);
    printRow(report,
        {"Insured:", printing::GetInsuredName(1, NameOrder::LastFirst),
            "Home Phone:", phoneText(claimText("Primary Ins Home Phone"))});
    printRow(report, {"Loss Address:", claimLine("Lstreet", 0), "Business Phone:", businessPhone});
    printRow(report, {"", claimLine("Lstreet", 1), "Fax Phone:", phoneText(claimText("Primary Ins Fax"))});
    printRow(report, {"", lossCity});

    std::string mailing1 = claimLine("Primary Ins Street", 0);
    std::string mailing2 = claimLine("Primary Ins Street", 1);
    std::string mailingCity = printing::FormatCityStateZipFields(
        *core::ClaimTable, "Primary Ins City", "Primary Ins State", "Primary Ins Zip");
    // The mailing address is blanked only when both street lines and the city line all equal the
    // loss address; one difference prints all of it. The city lines can be compared as text
    // because the same function formats both. The three rows are printed either way, so the blocks
    // below keep their place.
    if (mailing1 == claimLine("Lstreet", 0) && mailing2 == claimLine("Lstreet", 1) && mailingCity == lossCity) {
        mailing1.clear();
        mailing2.clear();
        mailingCity.clear();
    }
    printRow(report, {"Mailing Address:", mailing1});
    printRow(report, {"(if different)", mailing2});
    printRow(report, {"", mailingCity});
    report.newLine();
}

void TForm_LossControlPrint::printPolicy(report::Canvas &report)
{
    // Checks for an unset date first, so a zero date prints as an empty cell instead of the
    // field's text for it.
    const auto dateText = [](std::string_view fieldName) {
        const db::Field field = core::ClaimTable->fieldByName(fieldName);
        return isUnsetDate(field) ? std::string() : field.asString();
    };
    printRule(report);
    printRow(report, {"Policy #:", claimText("PolicyNumber"), "Start:", dateText("policyfrom")});
    printRow(report, {"Type:", claimText("typeofpolicy"), "End:", dateText("policyto")});
    report.newLine();
}

// Prints the coverages in the table's own order and leaves its five-column tabs in force, which is
// why printMortgagees sets the pair columns again.
void TForm_LossControlPrint::printCoverages(report::Canvas &report)
{
    // A local dataset: it is closed on every way out, the guarded close below only reports.
    db::Dataset coverages;
    coverages.setDatabaseName(files::toPath(core::GetClaimFolder()));
    coverages.setTableName("Coverage.db");
    // A true result means the open failed, and the failure is then raised.
    if (core::OpenTableGuarded(&coverages, core::GeneralDatabaseException))
        core::RaiseGuardedFailure();
    // The parent is looked up on a cursor of its own: moving the walk's cursor would skip rows or
    // print them twice.
    db::Dataset parents;
    parents.setDatabaseName(coverages.databaseName());
    parents.setTableName(coverages.tableName());
    if (core::OpenTableGuarded(&parents, core::GeneralDatabaseException))
        core::RaiseGuardedFailure();

    // The columns take 4 * 1.5 + 0.75 = 6.75 inches: description, limit, gap, deductible label,
    // deductible value. printCoverage must fill them in this order.
    report.setTabs(report::TabSet()
                       .addAt(report.marginLeft(), CoverageTextWidth, report::Justify::Left, report::BoxLine::None,
                           LossControlCellMargin)
                       .add(CoverageTextWidth, report::Justify::Right, report::BoxLine::None, LossControlCellMargin)
                       .add(CoverageGapWidth, report::Justify::Left, report::BoxLine::None, LossControlCellMargin)
                       .add(CoverageTextWidth, report::Justify::Left, report::BoxLine::None, LossControlCellMargin)
                       .add(CoverageTextWidth, report::Justify::Right, report::BoxLine::None, LossControlCellMargin));
    int printed = 0;
    // Stops at the end of the table or after six rows, whichever comes first; an empty table
    // prints no row.
    for (coverages.first(); !coverages.eof() && printed < CoverageLines; coverages.next(), ++printed) {
        // The gap column between the limit and the deductible holds nothing: the deductible's label
        // is bold again. The limit and a deductible's amount or percentage are figures, printed whole;
        // a deductible held in another coverage names that coverage.
        const auto printCoverage = [&](std::string_view label, std::string_view value, Cell valueCell) {
            report.setBold(true);
            report.printTab(coverages.fieldByName("Description").asString());
            report.setBold(false);
            report.printFigure(money(coverages.fieldByName("LimitAmount").asFloat()));
            report.printTab("");
            report.setBold(true);
            report.printTab(label);
            report.setBold(false);
            if (valueCell == Cell::Figure)
                report.printFigure(value);
            else
                report.printTab(value);
            report.newLine();
        };
        // The cast accepts any integer, so a number outside 1 to 3 reaches the default case, which
        // still prints the description and limit beside an empty deductible.
        switch (static_cast<DeductibleType>(coverages.fieldByName("DeductibleType").asInteger())) {
        case DeductibleType::Amount:
            printCoverage("Deductible:", money(coverages.fieldByName("DeductibleAmount").asFloat()), Cell::Figure);
            break;
        case DeductibleType::Percent:
            printCoverage("Deductible %:", coverages.fieldByName("DeductiblePercent").asString(), Cell::Figure);
            break;
        case DeductibleType::InOtherCoverage: {
            // When the parent is not found the label still prints, with an empty name beside it.
            const bool found =
                parents.locate("UniqueTransaction", {coverages.fieldByName("Deductibleparent").asInteger()});
            printCoverage(
                "Incl. In Coverage", found ? parents.fieldByName("Description").asString() : std::string(), Cell::Text);
            break;
        }
        default:
            printCoverage("", "", Cell::Text);
            break;
        }
    }
    // The || stops at a failed close of parents, and coverages is then left to its destructor.
    if (core::CloseTableGuarded(&parents, core::GeneralDatabaseException)
        || core::CloseTableGuarded(&coverages, core::GeneralDatabaseException))
        core::RaiseGuardedFailure();
}

void TForm_LossControlPrint::printMortgagees(report::Canvas &report)
{
    report.newLine();
    report.setTabs(pairColumns(report));
    printRow(report, {"Mortgagee 1:", claimText("Mortgagee1"), "Mortgagee 2:", claimText("Mortgagee2")});
    report.newLine();
}

void TForm_LossControlPrint::printContactDates(report::Canvas &report)
{
    // This date prints as the field's text while the inspection date goes through shortDate;
    // either one gives way to the 19 underscores when unset.
    const db::Field contacted = core::ClaimTable->fieldByName("dcontacted");
    const std::string inspected = shortDate("dinspected");
    printRule(report);
    printRow(report,
        {"Date Contacted:", isUnsetDate(contacted) ? BlankDate : contacted.asString(),
            "Date Inspected:", inspected.empty() ? BlankDate : inspected});
}

void TForm_LossControlPrint::printNoteLines(report::Canvas &report)
{
    // With a section 7.5 inches wide the second cell is 7.5 - 1.4 = 6.1 inches, and a margin of
    // 0.01 on each side leaves the 6.08 named below.
    report.setTabs(report::TabSet()
                       .addAt(report.marginLeft(), NotesLabelWidth, report::Justify::Left, report::BoxLine::None,
                           LossControlCellMargin)
                       .add(report.sectionWidth() - NotesLabelWidth, report::Justify::Left, report::BoxLine::None,
                           LossControlCellMargin));
    // A line of 66 underscores is a little wider than its cell (6.12 in against 6.08 in Arial 12):
    // it prints whole from the cell's text start, where the cell would cut the last one off.
    const auto noteLine = [&report](std::string_view label) {
        printRow(report, {label}, NewLine::Without);
        // Dividing by 100.0 and not 100 matters: integer division would turn the margin of 1 into
        // 0 instead of 0.01 inch.
        report.printLeft(NoteLine, report.x() + LossControlCellMargin / 100.0);
        report.newLine();
    };
    noteLine("Adjuster Notes:");
    // Each pass uses up one line, so the loop ends when less than a line is left and the sheet
    // does not run on to a second page.
    while (report.linesLeft() >= 1)
        noteLine("");
}

void TForm_LossControlPrint::PrintPageFooter(report::Canvas &report)
{
    printing::PrintStandardFooter(report, "", "Loss Control-1/" + core::GetVersionText());
}

} // namespace documents
