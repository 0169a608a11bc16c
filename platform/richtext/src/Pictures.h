// Not API: pictures inside rich text. Each is an object of its own type in the document, drawn by
// a handler that knows the document's pictures: bitmaps through QImage, enhanced metafiles through
// the metafile player on the painter the page is drawn with, and pictures that cannot be drawn as
// an empty frame of their size.
#pragma once

#include <metafile/Emf.h>
#include <report/Bitmaps.h>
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
// int: the size a picture is shown at, inside its box at its own proportions.
constexpr int PictureWidthTwips = QTextFormat::UserProperty + 4;
constexpr int PictureHeightTwips = QTextFormat::UserProperty + 5;
// int: the box as the document gives it (RTF's goal size), written back as it was read.
constexpr int PictureBoxWidthTwips = QTextFormat::UserProperty + 9;
constexpr int PictureBoxHeightTwips = QTextFormat::UserProperty + 10;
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

// The kinds of picture decoded into an image: PNG and JPEG by the report's decoders, and the packed
// DIB RTF's \dibitmap stores (info header, colour table, bits) by the metafile reader's.
enum class BitmapKind { Png, Jpeg, Dib };

using report::BitmapDecoding;
using report::DecodedPicture;

// As report::bitmapProportions, report::bitmapDecoding and report::decodeBitmap, for DIBs too (a
// DIB shows as its pixels are declared).
[[nodiscard]] QSizeF bitmapProportions(BitmapKind kind, std::string_view bytes);
[[nodiscard]] BitmapDecoding bitmapDecoding(
    BitmapKind kind, std::string_view bytes, QSizeF boxInches, double dotsPerInch = report::PictureDotsPerInch);
[[nodiscard]] DecodedPicture decodeBitmap(BitmapKind kind, std::string_view bytes, const BitmapDecoding &decoding);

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

// The size a picture whose pixels show at `shown` proportions takes in its `box` (twips): a bitmap
// is fitted into it at its own proportions, as large as the box holds it. A word processor that
// knows nothing of a photo's EXIF orientation writes the box of the photo as it is stored, lying,
// and a user's picture is placed into a box of the editor's size whatever its shape. A picture
// without proportions of its own (a metafile) fills its box.
[[nodiscard]] QSize pictureShownTwips(QSize box, QSizeF shown);

// The resolution `document` is laid out at; a layout without a device measures at Qt's default.
double layoutDotsPerInch(const QTextDocument &document);

// Registers the handler for `document`'s pictures on its layout.
void installPictureHandler(QTextDocument &document, std::shared_ptr<const PictureList> pictures);

} // namespace richtext
