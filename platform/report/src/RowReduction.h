// Not API: source rows reduced to a smaller picture as they arrive, so that a decoder holds a few
// rows of a large picture, never all of it. Shared by the row readers of PNG and TIFF.
#pragma once

#include <QImage>
#include <QSize>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace report {

// A source pixel's share of the target pixel `to` and of the next, in target pixels; `ends` when
// it is the last that reaches `to`. One for each row of the source.
struct Share
{
    int to;
    float first;
    float rest;
    bool ends;
};

// The source columns a target column covers: those in [begin, end) lie wholly inside it, each
// weighing `whole`; the column `end`, when `cut`, reaches into the next target column too and is
// shared out by `first` and `rest`.
struct ColumnSpan
{
    int begin;
    int end;
    bool cut;
    float first;
    float rest;
};

// The shares of `from` source pixels in `to` target pixels (to <= from): source pixel i spans
// [i * to, (i + 1) * to) in units of 1/from of a target pixel.
inline std::vector<Share> sharesOf(int from, int to)
{
    std::vector<Share> shares(static_cast<std::size_t>(from));
    const auto source = static_cast<std::int64_t>(from);
    const auto target = static_cast<std::int64_t>(to);
    for (std::int64_t i = 0; i < source; ++i) {
        const std::int64_t first = i * target / source;
        const std::int64_t boundary = (first + 1) * source;
        const std::int64_t end = (i + 1) * target;
        const std::int64_t inFirst = std::min(end, boundary) - i * target;
        shares[static_cast<std::size_t>(i)] = {static_cast<int>(first),
            static_cast<float>(static_cast<double>(inFirst) / static_cast<double>(source)),
            static_cast<float>(static_cast<double>(end - i * target - inFirst) / static_cast<double>(source)),
            end >= boundary};
    }
    return shares;
}

inline std::vector<ColumnSpan> spansOf(int from, int to)
{
    std::vector<ColumnSpan> spans(static_cast<std::size_t>(to), ColumnSpan{0, 0, false, 0.0F, 0.0F});
    const std::vector<Share> shares = sharesOf(from, to);
    int begin = 0;
    for (int i = 0; i < from; ++i) {
        const Share &share = shares[static_cast<std::size_t>(i)];
        if (!share.ends)
            continue;
        ColumnSpan &span = spans[static_cast<std::size_t>(share.to)];
        span.begin = begin;
        span.end = i;
        if (share.rest > 0.0F) {
            span.cut = true;
            span.first = share.first;
            span.rest = share.rest;
        } else {
            ++span.end; // the last column ends on the boundary: wholly inside
        }
        begin = i + 1;
    }
    return spans;
}

// Source rows reduced to the rows of an image as they arrive, top to bottom: each pixel of the
// image the average of the source pixels it covers, each weighted by how much of it it covers.
// Colours are averaged premultiplied by their alpha, so that a transparent pixel's colour counts
// for nothing. The columns wholly inside a target pixel are summed in whole numbers and weighed
// once: a scan reduced to a thumbnail costs a few additions a pixel.
class RowReduction
{
public:
    RowReduction(QSize source, QImage &target, int channels)
        : m_target(target)
        , m_channels(channels)
        , m_whole(static_cast<float>(static_cast<double>(target.width()) / source.width()))
        , m_columns(spansOf(source.width(), target.width()))
        , m_rows(sharesOf(source.height(), target.height()))
        , m_across(static_cast<std::size_t>(target.width()) * static_cast<std::size_t>(channels))
        , m_current(m_across.size())
        , m_next(m_across.size())
    {
    }

    void add(const unsigned char *row)
    {
        reduceAcross(row);
        const Share &share = m_rows[static_cast<std::size_t>(m_sourceRow)];
        for (std::size_t i = 0; i < m_across.size(); ++i)
            m_current[i] += share.first * m_across[i];
        if (share.rest > 0.0F) {
            for (std::size_t i = 0; i < m_across.size(); ++i)
                m_next[i] += share.rest * m_across[i];
        }
        ++m_sourceRow;
        if (share.ends) {
            write(share.to);
            std::swap(m_current, m_next);
            std::fill(m_next.begin(), m_next.end(), 0.0F);
        }
    }

private:
    void reduceAcross(const unsigned char *row)
    {
        std::fill(m_across.begin(), m_across.end(), 0.0F);
        switch (m_channels) {
        case 1:
            return reduceAcross<1>(row);
        case 3:
            return reduceAcross<3>(row);
        default:
            return reduceAcross<4>(row);
        }
    }

