// Not API: source rows reduced to a smaller picture as they arrive, so that a decoder holds a few
// rows of a large picture, never all of it. Shared by the row readers of PNG and TIFF.
#pragma once

#include <QImage>
#include <QSize>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

// The loops every byte or pixel of a picture goes through carry no coverage hooks in the fuzzing
// build: their branches follow pixel values and tell the fuzzer nothing, and the hooks (a call for
// each comparison, the sanitizers' own checks included) made a bilevel page take forty times as
// long there as it does in the program.
#if defined(__clang__)
#define PIXEL_LOOP __attribute__((no_sanitize("coverage")))
#else
#define PIXEL_LOOP
#endif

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

// Rows of one sample a pixel of eight bits or fewer (bilevel and grey scans, palettes) as they are
// stored, a byte holding `pixelsPerByte` pixels: each byte's pixels as they decode, and the running
// sums of their channels (colours premultiplied by alpha, as the reduction sums them), so that a
// row is reduced a stored byte at a time, never a pixel at a time: a bilevel page at 1200 dpi holds
// 269 million pixels in 34 million bytes.
class PackedPixels
{
public:
    // `expanded`: for each of the 256 values of a stored byte, its pixels of `channels` bytes each.
    PackedPixels(int bitsPerPixel, int channels, std::vector<unsigned char> expanded)
        : m_pixelsPerByte(8 / bitsPerPixel)
        , m_channels(channels)
        , m_expanded(std::move(expanded))
        , m_sums(256 * static_cast<std::size_t>((m_pixelsPerByte + 1) * channels))
    {
        const auto channelCount = static_cast<std::size_t>(channels);
        const auto perByte = static_cast<std::size_t>(m_pixelsPerByte);
        for (std::size_t byte = 0; byte < 256; ++byte) {
            std::uint32_t *sums = m_sums.data() + byte * (perByte + 1) * channelCount;
            const unsigned char *pixel = m_expanded.data() + byte * perByte * channelCount;
            for (std::size_t k = 0; k < perByte; ++k, pixel += channelCount) {
                std::uint32_t *next = sums + (k + 1) * channelCount;
                const std::uint32_t *previous = sums + k * channelCount;
                if (channels == 4) {
                    for (std::size_t c = 0; c < 3; ++c)
                        next[c] = previous[c] + std::uint32_t{pixel[c]} * pixel[3];
                    next[3] = previous[3] + pixel[3];
                } else {
                    for (std::size_t c = 0; c < channelCount; ++c)
                        next[c] = previous[c] + pixel[c];
                }
            }
        }
    }

    int pixelsPerByte() const { return m_pixelsPerByte; }
    int channels() const { return m_channels; }
    // The pixels a stored byte holds, `pixelsPerByte` of `channels` bytes.
    const unsigned char *pixels(unsigned char byte) const
    {
        return m_expanded.data() + std::size_t{byte} * static_cast<std::size_t>(m_pixelsPerByte * m_channels);
    }
    // The sums of the first `count` pixels of a stored byte, channel by channel.
    PIXEL_LOOP
    const std::uint32_t *sums(unsigned char byte, int count) const
    {
        return m_sums.data()
            + (std::size_t{byte} * static_cast<std::size_t>(m_pixelsPerByte + 1) + static_cast<std::size_t>(count))
            * static_cast<std::size_t>(m_channels);
    }

private:
    int m_pixelsPerByte;
    int m_channels;
    std::vector<unsigned char> m_expanded;
    std::vector<std::uint32_t> m_sums;
};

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
        , m_sourceWidth(static_cast<std::size_t>(source.width()))
    {
    }

    PIXEL_LOOP
    void add(const unsigned char *row)
    {
        if (!repeatsLastRow(row, m_sourceWidth * static_cast<std::size_t>(m_channels)))
            reduceAcross(row);
        addAcross();
    }

    // A row as stored, of the one-sample pixels `packed` expands.
    PIXEL_LOOP
    void addPacked(const unsigned char *stored, const PackedPixels &packed)
    {
        const std::size_t perByte = static_cast<std::size_t>(packed.pixelsPerByte());
        if (repeatsLastRow(stored, (m_sourceWidth + perByte - 1) / perByte)) {
            addAcross();
            return;
        }
        std::fill(m_across.begin(), m_across.end(), 0.0F);
        switch (m_channels) {
        case 1:
            reducePacked<1>(stored, packed);
            break;
        case 3:
            reducePacked<3>(stored, packed);
            break;
        default:
            reducePacked<4>(stored, packed);
            break;
        }
        addAcross();
    }

