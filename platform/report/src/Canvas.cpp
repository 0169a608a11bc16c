/*
 * Turns drawing calls in inches into operations on a display list, one list per page, in units of
 * 1/600 inch. A run goes from beginReport through newPage to endReport, and the finished lists
 * move into the Document. Drawing goes through out() or target() to the innermost open recording,
 * or else to the open page. Pen, brush and font are held as state and written to the list just
 * before a shape or text needs them; m_emitted tracks what the current list already has. Text
 * calls share a row position (m_x, m_lineTop) and a cell index, which newLine moves on.
 */
#include "report/Canvas.h"

#include "Code39.h"
#include "DisplayList.h"
#include "TextLayout.h"
#include "TextMeasure.h"
#include "report/ArcAngles.h"
#include "report/Bitmaps.h"
#include "report/Document.h"
#include "report/Report.h"

#include "text/Encoding.h"
#include "text/Errors.h"

#include <QTransform>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace report {

namespace {

// One inch is 600 device units, so the 8.5-inch page is 5100 units wide.
constexpr double device(double inches)
{
    return inches * DeviceDpi;
}

// Pen widths come in printer dots: one dot is 600 / 96 = 6.25 device units.
constexpr double deviceWidth(double penDots)
{
    return device(penDots / PenDotsPerInch);
}

QPointF device(double x, double y)
{
    return {device(x), device(y)};
}

// Normalized, so callers may give the two corners in any order and still get a box of positive
// width and height.
QRectF deviceRect(double x1, double y1, double x2, double y2)
{
    return QRectF(device(x1, y1), device(x2, y2)).normalized();
}

// A picture box of some size whose corners lie within a hundred pages' width of the page. Any
// other box comes of a fault in a picture's file: the PDF writer prints coordinates past some
// billions as bytes no reader can parse, and the page's text is lost with them.
bool isDrawablePictureBox(const QRectF &inches)
{
    constexpr double FarthestInches = 1000;
    const auto within = [](double value) { return std::isfinite(value) && std::abs(value) <= FarthestInches; };
    return within(inches.left()) && within(inches.top()) && within(inches.right()) && within(inches.bottom())
        && inches.width() != 0 && inches.height() != 0;
}

// The box of turned text, turned with it about the start of its baseline. An upright box would blank
// whatever lies beside a turned label (the wall beside a vertical dimension) and leave uncovered the
// line the label is meant to hide.
QPolygonF textBackgroundShape(double x, double baseline, double width, const LineMetrics &metrics, double degrees)
{
    QTransform turn;
    turn.translate(device(x), device(baseline));
    turn.rotate(-degrees); // counter-clockwise on a page whose y grows downward
    const double top = device(-metrics.ascent);
    const double bottom = device(metrics.descent);
    const double right = device(width);
    return turn.map(QPolygonF({QPointF(0, top), QPointF(right, top), QPointF(right, bottom), QPointF(0, bottom)}));
}

// A line count must not lose a line to the rounding of summed line heights.
constexpr double LineTolerance = 1e-9;
// The closing rule of a tab row is one printer dot wide, whatever the pen.
constexpr double RuleWidth = 1.0; // printer dots
[[maybe_unused]] constexpr int SavedFontCount = 7; // checked in debug builds only
[[maybe_unused]] constexpr int SavedTabCount = 14;

// An empty pattern means an unbroken line: Solid, Clear and InsideFrame all end there.
QVector<qreal> dashPattern(PenStyle style, double penDots)
{
    // Dashes in printer dots, as the original's output drew them, whatever the pen's width; Qt
    // counts them in pen widths, and a width-0 pen's in the output's own pixels.
    const double unit = penDots > 0 ? 1.0 / penDots : 1.0;
    // A pen 2 dots wide gets a dash of 9 pen widths, which is 18 dots again, so the dashes keep
    // their length as the pen grows.
    const double dash = 18 * unit, dot = 3 * unit, gap = 6 * unit, dotGap = 3 * unit;
    switch (style) {
    case PenStyle::Dash:
        return {dash, gap};
    case PenStyle::Dot:
        return {dot, dotGap};
    case PenStyle::DashDot:
        return {dash, gap, dot, gap};
    case PenStyle::DashDotDot:
        return {dash, gap, dot, dotGap, dot, gap};
    default:
        return {};
    }
}

// A width of 0 stays 0, which Qt draws as a cosmetic line one pixel wide. The Xor mode is not part
// of the QPen; emitPen passes it beside the pen.
QPen toQPen(const Pen &pen)
{
    if (pen.style == PenStyle::Clear)
        return QPen(Qt::NoPen);
    QPen result(pen.mode == PenMode::AlwaysBlack ? QColor(Qt::black) : pen.color);
    result.setWidthF(deviceWidth(pen.width));
    result.setCapStyle(Qt::SquareCap);
    result.setJoinStyle(Qt::MiterJoin);
    const QVector<qreal> dashes = dashPattern(pen.style, pen.width);
    if (!dashes.isEmpty()) {
        // Square caps would lengthen each dash by half a pen width at both ends and eat into the
        // gaps, closing them altogether on a wide pen.
        result.setCapStyle(Qt::FlatCap);
        result.setDashPattern(dashes);
    }
    return result;
}

// Shade p percent of `color` over white: black at 15 percent gives (100 - 15) * 255 / 100.
QColor shadeOf(const QColor &color, int percent)
{
    const auto mix = [percent](int channel) { return channel + (255 - channel) * (100 - percent) / 100; };
    return QColor(mix(color.red()), mix(color.green()), mix(color.blue()));
}

// Clears each pixel that equals the top left one, wherever it lies in the picture, not just those
// joined to that corner. The comparison includes alpha, and near matches stay as they are.
QImage withTopLeftTransparent(const QImage &image)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    if (result.isNull())
        return result;
    // Read before the loop, as the first pixel the loop clears is this one.
    const QRgb key = result.pixel(0, 0);
    for (int row = 0; row < result.height(); ++row) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(row));
        for (int column = 0; column < result.width(); ++column) {
            if (line[column] == key)
                line[column] = qRgba(0, 0, 0, 0);
        }
    }
    return result;
}

