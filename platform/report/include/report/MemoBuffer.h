// A block of text the canvas word-wraps between two edges, printed a number of lines at a time.
#pragma once

#include "report/Values.h"

#include <filesystem>
#include <string>

namespace report {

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

    bool operator==(const MemoBuffer &) const = default;

private:
    std::string m_text;
    Justify m_justify = Justify::Left;
    double m_printStart = 0.0;
    double m_printEnd = 0.0;
    int m_linesPrinted = 0;
};

} // namespace report