private:
    // A scan's rows repeat (its margins, the white between lines of text): a row the same as the one
    // before it is reduced across once, and its shares of the target rows are added up and weighed
    // once. Keeps the row for the next.
    bool repeatsLastRow(const unsigned char *row, std::size_t bytes)
    {
        if (m_sourceRow > 0 && std::memcmp(m_lastRow.data(), row, bytes) == 0)
            return true;
        addPending();
        m_lastRow.assign(row, row + bytes);
        return false;
    }

    // The row reduced across last, weighed by the shares it has gathered.
    PIXEL_LOOP
    void addPending()
    {
        if (m_pendingFirst > 0.0F) {
            for (std::size_t i = 0; i < m_across.size(); ++i)
                m_current[i] += m_pendingFirst * m_across[i];
        }
        if (m_pendingRest > 0.0F) {
            for (std::size_t i = 0; i < m_across.size(); ++i)
                m_next[i] += m_pendingRest * m_across[i];
        }
        m_pendingFirst = 0.0F;
        m_pendingRest = 0.0F;
    }

    void addAcross()
    {
        const Share &share = m_rows[static_cast<std::size_t>(m_sourceRow)];
        m_pendingFirst += share.first;
        m_pendingRest += share.rest;
        ++m_sourceRow;
        if (share.ends) {
            addPending();
            write(share.to);
            std::swap(m_current, m_next);
            std::fill(m_next.begin(), m_next.end(), 0.0F);
        }
    }

    PIXEL_LOOP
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
    // by it (in 255ths of a level). Written out channel by channel, and inlined even unoptimised:
    // it is the loop every pixel of a scan goes through.
    template <std::size_t Channels>
    [[gnu::always_inline]] PIXEL_LOOP static inline void sumPixels(
        const unsigned char *pixel, const unsigned char *end, std::uint64_t *sums)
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

    template <std::size_t Channels> PIXEL_LOOP void reduceAcross(const unsigned char *row)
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

    // The running sums of a packed row at pixel `at`: those at its byte's start and the sums of the
    // pixels before it there. Inlined even unoptimised: it runs three times a column.
    template <std::size_t Channels>
    [[gnu::always_inline]] PIXEL_LOOP static inline void runningAt(const std::uint64_t *running,
        const std::uint32_t *table, const unsigned char *stored, std::size_t perByte, std::size_t at,
        std::uint64_t *out)
    {
        const std::size_t byte = at / perByte;
        const std::size_t before = at % perByte;
        const std::uint64_t *start = running + byte * Channels;
        if (before == 0) {
            for (std::size_t c = 0; c < Channels; ++c)
                out[c] = start[c];
            return;
        }
        const std::uint32_t *part = table + stored[byte] * (perByte + 1) * Channels + before * Channels;
        for (std::size_t c = 0; c < Channels; ++c)
            out[c] = start[c] + part[c];
    }

    // A packed row reduced across: the running sums of its pixels at each byte's start first, then
    // each column's sums the difference of the running sums at its ends, each end the running sum
    // at its byte and the sums of the pixels before it there. Written out in one loop each: it is
    // what every byte of a scan goes through.
    template <std::size_t Channels>
    PIXEL_LOOP void reducePacked(const unsigned char *stored, const PackedPixels &packed)
    {
        constexpr float ColourScale = Channels == 4 ? 1.0F / 255.0F : 1.0F;
        constexpr float scales[] = {ColourScale, ColourScale, ColourScale, 1.0F};
        const auto perByte = static_cast<std::size_t>(packed.pixelsPerByte());
        const std::size_t stride = (perByte + 1) * Channels;
        const std::uint32_t *table = packed.sums(0, 0);
        const std::size_t bytes = (m_sourceWidth + perByte - 1) / perByte;
        m_running.resize((bytes + 1) * Channels);
        std::uint64_t *running = m_running.data();
        for (std::size_t c = 0; c < Channels; ++c)
            running[c] = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            const std::uint32_t *whole = table + stored[i] * stride + perByte * Channels;
            for (std::size_t c = 0; c < Channels; ++c)
                running[(i + 1) * Channels + c] = running[i * Channels + c] + whole[c];
        }
        // The running sums at a column's start, its end and past the pixel it shares with the next;
        // a column starts where the one before it ended.
        std::uint64_t ends[3][Channels] = {};
        std::size_t start = 0;
        float *across = m_across.data();
        for (const ColumnSpan &span : m_columns) {
            if (static_cast<std::size_t>(span.begin) != start)
                runningAt<Channels>(running, table, stored, perByte, static_cast<std::size_t>(span.begin), ends[0]);
            runningAt<Channels>(running, table, stored, perByte, static_cast<std::size_t>(span.end), ends[1]);
            for (std::size_t c = 0; c < Channels; ++c)
                across[c] += m_whole * static_cast<float>(ends[1][c] - ends[0][c]) * scales[c];
            if (span.cut) {
                runningAt<Channels>(running, table, stored, perByte, static_cast<std::size_t>(span.end) + 1, ends[2]);
                for (std::size_t c = 0; c < Channels; ++c) {
                    const float value = static_cast<float>(ends[2][c] - ends[1][c]) * scales[c];
                    across[c] += span.first * value;
                    across[Channels + c] += span.rest * value;
                }
            }
            start = static_cast<std::size_t>(span.end) + (span.cut ? 1 : 0);
            std::copy_n(ends[span.cut ? 2 : 1], Channels, ends[0]);
            across += Channels;
        }
    }

    PIXEL_LOOP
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
    std::size_t m_sourceWidth;
    std::vector<std::uint64_t> m_running; // a packed row's running sums at each byte's start
    std::vector<unsigned char> m_lastRow;
    // The shares of the current and the next target row the last row reduced across has gathered.
    float m_pendingFirst = 0.0F;
    float m_pendingRest = 0.0F;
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

// The image a decoder writes `channels` a pixel into. Its lines are of whole 32-bit words, and the
// decoders write each row's pixels only: the bytes after them are cleared (QImage::fill leaves
// them), as a waiting page's copy takes all of them. Null when there is no memory for it.
inline QImage decodedImage(QSize size, int channels, bool reduced)
{
    QImage image(size, formatOf(channels, reduced));
    if (!image.isNull())
        std::memset(image.bits(), 0, static_cast<std::size_t>(image.sizeInBytes()));
    return image;
}

} // namespace report
