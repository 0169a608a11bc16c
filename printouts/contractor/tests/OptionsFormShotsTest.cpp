// Each contractor print kind's options form as a person sees it, prepared by the factory for an
// estimate of the fixture and shown offscreen in a fixed look: every control whole and apart, the
// window on the screen, and the screenshot as kept in golden/ (UPDATE_GOLDEN=1 rewrites it; look at
// it before keeping it).
#include "ContractorFixture.h"
#include "FormGeometry.h"
#include "GoldenPage.h"
#include "InProcessPrint.h"
#include "TradeListFixture.h"
#include "contractor/ContractorPrintKinds.h"

#include <testcases/TestCases.h>

#include <printing/PrintFactory.h>

#include <QApplication>

#include <gmock/gmock.h>

namespace contractortest {

namespace {

// A screenshot may differ this much with another FreeType build's glyphs.
constexpr double ShotChangedShare = 0.004;

struct OptionsShot
{
    const char *name;
    int kind;
    int estimate;
    bool groupMode;
    int area;
};

void expectShownWhole(QWidget &form, const std::string &shotName)
{
    form.show();
    QApplication::processEvents();
    EXPECT_THAT(formcheck::layoutFaults(form), testing::IsEmpty());
    golden::expectGoldenImage(
        form.grab().toImage(), fs::path(TEST_SOURCE_DIR) / "golden" / (shotName + ".png"), ShotChangedShare);
}

// Made in the system's own font, wider than the screenshots', and shown: every caption still whole.
void expectCaptionsWhole(QWidget &form)
{
    form.show();
    QApplication::processEvents();
    EXPECT_THAT(formcheck::layoutFaults(form), testing::IsEmpty());
}

const OptionsShot estimateShots[] = {
    {"BuildingEstimate", BuildingKind, Dwelling, false, 0},
    {"ContentsEstimate", ContentsKind, HouseholdContents, false, 0},
    {"ApsEstimate", ApsKind, Shed, false, 0},
    {"GroupOfABuilding", BuildingKind, Dwelling, true, KitchenWingGroup},
    {"SimplifiedBuilding", SimplifiedBuildingKind, Dwelling, false, 0},
    {"SimplifiedContents", SimplifiedContentsKind, HouseholdContents, false, 0},
};

class EstimateOptionsShotTest : public ContractorFixture, public testcases::WithCase<OptionsShot>
{
protected:
    std::unique_ptr<printing::TForm_PLVPrint> make()
    {
        const OptionsShot &shot = GetParam();
        if (shot.groupMode)
            holdEstimate(shot.estimate);
        contractor::RegisterContractorPrintKinds(m_factory);
        const printing::TSourceIdent entry{shot.kind, shot.estimate, shot.groupMode, shot.area};
        return m_factory.CreatePrintForm(&entry);
    }

private:
    printing::TPrintFormFactory m_factory;
};

CASE_TEST(EstimateOptionsShotTest, ShowsEveryControlWhole)
{
    const formcheck::FixedLook look;
    std::unique_ptr<printing::TForm_PLVPrint> form = make();
    ASSERT_NE(form, nullptr);
    expectShownWhole(*form, std::string("options-") + GetParam().name);
}

CASE_TEST(EstimateOptionsShotTest, ShowsEveryCaptionWholeInTheSystemFont)
{
    const formcheck::FixedLook look(formcheck::systemFont());
    std::unique_ptr<printing::TForm_PLVPrint> form = make();
    ASSERT_NE(form, nullptr);
    expectCaptionsWhole(*form);
}

INSTANTIATE_CASES(PrintKinds, EstimateOptionsShotTest, estimateShots,
    [](const testing::TestParamInfo<OptionsShot> &shot) { return std::string(shot.param.name); });

const OptionsShot tradeListShots[] = {
    {"WorkOrder", WorkOrderKind, DwellingEstimate, false, 0},
    {"MaterialListing", MaterialListingKind, DwellingEstimate, false, 0},
};

class TradeListOptionsShotTest : public PrintedListFixture, public testcases::WithCase<OptionsShot>
{
};

CASE_TEST(TradeListOptionsShotTest, ShowsEveryControlWhole)
{
    const formcheck::FixedLook look;
    const OptionsShot &shot = GetParam();
    std::unique_ptr<printing::TForm_PLVPrint> form = make(shot.kind, shot.estimate);
    ASSERT_NE(form, nullptr);
    expectShownWhole(*form, std::string("options-") + shot.name);
}

CASE_TEST(TradeListOptionsShotTest, ShowsEveryCaptionWholeInTheSystemFont)
{
    const formcheck::FixedLook look(formcheck::systemFont());
    std::unique_ptr<printing::TForm_PLVPrint> form = make(GetParam().kind, GetParam().estimate);
    ASSERT_NE(form, nullptr);
    expectCaptionsWhole(*form);
}

INSTANTIATE_CASES(PrintKinds, TradeListOptionsShotTest, tradeListShots,
    [](const testing::TestParamInfo<OptionsShot> &shot) { return std::string(shot.param.name); });

} // namespace

} // namespace contractortest
