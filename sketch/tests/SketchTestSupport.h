// What the sketch tests share: one QApplication for the binary (fonts and widgets need it), the
// checked-in files, drawing a surface into an image, and golden images.
#pragma once

#include <testcases/TestCases.h>

#include <sketch/SketchSurface.h>

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace sketchtest {

void ensureApplication();

std::filesystem::path testFile(const std::string &relativeName);
std::string fileText(const std::filesystem::path &file);

// The whole surface drawn on a white image of its size.
QImage drawnSurface(sketch::SketchSurface &surface);

// The image against tests/golden/<name>.png within a small tolerance; with UPDATE_GOLDEN=1 the
// image is written instead and the test skipped.
void expectGoldenImage(const QImage &image, const std::string &name);

// Pixels of exactly this colour inside the rectangle.
int countPixels(const QImage &image, const QColor &color, const QRect &area);
int countPixels(const QImage &image, const QColor &color);

class SketchTest : public testing::Test
{
protected:
    SketchTest() { ensureApplication(); }
};

template <typename Row> class SketchTestWithParam : public testcases::TestWithCase<Row>
{
protected:
    SketchTestWithParam() { ensureApplication(); }
};

} // namespace sketchtest
