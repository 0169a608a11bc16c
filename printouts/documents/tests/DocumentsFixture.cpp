/*
 * Gives the document print tests their input and the means to check their output. One group of
 * helpers makes small PDF, TIFF, PNG and JPEG files in memory, and another reads text, word
 * positions and colours back from what was printed. DocumentsFixture builds a claim database from
 * a fixture file, points the program's global state at it and prints a form into a report
 * document. SetUp must run before setAttachment or printForm, and TearDown undoes the global state
 * it changed.
 */
#include "DocumentsFixture.h"

#include <claimdb/ClaimDb.h>
#include <core/ClaimCatalogue.h>
#include <core/ClaimTables.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>
#include <db/Catalogue.h>
#include <db/Dataset.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <report/Report.h>

#include <GoldenPage.h>
#include <TestApplication.h>

#include <QApplication>
#include <QBuffer>
#include <QDate>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

namespace documentstest {

namespace {

// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment, so nothing here deletes it; the variable exists only to make the call happen.
[[maybe_unused]] const testing::Environment *const qtEnvironment =
    testing::AddGlobalTestEnvironment(new testapp::QtApplicationEnvironment);

// Low byte first, as the TIFF's "II" mark promises: 0x0102 becomes the bytes 02 01.
void put16(std::string &bytes, std::uint16_t value)
{
    bytes.push_back(static_cast<char>(value & 0xFF));
    bytes.push_back(static_cast<char>(value >> 8));
}

// Low half first, so 8 becomes 08 00 00 00.
void put32(std::string &bytes, std::uint32_t value)
{
    put16(bytes, static_cast<std::uint16_t>(value & 0xFFFF));
    put16(bytes, static_cast<std::uint16_t>(value >> 16));
}

} // namespace

// Binary mode keeps line ends unchanged. A file that cannot be opened gives an empty string, not
// an error.
std::string fileBytes(const fs::path &file)
{
    std::ifstream stream(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

std::string makePdf(const std::string &label, int pages, const QPageSize &size, PageFill fill)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    {
        // The painter and writer live in an inner block because the PDF is complete only once
        // painting has ended; bytes must not be read before that.
        QPdfWriter writer(&device);
        writer.setPageSize(size);
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("Liberation Sans"), 20));
        for (int page = 1; page <= pages; ++page) {
            // The writer starts with a page already open, so three pages need only two calls.
            if (page > 1)
                writer.newPage();
            // The fill comes before the text, which would otherwise be painted over.
            if (fill == PageFill::Grey)
                painter.fillRect(QRect(QPoint(0, 0), QSize(writer.width(), writer.height())), QColor(128, 128, 128));
            painter.drawText(QPointF(400, 800),
                QStringLiteral("%1 page %2 of %3").arg(QString::fromStdString(label)).arg(page).arg(pages));
        }
    }
    return bytes.toStdString();
}

