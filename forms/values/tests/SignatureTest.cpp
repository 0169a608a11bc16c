#include "ValuesFixture.h"

#include <engine/Base64.h>

#include <core/Misc_Funcs.h>

#include <QImage>

#include <sstream>

namespace valuestest {
namespace {

using SignatureTest = ValuesFixture;

QImage plainSignature()
{
    // Three pixels a row: 9 bytes, so each stored row carries 3 filler bytes.
    QImage image(3, 2, QImage::Format_BGR888);
    const QRgb colours[2][3] = {{qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(0, 0, 255)},
        {qRgb(10, 20, 30), qRgb(200, 100, 50), qRgb(255, 255, 255)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, colours[y][x]);
    return image;
}

QImage decoded(const std::string &base64)
{
    std::istringstream source(base64);
    std::ostringstream bytes;
    engine::Base64DecodeStream(source, bytes);
    const std::string bmp = bytes.str();
    return QImage::fromData(QByteArray(bmp.data(), static_cast<qsizetype>(bmp.size())), "BMP");
}

TEST_F(SignatureTest, TheStoredSignatureComesBackAsThePlainBitmap)
{
    // Stored scrambled, under names in another letter case than the field asks for.
    fs::create_directories(folder() / "GRAPHICS");
    const QImage plain = plainSignature();
    ASSERT_TRUE(core::ScrambleBitmap(plain).save(QString::fromStdString((folder() / "GRAPHICS" / "sg0.dat").string()), "BMP"));

    const Answer answer = ask("SIGNATURE");
    EXPECT_TRUE(answer.Found);
    ASSERT_FALSE(answer.Text.empty());
    EXPECT_EQ(answer.PText, answer.Text);
    const QImage image = decoded(answer.Text);
    ASSERT_EQ(image.size(), plain.size());
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            EXPECT_EQ(image.pixel(x, y), plain.pixel(x, y)) << x << ", " << y;
    // The mentor's file is another one, and missing here.
    EXPECT_EQ(ask("MENTORSIGNATURE").Text, "");
}

} // namespace
} // namespace valuestest
