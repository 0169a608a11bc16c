#include "EstimateFixture.h"
#include "ClaimStartUp.h"
#include "InProcessPrint.h"

#include "estimate/EstimatePrintKinds.h"

#include <printing/PrintFactory.h>

#include <claimdb/ClaimDb.h>
#include <core/ClaimCatalogue.h>
#include <core/ClaimTables.h>
#include <core/EstimateCatalogue.h>
#include <core/GuardedTables.h>
#include <core/KRVDBRegistry.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>
#include <db/Catalogue.h>
#include <db/Dataset.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <report/Report.h>

#include <TestApplication.h>

#include <fstream>

namespace estimatetest {

namespace {

[[maybe_unused]] const testing::Environment *const qtEnvironment =
    testing::AddGlobalTestEnvironment(new testapp::QtApplicationEnvironment);

} // namespace

void EstimateFixture::SetUp()
{
    ASSERT_TRUE(m_folder.isValid());
    m_boxes = std::make_unique<dialogs::ScriptedMessages>();
    core::RegisterClaimTables();
    core::RegisterEstimateTables();
    claimdb::buildFromFile(
        fs::path(ESTIMATE_FIXTURE_DIR) / fixtureFile(), folder(), claimdb::BuildOptions{db::describedDefinition});
    core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(folder()));
    core::CurrentUserName = "MANAGER";
    core::CloseUserPrefs();
    estimate::PageKind = 0;
    estimate::HeaderShadePercent = 0;
    openClaim(HomeClaim);
}

void EstimateFixture::TearDown()
{
    claimstartup::closeClaimTables();
    core::CloseUserPrefs();
    core::clearAliases();
    m_boxes.reset();
}

fs::path EstimateFixture::claimFolder() const
{
    return folder() / "CLAIMS" / ("C" + std::to_string(m_claimId));
}

void EstimateFixture::openClaim(int claimId)
{
    m_claimId = claimId;
    claimstartup::openClaimTables(folder(), claimFolder(), claimId);
}

std::string EstimateFixture::userPrefsFile() const
{
    std::ifstream in(folder() / "UserP.ini", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void EstimateFixture::setUserPrefs(const std::string &lines)
{
    std::ofstream(folder() / "UserP.ini", std::ios::binary) << "[MANAGER]\r\n" << lines;
    core::CloseUserPrefs();
}

std::unique_ptr<estimate::TForm_EstimatePrint> EstimateFixture::prepare(int kind, int estimateId)
{
    printing::TPrintFormFactory factory;
    estimate::RegisterEstimatePrintKinds(factory);
    const printing::TSourceIdent entry{kind, estimateId, false, 0};
    std::unique_ptr<printing::TForm_PLVPrint> form = factory.CreatePrintForm(&entry);
    auto *estimateForm = dynamic_cast<estimate::TForm_EstimatePrint *>(form.get());
    EXPECT_NE(estimateForm, nullptr);
    form.release();
    return std::unique_ptr<estimate::TForm_EstimatePrint>(estimateForm);
}

void EstimateFixture::clearOptions(estimate::TForm_EstimatePrint &form)
{
    for (QCheckBox *box : form.findChildren<QCheckBox *>())
        box->setChecked(false);
    form.RBDetailed->setChecked(false);
    form.RBSummary->setChecked(false);
}

void EstimateFixture::clearLineItemOptions(estimate::TForm_EstimatePrint &form)
{
    for (int code = 0; code <= 9; ++code)
        form.setLineItemOption(code, false);
}

report::Document EstimateFixture::print(estimate::TForm_EstimatePrint &form)
{
    return printrun::printForm(form);
}

fs::path EstimateFixture::writePdf(const report::Document &document, const std::string &name)
{
    const fs::path file = folder() / name;
    report::renderToPdf(document, file);
    return file;
}

} // namespace estimatetest
