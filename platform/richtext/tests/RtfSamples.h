// Small hand-written RTF for the tests, and pictures in the hex form RTF stores them in.
#pragma once

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <string>

namespace rtftest {

inline std::string hex(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string result;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        result += digits[value >> 4];
        result += digits[value & 0xF];
    }
    return result;
}

// A w x h image: red left half, blue right half.
inline QImage twoColourImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    return image;
}

inline std::string encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The document's header: Arial as font 0, Courier New as 1; red, green and blue as colours 1 to 3.
inline std::string rtf(const std::string &body)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
           "{\\f1\\fmodern Courier New;}}{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;"
           "\\red0\\green0\\blue255;}\n"
        + body + "}";
}

} // namespace rtftest
