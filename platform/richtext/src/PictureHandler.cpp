/*
 * Puts a document's pictures on the page as Qt text objects and reads the bitmaps behind them. A
 * bitmap is first sized from its bytes and its box, then decoded at that size; DIBs are parted and
 * decoded here through the metafile library, other kinds go to the report functions. When Qt
 * paints, the handler finds the picture by the index in its format and draws its image, its
 * metafile or an empty frame. While a `DrawnPage` is alive on the painting thread, what it draws
 * takes its pixels from that page's budget.
 */
#include "Pictures.h"

#include <metafile/Playback.h>
#include <text/Errors.h>

#include <QPaintDevice>
#include <QPainter>
#include <QTextDocument>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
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
    // 1920 pixels across 508 millimetres, which is 20 inches, give 96 units per inch.
    return pixels * 25.4 / millimetres;
}

// Null while no page is being drawn. Qt calls the handler with no argument for the page, so it is
// found here; being per thread, pages painted on different threads do not see each other's.
thread_local DrawnPage *drawnPage = nullptr;

// Reads `size` bytes, lowest first: 28 00 00 00 in hex gives 40. The caller has checked that the
// bytes are there, and `size` is at most 4. The cast through unsigned char keeps a byte above 127
// from spreading its sign over the higher bits.
std::uint32_t littleEndian(std::string_view bytes, std::size_t at, std::size_t size)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// Both views point into the caller's bytes, which must outlive them.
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
    // Keeps the reads below, which reach offset 36, inside the data.
    if (!core && (headerSize < InfoHeaderSize || headerSize > dib.size()))
        return std::nullopt;
    const std::uint32_t bitCount = littleEndian(dib, core ? 10 : 14, 2);
    const std::uint32_t compression = core ? 0 : littleEndian(dib, 16, 4);
    const std::uint32_t used = core ? 0 : littleEndian(dib, 32, 4);
    std::uint64_t colors = 0;
    // A count of 0 stands for the full table of the bit depth: at 8 bits 256 entries of 4 bytes,
    // so that the bits start at 40 + 1024 = 1064.
    if (bitCount <= 8)
        colors = used != 0 ? used : (std::uint64_t{1} << bitCount);
    std::uint64_t infoSize = headerSize + colors * (core ? 3 : 4);
    // Three colour masks of 4 bytes follow a 40-byte header; longer headers hold them within their
    // own size.
    if (compression == BitFields && headerSize == InfoHeaderSize)
        infoSize += 12;
    // Checked before the cut, as `substr` throws when it starts past the end. The sum is taken in
    // 64 bits, where a huge colour count cannot wrap round to a small size.
    if (infoSize > dib.size())
        return std::nullopt;
    return PackedDib{dib.substr(0, infoSize), dib.substr(infoSize)};
}

void drawMetafile(QPainter &painter, const QRectF &rect, const metafile::EmfFile &file)
{
    const metafile::EmfHeader &header = file.header();
    const double unitsX = metafileUnitsPerInch(header.deviceSize.width(), header.deviceMillimeters.width());
    const double unitsY = metafileUnitsPerInch(header.deviceSize.height(), header.deviceMillimeters.height());
    // playMetafile draws in 1/600 inch; the painter's own scale maps that onto the picture's box.
    constexpr double PlayerUnitsPerInch = 600.0;
    // The bounds in the player's units: 192 device units at 96 per inch become 192 * 600 / 96 =
    // 1200.
    const QRectF source(header.bounds.left() * PlayerUnitsPerInch / unitsX,
        header.bounds.top() * PlayerUnitsPerInch / unitsY, (header.bounds.width()) * PlayerUnitsPerInch / unitsX,
        (header.bounds.height()) * PlayerUnitsPerInch / unitsY);
    // The scale below divides by both lengths.
    if (source.width() <= 0 || source.height() <= 0)
        return;
    // Qt applies the last transform first: a point is moved so that the source's corner is at the
    // origin, then scaled, then moved to the box. Another order would scale the offsets too.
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
    // A pen of width 0 stays one pixel wide whatever the painter's scale.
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
    // Done before the budget is asked, so that the page pays only for the pixels it records.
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

// Whatever is not PNG becomes JPEG, so callers must deal with a DIB first.
report::BitmapKind reportKind(BitmapKind kind)
{
    return kind == BitmapKind::Png ? report::BitmapKind::Png : report::BitmapKind::Jpeg;
}

} // namespace

