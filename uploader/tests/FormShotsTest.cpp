// The tray tool's dialogs as a person sees them, filled from the fixture's settings and shown
// offscreen in a fixed look: every control whole and apart, the window on the screen, and the
// screenshot as kept in golden/ (UPDATE_GOLDEN=1 rewrites it; look at it before keeping it).
#include "UploaderFixture.h"

#include "FormGeometry.h"
#include "GoldenPage.h"
#include "Tfrm_pick_name.h"
#include "uploader/Settings.h"
#include "uploader/Tfrm_VTUserInfo.h"

#include <QApplication>

#include <gmock/gmock.h>

namespace {

using namespace uploadertest;

// A screenshot may differ this much with another FreeType build's glyphs.
constexpr double TrayShotChangedShare = 0.004;

class TrayFormShotTest : public UploaderTest
{
protected:
    void expectShownWhole(QWidget &form, const char *name)
    {
        form.show();
        QApplication::processEvents();
        EXPECT_THAT(formcheck::layoutFaults(form), testing::IsEmpty());
        golden::expectGoldenImage(form.grab().toImage(),
            fs::path(TEST_SOURCE_DIR) / "golden" / (std::string(name) + ".png"), TrayShotChangedShare);
    }
};

TEST_F(TrayFormShotTest, TheUserInformationShowsEveryControlWhole)
{
    const formcheck::FixedLook look;
    uploader::MachineUserName = "ESTIMATOR2";
    uploader::Tfrm_VTUserInfo form;
    form.FormShow();
    expectShownWhole(form, "user-information");
}

TEST_F(TrayFormShotTest, TheUserPickerShowsEveryControlWhole)
{
    const formcheck::FixedLook look;
    uploader::MachineUserName = "ESTIMATOR2";
    uploader::Tfrm_pick_name picker;
    picker.FormShow();
    expectShownWhole(picker, "pick-user");
}

} // namespace
