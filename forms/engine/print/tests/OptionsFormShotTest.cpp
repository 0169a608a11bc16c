// The claim form's options form (print kind 5) as the print screen shows it, offscreen in a fixed
// look: every control whole and apart, and the screenshot as kept in golden/ (UPDATE_GOLDEN=1
// rewrites it; look at it before keeping it).
#include "PrintFixture.h"

#include "FormGeometry.h"
#include "GoldenPage.h"

#include <formsprint/FormsPrintKinds.h>
#include <printing/PrintFactory.h>

#include <QApplication>

#include <gmock/gmock.h>

namespace formsprinttest {
namespace {

constexpr std::int32_t FinalReportForm = 20;

class OptionsFormShotTest : public PrintFixture
{
};

TEST_F(OptionsFormShotTest, ShowsEveryControlWhole)
{
    // Made in the screenshots' font and in the system's own, wider: the screenshot is of the first.
    for (const QFont &font : {formcheck::screenshotFont(), formcheck::systemFont()}) {
        const formcheck::FixedLook look(font);
        printing::TPrintFormFactory factory;
        formsprint::RegisterFormsPrintKinds(factory);
        const printing::TSourceIdent entry{formsprint::FormsPrintKind, FinalReportForm};
        const std::unique_ptr<printing::TForm_PLVPrint> form = factory.CreatePrintForm(&entry);
        ASSERT_NE(form, nullptr);
        form->show();
        QApplication::processEvents();
        EXPECT_THAT(formcheck::layoutFaults(*form), testing::IsEmpty()) << font.family().toStdString();
        if (font == formcheck::screenshotFont())
            golden::expectGoldenImage(
                form->grab().toImage(), fs::path(TEST_SOURCE_DIR) / "golden" / "options-claim-form.png", 0.004);
    }
}

} // namespace
} // namespace formsprinttest
