/*
 * Works out the label and form text at the foot of an estimate page and keeps the page numbers
 * they use. The kind of the current page selects a table row, which gives the label rule, the
 * counter and the form text. A label shows the counter as it stands, so printFooter prints first
 * and calls finishPage afterwards to move the counter on. enterArea has to come before the footer
 * of an area's first page, since it may set the count back to 1.
 */
#include "estimate/PageFrame.h"

#include <printing/ReportBlocks.h>

#include <core/ProgInfo.h>

#include <algorithm>
#include <cassert>

namespace estimate {

void PageFrame::restartCounters()
{
    m_numbers.fill(1);
    m_lastAreaPrefix = -1;
}

bool PageFrame::enterArea(std::int32_t prefix, const PageLabelOptions &options)
{
    m_areaPrefix = prefix;
    // With breakAreas set, prefixes 3, 3, 4 after restartCounters give true, false, true, and the
    // Body count restarts on the two changes.
    const bool restarts = options.breakAreas && m_areaPrefix != m_lastAreaPrefix;
    if (restarts)
        m_numbers[slot(PageCounter::Body)] = 1;
    m_lastAreaPrefix = m_areaPrefix;
    return restarts;
}

const PageKindRow *PageFrame::row() const
{
    const auto found = std::find_if(m_table.kinds.begin(), m_table.kinds.end(),
        [this](const PageKindRow &candidate) { return candidate.kind == m_kind; });
    if (found != m_table.kinds.end())
        return &*found;
    return m_table.otherKinds ? &*m_table.otherKinds : nullptr;
}

std::string PageFrame::label(const PageKindRow &row, const PageLabelOptions &options) const
{
    const auto numbered = [this, &row](const std::string &prefix) {
        assert(row.counter && "a numbered kind names its counter");
        return "Page: " + prefix + std::to_string(number(*row.counter));
    };
    switch (row.label) {
    case PageLabelRule::None:
        return "";
    case PageLabelRule::Cover:
        return "Cover Page";
    case PageLabelRule::Totals:
        return options.contents ? "Summary" : "Total Page";
    case PageLabelRule::Numbered:
        return numbered(row.prefix);
    case PageLabelRule::AreaNumbered:
        if (options.breakAreas)
            return numbered(row.prefix + std::to_string(m_areaPrefix) + ".");
        return numbered(row.prefix);
    }
    return "";
}

std::optional<PageFooterTexts> PageFrame::footer(const PageLabelOptions &options) const
{
    const PageKindRow *kindRow = row();
    if (!kindRow)
        return std::nullopt;
    return PageFooterTexts{label(*kindRow, options), kindRow->formText};
}

void PageFrame::finishPage()
{
    if (const PageKindRow *kindRow = row(); kindRow && kindRow->counter)
        advance(*kindRow->counter);
    // A cover is a single page, so the one after it is plain.
    if (m_kind == CoverPageKind)
        m_kind = PlainPageKind;
}

void PageFrame::printFooter(report::Canvas &report, const PageLabelOptions &options)
{
    if (const std::optional<PageFooterTexts> texts = footer(options))
        printing::PrintStandardFooter(report, texts->label, texts->formText + core::GetVersionText());
    finishPage();
}

} // namespace estimate
