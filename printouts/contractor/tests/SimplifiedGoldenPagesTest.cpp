// The Simplified format's pages against their checked-in golden images (set
// UPDATE_GOLDEN=1 to rewrite them, then read the diff), the footer's date fixed: a body
// page of the contractor estimate (kind 22) and the letterhead page of the contractor simplified
// printout (kind 25) with the contractor's logo. The Dwelling's whole body fits one page: the
// kitchen under its two groups with notes, sections and measures, the roof with its squares, and
// the totals block at the page's foot.
#include "SimplifiedFormsFixture.h"

#include <testcases/TestCases.h>

#include <GoldenPage.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gmock/gmock.h>

namespace contractortest {

namespace {

using testing::ContainsRegex;
using testing::HasSubstr;

struct GoldenCase
{
    SimplifiedForm form;
    const char *golden;
};

class SimplifiedGoldenPageTest : public SimplifiedFormsFixture, public testcases::WithCase<GoldenCase>
{
protected:
    void SetUp() override
    {
        SimplifiedFormsFixture::SetUp();
        editRow(claimFolder(), "Areas.db", "UniqueTransaction", KitchenArea,
            {{"FloorSQFT", 120.0}, {"CeilingSQFT", 120.0}, {"WallSQFT", 352.0}, {"LowerPerimeter", 44.0},
                {"UpperPerimeter", 44.0}});
        editRow(claimFolder(), "Areas.db", "UniqueTransaction", RoofArea,
            {{"RoofingSquares", 20.0}, {"RoofingWaste", 10.0}});
        addKitchenSections({{501, 100, "Kitchen", 1, {12, 10, 8}}, {502, 102, "Pantry", 2, {4, 3, 8, 2.5, 6.75}},
            {503, 103, "Window", 2, {3, 3, 4, 3}}});
    }

    // A logo twice as wide as high: a navy field with a white band across its middle.
    static QImage logo()
    {
        QImage image(240, 120, QImage::Format_RGB32);
        image.fill(QColor(20, 40, 110));
        QPainter painter(&image);
        painter.fillRect(0, 50, 240, 20, Qt::white);
        return image;
    }
};

CASE_TEST(SimplifiedGoldenPageTest, TheBodyPage)
{
    const GoldenCase &c = GetParam();
    if (c.form == SimplifiedForm::Printout)
        core::CompanyLogo = logo();
    auto form = simplifiedForm(c.form, Dwelling);
    for (QCheckBox *box : {form->CBMain, form->CBUOMs, form->CBNotes, form->CBGnotes})
        box->setChecked(true);
    const report::Document document = print(*form);
    const std::string text = readback::layoutText(writePdf(document, "golden.pdf"));
    EXPECT_THAT(text, ContainsRegex("Hale, Robin +03/16/2026 +Page: 1"));
    EXPECT_THAT(text, HasSubstr("Totals For : Kitchen"));
    EXPECT_THAT(text, HasSubstr("FINAL TOTAL"));
    if (c.form == SimplifiedForm::Printout) {
        EXPECT_THAT(text, HasSubstr("Riverbend Builders"));
    }
    golden::expectGoldenPage(document, fs::path(TEST_SOURCE_DIR) / "golden" / c.golden);
}

INSTANTIATE_CASES(Forms, SimplifiedGoldenPageTest,
    testing::Values(GoldenCase{SimplifiedForm::Estimate, "simplified-body.png"},
        GoldenCase{SimplifiedForm::Printout, "simplified-printout-letterhead.png"}),
    [](const testing::TestParamInfo<GoldenCase> &testInfo) { return std::string(formName(testInfo.param.form)); });

} // namespace

} // namespace contractortest
