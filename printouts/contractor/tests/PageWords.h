// The words poppler finds on a printed page, each with its box in inches from the page's top-left
// corner: where a text starts and ends, to hold it against the lines drawn beside it.
#pragma once

#include <PdfReadBack.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace contractortest {

struct WordBox
{
    std::string text;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

inline std::string withoutEntities(std::string text)
{
    for (const auto &[entity, character] :
        {std::pair{"&quot;", "\""}, {"&apos;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
        const std::string from(entity);
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
            text.replace(at, from.size(), character);
    }
    return text;
}

// The words of one page (counted from 1), in pdftotext's reading order.
inline std::vector<WordBox> pageWords(const std::filesystem::path &pdf, int page)
{
    const std::string boxes = readback::commandOutput(QStringLiteral("pdftotext"),
        {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
            QString::number(page), QString::fromStdString(pdf.string()), QStringLiteral("-")});
    const std::regex word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    constexpr double pointsPerInch = 72;
    std::vector<WordBox> words;
    for (auto match = std::sregex_iterator(boxes.begin(), boxes.end(), word); match != std::sregex_iterator();
         ++match) {
        const std::smatch &m = *match;
        words.push_back({withoutEntities(m[5]), std::stod(m[1]) / pointsPerInch, std::stod(m[2]) / pointsPerInch,
            std::stod(m[3]) / pointsPerInch, std::stod(m[4]) / pointsPerInch});
    }
    return words;
}

// Every word of the page that reads exactly `text`.
inline std::vector<WordBox> wordsReading(const std::vector<WordBox> &words, const std::string &text)
{
    std::vector<WordBox> found;
    for (const WordBox &box : words) {
        if (box.text == text)
            found.push_back(box);
    }
    return found;
}

// The words on the line of `on` that lie between left and right, left to right.
inline std::vector<WordBox> wordsOnLine(const std::vector<WordBox> &words, const WordBox &on, double left, double right)
{
    constexpr double sameLine = 0.02; // inches between the tops of two words of one line
    std::vector<WordBox> line;
    for (const WordBox &box : words) {
        if (std::abs(box.top - on.top) < sameLine && box.left >= left && box.right <= right)
            line.push_back(box);
    }
    std::sort(line.begin(), line.end(), [](const WordBox &a, const WordBox &b) { return a.left < b.left; });
    return line;
}

} // namespace contractortest
