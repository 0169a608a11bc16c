// The report canvas: what a print form draws its pages with. Positions are inches from the top-left
// corner of a Letter page; text is placed on a baseline y and measured against the 600-dpi output,
// so that line counts and page breaks come out the same on every output. Everything drawn is
// recorded into the pages of a Document; renderers turn that into PDF, images or a printer job.
#pragma once

#include "report/MemoBuffer.h"
#include "report/PictureBudget.h"
#include "report/Values.h"

#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QRectF>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace report {

class Document;
class DisplayList;
struct ReportEvents;
struct WrappedLine;
namespace op {
enum class ArcKind;
}

// Parts of the page the device cannot print on, in inches from each paper edge.
struct DeviceBorders
{
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

enum class MemoTabs { Without, With };
enum class TransparentColor { None, FromTopLeftPixel };
enum class LineHeightMethod { Font, Fixed };
// Room under the descenders of a row ruled under it (see Canvas::setRoomUnderText): 0.01 inch
// clear of a line one printer dot wide.
inline constexpr double RuledRowRoom = 0.015; // inches

class Canvas
{
public:
    // A canvas belongs to one report run (see Report.h); `events` outlive it.
    Canvas(const ReportEvents &events, DeviceBorders borders);
    ~Canvas();
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    // Page model
    double pageWidth() const { return LetterWidth; }
    double pageHeight() const { return LetterHeight; }
    double resolution() const { return DeviceDpi; }
    const DeviceBorders &deviceBorders() const { return m_borders; }
    int pageNumber() const { return m_pageNumber; }
    // Between the start of the report's output (its first page) and the end of its last page.
    bool isPrinting() const { return m_document != nullptr; }

    // Margins are distances from the paper edges; setting one also moves that edge of the section.
    void setMargins(double left, double top, double right, double bottom);
    void setMarginLeft(double inches);
    void setMarginTop(double inches);
    void setMarginRight(double inches);
    void setMarginBottom(double inches);
    double marginLeft() const { return m_margins.left; }
    double marginTop() const { return m_margins.top; }
    double marginRight() const { return m_margins.right; }
    double marginBottom() const { return m_margins.bottom; }

    // The section is the rectangle a body flows in, in page coordinates; it can leave the margins.
    void setSection(double left, double top, double right, double bottom);
    void resetSection();
    double sectionLeft() const { return m_section.left(); }
    double sectionTop() const { return m_section.top(); }
    double sectionRight() const { return m_section.right(); }
    double sectionBottom() const { return m_section.bottom(); }
    double sectionWidth() const { return m_section.width(); }
    double sectionHeight() const { return m_section.height(); }

    // Position: x, and y as the current line's baseline.
    double x() const { return m_x; }
    double y() const { return m_lineTop + m_ascent; }
    void setX(double x) { m_x = x; }
    void setY(double baseline) { m_lineTop = baseline - m_ascent; }
    void gotoXY(double x, double baseline);
    void home();
    void pushPosition();
    void popPosition();

    // Lines
    double lineHeight() const { return m_lineHeight; }
    void setLineHeight(double inches); // fixed until setLineHeightMethod(Font)
    void setLineHeightMethod(LineHeightMethod method);
    void adjustLine(); // takes the current font's line metrics for the current line
    // Room the font's line height (LineHeightMethod::Font) keeps under the font's descent, from
    // the current line on. A font's line spacing holds little or no leading: a row as tall as it
    // has its descenders on a line ruled under it (a heading's, a boxed total's).
    void setRoomUnderText(double inches);
    double roomUnderText() const { return m_roomUnderText; }
    // The current line only is `inches` taller, whatever its height's method: a totals row closed
    // by a rule under it keeps a negative figure's brackets, which reach as low as a descender, off
    // the rule. Call it before the row's cells are printed; the next line is as it would have been.
    void addRoomUnderLine(double inches);
    // The caller's line height method, to give it back.
    LineHeightMethod lineHeightMethod() const { return m_lineMethod; }
    double lineTop() const { return m_lineTop; }
    double lineBottom() const { return m_lineTop + m_lineHeight; }
    void setLineTop(double y) { m_lineTop = y; }
    void setLineBottom(double y) { m_lineTop = y - m_lineHeight; }
    void newLine();
    // Whole lines of the current height from the current line's top down to the section's bottom.
    [[nodiscard]] int linesLeft() const;
    // Ends the page (footer) and starts the next (new-page event, header); see ReportEvents. After
    // discardPagesFrom there is no page to end: the next page just starts.
    void newPage();

    // What the body has drawn so far: a count of the drawing put on the pages outside the page
    // events (new page, header, footer). A driver compares it around one print form's body to tell
    // a body that drew nothing, whose pages hold nothing but their header and footer.
    [[nodiscard]] std::uint64_t bodyDrawings() const { return m_bodyDrawings; }
    // Takes back the pages from `firstPage` (counted from 1) on, the current one included, as if
    // they had never been started: no footer closes them and the page count goes back to
    // firstPage - 1. Nothing may be drawn until newPage() starts the next page; a run that ends
    // here ends with the pages before `firstPage`. Raises platform::Error outside the run, from a
    // page event or for a page that is not there.
    void discardPagesFrom(int firstPage);

