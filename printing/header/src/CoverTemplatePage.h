// Not API: the page a user's header template is laid out on where a cover draws it, shared by the
// cover's drawing and the editor's closing check, so that a template the editor lets close prints
// whole.
#pragma once

#include <richtext/RichDocument.h>

namespace printing {

// The header is centred on a band of this width, whatever the paper, and takes at most the inch
// the page keeps for it: the editor's own limit.
constexpr int HeaderBandTwips = 10440;
constexpr int HeaderRoomTwips = richtext::TwipsPerInch;

struct CoverTemplatePage
{
    int heightTwips = 0; // of the frame the template is drawn in
    bool cut = false; // its text runs past the inch: it prints cut at a line's end
};

// Lays `document` out on the page a cover draws it on and says how tall that is. The template's
// own page where its text fits it, no wider than the band: the side margins give way to the
// band, the right one first, so that the text keeps its place. Where its text does not fit, its
// top and bottom margins give way first, then a page shorter than an inch grows to its text,
// at most to the inch; text past the inch is cut there.
[[nodiscard]] CoverTemplatePage layOutForCover(richtext::RichDocument &document);

} // namespace printing
