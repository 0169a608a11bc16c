// Not API: the rows of a paragraph, lines a user ended with a line break (RTF's \line, what
// Shift+Enter types) to set out a price list or an address block at the paragraph's tab stops.
// Qt lays out a tab that reaches a stop by measuring all that follows it in its paragraph, up to
// the paragraph's next tab for a right or centred stop: in one paragraph, the rows' tabs cost the
// square of their number, and a right stop measured the next row's first column with its own and
// drew its text against the column before. Laid out, each row of a paragraph with tab stops is a
// paragraph of its own, marked as a row: it is written back, and edited, as the line it was.
#pragma once

#include <QTextFormat>

class QTextBlock;
class QTextDocument;

namespace richtext {

// bool, on a paragraph: it is a row that a line break began, the rest of the paragraph before it.
constexpr int LineRowProperty = QTextFormat::UserProperty + 8;

// Whether `block` goes on the paragraph before it after a line break.
[[nodiscard]] bool isLineRow(const QTextBlock &block);

// Lays the rows of every paragraph with tab stops and tabs out as paragraphs of their own, at a
// cost in proportion to the document. Call it while the document has no page: it lays nothing out.
void separateRows(QTextDocument &document);

// The rows joined again into their paragraphs by line breaks, for a user to edit the paragraph as
// written: laid out with the space after its last row, and written back with the paragraph's own
// properties as read (see joinedRowsFormat).
void joinRows(QTextDocument &document);

} // namespace richtext