std::string makeTiff(int frames, int width, int height)
{
    // Baseline little-endian TIFF: per frame the pixels, then its directory of nine entries. Even
    // sizes keep the directories on word boundaries.
    constexpr std::uint16_t Short = 3;
    constexpr std::uint16_t Long = 4;
    std::string bytes = "II";
    put16(bytes, 42);
    // A placeholder for the first directory's offset. It keeps the header eight bytes long, so the
    // first frame's pixels are correctly placed at offset 8.
    put32(bytes, 8);
    for (int frame = 0; frame < frames; ++frame) {
        const auto pixelsAt = static_cast<std::uint32_t>(bytes.size());
        const std::uint32_t directoryAt = pixelsAt + static_cast<std::uint32_t>(width * height);
        // Only now is the first directory's position known, so the placeholder is cut off and
        // written again. For a 4 by 2 frame the pixels start at 8 and the directory at 16.
        if (frame == 0) {
            bytes.resize(4);
            put32(bytes, directoryAt);
        }
        // Each frame gets one flat grey so that tests can tell frames apart: 64, 128, 192, then 0
        // for the fourth because 256 does not fit in a byte. The fifth repeats 64.
        bytes.append(static_cast<std::size_t>(width * height), static_cast<char>(64 * (frame + 1)));
        const std::array<std::array<std::uint32_t, 3>, 9> entries{{
            {256, Long, static_cast<std::uint32_t>(width)},
            {257, Long, static_cast<std::uint32_t>(height)},
            {258, Short, 8},
            {259, Short, 1},
            {262, Short, 1},
            {273, Long, pixelsAt},
            {277, Short, 1},
            {278, Long, static_cast<std::uint32_t>(height)},
            {279, Long, static_cast<std::uint32_t>(width * height)},
        }};
        put16(bytes, static_cast<std::uint16_t>(entries.size()));
        for (const auto &[tag, type, value] : entries) {
            put16(bytes, static_cast<std::uint16_t>(tag));
            put16(bytes, static_cast<std::uint16_t>(type));
            put32(bytes, 1);
            // A short value fills the first two bytes of a four-byte slot, and the padding keeps
            // every entry twelve bytes long.
            if (type == Short) {
                put16(bytes, static_cast<std::uint16_t>(value));
                put16(bytes, 0);
            } else {
                put32(bytes, value);
            }
        }
        // A next offset of 0 ends the chain. In the 4 by 2 case the first directory's entries end
        // at 126; adding 4 for this offset and 8 for the next pixels gives 138, where the second
        // directory starts.
        const bool last = frame + 1 == frames;
        // The next directory follows the next frame's pixels.
        put32(
            bytes, last ? 0 : static_cast<std::uint32_t>(bytes.size() + 4 + static_cast<std::size_t>(width * height)));
    }
    return bytes;
}

std::string makePng(int width, int height, const QColor &color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    QImageWriter writer(&device, "png");
    writer.write(image);
    return bytes.toStdString();
}

// JPEG is lossy, so pixels may not come back exactly as the given colour; colourBox allows for
// such differences.
std::string makeJpeg(int width, int height, const QColor &color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    QImageWriter writer(&device, "jpeg");
    writer.write(image);
    return bytes.toStdString();
}

// Runs of spaces shrink to one, so expected text need not depend on column widths: "Total    $5"
// becomes "Total $5". Line breaks are kept.
std::string layoutText(const fs::path &pdf, int page)
{
    const std::string text = readback::layoutText(pdf, page);
    std::string collapsed;
    for (const char c : text) {
        if (c == ' ' && !collapsed.empty() && collapsed.back() == ' ')
            continue;
        collapsed.push_back(c);
    }
    return collapsed;
}

// With spaces and line breaks removed, a phrase can be found wherever it wrapped. The expected
// text must be written without spaces too.
std::string squeezedText(const fs::path &pdf, int page)
{
    std::string text = pageText(pdf, page);
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\r'; });
    return text;
}

std::string allPages(const fs::path &pdf)
{
    std::string text;
    for (int page = 1; page <= pdfPageCount(pdf); ++page)
        text += layoutText(pdf, page);
    return text;
}

