// Not API: the RTF reader. It builds the body, header and footer documents with a cursor, as the
// RTF is read, and collects the page geometry and the pictures.
#pragma once

#include "Pictures.h"
#include "richtext/RichDocument.h"

#include <string_view>

class QTextDocument;

namespace richtext {

struct RtfTargets
{
    QTextDocument &body;
    QTextDocument &header;
    QTextDocument &footer;
    PictureList &pictures;
};

[[nodiscard]] bool isRtf(std::string_view bytes);

// REQUIRES: isRtf(bytes); the three documents are empty. `origin` names the bytes in stderr lines.
[[nodiscard]] PageSetup readRtf(std::string_view bytes, std::string_view origin, const RtfTargets &targets);

} // namespace richtext
