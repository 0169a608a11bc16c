// PDF documents as pages: open from bytes or a file, read and set a page's rotation, put another
// document's pages in, take pages out, save; and pages rendered to images. No claim logic lives here.
#pragma once

#include <QImage>
#include <QRectF>

#include <filesystem>
#include <memory>
#include <string>

class QBuffer;
class QPdfDocument;

namespace pdf {

// Whether a damaged document is repaired as it is opened. Documents from outside (attachments) are,
// so that what can be read of them prints; a document this program wrote is not, since damage
// there means a write that failed, and a repaired copy would pass a cut document off as whole.
enum class Recovery { Attempt, Off };

// Pages are counted from 1 throughout, as a reader of the printed document counts them.
class Document
{
public:
    // Opens without a password: a document that needs a user password, or one qpdf cannot read
    // (with Recovery::Off: one that is damaged in any way), raises platform::DamagedInputError
    // naming `name` and qpdf's message. One protected only by an owner password opens.
    static Document fromBytes(std::string bytes, const std::string &name, Recovery recovery = Recovery::Attempt);
    // Raises platform::FileError when the file cannot be read, else as fromBytes.
    static Document fromFile(const std::filesystem::path &file, Recovery recovery = Recovery::Attempt);

    Document(Document &&) noexcept;
    Document &operator=(Document &&) noexcept;
    ~Document();

    int pageCount() const;
    // The page's MediaBox in points, inherited from the page tree where the page has none.
    QRectF mediaBox(int page) const;
    // The page's /Rotate in degrees, inherited from the page tree where the page has none,
    // brought into 0, 90, 180 or 270.
    int rotation(int page) const;
    // REQUIRES: degrees is a multiple of 90.
    void setRotation(int page, int degrees);

    // Puts every page of `source` in before page `position` (pageCount() + 1 appends), so that
    // they stand at position ... position + source.pageCount() - 1.
    // REQUIRES: `source` stays alive until this document is saved: its pages are copied lazily.
    void insertPages(int position, const Document &source);
    // REQUIRES: first >= 1, count >= 0, first + count - 1 <= pageCount().
    void deletePages(int first, int count);

    // Raises platform::FileError naming the file when it cannot be written.
    void save(const std::filesystem::path &file);
    // The document as it stands now, as the bytes of a PDF file.
    std::string bytes();

private:
    struct Data;
    explicit Document(std::unique_ptr<Data> data);
    std::unique_ptr<Data> m_data;
};

// Renders the pages of a PDF into images, with each page's rotation applied.
class PageRenderer
{
public:
    // Raises platform::DamagedInputError naming `name` when the bytes are no readable PDF.
    PageRenderer(const std::string &bytes, const std::string &name);
    ~PageRenderer();
    PageRenderer(const PageRenderer &) = delete;
    PageRenderer &operator=(const PageRenderer &) = delete;

    int pageCount() const;
    // The page at `dpi` dots per inch, white behind the page's content; a page so large that it
    // would pass 20 million pixels (80 MB) renders at the highest whole resolution that stays
    // within them, which the image's dots per meter give. Raises platform::DamagedInputError when the
    // page cannot be rendered.
    QImage render(int page, int dpi) const;

private:
    std::string m_name;
    // The renderer reads the document from the device page by page, as long as it lives.
    std::unique_ptr<QBuffer> m_device;
    std::unique_ptr<QPdfDocument> m_document;
};

} // namespace pdf