// A grey picture of black and white only (a fax or a bilevel scan decoded at its own size) kept as
// one bit a pixel: so the page holds an eighth of it, and the PDF writer stores it as such,
// losslessly, where it makes every picture of eight bits an RGB JPEG.
QImage bilevelOrAsItIs(const QImage &image)
{
    // Pictures in other formats go through untouched, even if they hold just black and white.
    if (image.format() != QImage::Format_Grayscale8)
        return image;
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        if (std::any_of(line, line + width, [](uchar level) { return level != 0 && level != 255; }))
            return image;
    }
    // Index 0 of this picture is black and 1 is white, so a set bit stands for level 255. If it
    // cannot be allocated, the grey picture is used instead.
    QImage bilevel = bilevelImage(image.size());
    if (bilevel.isNull())
        return image;
    bilevel.setDotsPerMeterX(image.dotsPerMeterX());
    bilevel.setDotsPerMeterY(image.dotsPerMeterY());
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        uchar *bits = bilevel.scanLine(y);
        std::fill_n(bits, bilevel.bytesPerLine(), uchar{0});
        for (int x = 0; x < width; ++x) {
            if (line[x] != 0)
                bits[x / 8] = static_cast<uchar>(bits[x / 8] | (0x80U >> (x % 8)));
        }
    }
    return bilevel;
}

} // namespace

// Whether the list now drawn to already holds the canvas's current pen, brush and font. A flag
// goes false when its tool changes or when another tool is written over it, and all three are
// cleared when drawing moves to another list, since a tool set in one list says nothing about the
// next.
struct Canvas::Emitted
{
    bool pen = false;
    bool brush = false;
    bool font = false;
};

Canvas::Canvas(const ReportEvents &events, DeviceBorders borders)
    : m_events(events)
    , m_borders(borders)
    , m_emitted(std::make_unique<Emitted>())
{
    // The section starts as the whole Letter page. The font has to be built before adjustLine,
    // which measures it to get the first line height.
    m_section = QRectF(0, 0, LetterWidth, LetterHeight);
    fontChanged();
    adjustLine();
}

// Defined here because Emitted is complete only in this file, and freeing it needs the whole type.
Canvas::~Canvas() = default;

// Page model

void Canvas::setMargins(double left, double top, double right, double bottom)
{
    // Setting all four margins also drops a section set by setSection. The setters for a single
    // margin below move just their own edge of the section and leave the other three where they
    // were.
    m_margins = {left, top, right, bottom};
    resetSection();
}

void Canvas::setMarginLeft(double inches)
{
    m_margins.left = inches;
    m_section.setLeft(inches);
}

void Canvas::setMarginTop(double inches)
{
    m_margins.top = inches;
    m_section.setTop(inches);
}

void Canvas::setMarginRight(double inches)
{
    m_margins.right = inches;
    m_section.setRight(LetterWidth - inches);
}

void Canvas::setMarginBottom(double inches)
{
    m_margins.bottom = inches;
    m_section.setBottom(LetterHeight - inches);
}

void Canvas::setSection(double left, double top, double right, double bottom)
{
    // Right and bottom are positions on the page, not distances from its edges as margins are. The
    // text position stays where it is until home or newLine is called.
    m_section = QRectF(QPointF(left, top), QPointF(right, bottom));
}

void Canvas::resetSection()
{
    m_section = QRectF(QPointF(m_margins.left, m_margins.top),
        QPointF(LetterWidth - m_margins.right, LetterHeight - m_margins.bottom));
}

void Canvas::gotoXY(double x, double baseline)
{
    m_x = x;
    setY(baseline);
}

void Canvas::home()
{
    // Goes to the top of the section by line top, not by baseline, so the first row lies wholly
    // inside the section whatever the font.
    m_x = sectionLeft();
    m_lineTop = sectionTop();
}

// Keeps the top of the row rather than its baseline. The section, font and cell index are not
// saved with it.
void Canvas::pushPosition()
{
    m_positions.push_back({m_x, m_lineTop});
}

void Canvas::popPosition()
{
    // Debug builds stop here on an unmatched pop; release builds leave the position as it is.
    assert(!m_positions.empty() && "popPosition without pushPosition");
    if (m_positions.empty())
        return;
    m_x = m_positions.back().x;
    m_lineTop = m_positions.back().lineTop;
    m_positions.pop_back();
}

// Lines

void Canvas::setLineHeight(double inches)
{
    m_lineMethod = LineHeightMethod::Fixed;
    // Room asked for under the current line is added again here, because newLine will take it off.
    // With 0.05 pending, a height of 0.2 becomes 0.25 for this row and returns to 0.2 on the next.
    m_lineHeight = inches + m_roomUnderLine;
}

void Canvas::setLineHeightMethod(LineHeightMethod method)
{
    m_lineMethod = method;
    // A switch to Fixed keeps the height in force, as adjustLine recomputes it for the Font method
    // alone.
    adjustLine();
}

void Canvas::setRoomUnderText(double inches)
{
    m_roomUnderText = inches;
    adjustLine();
}

// Takes the ascent from the current font under either method, but the height only under Font. Font
// changes do not call this, so a font switched in the middle of a row leaves the row's height
// alone until newLine.
void Canvas::adjustLine()
{
    const LineMetrics metrics = measureLine(m_qfont);
    m_ascent = metrics.ascent;
    if (m_lineMethod == LineHeightMethod::Font)
        m_lineHeight = metrics.lineSpacing + m_roomUnderText + m_roomUnderLine;
}

// Widens the current row once; newLine uses the room and then forgets it. Several calls on one row
// add up.
void Canvas::addRoomUnderLine(double inches)
{
    m_roomUnderLine += inches;
    m_lineHeight += inches;
}

