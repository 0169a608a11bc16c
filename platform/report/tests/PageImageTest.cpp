// Large images of finished pages wait in a temporary file: they come back pixel for pixel, the
// pages draw and print as they did with the images in memory, and images that would free nothing
// (shared) or cost more than they free (small) stay where they are.
#include "PageImage.h"
#include "ReportTestSupport.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

#include <QColorSpace>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <regex>

namespace report {
namespace {

using namespace testing_support;

// A photo's worth of noise: nothing in it repeats, so no row can stand in for another.
QImage noise(QSize size, QImage::Format format)
{
    QImage image(size, format);
    std::mt19937 random(static_cast<unsigned>(size.width() * 31 + format));
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (qsizetype x = 0; x < image.bytesPerLine(); ++x)
            line[x] = static_cast<uchar>(random());
    }
    return image;
}

struct ImageCase
{
    const char *name;
    QSize size;
    QImage::Format format;
};

// Each at least 256 KB, the least an image must take to be written out.
const ImageCase imageCases[] = {
    {"Rgb32", {640, 480}, QImage::Format_RGB32},
    {"Argb32WithAlpha", {640, 480}, QImage::Format_ARGB32},
    // 3 bytes a pixel, 1,803 a line: QImage pads each line to 1,804.
    {"Rgb888OddWidth", {601, 400}, QImage::Format_RGB888},
    {"Grayscale8", {700, 400}, QImage::Format_Grayscale8},
    {"Indexed8", {700, 400}, QImage::Format_Indexed8},
};

class PageImageTest : public testcases::TestWithCase<ImageCase>
{
};

CASE_TEST(PageImageTest, ComesBackAsItWasRecorded)
{
    QImage original = noise(GetParam().size, GetParam().format);
    if (original.format() == QImage::Format_Indexed8) {
        QList<QRgb> colors;
        for (int index = 0; index < 256; ++index)
            colors.push_back(qRgb(index, 255 - index, index / 2));
        original.setColorTable(colors);
    }
    original.setDotsPerMeterX(11811);
    original.setDotsPerMeterY(5906);
    original.setText(QStringLiteral("Description"), QStringLiteral("Kitchen, north wall"));
    original.setColorSpace(QColorSpace::SRgb);

    PageImage recorded(original.copy());
    recorded.moveToDisk();
    ASSERT_TRUE(recorded.isOnDisk());
    EXPECT_EQ(recorded.size(), original.size());

    for (int reading = 0; reading < 2; ++reading) {
        const QImage back = recorded.image();
        EXPECT_EQ(back.format(), original.format());
        EXPECT_EQ(back, original); // every pixel, and the colour table of an indexed image
        EXPECT_EQ(back.colorTable(), original.colorTable());
        EXPECT_EQ(back.dotsPerMeterX(), 11811);
        EXPECT_EQ(back.dotsPerMeterY(), 5906);
        EXPECT_EQ(back.text(QStringLiteral("Description")), QStringLiteral("Kitchen, north wall"));
        EXPECT_EQ(back.colorSpace(), QColorSpace(QColorSpace::SRgb));
    }
}

INSTANTIATE_CASES(Formats, PageImageTest, imageCases,
    [](const testing::TestParamInfo<ImageCase> &testInfo) { return std::string(testInfo.param.name); });

TEST(PageImageStayTest, SharedAndSmallImagesStayInMemory)
{
    const QImage photo = noise({640, 480}, QImage::Format_RGB32);
    PageImage shared(photo); // `photo` still holds the pixels: writing them out frees nothing
    shared.moveToDisk();
    EXPECT_FALSE(shared.isOnDisk());
    EXPECT_EQ(shared.image(), photo);

    PageImage small(noise({250, 250}, QImage::Format_RGB32)); // 250 KB
    small.moveToDisk();
    EXPECT_FALSE(small.isOnDisk());
}

// Two photos on a page and one on the next, as a photo sheet draws them; `photo` gives each.
Document photoSheets(const std::function<QImage(std::size_t)> &photo)
{
    ReportEvents events;
    events.print = [&photo](Canvas &canvas) {
        canvas.setFont("Arial", 10);
        canvas.printXY(0.5, 0.5, "Photo sheet");
        canvas.stretchImage(photo(0), QRectF(0.5, 1.0, 6.0, 4.0));
        canvas.stretchImage(photo(1), QRectF(0.5, 5.5, 6.0, 4.0));
        canvas.newPage();
        canvas.stretchImage(photo(2), QRectF(1.0, 1.0, 3.0, 2.0));
    };
    return generateReport(events);
}

int imagesOnDisk(const Document &document)
{
    int count = 0;
    for (int page = 0; page < document.pageCount(); ++page)
        for (const Operation &operation : document.page(page).operations())
            if (const auto *image = std::get_if<op::Image>(&operation))
                count += image->image.isOnDisk() ? 1 : 0;
    return count;
}

// The PDF without what differs between any two runs: the time it was made and its random id.
std::string pdfWithoutDateAndId(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    static const std::regex varying("/CreationDate \\([^)]*\\)|/ID \\[[^\\]]*\\]");
    return std::regex_replace(bytes, varying, "");
}

TEST(PageImageStayTest, PagesWithImagesOnDiskPrintAsWithImagesInMemory)
{
    const std::vector<QImage> photos = {noise({640, 480}, QImage::Format_RGB32),
        noise({640, 480}, QImage::Format_ARGB32), noise({480, 640}, QImage::Format_RGB888)};
    // Held here as well, the photos stay in memory: the pages as they were printed before.
    const Document inMemory = photoSheets([&photos](std::size_t index) { return photos[index]; });
    EXPECT_EQ(imagesOnDisk(inMemory), 0);
    // A copy of its own for each page: written out as its page ends.
    const Document onDisk = photoSheets([&photos](std::size_t index) { return photos[index].copy(); });
    ASSERT_EQ(onDisk.pageCount(), 2);
    EXPECT_EQ(imagesOnDisk(onDisk), 3);

    for (int page = 0; page < 2; ++page)
        EXPECT_EQ(renderToImage(onDisk, page, 100), renderToImage(inMemory, page, 100)) << "page " << page + 1;
    TemporaryFolder folder;
    renderToPdf(inMemory, folder.path() / "memory.pdf");
    renderToPdf(onDisk, folder.path() / "disk.pdf");
    EXPECT_EQ(pdfWithoutDateAndId(folder.path() / "disk.pdf"), pdfWithoutDateAndId(folder.path() / "memory.pdf"));
}

// A temporary folder of `capacity` bytes: its writes fail past that, after writing what fits, as a
// full disk's do. It reports the room it has left, or (Lying) plenty, as when another program
// fills it between the question and the write.
class SmallSpillFolder
{
public:
    enum class Room { Honest, Lying };

