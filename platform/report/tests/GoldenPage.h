// Compares a drawn image or a printed page with its checked-in golden PNG. The one comparison every
// test binary uses: with UPDATE_GOLDEN=1 in the environment it rewrites the image instead (look at
// the new image and read the diff before keeping it).
#pragma once

#include "ImageDifference.h"

#include <report/Document.h>

#include <QImage>
#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <filesystem>

namespace golden {

constexpr double GoldenDpi = 75.0;
// This share of the page may change (glyph rasterisation of another FreeType build).
constexpr double ChangedPixelShare = 0.002;
// One switch for every golden image of every module: a change to a shared block or the report
// engine moves pages of many modules at once.
constexpr const char *UpdateVariable = "UPDATE_GOLDEN";

// A second picture held against an image another test writes is compared even while updating:
// writing it would replace that test's golden image with this one's.
enum class Rewrite { OnUpdate, Never };

inline void expectGoldenImage(const QImage &image, const std::filesystem::path &goldenFile,
    double changedPixelShare = ChangedPixelShare, Rewrite rewrite = Rewrite::OnUpdate)
{
    const QImage actual = image.convertToFormat(QImage::Format_RGB32);
    const QString golden = QString::fromStdString(goldenFile.string());
    if (rewrite == Rewrite::OnUpdate && qEnvironmentVariableIntValue(UpdateVariable) == 1) {
        ASSERT_TRUE(actual.save(golden, "PNG"));
        GTEST_SKIP() << "golden image written";
    }
    const QImage expected(golden);
    ASSERT_FALSE(expected.isNull()) << golden.toStdString() << " missing; see " << UpdateVariable;
    ASSERT_EQ(actual.size(), expected.size());
    EXPECT_LE(changedShare(actual, expected.convertToFormat(QImage::Format_RGB32)), changedPixelShare);
}

// One page of a longer document.
inline void expectGoldenPage(const report::Document &document, int pageIndex, const std::filesystem::path &goldenFile,
    double changedPixelShare = ChangedPixelShare)
{
    ASSERT_LT(pageIndex, document.pageCount());
    expectGoldenImage(report::renderToImage(document, pageIndex, GoldenDpi), goldenFile, changedPixelShare);
}

// A document of exactly one page.
inline void expectGoldenPage(const report::Document &document, const std::filesystem::path &goldenFile,
    double changedPixelShare = ChangedPixelShare, Rewrite rewrite = Rewrite::OnUpdate)
{
    ASSERT_EQ(document.pageCount(), 1);
    expectGoldenImage(report::renderToImage(document, 0, GoldenDpi), goldenFile, changedPixelShare, rewrite);
}

} // namespace golden
