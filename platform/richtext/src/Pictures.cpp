#include "Pictures.h"

#include "Png.h"

#include <metafile/Playback.h>
#include <text/Errors.h>

#include <QBuffer>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <optional>

namespace richtext {

namespace {

// A layout without a device measures at Qt's default of 96 dots per inch.
constexpr double DefaultDotsPerInch = 96.0;

// Device units per inch of the metafile's reference device; a header that gives no size for it
// falls back to the default screen.
double metafileUnitsPerInch(int pixels, int millimetres)
{
    if (pixels <= 0 || millimetres <= 0)
        return DefaultDotsPerInch;
    return pixels * 25.4 / millimetres;
}

thread_local DrawnPage *drawnPage = nullptr;

std::uint32_t littleEndian(std::string_view bytes, std::size_t at, std::size_t size)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

struct PackedDib
{
    std::string_view info;
    std::string_view bits;
};

// A packed DIB parted into its info header with the colour table and its bits.
std::optional<PackedDib> partedDib(std::string_view dib)
{
    constexpr std::size_t CoreHeaderSize = 12;
    constexpr std::size_t InfoHeaderSize = 40;
    constexpr std::uint32_t BitFields = 3;
    if (dib.size() < CoreHeaderSize)
        return std::nullopt;
    const std::uint64_t headerSize = littleEndian(dib, 0, 4);
    const bool core = headerSize == CoreHeaderSize;
    if (!core && (headerSize < InfoHeaderSize || headerSize > dib.size()))
        return std::nullopt;
    const std::uint32_t bitCount = littleEndian(dib, core ? 10 : 14, 2);
    const std::uint32_t compression = core ? 0 : littleEndian(dib, 16, 4);
    const std::uint32_t used = core ? 0 : littleEndian(dib, 32, 4);
    std::uint64_t colors = 0;
    if (bitCount <= 8)
        colors = used != 0 ? used : (std::uint64_t{1} << bitCount);
    std::uint64_t infoSize = headerSize + colors * (core ? 3 : 4);
    if (compression == BitFields && headerSize == InfoHeaderSize)
        infoSize += 12;
    if (infoSize > dib.size())
        return std::nullopt;
    return PackedDib{dib.substr(0, infoSize), dib.substr(infoSize)};
}

QByteArray bytesOf(std::string_view bytes)
{
    return QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

const char *formatOf(BitmapKind kind)
{
    return kind == BitmapKind::Png ? "PNG" : "JPEG";
}

void drawMetafile(QPainter &painter, const QRectF &rect, const metafile::EmfFile &file)
{
    const metafile::EmfHeader &header = file.header();
    const double unitsX = metafileUnitsPerInch(header.deviceSize.width(), header.deviceMillimeters.width());
    const double unitsY = metafileUnitsPerInch(header.deviceSize.height(), header.deviceMillimeters.height());
    // playMetafile draws in 1/600 inch; the painter's own scale maps that onto the picture's box.
    constexpr double PlayerUnitsPerInch = 600.0;
    const QRectF source(header.bounds.left() * PlayerUnitsPerInch / unitsX,
        header.bounds.top() * PlayerUnitsPerInch / unitsY, (header.bounds.width()) * PlayerUnitsPerInch / unitsX,
        (header.bounds.height()) * PlayerUnitsPerInch / unitsY);
    if (source.width() <= 0 || source.height() <= 0)
        return;
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / source.width(), rect.height() / source.height());
    painter.translate(-source.topLeft());
    try {
        if (DrawnPage *page = DrawnPage::current())
            metafile::playMetafile(painter, file, unitsX, unitsY, page->budget());
        else
            metafile::playMetafile(painter, file, unitsX, unitsY);
    } catch (const platform::Error &error) {
        // Called from Qt's layout while a page is painted: nothing above can take an exception.
        std::cerr << file.name() << ": " << error.what() << '\n';
    }
}

void drawEmptyFrame(QPainter &painter, const QRectF &rect)
{
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
}

// The image as the page records it: no larger than the largest picture, which Qt reads back
// when the page is drawn; it takes its pixels from the page being drawn, smaller where the page
// has less left, or is not drawn when not even its smallest size fits.
std::optional<QImage> imageForPage(const QImage &image, QSizeF boxInches, int index)
{
    QImage drawn = image;
    if (report::pixelCount(image.size()) > report::LargestPicturePixels)
        drawn = image.scaled(
            report::pictureDecodeSize(image.size(), boxInches), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    DrawnPage *page = DrawnPage::current();
    if (page == nullptr)
        return drawn;
    const std::optional<QSize> granted =
        page->budget().grant(drawn.size(), report::smallestPictureSize(drawn.size(), boxInches));
    if (!granted) {
        page->reportPastBudget(index, drawn.size());
        return std::nullopt;
    }
    if (*granted != drawn.size())
        drawn = drawn.scaled(*granted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return drawn;
}

std::string sizeText(QSize size)
{
    return std::to_string(size.width()) + " x " + std::to_string(size.height()) + " pixels";
}

std::uint32_t bigEndian16(std::string_view bytes, std::size_t at)
{
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 8)
        | static_cast<unsigned char>(bytes[at + 1]);
}

// A progressive JPEG keeps every coefficient of the whole picture while it is decoded, at whatever
// size it is shown: two bytes for each of up to three samples a pixel. A 64-megapixel one holds
// 384 MB; a camera's progressive photo takes a fraction of that.
constexpr std::int64_t LargestProgressiveJpegPixels = std::int64_t{1} << 26;

// How Qt's JPEG reader decodes for `size`: libjpeg scales by M/8 (M from 1 to 8), the least M whose
// picture covers `size`, and the result is scaled to `size`.
QSize jpegDecoderSize(QSize declared, QSize size)
{
    const double ratio = std::min(
        static_cast<double>(declared.width()) / size.width(), static_cast<double>(declared.height()) / size.height());
    const int eighths = std::clamp(static_cast<int>(std::ceil(8.0 / ratio)), 1, 8);
    const auto scaled = [eighths](int side) { return static_cast<int>((std::int64_t{side} * eighths + 7) / 8); };
    return {scaled(declared.width()), scaled(declared.height())};
}

BitmapDecoding refused(std::string reason)
{
    return {QSize(), 0, std::move(reason)};
}

// A PNG decoded for `size`: its rows are reduced as they come, so the decoder holds a few of them,
// unless it is interlaced and decoded smaller than it is: then it holds all of it first.
BitmapDecoding pngDecoding(const PngHeader &header, QSize size)
{
    const std::int64_t decoder = pngDecoderPixels(header, size);
    if (decoder > report::LargestPicturePixels) {
        const std::string held = std::to_string(decoder * 4 / 1000000) + " MB";
        return refused(header.interlaced
                ? "an interlaced PNG of " + sizeText(header.declared) + " is held whole (" + held
                    + ") while it is decoded smaller, more than one picture may hold"
                : "a PNG " + std::to_string(header.declared.width()) + " pixels wide holds rows of " + held
                    + " while it is decoded, more than one picture may hold");
    }
    return {size, report::pixelCount(size) + decoder, {}};
}

// A JPEG decoded for `size`: its cost is what libjpeg holds on the way, which cannot pass what one
// picture may hold. A baseline JPEG too large for that at `size` is decoded smaller, down to an
// eighth of it; a progressive one cannot be, as it holds all of its coefficients whatever it shows.
BitmapDecoding jpegDecoding(const JpegFacts &facts, QSize size)
{
    const QSize declared = facts.declared;
    // Every block of eight by eight pixels takes a bit at least of the coded data (a difference of
    // nothing and the end of the block), unless arithmetic coding packs it: a JPEG with less has
    // been cut short, and decoding it would cost the whole picture for nothing.
    const std::int64_t blocks = std::int64_t{(declared.width() + 7) / 8} * ((declared.height() + 7) / 8);
    if (!facts.arithmetic && static_cast<std::int64_t>(facts.scanBytes) * 8 < blocks)
        return refused("its coded data (" + std::to_string(facts.scanBytes) + " bytes) is too short for "
            + sizeText(declared) + ": it was cut short");
    if (facts.progressive) {
        if (report::pixelCount(declared) > LargestProgressiveJpegPixels)
            return refused("a progressive JPEG of " + sizeText(declared)
                + " holds all of them while it is decoded, more than one picture may");
        return {size, report::pixelCount(declared) + report::pixelCount(size), {}};
    }
    QSize decoder = jpegDecoderSize(declared, size);
    // Asked for no more than `eighths` of the picture, the decoder takes that eighth at most.
    for (int eighths = 7; eighths >= 1 && report::pixelCount(decoder) > report::LargestPicturePixels; --eighths) {
        size = size.boundedTo(QSize(std::max(1, static_cast<int>(std::int64_t{declared.width()} * eighths / 8)),
            std::max(1, static_cast<int>(std::int64_t{declared.height()} * eighths / 8))));
        decoder = jpegDecoderSize(declared, size);
    }
    if (report::pixelCount(decoder) > report::LargestPicturePixels)
        return refused("even an eighth of its " + sizeText(declared) + " is " + sizeText(decoder)
            + ", more than one picture may hold");
    return {size, report::pixelCount(decoder) + (decoder == size ? 0 : report::pixelCount(size)), {}};
}

} // namespace

QSize declaredBitmapSize(BitmapKind kind, std::string_view bytes)
{
    if (kind == BitmapKind::Png) {
        const std::optional<PngHeader> header = pngHeader(bytes);
        return header ? header->declared : QSize();
    }
    if (kind != BitmapKind::Dib) {
        QByteArray data = bytesOf(bytes);
        QBuffer buffer(&data);
        return QImageReader(&buffer, formatOf(kind)).size();
    }
    const std::optional<PackedDib> dib = partedDib(bytes);
    constexpr std::size_t InfoHeaderSize = 40;
    if (!dib || dib->info.size() < InfoHeaderSize)
        return {};
    const auto width = static_cast<std::int32_t>(littleEndian(dib->info, 4, 4));
    const auto height = static_cast<std::int32_t>(littleEndian(dib->info, 8, 4));
    if (width <= 0 || height == 0 || height == std::numeric_limits<std::int32_t>::min())
        return {};
    return {width, std::abs(height)};
}

BitmapDecoding bitmapDecoding(BitmapKind kind, std::string_view bytes, QSizeF boxInches, double dotsPerInch)
{
    if (kind == BitmapKind::Dib) {
        const std::optional<PackedDib> dib = partedDib(bytes);
        if (!dib)
            return {};
        try {
            // Run-length codes may fill fewer pixels than the box shows: the decoding says.
            const QSize largest = metafile::decodedDibSize(
                dib->info, dib->bits, {std::nullopt, report::pictureBoxPixels(boxInches, dotsPerInch)});
            const QSize size = metafile::decodedDibSize(
                dib->info, dib->bits, {std::nullopt, report::pictureDecodeSize(largest, boxInches, dotsPerInch)});
            return {size, report::pixelCount(size), {}};
        } catch (const platform::DamagedInputError &) {
            return {};
        }
    }
    if (kind == BitmapKind::Jpeg) {
        const std::optional<JpegFacts> facts = jpegFacts(bytes);
        if (!facts)
            return {};
        return jpegDecoding(*facts, report::pictureDecodeSize(facts->declared, boxInches, dotsPerInch));
    }
    const std::optional<PngHeader> header = pngHeader(bytes);
    if (!header)
        return {};
    return pngDecoding(*header, report::pictureDecodeSize(header->declared, boxInches, dotsPerInch));
}

std::optional<JpegFacts> jpegFacts(std::string_view bytes)
{
    constexpr unsigned char Marker = 0xFF;
    constexpr unsigned char StartOfImage = 0xD8;
    constexpr unsigned char StartOfScan = 0xDA;
    if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != Marker
        || static_cast<unsigned char>(bytes[1]) != StartOfImage)
        return std::nullopt;
    std::optional<JpegFacts> facts;
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) != Marker)
            return std::nullopt;
        const auto marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker == Marker || marker == StartOfImage || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += marker == Marker ? 1 : 2; // fill bytes and markers without a segment
            continue;
        }
        const std::size_t length = bigEndian16(bytes, at + 2);
        if (length < 2 || at + 2 + length > bytes.size())
            return std::nullopt;
        const std::string_view segment = bytes.substr(at + 4, length - 2);
        // Start of frame: every marker from C0 to CF but the tables (C4, CC) and the reserved C8.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && segment.size() >= 5 && !facts) {
            facts = JpegFacts{};
            facts->declared =
                QSize(static_cast<int>(bigEndian16(segment, 3)), static_cast<int>(bigEndian16(segment, 1)));
            facts->progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            facts->arithmetic = marker >= 0xC9;
        }
        if (marker == StartOfScan) {
            if (!facts || facts->declared.isEmpty())
                return std::nullopt;
            facts->scanBytes = bytes.size() - (at + 2 + length);
            return facts;
        }
        at += 2 + length;
    }
    return std::nullopt;
}

