#include "FormImages.h"

#include "engine/Base64.h"

#include <text/Errors.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>

#include <sstream>

namespace engine {

QImage BitmapFromImageData(std::string_view imageData)
{
    std::istringstream text{std::string(imageData)};
    std::ostringstream bytes;
    Base64DecodeStream(text, bytes);
    const std::string file = bytes.str();
    if (file.empty())
        return {};

    QByteArray data(file.data(), static_cast<qsizetype>(file.size()));
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    // Bitmaps only, whatever the bytes resemble; the reader's allocation limit stays in force, so
    // a header announcing a huge picture fails here instead of allocating it.
    QImageReader reader(&device, "bmp");
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull())
        throw platform::DamagedInputError(
            "The image data does not load as a bitmap: " + reader.errorString().toStdString());
    return image;
}

std::string ImageDataFromBitmap(const QImage &bitmap)
{
    QByteArray file;
    QBuffer device(&file);
    device.open(QIODevice::WriteOnly);
    QImageWriter writer(&device, "bmp");
    writer.write(bitmap);
    std::istringstream bytes{file.toStdString()};
    std::ostringstream text;
    Base64EncodeStream(bytes, text);
    return text.str();
}

} // namespace engine
