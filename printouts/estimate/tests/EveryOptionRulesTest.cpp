// The estimate printout of the building, the A.P.S. and the contents estimate, each grown by 40
// rooms named with descenders (DescendingAreas.h), with every part and option the print options
// leave a user to check: cover, body, total page and every appendix; each format once (the Formal
// on the A.P.S. and the contents estimate: a page is costly to check, and the appendices print
// alike in every format). No ruled line touches a word on any page: titles and their continued
// titles, footnotes, totals rows and tree lines keep the room under their text that the area rows
// keep. Left out: "Page Break Areas" and the mold and non-mold passes, which print the same rows
// again on more pages, and the price audit, which needs a price list the fixture's price database
// does not keep.
#include "DescendingAreas.h"
#include "EstimateFixture.h"

#include <testcases/TestCases.h>

#include <PdfReadBack.h>
#include <RuledLines.h>

#include <gmock/gmock.h>

namespace estimatetest {

namespace {

using estimate::TForm_EstimatePrint;

struct EveryOptionCase
{
    const char *name;
    int kind;
    int estimateId;
    int format; // an Estimate Formats entry
};

const EveryOptionCase everyOptionCases[] = {
    {"BuildingCondensed", BuildingKind, Dwelling, 0},
    {"BuildingDetailed", BuildingKind, Dwelling, DetailedFormat},
    {"ApsFormal", ApsKind, Shed, 1},
    {"ContentsFormal", ContentsKind, HouseholdContents, 1},
};

class EveryOptionRulesTest : public EstimateFixture, public testcases::WithCase<EveryOptionCase>
{
protected:
    std::unique_ptr<TForm_EstimatePrint> prepareEveryOption()
    {
        const EveryOptionCase &row = GetParam();
        auto form = prepare(row.kind, row.estimateId);
        form->RGFormat->setItemIndex(row.format);
        for (QCheckBox *box : form->findChildren<QCheckBox *>())
            box->setChecked(true);
        for (QCheckBox *repeatsRows : {form->CBBreak, form->CBMold, form->CBNonmold, form->CBGMT})
            repeatsRows->setChecked(false);
        form->RBDetailed->setChecked(true);
        for (int code = 0; code <= 9; ++code)
            form->setLineItemOption(code, true);
        return form;
    }
};

CASE_TEST(EveryOptionRulesTest, NoRuleTouchesAWordOnAnyPage)
{
    const EveryOptionCase &row = GetParam();
    descendingareas::growEstimate(claimFolder(), row.estimateId, row.kind == ContentsKind);
    auto form = prepareEveryOption();
    const fs::path pdf = writePdf(print(*form), std::string(row.name) + ".pdf");
    const std::string text = readback::layoutText(pdf);
    // The appendices ran over pages: their continued titles are among the words checked.
    ASSERT_THAT(text, testing::HasSubstr("AREA DIMENSION SUMMARY (Continued)"));
    const std::vector<readback::WordBesideRule> crossed = readback::wordsCrossedByRules(pdf, folder());
    EXPECT_TRUE(crossed.empty()) << pdfPageCount(pdf) << " pages: " << testing::PrintToString(crossed);
}

INSTANTIATE_CASES(Formats, EveryOptionRulesTest, everyOptionCases,
    [](const testing::TestParamInfo<EveryOptionCase> &row) { return std::string(row.param.name); });

} // namespace

} // namespace estimatetest
