// The sizes, texts and small helpers the contractor printouts print alike, kept in one place so
// that one printout does not drift from the others.
#pragma once

#include <estimate/EstimateKit.h>

#include <db/Dataset.h>
#include <files/IniFile.h>
#include <report/Values.h>
#include <text/Format.h>

#include <string>
#include <string_view>
#include <utility>

namespace contractor {

inline constexpr double TitleSize = 20; // points
inline constexpr double SpacerSize = 4;
inline constexpr double SmallSpacerSize = 2;
inline constexpr double PartySize = 10; // the sign-off block's parties
inline constexpr int CellMargin = 2; // hundredths of an inch
inline constexpr double PageMargin = 0.5; // inches, all round
inline constexpr report::BoxLine LeftRight = report::BoxLine::Left | report::BoxLine::Right;
// A printed total within this of the totaller's counts as the same.
inline constexpr double TotalsTolerance = 0.001;

// A section's label is indented this much per level; a leader of dots follows its name.
inline constexpr const char *LevelIndent = "    ";
inline const std::string DotLeader = " " + std::string(68, '.');
inline constexpr const char *NotesOverflowWarning = "Notes exceed space on cover page, they will be truncated.";

// The contractor estimate's stored options; the simplified printout keeps its own under the same
// section.
inline constexpr std::string_view EstimateOptionsSection = "EstPrint";
// The entries of the trade breakdown's choice.
inline constexpr int DetailedEntry = 0;
inline constexpr int SummaryEntry = 1;

inline bool readEstimateCheck(const files::IniText &options, std::string_view key)
{
    return estimate::ReadCheck(options, EstimateOptionsSection, key, false);
}

// One cell of a tab set before it is placed.
struct Cell
{
    double width;
    report::Justify justify;
    report::BoxLine lines = report::BoxLine::None;
};

// The part of a cell its text takes (see estimate::CellTextEdgesOf).
inline std::pair<double, double> cellTextEdges(const report::TabSet &tabs, double sectionLeft, int index)
{
    const auto [left, right] = estimate::CellTextEdgesOf(tabs, sectionLeft, index);
    return {left, right};
}

inline std::string money(double value)
{
    return text::Format("%m", {value});
}

inline double amountOf(db::Dataset &row, const char *field)
{
    return row.fieldByName(field).asFloat();
}

} // namespace contractor
