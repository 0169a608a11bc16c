// The claim core's own small forms as a person sees them, shown offscreen in a fixed look: every
// control whole and apart, the window on the screen, and the screenshot as kept in golden/
// (UPDATE_GOLDEN=1 rewrites it; look at it before keeping it).
#include "FormsTestSupport.h"

#include <testcases/TestCases.h>

#include "FormGeometry.h"
#include "GoldenPage.h"

#include <core/TMagicCalcLM.h>
#include <core/TWaitForm.h>

#include <QApplication>

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

// A screenshot may differ this much with another FreeType build's glyphs.
constexpr double CoreShotChangedShare = 0.004;

struct CoreFormShot
{
    const char *name;
    std::function<std::unique_ptr<QWidget>()> make;
};

const CoreFormShot coreFormShots[] = {
    {"LoadingDatabase",
        [] {
            auto form = std::make_unique<core::TWaitForm>();
            form->SetTitle("Loading Database...");
            form->SetMessage("Price set 2026-Q4");
            form->SetProgress(40, 100);
            return std::unique_ptr<QWidget>(std::move(form));
        }},
    {"WaitBar", [] { return std::unique_ptr<QWidget>(core::ShowWaitBar("Printing", "Claim 1001")); }},
    {"LengthCalculator", [] { return std::unique_ptr<QWidget>(std::make_unique<core::TMagicCalcLM>()); }},
};

class CoreFormShotTest : public formstest::WidgetTestWithParam<CoreFormShot>
{
};

CASE_TEST(CoreFormShotTest, ShowsEveryControlWhole)
{
    const formcheck::FixedLook look;
    const std::unique_ptr<QWidget> form = GetParam().make();
    ASSERT_NE(form, nullptr);
    form->show();
    QApplication::processEvents();
    EXPECT_THAT(formcheck::layoutFaults(*form), testing::IsEmpty());
    golden::expectGoldenImage(form->grab().toImage(),
        std::filesystem::path(PROJECT_SOURCE_DIR) / "core/widgets/tests/golden" / (std::string(GetParam().name) + ".png"),
        CoreShotChangedShare);
}

// Made in the system's own font, wider than the screenshots': every caption still whole.
CASE_TEST(CoreFormShotTest, ShowsEveryCaptionWholeInTheSystemFont)
{
    const formcheck::FixedLook look(formcheck::systemFont());
    const std::unique_ptr<QWidget> form = GetParam().make();
    ASSERT_NE(form, nullptr);
    form->show();
    QApplication::processEvents();
    EXPECT_THAT(formcheck::layoutFaults(*form), testing::IsEmpty());
}

INSTANTIATE_CASES(Forms, CoreFormShotTest, coreFormShots,
    [](const testing::TestParamInfo<CoreFormShot> &shot) { return std::string(shot.param.name); });

} // namespace