void Canvas::newLine()
{
    // The row advances by its full height first, and only then is the extra room taken off. For a
    // fixed height this subtraction is what restores it; for the Font method adjustLine computes
    // it afresh. Resetting the cell index and m_rowLines lets the next row start at its first tab
    // with the stops' own lines.
    m_lineTop += m_lineHeight;
    m_lineHeight -= std::exchange(m_roomUnderLine, 0.0);
    adjustLine();
    m_x = sectionLeft();
    m_tabIndex = 0;
    m_rowLines.reset();
}

// Whole rows of the current height that still fit between the line top and the section's bottom.
// It is 0 when the position is already below the section, and also when the height is not
// positive, which would otherwise divide by zero.
int Canvas::linesLeft() const
{
    if (m_lineHeight <= 0)
        return 0;
    // In doubles 0.3 / 0.1 comes out just under 3, and without the tolerance floor would give 2
    // lines.
    const double lines = std::floor((sectionBottom() - m_lineTop) / m_lineHeight + LineTolerance);
    return std::max(0, static_cast<int>(lines));
}

void Canvas::newPage()
{
    // A page event that asks for a page would start pages without end.
    assert(!m_inPageEvent && "newPage from a page event");
    if (m_inPageEvent)
        return;
    if (!isPrinting())
        throw platform::Error("The report starts a new page before its first page or after its last");
    // After discardPagesFrom no page is open, so there is nothing to close and no footer to print.
    if (m_page != nullptr) {
        firePageEvent(m_events.pageFooter);
        finishPage();
    }
    startPage();
    firePageEvent(m_events.newPage);
    firePageEvent(m_events.pageHeader);
}

// Takes back the pages from firstPage on, the open one included, and leaves no page open. On page
// 5, discardPagesFrom(3) keeps pages 1 and 2 in the document and sets the number to 2, so the next
// newPage starts page 3. Until then, drawing outside a recording fails in target(). The discarded
// open page gets no footer.
void Canvas::discardPagesFrom(int firstPage)
{
    if (!isPrinting())
        throw platform::Error("The report takes back pages outside its run");
    if (m_inPageEvent)
        throw platform::Error("The report takes back pages from a page event");
    if (firstPage < 1 || firstPage > m_pageNumber)
        throw platform::Error("The report takes back its pages from page " + std::to_string(firstPage) + " but has "
            + std::to_string(m_pageNumber));
    m_document->truncate(firstPage - 1);
    m_page.reset();
    m_pageNumber = firstPage - 1;
}

void Canvas::beginReport(Document &document)
{
    // The canvas keeps a bare pointer, so the document must outlive the run; endReport lets go of
    // it.
    m_document = &document;
    startPage();
    firePageEvent(m_events.newPage);
    firePageEvent(m_events.pageHeader);
}

void Canvas::endReport()
{
    // Pages taken back at the end leave no page open.
    if (m_page != nullptr) {
        firePageEvent(m_events.pageFooter);
        finishPage();
    }
    m_document = nullptr;
}

// Begins an empty list, so whatever a list has to carry itself is started again: the tools, the
// picture budget and the clip. It fires no events; its callers do that once the page is ready to
// be drawn on.
void Canvas::startPage()
{
    m_page = std::make_unique<DisplayList>();
    ++m_pageNumber;
    *m_emitted = {};
    m_pagePictures = PixelBudget();
    // A clip set on an earlier page stays in force, but the new list knows nothing of it, so it is
    // written again before anything is drawn.
    if (m_clip)
        m_page->add(
            op::SetClip{QRectF(device(m_clip->left(), m_clip->top()), device(m_clip->right(), m_clip->bottom()))});
    home();
}

// Completes the list before handing it over, so callers fire the footer first; nothing can be
// drawn on that page afterwards.
void Canvas::finishPage()
{
    assert(m_document != nullptr && "pages are drawn inside a report run");
    m_page->finish();
    m_document->addPage(std::move(m_page));
}

// Runs a page event with m_inPageEvent set. While it is set, newPage refuses to turn the page,
// printMemo runs on past the section's bottom rather than asking for one, and out() does not count
// the drawings as the body's.
void Canvas::firePageEvent(const std::function<void(Canvas &)> &event)
{
    if (!event)
        return;
    // Restores the flag also when the event throws; otherwise the canvas would refuse new pages
    // from then on.
    struct Guard
    {
        bool &flag;
        bool old;
        ~Guard() { flag = old; }
    } guard{m_inPageEvent, m_inPageEvent};
    m_inPageEvent = true;
    event(*this);
}

DisplayList &Canvas::out()
{
    // Fetched before counting, so that a drawing refused for want of a page is not counted.
    DisplayList &list = target();
    // A recording is drawn when it is replayed, and what the page events draw is no body's.
    if (m_recordings.empty() && !m_inPageEvent)
        ++m_bodyDrawings;
    return list;
}

// The list that operations go to, without counting them as body drawings. Recordings come first,
// so one can be made while no page is open.
DisplayList &Canvas::target()
{
    if (!m_recordings.empty())
        return *m_recordings.back();
    assert(m_page != nullptr && "drawing outside a page");
    if (m_page == nullptr)
        throw platform::Error("The report draws outside a page");
    return *m_page;
}

// Text

void Canvas::fontChanged()
{
    // Each change of m_font has to pass through here: m_qfont is what text is measured with, and
    // the cleared flag makes the next text write the font to the list.
    m_qfont = toQFont(m_font);
    m_emitted->font = false;
}

// Writes the font only when text is about to be drawn, so several changes in a row cost one
// operation. The colour travels with it.
void Canvas::emitFont()
{
    if (!m_emitted->font) {
        out().add(op::SetFont{m_qfont, m_font.color});
        m_emitted->font = true;
    }
}

double Canvas::widthOf(std::string_view text) const
{
    return measureText(m_qfont, text::toQString(text));
}

