/*
 * Puts the pages of attached PDFs into a rendered report in place of the placeholder pages printed
 * for them. While a report runs, RegisterNativePdf loads each attachment into a library and lists
 * where its pages belong; ReplaceNativePdfPages then loads the rendered file into the same
 * library, checks the list against it, exchanges the pages and saves a new file. One library is
 * shared by the whole process and has no lock, so its calls must not overlap. TakeNativePdfs moves
 * its content into a separate NativePdfPages, whose merge no longer depends on the shared one.
 * Both merge calls empty their library afterwards.
 */
#include "printing/APdf.h"

#include "printing/PdfOutput.h"

#include <pdf/PdfDocument.h>
#include <text/Errors.h>

#include <map>
#include <system_error>

namespace printing {

namespace {

// This also stands for the page count when no file is loaded. At -1 no registration passes
// placeholdersPresent, since even page 1 with no pages needs a count of 0.
constexpr std::int32_t NoDocument = -1;

// The numbers leave this code as plain ints, and WriteGeneratedPdf compares with 1, so they must
// not be renumbered.
enum class ReplaceResult : int { Replaced = 1, NotReplaced = 0, RenderedNotLoaded = -2, DocumentMissing = -4 };

} // namespace

// A document library: every document stays loaded until the list is cleared, because qpdf copies a
// registered document's pages only when the merged file is written.
struct NativePdfPages::Library
{
    // A map keeps its elements in place when others are added, so a reference to one document
    // stays valid until that document is removed.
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

    // The next id is left alone, so an id handed out before a clear does not come to mean another
    // document later.
    void clear()
    {
        renderedID = NoDocument;
        renderedPageCount = NoDocument;
        list.clear();
        documents.clear();
    }
};

namespace {

using NativePdfLibrary = NativePdfPages::Library;

NativePdfLibrary &library()
{
    static NativePdfLibrary instance;
    return instance;
}

// Clears the shared library on every way out of a scope, an exception included, so one report's
// attachments do not reach the next.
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
    // The last placeholder is the first page plus the count less one: three pages from page 5 need
    // pages 5 to 7, so a rendered file of six pages is refused.
    return record.FirstPage >= 1 && record.PageCount >= 0
        && record.FirstPage + record.PageCount - 1 <= renderedPageCount;
}

// The list is walked twice. The first walk checks all registrations, so a bad one ends the merge
// before a page has moved; the second changes the pages.
ReplaceResult replaceInto(NativePdfLibrary &state, pdf::Document &rendered, bool rotatePages)
{
    const std::int32_t renderedPageCount = state.renderedPageCount;
    for (const TPdfReplaceRec &record : state.list) {
        if (!placeholdersPresent(record, renderedPageCount))
            return ReplaceResult::NotReplaced;
        if (!state.documents.contains(record.DocumentID))
            return ReplaceResult::DocumentMissing;
    }
    for (const TPdfReplaceRec &record : state.list) {
        // The attached pages go in at the first placeholder and push the placeholders back. For
        // three pages from page 5 they become pages 5 to 7, and the placeholders, now 8 to 10, are
        // deleted.
        rendered.insertPages(record.FirstPage, state.documents.at(record.DocumentID));
        // The page count is back to the rendered file's, so later registrations stay valid.
        rendered.deletePages(record.FirstPage + record.PageCount, record.PageCount);
        if (rotatePages) {
            // Just the inserted pages are turned; the report's own pages keep their rotation.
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
    library().clear();
}

// FirstPage counts from 1 in the rendered report. The page count is taken from the attachment
// itself, so the report has to print that many placeholders from there. Bytes that cannot be
// loaded give false and leave the list as it was.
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

namespace {

bool loadRenderedPdf(NativePdfLibrary &state, const std::filesystem::path &FileName)
{
    try {
        // The rendered file is this program's own: a damaged one is a cut write, not to be repaired.
        pdf::Document document = pdf::Document::fromFile(FileName, pdf::Recovery::Off);
        const std::int32_t pageCount = document.pageCount();
        // The id and page count are set only after the file was loaded and counted, so a failed
        // load leaves the earlier values.
        state.renderedID = state.add(std::move(document));
        state.renderedPageCount = pageCount;
        return true;
    } catch (const platform::Error &) {
        return false;
    }
}

int replaceNativePdfPages(NativePdfLibrary &state, const std::filesystem::path &RenderedFile,
    const std::filesystem::path &NewFile, bool rotatePages)
{
    // Without registrations the rendered file is not even opened and no new file is written; the
    // caller goes on with the rendered one.
    if (state.list.empty())
        return static_cast<int>(ReplaceResult::NotReplaced);
    if (!loadRenderedPdf(state, RenderedFile))
        return static_cast<int>(ReplaceResult::RenderedNotLoaded);
    try {
        pdf::Document &rendered = state.documents.at(state.renderedID);
        const ReplaceResult result = replaceInto(state, rendered, rotatePages);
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

} // namespace

bool LoadRenderedPdf(const std::filesystem::path &FileName)
{
    return loadRenderedPdf(library(), FileName);
}

int ReplaceNativePdfPages(const std::filesystem::path &RenderedFile, const std::filesystem::path &NewFile)
{
    const ClearAtEnd clear;
    return replaceNativePdfPages(library(), RenderedFile, NewFile, effectiveNativePdfOptions().rotatePages);
}

NativePdfPages::NativePdfPages()
    : m_library(std::make_unique<Library>())
{
}

// The destructor and the moves are defined here because Library is a complete type only in this
// file. A moved-from object has no library left, so it must be assigned a new one before its list
// is read or merged.
NativePdfPages::~NativePdfPages() = default;
NativePdfPages::NativePdfPages(NativePdfPages &&) noexcept = default;
NativePdfPages &NativePdfPages::operator=(NativePdfPages &&) noexcept = default;

const std::vector<TPdfReplaceRec> &NativePdfPages::list() const
{
    return m_library->list;
}

NativePdfPages TakeNativePdfs()
{
    NativePdfPages taken;
    NativePdfLibrary &state = library();
    NativePdfLibrary &into = taken.library();
    // The documents keep their ids: the rendered file, loaded later, must not take one of them.
    into.nextID = state.nextID;
    std::swap(into.documents, state.documents);
    std::swap(into.list, state.list);
    // The swaps have already emptied the documents and the list; this also forgets the rendered
    // file's id and page count.
    state.clear();
    return taken;
}

// The pages are used up whatever the result: a second call with the same object finds an empty
// list and returns 0.
int ReplaceNativePdfPages(NativePdfPages &pages, const std::filesystem::path &RenderedFile,
    const std::filesystem::path &NewFile, bool rotatePages)
{
    const int result = replaceNativePdfPages(pages.library(), RenderedFile, NewFile, rotatePages);
    pages.library().clear();
    return result;
}

// Makes a page display upright, judged by its unrotated box. A box of 612 by 792 turned by 90 or
// 270 goes back to 0; one of 792 by 612 at 0 or 180 is set to 90. A square box counts as tall, and
// a rotation that already fits is kept, 180 and 270 included.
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
