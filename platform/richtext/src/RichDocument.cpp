#include "richtext/RichDocument.h"

#include "Frames.h"
#include "PageFit.h"
#include "Pictures.h"
#include "RichDocumentPrivate.h"
#include "Rows.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <report/Canvas.h>
#include <text/Encoding.h>
#include <text/Errors.h>

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace richtext {

namespace {

// RTF's own default face and size, for text whose font the document does not name.
constexpr int DefaultPointSize = 12;
// Device units a page's first line may be raised above the page by an exact line spacing less than
// its text's height and still be drawn on its own page only: a thirtieth of an inch, or as far as
// the document's exact spacings raise a line.
constexpr double RaisedLineAllowance = 20;
// Device units a line may end past a page's edge and still be wholly on that page: the layout's
// rounding.
constexpr double LineEndTolerance = 0.5;

// The empty paragraph a frame leaves before it takes no room and is no paragraph of the user's.
bool isCollapsed(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    return block.length() == 1 && format.lineHeightType() == QTextBlockFormat::FixedHeight && format.lineHeight() == 0;
}

// The user's paragraphs counted in document order, cells included, to find one again in the same
// text held in other frames.
int paragraphNumber(const QTextBlock &target)
{
    int number = 0;
    for (QTextBlock block = target.document()->begin(); block.isValid() && block != target; block = block.next()) {
        if (!isCollapsed(block))
            ++number;
    }
    return number;
}

QTextBlock paragraphOfNumber(const QTextDocument &document, int number)
{
    QTextBlock found = document.begin();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (isCollapsed(block))
            continue;
        found = block;
        if (number-- == 0)
            break;
    }
    return found;
}

} // namespace

std::unique_ptr<QTextDocument> newDocument()
{
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(0);
    document->setDefaultFont(QFont(QStringLiteral("Times New Roman"), DefaultPointSize));
    setDefaultTabTwips(*document, DefaultTabTwips);
    document->documentLayout()->setPaintDevice(&report::measuringDevice());
    // Qt lays a document out again after every edit unless its page is empty, and an edit in a
    // table lays out the whole table: a document is filled before applyPage gives it its page, so
    // that reading a table costs its rows and not their square.
    document->setPageSize(QSizeF(0, 0));
    return document;
}

std::unique_ptr<QTextDocument> copyOf(const QTextDocument &source)
{
    std::unique_ptr<QTextDocument> copy(source.clone());
    // Without the source's page until applyPage: edits to the copy (merged fields, scaled indents)
    // lay nothing out, and it is laid out once, on the measuring device.
    copy->setPageSize(QSizeF(0, 0));
    copy->setDocumentMargin(0);
    copy->documentLayout()->setPaintDevice(&report::measuringDevice());
    return copy;
}

namespace {

std::string toWindows1252(const QString &characters)
{
    std::string result;
    for (const QChar character : characters) {
        try {
            result += text::fromQString(QString(character));
        } catch (const platform::EncodingError &) {
            result += '?';
        }
    }
    return result;
}

struct FieldRange
{
    int start = 0;
    int end = 0;
    int id = -1;
    QString name;
    QTextCharFormat format;
};

// A field's text lies in fragments of its id; one that runs on into a further paragraph counts
// there as a field of its own.
std::vector<FieldRange> fieldRanges(const QTextDocument &document)
{
    std::vector<FieldRange> ranges;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        bool continues = false;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment run = fragment.fragment();
            const QTextCharFormat format = run.charFormat();
            if (!format.hasProperty(property::FieldId)) {
                continues = false;
                continue;
            }
            const int id = format.intProperty(property::FieldId);
            if (continues && ranges.back().id == id && ranges.back().end == run.position()) {
                ranges.back().end = run.position() + run.length();
                continue;
            }
            ranges.push_back({run.position(), run.position() + run.length(), id,
                format.stringProperty(property::FieldName), format});
            continues = true;
        }
    }
    return ranges;
}

