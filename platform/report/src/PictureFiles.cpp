/*
 * Recognises a picture file by its first bytes, weighs what decoding one of its frames would hold,
 * and decodes it within a page's pixel budget. PNG and JPEG go to the bitmap functions, TIFF to
 * the libtiff ones, and whatever else to Qt's reader. decodePicture leads through it: a
 * PictureFrame reads the header, decoding() answers with a size and a cost or with a refusal, the
 * budget is charged, and after that the pixels are decoded. A refusal travels as an invalid size
 * with a reason, so callers test the size first.
 */
#include "report/Bitmaps.h"

#include "PictureShape.h"
#include "Png.h"
#include "Tiff.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>

namespace report {

namespace {

enum class FileKind { Png, Jpeg, Tiff, Other };

// substr shortens to what is there, so empty data or data shorter than a signature just does not
// match it.
FileKind fileKindOf(std::string_view bytes)
{
    if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1A\n", 8))
        return FileKind::Png;
    if (bytes.substr(0, 2) == std::string_view("\xFF\xD8", 2))
        return FileKind::Jpeg;
    if (isTiff(bytes))
        return FileKind::Tiff;
    return FileKind::Other;
}

std::string pixelsText(QSize size)
{
    return std::to_string(size.width()) + " x " + std::to_string(size.height()) + " pixels";
}

std::string megabytesText(std::int64_t bytes)
{
    constexpr std::int64_t BytesPerMegabyte = 1'000'000;
    // Rounds to the nearest: 1,500,000 bytes read as 2 MB, 499,999 as 0 MB.
    return std::to_string((bytes + BytesPerMegabyte / 2) / BytesPerMegabyte) + " MB";
}

// `bytes` in pixels of four bytes, as budgets count them.
std::int64_t ceilingPixels(std::int64_t bytes)
{
    // Rounded up, so 5 bytes count as 2 pixels and a small buffer is not counted as nothing.
    return (bytes + PictureBytesPerPixel - 1) / PictureBytesPerPixel;
}

// What a bilevelImage of `size` holds, in pixels of four bytes: its lines of whole 32-bit words.
std::int64_t bilevelPixels(QSize size)
{
    // A width of 33 takes two words, 8 bytes a line; ten such lines are 80 bytes, or 20 pixels.
    const std::int64_t bytesPerLine = (std::int64_t{size.width()} + 31) / 32 * 4;
    return ceilingPixels(bytesPerLine * size.height());
}

// The default QSize is invalid, which is the mark of a refusal; the cost of 0 means nothing then.
BitmapDecoding refusedDecoding(std::string reason)
{
    return {QSize(), 0, std::move(reason)};
}

// Qt's reader, positioned on frame `frame`. Each frame gets a reader from the first byte: Qt's
// readers of several frames, once they have read one, fail to open the next from where the device
// was left.
class FrameReader
{
public:
    // The bytes are wrapped, not copied, so they must outlive the reader.
    FrameReader(std::string_view bytes, int frame)
        : m_data(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())))
    {
        // The data goes in before the buffer is opened, as QBuffer ignores setData once it is
        // open.
        m_device.setData(m_data);
        m_device.open(QIODevice::ReadOnly);
        m_reader.setDevice(&m_device);
        // Frame 0 needs no jump, and must not ask for one: a format that cannot jump between
        // frames would report failure for it.
        m_positioned = frame == 0 || m_reader.jumpToImage(frame);
    }
    // The reader points at the buffer beside it, so a copy would read from another object's
    // device.
    FrameReader(const FrameReader &) = delete;
    FrameReader &operator=(const FrameReader &) = delete;

    QImageReader &reader() { return m_reader; }
    bool isPositioned() const { return m_positioned; }

private:
    // The order matters: members are destroyed from the last to the first, so the reader goes
    // before its device, and the device before its data.
    QByteArray m_data;
    QBuffer m_device;
    QImageReader m_reader;
    bool m_positioned = false;
};

// The kinds Qt reads whole: the picture and its reduction are held at once.
BitmapDecoding wholeDecoding(QSize declared, QSizeF boxInches, double dotsPerInch)
{
    if (pixelCount(declared) > LargestPicturePixels)
        return refusedDecoding("Qt's reader decodes it whole, " + pixelsText(declared) + " ("
            + megabytesText(pixelCount(declared) * PictureBytesPerPixel) + "), more than one picture may hold");
    const QSize size = pictureDecodeSize(declared, boxInches, dotsPerInch);
    // A picture kept at its declared size counts once. One of 4000 x 3000 reduced to 1000 x 750
    // costs 12,000,000 + 750,000 pixels, as both are held during the scaling.
    return {size, pixelCount(declared) + (size == declared ? 0 : pixelCount(size)), {}};
}

