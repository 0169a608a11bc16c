// The contractor estimate's cover page: the estimate's title and up to six framed blocks down the
// page, the building information with its diagram, insurance information, building valuation,
// the recap of the replacement-cost total, the comments taking what the others leave, and the
// vitals of the pricing.
#include "ContEstCoverPage.h"
#include "ContractorPrintShared.h"
#include "TForm_ContEstPrint.h"

#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>
#include <core/Coverages.h>
#include <core/IniData.h>
#include <core/Misc_Funcs.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <text/Format.h>

#include <algorithm>
#include <array>

namespace contractor {

namespace {

constexpr double ContentInset = 0.1; // inches
constexpr double ValueColumn = 1.6;
constexpr double AmountGap = 0.2; // recap amounts end this far left of the page's middle
constexpr int ValuationLines = 3;
// The valuation table's columns, from the left margin: headings centred, the description from
// its left, the figures to their right.
constexpr double DescriptionHeading = 1.75;
constexpr double FeetHeading = 3.825;
constexpr double CostHeading = 5.125;
constexpr double ValueHeading = 6.25;
constexpr double DescriptionColumn = 0.875;
// The figures end right of their heading's centre, here 4.125 against 3.825, so that a number
// printed to its right edge lies roughly below the centred heading.
constexpr double FeetColumn = 4.125;
constexpr double CostColumn = 5.375;
constexpr double ValueColumnEnd = 6.625;
// The rules run from here to ValueColumnEnd, 0.75 inch, under the value figures only.
constexpr double RuleStart = 5.875;
constexpr double RuleDrop = 0.03; // below the last line's baseline
constexpr double SecondRuleDrop = 0.031;
constexpr double VitalsValueColumn = 1.2;
constexpr double VitalsRightCaption = 0.5; // from the page's middle
constexpr double VitalsRightValue = 1.4;
// Kept as text because it stands in for a setting that is read as text and converted afterwards.
constexpr const char *DefaultFactor = "100.00";

double amount(db::Dataset &row, const std::string &field)
{
    return row.fieldByName(field).asFloat();
}

std::string claimText(const char *field)
{
    return core::ClaimTable->fieldByName(field).asString();
}

std::string claimDateText(const char *field)
{
    // A claim without the date prints an empty value; the null is caught before the conversion to
    // a date.
    const db::Field date = core::ClaimTable->fieldByName(field);
    return date.isNull() ? std::string() : text::DateToStr(date.asDateTime());
}

// Left caption and value, right caption and a value ending inside the frame.
void printInsuranceRow(report::Canvas &report, double baseline, const std::string &leftCaption,
    const std::string &leftValue, const std::string &rightCaption, const std::string &rightValue)
{
    // On a page 8.5 inches wide with margins of 0.5, the left value starts at 2.1, the right
    // caption at 4.35, and the right value ends at 7.9.
    const double left = report.marginLeft();
    report.printXY(left + ContentInset, baseline, leftCaption);
    report.printXY(left + ValueColumn, baseline, leftValue);
    report.printXY(report.pageWidth() / 2 + ContentInset, baseline, rightCaption);
    // printXY is given its baseline, but printRight prints at the current y, so y has to be set
    // first.
    report.setY(baseline);
    report.printRight(rightValue, report.pageWidth() - report.marginRight() - ContentInset);
}

// The location factors and mark-up of one estimate: L, M and E of each, as the claim's settings
// hold them; a missing item reads as 100, one that is no number as 0.
struct PricingFactors
{
    // The index is one less than the digit in the setting's name: location[0] comes from EL1.
    std::array<double, 3> location{}; // EL1, EL2, EL3
    std::array<double, 3> markUp{}; // EM1, EM2, EM3
};

PricingFactors readPricingFactors(const std::filesystem::path &claimFolder, std::int32_t estimateId)
{
    core::TIniData settings(files::fromPath(claimFolder));
    settings.Open();
    // Each estimate of the claim has its own group, found by its id: estimate 7 reads LocFac7.
    const std::string group = "LocFac" + std::to_string(estimateId);
    PricingFactors factors;
    for (std::size_t n = 0; n < 3; ++n) {
        const std::string digit = std::to_string(n + 1);
        factors.location[n] = text::StrToFloatDef(settings.ReadString(group, "EL" + digit, DefaultFactor), 0);
        factors.markUp[n] = text::StrToFloatDef(settings.ReadString(group, "EM" + digit, DefaultFactor), 0);
    }
    settings.Close();
    return factors;
}

// The second factor stands before "L/", the first before "M/": the order the settings keep.
std::string factorText(const std::array<double, 3> &factors)
{
    // No decimals are printed. Factors read as 90, 110 and 100 give "(110L/90M/100E)", the first
    // two changing places.
    const auto whole = [](double value) { return core::FormatFixed(1, 0, value); };
    return "(" + whole(factors[1]) + "L/" + whole(factors[0]) + "M/" + whole(factors[2]) + "E)";
}

} // namespace

CoverFigures CoverPageFigures(db::Dataset &estimateRow)
{
    CoverFigures figures;
    // The estimate's own deductible counts only when its override flag is set; otherwise the one
    // from the claim's coverage is taken, whatever UserDeductible holds.
    figures.deductible = estimateRow.fieldByName("ORDeductible").asBoolean()
        ? amount(estimateRow, "UserDeductible")
        : core::GetCoverageLimitAndDeductible().deductible;
    // Additional items and taxes are left out of this sum on purpose of the recap:
    // PrintEstimateRecap adds them on rows of their own, and including them here would count them
    // twice.
    figures.estimateTotal = amount(estimateRow, "RCV") + amount(estimateRow, "MCA_RCV") + amount(estimateRow, "O_RCV")
        + amount(estimateRow, "P_RCV");
    return figures;
}

int CountValuationLines(db::Dataset &estimateRow)
{
    int lines = 0;
    for (int n = 1; n <= ValuationLines; ++n) {
        // Only a cost above 0 counts, whereas PrintBuildingValuation prints a line as soon as one
        // of its three figures is not 0. The count decides whether the cover page keeps the block
        // at all.
        if (amount(estimateRow, "VCost" + std::to_string(n)) > 0)
            ++lines;
    }
    return lines;
}

void PrintInsuranceInformation(report::Canvas &report, double top)
{
    // The rows object turns the block's top into baselines; each next() moves to the following
    // row, and both halves of a row share one baseline.
    estimate::CoverRows rows(report, top, estimate::CoverRowGap);
    printInsuranceRow(
        report, rows.baseline(), "Carrier:", claimText("Carrier"), "Policy Number:", claimText("PolicyNumber"));
    rows.next();
    const std::string firstName = claimText("AdjFirstName");
    // The comma belongs to the first name, so an adjuster without one prints as the last name
    // alone. The extension below is handled the same way.
    printInsuranceRow(report, rows.baseline(),
        "Adjuster:", claimText("AdjLastName") + (firstName.empty() ? std::string() : ", " + firstName),
        "Claim Number:", claimText("UsersClaimName"));
    rows.next();
    const std::string extension = printing::GetPhoneBookField("Adjuster", "Ext 1", 0);
    printInsuranceRow(report, rows.baseline(), "Adjuster Phone:",
        printing::GetPhoneBookField("Adjuster", "Phone 1", 0)
            + (extension.empty() ? std::string() : " Ext " + extension),
        "Date Of Loss:", claimDateText("Dateofloss"));
}

void PrintBuildingValuation(report::Canvas &report, db::Dataset &estimateRow, double top)
{
    const double left = report.marginLeft();
    estimate::CoverRows rows(report, top, estimate::CoverRowGap);
    report.setY(rows.baseline());
    report.setBold(true);
    report.printCenter("Description", left + DescriptionHeading);
    report.printCenter("SQFT", left + FeetHeading);
    report.printCenter("Cost Per SF", left + CostHeading);
    report.printCenter("Value", left + ValueHeading);
    report.setBold(false);
    for (int n = 1; n <= ValuationLines; ++n) {
        rows.next();
        const std::string line = std::to_string(n);
        const double feet = amount(estimateRow, "VSQFT" + line);
        const double cost = amount(estimateRow, "VCost" + line);
        const double total = amount(estimateRow, "VTotal" + line);
        if (feet == 0 && cost == 0 && total == 0)
            continue;
        report.setY(rows.baseline());
        report.printLeft(estimateRow.fieldByName("VDescription" + line).asString(), left + DescriptionColumn);
        report.printRight(core::FormatFixed(1, 1, feet), left + FeetColumn);
        // The cost keeps six decimals, so 125.5 prints as 125.500000, while the area above has
        // one.
        report.printRight(text::Format("%.6f", {cost}), left + CostColumn);
        report.printRight(money(total), left + ValueColumnEnd);
    }
    // Both rules are measured from the last line's baseline, so they are worked out before rows
    // moves on to the total.
    const double rule = rows.baseline() + RuleDrop;
    const double secondRule = rows.baseline() + SecondRuleDrop;
    report.line(left + RuleStart, rule, left + ValueColumnEnd, rule);
    report.line(left + RuleStart, secondRule, left + ValueColumnEnd, secondRule);
    rows.next();
    report.setY(rows.baseline());
    report.setBold(true);
    report.printLeft("Building Valuation Total :", left + DescriptionColumn);
    // The total is the stored VRCV; it is not added up from the lines printed above.
    report.printRight(money(amount(estimateRow, "VRCV")), left + ValueColumnEnd);
    report.setBold(false);
}

void PrintEstimateRecap(
    report::Canvas &report, db::Dataset &estimateRow, const CoverFigures &figures, const RecapRows &choice, double top)
{
    const double labels = report.marginLeft() + ContentInset;
    const double amounts = report.pageWidth() / 2 - AmountGap;
    estimate::CoverRows rows(report, top, estimate::CoverRowGap);
    // Prints a row and only then moves down, so a row that is left out leaves no gap, unlike in
    // the valuation table.
    const auto recapRow = [&](const std::string &label, const std::string &value) {
        report.setY(rows.baseline());
        report.printLeft(label, labels);
        report.printRight(value, amounts);
        rows.next();
    };
    // Runs along with the rows: what is printed as an addition is also added here, so that the
    // totals below agree with the rows above them.
    double total = figures.estimateTotal;
    recapRow(core::IsNonContentsEstimate() ? "Building Estimate Total:" : "Contents Estimate Total:", money(total));
    const double additional = amount(estimateRow, "ADD_RCV");
    if (additional != 0) {
        recapRow("Additional Items:", money(additional));
        total += additional;
    }
    const double salesTax = amount(estimateRow, "ST_RCV");
    // Any amount but 0 gets a row, so a negative one is printed and lowers the total; the
    // privilege tax below needs to be above 0.
    if (salesTax != 0) {
        recapRow("Sales Tax:", money(salesTax));
        total += salesTax;
    }
    const double privilegeTax = amount(estimateRow, "APT_RCV");
    if (choice.privilegeTax && privilegeTax > 0) {
        // "Privelege" is the page's own spelling.
        recapRow(estimateRow.fieldByName("APT_OR").asBoolean()
                ? std::string("AZ Transaction Privelege Tax ($)")
                : "AZ Transaction Privelege Tax (" + text::Format("%.3f", {amount(estimateRow, "APT_Percent")}) + "%)",
            money(privilegeTax));
        total += privilegeTax;
    }
    // The grand total is printed only when a deductible follows it. A total of 12,000 with a
    // deductible of 1,000 gives three rows: 12,000, the 1,000 in brackets, and 11,000 as the final
    // total.
    if (choice.deductible && figures.deductible != 0) {
        recapRow("Estimate Grand Total:", money(total));
        recapRow("Less Deductible:", "(" + money(figures.deductible) + ")");
        total -= figures.deductible;
    }
    report.setBold(true);
    // The floor of 0 applies before RemovalProtection is added, so a deductible cannot eat into
    // that amount. A total of 800 less 1,000, with 300 for removal, ends at 300 and not at 100.
    recapRow("Estimate Final Totals:", money(std::max(total, 0.0) + amount(estimateRow, "RemovalProtection")));
    report.setBold(false);
}

void PrintEstimateVitals(report::Canvas &report, db::Dataset &estimateRow, const std::filesystem::path &claimFolder,
    std::optional<bool> showOverrides, double top)
{
    const PricingFactors factors =
        readPricingFactors(claimFolder, estimateRow.fieldByName("UniqueTransaction").asInteger());
    const estimate::FontKeeper keeper(report);
    report.setFont(report.font().name, estimate::CoverSmallSize);
    const double left = report.marginLeft();
    const double middle = report.pageWidth() / 2;
    estimate::CoverRows rows(report, top, estimate::CoverSmallRowGap);
    // A left and a right pair share the current baseline; rows.next() moves both sides down
    // together, so a right pair that is left out does not shift the left column.
    const auto leftPair = [&](const std::string &caption, const std::string &value) {
        report.printXY(left + ContentInset, rows.baseline(), caption);
        report.printXY(left + VitalsValueColumn, rows.baseline(), value);
    };
    const auto rightPair = [&](const std::string &caption, const std::string &value) {
        report.printXY(middle + VitalsRightCaption, rows.baseline(), caption);
        report.printXY(middle + VitalsRightValue, rows.baseline(), value);
    };

    leftPair("Database:", estimateRow.fieldByName("DatabaseName").asString());
    rightPair("Location Factors:", estimateRow.fieldByName("LFBasis").asString() + " " + factorText(factors.location));
    rows.next();
    leftPair("Global Pricing Table:", estimateRow.fieldByName("GMTName").asString());
    // The row is dropped only when all three factors are 0. Missing settings read as 100, so a
    // claim without them prints "(100L/100M/100E)".
    if (std::any_of(factors.markUp.begin(), factors.markUp.end(), [](double factor) { return factor != 0; }))
        rightPair("Mark-Up:", factorText(factors.markUp));
    rows.next();
    // Only the presence of the file in the claim's folder is tested; it is not opened.
    leftPair(
        "Local Pricing Table:", std::filesystem::exists(files::resolvePath(claimFolder, "LMT.DB")) ? "In Use" : "None");
    // Tests whether a choice was given, not what it is: an optional that holds false still prints
    // the row, with "Off".
    if (showOverrides)
        rightPair("Show Overrides:", *showOverrides ? "On" : "Off");
}

void TForm_ContEstPrint::PrintCoverPage(report::Canvas &report)
{
    db::Dataset &row = estimateRow();
    const CoverFigures figures = CoverPageFigures(row);
    // Clears the checkbox itself, so code that reads it later also finds the block switched off.
    // It has to happen before the heights are taken.
    if (CBVal->isChecked() && CountValuationLines(row) == 0)
        CBVal->setChecked(false);
    // A height of 0 stands for a block that is switched off. The same heights size the frames and
    // step y further down, so frame and content cannot drift apart.
    const double information = CBInfo->isChecked() ? estimate::CoverInformationHeight : 0;
    const double insurance = CBIns->isChecked() ? InsuranceBlockHeight : 0;
    const double valuation = CBVal->isChecked() ? ValuationBlockHeight : 0;
    const double recap = CBRecap->isChecked() ? RecapBlockHeight : 0;
    const double vitals = CBVital->isChecked() ? VitalsBlockHeight : 0;
    const double top = report.marginTop();
    const double printableHeight = report.pageHeight() - (top + report.marginBottom());
    // What the other blocks leave. With 10 inches printable, 0.5 for the title, 6 for the blocks
    // and 0.2 for the footer, 3.3 remain. The result can be 0 or less, which is handled where the
    // comments are printed.
    const double comments = CBEnote->isChecked()
        ? printableHeight - estimate::CoverTitleStrip - (information + insurance + valuation + recap + vitals)
            - footerReachAboveMargin(report)
        : 0;

    estimate::PrintCoverTitle(report, ReportFontName, row.fieldByName("Description").asString());
    Page.setKind(CoverPage);
    estimate::SetCoverFont(report, ReportFontName, estimate::CoverSectionTitleSize);
    estimate::CoverFrameStyle frames;
    frames.shade = HeaderShade;
    frames.titlePlacement = estimate::CoverFrameStyle::TitlePlacement::Descent;
    // All six blocks are passed, in the order in which the contents are printed below. Changing
    // the order here means changing it there too, since y is stepped block by block.
    estimate::PrintCoverFrames(report,
        {{"BUILDING INFORMATION", information, true}, {"INSURANCE INFORMATION", insurance},
            {"BUILDING VALUATION", valuation}, {"ESTIMATE RECAP", recap}, {"ESTIMATE COMMENTS", comments},
            {"ESTIMATE VITALS", vitals}},
        frames);

    estimate::SetCoverFont(report, ReportFontName, estimate::CoverContentSize);
    // Starts below the title strip, the same strip that was taken off the height for the comments.
    double y = top + estimate::CoverTitleStrip;
    if (information > 0) {
        estimate::PrintBuildingInformationRows(report, row, y);
        // Gets the same y as the rows before it: diagram and rows share one block, and y moves on
        // only after both.
        estimate::PrintCoverDiagram(report, TblDiagram, DiagramID, y);
        y += information;
    }
    if (insurance > 0) {
        PrintInsuranceInformation(report, y);
        y += insurance;
    }
    if (valuation > 0) {
        PrintBuildingValuation(report, row, y);
        y += valuation;
    }
    if (recap > 0) {
        RecapRows rows;
        rows.deductible = CB_NoDeduct->isChecked();
        PrintEstimateRecap(report, row, figures, rows, y);
        y += recap;
    }
    if (comments > 0) {
        estimate::CoverComments style;
        style.fontName = ReportFontName;
        // The left margin comes off twice: the lines stop that much short of the frame.
        style.printEnd = report.pageWidth() - report.marginLeft() - report.marginRight() - ContentInset;
        style.overflowWarning = NotesOverflowWarning;
        // The height goes along with the text, since this block, unlike the others, varies with
        // what is left on the page.
        estimate::PrintCoverComments(report, row.fieldByName("Notes").asText(), y, comments, style);
        y += comments;
    } else if (CBEnote->isChecked()) {
        // Reached when comments are wanted but the other blocks left no height. With the box
        // unchecked the height is 0 as well, but nothing is reported.
        estimate::ReportCoverBlockWithoutRoom(row, "ESTIMATE COMMENTS");
    }
    // The checkbox state always fills the optional, so on this page the overrides row is printed
    // as either "On" or "Off".
    if (vitals > 0)
        PrintEstimateVitals(report, row, estimate::ClaimFolderPath(), CBor->isChecked(), y);
    // The vitals use a smaller size; the content font is set again for whatever prints after the
    // cover.
    estimate::SetCoverFont(report, ReportFontName, estimate::CoverContentSize);
}

} // namespace contractor
