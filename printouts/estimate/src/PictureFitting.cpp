// A picture stretched into a box of the page, its missing side taken from the picture's own
// proportions; shared by the cover pages of both estimate printouts.
#include <estimate/EstimateKit.h>

#include <report/Canvas.h>

#include <QImage>
#include <QRectF>

namespace estimate {

namespace {

constexpr double MaxFittedWidth = 6; // inches
constexpr double FittedHeightStep = 0.01;
// The steps add up rounding error: a width a hair over the limit is the limit.
constexpr double FittedWidthTolerance = 1e-9;

} // namespace

void PrintBitmapFitted(report::Canvas &report, const QImage &bitmap, double x, double y, double width, double height)
{
    if (bitmap.width() <= 0 || bitmap.height() <= 0)
        return;
    const double aspect = static_cast<double>(bitmap.height()) / bitmap.width();
    if (width > 0 && height <= 0)
        height = width * aspect;
    if (width <= 0) {
        width = height / aspect;
        while (width > MaxFittedWidth + FittedWidthTolerance) {
            height -= FittedHeightStep;
            width = height / aspect;
        }
    }
    report.stretchImage(bitmap, QRectF(x, y, width, height));
}

} // namespace estimate
