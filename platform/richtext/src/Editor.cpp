/*
 * Writes text, pictures, bordered paragraphs and two-column rows into one area of a RichDocument
 * through a cursor. Font, colour and tab settings are held back and reach the document with the
 * next text, picture or paragraph end. Borders and rows are tables the cursor enters; closing them
 * moves it to the block behind. Pictures go into the document's list, and the text refers to them
 * by index. The page is applied again in reformat, so that call belongs after the writing.
 */
#include "richtext/Editor.h"

#include "Frames.h"
#include "Pictures.h"
#include "RichDocumentPrivate.h"

#include <text/Encoding.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>

#include <cmath>

namespace richtext {

struct Editor::Private
{
    // This reference and the next point into the RichDocument, which must outlive the editor.
    RichDocument::Private &document;
    QTextDocument &area;
    QTextCursor cursor;
    QTextCharFormat characters;
    QList<QTextOption::Tab> tabs;
    QTextTable *borderBox = nullptr;
    QTextTable *row = nullptr;
    // True once the current paragraph has been given its format; ending a paragraph, changing
    // cell, or entering or leaving a frame clears it.
    bool paragraphStarted = false;

    Private(RichDocument::Private &data, QTextDocument &text, int position)
        : document(data)
        , area(text)
        , cursor(&text)
    {
        // The count includes the closing paragraph mark: "abc" counts 4 and its last cursor
        // position is 3, while an empty area allows 0.
        cursor.setPosition(std::clamp(position, 0, text.characterCount() - 1));
    }

    // The paragraph written to takes the stops in force.
    void applyParagraph()
    {
        // Starts from the block's present format so that its other settings survive. This runs on
        // every write, so stops changed in mid-paragraph apply to the whole paragraph.
        QTextBlockFormat format = cursor.blockFormat();
        format.setTabPositions(tabs);
        cursor.setBlockFormat(format);
        cursor.mergeBlockCharFormat(characters);
        paragraphStarted = true;
    }

    bool isUnwrittenParagraph() const { return !paragraphStarted && cursor.block().length() == 1; }

    // A frame inserted where nothing has been written yet would leave an empty line before it.
    void startFrame()
    {
        if (isUnwrittenParagraph())
            collapseBlock(cursor);
    }

    // The empty paragraph the last endParagraph() opened inside a frame belongs after it.
    void leave(QTextTable *&frame)
    {
        // The position test spares a cell's first paragraph: a cell left without text keeps its
        // one block.
        if (isUnwrittenParagraph() && cursor.position() > frame->cellAt(cursor).firstPosition())
            cursor.deletePreviousChar();
        leaveFrame(cursor, *frame);
        frame = nullptr;
        paragraphStarted = false;
    }
};

Editor::Editor(RichDocument &document, TextArea area, int position)
    : d(std::make_unique<Private>(*document.d, document.d->area(area), position))
{
}

Editor::~Editor() = default;

void Editor::setFont(const std::string &name, double points)
{
    setFontFamily(d->characters, text::toQString(name));
    d->characters.setFontPointSize(points);
    // Bold, italic, underline and strikeout do not carry over from the previous font; the text
    // colour does.
    d->characters.setFontWeight(QFont::Normal);
    d->characters.setFontItalic(false);
    d->characters.setFontUnderline(false);
    d->characters.setFontStrikeOut(false);
}

void Editor::setTextColor(const QColor &color)
{
    d->characters.setForeground(color);
}

void Editor::setTabStops(const std::vector<int> &twips)
{
    d->tabs.clear();
    for (const int position : twips)
        d->tabs.append(QTextOption::Tab(layoutPixels(position), QTextOption::LeftTab));
}

void Editor::setParagraphBorders(ParagraphBorders borders, int widthTwips)
{
    // An open box is closed first, so repeating the same setting starts a separate box.
    if (d->borderBox != nullptr)
        d->leave(d->borderBox);
    if (borders == ParagraphBorders::Off)
        return;
    d->startFrame();
    d->borderBox = insertBorderBox(d->cursor, AllSides, widthTwips, 0);
    d->paragraphStarted = false;
}

void Editor::insertText(std::string_view text)
{
    d->applyParagraph();
    d->cursor.insertText(text::toQString(text), d->characters);
}

void Editor::endParagraph()
{
    // Applied here too, so that a paragraph without text still gets its tab stops and font.
    d->applyParagraph();
    d->cursor.insertBlock();
    d->paragraphStarted = false;
}

void Editor::beginTableRow(int leftShare, int rightShare)
{
    d->startFrame();
    // Shares of 1 and 3 give 25 and 75 percent; the lower limit of 1 avoids dividing by zero when
    // both are 0.
    const double total = std::max(1, leftShare + rightShare);
    QTextTableFormat format;
    format.setBorder(0);
    format.setCellSpacing(0);
    format.setCellPadding(0);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 100.0 * leftShare / total),
        QTextLength(QTextLength::PercentageLength, 100.0 * rightShare / total)});
    d->row = d->cursor.insertTable(1, 2, format);
    d->cursor = d->row->cellAt(0, 0).firstCursorPosition();
    d->paragraphStarted = false;
}

void Editor::nextCell()
{
    if (d->row == nullptr)
        return;
    d->cursor = d->row->cellAt(0, 1).firstCursorPosition();
    d->paragraphStarted = false;
}

void Editor::endTableRow()
{
    if (d->row != nullptr)
        d->leave(d->row);
}

void Editor::insertPicture(const QImage &image, double widthInches, double heightInches)
{
    d->applyParagraph();
    // Kept as PNG: the form the document is written back in.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    d->document.pictures->push_back(
        Picture{image, nullptr, "pngblip", std::string(png.constData(), static_cast<std::size_t>(png.size()))});
    QTextCharFormat format = d->characters;
    format.setObjectType(PictureObjectType);
    // The picture was appended just above, so its index is the list's size less one.
    format.setProperty(property::Picture, static_cast<int>(d->document.pictures->size()) - 1);
    format.setProperty(property::PictureWidthTwips, static_cast<int>(std::lround(widthInches * TwipsPerInch)));
    format.setProperty(property::PictureHeightTwips, static_cast<int>(std::lround(heightInches * TwipsPerInch)));
    d->cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

void Editor::resetAttributes()
{
    d->characters = QTextCharFormat();
    d->tabs.clear();
    // Also leaves an open border box; an open table row stays open.
    setParagraphBorders(ParagraphBorders::Off, 0);
}

void Editor::reformat()
{
    d->area.markContentsDirty(0, d->area.characterCount());
    d->document.applyPage();
    (void)d->area.documentLayout()->documentSize();
}

} // namespace richtext
