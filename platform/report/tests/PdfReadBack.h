// Printed PDFs read back with poppler's tools, as a reader of the output sees them. Shared by
// every test binary that checks written PDFs.
#pragma once

#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace readback {

inline std::string commandOutput(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(-1);
    EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().toStdString();
}

// The text pdftotext reads from one page, without the trailing line ends.
inline std::string pageText(const std::filesystem::path &pdf, int page)
{
    std::string text = commandOutput(QStringLiteral("pdftotext"),
        {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
            QString::fromStdString(pdf.string()), QStringLiteral("-")});
    while (!text.empty() && (text.back() == '\n' || text.back() == '\f'))
        text.pop_back();
    return text;
}

// pdftotext's layout text (columns kept as spaced text) of one page, or of every page when `page`
// is 0.
inline std::string layoutText(const std::filesystem::path &pdf, int page = 0)
{
    QStringList arguments{QStringLiteral("-layout")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    arguments << QString::fromStdString(pdf.string()) << QStringLiteral("-");
    return commandOutput(QStringLiteral("pdftotext"), arguments);
}

inline int pdfPageCount(const std::filesystem::path &pdf)
{
    const std::string info = commandOutput(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf.string())});
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// A picture pdfimages lists: its page, its pixels, and the inches it prints at (its pixels over the
// pixels an inch pdfimages gives, rounded as it rounds them; none where it gives none).
struct ListedImage
{
    int page = 0;
    QSize pixels;
    QSizeF inches;
    std::string colour; // "gray", "rgb", ...
    int bits = 0; // a component
    std::string encoding; // "image" (Flate or none), "jpeg", ...
};

// Every picture pdfimages lists, in its order; soft masks are no pictures of their own.
inline std::vector<ListedImage> listedPictures(const std::filesystem::path &pdf)
{
    std::istringstream list(
        commandOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), QString::fromStdString(pdf.string())}));
    std::vector<ListedImage> images;
    std::string line;
    // Two heading lines, then: page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
    for (int header = 0; header < 2 && std::getline(list, line); ++header) {}
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        int page = 0, number = 0, width = 0, height = 0, components = 0, bits = 0, object = 0, generation = 0;
        double across = 0, down = 0;
        std::string type, colour, encoding, interpolated;
        if (!(fields >> page >> number >> type >> width >> height) || type != "image")
            continue;
        fields >> colour >> components >> bits >> encoding >> interpolated >> object >> generation >> across >> down;
        const QSizeF inches = across > 0 && down > 0 ? QSizeF(width / across, height / down) : QSizeF();
        images.push_back({page, QSize(width, height), inches, colour, bits, encoding});
    }
    return images;
}

// The sizes of the pictures pdfimages lists, in the order it lists them.
inline std::vector<QSize> imageSizes(const std::filesystem::path &pdf)
{
    std::vector<QSize> sizes;
    for (const ListedImage &image : listedPictures(pdf))
        sizes.push_back(image.pixels);
    return sizes;
}

// The pictures pdfimages lists with the inches they print at.
inline std::vector<ListedImage> listedImages(const std::filesystem::path &pdf)
{
    std::vector<ListedImage> images = listedPictures(pdf);
    std::erase_if(images, [](const ListedImage &image) { return !image.inches.isValid(); });
    return images;
}

// The pictures of a PDF as pdfimages writes them out (PNG), in the order it lists them.
inline std::vector<QImage> extractedImages(const std::filesystem::path &pdf, const std::filesystem::path &folder)
{
    std::filesystem::create_directories(folder);
    const std::filesystem::path prefix = folder / "image";
    commandOutput(QStringLiteral("pdfimages"),
        {QStringLiteral("-png"), QString::fromStdString(pdf.string()), QString::fromStdString(prefix.string())});
    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("image-", 0) == 0)
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    // A bilevel page kept at its own 600 or 1200 dpi passes the 128 MB Qt's reader allows, which it
    // counts at four bytes a pixel.
    const int allocationLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(0);
    std::vector<QImage> images;
    for (const auto &file : files)
        images.emplace_back(QString::fromStdString(file.string()));
    QImageReader::setAllocationLimit(allocationLimit);
    return images;
}

} // namespace readback
