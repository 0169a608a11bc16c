// What a picture from a stored document (a metafile's bitmaps, a rich-text picture) may cost when
// it is decoded: no more pixels than its box shows on the report's device, twice at most, and one
// budget of decoded pixels shared by the pictures of a page or of one metafile playback. A picture
// past the budget is drawn as its empty frame: the page keeps everything else it holds.
#pragma once

#include <QSize>
#include <QSizeF>

#include <cstdint>

namespace report {

// Twice the device's pixels, so that smoothing keeps what a picture has.
constexpr int PictureOversampling = 2;
// Half of what Qt's image reader refuses (128 MB) at 4 bytes a pixel: a picture inside a painted
// page is recorded and read back when the page is drawn, and one refused there ends the page.
constexpr std::int64_t LargestPicturePixels = std::int64_t{1} << 24;
// The pictures of one page, or of one playback, together: 128 MB at 4 bytes a pixel, room for
// two of the largest pictures, far more than the scans and logos of claim documents take.
constexpr std::int64_t PagePicturePixels = std::int64_t{1} << 25;

// PictureOversampling times the device pixels a box of `inches` covers across and down (the
// page's longest side at most), one pixel at least: the most worth decoding for it on either side.
[[nodiscard]] QSize pictureBoxPixels(QSizeF inches);
// The size a picture of `source` pixels is decoded at for a box of `inches`: no larger than the
// source, than pictureBoxPixels on either side, nor than LargestPicturePixels (the sides' ratio
// kept); one pixel at least.
[[nodiscard]] QSize pictureDecodeSize(QSize source, QSizeF inches);

// Counts decoded pixels against a limit.
class PixelBudget
{
public:
    explicit PixelBudget(std::int64_t limit = PagePicturePixels)
        : m_limit(limit)
    {
    }

    [[nodiscard]] bool fits(std::int64_t pixels) const { return pixels >= 0 && pixels <= m_limit - m_spent; }
    // Takes `pixels` when they fit what is left, else takes nothing and says so.
    [[nodiscard]] bool spend(std::int64_t pixels);
    [[nodiscard]] bool spend(QSize size) { return spend(std::int64_t{size.width()} * size.height()); }
    std::int64_t spent() const { return m_spent; }
    std::int64_t limit() const { return m_limit; }

private:
    std::int64_t m_limit;
    std::int64_t m_spent = 0;
};

} // namespace report
