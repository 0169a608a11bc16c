// How far a rendered image is from its golden image: the share of pixels whose colour moved more
// than anti-aliasing explains. Shared by every test binary that checks drawn images.
#pragma once

#include <QImage>
#include <QtGlobal>

#include <algorithm>
#include <cstdlib>

namespace golden {

// A channel may differ this much before a pixel counts as changed (anti-aliasing of edges).
constexpr int ChannelTolerance = 48;

inline double changedShare(const QImage &actual, const QImage &expected)
{
    long changed = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb e = expected.pixel(x, y);
            const int difference =
                std::max({std::abs(qRed(a) - qRed(e)), std::abs(qGreen(a) - qGreen(e)), std::abs(qBlue(a) - qBlue(e))});
            changed += difference > ChannelTolerance ? 1 : 0;
        }
    }
    return static_cast<double>(changed) / (static_cast<double>(actual.width()) * actual.height());
}

} // namespace golden
