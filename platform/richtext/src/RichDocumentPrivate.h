// Not API: what a rich-text document holds, shared by the document and its editor.
#pragma once

#include "Pictures.h"
#include "richtext/Editor.h"
#include "richtext/RichDocument.h"

#include <QPointF>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>
#include <string>
#include <vector>

namespace richtext {

// An empty document laid out on the report's measuring device, without a page until applyPage.
std::unique_ptr<QTextDocument> newDocument();
// A copy of `source` likewise.
std::unique_ptr<QTextDocument> copyOf(const QTextDocument &source);

// A paragraph of the body whose lines a page break parts, with where its lines are drawn from
// (device units from the body's top).
struct SplitParagraph
{
    QTextBlock block;
    QPointF origin;
};

struct RichDocument::Private
{
    PageSetup page;
    // The page as it is laid out: `page` made one the body has room on.
    PageSetup laidOut;
    std::unique_ptr<QTextDocument> body = newDocument();
    std::unique_ptr<QTextDocument> header = newDocument();
    std::unique_ptr<QTextDocument> footer = newDocument();
    std::shared_ptr<PictureList> pictures = std::make_shared<PictureList>();
    // Where the document came from, for the one message of its pictures past a page's budget.
    std::string origin;
    bool pastBudgetReported = false;
    bool cutAreasReported = false;
    // Paragraphs laid out at the default tab stops, their own past what tabs may cost a layout.
    int paragraphsAtDefaultStops = 0;
    bool defaultStopsReported = false;
    bool longParagraphsKept = false;
    // How far the text of lines of an exact spacing less than its height reaches above and below
    // their places, device units; measured before the first page is drawn after the page is applied.
    struct Overhangs
    {
        double above = 0;
        double below = 0;
    };
    Overhangs exactLineOverhangs;
    bool exactLinesMeasured = false;
    // The body's paragraphs a page break parts, under each page they have lines on.
    std::vector<std::vector<SplitParagraph>> splitParagraphs;
    bool splitParagraphsFound = false;

    void installPictures();
    double bodyWidth() const;
    // Device units the header reaches below the top margin and the footer above the bottom one;
    // `cut` when either is shown shorter than it is. Where they are drawn: device units from the
    // paper's top edge to the header's top, and from its bottom edge to the footer's bottom.
    struct Reaches
    {
        double header = 0;
        double footer = 0;
        bool cut = false;
        double headerTop = 0;
        double footerBottom = 0;
    };
    Reaches reaches() const;
    // The one message of a header or footer cut to its share, when a page is first drawn.
    void reportCutAreas();
    // The one message of paragraphs laid out at the default tab stops, when a page is first drawn.
    void reportDefaultStops();
    // Before the first page is drawn after the page is applied.
    void keepShapesOfLongParagraphs();
    void measureExactLines();
    void findSplitParagraphs();
    // Device units from the paper's top edge to where the body starts and where it ends.
    double bodyTop() const;
    double bodyBottom() const;
    double bodyHeight() const;
    // The layout is kept until the page changes: drawing a page lays nothing out again.
    void applyPage();
    QTextDocument &area(TextArea which);
};

} // namespace richtext
