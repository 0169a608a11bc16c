// What the attached and scanned documents print alike: the one-line policy header and pictures,
// every frame of a picture file fitted below it.
#pragma once

#include <report/Canvas.h>

#include <QImage>

#include <functional>
#include <string>
#include <string_view>

namespace documents {

// Each frame of the picture file in order (index from 0), decoded only when its turn comes, so that
// a scan of many pages holds one decoded page at a time; none when the bytes are empty or no
// picture, and none after the first frame that cannot be read. `bytes` must outlive the call.
void forEachPictureFrame(const std::string &bytes, const std::function<void(const QImage &frame, int index)> &print);

// "POLICY NUMBER: ", the claim's policy number and the description across the top margin; the
// margins then close in below it.
void printPolicyHeader(report::Canvas &report, std::string_view description);

// The picture fitted, aspect kept, into the box from (left margin, top + 0.65 in) to the far corner
// its shape gives: as wide as 7.5 in or as high as 10 in from the paper's edge.
void printPicture(report::Canvas &report, const QImage &picture, double top);

// The margins of a picture page: 0.3 in all round above the printer's bottom border.
void setPicturePageMargins(report::Canvas &report);

} // namespace documents