bool holds(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

std::string todayText()
{
    return QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")).toStdString();
}

// Looks for a word on the given page that equals today's date exactly, and requires its whole box
// to lie within the covered area. A missing date ends this check with a fatal failure.
void expectTodayInside(const report::Document &document, int page, const QRectF &covered)
{
    QTemporaryDir scratch;
    const fs::path pdf = fs::path(scratch.path().toStdString()) / "dated.pdf";
    report::renderToPdf(document, pdf);
    const std::vector<Word> found = pdfWords(pdf);
    const auto today = std::find_if(
        found.begin(), found.end(), [&](const Word &word) { return word.page == page && word.text == todayText(); });
    ASSERT_NE(today, found.end()) << "no date on page " << page;
    EXPECT_TRUE(covered.contains(QRectF(QPointF(today->left, today->top), QPointF(today->right, today->bottom))))
        << "the date at (" << today->left << ", " << today->top << ") - (" << today->right << ", " << today->bottom
        << ") is not covered";
}

void coverArea(report::Canvas &report, const QRectF &covered)
{
    report.setBrush({Qt::white, report::BrushStyle::Solid, {}});
    report.fillRect(covered.left(), covered.top(), covered.right(), covered.bottom());
}

// Later pages are dropped before the comparison, so differences there do not fail the test.
void expectGoldenFirstPage(report::Document document, const std::string &name)
{
    document.truncate(1);
    golden::expectGoldenPage(document, fs::path(TEST_SOURCE_DIR) / "golden" / name);
}

// Returns the smallest rectangle around all matching pixels, or a null one when none match.
// Matches at (10, 5) and (20, 8) give a box 11 wide and 4 high, including whatever lies between
// them.
QRect colourBox(const QImage &image, const QColor &color)
{
    // The comparison is strict and per channel: for a target of 128, values from 89 to 167 match.
    constexpr int Tolerance = 40;
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) < Tolerance && std::abs(pixel.green() - color.green()) < Tolerance
                && std::abs(pixel.blue() - color.blue()) < Tolerance)
                box = box.united(QRect(x, y, 1, 1));
        }
    }
    return box;
}

void DocumentsFixture::SetUp()
{
    ASSERT_TRUE(m_folder.isValid());
    core::RegisterClaimTables();
    claimdb::BuildOptions options;
    options.catalogue = db::describedDefinition;
    // The database has to be built before the claim table below can be opened from the same
    // folder.
    claimdb::buildFromFile(fs::path(DOCUMENTS_FIXTURE_DIR) / fixtureName(), folder(), options);
    core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(folder()));
    core::CurrentUserName = "MANAGER";
    // Kept so that TearDown can put the global back after a test changes it.
    m_savedTempFolder = core::TempFolder;
    core::CloseUserPrefs();
    core::ClaimTable = std::make_unique<db::Dataset>();
    core::ClaimTable->setDatabaseName(folder());
    core::ClaimTable->setTableName("claims.db");
    core::ClaimTable->open();
    // Leaves the shared claim table on claim 3001, the claim whose folder setAttachment writes to.
    ASSERT_TRUE(core::ClaimTable->findKey({3001}));
}

void DocumentsFixture::TearDown()
{
    core::ClaimTable.reset();
    core::CloseUserPrefs();
    core::clearAliases();
    core::TempFolder = m_savedTempFolder;
}

// Replaces the stored file of an existing attachment row; an unknown id is a fatal failure and
// nothing is written.
void DocumentsFixture::setAttachment(int id, const std::string &bytes)
{
    db::Dataset table;
    table.setDatabaseName(folder() / "CLAIMS" / "C3001");
    table.setTableName("AttachDoc.DB");
    table.open();
    ASSERT_TRUE(table.findKey({id}));
    table.edit();
    table.fieldByName("DataFile").setBytes(bytes);
    table.post();
}

report::Document DocumentsFixture::printForm(
    printing::TForm_PLVPrint &form, int sourceId, int before, const QRectF &covered)
{
    // Set before OpenTables, so the form already knows its source when it opens its tables.
    form.SourceID = sourceId;
    form.OpenTables();
    report::ReportEvents events;
    // An empty rectangle means nothing is covered. Otherwise the footer event paints the area
    // white, which keeps changing text such as the date out of golden images.
    if (!covered.isEmpty()) {
        events.pageFooter = [&covered](report::Canvas &report) { coverArea(report, covered); };
    }
    events.print = [&](report::Canvas &report) {
        report.setFont("Arial", 12);
        // Puts the form in the middle of a longer report: with before at 2, pages 1 and 2 hold
        // filler text and the form's body starts on page 3.
        for (int page = 1; page <= before; ++page) {
            report.printXY(1.0, 1.0, "Report page " + std::to_string(page));
            report.newPage();
        }
        form.PrintBody(report);
    };
    report::Document document = report::generateReport(events);
    // PrintBody runs inside generateReport, so the tables may close only after it returns.
    form.CloseTables();
    return document;
}

} // namespace documentstest
