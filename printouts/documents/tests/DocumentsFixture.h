// A claims database with one claim and its attached documents, written by claimdb for each test,
// and the ways the tests print a form and read the pages back.
#pragma once

#include <PdfReadBack.h>
#include <PdfWords.h>
#include <TextCount.h>
#include <printing/TForm_PLVPrint.h>
#include <report/Document.h>

#include <QImage>
#include <QPageSize>
#include <QRectF>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace documentstest {

namespace fs = std::filesystem;

using readback::commandOutput;
using readback::pageText;
using readback::pdfPageCount;
using textcount::occurrences;
std::string fileBytes(const fs::path &file);

// A PDF whose pages read "<label> page k of n"; `shade` fills each page grey from edge to edge.
enum class PageFill { None, Grey };
std::string makePdf(const std::string &label, int pages, const QPageSize &size = QPageSize(QPageSize::Letter),
    PageFill fill = PageFill::None);
// An uncompressed grey TIFF of `frames` pages, each `width` x `height`.
std::string makeTiff(int frames, int width, int height);
// The page as pdftotext lays it out, each run of blanks cut to one: a row of cells reads as one line.
std::string layoutText(const fs::path &pdf, int page);
// The page's text without any blank or line break: a title printed letter by letter reads whole.
std::string squeezedText(const fs::path &pdf, int page);
// Every page's layout text, one after the other.
std::string allPages(const fs::path &pdf);

bool holds(const std::string &text, const std::string &part);

// A word pdftotext found, with its box in inches from the page's top-left corner.
using Word = readback::PdfWord;
using readback::pdfWords;

// Today's date as the claim header prints it ("DATE OF REPORT", "Date"): the one text of a printed
// page that changes from day to day.
std::string todayText();
// Golden pages cover today's date with a white box drawn last on every page. Checks that the date
// printed on `page` (from 1) of `document` lies inside `covered`, so that nothing else is hidden.
void expectTodayInside(const report::Document &document, int page, const QRectF &covered);
// Paints `covered` (inches) white over what the page holds: call it last on the page.
void coverArea(report::Canvas &report, const QRectF &covered);
// Where the claim header block over the photo sheets and diagrams prints its date.
inline const QRectF ClaimHeaderDateArea(5.74, 0.52, 0.75, 0.18);
// Compares the first page of `document` with golden/<name> beside the tests; the pages after it are
// not compared. UPDATE_GOLDEN=1 writes the image instead (look at it before keeping it).
void expectGoldenFirstPage(report::Document document, const std::string &name);

std::string makePng(int width, int height, const QColor &color);
std::string makeJpeg(int width, int height, const QColor &color);

// The bounding box of the pixels close to `color`, in pixels; empty when there is none.
QRect colourBox(const QImage &image, const QColor &color);
// The resolution the tests render pages at to measure what is on them.
inline constexpr double MeasureDpi = 50;

class DocumentsFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The description claimdb writes the claims database from; its tables without a field list
    // take the claim tables' catalogue.
    virtual std::string fixtureName() const { return "documents-claims.json"; }
    fs::path folder() const { return fs::path(m_folder.path().toStdString()); }
    void setAttachment(int id, const std::string &bytes);
    // `before` pages of "Report page k" text, then the form's body; the form's tables are open
    // around the run as the print screen opens them. A `covered` area (inches) is painted white at
    // the end of every page.
    report::Document printForm(
        printing::TForm_PLVPrint &form, int sourceId, int before = 0, const QRectF &covered = QRectF());

private:
    QTemporaryDir m_folder;
    fs::path m_savedTempFolder;
};

} // namespace documentstest