// All text drawing ends here. The width is the caller's measurement and is used just for the
// background; m_x is left to the caller. Empty text writes nothing, neither a font nor a
// background.
void Canvas::drawText(double x, double baseline, std::string_view text, double width)
{
    if (text.empty())
        return;
    // The background goes into the list before the text, which would otherwise be covered by it.
    if (m_textBackground == TextBackground::Opaque) {
        const LineMetrics metrics = measureLine(m_qfont);
        const QBrush background(m_textBackgroundColor);
        if (m_font.rotation == 0.0)
            out().add(op::FillRect{
                deviceRect(x, baseline - metrics.ascent, x + width, baseline + metrics.descent), background});
        else
            out().add(op::FillPolygon{textBackgroundShape(x, baseline, width, metrics, m_font.rotation), background});
    }
    emitFont();
    out().add(op::Text{device(x, baseline), text::toQString(text), m_font.rotation});
}

void Canvas::print(std::string_view text)
{
    printLeft(text, m_x);
}

void Canvas::printLeft(std::string_view text, double x)
{
    const double width = widthOf(text);
    drawText(x, y(), text, width);
    // Leaves the position at the end of the text, so that the next print() carries on from there.
    m_x = x + width;
}

// Prints from x, shrinking the font when the text would pass `right`. If no size fits, nothing is
// printed and the position stays. The font in force before the call is put back afterwards.
void Canvas::printLeftWithin(std::string_view text, double x, double right)
{
    const ReportFont fitting = fontFitting(text, right - x);
    if (fitting.size <= 0)
        return;
    if (fitting == m_font) {
        printLeft(text, x);
        return;
    }
    const ReportFont unshrunk = m_font;
    setFont(fitting);
    printLeft(text, x);
    setFont(unshrunk);
}

// Like printLeft, this leaves m_x at the right end of the text, not at the centre it was given.
void Canvas::printCenter(std::string_view text, double x)
{
    const double width = widthOf(text);
    drawText(x - width / 2, y(), text, width);
    m_x = x + width / 2;
}

void Canvas::printRight(std::string_view text, double x)
{
    const double width = widthOf(text);
    drawText(x - width, y(), text, width);
    m_x = x;
}

// Moves the row itself, not just this text: later prints stay on the given baseline.
void Canvas::printXY(double x, double baseline, std::string_view text)
{
    setY(baseline);
    printLeft(text, x);
}

// Neither edge cuts the text: a left-justified text too long for the space runs past `right`, and
// a right-justified one starts before `left`.
void Canvas::printJustified(std::string_view text, double left, double right, Justify justify)
{
    switch (justify) {
    case Justify::Left:
        printLeft(text, left);
        break;
    case Justify::Center:
        printCenter(text, (left + right) / 2);
        break;
    case Justify::Right:
        printRight(text, right);
        break;
    case Justify::Block:
        printBlock(text, left, right);
        break;
    }
}

// Spreads the text from left to right by widening the gaps between words. Text without room to
// spread, for which blockGapExtra gives nothing, is printed from the left at its natural width.
void Canvas::printBlock(std::string_view text, double left, double right)
{
    const WidthOf measure = [this](std::string_view part) { return widthOf(part); };
    const double extra = blockGapExtra(text, right - left, measure);
    if (extra <= 0) {
        printLeft(text, left);
        return;
    }
    // Each word at its own place, so the widened gaps land exactly where the measurement put them.
    double x = left;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view word = text.substr(start, end - start);
        const double wordWidth = widthOf(word);
        drawText(x, y(), word, wordWidth);
        x += wordWidth;
        if (end < text.size()) {
            // A space at the very start keeps its natural width, so an indent is not stretched;
            // each later space gets the extra. With an extra of 0.1 inch, each gap of "a b c"
            // grows by 0.1.
            x += widthOf(" ") + (start > 0 || !word.empty() ? extra : 0.0);
        }
        start = end + 1;
    }
    // Set to the edge itself, so rounding in the summed widths does not reach the text that
    // follows.
    m_x = right;
}

// Puts the first '.' of the text at x, so figures printed at the same x line up on it: for "12.50"
// the "12" ends at x. Text without a point ends at x, as a whole number should.
void Canvas::printAligned(std::string_view text, double x)
{
    const std::size_t point = text.find('.');
    const double before = widthOf(text.substr(0, point == std::string_view::npos ? text.size() : point));
    const double width = widthOf(text);
    drawText(x - before, y(), text, width);
    m_x = x - before + width;
}

double Canvas::textWidth(std::string_view text) const
{
    return widthOf(text);
}

// The height of the letters alone; the row height from adjustLine is built on the font's line
// spacing instead.
double Canvas::fontHeight() const
{
    const LineMetrics metrics = measureLine(m_qfont);
    return metrics.ascent + metrics.descent;
}

double Canvas::fontAscent() const
{
    return measureLine(m_qfont).ascent;
}

// Fonts

void Canvas::setFont(const ReportFont &font)
{
    m_font = font;
    fontChanged();
}

void Canvas::setFont(const std::string &name, double size)
{
    // Only name and size change; bold, italic, colour, rotation and the rest carry over from the
    // font before.
    m_font.name = name;
    m_font.size = size;
    fontChanged();
}

void Canvas::setBold(bool on)
{
    m_font.bold = on;
    fontChanged();
}

void Canvas::setItalic(bool on)
{
    m_font.italic = on;
    fontChanged();
}

void Canvas::setUnderline(bool on)
{
    m_font.underline = on;
    fontChanged();
}

void Canvas::setStrikeOut(bool on)
{
    m_font.strikeOut = on;
    fontChanged();
}

void Canvas::setFontColor(const QColor &color)
{
    m_font.color = color;
    fontChanged();
}

void Canvas::setFontRotation(double degrees)
{
    m_font.rotation = degrees;
    fontChanged();
}

