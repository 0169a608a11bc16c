// Editing a document on screen: an editable copy of the body laid out for the screen, taken back
// as the body when the user's edits are stored; merge fields and pictures placed by the user.
#include "Frames.h"
#include "Pictures.h"
#include "RichDocumentPrivate.h"
#include "Rows.h"
#include "Zoom.h"
#include "richtext/RichDocument.h"

#include <report/Canvas.h>
#include <text/Encoding.h>

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace richtext {

namespace {

constexpr double ScreenDotsPerInch = 96.0;
constexpr int LargestZoom = 6400;
constexpr std::size_t BitmapFileHeaderSize = 14;
// A placeable metafile starts with this key (0x9AC6CDD7, little-endian) and a header of 22 bytes
// that RTF does not store.
constexpr std::string_view PlaceableMetafileKey = "\xD7\xCD\xC6\x9A";
constexpr std::size_t PlaceableHeaderSize = 22;
constexpr std::size_t MetafileHeaderSize = 18;

// A screen of the zoom's resolution, to lay text out on: the editor draws that layout 1:1 on its
// widget, so a higher resolution shows the text larger. Never painted on itself.
class ZoomedScreen : public QPaintDevice
{
public:
    explicit ZoomedScreen(int zoomPercent)
        : m_dotsPerInch(ScreenDotsPerInch * std::clamp(zoomPercent, 1, LargestZoom) / FullSizeZoom)
    {
    }

    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        constexpr int Side = 100000;
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return Side;
        case PdmWidthMM:
        case PdmHeightMM:
            return static_cast<int>(Side * 25.4 / m_dotsPerInch);
        case PdmNumColors:
            return 1 << 24;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return static_cast<int>(m_dotsPerInch);
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    double m_dotsPerInch;
};

// Keeps the screen alive as long as the document laid out on it.
class ScreenKeeper : public QObject
{
public:
    ScreenKeeper(int zoomPercent, QObject *document)
        : QObject(document)
        , screen(zoomPercent)
    {
    }

    ZoomedScreen screen;
};

// Paragraph indents are held in units of the layout's device: moving a document to another
// device scales them. One edit, so that the document is laid out once after it.
void scaleIndents(QTextDocument &document, double factor)
{
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (format.leftMargin() == 0 && format.rightMargin() == 0 && format.textIndent() == 0)
            continue;
        format.setLeftMargin(format.leftMargin() * factor);
        format.setRightMargin(format.rightMargin() * factor);
        format.setTextIndent(format.textIndent() * factor);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
    cursor.endEditBlock();
}

int nextFieldId(const QTextDocument &document)
{
    int next = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.hasProperty(property::FieldId))
                next = std::max(next, format.intProperty(property::FieldId) + 1);
        }
    }
    return next;
}

std::optional<Picture> pictureFromFile(PictureFormat format, std::string &&bytes)
{
    const auto decode = [](std::string_view data, const char *kind) {
        return QImage::fromData(QByteArrayView(data.data(), static_cast<qsizetype>(data.size())), kind);
    };
    switch (format) {
    case PictureFormat::Jpeg: {
        QImage image = decode(bytes, "JPEG");
        if (image.isNull())
            return std::nullopt;
        return Picture{std::move(image), nullptr, "jpegblip", std::move(bytes)};
    }
    case PictureFormat::Bitmap: {
        // RTF keeps the bitmap without its file header.
        QImage image = decode(bytes, "BMP");
        if (image.isNull() || bytes.size() <= BitmapFileHeaderSize)
            return std::nullopt;
        return Picture{std::move(image), nullptr, "dibitmap0", bytes.substr(BitmapFileHeaderSize)};
    }
    case PictureFormat::WindowsMetafile: {
        std::string_view records = bytes;
        if (records.starts_with(PlaceableMetafileKey))
            records.remove_prefix(std::min(records.size(), PlaceableHeaderSize));
        if (records.size() < MetafileHeaderSize)
            return std::nullopt;
        return Picture{QImage(), nullptr, "wmetafile8", std::string(records)};
    }
    }
    return std::nullopt;
}

// The proportions a picture's pixels show at, as the reader finds them in what RTF keeps of it;
// none for a metafile, which fills its box.
QSizeF shownProportions(PictureFormat format, std::string_view kept)
{
    switch (format) {
    case PictureFormat::Jpeg:
        return bitmapProportions(BitmapKind::Jpeg, kept);
    case PictureFormat::Bitmap:
        return bitmapProportions(BitmapKind::Dib, kept);
    case PictureFormat::WindowsMetafile:
        break;
    }
    return {};
}

} // namespace

void insertMergeField(QTextCursor &cursor, const std::string &name, const std::string &text)
{
    QTextCharFormat format = cursor.charFormat();
    format.setProperty(property::FieldName, text::toQString(name));
    format.setProperty(property::FieldId, nextFieldId(*cursor.document()));
    cursor.insertText(text::toQString(text), format);
    // What the cursor writes next is text of the document again, not more of the field.
    format.clearProperty(property::FieldName);
    format.clearProperty(property::FieldId);
    cursor.setCharFormat(format);
}

std::unique_ptr<QTextDocument> RichDocument::editableBody(int zoomPercent) const
{
    std::unique_ptr<QTextDocument> copy(d->body->clone());
    copy->setDocumentMargin(0);
    auto *keeper = new ScreenKeeper(zoomPercent, copy.get());
    copy->documentLayout()->setPaintDevice(&keeper->screen);
    installPictureHandler(*copy, d->pictures);
    copy->setUndoRedoEnabled(false);
    joinRows(*copy);
    scaleIndents(*copy, keeper->screen.logicalDpiX() / report::DeviceDpi);
    copy->setUndoRedoEnabled(true);
    copy->setModified(false);
    return copy;
}

void RichDocument::setBody(const QTextDocument &edited)
{
    d->body = copyOf(edited);
    installPictureHandler(*d->body, d->pictures);
    d->body->setUndoRedoEnabled(false);
    scaleIndents(*d->body, report::DeviceDpi / layoutDotsPerInch(edited));
    d->applyPage();
}

bool RichDocument::insertPicture(QTextCursor &cursor, PictureFormat format, std::string bytes, QSize size)
{
    std::optional<Picture> picture = pictureFromFile(format, std::move(bytes));
    if (!picture)
        return false;
    // Shown as the document will show it once read again: inside the box at its own proportions.
    const QSize shown = pictureShownTwips(size, shownProportions(format, picture->bytes));
    d->pictures->push_back(std::move(*picture));
    QTextCharFormat object;
    object.setObjectType(PictureObjectType);
    object.setProperty(property::Picture, static_cast<int>(d->pictures->size()) - 1);
    object.setProperty(property::PictureWidthTwips, shown.width());
    object.setProperty(property::PictureHeightTwips, shown.height());
    object.setProperty(property::PictureBoxWidthTwips, size.width());
    object.setProperty(property::PictureBoxHeightTwips, size.height());
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
    return true;
}

} // namespace richtext