QSizeF bitmapProportions(BitmapKind kind, std::string_view bytes)
{
    if (kind != BitmapKind::Dib)
        return report::bitmapProportions(reportKind(kind), bytes);
    const std::optional<PackedDib> dib = partedDib(bytes);
    constexpr std::size_t InfoHeaderSize = 40;
    if (!dib || dib->info.size() < InfoHeaderSize)
        return {};
    const auto width = static_cast<std::int32_t>(littleEndian(dib->info, 4, 4));
    const auto height = static_cast<std::int32_t>(littleEndian(dib->info, 8, 4));
    // A negative height marks rows stored from the top down, so -200 counts as 200. The lowest
    // 32-bit value has no positive counterpart, and `abs` would overflow on it.
    if (width <= 0 || height == 0 || height == std::numeric_limits<std::int32_t>::min())
        return {};
    return QSizeF(width, std::abs(height));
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
            // Asked a second time so that the size returned is the one the decoder gives for this
            // limit, not just the limit itself.
            const QSize size = metafile::decodedDibSize(
                dib->info, dib->bits, {std::nullopt, report::pictureDecodeSize(largest, boxInches, dotsPerInch)});
            return {size, report::pixelCount(size), {}};
        } catch (const platform::DamagedInputError &) {
            return {};
        }
    }
    return report::bitmapDecoding(reportKind(kind), bytes, boxInches, dotsPerInch);
}

// Takes the decoding `bitmapDecoding` gave for the same bytes. Damaged DIB data comes back as a
// message beside an empty image, not as an exception.
DecodedPicture decodeBitmap(BitmapKind kind, std::string_view bytes, const BitmapDecoding &decoding)
{
    if (kind == BitmapKind::Dib) {
        const std::optional<PackedDib> dib = partedDib(bytes);
        if (!decoding.size.isValid() || !dib)
            return {{}, "its header cannot be read", {}};
        try {
            return {metafile::decodeDibPart(
                        dib->info, dib->bits, metafile::ColorUsage::RgbColors, {std::nullopt, decoding.size})
                        .image,
                {}, {}};
        } catch (const platform::DamagedInputError &error) {
            return {{}, error.what(), {}};
        }
    }
    return report::decodeBitmap(reportKind(kind), bytes, decoding);
}

// Makes this the current page of the thread until it is destroyed, remembering the one it replaces
// so that pages can nest.
DrawnPage::DrawnPage(report::PixelBudget &budget, std::string_view origin, bool &pastBudgetReported)
    : m_budget(budget)
    , m_origin(origin)
    , m_pastBudgetReported(pastBudgetReported)
    , m_outer(drawnPage)
{
    drawnPage = this;
}

// Hands the thread back to the outer page; pages must therefore end in the reverse order they
// began, on the thread they began on.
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
    // One message covers the later pictures too, as its text says. The index counts from zero, so
    // picture 0 is reported as picture 1.
    if (m_pastBudgetReported)
        return;
    m_pastBudgetReported = true;
    std::cerr << m_origin << ": picture " << picture + 1 << " (" << sizeText(size)
              << ") is past what the pictures of one page may decode, even at " << report::SmallestPictureDotsPerInch
              << " pixels an inch of its box; it and any after it that do not fit are drawn as empty frames\n";
}

QSize pictureShownTwips(QSize box, QSizeF shown)
{
    // Without known proportions the picture fills its box.
    if (shown.isEmpty())
        return box;
    const QSizeF fitted = report::fittedPictureSize(shown, QSizeF(box));
    return {static_cast<int>(std::lround(fitted.width())), static_cast<int>(std::lround(fitted.height()))};
}

// The horizontal resolution serves both directions, in sizing and in drawing.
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

// An inch is 1440 twips: a width of 2880 twips at 96 dots per inch takes 192 layout units.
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
    // The clip and transforms set for a metafile must not reach the text drawn after it.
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
        // A metafile's records may draw outside its bounds; intersecting keeps the clip the
        // painter already has.
        painter->setClipRect(rect, Qt::IntersectClip);
        drawMetafile(*painter, rect, *picture->metafile);
    } else {
        drawEmptyFrame(*painter, rect);
    }
    painter->restore();
}

// The document owns the handler as its parent. The registration belongs to the layout the document
// has now, so a layout set later needs this call again.
void installPictureHandler(QTextDocument &document, std::shared_ptr<const PictureList> pictures)
{
    auto *handler = new PictureHandler(std::move(pictures), &document);
    document.documentLayout()->registerHandler(PictureObjectType, handler);
}

} // namespace richtext
