// The words poppler finds on a printed page, with their boxes in inches: the project's one reader
// of word positions, named here for the contractor tests.
#pragma once

#include <PdfWords.h>

namespace contractortest {

using WordBox = readback::PdfWord;
using readback::wordsOnLine;
using readback::wordsReading;

inline std::vector<WordBox> pageWords(const std::filesystem::path &pdf, int page)
{
    return readback::pdfWords(pdf, page);
}

} // namespace contractortest
