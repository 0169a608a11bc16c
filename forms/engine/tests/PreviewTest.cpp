#include "FormsFixture.h"

#include <testcases/TestCases.h>

#include <engine/FormDrawing.h>

namespace formstest {
namespace {

const QColor OutlineBlue(0, 0, 255);

class PreviewTest : public FormsFixture
{
protected:
    void SetUp() override
    {
        FormsFixture::SetUp();
        // Letter at 100 % on a 96-pixel screen: 816 x 1056 pixels.
        m_preview.pageImage = QImage(816, 1056, QImage::Format_RGB32);
        m_preview.pageImage.fill(Qt::white);
        m_preview.zoomPercent = 100;
        m_preview.screenPixelsPerInch = 96;
        engine::SetFormPreview(&m_preview);
    }

    // Blue pixels along the top edge of the item's outline, between its corners.
    int blueOnTopEdge(const engine::TDrawRoot &item) const
    {
        const engine::InchPoint origin = item.GetOrigin();
        const int top = engine::InchesToScreen(origin.y);
        int blue = 0;
        for (int x = engine::InchesToScreen(origin.x); x <= engine::InchesToScreen(origin.x + item.GetWidth()); ++x)
            blue += m_preview.pageImage.pixelColor(x, top) == OutlineBlue ? 1 : 0;
        return blue;
    }

    engine::FormPreview m_preview;
};

TEST_F(PreviewTest, ScaleFollowsZoomAndScreen)
{
    m_preview.zoomPercent = 150;
    m_preview.screenPixelsPerInch = 120;
    EXPECT_DOUBLE_EQ(engine::GetPreviewScale(), 1.5);
    // 0.85 x 1.5 x 120 = 153; 1.1 x 180 = 198; 0.0042 x 180 = 0.756 rounds up.
    EXPECT_EQ(engine::InchesToScreen(0.85), 153);
    EXPECT_EQ(engine::InchesToScreen(1.1), 198);
    EXPECT_EQ(engine::InchesToScreen(0.0042), 1);
    EXPECT_DOUBLE_EQ(engine::ScreenToInches(90), 0.5);
}

TEST_F(PreviewTest, AnInputFieldGetsADottedBlueOutline)
{
    const auto root = loadForm(10);
    root->DrawOnPreview();
    // InsuredName (104): origin (0.85, 1.1), 3.4 x 0.2: pixels 82..408 by 106..125.
    const QImage &image = m_preview.pageImage;
    const int blue = blueOnTopEdge(*engine::FindDrawItemByIndex(root.get(), 104));
    // Dotted: some of the 327 pixels, not all of them.
    EXPECT_GT(blue, 327 / 4);
    EXPECT_LT(blue, 327);
    // Inside the outline nothing is drawn.
    EXPECT_EQ(image.pixelColor(200, 115), QColor(Qt::white));
}

struct OutlineCase
{
    const char *itemName;
    bool outlined;
};

// InsuredName and the two amounts have input calls; ClaimRef is a field name only, Total a
// CURRENCY; Remarks has Logical2 set and Hidden is invisible.
const OutlineCase outlineCases[] = {
    {"InsuredName", true},
    {"Building", true},
    {"Contents", true},
    {"ClaimRef", false},
    {"Total", false},
    {"Remarks", false},
    {"Hidden", false},
};

class OutlineTest : public PreviewTest, public testcases::WithCase<OutlineCase>
{
};

CASE_TEST(OutlineTest, OutlinedOnlyWithInputCallsVisibleAndNotExcluded)
{
    const auto root = loadForm(10);
    root->DrawOnPreview();
    const int blue = blueOnTopEdge(*engine::FindDrawItemByName(root.get(), GetParam().itemName));
    if (GetParam().outlined)
        EXPECT_GT(blue, 10);
    else
        EXPECT_EQ(blue, 0);
}

INSTANTIATE_CASES(Form10, OutlineTest, outlineCases,
    [](const testing::TestParamInfo<OutlineCase> &row) { return std::string(row.param.itemName); });

TEST_F(PreviewTest, TheHighlightDrawnTwiceLeavesTheImageAsItWas)
{
    const auto root = loadForm(10);
    root->DrawOnPreview();
    const QImage before = m_preview.pageImage.copy();
    auto &text = *engine::FindDrawItemByName(root.get(), "Remarks");
    text.SetHighlighted(true);
    EXPECT_NE(m_preview.pageImage, before);
    // Asking again for what is already shown changes nothing.
    text.SetHighlighted(true);
    text.SetHighlighted(false);
    EXPECT_EQ(m_preview.pageImage, before);
}

TEST_F(PreviewTest, ImagesAreStretchedIntoTheirBoxes)
{
    const auto root = loadForm(10);
    root->DrawOnPreview();
    // Logo (140): (6.0, 5.35)-(7.0, 5.85) on the page, 96 x 48 pixels; small.bmp's left half red,
    // right half green.
    const QImage &image = m_preview.pageImage;
    EXPECT_EQ(image.pixelColor(576 + 20, 514 + 40), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(576 + 70, 514 + 20), QColor(0, 128, 0));
    EXPECT_EQ(image.pixelColor(576 + 100, 514 + 20), QColor(Qt::white));
}

TEST_F(PreviewTest, NothingIsDrawnWithoutAPageImage)
{
    const auto root = loadForm(10);
    m_preview.pageImage = QImage();
    root->DrawOnPreview();
    engine::FindDrawItemByName(root.get(), "Remarks")->SetHighlighted(true);
    engine::SetFormPreview(nullptr);
    root->DrawOnPreview();
    engine::DrawOutline(1, 1, 10, 10, engine::OutlineMode::Copy);
    EXPECT_TRUE(m_preview.pageImage.isNull());
}

} // namespace
} // namespace formstest
