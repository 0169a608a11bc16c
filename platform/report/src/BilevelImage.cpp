// The picture a page of black and white is read into and turned into: below the PNG and TIFF
// decoders and the picture files that call them, so that neither calls the other back.
#include "report/Bitmaps.h"

#include <cstring>

namespace report {

QImage bilevelImage(QSize size)
{
    QImage image(size, QImage::Format_Mono);
    if (image.isNull())
        return image;
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // The decoders write each row's pixels and leave the bits after them (libpng keeps what is there);
    // the PDF holds those bits, and a waiting page's copy all of its lines, to the end of their last
    // word (which QImage::fill leaves): none of it may be whatever the memory held before.
    std::memset(image.bits(), 0, static_cast<std::size_t>(image.sizeInBytes()));
    return image;
}

} // namespace report
