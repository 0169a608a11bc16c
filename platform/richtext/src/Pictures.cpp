#include "Pictures.h"

#include <metafile/Playback.h>
#include <text/Errors.h>

#include <QPaintDevice>
#include <QPainter>
#include <QTextDocument>

#include <iostream>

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
        metafile::playMetafile(painter, file, unitsX, unitsY);
    } catch (const platform::Error &error) {
        // Called from Qt's layout while a page is painted: nothing above can take an exception.
        std::cerr << file.name() << ": " << error.what() << '\n';
    }
}

} // namespace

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

void PictureHandler::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int, const QTextFormat &format)
{
    const int index = format.intProperty(property::Picture);
    const Picture *picture = index >= 0 && static_cast<std::size_t>(index) < m_pictures->size()
        ? &(*m_pictures)[static_cast<std::size_t>(index)]
        : nullptr;
    painter->save();
    if (picture != nullptr && !picture->image.isNull()) {
        painter->drawImage(rect, picture->image);
    } else if (picture != nullptr && picture->metafile) {
        painter->setClipRect(rect, Qt::IntersectClip);
        drawMetafile(*painter, rect, *picture->metafile);
    } else {
        painter->setPen(QPen(Qt::black, 0));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect);
    }
    painter->restore();
}

void installPictureHandler(QTextDocument &document, std::shared_ptr<const PictureList> pictures)
{
    auto *handler = new PictureHandler(std::move(pictures), &document);
    document.documentLayout()->registerHandler(PictureObjectType, handler);
}

} // namespace richtext