QImage decodeBitmap(BitmapKind kind, std::string_view bytes, const BitmapDecoding &decoding)
{
    if (!decoding.size.isValid())
        return {};
    if (kind == BitmapKind::Dib) {
        const std::optional<PackedDib> dib = partedDib(bytes);
        if (!dib)
            return {};
        try {
            return metafile::decodeDibPart(
                dib->info, dib->bits, metafile::ColorUsage::RgbColors, {std::nullopt, decoding.size})
                .image;
        } catch (const platform::DamagedInputError &) {
            return {};
        }
    }
    if (kind == BitmapKind::Png)
        return decodePng(bytes, decoding.size);
    QByteArray data = bytesOf(bytes);
    QBuffer buffer(&data);
    QImageReader reader(&buffer, formatOf(kind));
    if (reader.size() != decoding.size)
        reader.setScaledSize(decoding.size);
    return reader.read();
}

DrawnPage::DrawnPage(report::PixelBudget &budget, std::string_view origin, bool &pastBudgetReported)
    : m_budget(budget)
    , m_origin(origin)
    , m_pastBudgetReported(pastBudgetReported)
    , m_outer(drawnPage)
{
    drawnPage = this;
}

DrawnPage::~DrawnPage()
{
    drawnPage = m_outer;
}

DrawnPage *DrawnPage::current()
{
    return drawnPage;
}

