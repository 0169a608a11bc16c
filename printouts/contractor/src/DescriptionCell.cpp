/*
 * Turns a line item's text into memo buffers bounded by a left and a right print edge; notes take
 * the same path once their edges are drawn in.
 */
#include "DescriptionCell.h"

#include <algorithm>

namespace contractor {

namespace {

// Taken off both edges: a cell from 1.0 to 4.0 prints its notes from 1.2 to 3.8.
constexpr double DescriptionNotesInset = 0.2; // inches inside the description cell

} // namespace

std::string WithoutLineBreaks(std::string text)
{
    std::erase_if(text, [](char c) { return c == '\n' || c == '\v' || c == '\f' || c == '\r'; });
    return text;
}

report::MemoBuffer MemoBetween(const std::string &text, double left, double right)
{
    report::MemoBuffer memo(text);
    memo.setPrintStart(left);
    memo.setPrintEnd(right);
    return memo;
}

report::MemoBuffer NotesMemo(const std::string &text, double left, double right)
{
    return MemoBetween(text, left + DescriptionNotesInset, right - DescriptionNotesInset);
}

} // namespace contractor
