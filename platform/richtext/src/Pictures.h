// Not API: pictures inside rich text. Each is an object of its own type in the document, drawn by
// a handler that knows the document's pictures: bitmaps through QImage, enhanced metafiles through
// the metafile player on the painter the page is drawn with, and pictures that cannot be drawn as
// an empty frame of their size.
#pragma once

#include <metafile/Emf.h>
#include <report/PictureBudget.h>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QObject>
#include <QTextFormat>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace richtext {

// Properties this module keeps on character formats.
namespace property {
constexpr int FieldName = QTextFormat::UserProperty + 1; // QString: the merge field's name
constexpr int FieldId = QTextFormat::UserProperty + 2; // int: tells two neighbouring fields apart
constexpr int Picture = QTextFormat::UserProperty + 3; // int: index into the document's pictures
constexpr int PictureWidthTwips = QTextFormat::UserProperty + 4; // int
constexpr int PictureHeightTwips = QTextFormat::UserProperty + 5; // int
constexpr int BorderBox = QTextFormat::UserProperty + 6; // bool, on a table: the frame of a bordered run
// QString: the run's font family once more, beside the list Qt keeps it in. Qt finds a format among
// the document's by a hash that gives every list of families the same value, so that each run of
// a document of many fonts was compared with the formats of all the others; a string hashes apart.
constexpr int FontFamilyKey = QTextFormat::UserProperty + 7;
} // namespace property

constexpr int PictureObjectType = QTextFormat::UserObject + 1;

// Neither an image nor a metafile: drawn as an empty frame. The bytes and the RTF word naming their
// kind ("pngblip", "wmetafile8", ...) are kept as read, so that writing the document back loses no
// picture, not even one that cannot be drawn here.
struct Picture
{
    QImage image;
    std::shared_ptr<const metafile::EmfFile> metafile;
    std::string kindWord;
    std::string bytes;
};

using PictureList = std::vector<Picture>;

class PictureHandler : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    PictureHandler(std::shared_ptr<const PictureList> pictures, QObject *parent);

    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
        const QTextFormat &format) override;

private:
    std::shared_ptr<const PictureList> m_pictures;
};

// The kinds of picture decoded into an image: PNG, JPEG, and the packed DIB RTF's \dibitmap
// stores (info header, colour table, bits).
enum class BitmapKind { Png, Jpeg, Dib };

// The picture's own size in pixels, as its header declares it; invalid when no header can be read.
[[nodiscard]] QSize declaredBitmapSize(BitmapKind kind, std::string_view bytes);

// How a picture is decoded for its box: at `size` (no larger than the box shows it at the
// resolution asked), for `cost` pixels held on the way (what the decoder holds beside the picture:
// a PNG a few rows, reduced as they come, or all of it when it is interlaced, a JPEG at an eighth
// to the whole of its size, and one of several scans keeps the coefficients of all of it, counted
// at 4 bytes a pixel). A picture whose decoding would pass what one picture may hold or take, or
// whose data cannot be what its header declares, is refused: `refusal` says why, and `size` is
// invalid.
struct BitmapDecoding
{
    QSize size;
    std::int64_t cost = 0;
    std::string refusal;
    // The blocks libjpeg goes through past what an arithmetic-coded JPEG's data holds at a bit a
    // block: work its bytes do not bound, which the JPEGs of a document share
    // (DocumentJpegBlocksBeyondData).
    std::int64_t blocksBeyondData = 0;
};
[[nodiscard]] BitmapDecoding bitmapDecoding(
    BitmapKind kind, std::string_view bytes, QSizeF boxInches, double dotsPerInch = report::PictureDotsPerInch);

// Arithmetic coding takes next to nothing for a block of one colour, yet libjpeg decodes each such
// block in full: a document's arithmetic-coded JPEGs may have it go through this many blocks their
// bytes do not hold, under a second of decoding. A Huffman-coded progressive scan passes over runs of
// blocks in a few bits too, but steps over each of them for next to nothing: a scanner's blank pages
// cost no more than the bound of one picture's blocks allows, so they are not counted here.
constexpr std::int64_t DocumentJpegBlocksBeyondData = std::int64_t{1} << 22;

// One scan of a JPEG: the blocks of 8 x 8 samples its entropy decoder goes through, and its coded
// data (restart markers included) up to the marker after it.
struct JpegScan
{
    std::int64_t blocks = 0;
    std::size_t codedBytes = 0;
    bool codesDc = false; // Huffman codes then take a bit at least for each block
};

// What a JPEG's markers say before any of its pictures is decoded, read as libjpeg reads them: bytes
// between segments are skipped to the next marker, and scans are read up to the end of the image.
// The data of a single scan is all that follows it.
struct JpegFacts
{
    QSize declared;
    bool progressive = false;
    bool arithmetic = false; // arithmetic coding can take less than a bit for a block
    std::vector<JpegScan> scans;
    // What libjpeg keeps of the whole picture when it reads more than one scan (progressive, or
    // sequential with its components in scans of their own): every block's 64 coefficients of two
    // bytes, for each component as its sampling factors make it. Nothing for a single scan.
    std::int64_t coefficientBytes = 0;
};
[[nodiscard]] std::optional<JpegFacts> jpegFacts(std::string_view bytes);

// The picture decoded as `decoding` says; a null image for bytes that cannot be decoded.
[[nodiscard]] QImage decodeBitmap(BitmapKind kind, std::string_view bytes, const BitmapDecoding &decoding);

// The page of a report being drawn: what its pictures may still decode, and the document's name
// for the one message of a picture past it (`pastBudgetReported` says it was written). While one
// lives, the pictures drawn take their pixels from its budget; a picture past it is an empty frame.
class DrawnPage
{
public:
    DrawnPage(report::PixelBudget &budget, std::string_view origin, bool &pastBudgetReported);
    ~DrawnPage();
    DrawnPage(const DrawnPage &) = delete;
    DrawnPage &operator=(const DrawnPage &) = delete;

    // The page being drawn on this thread; none outside a page's drawing.
    static DrawnPage *current();

    report::PixelBudget &budget() { return m_budget; }
    // Writes the one message of the document's pictures past the budget, naming `picture`.
    void reportPastBudget(int picture, QSize size);

private:
    report::PixelBudget &m_budget;
    std::string_view m_origin;
    bool &m_pastBudgetReported;
    DrawnPage *m_outer;
};

// The resolution `document` is laid out at; a layout without a device measures at Qt's default.
double layoutDotsPerInch(const QTextDocument &document);

// Registers the handler for `document`'s pictures on its layout.
void installPictureHandler(QTextDocument &document, std::shared_ptr<const PictureList> pictures);

} // namespace richtext