    // Text (Windows-1252)
    void print(std::string_view text); // at the current position, which moves on
    void printLeft(std::string_view text, double x);
    void printCenter(std::string_view text, double x);
    void printRight(std::string_view text, double x);
    void printXY(double x, double baseline, std::string_view text);
    void printJustified(std::string_view text, double left, double right, Justify justify);
    // Aligns the decimal point (or the end of a text without one) at x.
    void printAligned(std::string_view text, double x);
    // Prints text left-aligned at x, whole: text that would pass `right` prints in a smaller size of
    // the font, as a figure wider than its cell does, so that it stays clear of what stands there.
    // Nothing prints when no size of it fits.
    void printLeftWithin(std::string_view text, double x, double right);
    [[nodiscard]] double textWidth(std::string_view text) const;
    [[nodiscard]] double fontHeight() const; // ascent plus descent of the current font
    [[nodiscard]] double fontAscent() const;

    // Fonts
    const ReportFont &font() const { return m_font; }
    void setFont(const ReportFont &font);
    void setFont(const std::string &name, double size);
    void setBold(bool on);
    void setItalic(bool on);
    void setUnderline(bool on);
    void setStrikeOut(bool on);
    void setFontColor(const QColor &color);
    void setFontRotation(double degrees);
    void pushFont();
    void popFont();
    void saveFont(int number); // 1 to 7
    void restoreFont(int number);
    void setTextBackground(TextBackground mode, const QColor &color = Qt::white);
    TextBackground textBackground() const { return m_textBackground; }
    const QColor &textBackgroundColor() const { return m_textBackgroundColor; }

    // Tab cells
    void setTabs(const TabSet &tabs);
    void setTab(const TabStop &stop); // appends a stop
    void clearTabs();
    const TabSet &tabs() const { return m_tabs; }
    void saveTabs(int number); // 1 to 14
    void restoreTabs(int number);
    void pushTabs();
    void popTabs();
    void setTabShadeColor(const QColor &color) { m_shadeColor = color; }
    const QColor &tabShadeColor() const { return m_shadeColor; }
    // Prints into the next cell; each "\t" in the text moves on to a further cell. Text wider than
    // its cell less the cell's margins is cut from its end.
    void printTab(std::string_view text);
    // Prints a figure (an amount, a quantity, a count) into the next cell. A figure is never cut:
    // one wider than its cell less the cell's margins prints whole in a smaller size of the font.
    void printFigure(std::string_view figure);
    // Until the next line, every cell draws these box lines instead of its own.
    void overrideRowLines(BoxLine lines) { m_rowLines = lines; }
    // A line one printer dot wide along the tops of all cells of the current tab set, at the current line.
    void closeTabBoxes();
    // Closes the cells under the row just printed, `room` below the current line's top: the cells'
    // side lines and shades run on down to that line, so that the row keeps the room under its text
    // a row printed with setRoomUnderText keeps. The current line stays where it is: closing the
    // same row again draws the same line.
    void closeTabBoxesBelowText(double room);
    int currentTab() const { return m_tabIndex; }
    // Where the text of the current tab set's cell `index` (from 0) must end: the cell's right edge
    // less its margin.
    [[nodiscard]] double cellTextRight(int index) const;

    // Memo buffers
    [[nodiscard]] int memoLines(const MemoBuffer &memo) const;
    // Prints up to `lineCount` further lines (0: all that are left), each followed by a new line,
    // breaking to a new page when no line is left on this one.
    void printMemo(MemoBuffer &memo, int lineCount, MemoTabs tabs);