QString textOf(QTextDocument &document, const FieldRange &range)
{
    QTextCursor cursor(&document);
    cursor.setPosition(range.start);
    cursor.setPosition(range.end, QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

void mergeDocument(QTextDocument &document, const MergeCallback &fill, const QColor &fieldTextColor)
{
    const std::vector<FieldRange> ranges = fieldRanges(document);
    const OneEdit edit(document);
    // From the end, so that the positions of the fields before stay as they were read.
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
        const std::string value = fill(toWindows1252(range->name), toWindows1252(textOf(document, *range)));
        QTextCharFormat format = range->format;
        format.setForeground(fieldTextColor);
        QTextCursor cursor(&document);
        cursor.setPosition(range->start);
        cursor.setPosition(range->end, QTextCursor::KeepAnchor);
        cursor.insertText(text::toQString(value), format);
    }
}

// How much of a header or footer shows in `height`: all of it where it fits, else its lines that
// end within it, so that a cut leaves no line half drawn (nor its text in the PDF over the body's);
// all of `height` where even its first line is taller (a tall picture shows its top).
double shownHeight(QTextDocument &document, double height)
{
    if (height >= document.size().height())
        return document.size().height();
    double within = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QRectF bounds = document.documentLayout()->blockBoundingRect(block);
        if (bounds.top() >= height)
            break;
        const QTextLayout *layout = block.layout();
        for (int line = 0; line < layout->lineCount(); ++line) {
            const double bottom = bounds.top() + layout->lineAt(line).rect().bottom();
            if (bottom <= height)
                within = std::max(within, bottom);
        }
    }
    return within > 0 ? within : height;
}

// Text in the automatic colour prints black.
constexpr Qt::GlobalColor AutomaticTextColour = Qt::black;

// Draws what of `document` lies in `clip`; the lines drawn are those touching `lines`.
void drawDocument(QPainter &painter, QTextDocument &document, const QRectF &clip, const QRectF &lines)
{
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = lines;
    context.palette.setColor(QPalette::Text, AutomaticTextColour);
    painter.save();
    painter.setClipRect(clip, Qt::IntersectClip);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

void drawDocument(QPainter &painter, QTextDocument &document, const QRectF &clip)
{
    drawDocument(painter, document, clip, clip);
}

// The page a line of the body is drawn on, of the document's `pages`: the one its baseline stands
// on. Qt moves a line that does not fit to the next page whole, and an exact spacing keeps the
// baseline inside the line's place. A line taller than a page (a picture) fits on none: it is drawn
// on the page Qt starts it on, cut at its foot.
int pageOfLine(const QTextLine &line, const QPointF &origin, double pageHeight, int pages)
{
    const double top = origin.y() + line.y();
    const double place = line.height() >= pageHeight ? top : top + line.ascent();
    return std::clamp(static_cast<int>(std::floor(place / pageHeight)), 0, std::max(pages - 1, 0));
}

// Paragraphs hidden from the layout's drawing while they are drawn line by line.
class HiddenParagraphs
{
public:
    explicit HiddenParagraphs(const std::vector<SplitParagraph> &paragraphs)
        : m_paragraphs(paragraphs)
    {
        for (const auto &paragraph : m_paragraphs)
            QTextBlock(paragraph.block).setVisible(false);
    }
    ~HiddenParagraphs()
    {
        for (const auto &paragraph : m_paragraphs)
            QTextBlock(paragraph.block).setVisible(true);
    }
    HiddenParagraphs(const HiddenParagraphs &) = delete;
    HiddenParagraphs &operator=(const HiddenParagraphs &) = delete;

private:
    const std::vector<SplitParagraph> &m_paragraphs;
};

// Draws page `page` of the body, each line on its own page only. Qt draws a paragraph from the
// last of its lines wholly above the clip on, and the PDF keeps the text of a line drawn outside
// the painter's clip: the line before a page's head was in that page's text as well as its own,
// found twice by a search, and a line an exact spacing let reach across the page's edge showed
// cut on both pages. A paragraph that reaches across a page's edge is drawn here line by line,
// each line whole on the page its baseline stands on (into the margin by as much as it reaches
// past the body), with nothing else of the page changed: an invisible paragraph keeps its place,
// only its drawing is left out, and changing visibility lays nothing out again.
void drawBody(QPainter &painter, QTextDocument &body, const QRectF &clip, const QRectF &lines,
    const std::vector<SplitParagraph> &split, int page, double pageHeight)
{
    {
        const HiddenParagraphs hidden(split);
        drawDocument(painter, body, clip, lines);
    }
    painter.save();
    painter.setPen(QColor(AutomaticTextColour));
    const int pages = body.pageCount();
    for (const SplitParagraph &paragraph : split) {
        const QTextLayout &layout = *paragraph.block.layout();
        for (int index = 0; index < layout.lineCount(); ++index) {
            const QTextLine line = layout.lineAt(index);
            if (pageOfLine(line, paragraph.origin, pageHeight, pages) == page)
                line.draw(&painter, paragraph.origin);
        }
    }
    painter.restore();
}

} // namespace

