// Not API: the RTF writer. It writes what the reader reads, so that a document read, written and
// read again is the document it was: page geometry, the three areas, character and paragraph
// formats, bordered runs, tables, merge fields and pictures.
#pragma once

#include "Pictures.h"
#include "richtext/RichDocument.h"

#include <optional>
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

// Body paragraphs written with a border other than their own: those from position `from` to `to`.
struct BorderChange
{
    int from = 0;
    int to = 0;
    ParagraphBorder border;
};

[[nodiscard]] std::string writeRtf(
    const RtfSources &document, const std::optional<BorderChange> &borderChange = std::nullopt);

} // namespace richtext