BitmapDecoding tiffDecoding(const TiffHeader &header, QSizeF boxInches, double dotsPerInch)
{
    // This and the next two bounds depend on the file alone, not on the box or the resolution, so
    // a frame refused by them is refused at whatever size it is asked for.
    if (pixelCount(header.declared) > LargestTiffPixels)
        return refusedDecoding("libtiff goes through all of its " + pixelsText(header.declared)
            + " whatever size it prints at, more than one picture may (" + std::to_string(LargestTiffPixels) + ")");
    if (header.work.dataBytes < header.work.leastDataBytes)
        return refusedDecoding("its data (" + std::to_string(header.work.dataBytes) + " bytes) cannot hold its "
            + pixelsText(header.declared) + ", which take " + std::to_string(header.work.leastDataBytes)
            + " bytes at the least as they are compressed: its strips share their data or were cut short");
    if (header.work.work > LargestTiffWork)
        return refusedDecoding("libtiff and the conversion go through " + megabytesText(header.work.work) + " for its "
            + pixelsText(header.declared) + " whatever size it prints at, more than one picture may ("
            + megabytesText(LargestTiffWork) + ")");
    const QSize size = pictureDecodeSize(header.declared, boxInches, dotsPerInch);
    // What the decoder holds can depend on the size asked for, so this bound is tested after the
    // size is known and again for each resolution tried.
    const std::int64_t decoder = tiffDecoderPixels(header, size);
    if (decoder > LargestPicturePixels)
        return refusedDecoding(header.wholeFrame
                ? "libtiff reads a TIFF of its kind whole (" + megabytesText(decoder * PictureBytesPerPixel)
                    + ") while it is decoded, more than one picture may hold"
                : "libtiff hands its " + pixelsText(header.declared) + " over in pieces of "
                    + megabytesText(decoder * PictureBytesPerPixel) + ", more than one picture may hold");
    return {size, pixelCount(size) + decoder, {}};
}

// The reason given when a frame is refused without one of its own.
std::string unreadableHeader(FileKind kind)
{
    switch (kind) {
    case FileKind::Png:
        return "its PNG header cannot be read";
    case FileKind::Jpeg:
        return "its JPEG markers cannot be read";
    case FileKind::Tiff:
        return "its TIFF header cannot be read";
    case FileKind::Other:
        break;
    }
    return "it is no picture this program reads";
}

// One frame of a picture file, its header read once for the sizes it is weighed at.
class PictureFrame
{
public:
    PictureFrame(std::string_view bytes, int frame)
        : m_bytes(bytes)
        , m_frame(frame)
        , m_kind(fileKindOf(bytes))
    {
        // Done in the body and not in the initialiser list: both calls write m_headerReason, which
        // is declared last and would not be constructed yet.
        if (m_kind == FileKind::Tiff)
            m_tiff = tiffHeader(bytes, frame, &m_headerReason);
        else if (m_kind == FileKind::Other)
            m_declared = qtDeclaredSize();
    }

    // Invalid where a TIFF header could not be read or Qt's reader found no size. For a TIFF this
    // is the size as stored, before its orientation is applied.
    QSize declared() const
    {
        switch (m_kind) {
        case FileKind::Png:
            return declaredBitmapSize(BitmapKind::Png, m_bytes);
        case FileKind::Jpeg:
            return declaredBitmapSize(BitmapKind::Jpeg, m_bytes);
        case FileKind::Tiff:
            return m_tiff ? m_tiff->declared : QSize();
        case FileKind::Other:
            break;
        }
        return m_declared;
    }

    QSizeF proportions() const
    {
        switch (m_kind) {
        case FileKind::Png:
            return bitmapProportions(BitmapKind::Png, m_bytes);
        case FileKind::Jpeg:
            return bitmapProportions(BitmapKind::Jpeg, m_bytes);
        case FileKind::Tiff:
            return m_tiff ? shownProportions(
                       m_tiff->declared, {m_tiff->orientation, m_tiff->resolution, m_tiff->resolutionUnitsPerInch})
                          : QSizeF();
        case FileKind::Other:
            break;
        }
        // Of the kinds Qt reads, only a BMP says how its pixels show: its pixels a metre.
        return shownProportions(m_declared, bmpLayout(m_bytes));
    }