    // Pen, brush and shapes. Cell frames and shapes draw with the pen; its width counts printer
    // dots (Pen), or is given here in hundredths of an inch.
    const Pen &pen() const { return m_pen; }
    void setPen(const Pen &pen);
    void setPenWidthHundredths(double hundredths);
    const Brush &brush() const { return m_brush; }
    void setBrush(const Brush &brush);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void line(double x1, double y1, double x2, double y2);
    void rectangle(double x1, double y1, double x2, double y2);
    void fillRect(double x1, double y1, double x2, double y2);
    void roundRect(double x1, double y1, double x2, double y2, double cornerWidth, double cornerHeight);
    void ellipse(double x1, double y1, double x2, double y2);
    // Arcs run counter-clockwise from the ray through (x3, y3) to the ray through (x4, y4).
    void arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
    void chord(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
    void pie(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
    void polyline(const std::vector<QPointF> &points);
    void polygon(const std::vector<QPointF> &points);
    void setClip(double x1, double y1, double x2, double y2);
    void clearClip();
    // Inches, normalized; nullopt when nothing is clipped.
    const std::optional<QRectF> &clip() const { return m_clip; }
    void saveGraphics(); // pen, brush, font and clip
    void restoreGraphics();
    void resetDrawingTools();

    // Images
    // Nothing is drawn into a box of no size or one far off the page (of no finite size).
    void stretchImage(const QImage &image, const QRectF &inches, TransparentColor transparent = TransparentColor::None);
    // Keeps the aspect ratio inside the box, placed at its top-left corner; returns where it went.
    QRectF printImageFitted(const QImage &image, const QRectF &box);

    // What the pictures of stored documents drawn on this page have decoded, and may still.
    PixelBudget &pagePictures() { return m_pagePictures; }

    // Sub-drawing: `draw` paints in device units (1/600 inch) from the page's top-left corner. Its
    // fonts take pixel sizes in those units: 10 points is setPixelSize(600 * 10 / 72).
    void paint(const std::function<void(QPainter &)> &draw);
    // Everything drawn between begin and end goes into the returned list instead of the page.
    void beginRecording();
    [[nodiscard]] std::shared_ptr<const DisplayList> endRecording();
    void replay(const std::shared_ptr<const DisplayList> &recording, double dx, double dy);

    // Code 39 (full ASCII), bars from (x, top), human-readable text below in the current font.
    void printCode39(std::string_view text, double x, double top);
    // The bar height, and the width from the first bar to the last of the symbol printCode39 draws
    // for `text` (start and stop characters included): what a caller needs to centre it. nullopt
    // for a text with a character above 127, which full ASCII cannot hold.
    static constexpr double Code39BarHeight = 0.125; // inches
    static std::optional<double> code39Width(std::string_view text);

    // The report run's entry points (Report.cpp): the first page with its events, the last footer.
    void beginReport(Document &document);
    void endReport();

private:
    struct Margins
    {
        double left = 0, top = 0, right = 0, bottom = 0;
    };
    struct Position
    {
        double x, lineTop;
    };
    struct GraphicsState
    {
        Pen pen;
        Brush brush;
        ReportFont font;
        std::optional<QRectF> clip;
    };
    struct Cell
    {
        double left, width;
        const TabStop *stop;
    };
    struct Emitted;

    DisplayList &out();
    DisplayList &target();
    void startPage();
    void finishPage();
    void firePageEvent(const std::function<void(Canvas &)> &event);
    void fontChanged();
    void emitPen();
    void emitBrush();
    void emitNoBrush();
    void emitFont();
    double widthOf(std::string_view text) const;
    void drawText(double x, double baseline, std::string_view text, double width);
    void printBlock(std::string_view text, double left, double right);
    Cell cell(int index) const;
    enum class Overflow { Cut, Shrink };
    void printCell(std::string_view text, Overflow overflow);
    // The current font, or a smaller size of it in which text is no wider than `room`; size 0 when
    // no size fits.
    ReportFont fontFitting(std::string_view text, double room) const;
    void drawCellFrame(const Cell &frame, BoxLine lines);
    [[nodiscard]] std::shared_ptr<const MemoWrap> wrapMemo(const MemoBuffer &memo) const;
    QRectF shapeRect(double x1, double y1, double x2, double y2) const;
    void addArc(op::ArcKind kind, const QRectF &inches, QPointF start, QPointF end);

    const ReportEvents &m_events;
    DeviceBorders m_borders;
    Document *m_document = nullptr;
    std::unique_ptr<DisplayList> m_page;
    std::vector<std::unique_ptr<DisplayList>> m_recordings;
    std::unique_ptr<Emitted> m_emitted;
    int m_pageNumber = 0;
    bool m_inPageEvent = false;
    std::uint64_t m_bodyDrawings = 0;
    PixelBudget m_pagePictures;

    Margins m_margins;
    QRectF m_section;
    double m_x = 0;
    double m_lineTop = 0;
    double m_lineHeight = 0;
    double m_ascent = 0;
    LineHeightMethod m_lineMethod = LineHeightMethod::Font;
    double m_roomUnderText = 0;
    double m_roomUnderLine = 0;
    std::vector<Position> m_positions;

    ReportFont m_font;
    QFont m_qfont;
    std::vector<ReportFont> m_fontStack;
    std::array<std::optional<ReportFont>, 7> m_savedFonts;
    TextBackground m_textBackground = TextBackground::Transparent;
    QColor m_textBackgroundColor = Qt::white;

    TabSet m_tabs;
    std::vector<TabSet> m_tabStack;
    std::array<std::optional<TabSet>, 14> m_savedTabs;
    int m_tabIndex = 0;
    std::optional<BoxLine> m_rowLines;
    QColor m_shadeColor = Qt::black;

    Pen m_pen;
    Brush m_brush;
    std::optional<QRectF> m_clip;
    std::vector<GraphicsState> m_graphicsStack;
    QPointF m_penPosition;
};

// The 600-dpi device the canvas measures its text on; it lives as long as the application. Other
// text engines that lay out for a report (rich text) measure on it, so that their lines break as
// the canvas's do. REQUIRES: a QGuiApplication exists (raises platform::Error otherwise).
[[nodiscard]] QPaintDevice &measuringDevice();

// A photo reduced to what `dotsPerInch` needs at its printed size, so pages stay small.
[[nodiscard]] QImage resampleForPrint(const QImage &image, const QSizeF &inches, double dotsPerInch);

} // namespace report
