// The cover page: the estimate's title and up to five boxed sections stacked down the page, the
// building information with its diagram beside it, the valuation, the recap of the totals, the
// comments and the vitals of the pricing.
#include "TForm_EstimatePrint.h"

#include <core/ClaimTables.h>
#include <core/Coverages.h>
#include <core/Misc_Funcs.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace estimate {

namespace {

constexpr double TitleStrip = 0.4; // inches
constexpr double TitleBaseline = 0.15;
constexpr double TitleBar = 0.26;
constexpr double TitleBarTextLift = 0.01;
constexpr double InformationHeight = 2.85;
constexpr double ValuationHeight = 1.05;
constexpr double RecapHeight = 1.5;
constexpr double VitalsHeight = 0.85;
constexpr double DisclaimerAllowance = 0.1;
constexpr double ContentInset = 0.1;
constexpr double InformationValueColumn = 1.6;
constexpr double VitalsValueColumn = 1.1;
constexpr double VitalsRightValueColumn = 1.2;
constexpr double RecapAmountGap = 0.2;
constexpr double FirstRowGap = 0.05;
constexpr double RowGap = 0.07;
constexpr double VitalsRowGap = 0.05;
constexpr double PictureInset = 0.1;
constexpr double PictureMargin = 0.2; // the picture box is this much smaller than its half and section
constexpr double TitleFontSize = 20; // points
constexpr double SectionTitleSize = 16;
constexpr double ContentFontSize = 10;
constexpr double SmallFontSize = 8;
constexpr int GridColumns = 30;
constexpr int GridRows = 20;
constexpr int ValuationCount = 3;
constexpr int PictureVersion = 1; // diagrams above this version hold a JPEG picture

std::string money(double value)
{
    return text::Format("%m", {value});
}

std::string bracketedMoney(double value)
{
    return "(" + money(value) + ")";
}

double amount(db::Dataset &row, const std::string &name)
{
    return row.fieldByName(name).asFloat();
}

// Empty when the table has no such field or it is null: the row is left out.
std::optional<db::Field> presentField(db::Dataset &row, std::string_view name)
{
    std::optional<db::Field> field = row.findField(name);
    if (!field || field->isNull())
        return std::nullopt;
    return field;
}

void useArial(report::Canvas &report, double size, bool bold = false)
{
    report::ReportFont font;
    font.size = size;
    font.bold = bold;
    report.setFont(font);
}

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
    const auto sum = [&row](const char *lineItems, const char *suffix) {
        double total = amount(row, lineItems);
        for (const char *prefix : {"MCA_", "O_", "P_", "ADD_", "ST_", "APT_"})
            total += amount(row, std::string(prefix) + suffix);
        return total;
    };
    CoverTotals totals;
    totals.salvage = row.fieldByName("ORSalvage").asBoolean() ? amount(row, "UserSalvage") : amount(row, "Salvage");
    totals.deductible = row.fieldByName("ORDeductible").asBoolean() ? amount(row, "UserDeductible")
                                                                    : core::GetCoverageLimitAndDeductible().deductible;
    totals.removalProtection = amount(row, "RemovalProtection");
    totals.rcv = sum("RCV", "RCV") - totals.salvage;
    totals.recoverable = sum("Recoverable", "REC");
    totals.nonRecoverable = sum("Nonrecoverable", "NON");
    totals.acv = sum("ACV", "ACV") - totals.salvage;
    return totals;
}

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

// Rows of one section, from below its title bar down.
class SectionRows
{
public:
    SectionRows(report::Canvas &report, double top, double gap)
        : m_report(report)
        , m_gap(gap)
        , m_baseline(top + TitleBar + report.fontHeight() + FirstRowGap)
    {
    }
    double baseline() const { return m_baseline; }
    void next() { m_baseline += m_report.fontHeight() + m_gap; }

private:
    report::Canvas &m_report;
    double m_gap;
    double m_baseline;
};

// The shade of the title bars: black lightened toward white by what the shade leaves.
QColor titleBarColor(int shadePercent)
{
    const int channel = 255 * (100 - shadePercent) / 100;
    return QColor(channel, channel, channel);
}

} // namespace

