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

} // namespace report
