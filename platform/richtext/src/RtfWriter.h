// Not API: the RTF writer. It writes what the reader reads, so that a document read, written and
// read again is the document it was: page geometry, the three areas, character and paragraph
// formats, bordered runs, tables, merge fields and pictures.
#pragma once

#include "Pictures.h"
#include "richtext/RichDocument.h"

#include <string>

class QTextDocument;

namespace richtext {

struct RtfSources
{
    const PageSetup &page;
    const QTextDocument &body;
    const QTextDocument &header;
    const QTextDocument &footer;
    const PictureList &pictures;
};

[[nodiscard]] std::string writeRtf(const RtfSources &document);

} // namespace richtext
