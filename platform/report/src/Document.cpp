/*
 * Owns a report's pages in order. The special members are defined here, where DisplayList is
 * complete, because deleting a page needs that.
 */
#include "report/Document.h"

#include "DisplayList.h"

namespace report {

Document::Document() = default;
Document::~Document() = default;
Document::Document(Document &&) noexcept = default;
Document &Document::operator=(Document &&) noexcept = default;

void Document::addPage(std::unique_ptr<DisplayList> page)
{
    m_pages.push_back(std::move(page));
}

void Document::truncate(int count)
{
    // A count that is negative or not below the page count changes nothing, so resize cannot add
    // null pages.
    if (count >= 0 && count < pageCount())
        m_pages.resize(static_cast<std::size_t>(count));
}

} // namespace report