    // Decodes nothing and changes nothing, so decodePicture can ask it for one resolution after
    // another.
    BitmapDecoding decoding(QSizeF boxInches, double dotsPerInch) const
    {
        switch (m_kind) {
        case FileKind::Png:
            return bitmapDecoding(BitmapKind::Png, m_bytes, boxInches, dotsPerInch);
        case FileKind::Jpeg:
            return bitmapDecoding(BitmapKind::Jpeg, m_bytes, boxInches, dotsPerInch);
        case FileKind::Tiff:
            // The box is given as the picture shows, while the TIFF is decoded as it is stored:
            // the box is turned to match, and decoded() turns the image back afterwards.
            return m_tiff ? tiffDecoding(*m_tiff, storedBox(boxInches, m_tiff->orientation), dotsPerInch)
                          : refusedDecoding(m_headerReason);
        case FileKind::Other:
            break;
        }
        return m_declared.isValid() ? wholeDecoding(m_declared, boxInches, dotsPerInch)
                                    : refusedDecoding(m_headerReason);
    }

    // How the frame is decoded at its own size, a bit a pixel, where it is black and white only
    // and its ordinary decoding for `boxInches` is not refused (the same bounds hold for both).
    std::optional<BitmapDecoding> bilevelDecoding(QSizeF boxInches) const
    {
        if (!decoding(boxInches, PictureDotsPerInch).size.isValid())
            return std::nullopt;
        std::int64_t decoder = 0;
        if (m_kind == FileKind::Tiff && m_tiff && m_tiff->bilevel) {
            decoder = ceilingPixels(m_tiff->bandBytes);
        } else if (m_kind == FileKind::Png) {
            const std::optional<PngHeader> header = pngHeader(m_bytes);
            if (!header || header->bilevel == PngHeader::BlackAndWhite::No)
                return std::nullopt;
            decoder = pngDecoderPixels(*header, header->declared);
        } else {
            // JPEG and the kinds left to Qt's reader have no decoding at a bit a pixel.
            return std::nullopt;
        }
        const QSize size = declared();
        // A page turned across its diagonal is made anew once it is decoded, the stored one held
        // beside it until it is done: the decoder is gone by then.
        const int orientation = m_tiff ? m_tiff->orientation : pngLayout(m_bytes).orientation;
        const std::int64_t turned = turnsSides(orientation) ? bilevelPixels(size.transposed()) : 0;
        // The larger of the two counts, not their sum, since they are not held together. A page of
        // 1700 x 2200 holds 118,800 pixels and its turned copy 117,300; with a decoder of 50,000
        // the cost is 236,100.
        return BitmapDecoding{size, bilevelPixels(size) + std::max(decoder, turned), {}, 0};
    }

    // REQUIRES: bilevelDecoding gave a value. Whatever is not a TIFF is decoded as a PNG here.
    DecodedPicture decodedBilevel() const
    {
        if (m_kind == FileKind::Tiff) {
            DecodedPicture tiff = decodeBilevelTiff(m_bytes, m_frame);
            // Returned as it came, with the reason the TIFF decoder gave.
            if (tiff.image.isNull())
                return tiff;
            return {shownImage(std::move(tiff.image), m_tiff ? m_tiff->orientation : 1), {}, proportions()};
        }
        DecodedPicture bitmap = decodeBilevelPng(m_bytes);
        if (bitmap.image.isNull())
            return {{}, "its PNG data cannot be decoded (" + bitmap.refusal + ")", {}};
        return {shownImage(std::move(bitmap.image), pngLayout(m_bytes).orientation), {}, proportions()};
    }