    SmallSpillFolder(std::uint64_t capacity, Room room)
    {
        setSpillFolderCalls({[this, capacity](int fd, const uchar *data, std::size_t length, off_t offset) -> ssize_t {
                                 m_fd = fd;
                                 const auto end = static_cast<std::uint64_t>(offset) + length;
                                 const std::uint64_t fits = end <= capacity
                                     ? length
                                     : capacity - std::min<std::uint64_t>(capacity, static_cast<std::uint64_t>(offset));
                                 if (fits == 0) {
                                     errno = ENOSPC;
                                     return -1;
                                 }
                                 return ::pwrite(fd, data, static_cast<std::size_t>(fits), offset);
                             },
            [this, capacity, room](int fd) -> std::optional<std::uint64_t> {
                m_fd = fd;
                if (room == Room::Lying)
                    return std::uint64_t{1} << 40;
                return capacity - std::min(capacity, fileBytes());
            }});
    }
    ~SmallSpillFolder() { setSpillFolderCalls(systemSpillFolderCalls()); }
    SmallSpillFolder(const SmallSpillFolder &) = delete;
    SmallSpillFolder &operator=(const SmallSpillFolder &) = delete;

    // What the temporary file takes of the folder now.
    std::uint64_t fileBytes() const
    {
        struct stat status
        {
        };
        if (m_fd < 0 || ::fstat(m_fd, &status) != 0)
            return 0;
        return static_cast<std::uint64_t>(status.st_size);
    }

private:
    int m_fd = -1;
};

struct FullFolderCase
{
    const char *name;
    SmallSpillFolder::Room room;
    int imagesOnDisk;
    std::uint64_t fileBytes;
};

// The photos of photoSheets: 1,228,800 bytes twice (640 x 480 at 4 bytes), then 921,600 (480 x 640
// at 3), in a folder of 2 MB.
constexpr std::uint64_t FolderBytes = 2 * 1024 * 1024;
const FullFolderCase fullFolderCases[] = {
    // 2 MB is far below the room the run's own output is given: nothing is written.
    {"LacksRoom", SmallSpillFolder::Room::Honest, 0, 0},
    // The first photo fits; the second fails half written and gives its bytes back, so does the third.
    {"WriteFails", SmallSpillFolder::Room::Lying, 1, 1228800},
};

class FullSpillFolderTest : public testcases::TestWithCase<FullFolderCase>
{
};

CASE_TEST(FullSpillFolderTest, PagesKeepTheirImagesAndPrintWhole)
{
    const std::vector<QImage> photos = {noise({640, 480}, QImage::Format_RGB32),
        noise({640, 480}, QImage::Format_ARGB32), noise({480, 640}, QImage::Format_RGB888)};
    const Document inMemory = photoSheets([&photos](std::size_t index) { return photos[index]; });
    SmallSpillFolder folder(FolderBytes, GetParam().room);
    const Document spilled = photoSheets([&photos](std::size_t index) { return photos[index].copy(); });
    EXPECT_EQ(imagesOnDisk(spilled), GetParam().imagesOnDisk);
    EXPECT_EQ(folder.fileBytes(), GetParam().fileBytes);

    TemporaryFolder output;
    renderToPdf(inMemory, output.path() / "memory.pdf");
    renderToPdf(spilled, output.path() / "spilled.pdf");
    EXPECT_EQ(pdfWithoutDateAndId(output.path() / "spilled.pdf"), pdfWithoutDateAndId(output.path() / "memory.pdf"));
}

INSTANTIATE_CASES(SmallFolder, FullSpillFolderTest, fullFolderCases,
    [](const testing::TestParamInfo<FullFolderCase> &row) { return std::string(row.param.name); });

// A photo of flat colour (a gradient of 640 x 480, 1,228,800 bytes, whose rows compress to a few
// percent) waits in the temporary file as it is: compressing it would cost the drawing of each page
// far more than writing it out does, and free no more memory. Where the folder has no room, it stays
// in memory, compressed. Either way it comes back pixel for pixel.
TEST(PageImageStayTest, AFlatPhotoWaitsAsItIs)
{
    QImage photo(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 255 / 639, 128, y * 255 / 479));
    }
    {
        SmallSpillFolder roomy(std::uint64_t{1} << 30, SmallSpillFolder::Room::Honest);
        PageImage waiting(photo.copy());
        waiting.moveToDisk();
        EXPECT_TRUE(waiting.isOnDisk());
        EXPECT_EQ(roomy.fileBytes(), 1228800U);
        EXPECT_EQ(waiting.image(), photo);
    }
    SmallSpillFolder full(FolderBytes, SmallSpillFolder::Room::Honest);
    PageImage kept(photo.copy());
    kept.moveToDisk();
    EXPECT_FALSE(kept.isOnDisk());
    EXPECT_EQ(full.fileBytes(), 0U);
    EXPECT_EQ(kept.image(), photo);
}

