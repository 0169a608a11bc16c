#include "CoverTemplatePage.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <functional>
#include <string>

namespace printing {

namespace {

// The margins give way in thousandths of theirs: finer than a twip on any page an inch high.
constexpr int MarginSteps = 1000;

// Device units from the top of the template's body to the end of the text of its last paragraph
// that shows. Empty paragraphs at its end show nothing: the editor's own save ends in one, which
// the editor's closing check lets onto a second page too.
//
// Where its last line is, not where the paragraph's bounding rectangle ends: that rectangle starts
// where the paragraph does and is only as high as its lines' text. A line of exact or least
// spacing sits lower in the height its spacing gives it, and a line that does not fit what is
// left of its page is moved whole to the next one: the rectangle of a paragraph so moved ended
// within the page it left.
double textBottom(const richtext::RichDocument &document)
{
    const QTextDocument &body = document.body();
    QTextBlock last = body.lastBlock();
    while (last.isValid() && last.text().isEmpty())
        last = last.previous();
    if (!last.isValid())
        return 0;
    const QRectF paragraph = body.documentLayout()->blockBoundingRect(last);
    const QTextLayout &lines = *last.layout();
    if (lines.lineCount() == 0)
        return paragraph.bottom();
    const QTextLine line = lines.lineAt(lines.lineCount() - 1);
    return paragraph.top() + line.y() + line.height();
}

// The template laid out on the pages the cover may give it. Its text fits a page where none of it
// runs past the page's first and none of its lengths is kept shorter there than on the most room
// the cover gives: a font or a spacing a small body would cut prints at its size where the margins
// can give way. Each question is asked of a copy of the template, laid out anew on the page it
// asks about: asking leaves the template as it was.
class Trial
{
public:
    Trial(const richtext::RichDocument &document, const richtext::PageSetup &mostRoom)
        : m_copy(document.merged([](const std::string &, const std::string &shown) { return shown; }, Qt::black))
    {
        m_copy.setPageSetup(mostRoom);
        m_textBottom = textBottom(m_copy);
    }

    [[nodiscard]] bool fitsOn(const richtext::PageSetup &page) const
    {
        m_copy.setPageSetup(page);
        const double bottom = textBottom(m_copy);
        const bool runsPast = m_copy.pageCount() > 1 && bottom > m_copy.body().pageSize().height();
        return !runsPast && bottom >= m_textBottom - TextBottomTolerance;
    }

private:
    // Device units: the same text laid out at the same width ends where it did.
    static constexpr double TextBottomTolerance = 1;

    // Only ever laid out for a question: what it answers depends on no question before.
    mutable richtext::RichDocument m_copy;
    double m_textBottom = 0;
};

// The least of `low` to `high` that `fits`, where `fits(high)` holds and every value above one
// that fits fits too.
int leastFitting(int low, int high, const std::function<bool(int)> &fits)
{
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (fits(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return high;
}

// A page wider than the band is narrowed to it: its right margin gives way first, then its left,
// so that a Letter page's text stays where it was; only then is its text narrowed. A page of no
// width is the band.
richtext::PageSetup withinTheBand(richtext::PageSetup page)
{
    if (page.width <= 0) {
        page.width = HeaderBandTwips;
        return page;
    }
    int excess = page.width - HeaderBandTwips;
    if (excess <= 0)
        return page;
    page.width = HeaderBandTwips;
    const int fromRight = std::clamp(page.marginRight, 0, excess);
    page.marginRight -= fromRight;
    excess -= fromRight;
    page.marginLeft -= std::clamp(page.marginLeft, 0, excess);
    return page;
}

// `page` with its top and bottom margins less `given` thousandths of theirs.
richtext::PageSetup withMarginsGiven(richtext::PageSetup page, int given)
{
    const auto kept = [given](int margin) {
        return static_cast<int>(static_cast<long long>(margin) * (MarginSteps - given) / MarginSteps);
    };
    page.marginTop = kept(page.marginTop);
    page.marginBottom = kept(page.marginBottom);
    return page;
}

// The page the cover lays a template out on, and whether its text is cut there.
struct Placement
{
    richtext::PageSetup page;
    bool cut = false;
};

Placement placementOnTheCover(const richtext::RichDocument &document)
{
    richtext::PageSetup page = withinTheBand(document.pageSetup());
    if (page.height <= 0 || page.height > HeaderRoomTwips)
        page.height = HeaderRoomTwips;
    richtext::PageSetup tight = withMarginsGiven(page, MarginSteps);
    richtext::PageSetup mostRoom = tight;
    mostRoom.height = HeaderRoomTwips;
    const Trial trial(document, mostRoom);
    if (trial.fitsOn(page))
        return {page};

    if (trial.fitsOn(tight)) {
        const int given =
            leastFitting(0, MarginSteps, [&](int steps) { return trial.fitsOn(withMarginsGiven(page, steps)); });
        return {withMarginsGiven(page, given)};
    }

    // A page shorter than its text: the Page dialog takes any height.
    if (trial.fitsOn(mostRoom)) {
        tight.height = leastFitting(page.height, HeaderRoomTwips, [&](int height) {
            richtext::PageSetup taller = tight;
            taller.height = height;
            return trial.fitsOn(taller);
        });
        return {tight};
    }
    return {mostRoom, true};
}

} // namespace

CoverTemplatePage layOutForCover(richtext::RichDocument &document)
{
    const Placement placement = placementOnTheCover(document);
    document.setPageSetup(placement.page);
    return {placement.page.height, placement.cut};
}

} // namespace printing