void Canvas::pushFont()
{
    m_fontStack.push_back(m_font);
}

void Canvas::popFont()
{
    assert(!m_fontStack.empty() && "popFont without pushFont");
    if (m_fontStack.empty())
        return;
    // Goes through setFont so that the restored font is measured with and written to the list
    // again.
    setFont(m_fontStack.back());
    m_fontStack.pop_back();
}

// Numbers start at 1 and the slots at 0. Without the assert, number 0 wraps to a huge index and
// at() throws.
void Canvas::saveFont(int number)
{
    assert(number >= 1 && number <= SavedFontCount);
    m_savedFonts.at(static_cast<std::size_t>(number - 1)) = m_font;
}

void Canvas::restoreFont(int number)
{
    assert(number >= 1 && number <= SavedFontCount);
    const std::optional<ReportFont> &saved = m_savedFonts.at(static_cast<std::size_t>(number - 1));
    // A slot never saved leaves the current font alone, whereas restoreTabs clears the tabs for an
    // empty slot.
    if (saved)
        setFont(*saved);
}

void Canvas::setTextBackground(TextBackground mode, const QColor &color)
{
    m_textBackground = mode;
    m_textBackgroundColor = color;
}

// Tab cells

void Canvas::setTabs(const TabSet &tabs)
{
    m_tabs = tabs;
    // The next printTab fills the first cell of the new set, even in the middle of a row.
    m_tabIndex = 0;
}

void Canvas::setTab(const TabStop &stop)
{
    // Adds to the current set and keeps the cell index, so a row already begun can go on into the
    // new cell.
    m_tabs.add(stop);
}

void Canvas::clearTabs()
{
    m_tabs = TabSet();
    m_tabIndex = 0;
}

void Canvas::saveTabs(int number)
{
    assert(number >= 1 && number <= SavedTabCount);
    m_savedTabs.at(static_cast<std::size_t>(number - 1)) = m_tabs;
}

void Canvas::restoreTabs(int number)
{
    assert(number >= 1 && number <= SavedTabCount);
    const std::optional<TabSet> &saved = m_savedTabs.at(static_cast<std::size_t>(number - 1));
    setTabs(saved ? *saved : TabSet());
}

void Canvas::pushTabs()
{
    m_tabStack.push_back(m_tabs);
}

void Canvas::popTabs()
{
    assert(!m_tabStack.empty() && "popTabs without pushTabs");
    if (m_tabStack.empty())
        return;
    // The cell index is not reset here, unlike in setTabs: cells go on from the number reached.
    m_tabs = m_tabStack.back();
    m_tabStack.pop_back();
}

// Finds a cell's place by walking the stops from the first, since each one may start where the
// last ended. With the section at 1 inch, stops of width 2 and 3 start at 1 and 3; an absolute
// stop at 5 starts there, and a stop after it follows its right edge. The result points into
// m_tabs, so it must not be kept across a change of tabs.
Canvas::Cell Canvas::cell(int index) const
{
    const std::vector<TabStop> &stops = m_tabs.stops();
    double left = sectionLeft();
    double previousRight = sectionLeft();
    for (int i = 0; i <= index; ++i) {
        const TabStop &stop = stops.at(static_cast<std::size_t>(i));
        left = stop.placement == TabPosition::Absolute ? stop.position : previousRight;
        previousRight = left + stop.width;
    }
    return {left, stops.at(static_cast<std::size_t>(index)).width, &stops.at(static_cast<std::size_t>(index))};
}

// Fills one cell per part: "a\t\tb" takes three cells, the middle one framed but empty, and an
// empty text still takes one. The cell index carries on between calls until newLine.
void Canvas::printTab(std::string_view text)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = text.find('\t', start);
        printCell(
            text.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start), Overflow::Cut);
        if (tab == std::string_view::npos)
            return;
        start = tab + 1;
    }
}

void Canvas::printFigure(std::string_view figure)
{
    printCell(figure, Overflow::Shrink);
}

void Canvas::printCell(std::string_view text, Overflow overflow)
{
    // Text beyond the last tab stop is dropped, frame and all.
    if (m_tabIndex >= m_tabs.count()) {
        ++m_tabIndex;
        return;
    }
    const Cell current = cell(m_tabIndex++);
    // Drawn before the text, as the shade would cover it. Lines set for the whole row win over the
    // stop's own.
    drawCellFrame(current, m_rowLines.value_or(current.stop->lines));
    // Margins count hundredths of an inch: 5 on a cell 1 inch wide leaves 0.9 inch for text.
    const double margin = current.stop->margin / 100.0;
    const double room = current.width - 2 * margin;
    const auto widthIn = [this](std::string_view part) { return widthOf(part); };
    std::string_view fitted = text;
    std::optional<ReportFont> unshrunk;
    if (overflow == Overflow::Cut) {
        fitted = cutToWidth(text, room, widthIn);
    } else if (widthOf(text) > room) {
        const ReportFont smaller = fontFitting(text, room);
        // A cell with no room for any size of it (a hidden column) holds no text, as a cut one would.
        if (smaller.size > 0) {
            unshrunk = m_font;
            setFont(smaller);
        } else {
            fitted = {};
        }
    }
    const double width = widthOf(fitted);
    // Left is also what Block falls back to, as a cell does not spread its words.
    double x = current.left + margin;
    if (current.stop->justify == Justify::Right)
        x = current.left + current.width - margin - width;
    else if (current.stop->justify == Justify::Center)
        x = current.left + (current.width - width) / 2;
    drawText(x, y(), fitted, width);
    if (unshrunk)
        setFont(*unshrunk);
    // The position ends at the cell's right edge, not at the end of its text.
    m_x = current.left + current.width;
}

