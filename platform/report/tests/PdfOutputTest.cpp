// The PDF a run renders to: Letter pages, every page, embedded fonts, the hide-window-UI viewer
// preference, and the total page count known while rendering; a write that fails (a full volume, a
// file-size limit) or a cut file is an error naming the cause, never a PDF taken for whole.
#include "PdfWords.h"
#include "QpdfTools.h"
#include "ReportTestSupport.h"
#include "ViewerPreferences.h"

#include <testcases/TestCases.h>

#include "text/Errors.h"

#include <gtest/gtest.h>

#include <QPrinter>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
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

// A run that stops while its pages are drawn (here its progress raises on the second page, as no
// memory for a page's image would) leaves no PDF behind, neither a cut one nor an empty one.
TEST(PdfOutputTest, ARunStoppedWhileDrawingLeavesNoPdf)
{
    TemporaryFolder folder;
    const std::filesystem::path pdf = folder.path() / "stopped.pdf";
    const auto stopOnSecondPage = [](int page, int) {
        if (page == 2)
            throw std::runtime_error("stopped");
    };
    EXPECT_THROW(renderToPdf(threePages(), pdf, {}, stopOnSecondPage), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(pdf));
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

// ---- A volume that fills up ------------------------------------------------------------------------

std::string fileBytes(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs `write` in a child process whose files may not grow past `limit` bytes (the signal for it
// ignored, so that writes fail as on a volume that fills up). Returns the message of the error the
// child raised, or nullopt when it raised none.
std::optional<std::string> raisedUnderFileSizeLimit(std::uintmax_t limit, const std::function<void()> &write)
{
    std::array<int, 2> channel{};
    if (::pipe(channel.data()) != 0) {
        ADD_FAILURE() << "no pipe";
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit fileSize{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
        std::string outcome = "none";
        try {
            write();
        } catch (const std::exception &error) {
            outcome = std::string("raised ") + error.what();
        }
        [[maybe_unused]] const ssize_t written = ::write(channel[1], outcome.data(), outcome.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string outcome;
    std::array<char, 4096> buffer{};
    for (ssize_t got = 0; (got = ::read(channel[0], buffer.data(), buffer.size())) > 0;)
        outcome.append(buffer.data(), static_cast<std::size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child did not finish";
    if (!outcome.starts_with("raised "))
        return std::nullopt;
    return outcome.substr(7);
}

class FullVolumeTest : public testcases::TestWithCase<bool>
{
};

CASE_TEST(FullVolumeTest, NamesTheCauseAndTheFolder)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "this machine has no /dev/full";
    TemporaryFolder folder;
    // Every write to the device fails for want of space.
    const std::filesystem::path pdf = folder.path() / "full.pdf";
    std::filesystem::create_symlink("/dev/full", pdf);
    try {
        renderToPdf(threePages(), pdf, {"Full", GetParam()});
        FAIL() << "no error for a full volume";
    } catch (const platform::FileError &error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;
        EXPECT_NE(message.find("\"full.pdf\" in the folder \"" + folder.path().string() + "\""), std::string::npos)
            << message;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(pdf));
}

INSTANTIATE_CASES(HideWindowUi, FullVolumeTest, testing::Bool());

TEST(PdfOutputTest, AWriteTheVolumeTakesOnlyPartOfNamesTheCause)
{
    TemporaryFolder folder;
    const std::filesystem::path pdf = folder.path() / "short.pdf";
    // The volume takes the first bytes of a write and refuses the rest, as a folder that fills up
    // does: a short write, which alone carries no reason.
    const std::optional<std::string> raised = raisedUnderFileSizeLimit(1000, [&pdf] {
        renderToPdf(threePages(), pdf, {"Short", false});
    });
    ASSERT_TRUE(raised.has_value()) << "a cut PDF was reported written";
    EXPECT_NE(raised->find("File too large"), std::string::npos) << *raised;
    EXPECT_EQ(raised->find("Unknown error"), std::string::npos) << *raised;
    EXPECT_NE(raised->find("\"short.pdf\" in the folder \"" + folder.path().string() + "\""), std::string::npos)
        << *raised;
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

struct LimitCase
{
    const char *name;
    // The largest file the volume takes, from the size of the rewritten PDF.
    std::uintmax_t (*limit)(std::uintmax_t rewrittenSize);
};

void PrintTo(const LimitCase &row, std::ostream *out)
{
    *out << row.name;
}

const LimitCase limitCases[] = {
    // The last write does not fit: the one a writer that does not check its last flush misses.
    {"AllButTheLastByte", [](std::uintmax_t size) { return size - 1; }},
    {"HalfTheFile", [](std::uintmax_t size) { return size / 2; }},
};

class ViewerPreferencesLimitTest : public testcases::TestWithCase<LimitCase>
{
};

CASE_TEST(ViewerPreferencesLimitTest, ACopyThatDoesNotFitLeavesThePdfAsItWas)
{
    TemporaryFolder folder;
    const std::filesystem::path pdf = folder.path() / "prefs.pdf";
    renderToPdf(threePages(), pdf, {"Limited", false});
    const std::string written = fileBytes(pdf);
    const std::filesystem::path probe = folder.path() / "probe.pdf";
    std::filesystem::copy_file(pdf, probe);
    setHideWindowUi(probe);

    const std::optional<std::string> raised =
        raisedUnderFileSizeLimit(GetParam().limit(std::filesystem::file_size(probe)), [&pdf] { setHideWindowUi(pdf); });
    ASSERT_TRUE(raised.has_value()) << "the rewrite reported no failure";
    EXPECT_NE(raised->find("File too large"), std::string::npos) << *raised;
    EXPECT_NE(raised->find(folder.path().string()), std::string::npos) << *raised;
    EXPECT_EQ(fileBytes(pdf), written);
    EXPECT_FALSE(std::filesystem::exists(pdf.string() + ".prefs"));
}

INSTANTIATE_CASES(FileSize, ViewerPreferencesLimitTest, limitCases,
    [](const testing::TestParamInfo<LimitCase> &row) { return std::string(row.param.name); });

TEST(PdfOutputTest, ACutPdfIsRefusedNotRepaired)
{
    TemporaryFolder folder;
    const std::filesystem::path pdf = folder.path() / "cut.pdf";
    renderToPdf(threePages(), pdf, {"Cut", false});
    // The last write is lost: the offset of the cross-reference table and the end-of-file mark. A
    // reader that repairs finds every object and the trailer all the same.
    std::filesystem::resize_file(pdf, fileBytes(pdf).rfind("startxref"));
    const std::string cut = fileBytes(pdf);
    try {
        setHideWindowUi(pdf);
        FAIL() << "a cut PDF was rewritten";
    } catch (const platform::FileError &error) {
        EXPECT_NE(std::string(error.what()).find("cut.pdf"), std::string::npos) << error.what();
    }
    EXPECT_EQ(fileBytes(pdf), cut);
    EXPECT_FALSE(std::filesystem::exists(pdf.string() + ".prefs"));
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
    const std::vector<readback::PdfWord> words = readback::pdfWords(pdf, 1);
    EXPECT_TRUE(std::any_of(words.begin(), words.end(), [](const readback::PdfWord &word) {
        return word.left >= 1.0 && word.left < 1.0 + 0.1 / readback::PointsPerInch;
    })) << "no word starts one inch from the left edge";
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
