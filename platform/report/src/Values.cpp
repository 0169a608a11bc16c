/*
 * Builds tab sets, holds memo text and turns pen codes and brushes into the types drawing uses.
 * Both ways of adding a tab by its measures end in the add that takes a finished stop, so stops
 * keep the order of the calls. Every change of memo text here goes through setText, which also
 * clears the printing progress.
 */
#include "report/Values.h"
#include "report/MemoBuffer.h"

#include "text/Errors.h"

#include <fstream>
#include <iterator>

namespace report {

TabSet &TabSet::add(double width, Justify justify, BoxLine lines, double margin, int shade)
{
    // The position is 0.0 as a filler, the stop being placed after the one before it.
    return add(TabStop{width, justify, margin, lines, shade, TabPosition::AfterPrevious, 0.0});
}

TabSet &TabSet::addAt(double position, double width, Justify justify, BoxLine lines, double margin, int shade)
{
    return add(TabStop{width, justify, margin, lines, shade, TabPosition::Absolute, position});
}

TabSet &TabSet::add(const TabStop &stop)
{
    m_stops.push_back(stop);
    return *this;
}

PenStyle penStyleFromCode(int code)
{
    switch (code) {
    case 1:
        return PenStyle::Dash;
    case 2:
        return PenStyle::Dot;
    case 3:
        return PenStyle::DashDot;
    case 4:
        return PenStyle::DashDotDot;
    case 5:
        return PenStyle::Clear;
    case 6:
        return PenStyle::InsideFrame;
    // Code 0, negative codes and those above 6 all draw solid.
    default:
        return PenStyle::Solid;
    }
}

void MemoBuffer::setText(std::string text)
{
    m_text = std::move(text);
    // The line count and the wrap belong to the old text, so printing starts over with the new
    // one.
    m_linesPrinted = 0;
    m_wrap.reset();
}

void MemoBuffer::loadFromFile(const std::filesystem::path &file)
{
    std::ifstream stream(file, std::ios::binary);
    // Thrown before setText, so a file that cannot be opened leaves the old text in place.
    if (!stream)
        throw platform::FileError("Cannot read the memo file " + file.string());
    setText(std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()));
    if (stream.bad())
        throw platform::FileError("Cannot read the memo file " + file.string());
}

void MemoBuffer::empty()
{
    setText(std::string());
}

QBrush toQBrush(const Brush &brush)
{
    switch (brush.style) {
    case BrushStyle::Solid:
        return QBrush(brush.color);
    case BrushStyle::Clear:
        return QBrush(Qt::NoBrush);
    case BrushStyle::Horizontal:
        return QBrush(brush.color, Qt::HorPattern);
    case BrushStyle::Vertical:
        return QBrush(brush.color, Qt::VerPattern);
    case BrushStyle::ForwardDiagonal:
        return QBrush(brush.color, Qt::FDiagPattern);
    case BrushStyle::BackwardDiagonal:
        return QBrush(brush.color, Qt::BDiagPattern);
    case BrushStyle::Cross:
        return QBrush(brush.color, Qt::CrossPattern);
    case BrushStyle::DiagonalCross:
        return QBrush(brush.color, Qt::DiagCrossPattern);
    case BrushStyle::Pattern:
        // Without a pattern picture the brush falls back to its plain colour.
        return brush.pattern.isNull() ? QBrush(brush.color) : QBrush(brush.pattern);
    }
    return QBrush(brush.color);
}

} // namespace report
