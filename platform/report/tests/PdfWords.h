// Where the words of a printed PDF stand, as poppler reads them back (pdftotext -bbox): for checks
// of a text's place on the page rather than of its words alone. Shared by every test binary that
// measures written PDFs.
#pragma once

#include "PdfReadBack.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace readback {

inline constexpr double PointsPerInch = 72;

// One word's box in inches from its page's top-left corner (poppler reports points).
struct PdfWord
{
    int page = 0; // from 1
    std::string text;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

namespace detail {

inline std::string withoutEntities(std::string text)
{
    for (const auto &[entity, character] :
        {std::pair{"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
        const std::string from(entity);
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
            text.replace(at, from.size(), character);
    }
    return text;
}

inline double attributeOf(const std::string &element, const char *name)
{
    const std::string key = std::string(" ") + name + "=\"";
    const std::size_t start = element.find(key) + key.size();
    return std::stod(element.substr(start, element.find('"', start) - start));
}

} // namespace detail

// The words of one page (counted from 1), or of every page when `page` is 0, in poppler's reading
// order. std::regex is left out on purpose: it crawls under the sanitizers on pages of notes.
inline std::vector<PdfWord> pdfWords(const std::filesystem::path &pdf, int page = 0)
{
    QStringList arguments{QStringLiteral("-bbox")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    arguments << QString::fromStdString(pdf.string()) << QStringLiteral("-");
    const std::string xhtml = commandOutput(QStringLiteral("pdftotext"), arguments);
    std::vector<PdfWord> words;
    int onPage = page > 0 ? page - 1 : 0;
    for (std::size_t at = 0;;) {
        const std::size_t pageAt = xhtml.find("<page ", at);
        const std::size_t wordAt = xhtml.find("<word ", at);
        if (wordAt == std::string::npos)
            break;
        if (pageAt < wordAt) {
            ++onPage;
            at = pageAt + 1;
            continue;
        }
        const std::size_t textAt = xhtml.find('>', wordAt) + 1;
        const std::size_t end = xhtml.find("</word>", textAt);
        const std::string element = xhtml.substr(wordAt, textAt - wordAt);
        words.push_back({onPage, detail::withoutEntities(xhtml.substr(textAt, end - textAt)),
            detail::attributeOf(element, "xMin") / PointsPerInch, detail::attributeOf(element, "yMin") / PointsPerInch,
            detail::attributeOf(element, "xMax") / PointsPerInch,
            detail::attributeOf(element, "yMax") / PointsPerInch});
        at = end;
    }
    return words;
}

// Every word that reads exactly `text`.
inline std::vector<PdfWord> wordsReading(const std::vector<PdfWord> &words, const std::string &text)
{
    std::vector<PdfWord> found;
    for (const PdfWord &word : words) {
        if (word.text == text)
            found.push_back(word);
    }
    return found;
}

// The first word of `page` that reads exactly `text`; null when none does.
inline const PdfWord *firstWordReading(const std::vector<PdfWord> &words, int page, const std::string &text)
{
    const auto found = std::find_if(
        words.begin(), words.end(), [&](const PdfWord &word) { return word.page == page && word.text == text; });
    return found == words.end() ? nullptr : &*found;
}

// The words on the line of `on` that lie between left and right (inches), left to right.
inline std::vector<PdfWord> wordsOnLine(const std::vector<PdfWord> &words, const PdfWord &on, double left, double right)
{
    constexpr double sameLine = 0.02; // inches between the tops of two words of one line
    std::vector<PdfWord> line;
    for (const PdfWord &word : words) {
        if (word.page == on.page && std::abs(word.top - on.top) < sameLine && word.left >= left && word.right <= right)
            line.push_back(word);
    }
    std::sort(line.begin(), line.end(), [](const PdfWord &a, const PdfWord &b) { return a.left < b.left; });
    return line;
}

} // namespace readback
