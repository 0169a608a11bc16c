#include "report/Bitmaps.h"

#include "PictureShape.h"
#include "Png.h"

#include <text/Encoding.h>

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace report {

namespace {

QByteArray bytesOf(std::string_view bytes)
{
    return QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// JPEGs are decoded by Qt's reader (libjpeg); PNGs by this module's own.
constexpr const char *JpegFormat = "JPEG";

std::string sizeText(QSize size)
{
    return std::to_string(size.width()) + " x " + std::to_string(size.height()) + " pixels";
}

std::uint32_t bigEndian16(std::string_view bytes, std::size_t at)
{
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 8)
        | static_cast<unsigned char>(bytes[at + 1]);
}

// libjpeg's entropy decoder goes through every block of every scan, whatever size the picture is
// shown at, and once more over all of them to put several scans together: one picture may take as
// many blocks as a grey picture whose eighth is the largest picture has (a gigapixel's), a second
// or so of decoding.
constexpr std::int64_t LargestJpegBlocks = report::LargestPicturePixels;
// What libjpeg keeps of a JPEG of several scans: the coefficients of an 80-megapixel photo sampled
// 4:2:0 (the largest cameras', 240 MB), or of a 40-megapixel one sampled 4:4:4.
constexpr std::int64_t LargestJpegCoefficientBytes = 250'000'000;
constexpr std::int64_t CoefficientBytesPerBlock = 64 * 2;

constexpr unsigned char JpegMarker = 0xFF;
constexpr unsigned char StartOfImage = 0xD8;
constexpr unsigned char EndOfImage = 0xD9;
constexpr unsigned char StartOfScan = 0xDA;

bool isRestartMarker(unsigned char code)
{
    return code >= 0xD0 && code <= 0xD7;
}

struct JpegComponent
{
    unsigned char id = 0;
    int horizontal = 1; // sampling factors, 1 to 4
    int vertical = 1;
};

struct JpegFrame
{
    QSize declared;
    std::vector<JpegComponent> components;
    int largestHorizontal = 1;
    int largestVertical = 1;

    // A component's blocks across and down: its share of the picture's samples, in blocks of eight.
    std::int64_t blocksAcross(const JpegComponent &component) const
    {
        return (std::int64_t{declared.width()} * component.horizontal + largestHorizontal * 8 - 1)
            / (largestHorizontal * 8);
    }
    std::int64_t blocksDown(const JpegComponent &component) const
    {
        return (std::int64_t{declared.height()} * component.vertical + largestVertical * 8 - 1) / (largestVertical * 8);
    }
    // The MCUs of a scan of several components: each holds every component's sampling factors'
    // worth of blocks.
    std::int64_t unitsAcross() const
    {
        return (declared.width() + largestHorizontal * 8 - 1) / (largestHorizontal * 8);
    }
    std::int64_t unitsDown() const { return (declared.height() + largestVertical * 8 - 1) / (largestVertical * 8); }
};

std::int64_t roundedUp(std::int64_t value, int multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

// Where the marker at or after `at` starts (its 0xFF), as libjpeg finds one: other bytes are
// skipped, fill bytes swallowed, and 0xFF 0x00 (a byte of coded data) is no marker.
std::optional<std::size_t> nextMarker(std::string_view bytes, std::size_t at)
{
    for (;;) {
        at = bytes.find(static_cast<char>(JpegMarker), at);
        if (at == std::string_view::npos)
            return std::nullopt;
        std::size_t code = at + 1;
        while (code < bytes.size() && static_cast<unsigned char>(bytes[code]) == JpegMarker)
            ++code;
        if (code >= bytes.size())
            return std::nullopt;
        if (bytes[code] != '\0')
            return code - 1;
        at = code + 1;
    }
}

// Where a scan's coded data ends: at the first marker that is not a restart; none when it runs to
// the end of the bytes.
std::optional<std::size_t> scanEnd(std::string_view bytes, std::size_t at)
{
    std::optional<std::size_t> marker = nextMarker(bytes, at);
    while (marker && isRestartMarker(static_cast<unsigned char>(bytes[*marker + 1])))
        marker = nextMarker(bytes, *marker + 2);
    return marker;
}

// The frames libjpeg decodes: baseline, extended and progressive, Huffman or arithmetic coded.
bool isDecodedFrame(unsigned char code)
{
    return code == 0xC0 || code == 0xC1 || code == 0xC2 || code == 0xC9 || code == 0xCA;
}

std::optional<JpegFrame> readFrame(std::string_view segment)
{
    constexpr std::size_t MostComponents = 10; // libjpeg's
    if (segment.size() < 6)
        return std::nullopt;
    JpegFrame frame;
    frame.declared = QSize(static_cast<int>(bigEndian16(segment, 3)), static_cast<int>(bigEndian16(segment, 1)));
    const std::size_t count = static_cast<unsigned char>(segment[5]);
    if (frame.declared.isEmpty() || count == 0 || count > MostComponents || segment.size() < 6 + 3 * count)
        return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) {
        const auto sampling = static_cast<unsigned char>(segment[7 + 3 * i]);
        const JpegComponent component{static_cast<unsigned char>(segment[6 + 3 * i]), sampling >> 4, sampling & 0xF};
        if (component.horizontal < 1 || component.horizontal > 4 || component.vertical < 1 || component.vertical > 4)
            return std::nullopt;
        frame.largestHorizontal = std::max(frame.largestHorizontal, component.horizontal);
        frame.largestVertical = std::max(frame.largestVertical, component.vertical);
        frame.components.push_back(component);
    }
    return frame;
}

// A scan's blocks: a component's own when it has the scan to itself, else every MCU's of the
// components in it. Every scan of a sequential JPEG codes DC, whatever its spectral selection says.
std::optional<JpegScan> readScan(const JpegFrame &frame, bool progressive, std::string_view segment)
{
    if (segment.empty())
        return std::nullopt;
    const std::size_t count = static_cast<unsigned char>(segment[0]);
    if (count == 0 || count > 4 || segment.size() < 1 + 2 * count + 3)
        return std::nullopt;
    std::vector<JpegComponent> components;
    for (std::size_t i = 0; i < count; ++i) {
        const auto id = static_cast<unsigned char>(segment[1 + 2 * i]);
        const auto found = std::find_if(frame.components.begin(), frame.components.end(),
            [id](const JpegComponent &component) { return component.id == id; });
        if (found == frame.components.end())
            return std::nullopt;
        components.push_back(*found);
    }
    JpegScan scan;
    scan.codesDc = !progressive || segment[1 + 2 * count] == '\0';
    if (components.size() == 1) {
        scan.blocks = frame.blocksAcross(components[0]) * frame.blocksDown(components[0]);
        return scan;
    }
    std::int64_t blocksPerUnit = 0;
    for (const JpegComponent &component : components)
        blocksPerUnit += component.horizontal * component.vertical;
    scan.blocks = frame.unitsAcross() * frame.unitsDown() * blocksPerUnit;
    return scan;
}

// The coefficients libjpeg keeps for every component, in rows and columns of whole MCUs.
std::int64_t coefficientBytes(const JpegFrame &frame)
{
    std::int64_t blocks = 0;
    for (const JpegComponent &component : frame.components)
        blocks += roundedUp(frame.blocksAcross(component), component.horizontal)
            * roundedUp(frame.blocksDown(component), component.vertical);
    return blocks * CoefficientBytesPerBlock;
}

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

std::string megabytes(std::int64_t bytes)
{
    constexpr std::int64_t BytesPerMegabyte = 1'000'000;
    return std::to_string((bytes + BytesPerMegabyte / 2) / BytesPerMegabyte) + " MB";
}

// libpng unfilters and expands every row, and the reduction weighs every pixel of it, whatever size
// the picture is shown at: one picture may take as many pixels as a Legal page scanned at 1,200
// dpi and more (a second or so of decoding); an honest white page of 80,000 x 80,000 pixels, a
// megabyte of data, would take half a minute.
constexpr std::int64_t LargestPngPixels = std::int64_t{1} << 28;
// What libpng and the reduction may go through for one picture (pngWork): those pixels in eight-bit
// grey, about a second. A bilevel picture takes three eighths of a byte a pixel, colour twelve,
// colour with alpha sixteen, and an interlaced one four more (a bilevel one interlaced is refused
// from some 184 million pixels, which take 1.2 seconds).
constexpr std::int64_t LargestPngWork = 3 * LargestPngPixels;

// A PNG decoded for `size`: its rows are reduced as they come, so the decoder holds a few of them,
// unless it is interlaced and decoded smaller than it is: then it holds all of it first.
BitmapDecoding pngDecoding(const PngHeader &header, QSize size)
{
    if (report::pixelCount(header.declared) > LargestPngPixels)
        return refused("libpng and the reduction go through every one of its "
            + std::to_string(report::pixelCount(header.declared)) + " pixels (" + sizeText(header.declared)
            + ", whatever size it is shown at), more than one picture may (" + std::to_string(LargestPngPixels)
            + ")");
    if (pngWork(header) > LargestPngWork)
        return refused("libpng and the reduction go through " + megabytes(pngWork(header)) + " for its "
            + sizeText(header.declared) + (header.interlaced ? ", interlaced" : "")
            + " (whatever size it is shown at), more than one picture may (" + megabytes(LargestPngWork) + ")");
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

// A Huffman-coded scan that codes DC takes a bit at least for each of its blocks (a difference of
// nothing, or its refinement bit): one with less has been cut short, and libjpeg would go through
// all of its blocks, and keep all of its coefficients, for nothing. Arithmetic coding can take less.
std::optional<std::string> cutShortScan(const JpegFacts &facts)
{
    if (facts.arithmetic)
        return std::nullopt;
    for (const JpegScan &scan : facts.scans) {
        if (scan.codesDc && static_cast<std::int64_t>(scan.codedBytes) * 8 < scan.blocks)
            return "its coded data (" + std::to_string(scan.codedBytes) + " bytes) is too short for the "
                + std::to_string(scan.blocks) + " blocks of its scan: it was cut short";
    }
    return std::nullopt;
}

// A JPEG decoded for `size`: its cost is what libjpeg holds on the way, and its work the blocks it
// decodes, neither past what one picture may take. A JPEG too large at `size` is decoded smaller,
// down to an eighth of it; a JPEG of several scans holds all of its coefficients whatever it shows.
BitmapDecoding jpegDecoding(const JpegFacts &facts, QSize size)
{
    const QSize declared = facts.declared;
    if (const std::optional<std::string> cutShort = cutShortScan(facts))
        return refused(*cutShort);
    if (facts.coefficientBytes > LargestJpegCoefficientBytes)
        return refused("libjpeg keeps the coefficients of all of its " + sizeText(declared) + " while it reads its "
            + std::to_string(facts.scans.size()) + " scans: " + megabytes(facts.coefficientBytes)
            + ", more than one picture may (" + megabytes(LargestJpegCoefficientBytes) + ")");
    // Several scans are put together in a last pass over all of the picture's blocks.
    std::int64_t blocks = facts.coefficientBytes / CoefficientBytesPerBlock;
    std::int64_t dataBlocks = 0;
    for (const JpegScan &scan : facts.scans) {
        blocks += scan.blocks;
        dataBlocks += static_cast<std::int64_t>(scan.codedBytes) * 8;
    }
    if (blocks > LargestJpegBlocks)
        return refused("libjpeg goes through " + std::to_string(blocks) + " blocks of 8 x 8 samples for "
            + sizeText(declared) + " (every block of every scan, whatever size it is shown at), more than one "
            + "picture may (" + std::to_string(LargestJpegBlocks) + ")");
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
    return {size,
        facts.coefficientBytes / report::PictureBytesPerPixel + report::pixelCount(decoder)
            + (decoder == size ? 0 : report::pixelCount(size)),
        {}, facts.arithmetic ? std::max<std::int64_t>(0, blocks - dataBlocks) : 0};
}

} // namespace

QSize declaredBitmapSize(BitmapKind kind, std::string_view bytes)
{
    if (kind == BitmapKind::Png) {
        const std::optional<PngHeader> header = pngHeader(bytes);
        return header ? header->declared : QSize();
    }
    QByteArray data = bytesOf(bytes);
    QBuffer buffer(&data);
    return QImageReader(&buffer, JpegFormat).size();
}

QSizeF bitmapProportions(BitmapKind kind, std::string_view bytes)
{
    const QSize declared = declaredBitmapSize(kind, bytes);
    return shownProportions(declared, kind == BitmapKind::Png ? pngLayout(bytes) : jpegLayout(bytes));
}

BitmapDecoding bitmapDecoding(BitmapKind kind, std::string_view bytes, QSizeF boxInches, double dotsPerInch)
{
    if (kind == BitmapKind::Jpeg) {
        const std::optional<JpegFacts> facts = jpegFacts(bytes);
        if (!facts)
            return {};
        const QSizeF box = storedBox(boxInches, jpegLayout(bytes).orientation);
        return jpegDecoding(*facts, report::pictureDecodeSize(facts->declared, box, dotsPerInch));
    }
    const std::optional<PngHeader> header = pngHeader(bytes);
    if (!header)
        return {};
    const QSizeF box = storedBox(boxInches, pngLayout(bytes).orientation);
    return pngDecoding(*header, report::pictureDecodeSize(header->declared, box, dotsPerInch));
}

std::optional<JpegFacts> jpegFacts(std::string_view bytes)
{
    if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != JpegMarker
        || static_cast<unsigned char>(bytes[1]) != StartOfImage)
        return std::nullopt;
    std::optional<JpegFrame> frame;
    JpegFacts facts;
    std::size_t at = 2;
    // A JPEG that ends before its last marker is read as far as it goes, as libjpeg reads it.
    for (std::optional<std::size_t> marker = nextMarker(bytes, at); marker; marker = nextMarker(bytes, at)) {
        const auto code = static_cast<unsigned char>(bytes[*marker + 1]);
        at = *marker + 2;
        if (code == EndOfImage)
            break;
        if (code == StartOfImage)
            return std::nullopt; // a second start is an error to libjpeg
        if (isRestartMarker(code) || code == 0x01)
            continue; // markers without a segment
        if (at + 2 > bytes.size())
            break;
        const std::size_t length = bigEndian16(bytes, at);
        if (length < 2 || at + length > bytes.size())
            break;
        const std::string_view segment = bytes.substr(at + 2, length - 2);
        at += length;
        // Start of frame: every marker from C0 to CF but the tables (C4, CC) and the reserved C8.
        if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC) {
            if (frame || !isDecodedFrame(code))
                return std::nullopt;
            frame = readFrame(segment);
            if (!frame)
                return std::nullopt;
            facts.declared = frame->declared;
            facts.progressive = code == 0xC2 || code == 0xCA;
            facts.arithmetic = code >= 0xC9;
        } else if (code == StartOfScan) {
            if (!frame)
                return std::nullopt;
            std::optional<JpegScan> scan = readScan(*frame, facts.progressive, segment);
            if (!scan)
                return std::nullopt;
            const bool singleScan =
                facts.scans.empty() && !facts.progressive && segment[0] == static_cast<char>(frame->components.size());
            // After a single scan libjpeg decodes nothing: its data is taken to be all that follows,
            // not walked, as a camera's photo of megabytes is weighed again each time a document's
            // pictures are sized.
            if (singleScan) {
                scan->codedBytes = bytes.size() - at;
                facts.scans.push_back(*scan);
                break;
            }
            if (facts.scans.empty())
                facts.coefficientBytes = coefficientBytes(*frame);
            const std::optional<std::size_t> end = scanEnd(bytes, at);
            scan->codedBytes = end.value_or(bytes.size()) - at;
            facts.scans.push_back(*scan);
            if (!end)
                break;
            at = *end;
        }
    }
    if (facts.scans.empty())
        return std::nullopt;
    return facts;
}

