#include "PageFit.h"

#include "Frames.h"
#include "Pictures.h"
#include "Rows.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace richtext {

namespace {

// Qt takes a paragraph's horizontal margins in device units and every other length in its layout
// pixels of 1/96 inch.
constexpr double LayoutPixelsPerInch = 96.0;
constexpr double DeviceUnitsPerLayoutPixel = 600.0 / LayoutPixelsPerInch;
constexpr double PointsPerLayoutPixel = 72.0 / 96.0;
constexpr double DeviceUnitsPerInch = 600.0;
constexpr double PointsPerInch = 72.0;
// A line's height as a share of its font's size, for a proportional spacing's bound.
constexpr double LineHeightPerFontSize = 1.2;

// A paragraph's indents leave its text at least a quarter of the width it is laid out in: one that
// reaches past it carried the text beyond the paper's edge, or broke it into a line a character.
constexpr double MostIndentShare = 0.75;
// The space before and after a paragraph and its line spacing take at most half a page together,
// so that no line takes a page of its own.
constexpr double MostSpacingShare = 0.5;
// A box's or a cell's edge, padding and line together, takes at most an eighth of the room on each
// side: three quarters are left to the text.
constexpr double MostEdgeShare = 0.125;
// A cell's padding takes at most a quarter of its column.
constexpr double MostPaddingShare = 0.25;
// Qt lays out a tab that reaches one of its paragraph's stops by going through every item of the
// paragraph after it (each tab one, each run of text another), finding each tab's font anew: a
// paragraph's tabs cost their number times its items, and a line wrapped past its stops reaches
// them again. Each row of a paragraph is laid out as a paragraph of its own (see Rows.h), so that
// its tabs cost only its own items. Up to this many tabs a paragraph's tabs cost no more than its
// text does (a row of a price list has a handful): only those past them grow faster than the text.
constexpr double TabsAsCheapAsText = 16;
// What the tabs past those may cost a document, in tabs times items: one paragraph of 190 tabs with
// nothing between them or 136 between words, or 16 paragraphs of 40 between words. Past it, a
// paragraph is laid out at the default stops, which cost nothing of the kind; its stops stay in the
// document.
constexpr double MostTabWork = 32768;

// The character a decimal stop aligns its number on.
constexpr QChar DecimalPoint = u'.';

// Beside a format whose lengths were kept within a page: the properties as read, and as kept.
constexpr int LengthsAsRead = QTextFormat::UserProperty + 100;
constexpr int LengthsAsKept = QTextFormat::UserProperty + 101;

QTextFormat restored(QTextFormat format)
{
    if (!format.hasProperty(LengthsAsKept))
        return format;
    const QVariantMap read = format.property(LengthsAsRead).toMap();
    const QVariantMap kept = format.property(LengthsAsKept).toMap();
    for (auto length = kept.begin(); length != kept.end(); ++length) {
        const int id = length.key().toInt();
        if (format.property(id) == length.value())
            format.setProperty(id, read.value(length.key()));
    }
    format.clearProperty(LengthsAsRead);
    format.clearProperty(LengthsAsKept);
    return format;
}

// `kept` with what of `read` it changed recorded beside it.
QTextFormat recorded(QTextFormat kept, const QTextFormat &read)
{
    if (kept == read)
        return kept;
    QVariantMap readLengths;
    QVariantMap keptLengths;
    const QMap<int, QVariant> keptProperties = kept.properties();
    for (auto property = keptProperties.begin(); property != keptProperties.end(); ++property) {
        if (read.property(property.key()) != property.value()) {
            readLengths.insert(QString::number(property.key()), read.property(property.key()));
            keptLengths.insert(QString::number(property.key()), property.value());
        }
    }
    if (!keptLengths.isEmpty()) {
        kept.setProperty(LengthsAsRead, readLengths);
        kept.setProperty(LengthsAsKept, keptLengths);
    }
    return kept;
}

double largestPointSize(const QTextBlock &block)
{
    double largest = block.charFormat().fontPointSize();
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
        largest = std::max(largest, fragment.fragment().charFormat().fontPointSize());
    return largest > 0 ? largest : block.document()->defaultFont().pointSizeF();
}

// The height a line spacing asks for, in layout pixels.
double lineSpacingPixels(const QTextBlock &block, const QTextBlockFormat &format)
{
    switch (format.lineHeightType()) {
    case QTextBlockFormat::MinimumHeight:
    case QTextBlockFormat::FixedHeight:
        return format.lineHeight();
    case QTextBlockFormat::ProportionalHeight:
        return format.lineHeight() / 100 * largestPointSize(block) / PointsPerLayoutPixel * LineHeightPerFontSize;
    default:
        return 0;
    }
}

void keepIndentsWithin(QTextBlockFormat &format, double width)
{
    double left = std::max(0.0, format.leftMargin());
    double right = std::max(0.0, format.rightMargin());
    double first = format.textIndent();
    const double most = width * MostIndentShare;
    const double indents = left + right + std::max(0.0, first);
    if (indents > most) {
        const double scale = most / indents;
        left *= scale;
        right *= scale;
        first = first > 0 ? first * scale : first;
    }
    // A first line further left than the body's edge is drawn outside it.
    first = std::max(first, -left);
    if (left == format.leftMargin() && right == format.rightMargin() && first == format.textIndent())
        return;
    format.setLeftMargin(left);
    format.setRightMargin(right);
    format.setTextIndent(first);
}

void keepSpacingWithin(const QTextBlock &block, QTextBlockFormat &format, double heightPixels)
{
    double before = std::max(0.0, format.topMargin());
    double after = std::max(0.0, format.bottomMargin());
    const double line = std::max(0.0, lineSpacingPixels(block, format));
    const double most = heightPixels * MostSpacingShare;
    const double spacing = before + after + line;
    const double scale = spacing > most ? most / spacing : 1.0;
    if (before == format.topMargin() && after == format.bottomMargin() && scale == 1.0)
        return;
    format.setTopMargin(before * scale);
    format.setBottomMargin(after * scale);
    if (scale < 1.0)
        format.setLineHeight(format.lineHeight() * scale, format.lineHeightType());
}

// A row a line break began is laid out as the line of its paragraph it was: the space before the
// paragraph and its first line's indent are its first row's, the space after it its last row's, and
// only the first row may be put on a new page.
void keepRowOfParagraph(const QTextBlock &block, QTextBlockFormat &format)
{
    if (isLineRow(block)) {
        format.setTopMargin(0);
        format.setTextIndent(0);
        format.clearProperty(QTextFormat::PageBreakPolicy);
    }
    if (isLineRow(block.next()))
        format.setBottomMargin(0);
}

void keepTabWorkWithin(const QTextBlock &block, QTextBlockFormat &format, TabWork &work)
{
    if (format.tabPositions().isEmpty())
        return;
    const double tabs = double(block.text().count(u'\t'));
    double items = tabs;
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
        ++items;
    const double cost = std::max(0.0, tabs - TabsAsCheapAsText) * items;
    if (work.spent + cost > MostTabWork) {
        format.setTabPositions({});
        ++work.paragraphsAtDefaultStops;
        return;
    }
    work.spent += cost;
}

// The text between two tabs of a line: its width and, where it holds a decimal point, its width
// up to the point's middle, in layout pixels.
struct TabSegment
{
    double width = 0;
    std::optional<double> toPoint;
};

// `block` cut at its tabs: the text before its first tab, then what follows each tab, measured in
// the fonts and on the device the document is laid out with.
std::vector<TabSegment> tabSegments(const QTextBlock &block)
{
    const QTextDocument *document = block.document();
    QPaintDevice *device = document->documentLayout()->paintDevice();
    const double devicePerPixel = device != nullptr ? device->logicalDpiY() / LayoutPixelsPerInch : 1.0;
    std::vector<TabSegment> segments(1);
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
        const QFont font = fragment.fragment().charFormat().font().resolve(document->defaultFont());
        const QFontMetricsF metrics = device != nullptr ? QFontMetricsF(font, device) : QFontMetricsF(font);
        const QString text = fragment.fragment().text();
        qsizetype start = 0;
        for (;;) {
            const qsizetype tab = text.indexOf(u'\t', start);
            const QString piece = text.mid(start, tab < 0 ? -1 : tab - start);
            TabSegment &segment = segments.back();
            if (const qsizetype point = piece.indexOf(DecimalPoint); point >= 0 && !segment.toPoint) {
                segment.toPoint = segment.width
                    + (metrics.horizontalAdvance(piece.left(point)) + metrics.horizontalAdvance(DecimalPoint) / 2)
                        / devicePerPixel;
            }
            segment.width += metrics.horizontalAdvance(piece) / devicePerPixel;
            if (tab < 0)
                break;
            segments.emplace_back();
            start = tab + 1;
        }
    }
    return segments;
}

