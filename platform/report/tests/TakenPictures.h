// Pictures whose files say how they show beside their pixels, as a user's tools make them, for the
// tests of every printout that prints pictures: a standard-resolution fax page, a scanned page with
// the TIFF Orientation tag, and a phone's portrait photo (EXIF orientation 6). Each has a dark mark
// and light paper around it: where they print shows the picture was turned as its file says.
#pragma once

#include "CameraPhotos.h"
#include "ScannedPages.h"

#include <QImage>
#include <QPointF>
#include <QSizeF>

#include <gtest/gtest.h>

#include <string>

namespace takenpictures {

struct TakenPicture
{
    const char *name;
    std::string (*bytes)();
    double aspect; // width over height as it shows
    QPointF dark; // where its mark shows, in shares of its width and height
    QPointF light;
};

inline const TakenPicture takenPictures[] = {
    // 1728 x 1078 pixels at 204 x 98 dpi: 8.47 x 11 in, its block at the top left.
    {"StandardFax", [] { return scannedpages::pictureFile("fax-standard-204x98.tif"); }, 1728.0 / 2244, {0.17, 0.09},
        {0.87, 0.09}},
    // A Letter page stored standing with its block at the top left, tagged 6: turned a quarter to
    // the right it lies, 6600 x 5100, the block at the top right.
    {"TiffOrientationSix", [] { return scannedpages::pictureFile("g4-letter-orientation6.tif"); }, 6600.0 / 5100,
        {0.91, 0.16}, {0.6, 0.16}},
    // 1200 x 900 as the sensor lay, its dark quarter at the top left, tagged 6: it stands, 900 x 1200,
    // the dark quarter at the top right.
    {"PhonePortrait",
        [] {
            return cameraphotos::withOrientationTag(
                cameraphotos::encoded(cameraphotos::markedPhoto({1200, 900}), "JPEG"), 6);
        },
        0.75, {0.9, 0.1}, {0.1, 0.1}},
    // A phone's portrait photo as a user sent it: 1600 x 1200 as the sensor lay, tagged 6, a red
    // circle in its middle. It stands, 1200 x 1600, black at the top left and pale blue at the top right.
    {"PortraitPhotoExif6", [] { return scannedpages::pictureFile("photo-portrait-exif6.jpg"); }, 0.75, {0.05, 0.05},
        {0.95, 0.05}},
};

inline int greyAtShare(const QImage &image, QPointF share)
{
    return qGray(
        image.pixel(static_cast<int>(share.x() * image.width()), static_cast<int>(share.y() * image.height())));
}

// The picture printed as `image` turned as it was taken: its mark where the file's orientation puts
// it, whatever box it was stretched into.
inline void expectTurnedAsTaken(const TakenPicture &picture, const QImage &image)
{
    ASSERT_FALSE(image.isNull());
    EXPECT_LT(greyAtShare(image, picture.dark), 96);
    EXPECT_GT(greyAtShare(image, picture.light), 160);
}

// The picture printed at `inches` as `image` shows as it was taken: turned so, and at its proportions
// (within what pdfimages' whole pixels an inch allow).
inline void expectShownAsTaken(const TakenPicture &picture, const QImage &image, QSizeF inches)
{
    EXPECT_NEAR(inches.width() / inches.height(), picture.aspect, picture.aspect * 0.015)
        << inches.width() << " x " << inches.height() << " in";
    expectTurnedAsTaken(picture, image);
}

} // namespace takenpictures
