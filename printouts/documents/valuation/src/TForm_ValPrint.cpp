/*
 * Prints a building valuation for one claim. OpenTables points the shared value table at the
 * wanted row, takes or creates the costing engine, and fills a work table with component or trade
 * lines. The pages then run through ReportShell1, which walks three groups in order (components,
 * additions, built-in systems) and hands each to a ValuationTablePrinter that reads rows from a
 * work table through callbacks. m_group, m_groupHasRows and m_pageCounter carry the state between
 * these callbacks, so OpenTables must come before any page. When the valuation cannot be printed,
 * m_unprintable turns every later step into a no-op; otherwise CloseTables ends the run by writing
 * back and releasing an engine the form made itself.
 */
#include "valuation/TForm_ValPrint.h"

#include "valuation/TVCostForm1.h"

#include "EngineSupport.h"

#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <core/Misc_Funcs.h>
#include <dialogs/MessageBox.h>
#include <files/IniFile.h>
#include <files/Paths.h>
#include <files/SharedFile.h>
#include <report/MemoBuffer.h>
#include <text/Errors.h>
#include <text/Format.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>

namespace valuation {

namespace {

// SaveOptions and LoadOptions both go through this section name; options already stored under it
// are no longer found once it changes.
constexpr char OptionsSection[] = "PLVPrint";
constexpr char DisclaimerFile[] = "disclmyy.txt";

// These numbers are also what SaveOptions stores as "0", "1" and "2", and the index into the
// titles in PrintValuationHeader. Renumbering them changes the meaning of stored options and the
// title printed.
constexpr int SummaryType = 0;
constexpr int DetailedType = 1;
constexpr int TradeType = 2;

// The groups print in this numeric order, since ReportShell1GroupAfter only counts m_group up to
// GroupCount. The totals block hangs on BuiltinGroup being the last one.
constexpr int ComponentGroup = 0;
constexpr int AddonGroup = 1;
constexpr int BuiltinGroup = 2;
constexpr int GroupCount = 3;

constexpr double TopMargin = 0.75; // inches
constexpr double BottomMargin = 1.25; // inches
constexpr double SideMargin = 0.75; // inches
constexpr double NameWidth = 2.0; // inches
constexpr double CostWidth = 1.5; // inches
constexpr double ItemWidth = 0.5; // inches
// A table row starts a new page when less than this is left above the page's bottom edge.
constexpr double RowRoomNeeded = 1.5; // inches
// Pen widths are in dots and everything else in inches; drawRule converts with PenDotsPerInch, so
// 9 dots take 9 / 96 = 0.09375 inch of the page.
constexpr double RuleWidth = 9; // printer dots
constexpr double ThinRuleWidth = 1; // printer dots
constexpr double RuleGap = 0.05; // inches below a rule before the next line
constexpr double PenDotsPerInch = 96;
constexpr int TitleMargin = 50; // hundredths of an inch
constexpr int TitleShade = 10; // percent
constexpr int SectionHeadingMargin = 15; // hundredths of an inch
constexpr double SectionHeadingHeight = 0.25; // inches
constexpr double DisclaimerGap = 0.25; // inches below the top of the bottom margin
constexpr double DescriptionLabelWidth = 0.95; // inches
constexpr double DescriptionThirdColumn = 4.95; // inches right of the left margin
constexpr double TotalsHeightWithInsurance = 1.5; // inches
constexpr double TotalsHeight = 1.0; // inches
// The two totals columns meet: the label runs from 5.05 to 1.05 inches left of the right margin,
// and the value from 1.05 to 0.05. Changing one offset or width opens a gap or an overlap unless
// the other follows.
constexpr double TotalsLabelOffset = 5.05; // inches left of the right margin
constexpr double TotalsLabelWidth = 4.0; // inches
constexpr double TotalsValueOffset = 1.05; // inches left of the right margin
constexpr double TotalsValueWidth = 1.0; // inches
// The slot in which ReportShell1ReportBefore saves bold Arial 10, and from which the footers of
// DBTablePrinter2 take it back.
constexpr int SavedBoldFont = 1;

// All three column titles form one string that printHeader centres as a whole. The runs of blanks
// set them apart, so their places depend on the heading's font and not on the column widths.
const std::string ComponentHeading =
    "Building Component" + std::string(32, ' ') + "General Description" + std::string(30, ' ') + "Approximate Value";
const std::string TradeHeading =
    "Building Trades" + std::string(37, ' ') + "General Description" + std::string(32, ' ') + "Approximate Value";

using report::BoxLine;
using report::Justify;

// The guarded table calls return true when they failed; this turns that flag into an exception, so
// that the steps after a failed one do not run.
void raiseOnFailure(bool failed)
{
    if (failed)
        core::RaiseGuardedFailure();
}

void showErrorBox(const std::string &text)
{
    dialogs::showMessage(dialogs::Style::Error, "Error", text, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

// The report goes on after a failed event: its box is the whole report of it.
template <typename Body> void reportingFailures(const std::string &prefix, Body body)
{
    // Only exceptions derived from std::exception end here; anything else still unwinds through
    // the report.
    try {
        body();
    } catch (const std::exception &error) {
        // The prefix is joined to the message as it stands, so callers end it with their own
        // separator, a line break or blanks.
        showErrorBox(prefix + error.what());
    }
}

// This is a position measured from the page's left edge, not a width. With 0.75-inch margins on an
// 8.5-inch page it gives 7.75; callers that need the printable width subtract the left margin and
// get 7.0.
double printableRight(const report::Canvas &report)
{
    return report.pageWidth() - report.marginRight();
}

// Only the width is set; colour and style stay those of a default Pen.
report::Pen blackPen(double width)
{
    report::Pen pen;
    pen.width = width;
    return pen;
}

// A full-width line between the margins at the current line.
void drawRule(report::Canvas &report, double width)
{
    report.setPen(blackPen(width));
    // The line lies wholly between the text above and below it, whatever its width.
    const double halfWidth = width / PenDotsPerInch / 2;
    // The pen is centred on y, so y lies half a width below the line top. For a 9-dot rule that is
    // 0.046875 inch, and the next line then starts 0.09375 + 0.05 = 0.14375 inch below where the
    // rule began.
    const double y = report.lineTop() + halfWidth;
    report.line(report.marginLeft(), y, printableRight(report), y);
    report.setLineTop(y + halfWidth + RuleGap);
}

// Leaves its own tabs and the Times New Roman 12 font in force, with bold off; the caller sets its
// font and tabs again before printing more, as printBuildingDescription does.
void printSectionHeading(report::Canvas &report, const std::string &title)
{
    drawRule(report, RuleWidth);
    report.setFont("Times New Roman", 12);
    report.setBold(true);
    // The fixed height holds for this one line. The line height goes back to following the font
    // below, or the rows after the heading would keep 0.25 inch whatever their font.
    report.setLineHeight(SectionHeadingHeight);
    report.setTabs(report::TabSet().add(
        printableRight(report) - report.marginLeft(), Justify::Center, BoxLine::None, SectionHeadingMargin));
    report.printTab(title);
    report.setBold(false);
    report.newLine();
    report.setLineHeightMethod(report::LineHeightMethod::Font);
    drawRule(report, RuleWidth);
}

// Uses up two tab stops, one for the label and one for the value, and does not end the line, so
// two calls fill a row of four columns. An empty label still takes its stop, which keeps the value
// in its column.
void printLabelled(report::Canvas &report, const std::string &label, const std::string &value)
{
    report.setBold(true);
    report.printTab(label);
    report.setBold(false);
    report.printTab(value);
}

void printLabelledFigure(report::Canvas &report, const std::string &label, const std::string &figure)
{
    report.setBold(true);
    report.printTab(label);
    report.setBold(false);
    report.printFigure(figure);
}

// Makes a memo of several lines fit one printed row: "12 Main St\r\nApt 4" becomes "12 Main St
// Apt 4", with one blank for each control character. The cast matters where char is signed:
// without it, bytes from 0x80 up would compare as negative and accented letters would be blanked
// too.
std::string withBlanksForControls(std::string text)
{
    std::replace_if(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; }, ' ');
    return text;
}

// A null date prints as an empty value instead of being converted.
std::string dateText(const db::Field &field)
{
    return field.isNull() ? std::string() : text::DateToStr(field.asDateTime());
}

// Far above any footer: the disclaimer is a few lines of small print at the foot of every page,
// and a file that never ends would never be printed.
constexpr std::size_t DisclaimerFileLimit = 1024 * 1024; // bytes

// The disclaimer lies in the claims database folder, which other users share: a link, pipe or
// device in its place is refused as a file that cannot be read.
std::string readWholeFile(const std::filesystem::path &file)
{
    // An empty result covers every reason the file was not read, and is raised as one error. The
    // page footer catches it, so the page goes without its disclaimer but the report goes on.
    std::optional<std::string> bytes = files::readSharedFile(file, DisclaimerFileLimit, "a footer");
    if (!bytes)
        throw platform::FileError("Cannot open file \"" + files::fromPath(file) + "\"");
    return std::move(*bytes);
}

} // namespace

// ---- The table printer ------------------------------------------------------------------------

void ValuationTablePrinter::print(report::Canvas &report)
{
    // The heading comes first, then initTable puts the table on its first row. Testing eof before
    // each row lets an empty table print its heading and footer with no rows between. Moving on is
    // the job of getNextRow, so it must be set along with table; initTable, rowPrinted,
    // bodyFooterBefore and footerFont may be left empty.
    printHeader(report);
    if (initTable)
        initTable();
    while (!table->eof()) {
        printRow(report);
        if (!getNextRow(report))
            break;
    }
    printFooter(report);
}

// With no heading text nothing is printed at all, not even the two rules. Otherwise the text is
// centred over the sum of the column widths, so the widths must be final before this runs.
void ValuationTablePrinter::printHeader(report::Canvas &report)
{
    if (bodyHeader.empty())
        return;
    double width = 0;
    for (const Column &column : columns)
        width += column.width;
    drawRule(report, RuleWidth);
    const double savedHeight = report.lineHeight();
    // The heading never gets less than the height in force, only more if headerMinimumHeight asks
    // for it.
    report.setLineHeight(std::max(savedHeight, headerMinimumHeight));
    // The margin is kept in inches but the tab wants whole hundredths. Adding 0.5 rounds instead
    // of cutting: 0.05 gives 5 even if the product comes out a hair below 5.
    report.setTabs(report::TabSet().addAt(
        startX, width, Justify::Center, BoxLine::None, static_cast<int>(headerMargin * 100 + 0.5)));
    report.printTab(bodyHeader);
    report.newLine();
    report.setLineHeightMethod(report::LineHeightMethod::Font);
    drawRule(report, RuleWidth);
}

// Prints the one-line cells straight away at the row's baseline and holds the wrapped cell back,
// because it can run over several lines and so decides where the next row starts.
void ValuationTablePrinter::printRow(report::Canvas &report)
{
    double left = startX;
    const double baseline = report.y();
    // There is one memo for the row, so a printer can have just one wrapped column; the text of a
    // second would replace the first.
    report::MemoBuffer memo;
    for (const Column &column : columns) {
        const double right = left + column.width;
        // A column without a text callback prints an empty cell but still takes its width. The
        // summary report relies on this to keep the cost column in the same place as in the
        // detailed one.
        const std::string cell = column.text ? column.text() : std::string();
        if (column.wrapped) {
            memo.setText(cell);
            memo.setPrintStart(left + columnMargin);
            memo.setPrintEnd(right - columnMargin);
        } else if (column.justify == Justify::Right) {
            report.printRight(cell, right - columnMargin);
        } else if (column.justify == Justify::Center) {
            report.printCenter(cell, (left + right) / 2);
        } else {
            report.printLeft(cell, left + columnMargin);
        }
        left = right;
    }
    // Runs after all cell texts have been fetched, so a counter stepped here shows its old value
    // in this row and the new one in the next.
    if (rowPrinted)
        rowPrinted();
    // Back to the baseline, so that the first line of the wrapped text stands level with the cells
    // already printed.
    report.setY(baseline);
    if (memo.isEmpty())
        report.newLine();
    else
        report.printMemo(memo, 0, report::MemoTabs::Without);
}

// The callback supplies the text through bodyFooter, and leaving it empty suppresses the footer.
// It is emptied before the call, so a callback that fails cannot leave the total of an earlier
// group to be printed again.
void ValuationTablePrinter::printFooter(report::Canvas &report)
{
    bodyFooter.clear();
    if (bodyFooterBefore)
        bodyFooterBefore();
    if (bodyFooter.empty())
        return;
    constexpr int FooterLines = 2;
    // Room for the blank line and the footer line together, so that a page break does not fall
    // between them.
    if (report.linesLeft() < FooterLines)
        report.newPage();
    // The font is not put back afterwards; ReportShell1GroupBefore sets plain Arial 10 again
    // before the next group that has rows.
    if (footerFont)
        footerFont(report);
    report.newLine();
    // Summing the widths gives the right edge of the last column. The footer ends one columnMargin
    // inside it, exactly where the right-aligned costs end, so the total stands under them.
    double right = startX;
    for (const Column &column : columns)
        right += column.width;
    report.printRight(bodyFooter, right - columnMargin);
    report.newLine();
}

// ---- The form ---------------------------------------------------------------------------------

TForm_ValPrint::TForm_ValPrint(QWidget *parent)
    : printing::TForm_PLVPrint(parent)
{
    setObjectName(QStringLiteral("Form_ValPrint"));
    setWindowTitle(QStringLiteral("Valuation Report"));
    auto *reportType = new QGroupBox(QStringLiteral("Report Type"), this);
    reportType->setObjectName(QStringLiteral("RadioGroup1"));
    SummaryRadioButton = new QRadioButton(QStringLiteral("&Summary"), reportType);
    SummaryRadioButton->setObjectName(QStringLiteral("SummaryRadioButton"));
    DetailedRadioButton = new QRadioButton(QStringLiteral("&Detailed"), reportType);
    DetailedRadioButton->setObjectName(QStringLiteral("DetailedRadioButton"));
    // The same choice LoadOptions makes when no report type is stored.
    DetailedRadioButton->setChecked(true);
    TradeRadioButton = new QRadioButton(QStringLiteral("Trade"), reportType);
    TradeRadioButton->setObjectName(QStringLiteral("TradeRadioButton"));
    // While this button is disabled, LoadOptions turns a stored trade choice into Summary.
    TradeRadioButton->setEnabled(false);
    auto *typeLayout = new QVBoxLayout(reportType);
    typeLayout->addWidget(SummaryRadioButton);
    typeLayout->addWidget(DetailedRadioButton);
    typeLayout->addWidget(TradeRadioButton);

    InsuranceValuesCheckBox = new QCheckBox(QStringLiteral("Show Insurance Values"), this);
    InsuranceValuesCheckBox->setObjectName(QStringLiteral("InsuranceValuesCheckBox"));
    InsuranceValuesCheckBox->setChecked(true);
    ChkBox_BaseAdj = new QCheckBox(QStringLiteral("Add Component Adjustments Factor Verbiage to Description."), this);
    ChkBox_BaseAdj->setObjectName(QStringLiteral("ChkBox_BaseAdj"));
    ChkBox_BaseAdj->setChecked(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(reportType);
    layout->addWidget(InsuranceValuesCheckBox);
    layout->addWidget(ChkBox_BaseAdj);

    // Builds the columns for both component printers. The callbacks read whichever record the
    // table stands on when a cell is printed. The 1.0 width of the middle column is only a start
    // value: PrintPageHeader sets it from the page width before the body prints.
    auto componentColumns = [this](bool withText) {
        std::vector<ValuationTablePrinter::Column> columns;
        columns.push_back({[this] { return ReportTempTable.fieldByName("ComponentName").asString(); }, NameWidth,
            Justify::Left, false});
        if (withText)
            columns.push_back({[this] { return printing::ReadMemoText(ReportTempTable, "ComponentText"); }, 1.0,
                Justify::Left, true});
        else
            columns.push_back({{}, 1.0, Justify::Left, false});
        columns.push_back({[this] { return ReportTempTable.fieldByName("ComponentCost").asString(); }, CostWidth,
            Justify::Right, false});
        return columns;
    };
    // Both printers walk the same work table with the same events and differ only in whether the
    // description is shown. ReportShell1DetailBefore picks one of them for each report.
    for (ValuationTablePrinter *printer : {&DBTablePrinter1, &DBTablePrinter3}) {
        printer->table = &ReportTempTable;
        printer->initTable = [this] { DBTablePrinter1InitTable(); };
        printer->getNextRow = [this](report::Canvas &report) { return DBTablePrinter1GetNextRow(report); };
        printer->bodyFooterBefore = [this] { DBTablePrinter1BodyFooterBefore(); };
    }
    DBTablePrinter1.columns = componentColumns(true);
    DBTablePrinter3.columns = componentColumns(false);

    DBTablePrinter2.table = &RptXXXTable;
    DBTablePrinter2.headerMargin = 0.05;
    // The first column shows m_itemCounter, not a field of the table; the rowPrinted event below
    // steps it after each row.
    DBTablePrinter2.columns = {
        {[this] { return std::to_string(m_itemCounter); }, ItemWidth, Justify::Center, false},
        {[this] { return printing::ReadMemoText(RptXXXTable, "Description"); }, 1.0, Justify::Left, true},
        {[this] { return text::FormatFloat("$#,##0.00", RptXXXTable.fieldByName("Cost").asFloat()); }, CostWidth,
            Justify::Right, false},
    };
    DBTablePrinter2.initTable = [this] { DBTablePrinter2InitTable(); };
    DBTablePrinter2.getNextRow = [this](report::Canvas &report) { return DBTablePrinter2GetNextRow(report); };
    DBTablePrinter2.bodyFooterBefore = [this] { DBTablePrinter2BodyFooterBefore(); };
    DBTablePrinter2.rowPrinted = [this] { DBTablePrinter2CostAddTotal(); };
    DBTablePrinter2.footerFont = [](report::Canvas &report) { report.restoreFont(SavedBoldFont); };

    ReportShell1.bodyBefore = [this](report::Canvas &report) {
        ReportShell1ReportBefore(report);
        ReportShell1ReportHeader(report);
    };
    // Returning true keeps a group in the report even when it has no rows. The totals depend on
    // it, because they are printed in the footer of the last group.
    ReportShell1.rowBefore = [this](report::Canvas &report) {
        ReportShell1GroupBefore(report);
        return true;
    };
    ReportShell1.rowPrint = [this](report::Canvas &report, report::RowPrint) {
        ReportShell1BodyBefore(report);
        ReportShell1DetailBefore(report);
    };
    ReportShell1.groupFooter = [this](report::Canvas &report) { ReportShell1GroupFooter(report); };
    ReportShell1.groupAfter = [this](report::Canvas &report) { return ReportShell1GroupAfter(report); };
}

// An entry that failed inside OpenTables never reaches CloseTables: its engine goes with the form
// and writes nothing.
TForm_ValPrint::~TForm_ValPrint()
{
    // The global pointer is cleared only when it points at the engine this form owns, which is
    // destroyed with the form's members right after this body. An engine that was there before
    // stays in place.
    if (m_engine && VCostForm1 == m_engine.get())
        VCostForm1 = nullptr;
}

// Gives whatever engine VCostForm1 points at, made by this form or already there. It is looked up
// at every call, so a call after freeEngine has cleared the pointer raises an error instead of
// using a dead object.
TVCostForm1 &TForm_ValPrint::engine()
{
    if (VCostForm1 == nullptr)
        throw platform::Error("Nil object detected");
    return *VCostForm1;
}

// Packs the choices as INI text into the blob field. Putting the record into edit state and
// posting it is left to the caller.
void TForm_ValPrint::SaveOptions(db::Field blobField)
{
    files::IniText options;
    options.writeString(OptionsSection, "RadioGroup1",
        SummaryRadioButton->isChecked()        ? "0"
            : DetailedRadioButton->isChecked() ? "1"
                                               : "2");
    options.writeString(
        OptionsSection, "InsuranceValuesCheckBox", InsuranceValuesCheckBox->isChecked() ? "TRUE" : "FALSE");
    blobField.setBytes(options.bytes());
}

void TForm_ValPrint::LoadOptions(db::Field blobField)
{
    const files::IniText options = files::IniText::parse(blobField.asBytes());
    // A missing entry counts as "1", Detailed. A number outside 0 to 2 falls through to the
    // default case and leaves the buttons as they are.
    switch (text::StrToInt(options.readString(OptionsSection, "RadioGroup1", "1"))) {
    case SummaryType:
        SummaryRadioButton->setChecked(true);
        break;
    case DetailedType:
        DetailedRadioButton->setChecked(true);
        break;
    // A disabled button is never selected from stored options: Summary takes the place of Trade
    // until the button is enabled.
    case TradeType:
        (TradeRadioButton->isEnabled() ? TradeRadioButton : SummaryRadioButton)->setChecked(true);
        break;
    default:
        break;
    }
    // Only the exact text TRUE ticks the box; a missing entry reads as FALSE and unticks it.
    InsuranceValuesCheckBox->setChecked(
        options.readString(OptionsSection, "InsuranceValuesCheckBox", "FALSE") == "TRUE");
}

// ---- Opening and closing ----------------------------------------------------------------------

bool TForm_ValPrint::isPrintingSource()
{
    // More than a question: the shared value table is closed, pointed at the claim's folder and
    // reopened, and on success it is left on the row of SourceID. PrintValuationHeader and
    // printBuildingDescription read that row later, so nothing may move the table while the report
    // runs.
    db::Dataset &value = *core::ValueTable;
    raiseOnFailure(core::CloseTableGuarded(&value, Context));
    value.setDatabaseName(files::toPath(core::GetClaimFolder()));
    value.setTableName("Value.db");
    raiseOnFailure(core::OpenTableGuarded(&value, Context));
    // Without its row the table stands on another valuation, whose lines and totals are not this one's.
    if (!value.findKey({SourceID})) {
        std::cerr << "Valuation " << SourceID << " is not in Value.DB: it is not printed\n";
        return false;
    }
    return CheckValuationSource(2, value, SourceCheck::Silent);
}

void TForm_ValPrint::OpenTables()
{
    // The page footer steps this counter. At 1, PrintPageHeader leaves the heading to the report
    // body, which prints the full one; from page 2 on it prints the continued heading.
    m_pageCounter = 1;
    m_unprintable = false;
    if (!isPrintingSource()) {
        // Set before any work table is opened, so CloseTables has nothing to undo and returns at
        // once as well.
        m_unprintable = true;
        return;
    }
    // An engine that already exists is borrowed, and m_engine stays out of it. Only one made here
    // is owned by the form, and ownership decides whether CloseTables writes back and frees it.
    if (VCostForm1 == nullptr) {
        m_engine = std::make_unique<TVCostForm1>();
        VCostForm1 = m_engine.get();
    }
    engine().FSilent = true;

    m_claimId = core::ClaimTable->fieldByName("ClaimId").asInteger();
    m_claimFolder = core::GetClaimFolder();
    m_key = SourceID;
    // The choice is taken once, so the table fill, the headings and the totals agree for the whole
    // run even if a button changes meanwhile.
    m_reportType = SummaryRadioButton->isChecked() ? SummaryType
        : DetailedRadioButton->isChecked()         ? DetailedType
                                                   : TradeType;

    // A borrowed engine may still hold another valuation, so it is reset before it gets this
    // claim's folder and key.
    engine().Reset();
    engine().SetDatabaseName(m_claimFolder);
    engine().SetDatabasekey(m_key);

    ClaimsTable.close();
    ClaimsTable.setDatabaseName(files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias)));
    ClaimsTable.setTableName("CLAIMS.DB");
    ClaimsTable.open();
    // The table ends on the claim's own row or, when the lookup finds nothing or throws, on the
    // first one.
    try {
        if (!ClaimsTable.findKey({m_claimId}))
            ClaimsTable.first();
    } catch (const platform::Error &) {
        ClaimsTable.first();
    }