// Whether the tab that reaches each of `stops` on the line of `block` is followed by a decimal
// point before the next tab, following the tabs along the line as Qt lays them out: each reaches
// the first stop in the list right of where the text before it ends, and sets its text at the
// stop's kind, or where it is when the stop leaves it no room. A stop no tab reaches has nothing.
std::vector<std::optional<bool>> pointsAtStops(const QTextBlock &block, const QList<QTextOption::Tab> &stops)
{
    std::vector<std::optional<bool>> points(std::size_t(stops.size()));
    const std::vector<TabSegment> segments = tabSegments(block);
    double x = segments.front().width;
    for (std::size_t tab = 1; tab < segments.size(); ++tab) {
        const auto reached = std::find_if(
            stops.begin(), stops.end(), [x](const QTextOption::Tab &stop) { return stop.position > x; });
        if (reached == stops.end())
            break;
        const TabSegment &segment = segments[tab];
        double start = reached->position;
        switch (reached->type) {
        case QTextOption::LeftTab:
            break;
        case QTextOption::RightTab:
            start -= segment.width;
            break;
        case QTextOption::CenterTab:
            start -= segment.width / 2;
            break;
        case QTextOption::DelimiterTab:
            start -= segment.toPoint.value_or(segment.width);
            points[std::size_t(reached - stops.begin())] = segment.toPoint.has_value();
            break;
        }
        x = std::max(start, x) + segment.width;
    }
    return points;
}

