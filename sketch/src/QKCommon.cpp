/*
 * Conversions shared by the sketch code: colours to Qt, brush and pen styles to names and back,
 * real numbers to pixels and fixed-point text, and names for temporary files. The functions work
 * independently of one another, and unusable input mostly falls back to a default: an unknown
 * style name gives a fixed style, and a number outside int gives the nearest limit.
 */
#include "sketch/QKCommon.h"

#include <core/Misc_Funcs.h>
#include <files/Paths.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace sketch {

namespace {

// A name's position is its enumerator's value, since the lookups cast between the two; reordering
// either side alone would swap styles.
constexpr std::array<std::string_view, 8> BrushStyleNames = {
    "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross"};
constexpr std::array<std::string_view, 7> PenStyleNames = {
    "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"};

constexpr std::size_t TempPrefixLength = 3;
constexpr std::string_view TempExtension = ".tmp";

// A value beyond int becomes the nearest int; NaN has none and becomes 0.
int clampToInt(double v)
{
    if (std::isnan(v))
        return 0;
    // Both limits are exact as doubles, so the cast stays defined at the ends.
    constexpr double Lowest = std::numeric_limits<int>::min();
    constexpr double Highest = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(v, Lowest, Highest));
}

std::filesystem::path temporaryFolder()
{
    return core::TempFolder.empty() ? files::tempFolder() : core::TempFolder;
}

} // namespace

QColor ColorToQColor(TColor color)
{
    // Red is the lowest byte, so 0x0000FF is pure red; the top byte is dropped.
    const auto bits = static_cast<std::uint32_t>(color);
    return QColor(
        static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF), static_cast<int>((bits >> 16) & 0xFF));
}

std::string BrushStyleToName(TBrushStyle style)
{
    // at() throws std::out_of_range for a style outside the table.
    return std::string(BrushStyleNames.at(static_cast<std::size_t>(style)));
}

TBrushStyle NameToBrushStyle(std::string_view name)
{
    // Brush names must match exactly, whereas pen names are compared through SameText.
    const auto found = std::find(BrushStyleNames.begin(), BrushStyleNames.end(), name);
    if (found == BrushStyleNames.end())
        return bsClear;
    return static_cast<TBrushStyle>(found - BrushStyleNames.begin());
}

std::string PenStyleToName(TPenStyle style)
{
    return std::string(PenStyleNames.at(static_cast<std::size_t>(style)));
}

TPenStyle NameToPenStyle(std::string_view name)
{
    const auto found = std::find_if(PenStyleNames.begin(), PenStyleNames.end(),
        [name](std::string_view candidate) { return text::SameText(candidate, name); });
    if (found == PenStyleNames.end())
        return psSolid;
    return static_cast<TPenStyle>(found - PenStyleNames.begin());
}

int RoundToPixel(double v)
{
    // Adding a half before cutting takes 2.4 to 2 and 2.5 to 3.
    return clampToInt(std::trunc(v + 0.5));
}

int TruncToInt(double v)
{
    return clampToInt(std::trunc(v));
}

std::string FloatToFixedStr(int Width, int Decimals, double Value)
{
    // The point is always ".", whatever the formatting settings say, as the numbers of a drawing
    // are written alike on every workstation.
    text::FormatSettings settings;
    settings.DecimalSeparator = '.';
    constexpr int MostDigits = 18;
    std::string result =
        text::FloatToStrF(Value, text::ffFixed, MostDigits, std::clamp(Decimals, 0, MostDigits), settings);
    // cmp_less compares by value, so a negative Width adds no padding. Width 2 turns "5" into "
    // 5"; longer text is not cut.
    if (std::cmp_less(result.size(), Width))
        result.insert(0, static_cast<std::size_t>(Width) - result.size(), ' ');
    return result;
}

namespace QKCommon {

std::string MakeTempFileName(std::string_view Prefix)
{
    // A longer prefix is cut to its first three characters, a shorter one kept whole.
    return files::fromPath(files::createTempFile(
        temporaryFolder(), Prefix.substr(0, std::min(Prefix.size(), TempPrefixLength)), TempExtension));
}

} // namespace QKCommon

} // namespace sketch