void RichDocument::Private::installPictures()
{
    for (QTextDocument *document : {body.get(), header.get(), footer.get()})
        installPictureHandler(*document, pictures);
}

namespace {

// Two opposite margins together take at most half the page, cut alike where they take more, so
// that the body keeps a sound share of it; a margin below nought reads as nought.
void keepBodyShare(int &first, int &second, int pageTwips)
{
    first = std::max(0, first);
    second = std::max(0, second);
    if (first + second <= pageTwips / 2)
        return;
    const double share = pageTwips / 2.0 / (double(first) + second);
    first = static_cast<int>(first * share);
    second = static_cast<int>(second * share);
}

// The page a document is laid out on: its own, or a caller's, made one its body prints on as a
// narrative report's stored page is. A size of nought or less is no page: RTF's own Letter page is
// taken. Margins filling the page left the body one device unit high, and a document of a few
// bytes thousands of pages.
PageSetup usablePage(PageSetup page)
{
    const PageSetup standard;
    if (page.width <= 0 || page.height <= 0) {
        page.width = standard.width;
        page.height = standard.height;
    }
    keepBodyShare(page.marginLeft, page.marginRight, page.width);
    keepBodyShare(page.marginTop, page.marginBottom, page.height);
    return page;
}

} // namespace

double RichDocument::Private::bodyWidth() const
{
    return std::max(1.0, deviceUnits(laidOut.width - laidOut.marginLeft - laidOut.marginRight));
}

// A header or footer reaching past its margin pushes the body away, as in the word processor: the
// body never prints over them, and every page holds only what is left between them. Together they
// take at most half the height between the margins, so that a header taller than the page cannot
// leave the body a sliver of it and multiply the pages; one that needs less than its half leaves
// the rest to the other. An area starting inside the margins (a header distance larger than the
// top margin) pushes the body by that distance as well, and its share is counted from where it
// starts: the half is of the height left between the areas' starts. Those distances together are
// kept within half the height between the margins, so that the body keeps a quarter of it.
RichDocument::Private::Reaches RichDocument::Private::reaches() const
{
    const double marginTop = deviceUnits(laidOut.marginTop);
    const double marginBottom = deviceUnits(laidOut.marginBottom);
    const double between = std::max(0.0, deviceUnits(laidOut.height) - marginTop - marginBottom);
    Reaches reaches;
    reaches.headerTop = deviceUnits(laidOut.headerTop);
    reaches.footerBottom = deviceUnits(laidOut.footerBottom);
    double below = header->isEmpty() ? 0.0 : std::max(0.0, reaches.headerTop - marginTop);
    double above = footer->isEmpty() ? 0.0 : std::max(0.0, reaches.footerBottom - marginBottom);
    if (below + above > between / 2) {
        const double scale = between / 2 / (below + above);
        below *= scale;
        above *= scale;
        reaches.headerTop = std::min(reaches.headerTop, marginTop + below);
        reaches.footerBottom = std::min(reaches.footerBottom, marginBottom + above);
    }
    const double headerStart = marginTop + below;
    const double footerEnd = marginBottom + above;
    const double headerWants = header->isEmpty()
        ? 0.0
        : std::max(0.0, reaches.headerTop + header->size().height() - headerStart);
    const double footerWants = footer->isEmpty()
        ? 0.0
        : std::max(0.0, footer->size().height() + reaches.footerBottom - footerEnd);
    const double share = (between - below - above) / 2;
    double headerShare = headerWants;
    double footerShare = footerWants;
    if (headerWants + footerWants > share) {
        reaches.cut = true;
        if (headerWants <= share / 2)
            footerShare = share - headerWants;
        else if (footerWants <= share / 2)
            headerShare = share - footerWants;
        else
            headerShare = footerShare = share / 2;
    }
    reaches.header = below + headerShare;
    reaches.footer = above + footerShare;
    return reaches;
}

