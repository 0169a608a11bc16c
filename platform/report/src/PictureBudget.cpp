#include "report/PictureBudget.h"

#include "report/Values.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

constexpr double LongestPageInches = 17.0; // ledger paper

int shownPixels(double inches)
{
    const double pixels = std::ceil(std::min(std::abs(inches), LongestPageInches) * DeviceDpi) * PictureOversampling;
    return static_cast<int>(std::max(pixels, 1.0));
}

} // namespace

QSize pictureBoxPixels(QSizeF inches)
{
    return {shownPixels(inches.width()), shownPixels(inches.height())};
}

QSize pictureDecodeSize(QSize source, QSizeF inches)
{
    QSize size = source.expandedTo(QSize(1, 1)).boundedTo(pictureBoxPixels(inches));
    const double pixels = static_cast<double>(size.width()) * size.height();
    if (pixels > static_cast<double>(LargestPicturePixels)) {
        const double scale = std::sqrt(static_cast<double>(LargestPicturePixels) / pixels);
        size = QSize(
            std::max(1, static_cast<int>(size.width() * scale)), std::max(1, static_cast<int>(size.height() * scale)));
    }
    return size;
}

bool PixelBudget::spend(std::int64_t pixels)
{
    if (!fits(pixels))
        return false;
    m_spent += pixels;
    return true;
}

} // namespace report
