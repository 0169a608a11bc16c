#include "Frames.h"

#include "Pictures.h"

#include <QTextTable>

#include <algorithm>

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

void collapseBlock(QTextCursor &cursor)
{
    QTextBlockFormat empty;
    empty.setLineHeight(0, QTextBlockFormat::FixedHeight);
    cursor.setBlockFormat(empty);
    QTextCharFormat tiny;
    tiny.setFontPointSize(1);
    cursor.setBlockCharFormat(tiny);
}

void leaveFrame(QTextCursor &cursor, QTextFrame &frame)
{
    cursor = frame.lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
}

} // namespace richtext
