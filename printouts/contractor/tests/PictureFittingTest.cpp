// The cover page's picture fitting, read from the drawing operations of a printed page.
#include <testcases/TestCases.h>

#include <estimate/EstimateKit.h>

#include <report/Canvas.h>
#include <report/PageOperations.h>
#include <report/Report.h>

#include <QImage>

#include <gtest/gtest.h>

#include <optional>

namespace contractortest {

namespace {

using report::PageOperation;

struct FittingCase
{
    const char *name;
    int pixelsWide;
    int pixelsHigh;
    double width; // asked
    double height;
    std::optional<QRectF> drawn; // none: nothing drawn
};

constexpr double X = 1.0;
constexpr double Y = 2.0;

const FittingCase fittingCases[] = {
    {"BothSizesFillTheBox", 200, 100, 3, 4, QRectF(X, Y, 3, 4)},
    // 3 in wide at 2:1 is 1.5 in high.
    {"NoHeightFollowsTheWidth", 200, 100, 3, 0, QRectF(X, Y, 3, 1.5)},
    // 4 in high at 1:2 is 2 in wide, below the 6 in limit.
    {"NoWidthFollowsTheHeight", 100, 200, 0, 4, QRectF(X, Y, 2, 4)},
    // 2 in high at 4:1 would be 8 in wide: the height drops to 1.5 in, where the width is 6 in.
    {"AWideningPictureShrinksToSixInches", 400, 100, -1, 2, QRectF(X, Y, 6, 1.5)},
    {"APictureWithoutPixelsDrawsNothing", 0, 0, 3, 4, std::nullopt},
};

class PictureFittingTest : public testcases::TestWithCase<FittingCase>
{
};

CASE_TEST(PictureFittingTest, TheBoxDrawnFollowsTheSizesAsked)
{
    const FittingCase &row = GetParam();
    QImage picture;
    if (row.pixelsWide > 0) {
        picture = QImage(row.pixelsWide, row.pixelsHigh, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
    }
    report::ReportEvents events;
    events.print = [&](report::Canvas &report) {
        estimate::PrintBitmapFitted(report, picture, X, Y, row.width, row.height);
    };
    const report::Document document = report::generateReport(events);
    std::optional<QRectF> drawn;
    for (const PageOperation &operation : report::pageOperations(document, 0)) {
        if (operation.kind == PageOperation::Kind::Image)
            drawn = operation.rect;
    }
    ASSERT_EQ(drawn.has_value(), row.drawn.has_value());
    if (!drawn)
        return;
    EXPECT_NEAR(drawn->left(), row.drawn->left(), 1e-3);
    EXPECT_NEAR(drawn->top(), row.drawn->top(), 1e-3);
    EXPECT_NEAR(drawn->width(), row.drawn->width(), 1e-3);
    EXPECT_NEAR(drawn->height(), row.drawn->height(), 1e-3);
}

INSTANTIATE_CASES(Sizes, PictureFittingTest, fittingCases,
    [](const testing::TestParamInfo<FittingCase> &testInfo) { return std::string(testInfo.param.name); });

} // namespace

} // namespace contractortest
