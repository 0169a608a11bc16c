/*
 * Builds and reads the one-cell tables that stand for paragraph borders, and converts twips to
 * layout pixels and back for borders, padding and tab stops. A property set on the table at
 * insertion tells such a box from an ordinary table when a paragraph's border is looked up. The
 * cursor helpers shrink the empty block before a frame and step out behind it.
 */
#include "Frames.h"

#include "PageFit.h"
#include "Pictures.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace richtext {

QTextTable *insertBorderBox(QTextCursor &cursor, unsigned sides, int widthTwips, int paddingTwips)
{
    QTextTableFormat box;
    box.setBorderCollapse(true);
    box.setBorder(0);
    box.setCellSpacing(0);
    box.setCellPadding(layoutPixels(paddingTwips));
    box.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    box.setProperty(property::BorderBox, true);
    QTextTable *table = cursor.insertTable(1, 1, box);
    QTextTableCell cell = table->cellAt(0, 0);
    QTextTableCellFormat format = cell.format().toTableCellFormat();
    // One twip is 1/15 layout pixel: 30 twips give 2 pixels, while 10 would give 0.67 and are
    // raised to 1. The minimum applies to the sides asked for; the others get 0.
    const double width = std::max(1.0, layoutPixels(widthTwips));
    format.setTopBorder((sides & TopSide) != 0 ? width : 0);
    format.setLeftBorder((sides & LeftSide) != 0 ? width : 0);
    format.setBottomBorder((sides & BottomSide) != 0 ? width : 0);
    format.setRightBorder((sides & RightSide) != 0 ? width : 0);
    format.setBorderBrush(Qt::black);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    cell.setFormat(format);
    cursor = cell.firstCursorPosition();
    return table;
}

ParagraphBorder borderOfBox(const QTextTable &box)
{
    // As read: a box kept within a small page is the document's own all the same.
    const QTextTableCellFormat format = asRead(box.cellAt(0, 0).format().toTableCellFormat());
    const std::pair<double, ParagraphSide> sides[] = {{format.topBorder(), ParagraphSide::Top},
        {format.leftBorder(), ParagraphSide::Left}, {format.bottomBorder(), ParagraphSide::Bottom},
        {format.rightBorder(), ParagraphSide::Right}};
    ParagraphBorder border;
    double width = 0;
    for (const auto &[sideWidth, side] : sides) {
        if (sideWidth > 0) {
            border.sides |= side;
            // A ParagraphBorder holds one width for all its sides, so the widest is taken: sides
            // of 1 and 2 pixels give 2, which is 30 twips.
            width = std::max(width, sideWidth);
        }
    }
    if (!border.sides)
        return {};
    border.widthTwips = static_cast<int>(std::lround(width / LayoutPixelsPerTwip));
    border.spaceTwips = static_cast<int>(std::lround(asRead(box.format()).cellPadding() / LayoutPixelsPerTwip));
    return border;
}

ParagraphBorder paragraphBorder(const QTextBlock &block)
{
    // The innermost table counts: a paragraph in an ordinary table inside a box gets no border.
    const QTextTable *table = QTextCursor(block).currentTable();
    if (table == nullptr || !table->format().boolProperty(property::BorderBox))
        return {};
    return borderOfBox(*table);
}

void collapseBlock(QTextCursor &cursor)
{
    QTextBlockFormat empty;
    empty.setLineHeight(0, QTextBlockFormat::FixedHeight);
    // Replaces the whole block format, so margins and tab stops go as well.
    cursor.setBlockFormat(empty);
    QTextCharFormat tiny;
    tiny.setFontPointSize(1);
    cursor.setBlockCharFormat(tiny);
}

void setFontFamily(QTextCharFormat &format, const QString &family)
{
    format.setFontFamilies(QStringList{family});
    format.setProperty(property::FontFamilyKey, family);
}

void setDefaultTabTwips(QTextDocument &document, int twips)
{
    QTextOption option = document.defaultTextOption();
    option.setTabStopDistance(layoutPixels(twips));
    document.setDefaultTextOption(option);
}

int defaultTabTwips(const QTextDocument &document)
{
    return static_cast<int>(std::lround(document.defaultTextOption().tabStopDistance() / LayoutPixelsPerTwip));
}

void leaveFrame(QTextCursor &cursor, QTextFrame &frame)
{
    // From the frame's last position the next block is the first one outside it; from an earlier
    // paragraph the step could end inside the frame.
    cursor = frame.lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
}

} // namespace richtext
