/*
 * Checks document editing and rendering on PDFs that the tests make themselves, mostly with
 * QPdfWriter. Edited files are saved and then read back with the pdftotext and pdfinfo commands,
 * so that the result is judged by something other than the code under test. Each generated page
 * names its document and its original number, which lets a list of page texts prove both content
 * and order. The rendering tests pass bytes to PageRenderer and look at the size, resolution and
 * colours of the image.
 */
#include "pdf/PdfDocument.h"

#include <testcases/TestCases.h>

#include <text/Errors.h>

#include <QpdfTools.h>

#include <QBuffer>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>

namespace {

// Returns what the command wrote to standard output. The exit status is not looked at: a command
// that fails gives whatever it printed, often nothing, and the callers' comparisons then fail.
std::string commandOutput(const std::string &command)
{
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    std::array<char, 4096> buffer{};
    std::size_t read = 0;
    while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), read);
    pclose(pipe);
    return output;
}

std::string fileBytes(const std::filesystem::path &file)
{
    std::ifstream stream(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

// GoogleTest builds a new fixture for each test, so each has a folder of its own and file names
// such as report.pdf can be used again.
class PdfDocumentTest : public testing::Test
{
protected:
    std::filesystem::path path(const char *name) const
    {
        return m_folder.filePath(QString::fromLatin1(name)).toStdString();
    }

    // Pages reading "<label> page k of n", so that pdftotext tells every page apart.
    std::filesystem::path writePdf(
        const char *name, const char *label, int pages, QPageSize::PageSizeId size = QPageSize::Letter) const
    {
        const std::filesystem::path file = path(name);
        QPdfWriter writer(QString::fromStdString(file.string()));
        writer.setPageSize(QPageSize(size));
        QPainter painter(&writer);
        for (int page = 1; page <= pages; ++page) {
            // The painter starts on a first page already, so a new one is begun only from the
            // second on.
            if (page > 1)
                writer.newPage();
            painter.setFont(QFont(QStringLiteral("Liberation Sans"), 24));
            painter.drawText(
                QPointF(500, 1000), QStringLiteral("%1 page %2 of %3").arg(QLatin1String(label)).arg(page).arg(pages));
        }
        // Ending the painter completes the file, which must be whole before the caller opens it.
        painter.end();
        return file;
    }

    // One text line per page, in page order.
    static std::vector<std::string> pageTexts(const std::filesystem::path &file, int pages)
    {
        std::vector<std::string> texts;
        for (int page = 1; page <= pages; ++page) {
            std::string text = commandOutput("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page)
                + " '" + file.string() + "' - 2>/dev/null");
            // pdftotext ends a page with a line break and a form feed, which would spoil the
            // comparison with the plain text.
            while (!text.empty() && (text.back() == '\n' || text.back() == '\f'))
                text.pop_back();
            texts.push_back(text);
        }
        return texts;
    }

    static int pdfinfoPages(const std::filesystem::path &file)
    {
        const std::string info = commandOutput("pdfinfo '" + file.string() + "'");
        const std::size_t at = info.find("Pages:");
        // Skips the six characters of "Pages:"; stoi passes over the blanks that follow. A report
        // without that line gives -1, which no expected count equals.
        return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
    }

    // The rotation pdfinfo reports for one page ("Page    2 rot:  90").
    static int pdfinfoRotation(const std::filesystem::path &file, int page)
    {
        const std::string info = commandOutput(
            "pdfinfo -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + file.string() + "'");
        const std::size_t at = info.find("rot:");
        return at == std::string::npos ? -1 : std::stoi(info.substr(at + 4));
    }

    QTemporaryDir m_folder;
};

TEST_F(PdfDocumentTest, InsertsAnotherDocumentsPagesAtAPosition)
{
    pdf::Document report = pdf::Document::fromFile(writePdf("report.pdf", "Report", 4));
    const pdf::Document attachment = pdf::Document::fromFile(writePdf("attachment.pdf", "Attachment", 2));
    // Position 3 puts the attachment before the report's third page, so the report's own pages end
    // up on both sides of it.
    report.insertPages(3, attachment);
    report.save(path("merged.pdf"));

    EXPECT_EQ(pdfinfoPages(path("merged.pdf")), 6);
    const std::vector<std::string> expected{"Report page 1 of 4", "Report page 2 of 4", "Attachment page 1 of 2",
        "Attachment page 2 of 2", "Report page 3 of 4", "Report page 4 of 4"};
    EXPECT_EQ(pageTexts(path("merged.pdf"), 6), expected);
}

TEST_F(PdfDocumentTest, AppendsWhenThePositionIsPastTheLastPage)
{
    pdf::Document report = pdf::Document::fromFile(writePdf("report.pdf", "Report", 1));
    const pdf::Document attachment = pdf::Document::fromFile(writePdf("attachment.pdf", "Attachment", 1));
    // The report has one page, so 2 is the page count plus one, the highest position insertPages
    // takes.
    report.insertPages(2, attachment);
    report.save(path("merged.pdf"));

    const std::vector<std::string> expected{"Report page 1 of 1", "Attachment page 1 of 1"};
    EXPECT_EQ(pageTexts(path("merged.pdf"), 2), expected);
}

TEST_F(PdfDocumentTest, DeletesAPageRange)
{
    pdf::Document report = pdf::Document::fromFile(writePdf("report.pdf", "Report", 5));
    // The arguments are a first page and a count, not a first and a last page: pages 2, 3 and 4
    // go.
    report.deletePages(2, 3);
    EXPECT_EQ(report.pageCount(), 2);
    report.save(path("cut.pdf"));

    const std::vector<std::string> expected{"Report page 1 of 5", "Report page 5 of 5"};
    EXPECT_EQ(pageTexts(path("cut.pdf"), 2), expected);
}

TEST_F(PdfDocumentTest, SetsAndReadsRotationAndMediaBox)
{
    pdf::Document report = pdf::Document::fromFile(writePdf("report.pdf", "Report", 2, QPageSize::A4));
    // A4 is 595 x 842 points (210 x 297 mm).
    EXPECT_NEAR(report.mediaBox(1).width(), 595.0, 1.0);
    EXPECT_NEAR(report.mediaBox(1).height(), 842.0, 1.0);
    EXPECT_EQ(report.rotation(2), 0);
    report.setRotation(2, 270);
    // A negative angle is taken modulo a full turn, so a quarter turn to the left reads back as
    // 270.
    report.setRotation(1, -90);
    EXPECT_EQ(report.rotation(2), 270);
    EXPECT_EQ(report.rotation(1), 270);
    report.save(path("rotated.pdf"));
    EXPECT_EQ(pdfinfoRotation(path("rotated.pdf"), 2), 270);
}

TEST_F(PdfDocumentTest, ReadsRotationAndMediaBoxInheritedFromThePageTree)
{
    // A hand-made file whose only page takes /Rotate and /MediaBox from its /Pages node.
    const std::string objects[] = {
        "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n",
        "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 /Rotate 90 /MediaBox [0 0 792 612] >>\nendobj\n",
        "3 0 obj\n<< /Type /Page /Parent 2 0 R >>\nendobj\n",
    };
    std::string file = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (const std::string &object : objects) {
        // Noted before the object is appended, so it is the offset of the object's first byte: 9
        // for the first one, after the nine bytes of the header line.
        offsets.push_back(file.size());
        file += object;
    }
    const std::size_t xref = file.size();
    // Four entries starting at object 0, which is the customary head of the list of free objects.
    file += "xref\n0 4\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[32];
        // An entry must be exactly 20 bytes: ten digits, a blank, five digits, a blank, the
        // letter, a blank and the line feed.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        file += line;
    }
    file += "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";

    const pdf::Document document = pdf::Document::fromBytes(file, "inherited.pdf");
    EXPECT_EQ(document.rotation(1), 90);
    // The box comes back as it is stored; the rotation of 90 does not swap its width and height.
    EXPECT_EQ(document.mediaBox(1), QRectF(0, 0, 792, 612));
}

// Adds PDFs encrypted with a chosen user password; the owner password is "owner" throughout.
class EncryptedPdfTest : public PdfDocumentTest
{
protected:
    std::filesystem::path encrypt(const char *name, const std::string &userPassword)
    {
        const std::string plain = writePdf("plain.pdf", "Secret", 2).string();
        const std::string target = path(name).string();
        qpdftools::encryptWithPasswords(plain, target, userPassword, "owner");
        return target;
    }
};

TEST_F(EncryptedPdfTest, AUserPasswordRaisesAnErrorNamingTheFile)
{
    const std::filesystem::path file = encrypt("locked.pdf", "user");
    try {
        // The file name in the message comes from fromFile, the word "password" from the qpdf text
        // appended to it.
        pdf::Document::fromFile(file);
        FAIL() << "a PDF needing a user password opened";
    } catch (const platform::DamagedInputError &error) {
        EXPECT_NE(std::string(error.what()).find("locked.pdf"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("password"), std::string::npos) << error.what();
    }
}

TEST_F(EncryptedPdfTest, AnOwnerPasswordAloneOpens)
{
    // With an empty user password the file opens without one being supplied, though it is
    // encrypted.
    pdf::Document document = pdf::Document::fromFile(encrypt("owner-only.pdf", ""));
    EXPECT_EQ(document.pageCount(), 2);
    document.save(path("opened.pdf"));
    EXPECT_EQ(pageTexts(path("opened.pdf"), 2)[1], "Secret page 2 of 2");
}

TEST_F(PdfDocumentTest, DamagedBytesRaiseAnErrorNamingTheDocument)
{
    std::string bytes = fileBytes(writePdf("report.pdf", "Report", 1));
    // Forty bytes keep the header but no page tree, so even an attempt at recovery has nothing to
    // rebuild.
    bytes.resize(40);
    EXPECT_THROW(pdf::Document::fromBytes(bytes, "cut.pdf"), platform::DamagedInputError);
    // A file that cannot be opened is a FileError, kept apart from one whose content is damaged.
    EXPECT_THROW(pdf::Document::fromFile(path("missing.pdf")), platform::FileError);
}

TEST_F(PdfDocumentTest, WithRecoveryOffADamagedDocumentIsRefusedNotRepaired)
{
    const std::string whole = fileBytes(writePdf("three.pdf", "Three", 3));
    // The cross-reference table is lost; the trailer after it is still there.
    const std::size_t table = whole.rfind("\nxref");
    // The search for "xref" right after a line break does not stop at "startxref", so everything
    // from the table up to the trailer is cut out.
    const std::string damaged = whole.substr(0, table) + whole.substr(whole.find("\ntrailer", table));
    // The same bytes open here because recovery is attempted by default; only Recovery::Off
    // refuses them.
    EXPECT_EQ(pdf::Document::fromBytes(damaged, "attachment.pdf").pageCount(), 3);
    try {
        (void)pdf::Document::fromBytes(damaged, "damaged.pdf", pdf::Recovery::Off);
        FAIL() << "a damaged document opened";
    } catch (const platform::DamagedInputError &error) {
        EXPECT_NE(std::string(error.what()).find("damaged.pdf"), std::string::npos) << error.what();
    }
    // Cut after two thirds, as a write on a full volume leaves it.
    std::ofstream(path("cut.pdf"), std::ios::binary) << whole.substr(0, whole.size() * 2 / 3);
    EXPECT_THROW((void)pdf::Document::fromFile(path("cut.pdf"), pdf::Recovery::Off), platform::DamagedInputError);
    // An intact file must still open with recovery off, or the refusals above would prove nothing.
    EXPECT_EQ(pdf::Document::fromBytes(whole, "whole.pdf", pdf::Recovery::Off).pageCount(), 3);
}

TEST_F(PdfDocumentTest, RendersAPageAtTheAskedResolutionWithItsRotation)
{
    pdf::Document document = pdf::Document::fromFile(writePdf("report.pdf", "Report", 2));
    document.setRotation(2, 90);
    // Writing the document to bytes carries the new rotation over to the renderer, which applies
    // it when it draws.
    const pdf::PageRenderer renderer(document.bytes(), "report.pdf");
    ASSERT_EQ(renderer.pageCount(), 2);

    // Letter at 100 dpi: 850 x 1100 pixels; turned a quarter it lies on its side.
    const QImage upright = renderer.render(1, 100);
    EXPECT_EQ(upright.size(), QSize(850, 1100));
    const QImage turned = renderer.render(2, 100);
    EXPECT_EQ(turned.size(), QSize(1100, 850));
    // The text leaves dark pixels on a white page.
    EXPECT_EQ(upright.pixelColor(0, 0), QColor(Qt::white));
    int dark = 0;
    for (int y = 0; y < upright.height(); ++y) {
        for (int x = 0; x < upright.width(); ++x)
            dark += qGray(upright.pixel(x, y)) < 128 ? 1 : 0;
    }
    // A low bar against the image's 935,000 pixels: it shows that text was drawn without depending
    // on the font's exact shapes.
    EXPECT_GT(dark, 100);
}

// A page of the size with a black square of one inch in its far corner.
std::string pageOfSize(const QPageSize &size)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    {
        // The block ends the painter first and then the writer, so the PDF is complete before its
        // bytes are returned.
        QPdfWriter writer(&device);
        writer.setPageSize(size);
        writer.setPageMargins(QMarginsF());
        // At 72 dots an inch one unit is one point, so on a Letter page the square starts at (540,
        // 720).
        writer.setResolution(72);
        QPainter painter(&writer);
        const QSizeF points = size.size(QPageSize::Point);
        painter.fillRect(QRectF(points.width() - 72, points.height() - 72, 72, 72), Qt::black);
    }
    return bytes.toStdString();
}

struct RenderSizeCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    QSizeF inches;
    // The resolution asked for; the one below is what the image must report, lower where the pixel
    // cap applies.
    int dpi;
    QSize pixels;
    int resolution; // of the image
};

const RenderSizeCase renderSizeCases[] = {
    {"Letter", {8.5, 11}, 300, {2550, 3300}, 300},
    {"Tabloid", {11, 17}, 300, {3300, 5100}, 300},
    // 1,728 square inches within 20 million pixels: sqrt(20e6 / 1728) = 107.6, so 107 dpi.
    {"PlanSheet", {36, 48}, 300, {3852, 5136}, 107},
    {"PlanSheetAtALowResolution", {36, 48}, 50, {1800, 2400}, 50},
};

class RenderSizeTest : public testcases::TestWithCase<RenderSizeCase>
{
};

CASE_TEST(RenderSizeTest, ALargePageRendersWithinThePixelCap)
{
    const RenderSizeCase &row = GetParam();
    const pdf::PageRenderer renderer(pageOfSize(QPageSize(row.inches, QPageSize::Inch)), "plan.pdf");
    const QImage image = renderer.render(1, row.dpi);
    EXPECT_EQ(image.size(), row.pixels);
    EXPECT_EQ(image.dotsPerMeterX(), qRound(row.resolution / 0.0254));
    EXPECT_EQ(image.dotsPerMeterY(), qRound(row.resolution / 0.0254));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white)) << "white behind the page";
    // The square is as many pixels wide as the resolution, so half of that in from both edges is
    // its centre: (2400, 3150) for Letter at 300 dpi. A page drawn too small or cut off would miss
    // it.
    EXPECT_EQ(qGray(image.pixel(image.width() - row.resolution / 2, image.height() - row.resolution / 2)), 0)
        << "the square in the far corner";
}

INSTANTIATE_CASES(Pages, RenderSizeTest, renderSizeCases,
    [](const testing::TestParamInfo<RenderSizeCase> &row) { return std::string(row.param.name); });

} // namespace