double RichDocument::Private::bodyTop() const
{
    return deviceUnits(laidOut.marginTop) + reaches().header;
}

double RichDocument::Private::bodyBottom() const
{
    return deviceUnits(laidOut.height - laidOut.marginBottom) - reaches().footer;
}

double RichDocument::Private::bodyHeight() const
{
    return std::max(1.0, bodyBottom() - bodyTop());
}

void RichDocument::Private::applyPage()
{
    laidOut = usablePage(page);
    // Without a page while their lengths are kept within it: Qt lays a document with a page out
    // again after every change of a format.
    for (QTextDocument *document : {body.get(), header.get(), footer.get()}) {
        document->setPageSize(QSizeF(0, 0));
        separateRows(*document);
    }
    // The header and footer are laid out at the body's width first: their heights decide the body's.
    const double between = std::max(1.0, deviceUnits(laidOut.height - laidOut.marginTop - laidOut.marginBottom));
    TabWork tabWork;
    for (QTextDocument *area : {header.get(), footer.get()}) {
        keepLengthsWithin(*area, {bodyWidth(), between / 2}, tabWork);
        area->setTextWidth(bodyWidth());
    }
    keepLengthsWithin(*body, {bodyWidth(), bodyHeight()}, tabWork);
    paragraphsAtDefaultStops = tabWork.paragraphsAtDefaultStops;
    body->setPageSize(QSizeF(bodyWidth(), bodyHeight()));
    longParagraphsKept = false;
    exactLinesMeasured = false;
    splitParagraphsFound = false;
}

QTextDocument &RichDocument::Private::area(TextArea which)
{
    switch (which) {
    case TextArea::Header:
        return *header;
    case TextArea::Footer:
        return *footer;
    case TextArea::Body:
        break;
    }
    return *body;
}

RichDocument::RichDocument()
    : d(std::make_unique<Private>())
{
    d->installPictures();
    d->applyPage();
}

RichDocument::RichDocument(std::unique_ptr<Private> data)
    : d(std::move(data))
{
}

RichDocument::~RichDocument() = default;
RichDocument::RichDocument(RichDocument &&) noexcept = default;
RichDocument &RichDocument::operator=(RichDocument &&) noexcept = default;

RichDocument RichDocument::fromRtf(std::string_view bytes, std::string_view origin)
{
    // Read before the page is applied: the documents are filled while they lay nothing out.
    auto data = std::make_unique<Private>();
    data->installPictures();
    if (isRtf(bytes)) {
        data->origin = origin;
        data->page = readRtf(bytes, origin, {*data->body, *data->header, *data->footer, *data->pictures});
    } else if (!bytes.empty()) {
        // An empty blob is an empty document, not a foreign one.
        std::cerr << origin << ": not an RTF document (the word processor's own format is not read); "
                  << "loaded as an empty document\n";
    }
    data->applyPage();
    return RichDocument(std::move(data));
}

