// What the attached and scanned documents print alike: the one-line policy header and pictures,
// every frame of a picture file fitted below it.
#pragma once

#include <report/Canvas.h>

#include <functional>
#include <string>
#include <string_view>

namespace documents {

// Each frame of the picture file in order (index from 0): a TIFF's pages, one for other pictures and
// for bytes that are no picture (printPicture names why it cannot print); none when the bytes are
// empty. Each is decoded only when printPicture prints it, so that a scan of many pages holds one
// decoded page at a time. A file whose pages end before it does (cut short) prints those it has,
// and a line on stderr names `document` and the page that cannot be read.
void forEachPictureFrame(
    const std::string &bytes, std::string_view document, const std::function<void(int index)> &print);

// "POLICY NUMBER: ", the claim's policy number and the description across the top margin; the
// margins then close in below it.
void printPolicyHeader(report::Canvas &report, std::string_view description);

// Frame `index` of the picture file fitted, its proportions kept (as its resolution and orientation
// make them), into the box from (left margin, top + 0.65 in) to 7.5 in across and 10 in down from
// the paper's edge: as wide or as high as that box holds it. It is decoded at the size it prints
// at, against what the page's pictures may decode; one that cannot print leaves the box empty and a
// line on stderr naming `document` (the attached or scanned document, as its form names it), the
// frame of several, and the reason.
void printPicture(report::Canvas &report, std::string_view bytes, int index, double top, std::string_view document);

// The margins of a picture page: 0.3 in all round above the printer's bottom border.
void setPicturePageMargins(report::Canvas &report);

} // namespace documents
