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

} // namespace richtext