// Returns m_font itself when the text fits and otherwise a copy differing only in size, which
// callers compare with or take a size of 0 from. The trials measure fonts of their own, so the
// canvas's state is untouched.
ReportFont Canvas::fontFitting(std::string_view text, double room) const
{
    if (widthOf(text) <= room)
        return m_font;
    const QString shown = text::toQString(text);
    ReportFont smaller = m_font;
    smaller.size = shrunkFontSize(m_font.size, room, [&](double size) {
        ReportFont trial = m_font;
        trial.size = size;
        return measureText(toQFont(trial), shown);
    });
    return smaller;
}

// Where right-justified text of the cell ends, for lining up text printed outside it.
double Canvas::cellTextRight(int index) const
{
    const Cell frame = cell(index);
    return frame.left + frame.width - frame.stop->margin / 100.0;
}

void Canvas::drawCellFrame(const Cell &frame, BoxLine lines)
{
    const double left = frame.left;
    const double right = frame.left + frame.width;
    const double top = lineTop();
    const double bottom = lineBottom();
    // The shade goes first so that the lines lie on top of it. The fill carries its own brush, so
    // the current one stays valid in the list.
    if (frame.stop->shade > 0)
        out().add(op::FillRect{deviceRect(left, top, right, bottom),
            QBrush(shadeOf(m_shadeColor, std::clamp(frame.stop->shade, 0, 100)))});
    if (lines == BoxLine::None)
        return;
    emitPen();
    if (lines == BoxLine::All) {
        // A closed box, so that its corners join.
        emitNoBrush();
        out().add(op::Rect{deviceRect(left, top, right, bottom)});
        return;
    }
    if (hasLine(lines, BoxLine::Left))
        out().add(op::Line{QLineF(device(left, top), device(left, bottom))});
    if (hasLine(lines, BoxLine::Right))
        out().add(op::Line{QLineF(device(right, top), device(right, bottom))});
    if (hasLine(lines, BoxLine::Top))
        out().add(op::Line{QLineF(device(left, top), device(right, top))});
    if (hasLine(lines, BoxLine::Bottom))
        out().add(op::Line{QLineF(device(left, bottom), device(right, bottom))});
}

// Lengthens the boxes of the last row by `room` and closes them there. It takes the line top as
// that row's bottom, so it belongs after newLine: at 4.0 with room 0.1, shades and side lines run
// from 4.0 to 4.1, the rule lies at 4.1, and the line top returns to 4.0.
void Canvas::closeTabBoxesBelowText(double room)
{
    const double rowBottom = lineTop();
    const double closingLine = rowBottom + room;
    for (int i = 0; i < m_tabs.count(); ++i) {
        const Cell current = cell(i);
        const double right = current.left + current.width;
        if (current.stop->shade > 0)
            out().add(op::FillRect{deviceRect(current.left, rowBottom, right, closingLine),
                QBrush(shadeOf(m_shadeColor, std::clamp(current.stop->shade, 0, 100)))});
        emitPen();
        if (hasLine(current.stop->lines, BoxLine::Left))
            out().add(op::Line{QLineF(device(current.left, rowBottom), device(current.left, closingLine))});
        if (hasLine(current.stop->lines, BoxLine::Right))
            out().add(op::Line{QLineF(device(right, rowBottom), device(right, closingLine))});
    }
    // closeTabBoxes draws at the line top, so that is moved down for the call and put back after
    // it.
    setLineTop(closingLine);
    closeTabBoxes();
    setLineTop(rowBottom);
}

void Canvas::closeTabBoxes()
{
    if (m_tabs.isEmpty())
        return;
    // Absolute stops may lie in any order or overlap, so the first and last cells need not be the
    // outermost.
    double left = cell(0).left;
    double right = left;
    for (int i = 0; i < m_tabs.count(); ++i) {
        const Cell current = cell(i);
        left = std::min(left, current.left);
        right = std::max(right, current.left + current.width);
    }
    Pen rule = m_pen;
    rule.width = RuleWidth;
    rule.style = PenStyle::Solid;
    out().add(op::SetPen{toQPen(rule), false});
    out().add(op::Line{QLineF(device(left, lineTop()), device(right, lineTop()))});
    // The list now holds the rule's pen rather than m_pen, so the next line has to set its own
    // again.
    m_emitted->pen = false;
}

// Memo buffers

struct MemoWrap
{
    // The width and font that the lines were broken for; a wrap is reused only while both are the
    // same.
    double width = 0;
    ReportFont font;
    std::vector<WrappedLine> lines;
};

// Keeps the last wrap in the memo, so that counting lines and then printing them breaks the text
// once. The text is not compared here, so the memo has to drop its wrap when its text changes. The
// whole font is compared, so a new colour alone wraps again.
std::shared_ptr<const MemoWrap> Canvas::wrapMemo(const MemoBuffer &memo) const
{
    const double width = memo.printEnd() - memo.printStart();
    const std::shared_ptr<const MemoWrap> &kept = memo.m_wrap;
    if (kept == nullptr || kept->width != width || !(kept->font == m_font)) {
        memo.m_wrap = std::make_shared<const MemoWrap>(MemoWrap{
            width, m_font, wrapText(memo.text(), width, [this](std::string_view part) { return widthOf(part); })});
    }
    return memo.m_wrap;
}

// Counts all lines of the memo, including those already printed.
int Canvas::memoLines(const MemoBuffer &memo) const
{
    return static_cast<int>(wrapMemo(memo)->lines.size());
}

