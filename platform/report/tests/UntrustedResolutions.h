// Pictures whose resolution pair no scanner, fax or camera writes, as users' files have carried
// them, for the tests of every printout that prints pictures: each counts as having no resolution
// and prints in the shape of its pixels, inside its box, on a page every PDF reader can read.
#pragma once

#include "PdfReadBack.h"
#include "ScannedPages.h"

#include <QSizeF>

#include <gtest/gtest.h>

#include <string>

namespace untrustedresolutions {

struct UntrustedResolution
{
    const char *name;
    const char *file; // in the report tests' pictures
    double aspect; // its pixels' width over their height
    std::string bytes() const { return scannedpages::pictureFile(file); }
};

inline const UntrustedResolution untrustedResolutions[] = {
    // A blank fax page of 1728 x 2200 pixels at (2^32 - 1) x 1/(2^32 - 1) dpi.
    {"FaxMaxByMin", "fax-resolution-max-by-min.tif", 1728.0 / 2200},
    // The page at 1e-6 x 1e6 dpi.
    {"FaxTinyByHuge", "fax-resolution-tiny-by-huge.tif", 1728.0 / 2200},
    // 640 x 480 pixels whose pHYs is 2^31 : 1.
    {"PngPhysOfTwoToTheThirtyFirst", "png-phys-2e31-to-1.png", 640.0 / 480},
    // 96 x 64 pixels whose JFIF density is 1 : 65535.
    {"JpegDensityOneBy65535", "jpeg-density-1-by-65535.jpg", 96.0 / 64},
};

inline std::string rowName(const testing::TestParamInfo<UntrustedResolution> &row)
{
    return row.param.name;
}

// The picture as pdfimages lists it printed in the shape of its pixels and no larger than `box`,
// within what pdfimages' whole pixels an inch allow (half of one, of a dozen for a small picture
// drawn large).
inline void expectPixelsShape(const UntrustedResolution &picture, const readback::ListedImage &listed, QSizeF box)
{
    const QSizeF inches = listed.inches;
    ASSERT_FALSE(inches.isEmpty());
    EXPECT_NEAR(inches.width() / inches.height(), picture.aspect, picture.aspect * 0.015)
        << inches.width() << " x " << inches.height() << " in";
    const double pixelsPerInch = listed.pixels.width() / inches.width();
    const double slack = pixelsPerInch / (pixelsPerInch - 0.5);
    EXPECT_LE(inches.width(), box.width() * slack);
    EXPECT_LE(inches.height(), box.height() * slack);
}

} // namespace untrustedresolutions
