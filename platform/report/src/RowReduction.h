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
// it is the last that reaches `to`. One for each column and each row of the source.
struct Share
{
    int to;
    float first;
    float rest;
    bool ends;
};

// Source rows reduced to the rows of an image as they arrive, top to bottom: each pixel of the
// image the average of the source pixels it covers, each weighted by how much of it it covers.
// Colours are averaged premultiplied by their alpha, so that a transparent pixel's colour counts
// for nothing.
class RowReduction
{
public:
    RowReduction(QSize source, QImage &target, int channels)
        : m_target(target)
        , m_channels(channels)
        , m_columns(sharesOf(source.width(), target.width()))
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
    static std::vector<Share> sharesOf(int from, int to)
    {
        std::vector<Share> shares(static_cast<std::size_t>(from));
        const auto source = static_cast<std::int64_t>(from);
        const auto target = static_cast<std::int64_t>(to);
        for (std::int64_t i = 0; i < source; ++i) {
            // In units of 1/from of a target pixel, source pixel i spans [i * to, (i + 1) * to).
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

    template <std::size_t Channels>
    void reduceAcross(const unsigned char *row)
    {
        float *across = m_across.data();
        const Share *share = m_columns.data();
        for (std::size_t x = 0; x < m_columns.size(); ++x, ++share, row += Channels) {
            float value[Channels];
            for (std::size_t c = 0; c < Channels; ++c)
                value[c] = row[c];
            if constexpr (Channels == 4) {
                const float alpha = value[3] / 255.0F;
                for (std::size_t c = 0; c < 3; ++c)
                    value[c] *= alpha;
            }
            float *first = across + static_cast<std::size_t>(share->to) * Channels;
            for (std::size_t c = 0; c < Channels; ++c)
                first[c] += share->first * value[c];
            if (share->rest > 0.0F) {
                for (std::size_t c = 0; c < Channels; ++c)
                    first[Channels + c] += share->rest * value[c];
            }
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
    std::vector<Share> m_columns;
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