// A decimal stop aligns the point of the number its own tab brings; a number without one ends
// where its point would stand, at the stop. Qt looks for a decimal stop's point through the rest
// of the paragraph: a number without one took the point of a number at a later stop, drawing the
// two together, so each stop is told by the number that reaches it. A stop no tab of the line
// reaches (a wrapped line's) aligns on a point if one follows the first tab.
void keepDecimalStops(const QTextBlock &block, QList<QTextOption::Tab> &stops)
{
    const bool anyDecimal = std::any_of(
        stops.begin(), stops.end(), [](const QTextOption::Tab &stop) { return stop.type == QTextOption::DelimiterTab; });
    if (!anyDecimal)
        return;
    const std::vector<std::optional<bool>> points = pointsAtStops(block, stops);
    const QString text = block.text();
    const qsizetype firstTab = text.indexOf(u'\t');
    const bool pointFollows = firstTab >= 0 && text.indexOf(DecimalPoint, firstTab) >= 0;
    for (qsizetype stop = 0; stop < stops.size(); ++stop) {
        QTextOption::Tab &kept = stops[stop];
        if (kept.type != QTextOption::DelimiterTab)
            continue;
        const bool aligned = points[std::size_t(stop)].value_or(pointFollows);
        kept.type = aligned ? QTextOption::DelimiterTab : QTextOption::RightTab;
        kept.delimiter = aligned ? DecimalPoint : QChar();
    }
}

