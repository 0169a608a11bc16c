// The line items of an area in the Condensed and Formal formats, and the area totals row that
// checks what was printed against the estimate totaller.
#include "EstimateBodyTexts.h"
#include "EstimateLayout.h"
#include "EstimatePrintShared.h"
#include "TForm_EstimatePrint.h"
#include "estimate/AppendixWalks.h"
#include "estimate/AreaRows.h"
#include "estimate/LineItemRules.h"

#include <core/ClaimTables.h>
#include <core/CostDatabase.h>
#include <core/EstimateTotals.h>
#include <core/Misc_Funcs.h>
#include <core/ProgInfo.h>
#include <dialogs/MessageBox.h>
#include <report/Canvas.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <cmath>
#include <optional>

namespace estimate {

namespace {

// The first four values go to restoreTabs and the next two to restoreFont, so each must match the
// number under which that tab set or font is stored.
constexpr int LineItemSet = 2;
constexpr int ColumnHeadingSet = 6;
constexpr int IndentedDetailSet = 11;
constexpr int DetailSet = 13;
constexpr int HeadingFont = 4;
constexpr int DetailFont = 5;
constexpr int EmptySteps = 18;
constexpr double SpacerRowSize = 4; // points
constexpr double ContentsRowSize = 10;
constexpr double NotesInset = 0.1; // inches inside the description column
constexpr double DetailInset = 0.2;
// Both tolerances matter only in the non-mold pass: DetailShell2BodyBefore uses the first to find
// an area's opening row, DetailShell1RowAfter the second to find each following row.
constexpr double FirstRowTolerance = 0.001;
constexpr double NextRowTolerance = 0.0001;
// The printed sums and the totaller's amounts are added up separately in floating point, so
// checkAreaTotals allows this much difference per amount before it reports an error.
constexpr double ConsistencyTolerance = 0.001;
constexpr double ZeroTaxTolerance = 0.00001;
// Unique numbers from 100000 to 199999 get the "C" marker in markerText; 200000 itself is already
// outside the range.
constexpr std::int32_t FirstCustomItem = 100000;
constexpr std::int32_t FirstOtherItem = 200000;
// Fills the depreciation percent cell when the cost option is CostLine, where no figure is
// printed.
const char *const BlankPercent = "________";

// Takes a value already scaled to percent, as ratio() returns it: 12.34 prints as "12.3%".
std::string percent(double value)
{
    return text::Format("%1.1f%%", {value});
}

// The lines of a memo field, joined without their breaks; empty when it has no line.
std::string joinedLines(const std::string &memo)
{
    std::string joined;
    std::size_t start = 0;
    while (start < memo.size()) {
        std::size_t end = memo.find_first_of("\r\n", start);
        // The last line needs no break after it; its end is the end of the text.
        if (end == std::string::npos)
            end = memo.size();
        // Nothing is put between the lines, so "ab\r\ncd" becomes "abcd"; a space survives only if
        // the memo has one before or after the break.
        joined += memo.substr(start, end - start);
        start = end;
        // A CR LF pair is passed as one break, and a lone CR or LF also counts. Each round passes
        // the break it stopped at, so the loop always moves on.
        if (start < memo.size() && memo[start] == '\r')
            ++start;
        if (start < memo.size() && memo[start] == '\n')
            ++start;
    }
    return joined;
}

// A contents row prints in its own font, given back also when the row fails part way.
class FontScope
{
public:
    FontScope(report::Canvas &report, double size)
        : m_report(report)
    {
        m_report.pushFont();
        m_report.setFont("Arial", size);
        m_report.adjustLine();
    }
    // The font is popped first, so that adjustLine fits the line to the font now back in force.
    ~FontScope()
    {
        m_report.popFont();
        m_report.adjustLine();
    }
    // A copy would pop the font a second time on the way out.
    FontScope(const FontScope &) = delete;
    FontScope &operator=(const FontScope &) = delete;

private:
    report::Canvas &m_report;
};

// Prints in whatever tabs and font are current, so a caller sets both first; the height of the
// blank row comes from that font.
void emptySteps(report::Canvas &report)
{
    for (int step = 0; step < EmptySteps; ++step)
        report.printTab("");
    report.newLine();
}

std::string fieldText(db::Dataset &row, std::string_view name)
{
    return row.fieldByName(name).asString();
}

} // namespace

// The share of depreciation in percent: dep 25 of rcv 200 gives 12.5. An rcv of 0 gives 0, which
// the callers print as an empty cell.
double TForm_EstimatePrint::PassValues::ratio() const
{
    return rcv != 0 ? dep / rcv * 100 : 0;
}

// The part of the row's amounts that the current pass prints. With Quantity 10 and MQuantity 4 the
// mold pass gets 4, the non-mold pass 6 and a plain print 10, so the two passes together add up to
// the whole row.
TForm_EstimatePrint::PassValues TForm_EstimatePrint::passValues(db::Dataset &row) const
{
    const auto value = [&row](const char *name) { return row.fieldByName(name).asFloat(); };
    const PassValues whole{value("Quantity"), value("RCV"), value("Depreciation"), value("ACV")};
    const PassValues mold{value("MQuantity"), value("MRCV"), value("MDepreciation"), value("MACV")};
    if (MoldPass)
        return mold;
    if (NonMoldPass)
        return {whole.quantity - mold.quantity, whole.rcv - mold.rcv, whole.dep - mold.dep, whole.acv - mold.acv};
    return whole;
}

// A row can belong to both passes: Quantity 10 with MQuantity 4 prints in each, while 10 with 10
// leaves nothing for the non-mold pass and is skipped there. The tolerance has no effect in the
// mold pass, which only asks for a quantity above 0.
bool TForm_EstimatePrint::rowBelongsToPass(db::Dataset &row, double tolerance) const
{
    if (MoldPass)
        return row.fieldByName("MQuantity").asFloat() > 0;
    if (NonMoldPass)
        return !core::NearlyEqual(
            tolerance, row.fieldByName("Quantity").asFloat(), row.fieldByName("MQuantity").asFloat());
    return true;
}

bool TForm_EstimatePrint::printsLineItems() const
{
    return m_areaRowValid;
}

void TForm_EstimatePrint::DetailShell2BodyBefore(report::Canvas &report)
{
    // Makes startItem print the column headings above the area's first row; the page is noted too,
    // so that DetailShell1RowPrint can tell a page change from the start of an area.
    m_firstRowMark = true;
    m_lastRowPage = report.pageNumber();
    if (core::AreaTable->eof())
        return;
    StartAreaLineItems();
    db::Dataset &repairs = *core::RepairsTable;
    // Rows of the other pass are skipped before the first print. If none belongs, the table ends
    // at eof and DetailShell2RowBefore prints no items for the area.
    while (!repairs.eof() && !rowBelongsToPass(repairs, FirstRowTolerance))
        repairs.next();
}

bool TForm_EstimatePrint::DetailShell2RowBefore(report::Canvas &)
{
    return printsLineItems() && !core::RepairsTable->eof();
}

// Moves to the next row of the current pass and returns whether there is one to print.
bool TForm_EstimatePrint::DetailShell1RowAfter(report::Canvas &)
{
    db::Dataset &repairs = *core::RepairsTable;
    // A deferred row has not been printed yet: the table stays on it and only the flag is cleared,
    // so the same row comes up again. Advancing here would lose the item.
    if (RowDeferred) {
        RowDeferred = 0;
        return !repairs.eof();
    }
    repairs.next();
    while (!repairs.eof() && !rowBelongsToPass(repairs, NextRowTolerance))
        repairs.next();
    return !repairs.eof();
}

// Contents items show their stored RepUniqueID; the others take the next running number. Each call
// uses up a number, so the item printers here call it only after startItem has accepted the row,
// and a deferred item leaves no gap.
std::string TForm_EstimatePrint::GetLineNumber()
{
    if (m_contents)
        return core::RepairsTable->fieldByName("RepUniqueID").asString();
    return std::to_string(LineNumber++);
}

// Headings, item rows and the totals row all ask this one method whether the marker column exists;
// if one of them decided differently, its cells after that column would shift against the others.
bool TForm_EstimatePrint::markerColumnPresent() const
{
    return LineItemOptions.CBOr || LineItemOptions.CBCustItem || CBGMT->isChecked();
}

std::string TForm_EstimatePrint::headingText() const
{
    HeadingChoice choice;
    choice.contents = m_contents;
    choice.numbers = LineItemOptions.CBTrackNum != 0;
    choice.marker = markerColumnPresent();
    choice.subFmvForAcv = CB_FMV->isChecked();
    // This choice comes from the estimate's own row; the others come from the form.
    choice.materialsOnly = estimateRow().fieldByName("DepMatOnly").asBoolean();
    choice.depreciationPercent = LineItemOptions.CBDep != 0;
    return ColumnHeadingText(choice);
}

// Prints with its own tab set and font and gives both back before the spacer row, which therefore
// follows the columns of the item rows below.
void TForm_EstimatePrint::printColumnHeadings(report::Canvas &report)
{
    report.pushTabs();
    report.pushFont();
    report.restoreTabs(ColumnHeadingSet);
    report.restoreFont(HeadingFont);
    // The "Q" and "p" tails keep off the line under the headings.
    report.setRoomUnderText(report::RuledRowRoom);
    // The text introduces every column with a tab, the first one included.
    report.printTab(headingText().substr(1));
    report.newLine();
    // The extra room must last until newLine has ended the heading row, and be gone before the
    // spacer row prints.
    report.setRoomUnderText(0);
    report.popFont();
    report.popTabs();
    report.adjustLine();
    printSpacerRow(report);
}

void TForm_EstimatePrint::printSpacerRow(report::Canvas &report)
{
    report.pushFont();
    report.setFont("Arial", SpacerRowSize);
    // The line height follows the font only after adjustLine, hence one call for the small font
    // and one after the old font is back.
    report.adjustLine();
    emptySteps(report);
    report.popFont();
    report.adjustLine();
}

// At most one marker prints. The price list marker replaces the other two whenever CBGMT is
// checked; after that "*" for a changed unit cost goes before "C" for a custom item.
std::string TForm_EstimatePrint::markerText(db::Dataset &row)
{
    if (CBGMT->isChecked())
        return PriceListMarker(row, m_repairHint);
    const std::int32_t unique = row.fieldByName("Unique").asInteger();
    const bool costShown = RGCosts->ItemIndex() == CostShown;
    // A contents item gets the star only while its costs are shown; the other formats get it under
    // any cost option.
    if (LineItemOptions.CBOr && (!m_contents || costShown) && core::UnitCostDiffersFromDB(row))
        return "*";
    if (LineItemOptions.CBCustItem && unique >= FirstCustomItem && unique < FirstOtherItem)
        return "C";
    return {};
}

// Every item passes through here before it prints a cell. FitRowOrDefer may lower noteLines so
// that the row fits, so callers must print with the changed count. On false the row is left for
// later: the caller returns at once with zero values, which add nothing to the area sums.
bool TForm_EstimatePrint::startItem(report::Canvas &report, int &noteLines, int needed)
{
    // The headings open the area's items, also above a first row that is then deferred.
    if (m_firstRowMark)
        printColumnHeadings(report);
    // Notes may be cut below nothing: such an item prints no notes.
    if (!FitRowOrDefer(report, ItemStartedOnPage != 0, RowDeferred, noteLines, needed))
        return false;
    ItemStartedOnPage = 1;
    return true;
}

std::string TForm_EstimatePrint::buildingDescription(db::Dataset &row)
{
    std::string description = WithoutLineBreaks(row.fieldByName("name").asText());
    // A null field counts as not positive, so it adds no text to the description.
    const auto positive = [&row](const char *name) {
        const db::Field field = row.fieldByName(name);
        return !field.isNull() && field.asFloat() > 0;
    };
    if (LineItemOptions.CBShowWaste && positive("Waste"))
        description += " (Includes " + core::FormatFixed(1, 1, row.fieldByName("Waste").asFloat()) + "% waste)";
    if (LineItemOptions.CBShowAge && positive("Age"))
        description += " (Age: " + core::FormatFixed(1, 1, row.fieldByName("Age").asFloat()) + ")";
    // The wall text is added only while the quantity still agrees with the one
    // QuantityDiffersFromDB compares it to.
    if (LineItemOptions.CBWall && !core::QuantityDiffersFromDB(row))
        description += WallExtraText(row.fieldByName("UOMCode").asInteger(), row.fieldByName("Walls").asFloat(),
            row.fieldByName("Height").asFloat(), core::AreaTable->fieldByName("IsElevation").asBoolean());
    return description;
}

// The item's detail text (SpecDesc) joins the notes unless Print Spec Once has printed its key
// before. A contents item marks its key also without detail text; a building item only with some.
void TForm_EstimatePrint::addDetailText(db::Dataset &row, std::string &notes)
{
    const std::string detailText = joinedLines(row.fieldByName("SpecDesc").asText());
    if (!m_contents && detailText.empty())
        return;
    // The space keeps the two numbers apart: without it, Unique 12 with Scope 3 and Unique 1 with
    // Scope 23 would give the same key.
    const std::string key = fieldText(row, "Unique") + " " + fieldText(row, "Scope");
    bool add = true;
    // insert reports false for a key already in the set, and that is what suppresses a repeated
    // text. Without this option no key is recorded and the text is added for each item.
    if (LineItemOptions.CBPrint1stSpec)
        add = PrintedSpecKeys->insert(key).second;
    if (detailText.empty() || !add)
        return;
    // Notes of nothing but blanks get no line break, so the detail text does not start below an
    // empty line.
    if (!text::Trim(notes).empty())
        notes += "\r\n";
    notes += detailText;
    // Leaves a blank line before the sales tax remark that printContentsItem may append.
    if (m_contents)
        notes += "\r\n\r\n";
}

// The item's own flag or either of the two options is enough; whether a repeated text is then
// dropped is decided in addDetailText.
bool TForm_EstimatePrint::detailTextWanted(db::Dataset &row) const
{
    return row.fieldByName("PrintSpec").asBoolean() || LineItemOptions.CBPrintSpec || LineItemOptions.CBPrint1stSpec;
}

void TForm_EstimatePrint::addMaterialLife(db::Dataset &row, std::string &notes)
{
    // Older line-item tables have no material life: then none prints.
    const std::optional<db::Field> flag = row.findField("PrintLifeExpectancy");
    const std::optional<db::Field> life = row.findField("LifeExpectancy");
    if (!flag || !life)
        return;
    const int scope = row.fieldByName("Scope").asInteger();
    // Both conditions must hold: one of these four scopes, and the item's own print flag.
    if ((scope == 2 || scope == 3 || scope == 7 || scope == 9) && flag->asBoolean())
        notes += "\r\nAverage Material Life:   " + life->asString() + " Years";
}

// Prints the cells to the right of the description in a fixed order: unit cost, marker, RCV,
// depreciation, percent, ACV. Each branch still steps its column when there is nothing to show,
// since a missing step would move the later amounts one column to the left.
void TForm_EstimatePrint::printAmountColumns(report::Canvas &report, db::Dataset &row, const PassValues &values)
{
    const int option = RGCosts->ItemIndex();
    const auto amount = [option](const std::string &shown) { return CostCellText(option, shown); };
    // The unit cost is the same in every pass; only the amounts in values are split.
    report.printFigure(amount(MoneyText(row.fieldByName("UCTotal").asFloat())));
    if (markerColumnPresent()) {
        report.setBold(true);
        report.printTab(markerText(row));
        report.setBold(false);
    }
    report.printFigure(amount(MoneyText(values.rcv)));
    if (option == CostShown) {
        // With CBrec checked, bold marks depreciation that is not recoverable. Bold is switched
        // off again straight after, so the percent and ACV cells stay plain.
        report.setBold(CBrec->isChecked() && !row.fieldByName("Recoverable").asBoolean());
        report.printFigure(values.dep != 0 ? MoneyText(values.dep) : std::string());
        report.setBold(false);
    } else {
        report.printFigure(amount(""));
    }
    if (LineItemOptions.CBDep) {
        const double share = values.ratio();
        if (option == CostLine)
            report.printTab(BlankPercent);
        else
            report.printFigure(share != 0 && option == CostShown ? percent(share) : std::string());
    }
    report.printFigure(amount(MoneyText(values.acv)));
}

// Prints all but the last line of a long description, then steps over the columns before it, so
// that the amounts stand beside the last line. With three lines, two print here and
// FinishDescription is left with the third.
void TForm_EstimatePrint::printDescriptionStart(
    report::Canvas &report, report::MemoBuffer &description, int descriptionLines, int emptyColumns)
{
    // A single line has nothing to print ahead, and a count of 0 would make printMemo print the
    // whole memo.
    if (descriptionLines <= 1)
        return;
    report.printMemo(description, descriptionLines - 1, report::MemoTabs::With);
    for (int column = 0; column < emptyColumns; ++column)
        report.printTab("");
}

// Builds and measures the description and notes first, because startItem must know the row's
// height before anything prints. Only then come the cells, the rest of the description and the
// notes. The returned amounts are the ones printed, for the area sums.
TForm_EstimatePrint::PassValues TForm_EstimatePrint::printBuildingItem(report::Canvas &report, db::Dataset &row)
{
    const int numbers = LineItemOptions.CBTrackNum ? 1 : 0;
    // Columns count from 0: the quantity, and the line number when there is one, come before the
    // description, so its index is 1 or 2.
    const CellEdges column = CellEdgesOf(report.tabs(), report.sectionLeft(), numbers + 1);
    // The description keeps its cell's text margin off the column lines, as every cell's text does.
    const CellEdges descriptionText = CellTextEdgesOf(report.tabs(), report.sectionLeft(), numbers + 1);
    report::MemoBuffer description(buildingDescription(row));
    description.setPrintStart(descriptionText.left);
    description.setPrintEnd(descriptionText.right);
    const int descriptionLines = report.memoLines(description);

    std::string notes = row.fieldByName("notes").asText();
    if (detailTextWanted(row)) {
        addDetailText(row, notes);
        // Material life depends on the item having detail text, not on whether addDetailText added
        // it: an item whose text was already printed once still gets its life line.
        if (!row.fieldByName("SpecDesc").asText().empty())
            addMaterialLife(row, notes);
    }
    report::MemoBuffer notesMemo(notes);
    notesMemo.setPrintStart(column.left + NotesInset);
    notesMemo.setPrintEnd(column.right - NotesInset);
    int noteLines =
        LineItemOptions.CBUNotes && row.fieldByName("PrintNotes").asBoolean() ? report.memoLines(notesMemo) : 0;
    // Two lines are asked for beyond the text: a description of 2 lines with 3 lines of notes
    // needs 7.
    const int needed = descriptionLines + noteLines + 2;

    if (!startItem(report, noteLines, needed))
        return {};
    const PassValues values = passValues(row);
    if (numbers)
        report.printFigure(GetLineNumber());
    report.printFigure(text::Format("%.1f", {values.quantity}) + " " + text::UpperCase(fieldText(row, "UOM")));
    printDescriptionStart(report, description, descriptionLines, numbers + 1);
    // Steps through the description cell without text, so the amounts land in their own columns;
    // FinishDescription fills the cell afterwards.
    report.printTab("");
    printAmountColumns(report, row, values);
    FinishDescription(report, description);
    // The count may have been cut to 0 by startItem, and printMemo would take 0 as all lines.
    if (noteLines > 0)
        report.printMemo(notesMemo, noteLines, report::MemoTabs::With);
    // The page's last row keeps its descenders clear of the rule, as a heading row does.
    if (report.linesLeft() == 0)
        report.closeTabBoxesBelowText(report::RuledRowRoom);
    ItemPrintedOnPage = 1;
    PageEmpty = 0;
    return values;
}

// Works like printBuildingItem, but adds a row number and an age column and a block of details
// under the row. The notes and features are measured here and printed by printContentsDetails,
// which gets the same buffers and the line counts.
TForm_EstimatePrint::PassValues TForm_EstimatePrint::printContentsItem(report::Canvas &report, db::Dataset &row)
{
    const int numbers = LineItemOptions.CBTrackNum ? 1 : 0;
    const CellEdges descriptionText = CellTextEdgesOf(report.tabs(), report.sectionLeft(), numbers + 1);
    std::string name = WithoutLineBreaks(row.fieldByName("name").asText());
    // In this format the CBWall option marks items without sales tax instead of adding wall text.
    if (LineItemOptions.CBWall && std::fabs(row.fieldByName("STPercent").asFloat()) < ZeroTaxTolerance)
        name += "  *";
    report::MemoBuffer description(name);
    description.setPrintStart(descriptionText.left);
    description.setPrintEnd(descriptionText.right);
    const int descriptionLines = report.memoLines(description);

    // The detail tabs are loaded only to measure the notes and features between their edges. They
    // must be popped before the row prints, since the item's cells use the tabs that were in force
    // on entry.
    report.pushTabs();
    report.restoreTabs(IndentedDetailSet);
    const double detailLeft = CellEdgesOf(report.tabs(), report.sectionLeft(), numbers + 1).left + DetailInset;
    const double detailRight = CellEdgesOf(report.tabs(), report.sectionLeft(), numbers + 3).right - DetailInset;
    std::string notes = row.fieldByName("notes").asText();
    if (detailTextWanted(row))
        addDetailText(row, notes);
    const double unitTax = row.fieldByName("UCTax").asFloat();
    if (LineItemOptions.CBIncSalseTax && unitTax > 0)
        notes += "(Unit Cost Includes Sales Tax - " + MoneyText(unitTax) + ")";
    report::MemoBuffer notesMemo(notes);
    notesMemo.setPrintStart(detailLeft);
    notesMemo.setPrintEnd(detailRight);
    const int notesCount = report.memoLines(notesMemo);
    // One line more than the text, for the "NOTES : " heading: 5 lines of notes count as 6, and no
    // notes as 0 without a heading.
    int noteLines =
        LineItemOptions.CBUNotes && row.fieldByName("PrintNotes").asBoolean() && notesCount > 0 ? notesCount + 1 : 0;
    report::MemoBuffer features(row.fieldByName("Features").asText());
    features.setPrintStart(detailLeft);
    features.setPrintEnd(detailRight);
    const int featuresCount = report.memoLines(features);
    const int featureLines =
        LineItemOptions.CBDTIFeatures && row.fieldByName("PrintFeatures").asBoolean() && featuresCount > 0
        ? featuresCount + 1
        : 0;
    report.popTabs();
    // Must cover everything printContentsDetails puts out, the make and model lines through
    // ContentsDetailLineCount. A description of 1 line, notes of 6 with their heading, no features
    // and 2 detail lines need 1 + 6 + 0 + 3 + 2 = 12.
    const int needed = descriptionLines + noteLines + featureLines + 3 + ContentsDetailLineCount(row);

    if (!startItem(report, noteLines, needed))
        return {};
    const PassValues values = passValues(row);
    // Counted up only once the row is accepted, so a deferred item keeps its number for the next
    // try.
    report.printFigure(std::to_string(RowNumber++));
    if (numbers)
        report.printFigure(GetLineNumber());
    printDescriptionStart(report, description, descriptionLines, 1 + numbers);
    report.printTab("");
    const double age = row.fieldByName("Age").asFloat();
    report.printFigure(age != 0 ? text::Format("%.1f", {age}) : std::string());
    report.printFigure(text::Format("%.1f", {values.quantity}) + " " + text::UpperCase(fieldText(row, "UOM")));
    printAmountColumns(report, row, values);
    FinishDescription(report, description);
    printContentsDetails(report, row, notesMemo, noteLines, features, featureLines);
    return values;
}

void TForm_EstimatePrint::printContentsDetails(report::Canvas &report, db::Dataset &row, report::MemoBuffer &notes,
    int noteLines, report::MemoBuffer &features, int featureLines)
{
    const bool numbers = LineItemOptions.CBTrackNum != 0;
    report.pushTabs();
    report.pushFont();
    report.restoreTabs(DetailSet);
    report.restoreFont(DetailFont);
    report.adjustLine();
    // Set by the first detail that prints, so one blank row separates the details from the item,
    // and an item without any gets none.
    bool opened = false;
    // The empty tabs step over the row number column and, when shown, the line number column.
    const auto detail = [&](const std::string &line, bool bold = false) {
        report.printTab("");
        if (numbers)
            report.printTab("");
        report.setBold(bold);
        report.printTab(line);
        report.setBold(false);
        emptySteps(report);
    };
    const auto item = [&](const std::string &line) {
        if (!opened)
            emptySteps(report);
        opened = true;
        detail(line);
    };
    const std::string make = fieldText(row, "Make");
    const std::string model = fieldText(row, "Model");
    const std::string serial = fieldText(row, "Serial");
    const bool dti = row.fieldByName("IsDTI").asBoolean();
    const std::string year = fieldText(row, "Year");
    const std::string source = fieldText(row, "Source");
    const std::string origModel = fieldText(row, "OrigModel");
    const std::string origYear = fieldText(row, "OrigYear");
    if (!make.empty())
        item("MAKE : " + make);
    if (!model.empty())
        item("MODEL # :" + model);
    if (!serial.empty())
        item("SERIAL # : " + serial);
    if (dti && !year.empty())
        item("YEAR : " + year);
    if (dti && !source.empty())
        item("SOURCE : " + source);
    // Only the word itself is bold, and the old model and year follow as lines of their own; the
    // blank row is handled here because this line does not go through item().
    if (dti && (!origModel.empty() || !origYear.empty())) {
        if (!opened)
            emptySteps(report);
        opened = true;
        report.printTab("");
        if (numbers)
            report.printTab("");
        report.setBold(true);
        report.printTab("REPLACES : ");
        report.setBold(false);
        report.printTab("");
        emptySteps(report);
        if (!origModel.empty())
            detail("MODEL # : " + origModel);
        if (!origYear.empty())
            detail("YEAR : " + origYear);
    }
    if (noteLines > 0) {
        emptySteps(report);
        detail("NOTES : ");
        // Notes cut to fit may leave the heading alone; a count of 0 would print them all.
        if (noteLines > 1)
            report.printMemo(notes, noteLines - 1, report::MemoTabs::With);
    }
    // featureLines is either 0 or at least 2, so the count passed to printMemo is never the 0 that
    // would mean all lines. The detail tabs are popped before the memo here, while the notes above
    // print with them still in force; each branch pops exactly once.
    if (featureLines > 0) {
        emptySteps(report);
        detail("FEATURES : ");
        report.popTabs();
        report.printMemo(features, featureLines - 1, report::MemoTabs::With);
    } else {
        report.popTabs();
    }
    emptySteps(report);
    report.popFont();
    report.adjustLine();
    // The page's last row keeps its descenders clear of the rule, as a heading row does.
    if (report.linesLeft() == 0)
        report.closeTabBoxesBelowText(report::RuledRowRoom);
    ItemPrintedOnPage = 1;
    PageEmpty = 0;
}

void TForm_EstimatePrint::DetailShell1RowPrint(report::Canvas &report)
{
    db::Dataset &repairs = *core::RepairsTable;
    // A row on a new page counts as a first row again, so the column headings are repeated there.
    if (report.pageNumber() != m_lastRowPage)
        m_firstRowMark = true;
    PassValues values;
    if (m_contents) {
        const FontScope rowFont(report, ContentsRowSize);
        values = printContentsItem(report, repairs);
    } else if (format() == EstimateFormat::Detailed) {
        values = printDetailedItem(report, repairs);
    } else {
        values = printBuildingItem(report, repairs);
    }
    // Adds up the amounts as computed, not as rounded for print; checkAreaTotals compares these
    // sums with the totaller. A deferred row adds zeros now and its amounts when it prints.
    AreaRCVSum += values.rcv;
    AreaDepSum += values.dep;
    AreaACVSum += values.acv;
    // Cleared for a deferred row as well; when that row comes up on the next page, the page
    // comparison above sets the mark again.
    m_firstRowMark = false;
    m_lastRowPage = report.pageNumber();
}

// What the totaller holds for the area, split by pass in the same way as passValues, so that it
// can be compared with the printed sums. The quantity stays 0 because it is not compared.
TForm_EstimatePrint::PassValues TForm_EstimatePrint::expectedAreaTotals(std::int32_t areaId) const
{
    const auto totalsOf = [areaId](const core::TKRVEstimate *estimate) {
        const core::TKRVAreaTotals *area = estimate ? estimate->FindArea(areaId) : nullptr;
        // An area the totaller does not hold counts as empty: its printed amounts then show the error.
        if (!area)
            return PassValues{};
        return PassValues{0, area->GetRCV(0), area->GetDepreciation(0), area->GetACV(0)};
    };
    const PassValues whole = totalsOf(core::CurrentEstimateTotals.get());
    const PassValues mold = totalsOf(MoldTotals.get());
    if (MoldPass)
        return mold;
    if (NonMoldPass)
        return {0, whole.rcv - mold.rcv, whole.dep - mold.dep, whole.acv - mold.acv};
    return whole;
}

// RCV, depreciation and ACV must each agree within the tolerance. A mismatch only shows a message:
// the caller goes on and prints the sums of the printed rows.
void TForm_EstimatePrint::checkAreaTotals(db::Dataset &area)
{
    const PassValues expected = expectedAreaTotals(area.fieldByName("UniqueTransaction").asInteger());
    if (core::NearlyEqual(ConsistencyTolerance, expected.rcv, AreaRCVSum)
        && core::NearlyEqual(ConsistencyTolerance, expected.dep, AreaDepSum)
        && core::NearlyEqual(ConsistencyTolerance, expected.acv, AreaACVSum))
        return;
    const std::string message = NonMoldPass
        ? "An error has been encountered with this Estimate.\nPlease Exit " + core::GetProductTitle(false)
            + ", and reprint estimate."
        : "An error has been encountered with this Estimate.\n\rPlease check the Quantity and Unit Cost for all "
          "line items in area : "
            + area.fieldByName("Description").asString() + "\r\n" + "Check the area totals, and reprint the estimate.";
    dialogs::showMessage(dialogs::Style::Error, "Error", message, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

void TForm_EstimatePrint::DetailShell1BodyFooter(report::Canvas &report)
{
    db::Dataset &area = *core::AreaTable;
    // The area totals are optional in a plain print, but a mold or non-mold pass prints them even
    // with CBEst off.
    if (!CBEst->isChecked() && !MoldPass && !NonMoldPass)
        return;
    if (area.fieldByName("IsGroup").asBoolean())
        return;
    checkAreaTotals(area);
    const bool detailed = format() == EstimateFormat::Detailed;
    // Held until the function ends, so the pass colour covers the spacer row and the totals row
    // and is then given back. The Detailed format gets no pass colour here.
    std::optional<TabShadeColorScope> passShade;
    if (!detailed && MoldPass)
        passShade.emplace(report, MoldShadeColor);
    else if (!detailed && NonMoldPass)
        passShade.emplace(report, NonMoldShadeColor);
    if (!detailed) {
        report.pushTabs();
        report.restoreTabs(LineItemSet);
        printSpacerRow(report);
        report.popTabs();
    }

    const std::string description = area.fieldByName("Description").asString();
    const std::string word = estimateRow().fieldByName("ClmBrkOut").asString();
    // For an area "Kitchen" and the word "Mold" the label becomes "Mold Related Totals For
    // Kitchen", or "Non-Mold Related Totals For Kitchen" in the non-mold pass.
    std::string label = "Totals For " + description;
    if (MoldPass)
        label = word + " Related " + label;
    else if (NonMoldPass)
        label = "Non-" + word + " Related " + label;
    const bool shown = RGCosts->ItemIndex() == CostShown;
    if (detailed) {
        if (shown)
            printDetailedAreaTotals(report, label);
        finishAreaTotals(report);
        return;
    }
    // With the costs not shown each cell is still stepped, only empty, so the row keeps its boxes.
    const auto figure = [&](const std::string &text) { report.printFigure(shown ? text : std::string()); };
    // The area's name ("Living", "Garage") keeps its tails off the box's bottom line.
    report.setRoomUnderText(report::RuledRowRoom);
    report.printTab(shown ? label : std::string());
    report.printTab("");
    if (markerColumnPresent())
        report.printTab("");
    figure(MoneyText(AreaRCVSum));
    figure(MoneyText(AreaDepSum));
    if (LineItemOptions.CBDep) {
        // Taken from the sums, not averaged over the rows: items of 200 with 50 off and 100 with 0
        // off give 50 / 300, printed as "16.7%".
        const double share = AreaRCVSum != 0 ? AreaDepSum / AreaRCVSum * 100 : 0;
        figure(share != 0 ? percent(share) : std::string());
    }
    figure(MoneyText(AreaACVSum));
    finishAreaTotals(report);
}

void TForm_EstimatePrint::finishAreaTotals(report::Canvas &report)
{
    // Ends the totals row while the extra room still applies; the room is then reset so that the
    // blank line after it has normal height.
    report.newLine();
    if (report.roomUnderText() != 0)
        report.setRoomUnderText(0);
    report.newLine();
    ItemPrintedOnPage = 1;
    PageEmpty = 0;
}

} // namespace estimate