// Prints the memo's next lines, turning pages as they fill. The memo itself remembers how far it
// got, so a later call goes on from there. A lineCount of 0 or less means the rest: of 10 lines
// with 4 printed, both 0 and 8 print 6.
void Canvas::printMemo(MemoBuffer &memo, int lineCount, MemoTabs tabs)
{
    // Held here: a page turned below may print another memo.
    const std::shared_ptr<const MemoWrap> wrap = wrapMemo(memo);
    const std::vector<WrappedLine> &lines = wrap->lines;
    const int available = std::max(0, static_cast<int>(lines.size()) - memo.linesPrinted());
    const int count = lineCount <= 0 ? available : std::min(lineCount, available);
    for (int i = 0; i < count; ++i) {
        // Page events cannot turn the page, so a memo in a header or footer prints on past the
        // section instead.
        if (linesLeft() < 1 && !m_inPageEvent)
            newPage();
        // Taken by the memo's own count and not by i, which starts at 0 on each call.
        const WrappedLine &line = lines.at(static_cast<std::size_t>(memo.linesPrinted()));
        if (tabs == MemoTabs::With) {
            for (int cellIndex = 0; cellIndex < m_tabs.count(); ++cellIndex) {
                const Cell frame = cell(cellIndex);
                drawCellFrame(frame, frame.stop->lines);
            }
        }
        // Block lines spread to both edges, except the last line of a paragraph.
        const Justify justify =
            (memo.justify() == Justify::Block && line.endsParagraph) ? Justify::Left : memo.justify();
        printJustified(line.text, memo.printStart(), memo.printEnd(), justify);
        memo.skipLines(1);
        newLine();
    }
}

// Pen, brush and shapes

void Canvas::setPen(const Pen &pen)
{
    m_pen = pen;
    m_emitted->pen = false;
}

void Canvas::setPenWidthHundredths(double hundredths)
{
    // Converts to printer dots: 2 hundredths of an inch become 0.02 * 96 = 1.92 dots.
    m_pen.width = hundredths / 100.0 * PenDotsPerInch;
    m_emitted->pen = false;
}

void Canvas::setBrush(const Brush &brush)
{
    m_brush = brush;
    m_emitted->brush = false;
}

// Written only ahead of a line or shape that needs it; the Xor flag goes along because a QPen
// cannot carry it.
void Canvas::emitPen()
{
    if (!m_emitted->pen) {
        out().add(op::SetPen{toQPen(m_pen), m_pen.mode == PenMode::Xor});
        m_emitted->pen = true;
    }
}

void Canvas::emitBrush()
{
    if (!m_emitted->brush) {
        out().add(op::SetBrush{toQBrush(m_brush)});
        m_emitted->brush = true;
    }
}

void Canvas::emitNoBrush()
{
    out().add(op::SetBrush{QBrush(Qt::NoBrush)});
    // m_brush is unchanged but no longer what the list has, so the next filled shape must write it
    // again.
    m_emitted->brush = false;
}

// A pen's stroke lies half on each side of the edge. For InsideFrame the box shrinks by that half,
// so the stroke's outer side meets the given box: a pen of 4 dots is 25 units wide and moves each
// edge in by 12.5.
QRectF Canvas::shapeRect(double x1, double y1, double x2, double y2) const
{
    QRectF rect = deviceRect(x1, y1, x2, y2);
    if (m_pen.style == PenStyle::InsideFrame) {
        const double half = deviceWidth(m_pen.width) / 2;
        rect.adjust(half, half, -half, -half);
    }
    return rect;
}

void Canvas::moveTo(double x, double y)
{
    // This position belongs to lineTo alone and is separate from the text position m_x.
    m_penPosition = QPointF(x, y);
}

void Canvas::lineTo(double x, double y)
{
    line(m_penPosition.x(), m_penPosition.y(), x, y);
    m_penPosition = QPointF(x, y);
}

void Canvas::line(double x1, double y1, double x2, double y2)
{
    emitPen();
    out().add(op::Line{QLineF(device(x1, y1), device(x2, y2))});
}

void Canvas::rectangle(double x1, double y1, double x2, double y2)
{
    emitPen();
    emitBrush();
    out().add(op::Rect{shapeRect(x1, y1, x2, y2)});
}

void Canvas::fillRect(double x1, double y1, double x2, double y2)
{
    // Draws no outline, and takes the brush with it without marking it as the list's current one.
    out().add(op::FillRect{deviceRect(x1, y1, x2, y2), toQBrush(m_brush)});
}

void Canvas::roundRect(double x1, double y1, double x2, double y2, double cornerWidth, double cornerHeight)
{
    emitPen();
    emitBrush();
    out().add(op::RoundRect{shapeRect(x1, y1, x2, y2), device(cornerWidth), device(cornerHeight)});
}

void Canvas::ellipse(double x1, double y1, double x2, double y2)
{
    emitPen();
    emitBrush();
    out().add(op::Ellipse{shapeRect(x1, y1, x2, y2)});
}

// Shared by arc, chord and pie. The two points need not lie on the curve: only their directions
// from the centre of the box count, and the arc runs counter-clockwise from the first to the
// second.
void Canvas::addArc(op::ArcKind kind, const QRectF &inches, QPointF start, QPointF end)
{
    emitPen();
    // A plain arc encloses nothing, so it needs no brush.
    if (kind != op::ArcKind::Arc)
        emitBrush();
    const QRectF rect = shapeRect(inches.left(), inches.top(), inches.right(), inches.bottom());
    const auto [from, span] = arcAngles(rect, device(start.x(), start.y()), device(end.x(), end.y()));
    out().add(op::Arc{kind, rect, from, span});
}

// The first two points are corners of the ellipse's box, the third is where the arc starts and the
// fourth where it ends; chord and pie take them the same way.
void Canvas::arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    addArc(op::ArcKind::Arc, QRectF(QPointF(x1, y1), QPointF(x2, y2)), {x3, y3}, {x4, y4});
}

void Canvas::chord(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    addArc(op::ArcKind::Chord, QRectF(QPointF(x1, y1), QPointF(x2, y2)), {x3, y3}, {x4, y4});
}

void Canvas::pie(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    addArc(op::ArcKind::Pie, QRectF(QPointF(x1, y1), QPointF(x2, y2)), {x3, y3}, {x4, y4});
}

// Stays open and unfilled, whereas polygon below also uses the brush.
void Canvas::polyline(const std::vector<QPointF> &points)
{
    QPolygonF polygon;
    for (const QPointF &point : points)
        polygon << device(point.x(), point.y());
    emitPen();
    out().add(op::Polyline{polygon});
}