// RTF measures a paragraph's stops from the left margin; Qt's layout from where the line's text
// starts, its indent and, on a first line, the first line's indent. The stops are laid out as far
// to the left as the line starts: a row of a paragraph and a paragraph of one line have each tab
// where RTF puts it; the further lines of a paragraph whose first line is indented have theirs
// moved by that indent. A stop left of the line's start, or past the room, is none a tab reaches.
void keepTabsWithin(const QTextBlock &block, QTextBlockFormat &format, double widthPixels)
{
    if (!format.hasProperty(QTextFormat::TabPositions))
        return;
    const double lineStart = (format.leftMargin() + format.textIndent()) / DeviceUnitsPerLayoutPixel;
    const QList<QTextOption::Tab> read = format.tabPositions();
    QList<QTextOption::Tab> tabs = read;
    for (QTextOption::Tab &tab : tabs)
        tab.position = std::clamp(tab.position - lineStart, 0.0, widthPixels);
    keepDecimalStops(block, tabs);
    if (tabs != read)
        format.setTabPositions(tabs);
}

// The size of a character whose line would be taller than the room: a font of 1,638 points split
// its letters across pages and left the text after it nowhere to be seen. Nothing where the size is
// as it must be: a format is only set anew where its size changes.
std::optional<QTextCharFormat> keptFont(const QTextCharFormat &current, Room room)
{
    const QTextCharFormat read = asRead(current);
    if (!read.hasProperty(QTextFormat::FontPointSize))
        return std::nullopt;
    const double most = room.height / DeviceUnitsPerInch * PointsPerInch / LineHeightPerFontSize;
    const double size = std::min(read.fontPointSize(), most);
    if (current.fontPointSize() == size)
        return std::nullopt;
    QTextCharFormat format = read;
    format.setFontPointSize(size);
    return recorded(format, read).toCharFormat();
}

void keepFontsWithin(const QTextBlock &block, Room room)
{
    // The paragraph mark's size makes an empty paragraph's line.
    if (const std::optional<QTextCharFormat> mark = keptFont(block.charFormat(), room))
        QTextCursor(block).setBlockCharFormat(*mark);
    std::vector<std::pair<QTextFragment, QTextCharFormat>> changes;
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
        if (const std::optional<QTextCharFormat> kept = keptFont(fragment.fragment().charFormat(), room))
            changes.emplace_back(fragment.fragment(), *kept);
    }
    for (const auto &[run, kept] : changes) {
        QTextCursor cursor(block);
        cursor.setPosition(run.position());
        cursor.setPosition(run.position() + run.length(), QTextCursor::KeepAnchor);
        cursor.setCharFormat(kept);
    }
}

void keepBlockWithin(const QTextBlock &block, Room room, TabWork &work)
{
    keepFontsWithin(block, room);
    const QTextBlockFormat current = block.blockFormat();
    const QTextBlockFormat read = asRead(current);
    QTextBlockFormat format = read;
    keepRowOfParagraph(block, format);
    keepIndentsWithin(format, room.width);
    keepSpacingWithin(block, format, room.height / DeviceUnitsPerLayoutPixel);
    keepTabsWithin(block, format, room.width / DeviceUnitsPerLayoutPixel);
    keepTabWorkWithin(block, format, work);
    format = recorded(format, read).toBlockFormat();
    if (format != current)
        QTextCursor(block).setBlockFormat(format);
}

void keepFrameContentWithin(QTextFrame::iterator item, Room room, TabWork &work);