    // Both work tables are emptied before either is filled, so a failed fill never prints the lines
    // another valuation left in them; a fill failure ends the entry.
    RptXXXTable.close();
    RptXXXTable.setDatabaseName(files::toPath(m_claimFolder));
    RptXXXTable.setTableName("RPTXXX01.DB");
    RptXXXTable.setOpenMode(db::OpenMode::Exclusive);
    RptXXXTable.open();
    // The loop has no step of its own: deleting a record brings the next one under the cursor,
    // until the table is empty.
    for (RptXXXTable.first(); !RptXXXTable.isEmpty();)
        RptXXXTable.deleteRecord();
    ReportTempTable.close();
    ReportTempTable.setDatabaseName(files::toPath(m_claimFolder));
    ReportTempTable.setTableName("STRPTTMP.DB");
    ReportTempTable.open();
    for (ReportTempTable.first(); !ReportTempTable.isEmpty();)
        ReportTempTable.deleteRecord();
    // Only the component table is filled here. RptXXXTable stays empty until fillItemTable loads
    // it for one group at a time.
    if (m_reportType == TradeType)
        fillTradeTable();
    else
        fillComponentTable();
    ReportTempTable.first();
    m_group = ComponentGroup;
}

// Copies the engine's components into the work table, one record each. Positions run from 1 to
// count inclusive, unlike the additions and built-ins of fillItemTable, which count from 0.
void TForm_ValPrint::fillComponentTable()
{
    TVCostForm1 &cost = engine();
    const int count = cost.GetTotalComponentCount();
    for (int position = 1; position <= count; ++position) {
        // Components that cost exactly zero are left out of the report.
        if (cost.GetComponentCostByPos(position) == 0)
            continue;
        ReportTempTable.append();
        ReportTempTable.fieldByName("ComponentName").setAsString(cost.GetComponentNameByPos(position));
        std::string description = cost.GetComponentText(position);
        // The factor is added only for a component that is no extra, and only when it is above
        // zero. A factor of 12.5 puts "Component Adjustment Factor: 12.5%." on a line of its own
        // under the description.
        if (ChkBox_BaseAdj->isChecked() && cost.ExtraFromPos(position) == TVCostForm1::NoExtra) {
            const double factor = cost.GetComponentAdjFactorByPos(position);
            if (factor > 0)
                description += "\r\nComponent Adjustment Factor: " + text::FloatToStr(factor) + "%.";
        }
        SetMemoFieldText(ReportTempTable, "ComponentText", description);
        // The cost is stored as the text the engine formatted, and the printer shows it unchanged.
        ReportTempTable.fieldByName("ComponentCost").setAsString(cost.GetComponentCostTextByPos(position));
        ReportTempTable.post();
    }
}

// Trades go into the same three fields as components, so DBTablePrinter1 prints either kind
// without knowing which. No trade is skipped for a zero value.
void TForm_ValPrint::fillTradeTable()
{
    TVCostForm1 &cost = engine();
    const int count = cost.GetTradeCount();
    for (int trade = 1; trade <= count; ++trade) {
        ReportTempTable.append();
        ReportTempTable.fieldByName("ComponentName").setAsString(cost.GetTradeSpecifierText(trade));
        SetMemoFieldText(ReportTempTable, "ComponentText", cost.GetTradeDescription(trade));
        ReportTempTable.fieldByName("ComponentCost").setAsString(cost.GetTradeValueText(trade));
        ReportTempTable.post();
    }
}

// With a borrowed engine m_engine is empty, the pointers differ and VCostForm1 stays. With the
// form's own engine the pointer is cleared before the object goes, so nobody can reach it
// afterwards.
void TForm_ValPrint::freeEngine()
{
    if (VCostForm1 == m_engine.get())
        VCostForm1 = nullptr;
    m_engine.reset();
}

void TForm_ValPrint::CloseTables()
{
    if (m_unprintable)
        return;
    // The first failure shows its box and skips the rest of the block, the write-back included.
    // The engine is still freed after it.
    try {
        ReportTempTable.close();
        // Our exclusive open is a lock of its own: the next valuation of the same report opens it again.
        RptXXXTable.close();
        raiseOnFailure(core::CloseTableGuarded(&ClaimsTable, Context));
        // Only an engine made by this form is written back; a borrowed one is left to its owner.
        if (m_engine)
            m_engine->WriteBack();
    } catch (const std::exception &error) {
        showErrorBox(std::string("Unexpected Exception:  ") + error.what());
    }
    freeEngine();
}

// ---- Pages ------------------------------------------------------------------------------------

void TForm_ValPrint::PrintPageHeader(report::Canvas &report)
{
    if (m_unprintable)
        return;
    // The margins come first because the widths below are worked out from them. On an 8.5-inch
    // page 7.0 inches are printable, which leaves 7.0 - 2.0 - 1.5 = 3.5 inches for component
    // descriptions and 7.0 - 1.5 - 0.5 = 5.0 for item descriptions.
    printing::SetReportMargins(report, TopMargin, BottomMargin, SideMargin, SideMargin);
    const double printable = report.pageWidth() - report.marginLeft() - report.marginRight();
    DBTablePrinter1.columns[1].width = printable - NameWidth - CostWidth;
    DBTablePrinter3.columns[1].width = printable - NameWidth - CostWidth;
    DBTablePrinter2.columns[1].width = printable - CostWidth - ItemWidth;
    report.home();
    if (m_pageCounter > 1)
        PrintValuationHeader(report, true);
}

void TForm_ValPrint::PrintPageFooter(report::Canvas &report)
{
    if (m_unprintable)
        return;
    ReportShell1PageFooter(report);
}

void TForm_ValPrint::PrintBody(report::Canvas &report)
{
    if (m_unprintable)
        return;
    ReportShell1.execute(report);
    report.setPen(blackPen(ThinRuleWidth));
}

void TForm_ValPrint::PrintValuationHeader(report::Canvas &report, bool continued)
{
    // A page break can bring this heading in between two table rows, so font, tabs and bold must
    // come back as they were. Bold is kept apart from the pushed font and set again last.
    const bool bold = report.font().bold;
    report.pushFont();
    report.pushTabs();
    // Failures are shown and held here, so the pops below match the pushes and a broken heading
    // does not upset the rows that follow.
    try {
        report.home();
        report.clearTabs();
        report.setFont("Arial", 20);
        report.adjustLine();
        report.setPen(blackPen(ThinRuleWidth));
        report.setTabs(report::TabSet().add(
            printableRight(report) - report.marginLeft(), Justify::Center, BoxLine::All, TitleMargin, TitleShade));
        static const char *const titles[] = {
            "Building Valuation Summary Report", "Building Valuation Report", "Building Valuation Trade Report"};
        // The body's rows print on white (ReportShell1BodyBefore); the title of a continued page
        // comes after them and must stay on its bar's shade.
        const report::TextBackground background = report.textBackground();
        const QColor backgroundColor = report.textBackgroundColor();
        report.setTextBackground(report::TextBackground::Transparent);
        // "Building" and "Report" keep their tails off the bar's bottom line.
        report.setRoomUnderText(report::RuledRowRoom);
        // The clamp keeps the index inside the three titles whatever m_reportType holds.
        report.printTab(std::string(titles[std::clamp(m_reportType, 0, 2)]) + (continued ? " (Cont.)" : ""));
        report.setTextBackground(background, backgroundColor);
        report.newLine();
        report.setRoomUnderText(0);
        report.newLine();

        db::Dataset &value = *core::ValueTable;
        auto field = [&value](const char *name) { return value.fieldByName(name).asString(); };
        report.setFont("Arial", 10);
        report.adjustLine();
        // Four columns for two label and value pairs on each row: the owner's side in the first
        // two, the claim's side in the last two.
        report.setTabs(report::TabSet()
                           .add(1.5, Justify::Left)
                           .add(2.25, Justify::Left)
                           .add(1.25, Justify::Left)
                           .add(1.75, Justify::Right));
        printLabelled(report, "Property Owner:",
            printing::FormatPersonName(field("Owner First Name"), field("Owner Middle Initial"),
                field("Owner Last Name"), printing::NameOrder::FirstLast));
        printLabelled(report, "Policy Number:", ClaimsTable.fieldByName("PolicyNumber").asString());
        report.newLine();
        printLabelled(
            report, "Property Address:", withBlanksForControls(printing::ReadMemoText(value, "Property Street")));
        printLabelled(report, "Date:", dateText(value.fieldByName("Date Of Appraisal")));
        report.newLine();
        // The empty label keeps city, state and zip under the street in the value column.
        printLabelled(report, "",
            printing::FormatCityStateZip(field("Property City"), field("Property State"), field("Property Zip")));
        printLabelled(report, "Appraiser:",
            printing::FormatPersonName(ClaimsTable.fieldByName("ADJFirstName").asString(),
                ClaimsTable.fieldByName("ADJInitial").asString(), ClaimsTable.fieldByName("ADJLastName").asString(),
                printing::NameOrder::FirstLast));
        report.newLine();
        // The first user-defined field wins; the second is printed only when the first is blank.
        printLabelled(report, "Phone Number:",
            core::IsBlank(field("User Defined 1")) ? field("User Defined 2") : field("User Defined 1"));
        printLabelled(report, "Phone Number:", ClaimsTable.fieldByName("AdjCompanyPhone").asString());
        report.newLine();
        report.newLine();

        // A continued page closes its heading with a rule; the building description appears only
        // under the first one.
        if (continued)
            drawRule(report, RuleWidth);
        else
            printBuildingDescription(report);
    } catch (const std::exception &error) {
        showErrorBox(std::string("Unexpected Exception:  ") + error.what());
    }
    report.popTabs();
    report.popFont();
    report.setBold(bold);
}

void TForm_ValPrint::printBuildingDescription(report::Canvas &report)
{
    db::Dataset &value = *core::ValueTable;
    auto field = [&value](const char *name) { return value.fieldByName(name).asString(); };
    printSectionHeading(report, "Building Description");
    report.setFont("Arial", 10);
    // The first column as wide as its longest label ("Wall Height:" in bold) and a gap; the
    // second narrower by as much, so that the third starts where it always did.
    report.setTabs(report::TabSet()
                       .add(DescriptionLabelWidth, Justify::Left)
                       .add(DescriptionThirdColumn - DescriptionLabelWidth, Justify::Left)
                       .add(1.05, Justify::Left)
                       .add(0.75, Justify::Right));
    // The second column is 4.95 - 0.95 = 4.0 inches wide.
    report.newLine();
    printLabelled(report, "Category:", field("CategoryDescription"));
    printLabelledFigure(report, "Stories:", field("Building Stories"));
    report.newLine();
    printLabelled(report, "Type:", field("TypeDescription"));
    printLabelledFigure(report, "Year Built:", field("Building Year Built"));
    report.newLine();
    // A class of "All" says nothing about the building, so its row is dropped and the rows below
    // move up.
    if (field("ClassDescription") != "All") {
        printLabelled(report, "Sub-Type:", field("ClassDescription"));
        report.newLine();
    }
    TVCostForm1 &cost = engine();
    // Where the area is per unit, the unit count follows it: "900 Sq. Ft. (8 Units)".
    if (cost.GetAreaIsPerUnit())
        printLabelledFigure(
            report, "Avg Unit:", field("Building Area") + " Sq. Ft." + " (" + field("Building Units") + " Units)");
    else
        printLabelledFigure(report, "Area:", field("Building Area") + " Sq. Ft.");
    printLabelledFigure(report, "Economic Age:", field("Building Economic Age"));
    report.newLine();
    const double baseWallHeight = cost.GetBaseWallHeight();
    // Without a base wall height the row is left out. The height printed is the building's own
    // story height, and an asterisk marks it when it differs from the base: with a base of 8 feet,
    // a story of 9 is marked and one of 8 is not.
    if (baseWallHeight > 0) {
        const double storyHeight = value.fieldByName("Building Story Height").asFloat();
        printLabelledFigure(
            report, "Wall Height:", FormatFeetInches(storyHeight) + (baseWallHeight != storyHeight ? "*" : ""));
        report.newLine();
    }
}

// ---- The report shell -------------------------------------------------------------------------

void TForm_ValPrint::ReportShell1ReportBefore(report::Canvas &report)
{
    // Must run before the first item table prints, because the footers of that table restore this
    // saved font.
    report.setFont("Arial", 10);
    report.setBold(true);
    report.saveFont(SavedBoldFont);
}

void TForm_ValPrint::ReportShell1ReportHeader(report::Canvas &report)
{
    PrintValuationHeader(report, false);
}

// Loads one item group into the table that both groups share, replacing the rows of the group
// before. With no items it returns early, and m_groupHasRows then keeps the old rows from being
// printed.
void TForm_ValPrint::fillItemTable(int group)
{
    TVCostForm1 &cost = engine();
    const int count = group == AddonGroup ? cost.GetAddonCount() : cost.GetBuiltinCount();
    m_groupHasRows = count > 0;
    if (!m_groupHasRows)
        return;
    DBTablePrinter2.bodyHeader =
        group == AddonGroup ? "Construction Additions to the Building" : "Building Systems and Equipment";
    for (RptXXXTable.first(); !RptXXXTable.isEmpty();)
        RptXXXTable.deleteRecord();
    for (int item = 0; item < count; ++item) {
        raiseOnFailure(core::InsertTableGuarded(&RptXXXTable, Context));
        SetMemoFieldText(RptXXXTable, "Description",
            group == AddonGroup ? cost.GetAddonExpandedText(item) : cost.GetBuiltinExpandedText(item));
        // Kept as a number here; DBTablePrinter2 formats it when the row prints, 1234.5 as
        // $1,234.50.
        RptXXXTable.fieldByName("Cost").setAsFloat(
            group == AddonGroup ? cost.GetAddonCost(item) : cost.GetBuiltinCost(item));
        raiseOnFailure(core::PostTableGuarded(&RptXXXTable, Context));
    }
}

void TForm_ValPrint::ReportShell1GroupBefore(report::Canvas &report)
{
    try {
        // The left margin is set by PrintPageHeader, so the tables' start can only be fixed here
        // and not in the constructor.
        if (m_group == ComponentGroup) {
            DBTablePrinter1.bodyHeader = m_reportType == TradeType ? TradeHeading : ComponentHeading;
            DBTablePrinter3.bodyHeader = ComponentHeading;
            DBTablePrinter1.startX = report.marginLeft();
            DBTablePrinter3.startX = report.marginLeft();
            m_groupHasRows = true;
        } else {
            // Each item group starts with no heading and with numbering at 1; fillItemTable sets
            // the heading only when there are rows.
            DBTablePrinter2.bodyHeader.clear();
            m_itemCounter = 1;
            // A failed fill ends the entry: the table would still hold the previous group's rows.
            fillItemTable(m_group);
            DBTablePrinter2.startX = report.marginLeft();
            if (m_group == BuiltinGroup && m_groupHasRows)
                report.newLine();
        }
        if (m_groupHasRows) {
            // The footer of the previous item table leaves bold on, so plain type is set again
            // before the rows.
            report.setBold(false);
            report.setFont("Arial", 10);
            report.newLine();
        }
    } catch (const std::exception &error) {
        showErrorBox(
            std::string("Unexpected exception in TValuationPrintForm.ReportShell1GroupBefore\r\n") + error.what());
        throw;
    }
}

void TForm_ValPrint::ReportShell1BodyBefore(report::Canvas &report)
{
    report.setTextBackground(report::TextBackground::Opaque, Qt::white);
    report.setPen(blackPen(ThinRuleWidth));
    report.setBrush(report::Brush());
}

void TForm_ValPrint::ReportShell1DetailBefore(report::Canvas &report)
{
    reportingFailures("Unexpected exception in TValuationPrintForm.ReportShell1DetailBefore\r\n", [&] {
        // A trade report prints its whole content in the first group. The item groups are still
        // loaded for it but print nothing here.
        if (m_group == ComponentGroup)
            (m_reportType == SummaryType ? DBTablePrinter3 : DBTablePrinter1).print(report);
        else if (m_groupHasRows && m_reportType != TradeType)
            DBTablePrinter2.print(report);
    });
}

void TForm_ValPrint::ReportShell1GroupFooter(report::Canvas &report)
{
    // Printed after the last group whether or not that group had rows, so the totals close every
    // report that gets this far.
    if (m_group == BuiltinGroup)
        printTotals(report);
}

bool TForm_ValPrint::ReportShell1GroupAfter(report::Canvas &)
{
    // Steps first and then tests: the group goes 0, 1, 2, and reaching 3 ends the report.
    ++m_group;
    return m_group < GroupCount;
}

void TForm_ValPrint::printTotalRow(report::Canvas &report, const std::string &label, const std::string &value)
{
    printLabelledFigure(report, label, value);
    report.newLine();
}

void TForm_ValPrint::printTotals(report::Canvas &report)
{
    const bool insurance = InsuranceValuesCheckBox->isChecked();
    const double needed = insurance ? TotalsHeightWithInsurance : TotalsHeight;
    const double bottom = report.pageHeight() - report.marginBottom();
    const double right = printableRight(report);
    const report::TabSet tabs = report::TabSet()
                                    .addAt(right - TotalsLabelOffset, TotalsLabelWidth, Justify::Right)
                                    .addAt(right - TotalsValueOffset, TotalsValueWidth, Justify::Right);
    // On an 11-inch page the body ends at 11 - 1.25 = 9.75 inches, so the block starts at 8.25
    // with insurance values and at 8.75 without. If the rows have already passed that point, the
    // block moves to a new page instead of printing over them.
    if (bottom - report.lineTop() < needed)
        report.newPage();
    report.setTabs(tabs);
    // The block sits at the foot of the page, whatever the tables left free above it.
    report.setLineTop(bottom - needed);

    TVCostForm1 &cost = engine();
    const bool perUnit = cost.GetAreaIsPerUnit();
    report.setFont("Arial", 10);
    report.newLine();
    drawRule(report, RuleWidth);
    report.setTabs(tabs);
    // The rules follow the rows straight under: "Replacement" and "Depreciation (20.00 %)" keep
    // their tails off them.
    report.setRoomUnderText(report::RuledRowRoom);
    printTotalRow(
        report, insurance ? "Replacement Value:" : "Total Building Estimated Value:", cost.GetTotalValuationText());
    // Four wordings for the same engine figure: insurance decides between replacement and
    // estimated value, and the per-unit flag between average unit and whole building.
    const char *squareFootLabel = insurance
        ? (perUnit ? "Average Unit Replacement Sq. Ft Value:" : "Replacement Sq. Ft. Value:")
        : (perUnit ? "Average Unit Estimated Sq. Ft. Value:" : "Total Building Estimated Sq. Ft. Value:");
    printTotalRow(report, squareFootLabel, cost.GetTotalSFValuationText());
    if (insurance) {
        drawRule(report, ThinRuleWidth);
        printTotalRow(
            report, text::Format("Depreciation (%f %%):", {cost.GetDepreciationPercent()}), cost.GetDepreciationText());
        drawRule(report, ThinRuleWidth);
        printTotalRow(report, "Actual Cash Value:", cost.GetDepreciatedValuationText());
        printTotalRow(report, "Actual Cash Sq. Ft. Value:", cost.GetDepreciatedSFValuationText());
    }
    drawRule(report, RuleWidth);
    // Back to none, since the extra room would also apply to whatever prints after the block.
    report.setRoomUnderText(0);
    report.setBold(false);
}

void TForm_ValPrint::ReportShell1PageFooter(report::Canvas &report)
{
    // Runs at the end of every page, often in the middle of a table, so the font and bold are
    // restored for the rows that go on.
    const bool bold = report.font().bold;
    report.pushFont();
    try {
        // The text is read and completed before anything is drawn, so a failure leaves the footer
        // blank instead of half printed. Only the first %s is replaced, by the first four
        // characters of the data year.
        std::string disclaimer = readWholeFile(
            files::resolvePath(files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias)), DisclaimerFile));
        // The year goes in as text: the file's other characters are never a format.
        if (const std::size_t place = disclaimer.find("%s"); place != std::string::npos)
            disclaimer.replace(place, 2, engine().GetDataYear().substr(0, 4));
        report.setX(report.marginLeft());
        // On an 11-inch page this is 11 - 1.25 + 0.25 = 10 inches from the top, inside the bottom
        // margin and clear of the body.
        report.setLineTop(report.pageHeight() - report.marginBottom() + DisclaimerGap);
        drawRule(report, RuleWidth);
        // Regular whatever the page left behind: the totals block ends bold on the last page.
        report.setFont("Arial", 8);
        report.setBold(false);
        report::MemoBuffer memo(disclaimer);
        memo.setJustify(Justify::Block);
        memo.setPrintStart(report.marginLeft());
        memo.setPrintEnd(printableRight(report));
        report.printMemo(memo, 0, report::MemoTabs::Without);
    } catch (const std::exception &error) {
        showErrorBox(std::string("Unexpected Exception:  ") + error.what());
    }
    report.popFont();
    report.setBold(bold);
    // Counted even when the disclaimer failed, or the next page would be taken for the first and
    // lose its continued heading.
    ++m_pageCounter;
}