// A scanned page at 300 dpi (2,550 x 3,300 grey, 8,415,000 bytes), white with a black bar every
// inch, waits compressed: in the temporary file it takes under a fiftieth of its pixels, and where
// the folder has no room it stays in memory, compressed too. Either way it comes back pixel for pixel.
TEST(PageImageStayTest, AScannedPageWaitsCompressed)
{
    QImage page(2550, 3300, QImage::Format_Grayscale8);
    page.fill(255);
    for (int y = 0; y < page.height(); y += 300)
        std::fill_n(page.scanLine(y), page.bytesPerLine() * 20, uchar{0});
    {
        SmallSpillFolder roomy(std::uint64_t{1} << 30, SmallSpillFolder::Room::Honest);
        PageImage waiting(page.copy());
        waiting.moveToDisk();
        EXPECT_TRUE(waiting.isOnDisk());
        EXPECT_GT(roomy.fileBytes(), 0U);
        EXPECT_LT(roomy.fileBytes(), 8415000U / 50);
        EXPECT_EQ(waiting.image(), page);
    }
    SmallSpillFolder full(FolderBytes, SmallSpillFolder::Room::Honest);
    PageImage kept(page.copy());
    kept.moveToDisk();
    EXPECT_FALSE(kept.isOnDisk());
    EXPECT_EQ(full.fileBytes(), 0U);
    EXPECT_EQ(kept.image(), page);
}

} // namespace
} // namespace report