void Canvas::polygon(const std::vector<QPointF> &points)
{
    QPolygonF polygon;
    for (const QPointF &point : points)
        polygon << device(point.x(), point.y());
    emitPen();
    emitBrush();
    out().add(op::Polygon{polygon});
}

void Canvas::setClip(double x1, double y1, double x2, double y2)
{
    // Kept beside the operation in the list, so that startPage can repeat the clip on later pages
    // and saveGraphics can store it.
    m_clip = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
    // A clip alone draws nothing.
    target().add(op::SetClip{deviceRect(x1, y1, x2, y2)});
}

void Canvas::clearClip()
{
    m_clip.reset();
    target().add(op::SetClip{std::nullopt});
}

// Saves pen, brush, font and clip. The text background, tabs and position are not part of it.
void Canvas::saveGraphics()
{
    m_graphicsStack.push_back({m_pen, m_brush, m_font, m_clip});
}

void Canvas::restoreGraphics()
{
    assert(!m_graphicsStack.empty() && "restoreGraphics without saveGraphics");
    if (m_graphicsStack.empty())
        return;
    // A copy, since pop_back destroys the entry that back() refers to.
    const GraphicsState state = m_graphicsStack.back();
    m_graphicsStack.pop_back();
    setPen(state.pen);
    setBrush(state.brush);
    setFont(state.font);
    if (state.clip)
        setClip(state.clip->left(), state.clip->top(), state.clip->right(), state.clip->bottom());
    else if (m_clip)
        clearClip();
}

// Returns the tools to their defaults, but leaves the clip, the tabs and the saved stacks alone.
void Canvas::resetDrawingTools()
{
    setPen(Pen());
    setBrush(Brush());
    setFont(ReportFont());
    setTextBackground(TextBackground::Transparent);
}

// Images

void Canvas::stretchImage(const QImage &image, const QRectF &inches, TransparentColor transparent)
{
    if (!isDrawablePictureBox(inches))
        return;
    // A box with its corners swapped is put upright here, so the picture is never mirrored by it.
    const QRectF target = deviceRect(inches.left(), inches.top(), inches.right(), inches.bottom());
    out().add(op::Image{target,
        PageImage(transparent == TransparentColor::FromTopLeftPixel ? withTopLeftTransparent(image)
                                                                    : bilevelOrAsItIs(image))});
}

// Scales the picture evenly to the largest size that fits the box, sets it at the top left, and
// returns the space it takes. A picture of 300 x 200 pixels in a box of 3 x 3 inches gets the
// scale 0.01 and covers 3 x 2. A null picture gives an empty rectangle at that corner.
QRectF Canvas::printImageFitted(const QImage &image, const QRectF &box)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return QRectF(box.topLeft(), QSizeF(0, 0));
    const double scale = std::min(box.width() / image.width(), box.height() / image.height());
    const QRectF placed(box.topLeft(), QSizeF(image.width() * scale, image.height() * scale));
    stretchImage(image, placed);
    return placed;
}

// Reduces a picture to the pixels its printed size can show, at least one each way; one already
// within them on both sides is returned as it is. At 300 dots per inch, 3000 x 2000 pixels shown
// on 2 x 1 inches become 600 x 300. The proportions follow the printed box, not the picture.
QImage resampleForPrint(const QImage &image, const QSizeF &inches, double dotsPerInch)
{
    const QSize target(std::max(1, static_cast<int>(std::lround(inches.width() * dotsPerInch))),
        std::max(1, static_cast<int>(std::lround(inches.height() * dotsPerInch))));
    if (image.isNull() || (image.width() <= target.width() && image.height() <= target.height()))
        return image;
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Sub-drawing

void Canvas::paint(const std::function<void(QPainter &)> &draw)
{
    auto picture = std::make_shared<QPicture>();
    {
        // The painter has to end before the picture is used, which the inner block ensures.
        QPainter painter(picture.get());
        draw(painter);
    }
    out().add(op::Picture{std::move(picture)});
}

// Recordings nest: drawing goes to the one begun last until its endRecording. It starts with no
// tools, so those needed are written into it again and it can be replayed by itself.
void Canvas::beginRecording()
{
    m_recordings.push_back(std::make_unique<DisplayList>());
    *m_emitted = {};
}

std::shared_ptr<const DisplayList> Canvas::endRecording()
{
    assert(!m_recordings.empty() && "endRecording without beginRecording");
    if (m_recordings.empty())
        return std::make_shared<DisplayList>();
    // Moved out before the entry is popped. The flags are then cleared because they describe the
    // recording, not the list that drawing returns to.
    std::shared_ptr<const DisplayList> recording = std::move(m_recordings.back());
    m_recordings.pop_back();
    *m_emitted = {};
    return recording;
}

void Canvas::replay(const std::shared_ptr<const DisplayList> &recording, double dx, double dy)
{
    // The recording is shared, not copied, so one can be placed many times, each shifted by its
    // own offset in inches.
    out().add(op::Replay{recording, device(dx, dy)});
}

// Bar code

void Canvas::printCode39(std::string_view text, double x, double top)
{
    // Bar positions count from the symbol's left edge, so x is added to each. The bars are filled
    // black whatever the current brush is.
    const std::vector<Bar> bars = code39Bars(code39Symbols(text));
    for (const Bar &bar : bars)
        out().add(op::FillRect{
            deviceRect(x + bar.left, top, x + bar.left + bar.width, top + Code39BarHeight), QBrush(Qt::black)});
    const double symbolWidth = bars.empty() ? 0.0 : bars.back().left + bars.back().width;
    // Puts the text's baseline one ascent below the bars, so its top meets their lower edge. This
    // moves the current row, and the text is centred under the symbol in the current font.
    setY(top + Code39BarHeight + fontAscent());
    printCenter(text, x + symbolWidth / 2);
}

} // namespace report
