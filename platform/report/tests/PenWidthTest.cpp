// Pen widths and dashes count the original's printer dots, 1/96 inch each: measured on the PDF,
// rendered back by poppler at ten pixels to the dot.
#include "ReportTestSupport.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cmath>

namespace report {
namespace {

using namespace testing_support;

constexpr double ScanDpi = 960.0;
// Anti-aliased edges may add or take a pixel on each side.
constexpr double ScanTolerance = 2.0 / ScanDpi; // inches
constexpr double LineY = 2.0; // inches from the top, where every case draws its horizontal stroke
constexpr double LineLeft = 1.0;
constexpr double LineRight = 4.0;

// A region of the page's PDF as poppler draws it, one pixel per 1/960 inch.
QImage scanPdf(const Document &document, const QRectF &inches)
{
    TemporaryFolder folder;
    const std::filesystem::path pdf = folder.path() / "pens.pdf";
    renderToPdf(document, pdf);
    const std::filesystem::path root = folder.path() / "scan";
    const auto pixels = [](double length) { return std::to_string(std::lround(length * ScanDpi)); };
    commandOutput("pdftoppm -r " + std::to_string(static_cast<int>(ScanDpi)) + " -gray -png -singlefile -x "
        + pixels(inches.left()) + " -y " + pixels(inches.top()) + " -W " + pixels(inches.width()) + " -H "
        + pixels(inches.height()) + " '" + pdf.string() + "' '" + root.string() + "'");
    return QImage(QString::fromStdString(root.string() + ".png"));
}

bool isDark(const QImage &scan, int x, int y)
{
    return qGray(scan.pixel(x, y)) < 128;
}

Document pageDrawnBy(void (*draw)(Canvas &))
{
    ReportEvents events;
    events.print = draw;
    return generateReport(events);
}

struct PenWidthCase
{
    const char *name;
    void (*draw)(Canvas &);
    double inches; // the stroke's thickness
};

const PenWidthCase penWidthCases[] = {
    // The default pen is one dot: 1/96 in, not the 1/600 in of a device unit.
    {"defaultpen", [](Canvas &canvas) { canvas.line(LineLeft, LineY, LineRight, LineY); }, 1.0 / 96},
    {"twodots",
        [](Canvas &canvas) {
            Pen pen;
            pen.width = 2;
            canvas.setPen(pen);
            canvas.line(LineLeft, LineY, LineRight, LineY);
        },
        2.0 / 96},
    {"hundredths",
        [](Canvas &canvas) {
            canvas.setPenWidthHundredths(5);
            canvas.line(LineLeft, LineY, LineRight, LineY);
        },
        0.05},
    // A cell's box line draws with the pen, the default one here.
    {"cellframe",
        [](Canvas &canvas) {
            canvas.setTabs(TabSet().addAt(LineLeft, LineRight - LineLeft, Justify::Left, BoxLine::Top));
            canvas.setLineTop(LineY);
            canvas.printTab("");
        },
        1.0 / 96},
    // The closing rule of a tab row is one dot whatever the pen.
    {"closingrule",
        [](Canvas &canvas) {
            Pen pen;
            pen.width = 10;
            canvas.setPen(pen);
            canvas.setTabs(TabSet().addAt(LineLeft, LineRight - LineLeft, Justify::Left));
            canvas.setLineTop(LineY);
            canvas.closeTabBoxes();
        },
        1.0 / 96},
};

class PenWidthTest : public testcases::TestWithCase<PenWidthCase>
{
};

CASE_TEST(PenWidthTest, StrokeIsAsThickAsItsDots)
{
    const QRectF region(2.0, LineY - 0.1, 0.2, 0.2);
    const QImage scan = scanPdf(pageDrawnBy(GetParam().draw), region);
    ASSERT_FALSE(scan.isNull());
    for (const int column : {0, scan.width() / 2, scan.width() - 1}) {
        int dark = 0;
        for (int row = 0; row < scan.height(); ++row)
            dark += isDark(scan, column, row) ? 1 : 0;
        EXPECT_NEAR(dark / ScanDpi, GetParam().inches, ScanTolerance) << "column " << column;
    }
}

INSTANTIATE_CASES(Pens, PenWidthTest, penWidthCases,
    [](const testing::TestParamInfo<PenWidthCase> &row) { return std::string(row.param.name); });

struct DashCase
{
    const char *name;
    PenStyle style;
    double dash; // inches: the first dash from the line's start ...
    double gap; // ... and the gap after it
};

// Dashes of 18 dots with gaps of 6, dots of 3 with gaps of 3, for a one-dot pen.
const DashCase dashCases[] = {
    {"dash", PenStyle::Dash, 18.0 / 96, 6.0 / 96},
    {"dot", PenStyle::Dot, 3.0 / 96, 3.0 / 96},
};

class DashTest : public testcases::TestWithCase<DashCase>
{
};

CASE_TEST(DashTest, DashesAndGapsCountDots)
{
    ReportEvents events;
    events.print = [style = GetParam().style](Canvas &canvas) {
        Pen pen;
        pen.style = style;
        canvas.setPen(pen);
        canvas.line(LineLeft, LineY, LineRight, LineY);
    };
    const QImage scan = scanPdf(generateReport(events), QRectF(LineLeft, LineY - 0.05, 0.5, 0.1));
    ASSERT_FALSE(scan.isNull());
    const int row = scan.height() / 2;
    int x = 0;
    const auto runOf = [&](bool dark) {
        const int start = x;
        while (x < scan.width() && isDark(scan, x, row) == dark)
            ++x;
        return (x - start) / ScanDpi;
    };
    EXPECT_NEAR(runOf(true), GetParam().dash, ScanTolerance);
    EXPECT_NEAR(runOf(false), GetParam().gap, ScanTolerance);
}

INSTANTIATE_CASES(Styles, DashTest, dashCases,
    [](const testing::TestParamInfo<DashCase> &row) { return std::string(row.param.name); });

} // namespace
} // namespace report
