// The memos of a line item's description cell, which the contractor printouts set alike: the name
// as one paragraph across the cell, the notes inset from both of its edges.
#pragma once

#include <report/MemoBuffer.h>

#include <string>

namespace contractor {

// The text with every line feed, vertical tab, form feed and carriage return taken out.
std::string WithoutLineBreaks(std::string text);

// A memo printing between left and right (inches from the page's left edge).
report::MemoBuffer MemoBetween(const std::string &text, double left, double right);
// The notes of a line item whose description cell runs from left to right.
report::MemoBuffer NotesMemo(const std::string &text, double left, double right);

} // namespace contractor
