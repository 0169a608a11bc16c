// The estimate printout's options form for each kind of estimate, prepared by the factory and shown
// offscreen in a fixed look: every control whole and apart, the window on the screen, and the
// screenshot as kept in golden/ (UPDATE_GOLDEN=1 rewrites it; look at it before keeping it); made in
// the system's own font, every caption whole too.
#include "EstimateFixture.h"
#include "FormGeometry.h"
#include "GoldenPage.h"

#include <testcases/TestCases.h>

#include <QApplication>

#include <gmock/gmock.h>

namespace estimatetest {

namespace {

// A screenshot may differ this much with another FreeType build's glyphs.
constexpr double OptionsShotChangedShare = 0.004;

struct EstimateOptionsShot
{
    const char *name;
    int claim;
    int kind;
    int estimate;
};

const EstimateOptionsShot estimateOptionsShots[] = {
    {"Building", HomeClaim, BuildingKind, Dwelling},
    {"Contents", HomeClaim, ContentsKind, HouseholdContents},
    {"Aps", HomeClaim, ApsKind, Shed},
    {"FloodBuilding", FloodClaim, BuildingKind, FloodDwelling},
};

class EstimateOptionsShotTest : public EstimateFixture, public testcases::WithCase<EstimateOptionsShot>
{
protected:
    // The shot's options form, prepared on its claim and shown.
    std::unique_ptr<estimate::TForm_EstimatePrint> shown()
    {
        const EstimateOptionsShot &shot = GetParam();
        if (shot.claim != HomeClaim)
            openClaim(shot.claim);
        auto form = prepare(shot.kind, shot.estimate);
        form->show();
        QApplication::processEvents();
        return form;
    }
};

CASE_TEST(EstimateOptionsShotTest, ShowsEveryControlWhole)
{
    const formcheck::FixedLook look;
    const EstimateOptionsShot &shot = GetParam();
    const auto form = shown();
    EXPECT_THAT(formcheck::layoutFaults(*form), testing::IsEmpty());
    golden::expectGoldenImage(form->grab().toImage(),
        fs::path(TEST_SOURCE_DIR) / "golden" / (std::string("options-") + shot.name + ".png"), OptionsShotChangedShare);
}

// Made in the system's own font, wider than the screenshots': every caption still whole.
CASE_TEST(EstimateOptionsShotTest, ShowsEveryCaptionWholeInTheSystemFont)
{
    const formcheck::FixedLook look(formcheck::systemFont());
    const auto form = shown();
    EXPECT_THAT(formcheck::layoutFaults(*form), testing::IsEmpty());
}

INSTANTIATE_CASES(EstimateKinds, EstimateOptionsShotTest, estimateOptionsShots,
    [](const testing::TestParamInfo<EstimateOptionsShot> &shot) { return std::string(shot.param.name); });

} // namespace

} // namespace estimatetest
