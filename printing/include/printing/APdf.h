// The native PDF page list: attached PDFs registered while a report runs, each with the report page
// where its blank placeholder pages begin, and put in place of those placeholders once the report's
// PDF is written. One list for the process; the print forms register, the print screen replaces.
#pragma once

#include <cstdint>
#include <filesystem>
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
// Portrait and square pages stand upright (0 or 180), landscape pages on their side (90 or 270).
void NormalizeNativePageRotation(pdf::Document &document, int page);

} // namespace printing