void DrawnPage::reportPastBudget(int picture, QSize size)
{
    if (m_pastBudgetReported)
        return;
    m_pastBudgetReported = true;
    std::cerr << m_origin << ": picture " << picture + 1 << " (" << sizeText(size)
              << ") is past what the pictures of one page may decode, even at " << report::SmallestPictureDotsPerInch
              << " pixels an inch of its box; it and any after it that do not fit are drawn as empty frames\n";
}

double layoutDotsPerInch(const QTextDocument &document)
{
    const QPaintDevice *device = document.documentLayout()->paintDevice();
    return device == nullptr ? DefaultDotsPerInch : device->logicalDpiX();
}

PictureHandler::PictureHandler(std::shared_ptr<const PictureList> pictures, QObject *parent)
    : QObject(parent)
    , m_pictures(std::move(pictures))
{
}

QSizeF PictureHandler::intrinsicSize(QTextDocument *document, int, const QTextFormat &format)
{
    const double unitsPerTwip = layoutDotsPerInch(*document) / 1440.0;
    return {format.intProperty(property::PictureWidthTwips) * unitsPerTwip,
        format.intProperty(property::PictureHeightTwips) * unitsPerTwip};
}

void PictureHandler::drawObject(
    QPainter *painter, const QRectF &rect, QTextDocument *document, int, const QTextFormat &format)
{
    const int index = format.intProperty(property::Picture);
    const Picture *picture = index >= 0 && static_cast<std::size_t>(index) < m_pictures->size()
        ? &(*m_pictures)[static_cast<std::size_t>(index)]
        : nullptr;
    painter->save();
    if (picture != nullptr && !picture->image.isNull()) {
        const double dotsPerInch = layoutDotsPerInch(*document);
        const std::optional<QImage> image =
            imageForPage(picture->image, QSizeF(rect.width() / dotsPerInch, rect.height() / dotsPerInch), index);
        if (image)
            painter->drawImage(rect, *image);
        else
            drawEmptyFrame(*painter, rect);
    } else if (picture != nullptr && picture->metafile) {
        painter->setClipRect(rect, Qt::IntersectClip);
        drawMetafile(*painter, rect, *picture->metafile);
    } else {
        drawEmptyFrame(*painter, rect);
    }
    painter->restore();
}

void installPictureHandler(QTextDocument &document, std::shared_ptr<const PictureList> pictures)
{
    auto *handler = new PictureHandler(std::move(pictures), &document);
    document.documentLayout()->registerHandler(PictureObjectType, handler);
}

} // namespace richtext
