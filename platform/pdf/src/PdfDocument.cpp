/*
 * Opens PDFs with qpdf, reads and edits their page trees and writes them back, and draws pages
 * with Qt's PDF module. A Document works through one heap-allocated Data, which holds the bytes
 * and the QPDF object that reads them. PageRenderer knows nothing of a Document: it takes finished
 * bytes, so an edited document must go through Document::bytes() before its changes can be drawn.
 * Both classes count pages from 1, and failures to open, write or draw leave as platform errors
 * that carry the document's name.
 */
#include "pdf/PdfDocument.h"

#include <text/Errors.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <fstream>
#include <iterator>

namespace pdf {

namespace {

constexpr double PointsPerInch = 72.0;
constexpr int FullTurn = 360;
// The most pixels one rendered page may have: 80 MB at four bytes a pixel. A Letter, Legal or
// Tabloid page at 300 dpi stays within it; a plan sheet of 36 x 48 in would need 622 MB at 300 dpi
// and renders at the resolution that fits instead.
constexpr double MaximumPagePixels = 20000000;

// The highest resolution at which a page of `points` stays within MaximumPagePixels.
double largestResolution(const QSizeF &points)
{
    // Pixels are square inches times dpi squared, so the limit is the square root of the cap over
    // the area, rounded down to stay under it. Letter has 93.5 square inches, which gives 462 dpi.
    // A page without area gets the cap itself, a number so high that the asked dpi wins.
    const double squareInches = (points.width() / PointsPerInch) * (points.height() / PointsPerInch);
    return squareInches > 0 ? std::floor(std::sqrt(MaximumPagePixels / squareInches)) : MaximumPagePixels;
}

int normalisedRotation(int degrees)
{
    // C++ lets a remainder keep the sign of its dividend, so a turn is added before the second
    // remainder: -90 becomes 270, and 450 becomes 90.
    return ((degrees % FullTurn) + FullTurn) % FullTurn;
}

} // namespace

struct Document::Data
{
    // qpdf reads the bytes where they lie for as long as the document lives.
    std::string bytes;
    std::string name;
    // Declared after the bytes and so destroyed before them, since it reads from them.
    QPDF qpdf;

    std::vector<QPDFPageObjectHelper> pages() { return QPDFPageDocumentHelper(qpdf).getAllPages(); }
    QPDFPageObjectHelper page(int number)
    {
        std::vector<QPDFPageObjectHelper> all = pages();
        assert(number >= 1 && number <= static_cast<int>(all.size()));
        return all[static_cast<std::size_t>(number - 1)];
    }
};

Document::Document(std::unique_ptr<Data> data)
    : m_data(std::move(data))
{
}

// Defined here, where Data is a complete type. A move hands over the pointer only, so the bytes
// keep the address qpdf was given.
Document::Document(Document &&) noexcept = default;
Document &Document::operator=(Document &&) noexcept = default;
Document::~Document() = default;

Document Document::fromBytes(std::string bytes, const std::string &name, Recovery recovery)
{
    auto data = std::make_unique<Data>();
    data->bytes = std::move(bytes);
    data->name = name;
    data->qpdf.setSuppressWarnings(true);
    // Must be set before the parsing below, which decides then whether to rebuild a damaged
    // cross-reference table or to throw.
    data->qpdf.setAttemptRecovery(recovery == Recovery::Attempt);
    try {
        data->qpdf.processMemoryFile(data->name.c_str(), data->bytes.data(), data->bytes.size());
        // A damaged page tree shows itself here rather than halfway through a merge.
        data->pages();
    } catch (const std::exception &error) {
        // A PDF that needs a user password ends here too, with qpdf's own words in the message.
        throw platform::DamagedInputError("Cannot open the PDF " + name + ": " + error.what());
    }
    return Document(std::move(data));
}

Document Document::fromFile(const std::filesystem::path &file, Recovery recovery)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        throw platform::FileError("Cannot open " + file.string());
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad())
        throw platform::FileError("Cannot read " + file.string());
    return fromBytes(std::move(bytes), file.string(), recovery);
}

int Document::pageCount() const
{
    return static_cast<int>(m_data->pages().size());
}

QRectF Document::mediaBox(int page) const
{
    const QPDFObjectHandle::Rectangle box = m_data->page(page).getMediaBox().getArrayAsRectangle();
    // PDF's y axis points up, so top() of the result holds the y of the page's lower edge.
    return QRectF(QPointF(box.llx, box.lly), QPointF(box.urx, box.ury)).normalized();
}

