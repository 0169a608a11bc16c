// A page of black and white only (a fax, a bilevel scan decoded at its own size) goes into the PDF
// as it is: one bit a pixel, losslessly, not as the RGB JPEG the PDF writer makes of every other
// picture. Read back with pdfimages.
#include "ReportTestSupport.h"

#include "report/Bitmaps.h"
#include "report/PictureBudget.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace report {
namespace {

using namespace testing_support;

std::string pictureFile(const char *name)
{
    std::ifstream in(std::filesystem::path(PROJECT_SOURCE_DIR) / "platform" / "report" / "tests" / "pictures" / name,
        std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// pdfimages' list, a row of words for each picture.
std::vector<std::vector<std::string>> listedImages(const std::filesystem::path &pdf)
{
    std::istringstream list(commandOutput("pdfimages -list '" + pdf.string() + "'"));
    std::vector<std::vector<std::string>> images;
    std::string line;
    for (int header = 0; header < 2 && std::getline(list, line); ++header) {}
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        images.push_back(words);
    }
    return images;
}

// A standard-resolution fax page (Group 3, 1728 x 1078, 11,482 bytes) fills a Letter page's box: at
// 300 pixels an inch of it the page decodes at its own size, black and white. Twenty such pages
// take 230 KB as stored; each goes into the PDF as a grey picture of one bit a pixel, Flate
// compressed (pdfimages' "image"), and the PDF stays within four times what the fax takes.
TEST(BilevelPdfTest, AFaxPageStaysOneBitAPixelAndLossless)
{
    const std::string fax = pictureFile("fax-standard-204x98.tif");
    PixelBudget budget;
    const DecodedPicture decoded = decodePicture(fax, QSizeF(7.5, 10), budget);
    ASSERT_EQ(decoded.refusal, "");
    ASSERT_EQ(decoded.image.size(), QSize(1728, 1078));
    constexpr int Pages = 20;
    ReportEvents events;
    events.print = [&decoded](Canvas &canvas) {
        for (int page = 0; page < Pages; ++page) {
            if (page > 0)
                canvas.newPage();
            canvas.printImageFitted(decoded.image, QRectF(0.5, 0.5, 7.5, 10));
        }
    };
    TemporaryFolder folder;
    const std::filesystem::path pdf = folder.path() / "fax.pdf";
    renderToPdf(generateReport(events), pdf);

    const std::vector<std::vector<std::string>> images = listedImages(pdf);
    ASSERT_EQ(images.size(), static_cast<std::size_t>(Pages));
    // page num type width height color comp bpc enc ...
    for (const std::vector<std::string> &image : images) {
        ASSERT_GE(image.size(), 9U);
        EXPECT_EQ(image[3], "1728");
        EXPECT_EQ(image[4], "1078");
        EXPECT_EQ(image[5], "gray");
        EXPECT_EQ(image[6], "1");
        EXPECT_EQ(image[7], "1");
        EXPECT_EQ(image[8], "image");
    }
    EXPECT_LE(std::filesystem::file_size(pdf), 4 * Pages * fax.size());

    // Lossless: the page's picture read back is the decoded page, pixel for pixel.
    commandOutput("pdfimages -png -f 1 -l 1 '" + pdf.string() + "' '" + (folder.path() / "page").string() + "'");
    const QImage readBack = QImage(QString::fromStdString((folder.path() / "page-000.png").string()))
                                .convertToFormat(QImage::Format_Grayscale8);
    EXPECT_EQ(readBack, decoded.image.convertToFormat(QImage::Format_Grayscale8));
}

} // namespace
} // namespace report
