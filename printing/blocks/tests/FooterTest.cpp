// The standard page footer on real claims: its texts, and the bar code the user options ask for,
// centred between the margins with the bottom of its bars 0.35 in below the bottom margin.
#include "BlocksFixture.h"

#include <testcases/TestCases.h>

#include "printing/ReportBlocks.h"

#include <core/ProgInfo.h>
#include <text/Encoding.h>

#include <QImage>

#include <optional>

namespace blockstest {
namespace {

constexpr double ScanDpi = 300.0;
constexpr double PixelTolerance = 2.5 / ScanDpi; // inches
// Bottom margin 0.5: the first footer line and the bars' bottom at 11 - 0.5 + 0.35.
constexpr double FooterBaseline = 10.85;
constexpr double BarHeight = 0.125;

struct BarExtent
{
    double left;
    double right;
};

struct FooterCase
{
    const char *name;
    int claimId;
    std::vector<std::string> options;
    // A symbol character is 0.15 in wide with a 0.01 in gap after it; the symbol carries start
    // and stop characters and ends on a bar: n symbols span n * 0.16 - 0.01 in, centred on 4.25.
    std::optional<BarExtent> bars;
    const char *barcodeText; // printed under the bars; nullptr without bars
};

const FooterCase footerCases[] = {
    // "CLM-2024-17": 11 plain symbols + 2 = 13, 2.07 in wide.
    {"claimname", 1, {"Barcode-Use=TRUE"}, BarExtent{4.25 - 1.035, 4.25 + 1.035}, "CLM-2024-17"},
    // "FL-100200": 9 + 2 = 11, 1.75 in.
    {"policynumber", 1, {"Barcode-Use=TRUE", "Barcode-FieldName=1"}, BarExtent{4.25 - 0.875, 4.25 + 0.875},
        "FL-100200"},
    // "F0017": 5 + 2 = 7, 1.11 in.
    {"claimnumber", 1, {"Barcode-Use=true", "Barcode-FieldName=0"}, BarExtent{4.25 - 0.555, 4.25 + 0.555}, "F0017"},
    // "Lot 4/b": lower-case letters and "/" take two symbols each: 1+2+2+1+1+2+2 + 2 = 13, 2.07 in.
    {"shiftedcharacters", 4, {"Barcode-Use=TRUE", "Barcode-FieldName=7"}, BarExtent{4.25 - 1.035, 4.25 + 1.035},
        "Lot 4/b"},
    // "Café-2" has no Code 39 form: the footer prints without bars instead of failing.
    {"noncodable", 2, {"Barcode-Use=TRUE", "Barcode-FieldName=0"}, std::nullopt, nullptr},
    // Claim 2 has no claim name: an empty field prints no bars at all, not a start/stop symbol.
    {"emptyfield", 2, {"Barcode-Use=TRUE"}, std::nullopt, nullptr},
    {"barcodeoff", 1, {}, std::nullopt, nullptr},
};

class FooterTest : public BlocksFixture, public testcases::WithCase<FooterCase>
{
protected:
    void SetUp() override
    {
        BlocksFixture::SetUp();
        setUserOptions(GetParam().options);
        openClaim(GetParam().claimId);
    }

    static report::Document print()
    {
        return printPage([](report::Canvas &report) {
            printing::SetReportMargins(report, PageMargin, PageMargin, PageMargin, PageMargin);
            printing::PrintStandardFooter(report, "Page: 1", "History/" + core::GetVersionText());
        });
    }
};

bool isDark(QRgb pixel)
{
    return qGray(pixel) < 128;
}

// Dark pixels between the footer texts: the left texts end before 2 in, the page label starts
// after 7 in.
std::optional<BarExtent> barExtent(const QImage &page, double top, double bottom)
{
    std::optional<BarExtent> extent;
    for (int y = static_cast<int>(top * ScanDpi); y < static_cast<int>(bottom * ScanDpi); ++y) {
        for (int x = static_cast<int>(2.0 * ScanDpi); x < static_cast<int>(7.0 * ScanDpi); ++x) {
            if (!isDark(page.pixel(x, y)))
                continue;
            const double inches = x / ScanDpi;
            if (!extent)
                extent = BarExtent{inches, inches};
            extent->left = std::min(extent->left, inches);
            extent->right = std::max(extent->right, inches + 1 / ScanDpi);
        }
    }
    return extent;
}

CASE_TEST(FooterTest, PrintsTheTextsInTheirPlaces)
{
    const std::vector<PdfWord> words = pdfWords(writePdf(print(), GetParam().name));
    const PdfWord companyWord = findWord(words, text::toUtf8(core::GetCompanyName()));
    const PdfWord formWord = findWord(words, "History/" + core::GetVersionText());
    const PdfWord pageWord = findWord(words, "1");
    EXPECT_NEAR(companyWord.left, PageMargin + 0.01, 0.02);
    EXPECT_NEAR(formWord.left, PageMargin + 0.01, 0.02);
    // Both in 6 pt, one 0.1 in below the other.
    EXPECT_NEAR(formWord.bottom - companyWord.bottom, 0.1, 0.005);
    EXPECT_NEAR(pageWord.right, 8.5 - PageMargin - 0.01, 0.02);
    if (GetParam().barcodeText != nullptr) {
        const std::string barcodeText = GetParam().barcodeText;
        const PdfWord firstWord = findWord(words, barcodeText.substr(0, barcodeText.find(' ')));
        const PdfWord lastWord = findWord(words, barcodeText.substr(barcodeText.rfind(' ') + 1));
        EXPECT_NEAR((firstWord.left + lastWord.right) / 2, 4.25, 0.02);
        EXPECT_GT(firstWord.top, FooterBaseline - 0.01) << "the text lies under the bars";
    }
}

CASE_TEST(FooterTest, CentresTheBarsOnTheFirstFooterLine)
{
    const QImage page = report::renderToImage(print(), 0, ScanDpi).convertToFormat(QImage::Format_RGB32);
    const std::optional<BarExtent> bars = barExtent(page, FooterBaseline - BarHeight, FooterBaseline);
    ASSERT_EQ(bars.has_value(), GetParam().bars.has_value());
    if (!bars)
        return;
    EXPECT_NEAR(bars->left, GetParam().bars->left, PixelTolerance);
    EXPECT_NEAR(bars->right, GetParam().bars->right, PixelTolerance);
    // Nothing of the bars above their top edge.
    EXPECT_FALSE(barExtent(page, FooterBaseline - BarHeight - 0.05, FooterBaseline - BarHeight - 2 / ScanDpi));
}

INSTANTIATE_CASES(UserOptions, FooterTest, footerCases,
    [](const ::testing::TestParamInfo<FooterCase> &row) { return std::string(row.param.name); });

class FooterGoldenTest : public BlocksFixture
{
};

TEST_F(FooterGoldenTest, ImageMatchesTheGoldenPage)
{
    setUserOptions({"Barcode-Use=TRUE"});
    openClaim(1);
    expectGoldenPage(printPage([](report::Canvas &report) {
        printing::SetReportMargins(report, PageMargin, PageMargin, PageMargin, PageMargin);
        printing::PrintStandardFooter(report, "Page: 3", "Estimate/" + core::GetVersionText());
    }),
        "footer");
}

} // namespace
} // namespace blockstest
