#include "report/Values.h"
#include "report/MemoBuffer.h"

#include "text/Errors.h"

#include <fstream>
#include <iterator>

namespace report {

TabSet &TabSet::add(double width, Justify justify, BoxLine lines, int margin, int shade)
{
    return add(TabStop{width, justify, margin, lines, shade, TabPosition::AfterPrevious, 0.0});
}

TabSet &TabSet::addAt(double position, double width, Justify justify, BoxLine lines, int margin, int shade)
{
    return add(TabStop{width, justify, margin, lines, shade, TabPosition::Absolute, position});
}

TabSet &TabSet::add(const TabStop &stop)
{
    m_stops.push_back(stop);
    return *this;
}

void MemoBuffer::setText(std::string text)
{
    m_text = std::move(text);
    m_linesPrinted = 0;
}

void MemoBuffer::loadFromFile(const std::filesystem::path &file)
{
    std::ifstream stream(file, std::ios::binary);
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

} // namespace report
