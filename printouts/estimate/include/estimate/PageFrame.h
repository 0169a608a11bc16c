// The page frame of the estimate printouts, the insurer's and the contractor's: the kind of the
// page being printed, each kind's page counter and the area's page prefix, and the rules that turn
// them into a page's footer (its page label and form text) and move the counters on. The two
// printouts give their page kinds different codes, a few kinds and form texts of their own and
// counters shared differently; each says so in a table of its kinds, the rules are written here once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace report {
class Canvas;
}

namespace estimate {

// The page counters; kinds of one printout may share one.
enum class PageCounter : std::uint8_t {
    Body,
    AdditionalItems,
    LessTrades,
    TradeBreakdown,
    UnusedKind, // the estimate's kind 7, "Page: C.", which nothing sets
    Salvage,
    NonDeductible,
    Summary,
    DimensionSummary,
};
inline constexpr std::size_t PageCounterCount = 9;

// How a kind's footer labels its page.
enum class PageLabelRule : std::uint8_t {
    None, // no label
    Cover, // "Cover Page"
    Totals, // "Total Page", "Summary" for contents
    Numbered, // "Page: " + prefix + the counter
    AreaNumbered, // as Numbered, with Page Break Areas the area's page prefix and "." before the counter
};

struct PageKindRow
{
    std::uint8_t kind = 0;
    PageLabelRule label = PageLabelRule::None;
    const char *prefix = ""; // before the number: "A.", "M."
    std::optional<PageCounter> counter; // advanced after the footer
    const char *formText = ""; // the footer's left text, the version follows it
};

// A printout's page kinds, and what a kind outside them gets: none, no footer at all.
struct PageKindTable
{
    std::span<const PageKindRow> kinds;
    std::optional<PageKindRow> otherKinds;
};

// What the options decide of a footer.
struct PageLabelOptions
{
    bool contents = false; // a contents estimate: its total page is its "Summary"
    bool breakAreas = false; // Page Break Areas: body pages number within the area's page prefix
};

struct PageFooterTexts
{
    std::string label;
    std::string formText;
    friend bool operator==(const PageFooterTexts &, const PageFooterTexts &) = default;
};

// Kind 1 is the cover page in both printouts: its footer turns it into kind 0, a plain page.
inline constexpr std::uint8_t PlainPageKind = 0;
inline constexpr std::uint8_t CoverPageKind = 1;

class PageFrame
{
public:
    // REQUIRES: the table's rows outlive the frame (the printouts' tables are constants).
    explicit PageFrame(const PageKindTable &table)
        : m_table(table)
    {
        restartCounters();
    }

    std::uint8_t kind() const { return m_kind; }
    // Every routine that starts a new kind of page sets it before the page ends: the footer reads it.
    void setKind(std::uint8_t kind) { m_kind = kind; }

    // A report run's start (and a pass's): every counter at 1, no area's prefix seen yet. The
    // current prefix stays.
    void restartCounters();
    std::int32_t number(PageCounter counter) const { return m_numbers[slot(counter)]; }
    void advance(PageCounter counter) { ++m_numbers[slot(counter)]; }

    // An area's page prefix, taken as the area's header prints. With Page Break Areas an area whose
    // prefix differs from the last area's starts its body pages at 1 again; true when it did.
    bool enterArea(std::int32_t prefix, const PageLabelOptions &options);
    std::int32_t areaPrefix() const { return m_areaPrefix; }
    std::int32_t lastAreaPrefix() const { return m_lastAreaPrefix; }
    void setAreaPrefix(std::int32_t prefix) { m_areaPrefix = prefix; }

    // The footer of the current kind's page; none where the printout prints none for the kind.
    std::optional<PageFooterTexts> footer(const PageLabelOptions &options) const;
    // After the page's footer: the kind's counter moves on, a cover page becomes a plain page.
    void finishPage();
    // The page's standard footer, the version after its form text, and then finishPage().
    void printFooter(report::Canvas &report, const PageLabelOptions &options);

private:
    static std::size_t slot(PageCounter counter) { return static_cast<std::size_t>(counter); }
    const PageKindRow *row() const;
    std::string label(const PageKindRow &row, const PageLabelOptions &options) const;

    PageKindTable m_table;
    std::uint8_t m_kind = PlainPageKind;
    std::array<std::int32_t, PageCounterCount> m_numbers{};
    std::int32_t m_areaPrefix = 0;
    std::int32_t m_lastAreaPrefix = -1;
};

} // namespace estimate
