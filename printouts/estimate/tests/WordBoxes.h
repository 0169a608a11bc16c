// Where the words of a printed PDF stand, as poppler reads them back (pdftotext -bbox): for checks
// of a text's place on the page rather than of its words alone.
#pragma once

#include <PdfReadBack.h>

#include <filesystem>
#include <string>
#include <vector>

namespace estimatetest {

// One word's box in points from the page's top-left corner.
struct WordBox
{
    int page = 0; // from 1
    std::string text;
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
};

inline double attributeOf(const std::string &element, const char *name)
{
    const std::string key = std::string(name) + "=\"";
    const std::size_t start = element.find(key) + key.size();
    return std::stod(element.substr(start, element.find('"', start) - start));
}

// Every word of every page, in poppler's reading order.
inline std::vector<WordBox> wordBoxes(const std::filesystem::path &pdf)
{
    const std::string xhtml = readback::commandOutput(QStringLiteral("pdftotext"),
        {QStringLiteral("-bbox"), QString::fromStdString(pdf.string()), QStringLiteral("-")});
    std::vector<WordBox> words;
    int page = 0;
    for (std::size_t at = 0;;) {
        const std::size_t pageAt = xhtml.find("<page ", at);
        const std::size_t wordAt = xhtml.find("<word ", at);
        if (wordAt == std::string::npos)
            break;
        if (pageAt < wordAt) {
            ++page;
            at = pageAt + 1;
            continue;
        }
        const std::size_t textAt = xhtml.find('>', wordAt) + 1;
        const std::size_t end = xhtml.find("</word>", textAt);
        const std::string element = xhtml.substr(wordAt, textAt - wordAt);
        words.push_back({page, xhtml.substr(textAt, end - textAt), attributeOf(element, "xMin"),
            attributeOf(element, "yMin"), attributeOf(element, "xMax"), attributeOf(element, "yMax")});
        at = end;
    }
    return words;
}

} // namespace estimatetest
