// The owner/contractor box and the policy box under it.
#include "printing/OwnerContractorBlocks.h"

#include "BlockDrawing.h"
#include "ClaimRow.h"
#include "printing/ReportBlocks.h"

#include <core/ClaimTables.h>

namespace printing {

namespace {

// Inches.
constexpr double OwnerLogoColumn = 0.9;
constexpr double OwnerLogoInset = 0.025;
constexpr double OwnerLogoSide = 0.625;
constexpr double LeftLabelWidth = 1.0;
constexpr double RightLabelWidth = 1.6;
constexpr double OwnerBoxHeight = 0.7;
constexpr double PolicyBoxHeight = 0.4;
// The policy box is drawn from here above the new top margin, so its top edge lies on the owner
// box's bottom edge.
constexpr double BoxGap = 0.01;
constexpr double BottomGrowth = 0.3;
constexpr double BlockPoints = 10;

// Both boxes share the columns; the policy box keeps the logo indent although it has no logo.
report::TabSet blockTabs(const report::Canvas &report)
{
    // With an 8.5 inch page, 0.5 inch margins and a logo, half is (8.5 - 1.9) / 2 = 3.3, so the
    // value columns get 2.3 and 1.7. Without a logo half is 3.75 and they get 2.75 and 2.15.
    const double logoColumn = core::CompanyLogo ? OwnerLogoColumn : 0.0;
    const double half = (report.pageWidth() - (report.marginRight() + logoColumn + report.marginLeft())) / 2;
    // Each label and its value column add up to half, so the right-hand pair starts at the middle
    // of the text area whatever the label widths are. A label width must stay below half or its
    // value column goes negative.
    return report::TabSet()
        .addAt(report.marginLeft() + logoColumn, LeftLabelWidth, report::Justify::Left, report::BoxLine::None,
            BlockCellMargin)
        .add(half - LeftLabelWidth, report::Justify::Left, report::BoxLine::None, BlockCellMargin)
        .add(RightLabelWidth, report::Justify::Left, report::BoxLine::None, BlockCellMargin)
        .add(half - RightLabelWidth, report::Justify::Left, report::BoxLine::None, BlockCellMargin);
}

void startBox(report::Canvas &report)
{
    setBlockFont(report, BlockPoints);
    report.clearTabs();
    report.setTabs(blockTabs(report));
}

std::string contractorPhone()
{
    // The extension is joined only when there is one: "555-0100" with "12" gives "555-0100 Ext
    // 12", without it the number stands alone.
    std::string phone = GetPhoneBookField("contractor", "Phone 1", 0);
    const std::string ext = GetPhoneBookField("contractor", "Ext 1", 0);
    if (!ext.empty())
        phone += " Ext " + ext;
    return phone;
}

std::vector<HeaderRow> ownerContractorRows()
{
    // The empty label in the third row makes the city line read as a continuation of LOCATION
    // above it.
    return {
        {{"OWNER", GetInsuredName(1, NameOrder::FirstLast)},
            HeaderCell{"CONTRACTOR", GetPhoneBookField("contractor", "Company", 0)}},
        {{"LOCATION", GetFieldLine(claimRow().fieldByName("Lstreet"), 0)},
            HeaderCell{"CONTRACTOR PHONE", contractorPhone()}},
        {{"", lossCityLine()}, HeaderCell{"ESTIMATOR NAME", GetPhoneBookPersonName("mt bool")}},
        {{"OUR JOB #", claimText("CLAIMNUMBER")}, HeaderCell{"ESTIMATE DATE", claimDateText("dinspected")}},
    };
}

std::vector<HeaderRow> policyRows()
{
    return {
        {{"POLICY #", claimText("PolicyNumber")}, HeaderCell{"DATE RECEIVED", claimText("DReceived")}},
        {{"CLAIM #", claimText("UsersClaimName")}, HeaderCell{"TYPE OF LOSS", GetLossTypeText()}},
    };
}

bool hasPolicyBox()
{
    // One of the two numbers is enough for the box; the other cell is then printed with its label
    // and no value.
    return !claimText("PolicyNumber").empty() || !claimText("UsersClaimName").empty();
}

} // namespace

void PrintOwnerContractorBlock(report::Canvas &report)
{
    // Read before anything is drawn: a claim that cannot be read leaves the page untouched.
    const std::vector<HeaderRow> rows = ownerContractorRows();

    const BlockStateGuard saved(report);
    startBox(report);
    const double left = report.marginLeft();
    const double top = report.marginTop();
    // The rectangle is given by its right and bottom edges, while the QRectF of the logo below
    // takes a width and a height.
    report.rectangle(left, top, report.pageWidth() - report.marginRight(), top + OwnerBoxHeight);
    if (core::CompanyLogo)
        report.stretchImage(
            *core::CompanyLogo, QRectF(left + OwnerLogoInset, top + OwnerLogoInset, OwnerLogoSide, OwnerLogoSide));
    printHeaderRows(report, left, top, rows);
    // This comes last because left and top were taken from the margins it changes. With a top
    // margin of 0.5 the box ends at 1.2 and the body starts at 1.21.
    moveBodyBelow(report, OwnerBoxHeight + BoxGap, BottomGrowth);
}

void PrintOwnerContractorPolicyBlock(report::Canvas &report)
{
    // The owner box has to come first: the policy box finds its place from the top margin that
    // call leaves behind.
    PrintOwnerContractorBlock(report);
    if (!hasPolicyBox())
        return;
    const std::vector<HeaderRow> rows = policyRows();

    const BlockStateGuard saved(report);
    startBox(report);
    const double left = report.marginLeft();
    // Continuing the example of a 0.5 margin: the margin is now 1.21, so the box runs from 1.20 to
    // 1.60.
    const double top = report.marginTop() - BoxGap;
    report.rectangle(left, top, report.pageWidth() - report.marginRight(), top + PolicyBoxHeight);
    printHeaderRows(report, left, top, rows);
    // The height alone is enough here, since the gap is already in the margin: 1.21 + 0.4 = 1.61,
    // again 0.01 below the box. The bottom growth is 0 because the owner box has already asked for
    // its 0.3.
    moveBodyBelow(report, PolicyBoxHeight, 0.0);
}

} // namespace printing
