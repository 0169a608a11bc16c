// The sizes, codes and small cell helpers the parts of the estimate printout print alike, kept in
// one place so that a page does not drift from the others.
#pragma once

#include <estimate/LineItemRules.h>

#include <core/Misc_Funcs.h>
#include <db/Dataset.h>
#include <report/Canvas.h>
#include <report/Values.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace estimate {

inline constexpr double TitleSize = 20; // points
inline constexpr double RowSize = 10;
inline constexpr double SpacerSize = 4;
inline constexpr double SmallSpacerSize = 2;
inline constexpr int TabMargin = 5; // hundredths of an inch
// An amount within this of 0 counts as none.
inline constexpr double ZeroTolerance = 0.001;
inline constexpr double SquareFeetPerSquareYard = 9;
// NewSTMethod of an estimate whose prices include the sales tax.
inline constexpr int SalesTaxIncludedMethod = 5;
// The Header Shading entry when neither the user nor a template chose one: 10%.
inline constexpr int DefaultShadingItem = 2;

// The group path above an area: a dot leader out to the page number and an indent per level.
inline constexpr const char *DotLeader = " ....................................................................";
inline constexpr const char *PathLevelIndent = "   ";

// The cover page's rows start this far inside their block; the building information's values
// start at the second.
inline constexpr double CoverContentInset = 0.1; // inches
inline constexpr double CoverInformationValueColumn = 1.6;

// The group/area summary and the summary details draw the same tree beside the same amounts.
inline constexpr double SummaryAmountWidth = 1.0; // inches
inline constexpr double SummaryDescriptionGap = 0.05; // between the tree and a row's description
inline constexpr double TreePenWidth = 2; // printer dots
inline constexpr const char *SummaryDetailsTitle = "ESTIMATE SUMMARY DETAILS";
inline const report::Pen TreePen{Qt::black, report::PenStyle::Solid, TreePenWidth, report::PenMode::Copy};

inline std::string idFilter(const char *field, std::int32_t id)
{
    return std::string("(") + field + " = " + std::to_string(id) + ")";
}

inline std::string twoDecimals(double value)
{
    return core::FormatFixed(1, 2, value);
}

// A row of the measure pairs' tabs: three measures, each its label, its figure and its unit.
struct Measure
{
    std::string label;
    double value;
    std::string unit;
};

inline void printMeasures(report::Canvas &report, const std::initializer_list<Measure> &measures)
{
    for (const Measure &measure : measures) {
        report.printTab(measure.label);
        report.printFigure(twoDecimals(measure.value));
        report.printTab(measure.unit);
    }
}

inline int wholeLines(double height, double lineHeight)
{
    return lineHeight > 0 ? static_cast<int>(std::floor(height / lineHeight)) : 0;
}

// Empty when the table has no such field or it is null: the row is left out.
inline std::optional<db::Field> presentField(db::Dataset &row, std::string_view name)
{
    std::optional<db::Field> field = row.findField(name);
    if (!field || field->isNull())
        return std::nullopt;
    return field;
}

inline void useTabs(report::Canvas &report, const report::TabSet &tabs)
{
    report.clearTabs();
    report.setTabs(tabs);
}

// An estimate's RCV with its recoverable and non-recoverable depreciation and its ACV.
struct Amounts
{
    double rcv = 0;
    double recoverable = 0;
    double nonRecoverable = 0;
    double acv = 0;

    double depreciation() const { return recoverable + nonRecoverable; }
    bool anyNonZero() const { return rcv != 0 || recoverable != 0 || nonRecoverable != 0 || acv != 0; }
    Amounts &operator+=(const Amounts &other)
    {
        rcv += other.rcv;
        recoverable += other.recoverable;
        nonRecoverable += other.nonRecoverable;
        acv += other.acv;
        return *this;
    }
};

// The row's prefix + RCV, REC, NON and ACV fields.
inline Amounts amountsOf(db::Dataset &row, const std::string &prefix)
{
    return {row.fieldByName(prefix + "RCV").asFloat(), row.fieldByName(prefix + "REC").asFloat(),
        row.fieldByName(prefix + "NON").asFloat(), row.fieldByName(prefix + "ACV").asFloat()};
}

} // namespace estimate
