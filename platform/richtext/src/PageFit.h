// Not API: the lengths a document's paragraphs, boxes and tables take, kept within the body they are
// laid out in.
#pragma once

#include <QTextFormat>

class QTextBlock;
class QTextDocument;

namespace richtext {

// Device units of the room an area's text is laid out in.
struct Room
{
    double width = 0;
    double height = 0;
};

// What the tabs laid out at their stops cost the areas of one document so far (see PageFit.cpp):
// its header, footer and body share one bound.
struct TabWork
{
    double spent = 0;
    int paragraphsAtDefaultStops = 0;
};

// Keeps every length of `document` within `room`, changing only those past it: indents leave a
// paragraph's text on the paper, no line is taller than the room (its font's size), no
// paragraph's spacing takes more than half the room's height, a
// box's or a cell's edges at most an eighth of it, a table no more than its width; a row of a
// paragraph (see Rows.h) is spaced as the paragraph's line, and paragraphs whose tabs at their
// stops would take `tabWork` past what tabs may cost a document are laid out at the default stops.
// Each format changed keeps its lengths as read beside those it is laid out with (see asRead). Lays
// nothing out while it changes the formats: call it while the document has no page.
void keepLengthsWithin(QTextDocument &document, Room room, TabWork &tabWork);

// The format with the lengths it was read with, before they were kept within a page, for writing
// the document back as it was read; a length edited since is the edited one.
QTextBlockFormat asRead(const QTextBlockFormat &format);
QTextTableFormat asRead(const QTextTableFormat &format);
QTextTableCellFormat asRead(const QTextTableCellFormat &format);
QTextCharFormat asRead(const QTextCharFormat &format);

// The format of a paragraph whose rows (see Rows.h) are joined again: laid out as its first row,
// with its last row's space after it, and as read the paragraph's own, which neither row's
// layout may change.
QTextBlockFormat joinedRowsFormat(const QTextBlockFormat &firstRow, const QTextBlockFormat &lastRow);

// A paragraph whose rows were joined again lays its tabs out in one paragraph, at what they cost
// there: past what tabs may cost a document, it is laid out at the default stops, its own kept.
void keepJoinedTabWorkWithin(const QTextBlock &paragraph);

} // namespace richtext
