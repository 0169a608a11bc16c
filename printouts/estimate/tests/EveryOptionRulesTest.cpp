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

class EveryOptionFixture : public EstimateFixture
{
protected:
    // Every part and option the print options leave a user to check, in `format`.
    std::unique_ptr<TForm_EstimatePrint> prepareEveryOption(int kind, int estimateId, int format)
    {
        auto form = prepare(kind, estimateId);
        form->RGFormat->setItemIndex(format);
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

class EveryOptionRulesTest : public EveryOptionFixture, public testcases::WithCase<EveryOptionCase>
{
};

CASE_TEST(EveryOptionRulesTest, NoRuleTouchesAWordOnAnyPage)
{
    const EveryOptionCase &row = GetParam();
    descendingareas::growEstimate(claimFolder(), row.estimateId, row.kind == ContentsKind);
    auto form = prepareEveryOption(row.kind, row.estimateId, row.format);
    const fs::path pdf = writePdf(print(*form), std::string(row.name) + ".pdf");
    const std::string text = readback::layoutText(pdf);
    // The appendices ran over pages: their continued titles are among the words checked.
    ASSERT_THAT(text, testing::HasSubstr("AREA DIMENSION SUMMARY (Continued)"));
    const std::vector<readback::WordBesideRule> crossed = readback::wordsCrossedByRules(pdf, folder());
    EXPECT_TRUE(crossed.empty()) << pdfPageCount(pdf) << " pages: " << testing::PrintToString(crossed);
}

INSTANTIATE_CASES(Formats, EveryOptionRulesTest, everyOptionCases,
    [](const testing::TestParamInfo<EveryOptionCase> &row) { return std::string(row.param.name); });

// A credit larger than the estimate (DescendingAreas.h): every total is negative, its brackets
// reaching under the baseline as far as a descender. Each format on the building, the A.P.S. and
// the contents estimate in one, every part and option printed: the total page and the appendices'
// totals rows keep their brackets off their rules; and the body alone, whose totals block closes
// on its final totals ("BUILDING FINAL TOTALS ($250.00)" had both brackets on the closing rule in
// the Detailed format, whose line items left the rows after them at a fixed height).
enum class Parts { Every, Body };

struct NegativeCase
{
    const char *name;
    int kind;
    int estimateId;
    int format; // an Estimate Formats entry
    Parts parts;
};

const NegativeCase negativeCases[] = {
    {"BuildingCondensed", BuildingKind, Dwelling, 0, Parts::Every},
    {"BuildingFormal", BuildingKind, Dwelling, 1, Parts::Every},
    {"BuildingDetailed", BuildingKind, Dwelling, DetailedFormat, Parts::Every},
    {"ApsDetailed", ApsKind, Shed, DetailedFormat, Parts::Every},
    {"ContentsCondensed", ContentsKind, HouseholdContents, 0, Parts::Every},
    {"BuildingDetailedBody", BuildingKind, Dwelling, DetailedFormat, Parts::Body},
};

class NegativeTotalsRulesTest : public EveryOptionFixture, public testcases::WithCase<NegativeCase>
{
};

CASE_TEST(NegativeTotalsRulesTest, NoBracketTouchesARule)
{
    const NegativeCase &row = GetParam();
    descendingareas::appendCredit(claimFolder(), row.estimateId, row.kind == ContentsKind);
    auto form = row.parts == Parts::Every ? prepareEveryOption(row.kind, row.estimateId, row.format)
                                          : prepareBody(row.kind, row.estimateId, row.format);
    const fs::path pdf = writePdf(print(*form), std::string(row.name) + "-credit.pdf");
    const std::string text = readback::layoutText(pdf);
        ASSERT_THAT(text, testing::ContainsRegex("FINAL TOTALS +\\(\\$"));
    const std::vector<readback::WordBesideRule> crossed = readback::wordsCrossedByRules(pdf, folder());
    EXPECT_TRUE(crossed.empty()) << pdfPageCount(pdf) << " pages: " << testing::PrintToString(crossed);
}

INSTANTIATE_CASES(Formats, NegativeTotalsRulesTest, negativeCases,
    [](const testing::TestParamInfo<NegativeCase> &row) { return std::string(row.param.name); });

} // namespace

} // namespace estimatetest