void TForm_EstimatePrint::PrintBitmapFitted(
    report::Canvas &report, const QImage &bitmap, double x, double y, double width, double height)
{
    estimate::PrintBitmapFitted(report, bitmap, x, y, width, height);
}

void TForm_EstimatePrint::PrintCoverPage(report::Canvas &report)
{
    db::Dataset &row = estimateRow();
    const CoverTotals totals = coverTotals(row);
    const double left = report.marginLeft();
    const double top = report.marginTop();
    const double right = report.pageWidth() - report.marginRight();
    const double middle = report.pageWidth() / 2;
    const double width = right - left;
    const double height = report.pageHeight() - (top + report.marginBottom());

    const Valuations valuations = valuationsOf(row);
    if (CBVal->isChecked() && valuations.inUse == 0)
        CBVal->setChecked(false);
    const double information = CBInfo->isChecked() ? InformationHeight : 0;
    const double valuation = CBVal->isChecked() ? ValuationHeight : 0;
    const double recap = CBRecap->isChecked() ? RecapHeight : 0;
    const double vitals = CBVital->isChecked() ? VitalsHeight : 0;
    const double comments = CBEnote->isChecked() ? height - (information + valuation + recap + vitals + TitleStrip)
            - (CBDisclaimer->isChecked() ? DisclaimerAllowance : 0)
                                                 : 0;

    report.pushFont();
    useArial(report, TitleFontSize, true);
    report.setY(top + TitleBaseline);
    report.printCenter(text::UpperCase(row.fieldByName("Description").asString()), middle);
    PageKind = 1;

    struct Section
    {
        const char *title;
        double height;
        bool divided = false; // the information section's halves: its rows and the diagram
    };
    const Section sections[] = {{"BUILDING INFORMATION", information, true}, {"BUILDING VALUATION", valuation},
        {"ESTIMATE RECAP", recap}, {"ESTIMATE COMMENTS", comments}, {"ESTIMATE VITALS", vitals}};
    useArial(report, SectionTitleSize);
    double y = top + TitleStrip;
    for (const Section &section : sections) {
        if (section.height <= 0)
            continue;
        report.setBrush(report::Brush{});
        report.rectangle(left, y, right, y + section.height);
        report::Brush bar;
        bar.color = titleBarColor(HeaderShadePercent);
        report.setBrush(bar);
        report.rectangle(left, y, right, y + TitleBar);
        report.setBrush(report::Brush{});
        report.printXY(middle - report.textWidth(section.title) / 2, y + TitleBar - TitleBarTextLift, section.title);
        if (section.divided)
            report.line(middle, y + TitleBar, middle, y + InformationHeight);
        y += section.height;
    }

    useArial(report, ContentFontSize);
    y = top + TitleStrip;
    const bool fairMarket = CB_FMV->isChecked();
    const auto words = [fairMarket](
                           const char *withFmv, const char *without) { return fairMarket ? withFmv : without; };

    if (information > 0) {
        SectionRows rows(report, y, RowGap);
        struct InformationRow
        {
            const char *label;
            const char *field;
            bool number;
        };
        const InformationRow fields[] = {{"Type of Building:", "TypeOfRisk", false},
            {"Type of Foundation:", "Foundation", false}, {"Exterior Walls:", "ExteriorWall", false},
            {"Type of Roof:", "Roof", false}, {"Interior Walls:", "InteriorWall", false},
            {"Building Age:", "Age", true}, {"Age of Roof:", "RoofAge", false}, {"Basement:", "Basement", false},
            {"Elevated:", "Elevated", false}, {"Number of Stories:", "Stories", true},
            {"Number of Rooms:", "Rooms", true}, {"Number of Baths:", "Baths", true}};
        for (const InformationRow &field : fields) {
            const std::optional<db::Field> value = presentField(row, field.field);
            if (!value)
                continue;
            report.printXY(left + ContentInset, rows.baseline(), field.label);
            report.printXY(left + InformationValueColumn, rows.baseline(),
                field.number ? core::FormatFixed(1, 1, value->asFloat()) : value->asString());
            rows.next();
        }
        printCoverDiagram(report, y, middle, width);
        y += information;
    }

    if (valuation > 0) {
        SectionRows rows(report, y, RowGap);
        const auto leftPair = [&](const std::string &label, const std::string &value) {
            report.printXY(left + ContentInset, rows.baseline(), label);
            report.printXY(left + InformationValueColumn, rows.baseline(), value);
        };
        const auto rightPair = [&](const std::string &label, double value) {
            report.printXY(middle + ContentInset, rows.baseline(), label);
            report.setY(rows.baseline());
            report.printRight(money(value), right - ContentInset);
            rows.next();
        };
        leftPair("Total Square Feet:",
            core::FormatFixed(1, 1, amount(row, "VSQFT1") + amount(row, "VSQFT2") + amount(row, "VSQFT3")));
        rightPair("Estimated Total Value:", amount(row, "VRCV"));
        leftPair("Value PSF:",
            valuations.inUse < 2
                ? core::FormatFixed(1, 6, amount(row, "VCost1") + amount(row, "VCost2") + amount(row, "VCost3"))
                : std::string("N/A - Multiple Valuations"));
        rightPair(words("Adjustment:", "Depreciation:"), amount(row, "VDEP"));
        std::string source = "DVK Database";
        if (valuations.fromUser)
            source = valuations.fromDatabase ? "DVK Database/User" : "User";
        leftPair("PSF Source:", source);
        rightPair(words("Estimated Fair Market Value:", "Estimated Actual Cash Value:"), amount(row, "VACV"));
        y += valuation;
    }

    if (recap > 0) {
        SectionRows rows(report, y, RowGap);
        const bool rightColumn = CBrec->isChecked();
        const double depreciation = totals.recoverable + totals.nonRecoverable;
        const auto recapRow = [&](const std::string &label, const std::string &value, const char *rightLabel,
                                  double rightValue) {
            report.setY(rows.baseline());
            report.printLeft(label, left + ContentInset);
            report.printRight(value, middle - RecapAmountGap);
            if (rightColumn && rightLabel) {
                report.printLeft(rightLabel, middle + ContentInset);
                report.printRight(money(rightValue), right - ContentInset);
            }
            rows.next();
        };
        recapRow("Estimate Grand Totals:", money(totals.rcv + totals.removalProtection), nullptr, 0);
        recapRow(words("Total Adjustment:", "Total Depreciation:"), bracketedMoney(depreciation),
            words("Recoverable Adjustment:", "Recoverable Depreciation:"), totals.recoverable);
        recapRow(words("F.M.V. Estimate Totals:", "A.C.V. Estimate Totals:"),
            money(totals.acv + totals.removalProtection),
            words("Non-Recoverable Adjustment:", "Non-Recoverable Depreciation:"), totals.nonRecoverable);
        recapRow("Policy Deductible:", bracketedMoney(totals.deductible),
            words("Total Adjustment:", "Total Depreciation:"), depreciation);
        recapRow("Final Totals:", money(std::max(totals.acv - totals.deductible, 0.0) + totals.removalProtection),
            nullptr, 0);
        y += recap;
    }

    if (comments > 0) {
        printCoverComments(report, y, comments);
        y += comments;
    }

    if (vitals > 0) {
        useArial(report, SmallFontSize);
        SectionRows rows(report, y, VitalsRowGap);
        const auto vitalsRow = [&](const std::string &label, const std::string &value, const std::string &rightLabel,
                                   const std::string &rightValue) {
            report.printXY(left + ContentInset, rows.baseline(), label);
            report.printXY(left + VitalsValueColumn, rows.baseline(), value);
            report.printXY(middle + ContentInset, rows.baseline(), rightLabel);
            report.printXY(middle + VitalsRightValueColumn, rows.baseline(), rightValue);
            rows.next();
        };
        const auto factor = [&row](const char *name) { return core::FormatFixed(1, 0, amount(row, name)); };
        const std::optional<db::Field> basis = presentField(row, "LFBasis");
        vitalsRow("Database:", row.fieldByName("DatabaseName").asString(), "Location Factors:",
            (basis ? basis->asString() : std::string()) + "(" + factor("LFLabor") + "L/" + factor("LFMaterial") + "M/"
                + factor("LFEquipment") + "E)");
        const std::optional<db::Field> table = presentField(row, "DepTableName");
        const std::string tableName = table ? table->asString() : std::string();
        const bool materialsOnly = row.fieldByName("DepMatOnly").asBoolean();
        std::string depreciationTable = tableName + (materialsOnly ? " (Materials Only)" : "");
        if (tableName == "PLOVEX Building Depreciation Table" && materialsOnly)
            depreciationTable = "PLOVEX Building Dep. Table (Materials Only)";
        vitalsRow("Price Table:", row.fieldByName("GMTName").asString(), words("Adj Table:", "Dep Table:"),
            depreciationTable);
        const bool localMods = std::filesystem::exists(files::toPath(core::GetClaimFolder()) / "LMT.DB");
        vitalsRow("Local Mod Table:", localMods ? "In Use" : "None",
            "Show Overrides:", LineItemOptions.CBOr || LineItemOptions.CBCustItem ? "On" : "Off");
    }
    report.popFont();
}