// A bordered run's box: its padding and line on each side within an eighth of the room.
void keepBoxWithin(QTextTable &box, Room room, TabWork &work)
{
    const QTextTableFormat currentFormat = box.format();
    const QTextTableFormat readFormat = asRead(currentFormat);
    QTextTableFormat format = readFormat;
    QTextTableCell cell = box.cellAt(0, 0);
    const QTextTableCellFormat currentCell = cell.format().toTableCellFormat();
    const QTextTableCellFormat readCell = asRead(currentCell);
    QTextTableCellFormat cellFormat = readCell;
    const double line = std::max(
        {cellFormat.topBorder(), cellFormat.leftBorder(), cellFormat.bottomBorder(), cellFormat.rightBorder(), 0.0});
    const double edge = format.cellPadding() + line;
    const double most = std::min(room.width, room.height) / DeviceUnitsPerLayoutPixel * MostEdgeShare;
    if (edge > most) {
        const double scale = most / edge;
        format.setCellPadding(format.cellPadding() * scale);
        cellFormat.setTopBorder(cellFormat.topBorder() * scale);
        cellFormat.setLeftBorder(cellFormat.leftBorder() * scale);
        cellFormat.setBottomBorder(cellFormat.bottomBorder() * scale);
        cellFormat.setRightBorder(cellFormat.rightBorder() * scale);
    }
    format = recorded(format, readFormat).toTableFormat();
    if (format != currentFormat)
        box.setFormat(format);
    cellFormat = recorded(cellFormat, readCell).toTableCellFormat();
    if (cellFormat != currentCell)
        cell.setFormat(cellFormat);
    const double inner = std::min(edge, most) * 2 * DeviceUnitsPerLayoutPixel;
    keepFrameContentWithin(cell.begin(), {std::max(1.0, room.width - inner), std::max(1.0, room.height - inner)}, work);
}

// The width no column may pass for `widths` to take `total` together: the widest give way first,
// to a common width, so that one column past the page leaves the narrow ones as they are.
double widestColumn(std::vector<double> widths, double total)
{
    std::sort(widths.begin(), widths.end());
    double used = 0;
    for (std::size_t column = 0; column < widths.size(); ++column) {
        const double common = (total - used) / double(widths.size() - column);
        if (widths[column] > common)
            return common;
        used += widths[column];
    }
    return widths.empty() ? total : widths.back();
}

// The width each of `count` columns lays its cells out in, in layout pixels, as Qt gives it: a
// fixed column its own, a column of a share of the table that share of the room, and the others
// alike what those leave (an even share of the room where they leave nothing).
std::vector<double> columnWidths(const QList<QTextLength> &columns, int count, double widthPixels)
{
    std::vector<double> widths(static_cast<std::size_t>(count), 0.0);
    double taken = 0;
    int others = 0;
    for (int column = 0; column < count; ++column) {
        const QTextLength length = column < columns.size() ? columns[column] : QTextLength();
        double &width = widths[static_cast<std::size_t>(column)];
        if (length.type() == QTextLength::FixedLength)
            width = length.rawValue();
        else if (length.type() == QTextLength::PercentageLength)
            width = widthPixels * std::clamp(length.rawValue(), 0.0, 100.0) / 100;
        else
            ++others;
        taken += width;
    }
    const double left = widthPixels - taken;
    const double other = left > 0 ? left / std::max(1, others) : widthPixels / std::max(1, count);
    for (int column = 0; column < count; ++column) {
        const QTextLength length = column < columns.size() ? columns[column] : QTextLength();
        if (length.type() == QTextLength::VariableLength)
            widths[static_cast<std::size_t>(column)] = other;
    }
    return widths;
}

bool holdsText(const QTextTable &table, int column)
{
    for (int row = 0; row < table.rows(); ++row) {
        const QTextTableCell cell = table.cellAt(row, column);
        if (cell.lastPosition() > cell.firstPosition())
            return true;
    }
    return false;
}

// A column of no width (a cell's right edge on or left of the one before it) shows nothing of its
// cells: one holding text takes an even share of the room, the widest columns narrowing for it.
void widenColumnsOfNoWidth(const QTextTable &table, QList<QTextLength> &columns, double widthPixels)
{
    const double share = widthPixels / std::max(1, table.columns());
    for (int column = 0; column < columns.size() && column < table.columns(); ++column) {
        const QTextLength &length = columns[column];
        if (length.type() == QTextLength::FixedLength && length.rawValue() <= 0 && holdsText(table, column))
            columns[column] = QTextLength(QTextLength::FixedLength, share);
    }
}

