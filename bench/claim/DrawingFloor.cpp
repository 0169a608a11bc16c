// claim_print_floor OUTPUT --pdfs N --pages N --characters N [--photos FOLDER]
//
// The drawing floor of the whole-run benchmark: what writing the run's PDFs costs with nothing but
// QPdfWriter, no table access and no layout logic. It writes the same number of PDFs and pages,
// the same characters of text in the body font, spread evenly over the pages, and the photos of
// FOLDER (every file in it, in name order) two to a page in one of the PDFs, each decoded, scaled
// to 640 x 480 as the photo sheets scale them and drawn 6 x 4 inches. Prints its wall and CPU time
// and peak memory. Its process is set up as the claim printer's is (the allocator keeps what it
// frees), so that the ratio of the run to the floor measures the run's own work.
#include <printing/ProcessMemory.h>

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

constexpr int Resolution = 600; // dots per inch, as the report engine's PDF output
constexpr int LineCharacters = 110; // a line of the estimate's body at 8 points
constexpr double LineHeight = 0.14; // inches
constexpr double Margin = 0.5;
constexpr int PhotosPerPage = 2;
const QSize PhotoPixels(640, 480);
constexpr double PhotoWidth = 6.0; // inches
constexpr double PhotoHeight = 4.0;
constexpr double PhotoTops[PhotosPerPage] = {1.84, 6.05};

double seconds(const timeval &time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

struct FloorSize
{
    int pdfs = 1;
    int pages = 1;
    long long characters = 0;
    QString photoFolder;
};

void drawText(QPainter &painter, long long characters)
{
    const QString line(LineCharacters, QLatin1Char('x'));
    double y = Margin + LineHeight;
    for (long long left = characters; left > 0; left -= LineCharacters) {
        const int length = static_cast<int>(std::min<long long>(left, LineCharacters));
        // Text changes from line to line, as real text does, so nothing is shared between lines.
        QString text = line.left(length);
        text[0] = QChar(u'A' + static_cast<char16_t>(left % 26));
        painter.drawText(QPointF(Margin * Resolution, y * Resolution), text);
        y += LineHeight;
    }
}

void drawPhoto(QPainter &painter, const QString &file, int place)
{
    QImage picture(file);
    if (picture.isNull())
        throw std::runtime_error("cannot read " + file.toStdString());
    picture = picture.scaled(PhotoPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QRectF box(Margin * Resolution, PhotoTops[place] * Resolution, PhotoWidth * Resolution,
        PhotoHeight * Resolution);
    painter.drawImage(box, picture);
}

void writeFloor(const QString &output, const FloorSize &size)
{
    QDir().mkpath(output);
    QStringList photos;
    if (!size.photoFolder.isEmpty())
        photos = QDir(size.photoFolder).entryList(QDir::Files, QDir::Name);
    const int photoPages = (static_cast<int>(photos.size()) + PhotosPerPage - 1) / PhotosPerPage;
    const long long perPage = size.characters / std::max(size.pages, 1);
    const int textPages = std::max(size.pages - photoPages, 0);
    const int textPdfs = std::max(size.pdfs - (photoPages > 0 ? 1 : 0), 1);

    const QFont font(QStringLiteral("Arial"), 8);
    int page = 0;
    for (int document = 0; document < size.pdfs; ++document) {
        const bool photoDocument = photoPages > 0 && document == size.pdfs - 1;
        const int pages = photoDocument ? photoPages
                                        : textPages / textPdfs + (document < textPages % textPdfs ? 1 : 0);
        QPdfWriter writer(output + QStringLiteral("/floor-%1.pdf").arg(document));
        writer.setResolution(Resolution);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        QPainter painter(&writer);
        painter.setFont(font);
        for (int at = 0; at < pages; ++at, ++page) {
            if (at > 0)
                writer.newPage();
            drawText(painter, perPage);
            if (photoDocument) {
                for (int place = 0; place < PhotosPerPage; ++place) {
                    const int photo = at * PhotosPerPage + place;
                    if (photo < photos.size())
                        drawPhoto(painter, size.photoFolder + QLatin1Char('/') + photos[photo], place);
                }
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::cerr << "usage: claim_print_floor OUTPUT --pdfs N --pages N --characters N [--photos FOLDER]\n";
        return 2;
    }
    printing::keepFreedMemory();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    FloorSize size;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--pdfs")
            size.pdfs = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--pages")
            size.pages = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--characters")
            size.characters = std::atoll(argv[i + 1]);
        else if (option == "--photos")
            size.photoFolder = QString::fromLocal8Bit(argv[i + 1]);
        else {
            std::cerr << "unknown option " << option << '\n';
            return 2;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    try {
        writeFloor(QString::fromLocal8Bit(argv[1]), size);
    } catch (const std::exception &error) {
        std::cerr << "claim_print_floor: " << error.what() << '\n';
        return 1;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("floor wall time      %8.2f s\n", wall);
    std::printf("floor CPU time       %8.2f s\n", seconds(usage.ru_utime) + seconds(usage.ru_stime));
    std::printf("floor peak memory    %8.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