void TForm_EstimatePrint::printCoverDiagram(report::Canvas &report, double sectionTop, double middle, double width)
{
    const double x0 = middle + PictureInset;
    const double y0 = sectionTop + TitleBar + PictureInset;
    const double boxWidth = width / 2 - PictureMargin;
    const double boxHeight = InformationHeight - TitleBar - PictureMargin;
    const bool found = DiagramID != -1 && TblDiagram.isActive() && TblDiagram.findKey({DiagramID});
    if (!found) {
        for (int column = 0; column < GridColumns; ++column) {
            for (int line = 0; line < GridRows; ++line) {
                report.printXY(x0 + column * boxWidth / (GridColumns - 1),
                    sectionTop + TitleBar + PictureInset + line * boxHeight / (GridRows - 1), ".");
            }
        }
        return;
    }
    if (TblDiagram.fieldByName("VersionID").asInteger() > PictureVersion) {
        const std::string blob = TblDiagram.fieldByName("ImageData").asBytes();
        QImage picture;
        if (blob.empty()
            || !picture.loadFromData(reinterpret_cast<const uchar *>(blob.data()), static_cast<int>(blob.size())))
            return;
        if (picture.width() <= 0 || picture.height() <= 0)
            return;
        const double pictureAspect = static_cast<double>(picture.width()) / picture.height();
        if (boxWidth / boxHeight > pictureAspect)
            PrintBitmapFitted(report, picture, x0, y0, boxHeight * pictureAspect, boxHeight);
        else
            PrintBitmapFitted(report, picture, x0, y0, boxWidth, boxWidth / pictureAspect);
        return;
    }
    // Sketches are not drawn on the cover page yet: the estimate printout does not load the diagram form.
    std::fprintf(stderr, "Cover page: the sketch of diagram %d cannot be drawn here.\n", static_cast<int>(DiagramID));
}

void TForm_EstimatePrint::printCoverComments(report::Canvas &report, double sectionTop, double sectionHeight)
{
    const std::optional<db::Field> text = presentField(estimateRow(), "Notes");
    report::MemoBuffer notes(text ? text->asBytes() : std::string());
    notes.setPrintStart(report.marginLeft() + ContentInset);
    notes.setPrintEnd(report.pageWidth() - (report.marginRight() + ContentInset));
    const auto linesThatFit = [&report, sectionHeight] {
        report.adjustLine();
        return static_cast<int>((sectionHeight - (report.lineHeight() + TitleBar)) / report.lineHeight());
    };
    int fitting = linesThatFit();
    if (report.memoLines(notes) > fitting) {
        useArial(report, SmallFontSize);
        fitting = linesThatFit();
    }
    if (fitting > 0) {
        report.gotoXY(report.marginLeft() + ContentInset, sectionTop + TitleBar + report.fontHeight() + FirstRowGap);
        report.printMemo(notes, fitting, report::MemoTabs::Without);
    }
    useArial(report, ContentFontSize);
}

} // namespace estimate
