// The page footer, the insured/adjuster header box and the report margins.
#include "printing/ReportBlocks.h"

#include "BlockDrawing.h"
#include "ClaimRow.h"
#include "printing/OwnerContractorBlocks.h"

#include <core/ClaimTables.h>
#include <core/ProgInfo.h>
#include <core/UserPrefs.h>

#include <algorithm>
#include <array>

namespace printing {

namespace {

// Footer, inches below the bottom margin.
constexpr double FooterTextInset = 0.01;
constexpr double FooterFirstBaseline = 0.35;
constexpr double FooterSecondBaseline = 0.45;
constexpr double FooterPoints = 10;
constexpr double FooterSmallPoints = 6;

// Header box, inches.
constexpr double HeaderBoxHeight = 1.2;
constexpr double HeaderBodyGap = 0.01;
constexpr double HeaderBottomGrowth = 0.3;
constexpr double HeaderLogoInset = 0.075;
// Inset and side take 1.075 inches, which must stay within both the 1.2 inch logo column and the
// 1.2 inch box height.
constexpr double HeaderLogoSide = 1.0;
constexpr double HeaderLogoColumn = 1.2;
constexpr double HeaderPoints = 10;
constexpr double HeaderPointsBesideLogo = 9;

// Only left is a position, measured from the page edge; the other three are widths.
struct HeaderColumns
{
    double left;
    double leftLabel;
    double rightLabel;
    double textWidth; // what the columns share
};

enum class CompanyChoice { Carrier, AdjustingCompany, Adjuster, Contractor };

struct CompanySource
{
    CompanyChoice choice;
    const char *phoneBookRole;
};

// The stored preference is an index into this table, so the order of the rows is part of the
// option's meaning. Reordering them, or inserting one before the end, makes saved options pick
// another company.
constexpr std::array<CompanySource, 4> CompanySources = {{
    {CompanyChoice::Carrier, "Carrier"},
    {CompanyChoice::AdjustingCompany, "AdjCompany"},
    {CompanyChoice::Adjuster, "Adjuster"},
    {CompanyChoice::Contractor, "Contractor"},
}};

const CompanySource &chosenCompany()
{
    // A value outside the four choices (a hand-edited option) falls back to the carrier.
    const int choice = core::GetUserPrefInt("Header-Choice-Address", 0);
    // The range is checked on the signed value before the cast, since -1 cast first would become a
    // huge index. So 2 gives the adjuster, while -1 and 4 both give row 0. The reference stays
    // valid because the table is a namespace constant.
    return CompanySources[choice >= 0 && choice < static_cast<int>(CompanySources.size())
            ? static_cast<std::size_t>(choice)
            : 0];
}

std::string adjusterName()
{
    const std::string first = claimText("ADJFirstName");
    const std::string last = claimText("ADJLastName");
    // With no first name the last name stands without a leading blank, unlike the adjuster case of
    // companyName, which keeps the blank.
    return first.empty() ? last : first + " " + last;
}

std::string companyName(CompanyChoice choice)
{
    switch (choice) {
    case CompanyChoice::Carrier:
        return claimText("Carrier");
    case CompanyChoice::AdjustingCompany:
        return claimText("AdjCompany");
    case CompanyChoice::Adjuster:
        // Always both parts with the blank between, as the header has printed it.
        return claimText("ADJFirstName") + " " + claimText("ADJLastName");
    case CompanyChoice::Contractor:
        return claimText("Contractor");
    }
    // Reached only by a value that is none of the enumerators; it gives the COMPANY row an empty
    // cell.
    return {};
}

std::string barcodeFieldName()
{
    // Option 2, which is also the default, has no case of its own: it shares the default branch
    // with values outside the list, so a bad option still names a field.
    switch (core::GetUserPrefInt("Barcode-FieldName", 2)) {
    case 0:
        return "ClaimNumber";
    case 1:
        return "PolicyNumber";
    default:
        return "UsersClaimName";
    }
}

void printClaimBarcode(report::Canvas &report, double footerTop)
{
    const std::string text = claimText(barcodeFieldName());
    // An empty field would give the start and stop characters alone, a symbol that reads as
    // nothing; a claim text with a character above 127 has no Code 39 form. The footer goes
    // without bars in both cases rather than failing the document.
    if (text.empty())
        return;
    const std::optional<double> width = report::Canvas::code39Width(text);
    if (!width)
        return;
    const double printableWidth = report.pageWidth() - report.marginLeft() - report.marginRight();
    // Half the symbol's width is taken back from the middle of the printable area. With margins of
    // 0.5, a printable width of 7.5 and a symbol of 2.5, left is 0.5 + 3.75 - 1.25 = 3.0.
    const double left = report.marginLeft() + (printableWidth / 2 - *width / 2);
    // The bar height is subtracted so that bars running down from this point end level with the
    // footer's first text line.
    report.printCode39(text, left, footerTop + FooterFirstBaseline - report::Canvas::Code39BarHeight);
}

HeaderColumns headerColumns(const report::Canvas &report, const std::optional<QImage> &logo)
{
    // On an 8.5 inch page with 0.5 inch margins the width is 7.5. A logo moves the columns to 1.7
    // and leaves them 6.3 to share, with narrower labels to match.
    const double width = report.pageWidth() - report.marginLeft() - report.marginRight();
    if (logo)
        return {report.marginLeft() + HeaderLogoColumn, 0.75, 1.3, width - HeaderLogoColumn};
    return {report.marginLeft(), 0.9, 1.4, width};
}

report::TabSet headerTabs(const HeaderColumns &columns)
{
    // Label and value fill one half on each side. For a shared width of 6.3, half is 3.15 and the
    // value columns are 2.4 and 1.85; for 7.5 they are 2.85 and 2.35.
    const double half = columns.textWidth / 2;
    return report::TabSet()
        .addAt(columns.left, columns.leftLabel, report::Justify::Left, report::BoxLine::None, BlockCellMargin)
        .add(half - columns.leftLabel, report::Justify::Left, report::BoxLine::None, BlockCellMargin)
        .add(columns.rightLabel, report::Justify::Left, report::BoxLine::None, BlockCellMargin)
        .add(half - columns.rightLabel, report::Justify::Left, report::BoxLine::None, BlockCellMargin);
}

// The rows of the box, top to bottom; a claim with a claimant has one more.
std::vector<HeaderRow> insuredAdjusterRows(std::string_view reportDate)
{
    // One choice drives both the name, read from the claim, and the address lines, read from the
    // phone book under the matching role, so the two cannot name different companies.
    const CompanySource &company = chosenCompany();
    // Party 4 is the claimant; an empty name means there is none and leaves the row out.
    const std::string claimant = GetInsuredName(4, NameOrder::FirstLast);
    const std::string location = GetFieldLine(claimRow().fieldByName("Lstreet"), 0);
    const std::string companyAddress = GetPhoneBookField(company.phoneBookRole, "Address 2", 0);
    const std::string companyCity = headerCityLine(GetPhoneBookField(company.phoneBookRole, "City 2", 0),
        GetPhoneBookField(company.phoneBookRole, "State 2", 0), GetPhoneBookField(company.phoneBookRole, "Zip 2", 0));
    const HeaderCell personCell = core::GetUserPrefInt("Header-Choice-PEorA", 0) != 0
        ? HeaderCell{"ESTIMATOR NAME", GetPhoneBookPersonName("MT Bool")}
        : HeaderCell{"ADJUSTER NAME", adjusterName()};

    // The left column has six cells, or seven with a claimant. Cells with an empty label continue
    // the one above: the city under LOCATION, the address and city under COMPANY.
    std::vector<HeaderCell> leftCells{{"INSURED", GetInsuredName(1, NameOrder::FirstLast)}};
    if (!claimant.empty())
        leftCells.push_back({"CLAIMANT", claimant});
    leftCells.push_back({"LOCATION", location});
    leftCells.push_back({"", lossCityLine()});
    leftCells.push_back({"COMPANY", companyName(company.choice)});
    leftCells.push_back({"", companyAddress});
    leftCells.push_back({"", companyCity});

    const std::vector<HeaderCell> rightCells{
        {"DATE OF REPORT", std::string(reportDate)},
        {"DATE OF LOSS", claimDateText("Dateofloss")},
        {"POLICY NUMBER", claimText("PolicyNumber")},
        {"CLAIM NUMBER", claimText("UsersClaimName")},
        {"OUR FILE NUMBER", claimText("ClaimNumber")},
        personCell,
    };

    std::vector<HeaderRow> rows;
    // The left column sets the number of rows, so it must be at least as long as the right one or
    // right cells would be lost. With a claimant, the seventh row has no right cell and gets
    // nullopt.
    for (std::size_t i = 0; i < leftCells.size(); ++i) {
        rows.push_back({leftCells[i], i < rightCells.size() ? std::optional(rightCells[i]) : std::nullopt});
    }
    return rows;
}

// Pairs a requested margin with its border and its setter, so that one loop can treat the four
// sides alike.
struct MarginRequest
{
    double requested; // 0: leave the margin as it is
    double border; // what the device cannot print on
    void (report::Canvas::*apply)(double);
};

} // namespace

void PrintStandardFooter(report::Canvas &report, std::string_view rightText, std::string_view leftText)
{
    // Font, tabs and bold are changed from here on, so the guard has to be set up before the first
    // of these calls.
    const BlockStateGuard saved(report);
    setBlockFont(report, FooterPoints);
    report.clearTabs();
    report.setBold(true);
    report.setFont("Arial", FooterSmallPoints);

    // The footer is placed from the bottom margin downwards, so it takes no room from the body,
    // and changing that margin moves the text and the barcode together.
    const double footerTop = report.pageHeight() - report.marginBottom();
    const double textLeft = report.marginLeft() + FooterTextInset;
    report.printXY(textLeft, footerTop + FooterFirstBaseline, core::GetCompanyName());
    report.printXY(textLeft, footerTop + FooterSecondBaseline, leftText);

    report.setFont("Arial", FooterPoints);
    // printRight is given only the right edge, so the line has to be set first; it is the same
    // line as the company name on the left.
    report.setY(footerTop + FooterFirstBaseline);
    report.printRight(rightText, report.pageWidth() - report.marginRight() - FooterTextInset);
    report.setBold(false);

    if (core::GetUserPrefBool("Barcode-Use", false))
        printClaimBarcode(report, footerTop);
}

void PrintReportHeaderBlock(report::Canvas &report, std::string_view reportDate)
{
    // Any value but 0 selects the owner/contractor box with its policy box, and reportDate is then
    // not printed.
    if (core::GetUserPrefInt("Header-Choice-Adjuster", 0) != 0)
        PrintOwnerContractorPolicyBlock(report);
    else
        PrintInsuredAdjusterBlock(report, reportDate);
}

void PrintInsuredAdjusterBlock(report::Canvas &report, std::string_view reportDate)
{
    // PrintReportHeaderBlock comes here only when the option is 0, so this branch serves callers
    // that ask for this block directly. They get the owner box without the policy box, and only
    // for the value 1.
    if (core::GetUserPrefInt("Header-Choice-Adjuster", 0) == 1) {
        PrintOwnerContractorBlock(report);
        return;
    }
    // Read before anything is drawn: a claim that cannot be read leaves the page untouched.
    const std::vector<HeaderRow> rows = insuredAdjusterRows(reportDate);

    const BlockStateGuard saved(report);
    const std::optional<QImage> &logo = core::CompanyLogo;
    // The smaller type goes with the narrower columns beside a logo; headerColumns makes its
    // choice on the same logo, so the two stay in step.
    setBlockFont(report, logo ? HeaderPointsBesideLogo : HeaderPoints);
    report.clearTabs();
    report.setTabs(headerTabs(headerColumns(report, logo)));

    const double left = report.marginLeft();
    const double top = report.marginTop();
    report.rectangle(left, top, report.pageWidth() - report.marginRight(), top + HeaderBoxHeight);
    if (logo)
        report.stretchImage(
            *logo, QRectF(left + HeaderLogoInset, top + HeaderLogoInset, HeaderLogoSide, HeaderLogoSide));

    printHeaderRows(report, left, top, rows);
    // The margins are moved only after the box and its rows are drawn from them. With a top margin
    // of 0.5 the box ends at 1.7 and the body begins at 1.71.
    moveBodyBelow(report, HeaderBoxHeight + HeaderBodyGap, HeaderBottomGrowth);
}

// Sets the margins that are not 0, raising each to at least the device border, and returns false
// when one had to be raised. A top of 0.1 on a device with a border of 0.25 becomes 0.25 and gives
// false; the other sides are still applied.
bool SetReportMargins(report::Canvas &report, double top, double bottom, double left, double right)
{
    const report::DeviceBorders &borders = report.deviceBorders();
    const std::array<MarginRequest, 4> requests = {{
        {top, borders.top, &report::Canvas::setMarginTop},
        {bottom, borders.bottom, &report::Canvas::setMarginBottom},
        {left, borders.left, &report::Canvas::setMarginLeft},
        {right, borders.right, &report::Canvas::setMarginRight},
    }};
    bool withinBorders = true;
    for (const MarginRequest &request : requests) {
        if (request.requested == 0)
            continue;
        const double margin = std::max(request.requested, request.border);
        // The exact comparison is sound because std::max returns one of its two arguments
        // unchanged. Keeping the old value in the condition means a later good margin cannot hide
        // an earlier raised one.
        withinBorders = withinBorders && margin == request.requested;
        (report.*request.apply)(margin);
    }
    // Called once, after the last setter, so that it sees the four margins together; it also runs
    // when the requests were all 0.
    report.resetSection();
    return withinBorders;
}

} // namespace printing
