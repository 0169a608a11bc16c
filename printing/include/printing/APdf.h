// The native PDF page list: attached PDFs registered while a report runs, each with the report page
// where its blank placeholder pages begin, and put in place of those placeholders once the report's
// PDF is written. One list for the process; the print forms register, the print screen replaces.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pdf {
class Document;
}

namespace printing {

struct TPdfReplaceRec
{
    std::int32_t DocumentID = 0;
    // Report page of the first placeholder, counted from 1.
    std::int32_t FirstPage = 0;
    // Pages of the document, equal to the number of placeholder pages.
    std::int32_t PageCount = 0;

    friend bool operator==(const TPdfReplaceRec &, const TPdfReplaceRec &) = default;
};

// Attached PDFs registered while one report ran, with their documents: taken out of the process's
// list, so that the next report can register its own while this one's file is still being written.
class NativePdfPages
{
public:
    NativePdfPages();
    ~NativePdfPages();
    NativePdfPages(NativePdfPages &&) noexcept;
    NativePdfPages &operator=(NativePdfPages &&) noexcept;

    const std::vector<TPdfReplaceRec> &list() const;

    struct Library; // the registrations and their documents (not API)
    Library &library() { return *m_library; }

private:
    std::unique_ptr<Library> m_library;
};

// The registrations in registration order.
const std::vector<TPdfReplaceRec> &NativePdfList();
// The rendered PDF last loaded, -1 when none.
std::int32_t RenderedDocumentID();
std::int32_t RenderedPageCount();

// Forgets the registrations and the rendered PDF, and lets go of their documents.
void ClearNativePdfs();
// Loads the PDF (no password) and registers it with its page count; false, and nothing registered,
// when it cannot be opened.
[[nodiscard]] bool RegisterNativePdf(std::int32_t FirstPage, std::string stream);
[[nodiscard]] bool LoadRenderedPdf(const std::filesystem::path &FileName);
// Puts each registered document's pages in place of its placeholders and saves the result as
// NewFile: 1 done; 0 nothing registered, placeholders missing from the rendered file, or a failure;
// -2 the rendered file could not be loaded; -4 a registered document is gone. The list is empty
// afterwards, whatever the result.
int ReplaceNativePdfPages(const std::filesystem::path &RenderedFile, const std::filesystem::path &NewFile);
// The process's registrations, taken out: the process's list is empty afterwards.
NativePdfPages TakeNativePdfs();
// As above, for registrations taken out; `pages` is empty afterwards. Touches nothing the process
// shares, so it may run beside a report that registers its own.
int ReplaceNativePdfPages(NativePdfPages &pages, const std::filesystem::path &RenderedFile,
    const std::filesystem::path &NewFile, bool rotatePages);
// Portrait and square pages stand upright (0 or 180), landscape pages on their side (90 or 270).
void NormalizeNativePageRotation(pdf::Document &document, int page);

} // namespace printing
