#include "printing/APdf.h"

#include "printing/PdfOutput.h"

#include <pdf/PdfDocument.h>
#include <text/Errors.h>

#include <map>
#include <system_error>

namespace printing {

namespace {

constexpr std::int32_t NoDocument = -1;

enum class ReplaceResult : int { Replaced = 1, NotReplaced = 0, RenderedNotLoaded = -2, DocumentMissing = -4 };

// The process's document library: every document stays loaded until the list is cleared, because
// qpdf copies a registered document's pages only when the merged file is written.
struct NativePdfLibrary
{
    std::map<std::int32_t, pdf::Document> documents;
    std::int32_t nextID = 1;
    std::vector<TPdfReplaceRec> list;
    std::int32_t renderedID = NoDocument;
    std::int32_t renderedPageCount = NoDocument;

    std::int32_t add(pdf::Document document)
    {
        const std::int32_t id = nextID++;
        documents.emplace(id, std::move(document));
        return id;
    }
};

NativePdfLibrary &library()
{
    static NativePdfLibrary instance;
    return instance;
}

class ClearAtEnd
{
public:
    ClearAtEnd() = default;
    ~ClearAtEnd() { ClearNativePdfs(); }
    ClearAtEnd(const ClearAtEnd &) = delete;
    ClearAtEnd &operator=(const ClearAtEnd &) = delete;
};

// A registration whose placeholders the rendered file does not hold would cost the report real pages.
bool placeholdersPresent(const TPdfReplaceRec &record, std::int32_t renderedPageCount)
{
    return record.FirstPage >= 1 && record.PageCount >= 0
        && record.FirstPage + record.PageCount - 1 <= renderedPageCount;
}

ReplaceResult replaceInto(pdf::Document &rendered, std::int32_t renderedPageCount, bool rotatePages)
{
    NativePdfLibrary &state = library();
    for (const TPdfReplaceRec &record : state.list) {
        if (!placeholdersPresent(record, renderedPageCount))
            return ReplaceResult::NotReplaced;
        if (!state.documents.contains(record.DocumentID))
            return ReplaceResult::DocumentMissing;
    }
    for (const TPdfReplaceRec &record : state.list) {
        rendered.insertPages(record.FirstPage, state.documents.at(record.DocumentID));
        // The page count is back to the rendered file's, so later registrations stay valid.
        rendered.deletePages(record.FirstPage + record.PageCount, record.PageCount);
        if (rotatePages) {
            for (std::int32_t page = record.FirstPage; page < record.FirstPage + record.PageCount; ++page)
                NormalizeNativePageRotation(rendered, page);
        }
    }
    return ReplaceResult::Replaced;
}

} // namespace

const std::vector<TPdfReplaceRec> &NativePdfList()
{
    return library().list;
}

std::int32_t RenderedDocumentID()
{
    return library().renderedID;
}

std::int32_t RenderedPageCount()
{
    return library().renderedPageCount;
}

void ClearNativePdfs()
{
    NativePdfLibrary &state = library();
    state.renderedID = NoDocument;
    state.renderedPageCount = NoDocument;
    state.list.clear();
    state.documents.clear();
}

bool RegisterNativePdf(std::int32_t FirstPage, std::string stream)
{
    try {
        pdf::Document document = pdf::Document::fromBytes(std::move(stream), "attachment");
        const std::int32_t pageCount = document.pageCount();
        const std::int32_t id = library().add(std::move(document));
        library().list.push_back({id, FirstPage, pageCount});
        return true;
    } catch (const platform::Error &) {
        return false;
    }
}

bool LoadRenderedPdf(const std::filesystem::path &FileName)
{
    try {
        // The rendered file is this program's own: a damaged one is a cut write, not to be repaired.
        pdf::Document document = pdf::Document::fromFile(FileName, pdf::Recovery::Off);
        const std::int32_t pageCount = document.pageCount();
        NativePdfLibrary &state = library();
        state.renderedID = state.add(std::move(document));
        state.renderedPageCount = pageCount;
        return true;
    } catch (const platform::Error &) {
        return false;
    }
}

int ReplaceNativePdfPages(const std::filesystem::path &RenderedFile, const std::filesystem::path &NewFile)
{
    const ClearAtEnd clear;
    const bool rotatePages = effectiveNativePdfOptions().rotatePages;
    NativePdfLibrary &state = library();
    if (state.list.empty())
        return static_cast<int>(ReplaceResult::NotReplaced);
    if (!LoadRenderedPdf(RenderedFile))
        return static_cast<int>(ReplaceResult::RenderedNotLoaded);
    try {
        pdf::Document &rendered = state.documents.at(state.renderedID);
        const ReplaceResult result = replaceInto(rendered, state.renderedPageCount, rotatePages);
        if (result == ReplaceResult::Replaced)
            rendered.save(NewFile);
        return static_cast<int>(result);
    } catch (const std::exception &) {
        // The caller stores the rendered file as it is; a half-written merge must not be taken for it.
        std::error_code ignored;
        std::filesystem::remove(NewFile, ignored);
        return static_cast<int>(ReplaceResult::NotReplaced);
    }
}

void NormalizeNativePageRotation(pdf::Document &document, int page)
{
    const QRectF box = document.mediaBox(page);
    const int rotation = document.rotation(page);
    const bool upright = rotation == 0 || rotation == 180;
    if (box.height() >= box.width()) {
        if (!upright)
            document.setRotation(page, 0);
    } else if (upright) {
        document.setRotation(page, 90);
    }
}

} // namespace printing
