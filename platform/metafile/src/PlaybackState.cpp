/*
 * Holds the arithmetic that takes a metafile's logical points and pen widths to the page, and
 * converts its colours and wide text. Points pass through the world transform and then the
 * window-to-viewport mapping, using ratios that recomputeRatios caches in the state, so it has to
 * run after an extent changes. Pen widths go through ReportPenWidth and then penDots. A zero
 * divisor raises platform::Error, which ends the playing of the records.
 */
#include "PlaybackState.h"

#include <text/Encoding.h>
#include <text/Errors.h>

#include <QString>

#include <cmath>

namespace metafile {

namespace {

constexpr std::uint32_t PaletteColorFlag = 0x1000000;

} // namespace

// Order matters: a move by 10 followed by a doubling gives eDx = 10 * 2 = 20, while the doubling
// followed by the move gives 10.
WorldTransform combine(const WorldTransform &first, const WorldTransform &second)
{
    // The sums are formed in double and rounded to float once per element.
    const auto product = [](double value) { return static_cast<float>(value); };
    WorldTransform result;
    result.eM11 = product(double{first.eM11} * second.eM11 + double{first.eM12} * second.eM21);
    result.eM12 = product(double{first.eM11} * second.eM12 + double{first.eM12} * second.eM22);
    result.eM21 = product(double{first.eM21} * second.eM11 + double{first.eM22} * second.eM21);
    result.eM22 = product(double{first.eM21} * second.eM12 + double{first.eM22} * second.eM22);
    result.eDx = product(double{first.eDx} * second.eM11 + double{first.eDy} * second.eM21 + second.eDx);
    result.eDy = product(double{first.eDx} * second.eM12 + double{first.eDy} * second.eM22 + second.eDy);
    return result;
}

PlaybackState::PlaybackState(double xUnitsPerInch, double yUnitsPerInch, QPointF originInches)
    : xScale(xUnitsPerInch)
    , yScale(yUnitsPerInch)
    , origin(originInches)
{
}

void PlaybackState::recomputeRatios()
{
    if (!isScaledMapMode())
        return;
    // The integer extents become doubles as arguments, so a viewport of 300 over a window of 1000
    // gives 0.3, not 0.
    ratioX = divide(viewportExtent.x(), windowExtent.x());
    ratioY = divide(viewportExtent.y(), windowExtent.y());
}

double divide(double numerator, double denominator)
{
    if (denominator == 0)
        throw platform::Error("Division by zero");
    return numerator / denominator;
}

// With no world transform, window origin 100, ratio 0.5 and viewport origin 50, x = 300 maps to
// (300 - 100) * 0.5 + 50 = 150.
QPointF TransformPoint(const PlaybackState &state, double x, double y)
{
    const WorldTransform &world = state.world;
    const double x1 = x * world.eM11 + y * world.eM21 + world.eDx;
    const double y1 = x * world.eM12 + y * world.eM22 + world.eDy;
    // Outside the scaled modes the ratios are 1: metric and English modes are neither scaled nor turned over.
    const double ratioX = state.isScaledMapMode() ? state.ratioX : 1.0;
    const double ratioY = state.isScaledMapMode() ? state.ratioY : 1.0;
    return {(x1 - state.windowOrigin.x()) * ratioX + state.viewportOrigin.x(),
        (y1 - state.windowOrigin.y()) * ratioY + state.viewportOrigin.y()};
}

double ReportPenWidth(const PlaybackState &state, double logicalWidth, double verticalResolution)
{
    double width = logicalWidth;
    // Width 20 with window 1000 and viewport 500 gives 20 / 2 = 10. A zero in either extent raises
    // the error.
    if (state.isScaledMapMode())
        width = std::nearbyint(divide(width, divide(state.windowExtent.x(), state.viewportExtent.x())));
    width *= state.world.eM11;
    if (verticalResolution != report::DeviceDpi)
        width *= verticalResolution / report::DeviceDpi;
    return width;
}

double penDots(const PlaybackState &state, double logicalWidth, double resolution)
{
    // Returns before any division, so a zero width works even with a zero extent.
    if (logicalWidth == 0)
        return 1;
    const double pixels = ReportPenWidth(state, std::abs(logicalWidth), resolution);
    // A mirroring world transform makes the width negative, hence the absolute value. Dividing by
    // the resolution undoes the scaling ReportPenWidth applied for it.
    const double dots = std::nearbyint(divide(std::abs(pixels) * report::PenDotsPerInch, resolution));
    if (!std::isfinite(dots))
        throw platform::DamagedInputError(
            "A pen width of " + std::to_string(logicalWidth) + " has no size on the page");
    return dots == 0 ? 1 : dots;
}

bool isPlainColor(std::uint32_t colorRef)
{
    return colorRef < PaletteColorFlag;
}

QColor colorOf(std::uint32_t colorRef)
{
    if (!isPlainColor(colorRef))
        return Qt::black;
    // Red is the lowest byte: 0x00FF8000 is red 0, green 128, blue 255.
    return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
        static_cast<int>((colorRef >> 16) & 0xFF));
}

std::string cp1252FromUtf16(const std::u16string &text)
{
    std::string result;
    result.reserve(text.size());
    const QString wide = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    for (qsizetype i = 0; i < wide.size(); ++i) {
        // A surrogate pair counts as one character and so yields one question mark, not two.
        const char32_t code = wide.at(i).isHighSurrogate() && i + 1 < wide.size() && wide.at(i + 1).isLowSurrogate()
            ? QChar::surrogateToUcs4(wide.at(i), wide.at(i + 1))
            : wide.at(i).unicode();
        // Only a pair gives a code this large; its second half is stepped over.
        if (code > 0xFFFF)
            ++i;
        if (code == 0)
            continue;
        if (code < 0x80) {
            result += static_cast<char>(code);
            continue;
        }
        // Converting one character at a time confines a failure to that character.
        try {
            result += text::fromQString(QString::fromUcs4(&code, 1));
        } catch (const platform::EncodingError &) {
            // A character Windows-1252 lacks prints as a question mark, as the tables read it.
            result += '?';
        }
    }
    return result;
}

} // namespace metafile
