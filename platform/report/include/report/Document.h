// The pages of a finished report run, each a recorded list of drawing operations, and the renderers
// that turn them into a PDF file, images or a printer job. All pages exist before rendering starts,
// so a renderer always knows the total page count.
#pragma once

#include <QImage>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;

namespace report {

class DisplayList;

class Document
{
public:
    Document();
    ~Document();
    Document(Document &&) noexcept;
    Document &operator=(Document &&) noexcept;

    int pageCount() const { return static_cast<int>(m_pages.size()); }
    const DisplayList &page(int index) const { return *m_pages.at(static_cast<std::size_t>(index)); }
    void addPage(std::unique_ptr<DisplayList> page);
    // Keeps the first `count` pages and drops the rest.
    void truncate(int count);

private:
    std::vector<std::unique_ptr<DisplayList>> m_pages;
};

// Called before each page is drawn: page is 1-based, of pageCount pages.
using RenderProgress = std::function<void(int page, int pageCount)>;

struct PdfOptions
{
    std::string title;
    // Asks viewers to hide their tool bars and menus, as the claim PDFs always did.
    bool hideWindowUi = true;
};

// Letter pages, fonts embedded, text kept as text. Raises platform::FileError naming the file.
void renderToPdf(const Document &document, const std::filesystem::path &file, const PdfOptions &options = {},
    const RenderProgress &progress = {});

// One page as an image at `dotsPerInch` (white background).
[[nodiscard]] QImage renderToImage(const Document &document, int pageIndex, double dotsPerInch);

// Writes page-1.png, page-2.png ... into `folder`; returns the files in page order.
std::vector<std::filesystem::path> renderToPngFiles(
    const Document &document, const std::filesystem::path &folder, double dotsPerInch);

// Prints every page on a printer that the caller has set up (copies, duplex, page size).
void renderToPrinter(const Document &document, QPrinter &printer, const RenderProgress &progress = {});

} // namespace report
