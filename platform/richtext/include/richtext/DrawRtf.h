// Rich text drawn into a rectangle of any painter, or measured: the text of a message box whose
// words are RTF (bold words, paragraphs). Text that is not RTF draws as plain text. Text without a
// face or colour of its own draws in the painter's font and pen colour.
#pragma once

#include <QFlags>
#include <QRect>

#include <string_view>

class QPainter;

namespace richtext {

// One byte of flags; other bits have no effect.
enum class DrawFlag : unsigned {
    AlignBottom = 0x01,
    MeasureOnly = 0x02,
    CenterHorizontally = 0x04,
    AlignRight = 0x10,
    CenterVertically = 0x40,
    WordWrap = 0x80,
};
Q_DECLARE_FLAGS(DrawFlags, DrawFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(DrawFlags)

// A zoom in percent counts only above 1 and up to 6400; any other draws at 100 %.
constexpr int MinimumZoomExclusive = 1;
constexpr int MaximumZoom = 6400;

// With MeasureOnly nothing is drawn and the result is the rectangle the text needs, at Rect's
// top-left corner. Otherwise the text is drawn into Rect (word-wrapped at its width with WordWrap;
// moved inside it by the alignment flags, at its top-left without them) and Rect is returned.
// Text is cp1252 when it is not RTF.
[[nodiscard]] QRect DrawRtf(QPainter &Canvas, const QRect &Rect, std::string_view Text, int Zoom, DrawFlags Flags);

} // namespace richtext
