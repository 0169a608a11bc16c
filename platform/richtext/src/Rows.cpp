#include "Rows.h"

#include "Frames.h"
#include "PageFit.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace richtext {

namespace {

bool hasRowsAtStops(const QTextBlock &block)
{
    if (asRead(block.blockFormat()).tabPositions().isEmpty())
        return false;
    const QString text = block.text();
    return text.contains(QChar::LineSeparator) && text.contains(u'\t');
}

} // namespace

bool isLineRow(const QTextBlock &block)
{
    return block.isValid() && block.blockFormat().boolProperty(LineRowProperty);
}

void separateRows(QTextDocument &document)
{
    std::vector<int> lineBreaks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!hasRowsAtStops(block))
            continue;
        const QString text = block.text();
        for (qsizetype at = text.indexOf(QChar::LineSeparator); at >= 0;
             at = text.indexOf(QChar::LineSeparator, at + 1))
            lineBreaks.push_back(block.position() + static_cast<int>(at));
    }
    if (lineBreaks.empty())
        return;
    const OneEdit edit(document);
    QTextCursor cursor(&document);
    // From the end: the paragraph before a break is still the one it was read as, and the
    // positions before it stay as they were found. The break is selected and replaced, not
    // deleted as a character: finding the position after a character makes Qt analyse its whole
    // paragraph anew, which for every break of a paragraph cost the square of its rows.
    for (auto lineBreak = lineBreaks.rbegin(); lineBreak != lineBreaks.rend(); ++lineBreak) {
        cursor.setPosition(*lineBreak);
        QTextBlockFormat row = cursor.blockFormat();
        row.setProperty(LineRowProperty, true);
        const QTextCharFormat mark = cursor.block().charFormat();
        cursor.setPosition(*lineBreak + 1, QTextCursor::KeepAnchor);
        cursor.insertBlock(row, mark);
    }
}

void joinRows(QTextDocument &document)
{
    struct Paragraph
    {
        int firstRowEnd = 0;
        std::vector<int> rowStarts;
        QTextBlockFormat lastRow;
    };
    std::vector<Paragraph> paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!isLineRow(block))
            continue;
        if (!isLineRow(block.previous()))
            paragraphs.push_back({block.position() - 1, {}, {}});
        paragraphs.back().rowStarts.push_back(block.position());
        paragraphs.back().lastRow = block.blockFormat();
    }
    if (paragraphs.empty())
        return;
    const OneEdit edit(document);
    QTextCursor cursor(&document);
    for (auto paragraph = paragraphs.rbegin(); paragraph != paragraphs.rend(); ++paragraph) {
        for (auto start = paragraph->rowStarts.rbegin(); start != paragraph->rowStarts.rend(); ++start) {
            cursor.setPosition(*start - 1);
            cursor.setPosition(*start, QTextCursor::KeepAnchor);
            cursor.insertText(QString(QChar::LineSeparator));
        }
        cursor.setPosition(paragraph->firstRowEnd);
        cursor.setBlockFormat(joinedRowsFormat(cursor.blockFormat(), paragraph->lastRow));
        keepJoinedTabWorkWithin(cursor.block());
    }
}

} // namespace richtext