std::string RichDocument::toRtf() const
{
    return writeRtf({d->page, *d->body, *d->header, *d->footer, *d->pictures});
}

int RichDocument::setParagraphBorder(int from, int to, const ParagraphBorder &border)
{
    // The reader builds the frames of bordered runs: the document is written with the new border
    // and read again, which joins and splits the runs as RTF draws them.
    const QTextBlock first = d->body->findBlock(from);
    const int offset = from - first.position();
    const int number = paragraphNumber(first);
    const std::string written =
        writeRtf({d->page, *d->body, *d->header, *d->footer, *d->pictures}, BorderChange{from, to, border});
    *this = fromRtf(written, "The edited document");
    const QTextBlock again = paragraphOfNumber(*d->body, number);
    return again.position() + std::clamp(offset, 0, again.length() - 1);
}

const PageSetup &RichDocument::pageSetup() const
{
    return d->page;
}

void RichDocument::setPageSetup(const PageSetup &page)
{
    d->page = page;
    d->applyPage();
}

QTextDocument &RichDocument::body()
{
    return *d->body;
}

const QTextDocument &RichDocument::body() const
{
    return *d->body;
}

const QTextDocument &RichDocument::header() const
{
    return *d->header;
}

const QTextDocument &RichDocument::footer() const
{
    return *d->footer;
}

std::vector<MergeField> RichDocument::mergeFields() const
{
    std::vector<MergeField> fields;
    for (QTextDocument *document : {d->header.get(), d->body.get(), d->footer.get()}) {
        for (const FieldRange &range : fieldRanges(*document))
            fields.push_back({toWindows1252(range.name), toWindows1252(textOf(*document, range))});
    }
    return fields;
}

RichDocument RichDocument::merged(const MergeCallback &fill, const QColor &fieldTextColor) const
{
    auto copy = std::make_unique<Private>();
    copy->page = d->page;
    copy->pictures = d->pictures;
    copy->origin = d->origin;
    copy->body = copyOf(*d->body);
    copy->header = copyOf(*d->header);
    copy->footer = copyOf(*d->footer);
    copy->installPictures();
    for (QTextDocument *document : {copy->header.get(), copy->body.get(), copy->footer.get()})
        mergeDocument(*document, fill, fieldTextColor);
    copy->applyPage();
    return RichDocument(std::move(copy));
}

namespace {

int removeStarsAfterFields(QTextDocument &document)
{
    std::vector<int> stars;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A paragraph's end is a character of its own: a run never crosses it.
        bool afterField = false;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment run = fragment.fragment();
            if (run.charFormat().hasProperty(property::FieldId)) {
                afterField = true;
                continue;
            }
            const QString characters = run.text();
            for (int i = 0; i < characters.size() && afterField; ++i) {
                if (characters[i] == QLatin1Char('*'))
                    stars.push_back(run.position() + i);
                else
                    afterField = false;
            }
        }
    }
    // From the end, so that the positions before stay as they were found; one edit, laid out once.
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (auto star = stars.rbegin(); star != stars.rend(); ++star) {
        cursor.setPosition(*star);
        cursor.deleteChar();
    }
    cursor.endEditBlock();
    return int(stars.size());
}

} // namespace

int RichDocument::removeStarsAfterFields()
{
    int removed = 0;
    for (QTextDocument *document : {d->header.get(), d->body.get(), d->footer.get()})
        removed += richtext::removeStarsAfterFields(*document);
    return removed;
}

namespace {

std::string inches(double deviceUnits)
{
    return QString::number(deviceUnits / report::DeviceDpi, 'f', 2).toStdString();
}

} // namespace

