// The images of form items as FORMITEM.DB keeps them: the base64 text of a whole BMP file (not API).
#pragma once

#include <QImage>

#include <string>
#include <string_view>

namespace engine {

// A null image when the text holds no bytes. Raises platform::DamagedInputError when the bytes do
// not load as a bitmap, a header announcing more pixels than the image reader's allocation limit
// among them.
QImage BitmapFromImageData(std::string_view imageData);
// REQUIRES: the image is not null.
std::string ImageDataFromBitmap(const QImage &bitmap);

} // namespace engine