    // REQUIRES: `decoding` comes from this frame's decoding() and is not a refusal; its size is
    // what the image is decoded or scaled to.
    DecodedPicture decoded(const BitmapDecoding &decoding) const
    {
        switch (m_kind) {
        case FileKind::Png:
        case FileKind::Jpeg: {
            DecodedPicture bitmap =
                decodeBitmap(m_kind == FileKind::Png ? BitmapKind::Png : BitmapKind::Jpeg, m_bytes, decoding);
            if (bitmap.image.isNull()) {
                std::string reason = m_kind == FileKind::Png ? "its PNG data cannot be decoded" : "its JPEG data cannot be decoded";
                if (!bitmap.refusal.empty())
                    reason += " (" + bitmap.refusal + ")";
                return {{}, std::move(reason), {}};
            }
            return {std::move(bitmap.image), {}, proportions()};
        }
        case FileKind::Tiff: {
            DecodedPicture tiff = decodeTiff(m_bytes, m_frame, decoding.size);
            if (tiff.image.isNull())
                return tiff;
            return {shownImage(std::move(tiff.image), m_tiff ? m_tiff->orientation : 1), {}, proportions()};
        }
        case FileKind::Other:
            break;
        }
        // A frame that could not be reached does not get this far: qtDeclaredSize left its size
        // invalid, so decoding() refused it.
        FrameReader frame(m_bytes, m_frame);
        QImage image = frame.reader().read();
        if (image.isNull())
            return {{}, "Qt's reader: " + frame.reader().errorString().toStdString(), {}};
        // Both sides were fixed when the cost was weighed, so the ratio is not worked out again;
        // keeping it could give a size other than the one that was charged.
        if (image.size() != decoding.size)
            image = image.scaled(decoding.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return {std::move(image), {}, proportions()};
    }

private:
    // Sets m_headerReason when it finds no size, which decoding() then passes on as the refusal.
    QSize qtDeclaredSize()
    {
        FrameReader frame(m_bytes, m_frame);
        const QSize size = frame.isPositioned() ? frame.reader().size() : QSize();
        if (!size.isValid())
            m_headerReason = frame.reader().canRead()
                ? "Qt's reader cannot tell its size"
                : "it is no picture this program reads (" + frame.reader().errorString().toStdString() + ")";
        return size;
    }

    // A view of the caller's bytes, which must outlive the frame.
    std::string_view m_bytes;
    int m_frame;
    FileKind m_kind;
    // Set just for a TIFF whose header could be read; the methods above take an empty one as
    // unreadable.
    std::optional<TiffHeader> m_tiff;
    // Filled in for FileKind::Other alone; the other kinds find their size through their own
    // headers.
    QSize m_declared;
    std::string m_headerReason;
};

} // namespace

int pictureFrameCount(std::string_view bytes)
{
    switch (fileKindOf(bytes)) {
    case FileKind::Png:
    // Answered from the signature alone, so a damaged PNG or JPEG counts as one frame too, and its
    // fault shows when it is decoded.
    case FileKind::Jpeg:
        return 1;
    case FileKind::Tiff:
        return tiffFrameCount(bytes);
    case FileKind::Other:
        break;
    }
    FrameReader frame(bytes, 0);
    if (!frame.reader().canRead())
        return 0;
    // A format that cannot count its frames has the one.
    return std::max(frame.reader().imageCount(), 1);
}

QSize declaredPictureSize(std::string_view bytes, int frame)
{
    return PictureFrame(bytes, frame).declared();
}

PictureFrames pictureFrames(std::string_view bytes)
{
    // For kinds other than TIFF just the count is filled in.
    if (fileKindOf(bytes) != FileKind::Tiff)
        return {pictureFrameCount(bytes), {}};
    return tiffFrames(bytes);
}

QSizeF pictureProportions(std::string_view bytes, int frame)
{
    return PictureFrame(bytes, frame).proportions();
}

// Tries the picture at a bit a pixel first when asked to, then looks for the highest resolution
// whose cost the budget still has. The cost is charged before decoding and is not given back if
// the decoding then fails.
DecodedPicture decodePicture(std::string_view bytes, QSizeF boxInches, PixelBudget &budget, int frame, Bilevel bilevel)
{
    const PictureFrame picture(bytes, frame);
    if (bilevel == Bilevel::AsStored) {
        // Past what the budget has left the picture is reduced as any is: greys, but it prints.
        const std::optional<BitmapDecoding> asStored = picture.bilevelDecoding(boxInches);
        // When the budget refuses, spend has taken nothing, so the reduced decoding below still
        // has all that was left.
        if (asStored && budget.spend(asStored->cost))
            return picture.decodedBilevel();
    }
    const double dotsPerInch = sharedPictureDotsPerInch(PictureDotsPerInch, [&](double candidate) {
        const BitmapDecoding decoding = picture.decoding(boxInches, candidate);
        // A refused decoding counts as fitting. That ends the search at once for a picture refused
        // at full resolution, and its own reason is reported below instead of a full budget.
        return !decoding.size.isValid() || budget.fits(decoding.cost);
    });
    // The search returns a resolution, not the decoding it tried, so that is worked out once more.
    const BitmapDecoding decoding = picture.decoding(boxInches, dotsPerInch);
    if (!decoding.size.isValid())
        return {{}, decoding.refusal.empty() ? unreadableHeader(fileKindOf(bytes)) : decoding.refusal, {}};
    // Can still fail: the search returns the smallest resolution even where that does not fit.
    if (!budget.spend(decoding.cost))
        return {{},
            "at " + pixelsText(decoding.size) + " it is past what the pictures of one page may decode, even at "
                + std::to_string(static_cast<int>(SmallestPictureDotsPerInch)) + " pixels an inch of its box",
            {}};
    return picture.decoded(decoding);
}

} // namespace report