// ---- Table-printer events ---------------------------------------------------------------------

void TForm_ValPrint::DBTablePrinter1InitTable()
{
    ReportTempTable.first();
}

bool TForm_ValPrint::DBTablePrinter1GetNextRow(report::Canvas &report)
{
    // Measured to the paper's edge and not to the bottom margin: with 1.25 inches of margin, the
    // 1.5 needed leaves 0.25 inch of body. On an 11-inch page the break comes once a row ends
    // below 9.5 inches. The test runs after the last row too, so the footer may open a new page.
    if (report.pageHeight() - report.lineTop() < RowRoomNeeded)
        report.newPage();
    ReportTempTable.next();
    return !ReportTempTable.eof();
}

void TForm_ValPrint::DBTablePrinter2InitTable()
{
    RptXXXTable.first();
}

bool TForm_ValPrint::DBTablePrinter2GetNextRow(report::Canvas &report)
{
    if (report.pageHeight() - report.lineTop() < RowRoomNeeded)
        report.newPage();
    RptXXXTable.next();
    return !RptXXXTable.eof();
}

void TForm_ValPrint::DBTablePrinter1BodyFooterBefore()
{
    reportingFailures("Unexpected Exception:  ", [this] {
        // Both component printers get the same text, as only one of them prints. A trade report
        // shows the total of the whole valuation here because no item groups follow it.
        TVCostForm1 &cost = engine();
        const std::string footer = m_reportType == TradeType
            ? "Total:  " + cost.GetTotalValuationText()
            : "Total Components Value:  " + cost.GetTotalComponentValueText();
        DBTablePrinter1.bodyFooter = footer;
        DBTablePrinter3.bodyFooter = footer;
    });
}

void TForm_ValPrint::DBTablePrinter2BodyFooterBefore()
{
    reportingFailures("Unexpected Exception:  ", [this] {
        DBTablePrinter2.bodyFooter.clear();
        // Leaving the footer empty makes printFooter print nothing for a group without rows.
        if (!m_groupHasRows)
            return;
        if (m_group == AddonGroup)
            DBTablePrinter2.bodyFooter = "Total Construction Additions:  " + engine().GetTotalAddonValueText();
        else if (m_group == BuiltinGroup)
            DBTablePrinter2.bodyFooter =
                "Total Building Systems and Equipment:  " + engine().GetTotalBuiltinValueText();
    });
}

void TForm_ValPrint::DBTablePrinter2CostAddTotal()
{
    // Only the item number is counted here; the totals in the footers come from the engine.
    ++m_itemCounter;
}

} // namespace valuation
