// The cover page: the estimate's title and up to five boxed sections stacked down the page, the
// building information with its diagram beside it, the valuation, the recap of the totals, the
// comments and the vitals of the pricing.
#include "EstimatePrintShared.h"
#include "TForm_EstimatePrint.h"
#include "estimate/AppendixWalks.h"

#include <core/ClaimTables.h>
#include <core/Coverages.h>
#include <core/Misc_Funcs.h>
#include <files/Paths.h>
#include <report/Canvas.h>

#include <QImage>

#include <algorithm>
#include <filesystem>

namespace estimate {

namespace {

constexpr double ValuationHeight = 1.05; // inches
constexpr double RecapHeight = 1.5;
constexpr double VitalsHeight = 0.85;
// Taken off the comments' height alone, and just when the form's disclaimer box is checked; the
// other sections keep their fixed heights.
constexpr double DisclaimerAllowance = 0.1;
// Measured from the left margin, while VitalsRightValueColumn is measured from the middle of the
// page.
constexpr double VitalsValueColumn = 1.1;
constexpr double VitalsRightValueColumn = 1.2;
constexpr double RecapAmountGap = 0.2;
// Counts the VCost and VUser fields that valuationsOf walks. printBuildingValuation names its
// VSQFT and VCost fields 1 to 3 itself, so a change here has to be made there too.
constexpr int ValuationCount = 3;
constexpr const char *CoverFontName = "Arial";

std::string bracketedMoney(double value)
{
    return "(" + MoneyText(value) + ")";
}

double amount(db::Dataset &row, const std::string &name)
{
    return row.fieldByName(name).asFloat();
}

void useCoverFont(report::Canvas &report, double size)
{
    SetCoverFont(report, CoverFontName, size);
}

// Salvage is already taken out of rcv and acv. The deductible and the removal protection are not:
// printEstimateRecap applies them row by row.
struct CoverTotals
{
    double salvage = 0;
    double deductible = 0;
    double removalProtection = 0;
    double rcv = 0;
    double recoverable = 0;
    double nonRecoverable = 0;
    double acv = 0;
};

CoverTotals coverTotals(db::Dataset &row)
{
    // Adds the line items' field to six prefixed fields that share a suffix. The two names can
    // differ: sum("Recoverable", "REC") adds Recoverable, MCA_REC, O_REC, P_REC, ADD_REC, ST_REC
    // and APT_REC.
    const auto sum = [&row](const char *lineItems, const char *suffix) {
        double total = amount(row, lineItems);
        for (const char *prefix : {"MCA_", "O_", "P_", "ADD_", "ST_", "APT_"})
            total += amount(row, std::string(prefix) + suffix);
        return total;
    };
    CoverTotals totals;
    // An override flag picks the user's amount even when that amount is zero. Without it, salvage
    // comes from the same row, but the deductible comes from the coverage, which is not asked when
    // the flag is set.
    totals.salvage = row.fieldByName("ORSalvage").asBoolean() ? amount(row, "UserSalvage") : amount(row, "Salvage");
    totals.deductible = row.fieldByName("ORDeductible").asBoolean() ? amount(row, "UserDeductible")
                                                                    : core::GetCoverageLimitAndDeductible().deductible;
    totals.removalProtection = amount(row, "RemovalProtection");
    // Salvage comes off both rcv and acv, so their difference is unchanged: sums of 10,000 and
    // 8,000 with 500 of salvage give 9,500 and 7,500, still 2,000 apart.
    totals.rcv = sum("RCV", "RCV") - totals.salvage;
    totals.recoverable = sum("Recoverable", "REC");
    totals.nonRecoverable = sum("Nonrecoverable", "NON");
    totals.acv = sum("ACV", "ACV") - totals.salvage;
    return totals;
}

// Both flags can be set at once, when one valuation in use is the user's and another is not.
struct Valuations
{
    int inUse = 0;
    bool fromUser = false;
    bool fromDatabase = false;
};

Valuations valuationsOf(db::Dataset &row)
{
    Valuations valuations;
    for (int n = 1; n <= ValuationCount; ++n) {
        // A cost of zero or less marks the slot as unused, and its VUser flag then has no say in
        // the source printed.
        if (amount(row, "VCost" + std::to_string(n)) <= 0)
            continue;
        ++valuations.inUse;
        if (row.fieldByName("VUser" + std::to_string(n)).asBoolean())
            valuations.fromUser = true;
        else
            valuations.fromDatabase = true;
    }
    return valuations;
}

struct CoverSections
{
    double information = 0; // inches; 0 leaves the section out
    double valuation = 0;
    double recap = 0;
    double comments = 0;
    double vitals = 0;
};

// The sections checked on the form, the comments taking what the others and the title leave.
CoverSections coverSectionHeights(TForm_EstimatePrint &form, const report::Canvas &report, int valuationsInUse)
{
    // Valuation asked for with no valuation in use is taken back on the form, as the user sees it.
    if (form.CBVal->isChecked() && valuationsInUse == 0)
        form.CBVal->setChecked(false);
    CoverSections sections;
    sections.information = form.CBInfo->isChecked() ? CoverInformationHeight : 0;
    // The box was cleared above if no valuation is in use, so this height is then 0 and the
    // comments gain the room.
    sections.valuation = form.CBVal->isChecked() ? ValuationHeight : 0;
    sections.recap = form.CBRecap->isChecked() ? RecapHeight : 0;
    sections.vitals = form.CBVital->isChecked() ? VitalsHeight : 0;
    // Unchecked sections are already 0 here. With the recap, the vitals and the disclaimer
    // checked, 1.5 + 0.85 + 0.1 = 2.45 inches and the title strip come off the printable height.
    // The result can be zero or negative; PrintCoverFrames then skips the block and PrintCoverPage
    // reports it.
    if (form.CBEnote->isChecked()) {
        const double height = report.pageHeight() - (report.marginTop() + report.marginBottom());
        sections.comments = height
            - (sections.information + sections.valuation + sections.recap + sections.vitals + CoverTitleStrip)
            - (form.CBDisclaimer->isChecked() ? DisclaimerAllowance : 0);
    }
    return sections;
}

void printSectionFrames(report::Canvas &report, const CoverSections &sections)
{
    // Set before the frames because PrintCoverFrames centres each title by its width in the
    // current font and lifts it by that font's descent.
    useCoverFont(report, CoverSectionTitleSize);
    CoverFrameStyle frames;
    frames.shade = HeaderShadePercent;
    // A title on its baseline would hang its lower letters across the bar's edge.
    frames.titlePlacement = CoverFrameStyle::TitlePlacement::Descent;
    // The blocks must stand in the order in which PrintCoverPage prints their contents. Each side
    // adds up the heights on its own, so a different order would put text in the wrong frame. The
    // true on the first block draws the line between its rows and the diagram.
    PrintCoverFrames(report,
        {{"BUILDING INFORMATION", sections.information, true}, {"BUILDING VALUATION", sections.valuation},
            {"ESTIMATE RECAP", sections.recap}, {"ESTIMATE COMMENTS", sections.comments},
            {"ESTIMATE VITALS", sections.vitals}},
        frames);
}

// The words of an estimate that shows fair market value, or of one that shows depreciation.
class CoverWording
{
public:
    // Reads the box once, so the whole page keeps one wording even if the box changes later.
    explicit CoverWording(const QCheckBox &fairMarketValue)
        : m_fairMarket(fairMarketValue.isChecked())
    {
    }
    const char *operator()(const char *withFairMarketValue, const char *withDepreciation) const
    {
        return m_fairMarket ? withFairMarketValue : withDepreciation;
    }

private:
    bool m_fairMarket;
};

void printBuildingValuation(
    report::Canvas &report, db::Dataset &row, const Valuations &valuations, double top, const CoverWording &words)
{
    const double left = report.marginLeft();
    const double right = report.pageWidth() - report.marginRight();
    const double middle = report.pageWidth() / 2;
    // CoverRows places its first baseline by the size of the font in force, so the caller has to
    // set the content font first.
    CoverRows rows(report, top, CoverRowGap);
    // Prints on the current row without moving on; rightPair steps to the next row. Each left pair
    // must therefore come before its right pair.
    const auto leftPair = [&](const std::string &label, const std::string &value) {
        report.printXY(left + CoverContentInset, rows.baseline(), label);
        report.printXY(left + CoverInformationValueColumn, rows.baseline(), value);
    };
    const auto rightPair = [&](const std::string &label, double value) {
        report.printXY(middle + CoverContentInset, rows.baseline(), label);
        // printRight is given no height of its own, so the row's baseline is set first.
        report.setY(rows.baseline());
        report.printRight(MoneyText(value), right - CoverContentInset);
        rows.next();
    };
    leftPair("Total Square Feet:",
        core::FormatFixed(1, 1, amount(row, "VSQFT1") + amount(row, "VSQFT2") + amount(row, "VSQFT3")));
    rightPair("Estimated Total Value:", amount(row, "VRCV"));
    // With fewer than two valuations in use, at most one cost is above zero, so costs of 0, 125.5
    // and 0 add up to the single 125.5. With two or more, a sum would be no price per square foot,
    // and the words are printed instead.
    leftPair("Value PSF:",
        valuations.inUse < 2
            ? core::FormatFixed(1, 6, amount(row, "VCost1") + amount(row, "VCost2") + amount(row, "VCost3"))
            : std::string("N/A - Multiple Valuations"));
    rightPair(words("Adjustment:", "Depreciation:"), amount(row, "VDEP"));
    // Stands when no valuation in use is the user's; user valuations alone give "User", and a mix
    // names both.
    std::string source = "DVK Database";
    if (valuations.fromUser)
        source = valuations.fromDatabase ? "DVK Database/User" : "User";
    leftPair("PSF Source:", source);
    rightPair(words("Estimated Fair Market Value:", "Estimated Actual Cash Value:"), amount(row, "VACV"));
}

// The right column (recoverable and non-recoverable) prints when the form's recoverable box is checked.
void printEstimateRecap(report::Canvas &report, const CoverTotals &totals, double top, const CoverWording &words,
    const QCheckBox &recoverable)
{
    const double left = report.marginLeft();
    const double right = report.pageWidth() - report.marginRight();
    const double middle = report.pageWidth() / 2;
    CoverRows rows(report, top, CoverRowGap);
    const bool rightColumn = recoverable.isChecked();
    // Added from the two stored parts, not taken as rcv less acv, so the total on the left matches
    // the two amounts in the right column.
    const double depreciation = totals.recoverable + totals.nonRecoverable;
    // A null right label leaves the right half of the row blank, whatever rightValue holds. Unlike
    // the pairs of the valuation, one call fills both halves and steps to the next row.
    const auto recapRow = [&](const std::string &label, const std::string &value, const char *rightLabel,
                              double rightValue) {
        report.setY(rows.baseline());
        report.printLeft(label, left + CoverContentInset);
        report.printRight(value, middle - RecapAmountGap);
        if (rightColumn && rightLabel) {
            report.printLeft(rightLabel, middle + CoverContentInset);
            report.printRight(MoneyText(rightValue), right - CoverContentInset);
        }
        rows.next();
    };
    recapRow("Estimate Grand Totals:", MoneyText(totals.rcv + totals.removalProtection), nullptr, 0);
    recapRow(words("Total Adjustment:", "Total Depreciation:"), bracketedMoney(depreciation),
        words("Recoverable Adjustment:", "Recoverable Depreciation:"), totals.recoverable);
    recapRow(words("F.M.V. Estimate Totals:", "A.C.V. Estimate Totals:"),
        MoneyText(totals.acv + totals.removalProtection),
        words("Non-Recoverable Adjustment:", "Non-Recoverable Depreciation:"), totals.nonRecoverable);
    recapRow("Policy Deductible:", bracketedMoney(totals.deductible), words("Total Adjustment:", "Total Depreciation:"),
        depreciation);
    // The deductible stops at zero before removal protection is added, so it cannot eat into that
    // protection. With acv 7,500 and protection 300, a deductible of 1,000 gives 6,800, and one of
    // 8,000 gives 300.
    recapRow("Final Totals:", MoneyText(std::max(totals.acv - totals.deductible, 0.0) + totals.removalProtection),
        nullptr, 0);
}

void printEstimateComments(report::Canvas &report, db::Dataset &row, double top, double height)
{
    // Absent notes become empty text; the frame, drawn earlier, stays on the page.
    const std::optional<db::Field> notes = presentField(row, "Notes");
    CoverComments style;
    style.fontName = CoverFontName;
    // A position from the page's left edge, not a width: it ends the lines one content inset
    // inside the frame.
    style.printEnd = report.pageWidth() - (report.marginRight() + CoverContentInset);
    PrintCoverComments(report, notes ? notes->asText() : std::string(), top, height, style);
}

// overridesShown: "On" or "Off", whether the line items show their overrides.
void printEstimateVitals(
    report::Canvas &report, db::Dataset &row, double top, const CoverWording &words, const char *overridesShown)
{
    const double left = report.marginLeft();
    const double middle = report.pageWidth() / 2;
    // Must come before CoverRows, which takes its row step from the font size. The small font
    // stays set afterwards, which suits the vitals as the last section before PrintCoverPage
    // restores the font.
    useCoverFont(report, CoverSmallSize);
    CoverRows rows(report, top, CoverSmallRowGap);
    const auto vitalsRow = [&](const std::string &label, const std::string &value, const std::string &rightLabel,
                               const std::string &rightValue) {
        report.printXY(left + CoverContentInset, rows.baseline(), label);
        report.printXY(left + VitalsValueColumn, rows.baseline(), value);
        report.printXY(middle + CoverContentInset, rows.baseline(), rightLabel);
        report.printXY(middle + VitalsRightValueColumn, rows.baseline(), rightValue);
        rows.next();
    };
    const auto factor = [&row](const char *name) { return core::FormatFixed(1, 0, amount(row, name)); };
    const std::optional<db::Field> basis = presentField(row, "LFBasis");
    // The three factors print in one value, such as (100L/95M/100E), with the basis directly in
    // front; an absent basis leaves the parentheses alone.
    vitalsRow("Database:", row.fieldByName("DatabaseName").asString(), "Location Factors:",
        (basis ? basis->asString() : std::string()) + "(" + factor("LFLabor") + "L/" + factor("LFMaterial") + "M/"
            + factor("LFEquipment") + "E)");
    const std::optional<db::Field> table = presentField(row, "DepTableName");
    const std::string tableName = table ? table->asString() : std::string();
    const bool materialsOnly = row.fieldByName("DepMatOnly").asBoolean();
    std::string depreciationTable = tableName + (materialsOnly ? " (Materials Only)" : "");
    // Replaces the name and suffix joined above with a shorter form. The match is exact and needs
    // the materials flag, so other tables, and this one without the flag, keep their full name.
    if (tableName == "PLOVEX Building Depreciation Table" && materialsOnly)
        depreciationTable = "PLOVEX Building Dep. Table (Materials Only)";
    vitalsRow(
        "Price Table:", row.fieldByName("GMTName").asString(), words("Adj Table:", "Dep Table:"), depreciationTable);
    // The file's presence in the claim folder decides; it is not opened, so an empty table also
    // counts as in use.
    const bool localMods = std::filesystem::exists(files::toPath(core::GetClaimFolder()) / "LMT.DB");
    vitalsRow("Local Mod Table:", localMods ? "In Use" : "None", "Show Overrides:", overridesShown);
}

} // namespace

void TForm_EstimatePrint::PrintBitmapFitted(
    report::Canvas &report, const QImage &bitmap, double x, double y, double width, double height)
{
    // The namespace is needed: inside this method the bare name finds the member itself, not the
    // free function that does the work.
    estimate::PrintBitmapFitted(report, bitmap, x, y, width, height);
}

// Gathers the totals and heights first, then draws the title and all frames, then walks down the
// page filling each frame. The font pushed at the start is restored at the end, as the steps
// between change it.
void TForm_EstimatePrint::PrintCoverPage(report::Canvas &report)
{
    db::Dataset &row = estimateRow();
    const CoverTotals totals = coverTotals(row);
    const Valuations valuations = valuationsOf(row);
    // Can uncheck the valuation box on the form, so it is more than a calculation.
    const CoverSections sections = coverSectionHeights(*this, report, valuations.inUse);
    const CoverWording words(*CB_FMV);

    report.pushFont();
    PrintCoverTitle(report, CoverFontName, row.fieldByName("Description").asString());
    Page.setKind(CoverPage);
    printSectionFrames(report, sections);

    // The frames left the section title font set; the rows below are spaced by the content size.
    useCoverFont(report, CoverContentSize);
    // Starts where PrintCoverFrames puts its first block and grows by the same heights, which
    // keeps the contents inside their frames. Both skip a section whose height is not above zero.
    double y = report.marginTop() + CoverTitleStrip;
    if (sections.information > 0) {
        PrintBuildingInformationRows(report, row, y);
        // Takes the same top as the rows because it fills the right half of the same block; y
        // moves on after both.
        PrintCoverDiagram(report, TblDiagram, DiagramID, y);
        y += sections.information;
    }
    if (sections.valuation > 0) {
        printBuildingValuation(report, row, valuations, y, words);
        y += sections.valuation;
    }
    if (sections.recap > 0) {
        printEstimateRecap(report, totals, y, words, *CBrec);
        y += sections.recap;
    }
    if (sections.comments > 0) {
        printEstimateComments(report, row, y, sections.comments);
        y += sections.comments;
    } else if (CBEnote->isChecked()) {
        // Reached when comments were asked for but the other sections left no height. y stays put,
        // just as no frame was drawn, so the vitals still land in theirs.
        ReportCoverBlockWithoutRoom(row, "ESTIMATE COMMENTS");
    }
    if (sections.vitals > 0)
        printEstimateVitals(report, row, y, words, LineItemOptions.CBOr || LineItemOptions.CBCustItem ? "On" : "Off");
    report.popFont();
}

} // namespace estimate
