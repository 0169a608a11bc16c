// Letter pages scanned at 600 dpi, as the tests of every printout read them: the files in
// platform/report/tests/pictures (their README says how they were made) and a JPEG written by
// libjpeg. Each page: a black bar across (600..4500, 600..900 of its 5100 x 6600 pixels) and one
// down (600..700, 1200..6000) on white; the grey page its bars at 40% and 70% grey on 94%.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace scannedpages {

inline const char *const GroupFourTiff = "letter-g4.tif";
inline const char *const LzwGreyTiff = "letter-lzw-grey.tif";
inline const char *const ThreePageTiff = "three-pages.tif";
inline const char *const OneBitPng = "letter-1bit.png";

inline std::string pictureFile(const char *name)
{
    std::ifstream in(
        std::filesystem::path(PROJECT_SOURCE_DIR) / "platform" / "report" / "tests" / "pictures" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The page as a camera's or a scanning tool's libjpeg writes it (too large a file to keep).
inline std::string letterJpeg()
{
    QImage page(5100, 6600, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.fillRect(QRect(QPoint(600, 600), QPoint(4500, 900)), Qt::black);
        painter.fillRect(QRect(QPoint(600, 1200), QPoint(700, 6000)), Qt::black);
    }
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    page.save(&device, "JPEG", 75);
    return bytes.toStdString();
}

// Each kind of 600-dpi Letter scan, one page each.
struct ScanKind
{
    const char *name;
    std::string (*bytes)();
    bool bilevel; // black and white only, a bit a pixel as stored
};

inline const ScanKind scanKinds[] = {
    {"GroupFourTiff", [] { return pictureFile(GroupFourTiff); }, true},
    {"LzwGreyTiff", [] { return pictureFile(LzwGreyTiff); }, false},
    {"OneBitPng", [] { return pictureFile(OneBitPng); }, true},
    {"Jpeg", letterJpeg, false},
};

} // namespace scannedpages