int Document::rotation(int page) const
{
    // Looks in the parent /Pages nodes too when the page has no /Rotate of its own; a page without
    // any is upright.
    QPDFObjectHandle rotate = m_data->page(page).getAttribute("/Rotate", false);
    return rotate.isInteger() ? normalisedRotation(rotate.getIntValueAsInt()) : 0;
}

void Document::setRotation(int page, int degrees)
{
    assert(degrees % 90 == 0);
    // The false makes the angle absolute: it replaces the page's rotation and does not add to it.
    m_data->page(page).rotatePage(normalisedRotation(degrees), false);
}

// The source must live until this document has been written, because qpdf fetches the copied
// pages' stream data only then.
void Document::insertPages(int position, const Document &source)
{
    assert(position >= 1 && position <= pageCount() + 1);
    QPDFPageDocumentHelper pageTree(m_data->qpdf);
    std::vector<QPDFPageObjectHelper> pages = pageTree.getAllPages();
    const std::vector<QPDFPageObjectHelper> sourcePages = source.m_data->pages();
    if (position > static_cast<int>(pages.size())) {
        for (const QPDFPageObjectHelper &page : sourcePages)
            pageTree.addPage(page, false);
        return;
    }
    // Each page goes directly before this same one, which keeps the source's order: X and Y put at
    // 3 into A B C give A B X C, then A B X Y C.
    const QPDFPageObjectHelper before = pages[static_cast<std::size_t>(position - 1)];
    for (const QPDFPageObjectHelper &page : sourcePages)
        pageTree.addPageAt(page, true, before);
}

void Document::deletePages(int first, int count)
{
    assert(first >= 1 && count >= 0 && first + count - 1 <= pageCount());
    QPDFPageDocumentHelper pageTree(m_data->qpdf);
    // The list is taken once, so its indices hold while the tree shrinks: first 2 and count 3
    // remove elements 1 to 3.
    std::vector<QPDFPageObjectHelper> pages = pageTree.getAllPages();
    for (int index = first - 1; index < first - 1 + count; ++index)
        pageTree.removePage(pages[static_cast<std::size_t>(index)]);
}

void Document::save(const std::filesystem::path &file)
{
    // qpdf keeps the file name pointer while it writes.
    const std::string fileName = file.string();
    try {
        QPDFWriter writer(m_data->qpdf, fileName.c_str());
        writer.write();
    } catch (const std::exception &error) {
        throw platform::FileError("Cannot write the PDF " + fileName + ": " + error.what());
    }
}

std::string Document::bytes()
{
    try {
        QPDFWriter writer(m_data->qpdf);
        writer.setOutputMemory();
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        return std::string(reinterpret_cast<const char *>(buffer->getBuffer()), buffer->getSize());
    } catch (const std::exception &error) {
        throw platform::DamagedInputError("Cannot write the PDF " + m_data->name + ": " + error.what());
    }
}

PageRenderer::PageRenderer(const std::string &bytes, const std::string &name)
    : m_name(name)
    , m_device(std::make_unique<QBuffer>())
    , m_document(std::make_unique<QPdfDocument>())
{
    // The QByteArray copies the bytes, so the caller's string need not outlive the renderer.
    m_device->setData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    m_device->open(QIODevice::ReadOnly);
    m_document->load(m_device.get());
    if (m_document->status() != QPdfDocument::Status::Ready)
        throw platform::DamagedInputError("Cannot render the PDF " + name);
}

PageRenderer::~PageRenderer()
{
    // The document lets go of the device before the device goes.
    m_document.reset();
}

int PageRenderer::pageCount() const
{
    return m_document->pageCount();
}

QImage PageRenderer::render(int page, int dpi) const
{
    const QSizeF points = m_document->pagePointSize(page - 1);
    // The cap only ever lowers the asked resolution, and the value used here is also the one
    // stored in the image below.
    const double resolution = std::min<double>(dpi, largestResolution(points));
    const QSize pixels = (points * resolution / PointsPerInch).toSize();
    // One image throughout: the page is rendered, white goes in behind it, and the pixels stay
    // where they are as it becomes opaque.
    QImage image = m_document->render(page - 1, pixels);
    if (image.isNull())
        throw platform::DamagedInputError("Cannot render page " + std::to_string(page) + " of " + m_name);
    QPainter painter(&image);
    // DestinationOver paints beneath what is there, so white fills only where the page left pixels
    // transparent.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
    painter.fillRect(image.rect(), Qt::white);
    painter.end();
    image.convertTo(QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(resolution / 0.0254));
    image.setDotsPerMeterY(qRound(resolution / 0.0254));
    return image;
}

} // namespace pdf
