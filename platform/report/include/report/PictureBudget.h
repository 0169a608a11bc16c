// What a picture from a stored document (a metafile's bitmaps, a rich-text picture) may cost when
// it is decoded: no more pixels than its box shows (300 pixels an inch for the pictures of a
// document, twice the device's for a metafile's bitmaps), and one budget of decoded
// pixels shared by the pictures of a page or of one metafile playback. A budget decides how large a
// picture is decoded, never whether: past what is left of it a picture is decoded smaller, down to
// 150 pixels an inch of its box; only a picture that not even that fits is its empty frame.
#pragma once

#include <QSize>
#include <QSizeF>

#include <cstdint>
#include <functional>
#include <optional>

namespace report {

// What a picture is decoded at for its box: a print shop's resolution for photos. A Letter page
// covered with pictures takes 8.4 million pixels, a quarter of one page's budget.
constexpr double PictureDotsPerInch = 300.0;
// A metafile's bitmaps (the logos and scans of headers and forms, a few to a page) are decoded at
// twice the device's pixels, so that smoothing keeps what they have; where a page's budget is
// short for all of them they shrink alike, as a document's pictures do.
constexpr double MetafileBitmapDotsPerInch = 1200.0;
// The least a picture shrinks to when a budget is short: still sharp on paper at arm's length.
constexpr double SmallestPictureDotsPerInch = 150.0;
// A bitmap stretched from part of a larger one is decoded at twice the size it is drawn at, so
// that smoothing keeps what the picture has.
constexpr int PictureOversampling = 2;
// The budgets count pixels of four bytes, as a decoded picture holds them; what a decoder holds
// beside a picture is counted in the same pixels.
constexpr std::int64_t PictureBytesPerPixel = 4;
// Half of what Qt's image reader refuses (128 MB) at 4 bytes a pixel: a picture inside a painted
// page is recorded and read back when the page is drawn, and one refused there ends the page.
constexpr std::int64_t LargestPicturePixels = std::int64_t{1} << 24;
// The pictures of one page, or of one playback, together: 128 MB at 4 bytes a pixel, four Letter
// pages covered with pictures.
constexpr std::int64_t PagePicturePixels = std::int64_t{1} << 25;

// The pixels of a picture of `size`; none for an invalid size.
[[nodiscard]] std::int64_t pixelCount(QSize size);
// The pixels a box of `inches` covers across and down at `dotsPerInch` (the page's longest side at
// most), one pixel at least: the most worth decoding for it on either side.
[[nodiscard]] QSize pictureBoxPixels(QSizeF inches, double dotsPerInch = PictureDotsPerInch);
// The size a picture of `source` pixels is decoded at for a box of `inches`: no larger than the
// source, than pictureBoxPixels on either side, nor than LargestPicturePixels (the sides' ratio
// kept); one pixel at least.
[[nodiscard]] QSize pictureDecodeSize(QSize source, QSizeF inches, double dotsPerInch = PictureDotsPerInch);
// The least a picture decoded at `size` for a box of `inches` may shrink to.
[[nodiscard]] QSize smallestPictureSize(QSize size, QSizeF inches);
// `size` scaled by `factor` (at most 1), the sides' ratio kept, one pixel at least.
[[nodiscard]] QSize scaledPictureSize(QSize size, double factor);
// The resolution pictures that share a budget are all decoded at: `full` where `fits` says they
// fit it there, else the highest down to SmallestPictureDotsPerInch at which they do (found to
// within a pixel an inch), else that floor, past which the budget grants them first come, first served.
[[nodiscard]] double sharedPictureDotsPerInch(double full, const std::function<bool(double dotsPerInch)> &fits);

// Counts decoded pixels against a limit.
class PixelBudget
{
public:
    // What decoding a picture at a size costs in pixels: what it holds, and what the decoder
    // holds beside it on the way.
    using Cost = std::function<std::int64_t(QSize)>;

    explicit PixelBudget(std::int64_t limit = PagePicturePixels)
        : m_limit(limit)
    {
    }

    [[nodiscard]] bool fits(std::int64_t pixels) const { return pixels >= 0 && pixels <= m_limit - m_spent; }
    // Takes `pixels` when they fit what is left, else takes nothing and says so.
    [[nodiscard]] bool spend(std::int64_t pixels);
    [[nodiscard]] bool spend(QSize size) { return spend(std::int64_t{size.width()} * size.height()); }
    // The size a picture wanted at `wanted` is decoded at: `wanted` when its cost fits what is
    // left, else the largest size down to `smallest` whose cost does; its cost is taken. None when
    // not even `smallest` fits: nothing is taken.
    [[nodiscard]] std::optional<QSize> grant(QSize wanted, QSize smallest, const Cost &cost);
    [[nodiscard]] std::optional<QSize> grant(QSize wanted, QSize smallest);
    std::int64_t spent() const { return m_spent; }
    std::int64_t limit() const { return m_limit; }

private:
    std::int64_t m_limit;
    std::int64_t m_spent = 0;
};

} // namespace report
