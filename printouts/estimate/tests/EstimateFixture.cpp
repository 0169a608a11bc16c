/*
 * Sets up an open claim for each test, builds estimate forms through the printing factory and
 * reads their printed output back as text. The preparing methods build on one another: a form as
 * the factory makes it, the same form with its options cleared, then the body alone. The printing
 * methods all go through print(), and hand its document on as PDF text.
 */
#include "EstimateFixture.h"
#include "InProcessPrint.h"

#include "estimate/EstimatePrintKinds.h"

#include <printing/PrintFactory.h>

#include <claimdb/ClaimDb.h>
#include <db/Catalogue.h>
#include <report/Canvas.h>
#include <report/Report.h>

#include <TestApplication.h>

namespace estimatetest {

namespace {

// Defined only for its initializer, which registers the Qt environment before main runs;
// googletest owns the object.
[[maybe_unused]] const testing::Environment *const qtEnvironment =
    testing::AddGlobalTestEnvironment(new testapp::QtApplicationEnvironment);

} // namespace

void EstimateFixture::SetUp()
{
    ClaimFolderFixture::SetUp();
    // A fatal assertion returns only from the function it is in, so a failed base set-up must be
    // caught here before a claim is opened.
    if (HasFatalFailure())
        return;
    estimate::HeaderShadePercent = 0;
    openClaim(HomeClaim);
}

void EstimateFixture::writeDatabase(const fs::path &folder)
{
    claimdb::buildFromFile(
        fs::path(ESTIMATE_FIXTURE_DIR) / fixtureFile(), folder, claimdb::BuildOptions{db::describedDefinition});
}

std::unique_ptr<estimate::TForm_EstimatePrint> EstimateFixture::prepare(int kind, int estimateId)
{
    printing::TPrintFormFactory factory;
    estimate::RegisterEstimatePrintKinds(factory);
    const printing::TSourceIdent entry{kind, estimateId, false, 0};
    std::unique_ptr<printing::TForm_PLVPrint> form = factory.CreatePrintForm(&entry);
    auto *estimateForm = dynamic_cast<estimate::TForm_EstimatePrint *>(form.get());
    EXPECT_NE(estimateForm, nullptr);
    // The cast pointer already refers to this object, so ownership is let go here and taken up by
    // the returned pointer.
    form.release();
    return std::unique_ptr<estimate::TForm_EstimatePrint>(estimateForm);
}

std::unique_ptr<estimate::TForm_EstimatePrint> EstimateFixture::prepareBare(int kind, int estimateId)
{
    auto form = prepare(kind, estimateId);
    clearOptions(*form);
    clearLineItemOptions(*form);
    return form;
}

std::unique_ptr<estimate::TForm_EstimatePrint> EstimateFixture::prepareBody(
    int kind, int estimateId, int format, int costs)
{
    auto form = prepareBare(kind, estimateId);
    form->RGFormat->setItemIndex(format);
    form->RGCosts->setItemIndex(costs);
    // Must follow prepareBare(), which unchecks this box with the others.
    form->CBEst->setChecked(true);
    return form;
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

std::vector<std::string> EstimateFixture::printedPages(estimate::TForm_EstimatePrint &form, const std::string &name)
{
    // Calls the base class's overload for a document, visible here through the header's using
    // declaration.
    return printedPages(print(form), name);
}

std::string EstimateFixture::printedText(estimate::TForm_EstimatePrint &form, const std::string &name)
{
    return readback::layoutText(writePdf(print(form), name));
}

std::string EstimateFixture::printedPage(estimate::TForm_EstimatePrint &form, const std::string &name)
{
    const report::Document document = print(form);
    // Not fatal: with two pages the test fails, yet the text of both is still returned.
    EXPECT_EQ(document.pageCount(), 1);
    return readback::layoutText(writePdf(document, name));
}

} // namespace estimatetest
