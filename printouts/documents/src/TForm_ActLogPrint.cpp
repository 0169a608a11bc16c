/*
 * Prints a claim's activity log as a framed table with a ruled line under each entry, either with
 * eight quantity columns and a priced totals box or with dates and descriptions only. OpenTables
 * opens the invoice settings, which supply the rates, and the log rows; PrintBody then walks the
 * rows and adds up the billable quantities. Each page begins with PrintTimeSheetHeading, which
 * draws the frame and sets m_width and the date tab that the row printing relies on.
 */
#include "TForm_ActLogPrint.h"

#include "InvoiceSettings.h"
#include "PrintoutHelpers.h"

#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <core/ProgInfo.h>
#include <files/IniFile.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <report/MemoBuffer.h>
#include <text/Errors.h>
#include <text/Format.h>

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace documents {

namespace {

using report::BoxLine;
using report::Justify;

constexpr double LogDateWidth = 0.8; // inches
// Just beyond the date column, whose right line is at 0.8, so the text does not touch that line.
constexpr double TextIndent = 0.82; // inches from the left margin
// The description's text and the figures end this far inside their column's right line: a text
// laid out to the line itself runs into it.
constexpr double TextClearance = 0.03; // inches
constexpr double LogFrameTop = 0.5; // inches below the top margin
constexpr double FrameBottomGap = 0.1; // inches above the bottom margin
constexpr double NewPageGap = 0.3; // a row starting below this far above the bottom margin goes over
constexpr double TotalsHeight = 2.0; // inches
// The box's height of 2.0 plus the 0.1 by which the frame ends above the bottom margin, so the box
// stays inside the frame.
constexpr double LogTotalsRoom = 2.1; // inches the totals need above the bottom margin
constexpr double TotalsTopOnNewPage = 1.45; // inches below the top margin
constexpr double TotalsLeft = 1.8; // inches right of the device's unprintable left edge
constexpr double RuleLift = 0.02; // inches
constexpr int TotalsBoxMargin = 5; // hundredths of an inch
// A text too long for the page is cut to leave this many lines.
constexpr int LinesKeptFree = 8;
constexpr int LogHeadingShade = 20; // percent

// One quantity column of the full format: its field, where its decimal point sits (inches right of
// the left margin before the shift) and its number format.
struct QuantityColumn
{
    const char *field;
    double point;
    text::TFloatFormat format;
    int precision;
    int decimals;
};

// The position in this table is also the index into the totals and, plus one, into ColumnBorders.
// Reordering it means reordering the enum and the borders too.
constexpr std::array<QuantityColumn, 8> QuantityColumns{{
    {"Hours", 1.05, text::ffFixed, 7, 2},
    {"Miles", 1.5, text::ffFixed, 4, 2},
    {"Photos", 2.05, text::ffNumber, 4, 0},
    {"Phone", 2.41, text::ffNumber, 4, 2},
    {"Tolls", 2.95, text::ffNumber, 5, 2},
    {"Parking", 3.5, text::ffNumber, 5, 2},
    {"Official Reports", 4.25, text::ffNumber, 6, 2},
    {"Other", 4.99, text::ffNumber, 7, 2},
}};

// The column borders of the full format, right of the left margin before the shift: the
// description's right line, then each quantity's; the frame closes the last quantity.
constexpr std::array<double, 8> ColumnBorders{0.6, 1.25, 1.7, 2.05, 2.6, 3.15, 3.7, 4.45};

// Names the slots of the totals that printQuantities fills by column position, hence the same
// order as QuantityColumns.
enum Quantity { Hours, Miles, Photos, Phone, Tolls, Parking, OfficialReports, Other };

std::string currency(double value, int precision, int decimals)
{
    return text::FloatToStrF(value, text::ffCurrency, precision, decimals);
}

} // namespace

// A new form starts with the comments printed and the full format chosen, until LoadOptions sets
// the boxes otherwise.
TForm_ActLogPrint::TForm_ActLogPrint(QWidget *parent)
    : printing::TForm_PLVPrint(parent)
    , CB_Print(new QCheckBox(QStringLiteral("Print All Selected Additional Comments"), this))
    , CB_2Col(new QCheckBox(QStringLiteral("Only Print Dates and Activity Descriptions (2 Column Report)"), this))
{
    setObjectName(QStringLiteral("Form_ActLogPrint"));
    CB_Print->setObjectName(QStringLiteral("CB_Print"));
    CB_2Col->setObjectName(QStringLiteral("CB_2Col"));
    CB_Print->setChecked(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Options for Activity Log Summary Printing"), this));
    layout->addWidget(CB_Print);
    layout->addWidget(CB_2Col);
}

TForm_ActLogPrint::~TForm_ActLogPrint() = default;

// Stores both boxes as TRUE or FALSE in an ini text inside the given field. The keys must stay as
// they are for LoadOptions to find saved choices.
void TForm_ActLogPrint::SaveOptions(db::Field blobField)
{
    files::IniText options;
    options.writeString(PlvOptionsSection, "CB_Print", CB_Print->isChecked() ? "TRUE" : "FALSE");
    options.writeString(PlvOptionsSection, "CB_2Col", CB_2Col->isChecked() ? "TRUE" : "FALSE");
    blobField.setBytes(options.bytes());
}

// Only the exact text TRUE ticks a box. A missing key counts as FALSE, so it also clears CB_Print,
// which the constructor had ticked.
void TForm_ActLogPrint::LoadOptions(db::Field blobField)
{
    const files::IniText options = files::IniText::parse(blobField.asBytes());
    CB_Print->setChecked(options.readString(PlvOptionsSection, "CB_Print", "FALSE") == "TRUE");
    CB_2Col->setChecked(options.readString(PlvOptionsSection, "CB_2Col", "FALSE") == "TRUE");
}

void TForm_ActLogPrint::OpenTables()
{
    OpenInvoiceSettings(Table_MTInv);
    Table_TS.setDatabaseName(files::toPath(core::GetClaimFolder()));
    Table_TS.setTableName("MTTS.DB");
    // The rows are printed in the order this index gives; PrintBody does no sorting of its own.
    Table_TS.setIndexName("MtDate");
    // The guarded open answers true on failure, which is then raised to the caller.
    if (core::OpenTableGuarded(&Table_TS, core::GeneralDatabaseException))
        core::RaiseGuardedFailure();
}

void TForm_ActLogPrint::CloseTables()
{
    if (core::CloseTableGuarded(&Table_TS, core::GeneralDatabaseException)
        || core::CloseTableGuarded(&Table_MTInv, core::GeneralDatabaseException))
        core::RaiseGuardedFailure();
}

void TForm_ActLogPrint::PrintTimeSheetHeading(report::Canvas &report, int pageNo)
{
    printing::SetReportMargins(report, PageMargin, PageMargin, PageMargin, PageMargin);
    // Taken after the margins are set, since it is derived from them. The column positions, the
    // row texts and the totals box all use it, so no row may be printed before the first heading.
    m_width = report.pageWidth() - (report.marginLeft() + report.marginRight());
    printing::PrintInsuredAdjusterBlock(report, printing::GetDateOfEstimate(nullptr));
    printing::PrintStandardFooter(report, "page " + std::to_string(pageNo), "ACT-1/" + core::GetVersionText());

    const double left = report.marginLeft();
    const double top = report.marginTop();
    report.gotoXY(0, top + 0.2);
    report.setFont("Arial", 12);
    report.printCenter("Employee Activity / Time Sheet", report.pageWidth() / 2);

    report.gotoXY(0, top + 0.45);
    report.setFont("Arial", 7);
    report.setBold(true);
    const auto heading = [&](double width) {
        return report::TabStop{width, Justify::Center, 0, BoxLine::All, LogHeadingShade};
    };
    report::TabSet columns;
    columns.addAt(left, LogDateWidth, Justify::Center, BoxLine::All, 0, LogHeadingShade);
    if (isTwoColumn()) {
        columns.add(heading(m_width - LogDateWidth));
        report.setTabs(columns);
        report.printTab("Date");
        report.printTab("Description of Activity");
    } else {
        // The eight fixed widths add up to 4.6 and the date takes 0.8, hence 5.4; the description
        // gets the rest, 2.1 of a 7.5 inch width. The fixed widths must match the gaps in
        // ColumnBorders, such as 1.25 - 0.6 = 0.65 for Hours.
        for (const double width : {m_width - 5.4, 0.65, 0.45, 0.35, 0.55, 0.55, 0.55, 0.75, 0.75})
            columns.add(heading(width));
        report.setTabs(columns);
        for (const char *title : {"Date", "Description of Activity", "Hours", "Miles", "Photos", "Phone", "Tolls",
                 "Parking", "Reports", "Other"})
            report.printTab(title);
    }

    report.setFont("Arial", 10);
    report.setBold(false);
    // The frame and the vertical lines run the full height of the page before any row is printed;
    // the rows are then written into it.
    const double frameTop = top + LogFrameTop;
    const double frameBottom = report.pageHeight() - (report.marginBottom() + FrameBottomGap);
    report.rectangle(left, frameTop, left + m_width, frameBottom);
    report.line(left + LogDateWidth, frameTop, left + LogDateWidth, frameBottom);
    if (!isTwoColumn()) {
        for (const double border : ColumnBorders)
            report.line(left + border + columnShift(), frameTop, left + border + columnShift(), frameBottom);
    }
    // Leaves a single tab over the date column. The rows print their date with it, while texts and
    // figures are placed by position.
    report.setTabs(report::TabSet().addAt(left, LogDateWidth, Justify::Center));
}

// Starts a page and raises the caller's page number. The two line feeds put the first row at the
// height it has on page one, where PrintBody feeds once after the heading and once more at the
// start of the row.
void TForm_ActLogPrint::continueOnNewPage(report::Canvas &report, int &page)
{
    report.newPage();
    ++page;
    PrintTimeSheetHeading(report, page);
    report.newLine();
    report.newLine();
}

void TForm_ActLogPrint::PrintBody(report::Canvas &report)
{
    report.resetDrawingTools();
    int page = 1;
    PrintTimeSheetHeading(report, page);
    report.newLine();

    // Starts at zero and gathers the billable rows across all pages.
    Quantities totals{};
    for (Table_TS.first(); !Table_TS.eof(); Table_TS.next()) {
        report.newLine();
        // On a page 11 inches high with a bottom margin of 0.5, a row starting below 10.2 goes to
        // the next page.
        if (report.y() > report.pageHeight() - (report.marginBottom() + NewPageGap))
            continueOnNewPage(report, page);
        report.printTab(Table_TS.fieldByName("Date").asString());
        // A row that is not billable shows its date and text but no quantities, and adds nothing
        // to the totals. The figures go before the text because the text may run over several
        // lines and moves the position down.
        if (!isTwoColumn() && Table_TS.fieldByName("Billable").asBoolean())
            printQuantities(report, totals);
        printRowText(report, page);
        // Drawn from the position the text ended at, so the line follows the height of the row.
        const double rule = report.y() - RuleLift;
        report.line(report.marginLeft(), rule, report.pageWidth() - report.marginRight(), rule);
    }
    // The two-column format gathers no quantities, so there are no totals to print.
    if (isTwoColumn())
        return;

    const double bottom = report.pageHeight() - report.marginBottom();
    // With the bottom margin at 10.5 the box still fits if the rows end at 8.4 or higher up.
    if (report.y() <= bottom - LogTotalsRoom) {
        PrintTimeSheetTotals(report, report.y(), totals);
        return;
    }
    if (report.y() < bottom - FrameBottomGap) {
        report.setBold(true);
        report.printXY(report.marginLeft() + TextIndent, report.y() + 0.25, "Total On Next Page");
        report.setBold(false);
    }
    // The box has a fixed place on its new page, so the line feeds of continueOnNewPage are not
    // needed here.
    report.newPage();
    ++page;
    PrintTimeSheetHeading(report, page);
    PrintTimeSheetTotals(report, report.marginTop() + TotalsTopOnNewPage, totals);
}

// Prints the current row's quantities on the present line and adds them to the totals. A value of
// 0 or less leaves its cell blank.
void TForm_ActLogPrint::printQuantities(report::Canvas &report, Quantities &totals)
{
    const double left = report.marginLeft() + columnShift();
    for (std::size_t column = 0; column < QuantityColumns.size(); ++column) {
        const QuantityColumn &quantity = QuantityColumns[column];
        const double value = Table_TS.fieldByName(quantity.field).asFloat();
        totals[column] += value;
        if (value <= 0)
            continue;
        const std::string figure = text::FloatToStrF(value, quantity.format, quantity.precision, quantity.decimals);
        // The decimal point stands where the column puts it unless the figure's fraction would
        // then reach the column's right line: then it moves left just enough, the same for
        // every figure of the column, since each has as many decimals.
        const double rightLine =
            column + 1 < ColumnBorders.size() ? left + ColumnBorders[column + 1] : report.marginLeft() + m_width;
        // For Hours the point belongs at 1.05 and the right line is at 1.25: a fraction 0.2 wide
        // allows 1.25 - 0.03 - 0.2 = 1.02, so the figure moves there. Photos has no decimals, so
        // its fraction counts as 0.
        const std::size_t point = figure.find('.');
        const double fraction = point == std::string::npos ? 0 : report.textWidth(figure.substr(point));
        report.printAligned(figure, std::min(left + quantity.point, rightLine - TextClearance - fraction));
    }
}

// The description, followed after a blank line by the comments when three things hold: the option
// is ticked, the row is marked for the notes and there is a comment.
std::string TForm_ActLogPrint::rowText()
{
    std::string text = Table_TS.fieldByName("Description").asText();
    const std::string comments = Table_TS.fieldByName("Comments").asText();
    if (CB_Print->isChecked() && Table_TS.fieldByName("Print in Notes").asBoolean() && !comments.empty())
        text += "\r\n\r\n" + comments;
    return text;
}

void TForm_ActLogPrint::printRowText(report::Canvas &report, int &page)
{
    report::MemoBuffer text(rowText());
    text.setPrintStart(report.marginLeft() + TextIndent);
    // The text may reach the frame in the two-column format but only the description's right line
    // in the full one.
    const double rightLine = report.marginLeft() + (isTwoColumn() ? m_width : ColumnBorders[0] + columnShift());
    text.setPrintEnd(rightLine - TextClearance);
    // A text that does not fit in the rest of the page moves over whole, and the date is printed
    // again beside it.
    if (report.memoLines(text) > report.linesLeft()) {
        continueOnNewPage(report, page);
        report.printTab(Table_TS.fieldByName("Date").asString());
    }
    // A text longer than a whole page is cut, without a mark, so that the row ends on this page.
    int lines = 0;
    // Checked after the possible page change. With 50 lines left the text is cut to 42, and at
    // least one line is printed however little room there is; 0 stands for the uncut text.
    if (report.memoLines(text) > report.linesLeft())
        lines = std::max(1, report.linesLeft() - LinesKeptFree);
    report.printMemo(text, lines, report::MemoTabs::Without);
}

// Draws the totals box at the given height and prices hours, miles and photographs with the rates
// from the invoice settings. The other charges are amounts of money already and are added as they
// are. PrintBody has to make sure that the box fits.
void TForm_ActLogPrint::PrintTimeSheetTotals(report::Canvas &report, double top, const Quantities &totals)
{
    const double hourly = InvoiceRate(Table_MTInv, "Hourly");
    const double mileage = InvoiceRate(Table_MTInv, "Mileage");
    const double photo = InvoiceRate(Table_MTInv, "Photo");
    const double left = report.marginLeft();

    report.rectangle(left, top, left + m_width, top + TotalsHeight);
    // The frame is drawn with the brush set before; the text that follows gets a clear background.
    report.setBrush(report::Brush{Qt::white, report::BrushStyle::Clear, {}});
    report.gotoXY(0, top + 0.2);
    report.setFont("Arial", 12);
    report.printCenter("Employee Activity / Time Sheet Totals", report.pageWidth() / 2);
    report.newLine();
    report.setFont("Arial", 10);

    const double columnsLeft = report.deviceBorders().left + TotalsLeft;
    report.setTabs(report::TabSet()
                       .addAt(columnsLeft, 1.1, Justify::Left)
                       .add(0.2, Justify::Left)
                       .add(0.75, Justify::Right)
                       .add(0.25, Justify::Center)
                       .add(0.75, Justify::Right)
                       .add(0.25, Justify::Center)
                       .add(1.0, Justify::Right));
    struct PricedRow
    {
        const char *label;
        double quantity;
        double rate;
        int amountPrecision;
    };
    const std::array<PricedRow, 3> priced{{
        {"Hours", totals[Hours], hourly, 9},
        {"Miles", totals[Miles], mileage, 7},
        {"Photographs", totals[Photos], photo, 7},
    }};
    double grandTotal = 0;
    // Quantity times rate, so 12.5 hours at 40 add 500 to the grand total. A row whose amount is
    // not above 0 is not shown.
    for (const PricedRow &row : priced) {
        const double amount = row.quantity * row.rate;
        grandTotal += amount;
        if (amount <= 0)
            continue;
        report.printTab(row.label);
        report.printTab(":");
        report.printFigure(text::FloatToStrF(row.quantity, text::ffNumber, 7, 2));
        report.printTab("@");
        report.printFigure(currency(row.rate, 7, 4));
        report.printTab("=");
        report.printFigure(currency(amount, row.amountPrecision, 2));
        report.newLine();
    }

    // A boxed row's cells reach `margin` (hundredths of an inch) beyond the columns on either side
    // and keep their text that far inside: the text stands where the rows above put theirs, clear
    // of the box's lines.
    const auto chargeColumns = [&](BoxLine label, BoxLine colon, BoxLine amount, int shade, int margin) {
        // A margin of 5 means 0.05 inches: the label cell starts that much further left and the
        // amount cell ends that much further right. The inner widths 1.1 + 0.2 + 3.0 make 4.3, the
        // same as the seven columns of the priced rows, so the amounts line up on the right.
        const double beyond = margin / 100.0;
        return report::TabSet()
            .addAt(columnsLeft - beyond, 1.1 + beyond, Justify::Left, label, margin, shade)
            .add(0.2, Justify::Left, colon, 0, shade)
            .add(3.0 + beyond, Justify::Right, amount, margin, shade);
    };
    report.setTabs(chargeColumns(BoxLine::None, BoxLine::None, BoxLine::None, 0, 0));
    const std::array<std::pair<const char *, double>, 5> charges{{
        {"Phone Charges", totals[Phone]},
        {"Tolls", totals[Tolls]},
        {"Parking Charges", totals[Parking]},
        {"Report Charges", totals[OfficialReports]},
        {"Other Charges", totals[Other]},
    }};
    for (const auto &[label, amount] : charges) {
        grandTotal += amount;
        if (amount <= 0)
            continue;
        report.printTab(label);
        report.printTab(":");
        report.printFigure(currency(amount, 7, 2));
        report.newLine();
    }

    report.newLine();
    const BoxLine topBottom = BoxLine::Top | BoxLine::Bottom;
    // The same columns again, now boxed and shaded; the inner cell has only top and bottom lines,
    // so the three form one bar.
    report.setTabs(chargeColumns(
        BoxLine::Left | topBottom, topBottom, BoxLine::Right | topBottom, LogHeadingShade, TotalsBoxMargin));
    report.setBold(true);
    report.printTab("Grand Totals");
    report.printTab(":");
    report.printFigure(currency(grandTotal, 7, 2));
    report.setBold(false);
    report.newLine();
}

} // namespace documents
