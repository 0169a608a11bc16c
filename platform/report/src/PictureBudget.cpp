/*
 * Works out how many pixels a picture is decoded to and keeps count of what the pictures together
 * may take. A size comes from the source and its printed box, is cut to the limit for one picture,
 * and is then charged to a PixelBudget, which either takes the whole cost or refuses it.
 */
#include "report/PictureBudget.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

constexpr double LongestPageInches = 17.0; // ledger paper

// A Letter page covered with pictures decoded for their boxes fits one page's budget.
constexpr double LetterPagePicturePixels = 8.5 * PictureDotsPerInch * 11.0 * PictureDotsPerInch;
static_assert(LetterPagePicturePixels <= static_cast<double>(PagePicturePixels));

// The sign of a length is ignored, and the result is from 1 up to the longest page. At 100 dots an
// inch, -2 inches give 200 pixels, 2.345 give 235, 30 give 1700 and 0 gives 1.
int shownPixels(double inches, double dotsPerInch)
{
    const double pixels = std::ceil(std::min(std::abs(inches), LongestPageInches) * dotsPerInch);
    return static_cast<int>(std::max(pixels, 1.0));
}

} // namespace

std::int64_t pixelCount(QSize size)
{
    // Widened before multiplying, as 100000 x 100000 is past what an int holds.
    return size.isValid() ? std::int64_t{size.width()} * size.height() : 0;
}

QSize pictureBoxPixels(QSizeF inches, double dotsPerInch)
{
    return {shownPixels(inches.width(), dotsPerInch), shownPixels(inches.height(), dotsPerInch)};
}

QSize pictureDecodeSize(QSize source, QSizeF inches, double dotsPerInch)
{
    const QSize size = source.expandedTo(QSize(1, 1)).boundedTo(pictureBoxPixels(inches, dotsPerInch));
    const double pixels = static_cast<double>(size.width()) * size.height();
    if (pixels <= static_cast<double>(LargestPicturePixels))
        return size;
    // The factor applies to both sides, hence the root: four times too many pixels halve each
    // side.
    return scaledPictureSize(size, std::sqrt(static_cast<double>(LargestPicturePixels) / pixels));
}

QSize smallestPictureSize(QSize size, QSizeF inches)
{
    return size.boundedTo(pictureBoxPixels(inches, SmallestPictureDotsPerInch)).expandedTo(QSize(1, 1));
}

// A bisection that needs `fits` to hold at each resolution below one where it holds. The smallest
// resolution is returned even when it does not fit, so the caller must check again.
double sharedPictureDotsPerInch(double full, const std::function<bool(double dotsPerInch)> &fits)
{
    if (fits(full))
        return full;
    double fitting = SmallestPictureDotsPerInch;
    if (!fits(fitting))
        return fitting;
    double passing = full;
    // Here `fitting` is known to fit and `passing` not to. Between 100 and 200 it tries 150, then
    // 175 if that fits, until they are at most 1 apart.
    while (passing - fitting > 1.0) {
        const double middle = (fitting + passing) / 2;
        (fits(middle) ? fitting : passing) = middle;
    }
    return fitting;
}

// Never enlarges, and keeps each side at 1 or more: 1000 x 3 by 0.1 is 100 x 1.
QSize scaledPictureSize(QSize size, double factor)
{
    const double scale = std::clamp(factor, 0.0, 1.0);
    return {std::max(1, static_cast<int>(size.width() * scale)), std::max(1, static_cast<int>(size.height() * scale))};
}

bool PixelBudget::spend(std::int64_t pixels)
{
    if (!fits(pixels))
        return false;
    m_spent += pixels;
    return true;
}

std::optional<QSize> PixelBudget::grant(QSize wanted, QSize smallest, const Cost &cost)
{
    QSize size = wanted;
    std::int64_t sizeCost = cost(wanted);
    if (!fits(sizeCost)) {
        // Cost grows with the area: the first guess shrinks the area to what is left; a decoder
        // that holds more than the picture beside it takes a few steps more.
        const double left = static_cast<double>(std::max<std::int64_t>(m_limit - m_spent, 0));
        // With 4 million left of a cost of 16 million the factor starts at 0.5.
        double factor = std::sqrt(left / static_cast<double>(sizeCost));
        constexpr double Step = 0.9;
        for (;;) {
            size = scaledPictureSize(wanted, factor).expandedTo(smallest);
            // The way out when nothing fits: the factor shrinks until both sides are down to
            // `smallest`, whose sides must therefore be at least 1.
            const bool atSmallest = size == smallest;
            sizeCost = cost(size);
            if (fits(sizeCost) || atSmallest)
                break;
            factor *= Step;
        }
    }
    if (!spend(sizeCost))
        return std::nullopt;
    return size;
}

std::optional<QSize> PixelBudget::grant(QSize wanted, QSize smallest)
{
    return grant(wanted, smallest, pixelCount);
}

} // namespace report
