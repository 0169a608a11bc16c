// The PDF a run renders to: Letter pages, every page, embedded fonts, the hide-window-UI viewer
// preference, and the total page count known while rendering.
#include "QpdfTools.h"
#include "ReportTestSupport.h"

#include "text/Errors.h"

#include <gtest/gtest.h>

#include <QPrinter>

#include <regex>
#include <sstream>

namespace report {
namespace {

using namespace testing_support;

// pdffonts prints a table whose "emb" column says yes or no for each font.
int notEmbeddedFonts(const std::string &table)
{
    std::istringstream lines(table);
    std::string header;
    std::getline(lines, header);
    const std::size_t column = header.find("emb");
    int missing = 0;
    std::string line;
    std::getline(lines, line); // the rule under the header
    while (std::getline(lines, line))
        missing += line.compare(column, 3, "yes") == 0 ? 0 : 1;
    return missing;
}

Document threePages()
{
    ReportEvents events;
    events.pageFooter = [](Canvas &canvas) {
        canvas.setFont("Arial", 9);
        canvas.printCenter("Page " + std::to_string(canvas.pageNumber()), 4.25);
    };
    events.print = [](Canvas &canvas) {
        canvas.setFont("Times New Roman", 12);
        for (int page = 1; page <= 3; ++page) {
            if (page > 1)
                canvas.newPage();
            canvas.printXY(1.0, 1.0, "Body of page " + std::to_string(page));
        }
    };
    return generateReport(events);
}

TEST(PdfOutputTest, WritesEveryLetterPageWithEmbeddedFonts)
{
    TemporaryFolder folder;
    const std::filesystem::path pdf = folder.path() / "three.pdf";
    std::vector<std::pair<int, int>> progress;
    renderToPdf(threePages(), pdf, {"Three pages", true},
        [&progress](int page, int pageCount) { progress.emplace_back(page, pageCount); });

    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    const std::string info = commandOutput("pdfinfo '" + pdf.string() + "'");
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +3\n"))) << info;
    EXPECT_NE(info.find("612 x 792 pts (letter)"), std::string::npos) << info;
    EXPECT_NE(info.find("Three pages"), std::string::npos) << info;
    const std::string fonts = commandOutput("pdffonts '" + pdf.string() + "'");
    EXPECT_NE(fonts.find("LiberationSerif"), std::string::npos) << fonts;
    EXPECT_EQ(notEmbeddedFonts(fonts), 0) << fonts;
    const std::string page2 = commandOutput("pdftotext -f 2 -l 2 '" + pdf.string() + "' -");
    EXPECT_NE(page2.find("Body of page 2"), std::string::npos) << page2;
    EXPECT_NE(page2.find("Page 2"), std::string::npos) << page2;
}

TEST(PdfOutputTest, AsksViewersToHideTheirWindowUi)
{
    TemporaryFolder folder;
    const std::filesystem::path pdf = folder.path() / "prefs.pdf";
    renderToPdf(threePages(), pdf);
    EXPECT_EQ(qpdftools::viewerPreferenceFlag(pdf, "/HideWindowUI"), std::optional<bool>(true));
    EXPECT_FALSE(std::filesystem::exists(pdf.string() + ".prefs"));
}

TEST(PdfOutputTest, NamesAFileItCannotWrite)
{
    TemporaryFolder folder;
    const std::filesystem::path pdf = folder.path() / "no-such-folder" / "out.pdf";
    try {
        renderToPdf(threePages(), pdf);
        FAIL() << "no error for an unwritable file";
    } catch (const platform::FileError &error) {
        EXPECT_NE(std::string(error.what()).find("out.pdf"), std::string::npos) << error.what();
    }
}

TEST(PrinterOutputTest, PrintsEveryPageAtThePrintersResolution)
{
    // A printer that writes PDF stands in for a real one: same painter, its own resolution.
    TemporaryFolder folder;
    const std::filesystem::path pdf = folder.path() / "printed.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    printer.setPageSize(QPageSize(QPageSize::Letter));
    std::vector<int> pages;
    renderToPrinter(threePages(), printer, [&pages](int page, int) { pages.push_back(page); });
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 3}));
    const std::string text = commandOutput("pdftotext -f 3 -l 3 '" + pdf.string() + "' -");
    EXPECT_NE(text.find("Body of page 3"), std::string::npos) << text;
    // One inch from the left edge at 72 points per inch, whatever the printer's resolution.
    const std::string box = commandOutput("pdftotext -bbox -f 1 -l 1 '" + pdf.string() + "' -");
    EXPECT_NE(box.find("xMin=\"72.0"), std::string::npos) << box;
}

TEST(PngOutputTest, WritesOneImagePerPageAtTheAskedResolution)
{
    TemporaryFolder folder;
    const std::vector<std::filesystem::path> files = renderToPngFiles(threePages(), folder.path(), 50);
    ASSERT_EQ(files.size(), 3u);
    const QImage last(QString::fromStdString(files.back().string()));
    EXPECT_EQ(last.size(), QSize(425, 550)); // 8.5 x 11 in at 50 dpi
}

} // namespace
} // namespace report