std::int64_t documentJpegBlocksBeyondData(std::size_t documentBytes)
{
    constexpr std::int64_t Least = std::int64_t{1} << 22;
    constexpr std::int64_t PerByte = 2048;
    return Least + PerByte * static_cast<std::int64_t>(documentBytes);
}

DecodedPicture decodeBitmap(BitmapKind kind, std::string_view bytes, const BitmapDecoding &decoding)
{
    if (!decoding.size.isValid())
        return {{}, "its header cannot be read", {}};
    if (kind == BitmapKind::Png) {
        DecodedPicture decoded = decodePng(bytes, decoding.size);
        if (!decoded.image.isNull())
            decoded.image = shownImage(std::move(decoded.image), pngLayout(bytes).orientation);
        return decoded;
    }
    QByteArray data = bytesOf(bytes);
    QBuffer buffer(&data);
    QImageReader reader(&buffer, JpegFormat);
    if (reader.size() != decoding.size)
        reader.setScaledSize(decoding.size);
    DecodedPicture decoded{reader.read(), {}, {}};
    if (decoded.image.isNull())
        decoded.refusal = "libjpeg: " + text::fromQString(reader.errorString());
    else
        decoded.image = shownImage(std::move(decoded.image), jpegLayout(bytes).orientation);
    return decoded;
}

} // namespace report
