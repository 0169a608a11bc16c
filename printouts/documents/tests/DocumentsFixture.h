// A claims database with one claim and its attached documents, written by claimdb for each test,
// and the ways the tests print a form and read the pages back.
#pragma once

#include <PdfReadBack.h>
#include <printing/TForm_PLVPrint.h>
#include <report/Document.h>

#include <QImage>
#include <QPageSize>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace documentstest {

namespace fs = std::filesystem;

using readback::commandOutput;
using readback::pageText;
using readback::pdfPageCount;
std::string fileBytes(const fs::path &file);

// A PDF whose pages read "<label> page k of n"; `shade` fills each page grey from edge to edge.
enum class PageFill { None, Grey };
std::string makePdf(const std::string &label, int pages, const QPageSize &size = QPageSize(QPageSize::Letter),
    PageFill fill = PageFill::None);
// An uncompressed grey TIFF of `frames` pages, each `width` x `height`.
std::string makeTiff(int frames, int width, int height);
std::string makePng(int width, int height, const QColor &color);

// The bounding box of the pixels close to `color`, in pixels; empty when there is none.
QRect colourBox(const QImage &image, const QColor &color);

class DocumentsFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    fs::path folder() const { return fs::path(m_folder.path().toStdString()); }
    void setAttachment(int id, const std::string &bytes);
    // `before` pages of "Report page k" text, then the form's body; the form's tables are open
    // around the run as the print screen opens them.
    report::Document printForm(printing::TForm_PLVPrint &form, int sourceId, int before = 0);

private:
    QTemporaryDir m_folder;
    fs::path m_savedTempFolder;
};

} // namespace documentstest