void RichDocument::Private::reportCutAreas()
{
    const Reaches shown = reaches();
    if (!shown.cut || std::exchange(cutAreasReported, true))
        return;
    const std::pair<const char *, double> areas[] = {{"header", std::max(0.0, bodyTop() - shown.headerTop)},
        {"footer", std::max(0.0, deviceUnits(laidOut.height) - shown.footerBottom - bodyBottom())}};
    const QTextDocument *documents[] = {header.get(), footer.get()};
    std::string cuts;
    for (std::size_t area = 0; area < 2; ++area) {
        const double height = documents[area]->size().height();
        if (documents[area]->isEmpty() || areas[area].second >= height)
            continue;
        cuts += std::string(cuts.empty() ? "" : "; ") + "the " + areas[area].first + " (" + inches(height)
            + " in) is drawn cut to " + inches(areas[area].second) + " in";
    }
    std::cerr << origin << ": a header and footer may take at most half the page between its margins: " << cuts << '\n';
}

void RichDocument::Private::reportDefaultStops()
{
    if (paragraphsAtDefaultStops == 0 || std::exchange(defaultStopsReported, true))
        return;
    std::cerr << origin << ": the document's tabs at their stops would take its layout past what tabs may cost it: "
              << paragraphsAtDefaultStops << " paragraph" << (paragraphsAtDefaultStops == 1 ? "" : "s")
              << " laid out at the default tab stops\n";
}

// Qt throws a paragraph's shaped text away once it is laid out, and again once it is drawn: each
// page shaped anew, whole, every paragraph it shows part of, so that one paragraph running over many
// pages cost its length once for each of them. A paragraph taller than a page keeps its shapes.
void RichDocument::Private::keepShapesOfLongParagraphs()
{
    if (std::exchange(longParagraphsKept, true))
        return;
    const double height = bodyHeight();
    const QAbstractTextDocumentLayout &layout = *body->documentLayout();
    for (QTextBlock block = body->begin(); block.isValid(); block = block.next()) {
        if (layout.blockBoundingRect(block).height() > height)
            block.layout()->setCacheEnabled(true);
    }
}

// Qt puts the baseline of a line of exact spacing four fifths down the spacing, less the font's
// leading, and draws its text whole: a spacing less than the text's height raises the line's top
// above its place, and its descent may reach below it.
void RichDocument::Private::measureExactLines()
{
    if (std::exchange(exactLinesMeasured, true))
        return;
    exactLineOverhangs = {};
    for (QTextBlock block = body->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (format.lineHeightType() != QTextBlockFormat::FixedHeight)
            continue;
        const double spacing = format.lineHeight() * DeviceUnitsPerTwip / LayoutPixelsPerTwip;
        const QTextLayout &layout = *block.layout();
        for (int index = 0; index < layout.lineCount(); ++index) {
            const QTextLine line = layout.lineAt(index);
            const double above = line.ascent() + std::max(line.leading(), 0.0) - spacing * 4 / 5;
            exactLineOverhangs.above = std::max(exactLineOverhangs.above, above);
            exactLineOverhangs.below = std::max(exactLineOverhangs.below, line.height() - above - spacing);
        }
    }
}

void RichDocument::Private::findSplitParagraphs()
{
    if (std::exchange(splitParagraphsFound, true))
        return;
    splitParagraphs.assign(std::size_t(std::max(body->pageCount(), 1)), {});
    const double height = bodyHeight();
    const int lastPage = int(splitParagraphs.size()) - 1;
    const QAbstractTextDocumentLayout &layout = *body->documentLayout();
    for (QTextBlock block = body->begin(); block.isValid(); block = block.next()) {
        const QTextLayout &lines = *block.layout();
        if (lines.lineCount() == 0)
            continue;
        const QPointF linesOrigin = layout.blockBoundingRect(block).topLeft();
        const QTextLine firstLine = lines.lineAt(0);
        const QTextLine lastLine = lines.lineAt(lines.lineCount() - 1);
        const double top = linesOrigin.y() + firstLine.y();
        const double bottom = linesOrigin.y() + lastLine.y() + lastLine.height() - LineEndTolerance;
        const int first = std::clamp(static_cast<int>(std::floor(top / height)), 0, lastPage);
        const int last = std::clamp(static_cast<int>(std::floor(bottom / height)), 0, lastPage);
        for (int onPage = first; first < last && onPage <= last; ++onPage)
            splitParagraphs[std::size_t(onPage)].push_back({block, linesOrigin});
    }
}

