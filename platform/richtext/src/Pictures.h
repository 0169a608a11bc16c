// Not API: pictures inside rich text. Each is an object of its own type in the document, drawn by
// a handler that knows the document's pictures: bitmaps through QImage, enhanced metafiles through
// the metafile player on the painter the page is drawn with, and pictures that cannot be drawn as
// an empty frame of their size.
#pragma once

#include <metafile/Emf.h>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QObject>
#include <QTextFormat>

#include <memory>
#include <string>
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

// The resolution `document` is laid out at; a layout without a device measures at Qt's default.
double layoutDotsPerInch(const QTextDocument &document);

// Registers the handler for `document`'s pictures on its layout.
void installPictureHandler(QTextDocument &document, std::shared_ptr<const PictureList> pictures);

} // namespace richtext
