// Compares a one-page report with its checked-in golden PNG. Shared by every test binary that
// checks printed pages; setting the named environment variable to 1 rewrites the image instead.
#pragma once

#include "ImageDifference.h"

#include <report/Document.h>

#include <QImage>
#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace golden {

constexpr double GoldenDpi = 75.0;
// This share of the page may change (glyph rasterisation of another FreeType build).
constexpr double ChangedPixelShare = 0.002;

inline void expectGoldenPage(const report::Document &document, const std::filesystem::path &goldenFile,
                             const char *updateVariable)
{
    ASSERT_EQ(document.pageCount(), 1);
    const QImage actual = report::renderToImage(document, 0, GoldenDpi).convertToFormat(QImage::Format_RGB32);
    const QString golden = QString::fromStdString(goldenFile.string());
    if (qEnvironmentVariableIntValue(updateVariable) == 1) {
        ASSERT_TRUE(actual.save(golden, "PNG"));
        GTEST_SKIP() << "golden image written";
    }
    const QImage expected(golden);
    ASSERT_FALSE(expected.isNull()) << golden.toStdString() << " missing; see " << updateVariable;
    ASSERT_EQ(actual.size(), expected.size());
    EXPECT_LE(changedShare(actual, expected.convertToFormat(QImage::Format_RGB32)), ChangedPixelShare);
}

} // namespace golden
