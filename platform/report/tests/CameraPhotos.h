// Photos as a camera or a phone writes them, for the tests of every printout: a JPEG whose EXIF
// block carries the orientation tag (a phone's portrait photo is stored lying, tagged 6), and
// pictures whose resolution across and down differ, written by Qt's JPEG and PNG writers (the JFIF
// density, the pHYs chunk, a BMP's pixels a metre).
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <string>

namespace cameraphotos {

// A photo of `size` with a dark block in its top left corner (as stored), its other corners light:
// where the block ends up shows how the photo was turned.
inline QImage markedPhoto(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(230, 230, 230));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width() / 4, size.height() / 4), QColor(20, 20, 20));
    return image;
}

inline std::string encoded(const QImage &image, const char *format, int quality = 95)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    image.save(&device, format, quality);
    return bytes.toStdString();
}

// The orientation tag of a camera (6: turned a quarter to the right) put into the JPEG's EXIF block,
// an APP1 segment right after the start of the image: a big-endian TIFF header and one directory of
// one entry, tag 0x0112, a SHORT.
inline std::string withOrientationTag(const std::string &jpeg, char orientation)
{
    const std::string tiff = std::string("MM\0\x2a\0\0\0\x08", 8) + std::string("\0\x01", 2)
        + std::string("\x01\x12\0\x03\0\0\0\x01\0", 9) + orientation + std::string("\0\0\0\0\0\0", 6);
    const std::string exif = std::string("Exif\0\0", 6) + tiff;
    const auto length = static_cast<unsigned>(exif.size() + 2);
    const std::string segment =
        std::string("\xff\xe1", 2) + static_cast<char>(length >> 8) + static_cast<char>(length & 0xff) + exif;
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

// A PNG chunk of `type` holding `data`: its length, type, data and CRC-32 over type and data, worked
// out bit by bit (PNG's polynomial, reflected).
inline std::string pngChunk(const std::string &type, const std::string &data)
{
    const std::string typed = type + data;
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const char byte : typed) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1U) != 0 ? 0xEDB88320U : 0U);
    }
    crc ^= 0xFFFFFFFFU;
    const auto bigEndian = [](std::uint32_t value) {
        return std::string{static_cast<char>(value >> 24), static_cast<char>((value >> 16) & 0xFF),
            static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
    };
    return bigEndian(static_cast<std::uint32_t>(data.size())) + typed + bigEndian(crc);
}

// That orientation tag in a PNG's eXIf chunk, as a camera writing PNG puts it: the TIFF header and
// its directory alone, right after the header chunk.
inline std::string withPngOrientationChunk(const std::string &png, char orientation)
{
    const std::string tiff = std::string("MM\0\x2a\0\0\0\x08", 8) + std::string("\0\x01", 2)
        + std::string("\x01\x12\0\x03\0\0\0\x01\0", 9) + orientation + std::string("\0\0\0\0\0\0", 6);
    constexpr std::size_t AfterHeaderChunk = 8 + 12 + 13;
    return png.substr(0, AfterHeaderChunk) + pngChunk("eXIf", tiff) + png.substr(AfterHeaderChunk);
}

// `image` written by Qt in `format` with `acrossDpi` and `downDpi` as its resolution.
inline std::string withResolution(QImage image, const char *format, int acrossDpi, int downDpi)
{
    constexpr double InchesPerMetre = 1 / 0.0254;
    image.setDotsPerMeterX(qRound(acrossDpi * InchesPerMetre));
    image.setDotsPerMeterY(qRound(downDpi * InchesPerMetre));
    return encoded(image, format);
}

} // namespace cameraphotos