    // The sums of the pixels in [pixel, end), each channel apart; with alpha, colours premultiplied
    // by it (in 255ths of a level). Written out channel by channel: it is the loop every pixel of a
    // scan goes through.
    template <std::size_t Channels>
    static void sumPixels(const unsigned char *pixel, const unsigned char *end, std::uint64_t *sums)
    {
        std::uint64_t first = 0, second = 0, third = 0, alpha = 0;
        if constexpr (Channels == 1) {
            for (; pixel < end; ++pixel)
                first += *pixel;
        } else if constexpr (Channels == 3) {
            for (; pixel < end; pixel += 3) {
                first += pixel[0];
                second += pixel[1];
                third += pixel[2];
            }
        } else {
            for (; pixel < end; pixel += 4) {
                const std::uint32_t opacity = pixel[3];
                first += pixel[0] * opacity;
                second += pixel[1] * opacity;
                third += pixel[2] * opacity;
                alpha += opacity;
            }
        }
        const std::uint64_t all[] = {first, second, third, alpha};
        std::copy_n(all, Channels == 1 ? 1 : Channels == 3 ? 3 : 4, sums);
    }

    template <std::size_t Channels>
    void reduceAcross(const unsigned char *row)
    {
        // Premultiplied colours are in 255ths of a level.
        constexpr float ColourScale = Channels == 4 ? 1.0F / 255.0F : 1.0F;
        constexpr float scales[] = {ColourScale, ColourScale, ColourScale, 1.0F};
        float *across = m_across.data();
        for (const ColumnSpan &span : m_columns) {
            std::uint64_t sums[Channels];
            const unsigned char *begin = row + static_cast<std::size_t>(span.begin) * Channels;
            const unsigned char *end = row + static_cast<std::size_t>(span.end) * Channels;
            sumPixels<Channels>(begin, end, sums);
            for (std::size_t c = 0; c < Channels; ++c)
                across[c] += m_whole * static_cast<float>(sums[c]) * scales[c];
            if (span.cut) {
                sumPixels<Channels>(end, end + Channels, sums);
                for (std::size_t c = 0; c < Channels; ++c) {
                    const float value = static_cast<float>(sums[c]) * scales[c];
                    across[c] += span.first * value;
                    across[Channels + c] += span.rest * value;
                }
            }
            across += Channels;
        }
    }

    void write(int targetRow)
    {
        const auto channels = static_cast<std::size_t>(m_channels);
        unsigned char *line = m_target.scanLine(targetRow);
        const auto byteOf = [](float value) {
            return static_cast<unsigned char>(std::clamp(value + 0.5F, 0.0F, 255.0F));
        };
        for (std::size_t i = 0; i < m_current.size(); ++i)
            line[i] = byteOf(m_current[i]);
        if (m_channels == 4) {
            // Premultiplied: no colour brighter than its alpha.
            for (std::size_t x = 0; x < m_current.size(); x += channels) {
                for (std::size_t c = 0; c < 3; ++c)
                    line[x + c] = std::min(line[x + c], line[x + 3]);
            }
        }
    }

    QImage &m_target;
    int m_channels;
    float m_whole;
    std::vector<ColumnSpan> m_columns;
    std::vector<Share> m_rows;
    std::vector<float> m_across;
    std::vector<float> m_current;
    std::vector<float> m_next;
    int m_sourceRow = 0;
};

// The image format of `channels` eight-bit samples (grey, colour, colour with alpha); a reduced
// picture with alpha is premultiplied.
inline QImage::Format formatOf(int channels, bool reduced)
{
    if (channels == 1)
        return QImage::Format_Grayscale8;
    if (channels == 3)
        return QImage::Format_RGB888;
    return reduced ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBA8888;
}

} // namespace report
