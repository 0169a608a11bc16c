// A block of text the canvas word-wraps between two edges, printed a number of lines at a time.
#pragma once

#include "report/Values.h"

#include <filesystem>
#include <memory>
#include <string>

namespace report {

// The text of a memo as a canvas wrapped it (see Canvas::memoLines).
struct MemoWrap;

class MemoBuffer
{
public:
    MemoBuffer() = default;
    explicit MemoBuffer(std::string text)
        : m_text(std::move(text))
    {
    }

    // Windows-1252 text; lines break at CR LF, LF or CR. A memo field's bytes go in as they are.
    void setText(std::string text);
    // Raises platform::FileError naming the file when it cannot be read.
    void loadFromFile(const std::filesystem::path &file);
    const std::string &text() const { return m_text; }
    void empty();
    bool isEmpty() const { return m_text.empty(); }

    Justify justify() const { return m_justify; }
    void setJustify(Justify justify) { m_justify = justify; }
    // The printed column, inches from the page's left edge.
    double printStart() const { return m_printStart; }
    double printEnd() const { return m_printEnd; }
    void setPrintStart(double x) { m_printStart = x; }
    void setPrintEnd(double x) { m_printEnd = x; }

    // Printing moves through the text; rewinding starts it over.
    int linesPrinted() const { return m_linesPrinted; }
    void rewind() { m_linesPrinted = 0; }
    void skipLines(int count) { m_linesPrinted += count; }

    // What it holds and how far it is printed; how a canvas last wrapped it is no part of it.
    bool operator==(const MemoBuffer &other) const
    {
        return m_text == other.m_text && m_justify == other.m_justify && m_printStart == other.m_printStart
            && m_printEnd == other.m_printEnd && m_linesPrinted == other.m_linesPrinted;
    }

private:
    friend class Canvas;

    std::string m_text;
    Justify m_justify = Justify::Left;
    double m_printStart = 0.0;
    double m_printEnd = 0.0;
    int m_linesPrinted = 0;
    // The text wrapped once for its column and font: a memo printed a page at a time counts and
    // prints its lines from it, and wrapping it again for every page cost the square of its length.
    mutable std::shared_ptr<const MemoWrap> m_wrap;
};

} // namespace report
