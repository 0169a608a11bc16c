// Not API: the frames rich text is built of, shared by the RTF reader and the editor. Qt's
// paragraphs have no borders: a bordered run of paragraphs is a one-cell table whose cell draws
// the sides the paragraphs ask for.
#pragma once

#include "richtext/RichDocument.h"

#include <QTextCursor>

class QTextTable;

namespace richtext {

// The documents' layout device draws 600 units to the inch; Qt's own layout pixels are 1/96 inch.
constexpr double DeviceUnitsPerTwip = 600.0 / TwipsPerInch;
constexpr double LayoutPixelsPerTwip = 96.0 / TwipsPerInch;

// Qt's text layout takes the horizontal margins of a paragraph in units of its device, and every
// other length (vertical spacing, line heights, tab stops, frame and table borders, padding and
// widths) in 1/96 inch, which it scales to the device itself.
inline double deviceUnits(int twips)
{
    return twips * DeviceUnitsPerTwip;
}

inline double layoutPixels(int twips)
{
    return twips * LayoutPixelsPerTwip;
}

// RTF's default tab stops lie every half inch from the left margin unless a document's \deftab
// says otherwise; Qt's every 80 layout pixels (60 points).
constexpr int DefaultTabTwips = 720;

// The distance between a document's default tab stops, in twips.
void setDefaultTabTwips(QTextDocument &document, int twips);
[[nodiscard]] int defaultTabTwips(const QTextDocument &document);

enum BorderSide : unsigned { TopSide = 1, LeftSide = 2, BottomSide = 4, RightSide = 8, AllSides = 15 };

// Inserts the box at the cursor, which moves into its cell. `sides` are BorderSide bits; a width
// thinner than a printer dot (none given) draws one dot.
QTextTable *insertBorderBox(QTextCursor &cursor, unsigned sides, int widthTwips, int paddingTwips);

// The border a box draws around its paragraphs.
ParagraphBorder borderOfBox(const QTextTable &box);

// A frame or table inserted at an empty block leaves that block before it: it is made to take no room.
void collapseBlock(QTextCursor &cursor);

// The cursor goes to the block after the frame, which Qt always keeps.
void leaveFrame(QTextCursor &cursor, QTextFrame &frame);

// Sets the run's font family.
void setFontFamily(QTextCharFormat &format, const QString &family);

// The edits made to a document while one is held are one edit. After each edit Qt places the
// cursors within the lines of their paragraph, which itemizes the whole paragraph, and finds the
// document's frames anew, over the whole document; within one edit it does both once, at its end.
// A document filled or changed run by run, table by table, so costs its size and not its square.
class OneEdit
{
public:
    explicit OneEdit(QTextDocument &document)
        : m_cursor(&document)
    {
        m_cursor.beginEditBlock();
    }
    ~OneEdit() { m_cursor.endEditBlock(); }
    OneEdit(const OneEdit &) = delete;
    OneEdit &operator=(const OneEdit &) = delete;

private:
    QTextCursor m_cursor;
};

} // namespace richtext
