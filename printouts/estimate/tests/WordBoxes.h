// Where the words of a printed PDF stand, with their boxes in inches: the project's one reader of
// word positions, named here for the estimate tests.
#pragma once

#include <PdfWords.h>

namespace estimatetest {

using WordBox = readback::PdfWord;

// Every word of every page, in poppler's reading order.
inline std::vector<WordBox> wordBoxes(const std::filesystem::path &pdf)
{
    return readback::pdfWords(pdf);
}

} // namespace estimatetest