int RichDocument::pageCount() const
{
    return d->body->pageCount();
}

void RichDocument::drawPage(report::Canvas &canvas, int pageIndex, const QRectF &inches) const
{
    canvas.paint([&](QPainter &painter) {
        const DrawnPage drawn(canvas.pagePictures(), d->origin, d->pastBudgetReported);
        const double dpi = report::DeviceDpi;
        const QRectF area(inches.left() * dpi, inches.top() * dpi, inches.width() * dpi, inches.height() * dpi);
        const PageSetup &page = d->laidOut;
        const double width = d->bodyWidth();
        const double height = d->bodyHeight();
        const double top = d->bodyTop();
        d->reportCutAreas();
        d->reportDefaultStops();
        d->keepShapesOfLongParagraphs();
        d->measureExactLines();
        d->findSplitParagraphs();
        painter.setClipRect(area);
        painter.translate(area.topLeft());

        // A header or footer cut to its share shows its first lines, down to the body or up from
        // its own bottom edge.
        const Private::Reaches reaches = d->reaches();
        const double headerTop = reaches.headerTop;
        const double headerShown = shownHeight(*d->header, top - headerTop);
        painter.save();
        painter.translate(deviceUnits(page.marginLeft), headerTop);
        if (headerShown > 0)
            drawDocument(painter, *d->header, QRectF(0, 0, d->header->size().width(), headerShown));
        painter.restore();

        painter.save();
        painter.translate(deviceUnits(page.marginLeft), top - pageIndex * height);
        // The layout draws every line that touches its clip, and the PDF keeps the text of a line
        // drawn outside the painter's: the lines drawn are those touching the page short of its
        // edges. The next page's first line starts on this page's bottom edge, or above it by as
        // much as an exact line spacing less than its text's height raises it; the last line
        // before may end on its top edge, or below it by as much as such a spacing lets its text
        // hang. Such a line is drawn whole, into the margin by as much. An empty clip would draw
        // the whole document.
        const double pageTop = pageIndex * height;
        const Private::Overhangs &overhangs = d->exactLineOverhangs;
        const double aboveBottom = std::min(std::max(RaisedLineAllowance, overhangs.above + 1), height / 4);
        const double belowTop = std::min(std::max(0.5, overhangs.below + 0.5), height / 4);
        const double reachAbove = std::clamp(overhangs.above, 0.0, height / 4);
        const double reachBelow = std::clamp(overhangs.below, 0.0, height / 4);
        static const std::vector<SplitParagraph> noneSplit;
        const bool listed = pageIndex >= 0 && std::size_t(pageIndex) < d->splitParagraphs.size();
        drawBody(painter, *d->body, QRectF(0, pageTop - reachAbove, width, height + reachAbove + reachBelow),
            QRectF(0, pageTop + belowTop, width, height - aboveBottom - belowTop),
            listed ? d->splitParagraphs[std::size_t(pageIndex)] : noneSplit, pageIndex, height);
        painter.restore();

        const double footerEnd = deviceUnits(page.height) - reaches.footerBottom;
        const double footerTop = std::max(footerEnd - d->footer->size().height(), d->bodyBottom());
        painter.save();
        painter.translate(deviceUnits(page.marginLeft), footerTop);
        if (footerEnd > footerTop) {
            const double footerShown = shownHeight(*d->footer, footerEnd - footerTop);
            drawDocument(painter, *d->footer, QRectF(0, 0, d->footer->size().width(), footerShown));
        }
        painter.restore();
    });
}

} // namespace richtext