// A table no wider than the room, its widest columns narrowed; a cell's padding within a quarter of
// its column and an eighth of the room's height.
void keepTableWithin(QTextTable &table, Room room, TabWork &work)
{
    const QTextTableFormat current = table.format();
    const QTextTableFormat read = asRead(current);
    QTextTableFormat format = read;
    QList<QTextLength> columns = format.columnWidthConstraints();
    const double widthPixels = room.width / DeviceUnitsPerLayoutPixel;
    widenColumnsOfNoWidth(table, columns, widthPixels);
    std::vector<double> fixed;
    for (const QTextLength &column : columns) {
        if (column.type() == QTextLength::FixedLength)
            fixed.push_back(column.rawValue());
    }
    const double widest = widestColumn(fixed, widthPixels);
    double narrowest = widthPixels;
    for (QTextLength &column : columns) {
        if (column.type() != QTextLength::FixedLength)
            continue;
        if (column.rawValue() > widest)
            column = QTextLength(QTextLength::FixedLength, widest);
        if (column.rawValue() > 0)
            narrowest = std::min(narrowest, column.rawValue());
    }
    format.setColumnWidthConstraints(columns);
    const double padding = std::min(
        {format.cellPadding(), narrowest * MostPaddingShare, room.height / DeviceUnitsPerLayoutPixel * MostEdgeShare});
    if (padding != format.cellPadding())
        format.setCellPadding(padding);
    format = recorded(format, read).toTableFormat();
    if (format != current)
        table.setFormat(format);

    // A column wider than an even share of the room keeps its width: its cells' tab stops and
    // indents are the document's own.
    const std::vector<double> widths = columnWidths(columns, table.columns(), widthPixels);
    for (int row = 0; row < table.rows(); ++row) {
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (cell.row() != row || cell.column() != column)
                continue;
            const double width = widths[static_cast<std::size_t>(column)];
            const double inner = (width - 2 * padding) * DeviceUnitsPerLayoutPixel;
            keepFrameContentWithin(cell.begin(), {std::max(1.0, inner), room.height}, work);
        }
    }
}

void keepFrameContentWithin(QTextFrame::iterator item, Room room, TabWork &work)
{
    for (; !item.atEnd(); ++item) {
        QTextFrame *frame = item.currentFrame();
        if (frame == nullptr) {
            keepBlockWithin(item.currentBlock(), room, work);
            continue;
        }
        auto *table = qobject_cast<QTextTable *>(frame);
        if (table != nullptr && table->format().boolProperty(property::BorderBox))
            keepBoxWithin(*table, room, work);
        else if (table != nullptr)
            keepTableWithin(*table, room, work);
        else
            keepFrameContentWithin(frame->begin(), room, work);
    }
}

} // namespace

QTextBlockFormat asRead(const QTextBlockFormat &format)
{
    return restored(format).toBlockFormat();
}

QTextTableFormat asRead(const QTextTableFormat &format)
{
    return restored(format).toTableFormat();
}

QTextTableCellFormat asRead(const QTextTableCellFormat &format)
{
    return restored(format).toTableCellFormat();
}

QTextCharFormat asRead(const QTextCharFormat &format)
{
    return restored(format).toCharFormat();
}

QTextBlockFormat joinedRowsFormat(const QTextBlockFormat &firstRow, const QTextBlockFormat &lastRow)
{
    QTextBlockFormat kept = firstRow;
    kept.clearProperty(LengthsAsRead);
    kept.clearProperty(LengthsAsKept);
    kept.setBottomMargin(lastRow.bottomMargin());
    return recorded(kept, asRead(firstRow)).toBlockFormat();
}

void keepJoinedTabWorkWithin(const QTextBlock &paragraph)
{
    QTextBlockFormat kept = paragraph.blockFormat();
    const QTextBlockFormat read = asRead(kept);
    kept.clearProperty(LengthsAsRead);
    kept.clearProperty(LengthsAsKept);
    TabWork work;
    keepTabWorkWithin(paragraph, kept, work);
    if (work.paragraphsAtDefaultStops > 0)
        QTextCursor(paragraph).setBlockFormat(recorded(kept, read).toBlockFormat());
}

void keepLengthsWithin(QTextDocument &document, Room room, TabWork &tabWork)
{
    const OneEdit edit(document);
    keepFrameContentWithin(document.rootFrame()->begin(), room, tabWork);
}

} // namespace richtext
