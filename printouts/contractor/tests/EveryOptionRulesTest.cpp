// The contractor estimate of the building and the contents estimate, each grown by 40 rooms named
// with descenders (DescendingAreas.h), with every part and option the print options leave a user
// to check: cover, every line item option (labour, material and equipment among them), total page
// and every appendix; the building in the Condensed and the Formal format, the contents in the
// Condensed (the A.P.S. estimate prints as the building's does, and a page is costly to check). No
// ruled line touches a word on any page: appendix titles and their continued titles, headings,
// totals rows and the summary's tree keep the room under their text that the area rows keep. Left
// out: "Page Break Areas", which prints the same rows on more pages, and the price audit, which
// needs a price list the fixture's price database does not keep.
#include "ContractorFixture.h"
#include "DescendingAreas.h"

#include <testcases/TestCases.h>

#include <RuledLines.h>

#include <gmock/gmock.h>

namespace contractortest {

namespace {

using contractor::ContEstFormat;

struct EveryOptionCase
{
    const char *name;
    int kind;
    int estimateId;
    ContEstFormat format;
};

const EveryOptionCase everyOptionCases[] = {
    {"BuildingCondensed", BuildingKind, Dwelling, ContEstFormat::Condensed},
    {"BuildingFormal", BuildingKind, Dwelling, ContEstFormat::Formal},
    {"ContentsCondensed", ContentsKind, HouseholdContents, ContEstFormat::Condensed},
};

class EveryOptionFixture : public ContractorFixture
{
protected:
    void SetUp() override
    {
        ContractorFixture::SetUp();
        openClaim(HomeClaim);
    }

    // Every part and option the print options leave a user to check, in `format`.
    std::unique_ptr<contractor::TForm_ContEstPrint> prepareEveryOption(int kind, int estimateId, ContEstFormat format)
    {
        auto form = prepare(kind, estimateId);
        // The Formal format checks its cover and total page: the format first.
        form->RGFormat->setItemIndex(static_cast<int>(format));
        for (QCheckBox *box : form->findChildren<QCheckBox *>()) {
            if (box != form->CBBreak && box != form->CBGMT)
                box->setChecked(true);
        }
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
    // The appendices ran over pages: their continued titles are among the words checked.
    ASSERT_THAT(layoutText(pdf), testing::HasSubstr("AREA DIMENSION SUMMARY (Continued)"));
    const std::vector<readback::WordBesideRule> crossed = readback::wordsCrossedByRules(pdf, folder());
    EXPECT_TRUE(crossed.empty()) << pdfPageCount(pdf) << " pages: " << testing::PrintToString(crossed);
}

INSTANTIATE_CASES(Formats, EveryOptionRulesTest, everyOptionCases,
    [](const testing::TestParamInfo<EveryOptionCase> &row) { return std::string(row.param.name); });

// A credit larger than the estimate (DescendingAreas.h): every total is negative, its brackets
// reaching under the baseline as far as a descender. The Condensed and the Formal format on the
// building, the A.P.S. and the contents estimate in one, every part and option printed: the body's, the total page's and the appendices' totals rows
// keep their brackets off their rules ("ADDITIONAL ITEMS TOTAL ($650.00)", "TOTAL AMOUNT EXCLUDED
// FROM O&P", the summary's "ESTIMATE TOTALS:" stood on them).
const EveryOptionCase negativeCases[] = {
    {"BuildingCondensed", BuildingKind, Dwelling, ContEstFormat::Condensed},
    {"BuildingFormal", BuildingKind, Dwelling, ContEstFormat::Formal},
    {"ApsCondensed", ApsKind, Shed, ContEstFormat::Condensed},
    {"ContentsFormal", ContentsKind, HouseholdContents, ContEstFormat::Formal},
};

class NegativeTotalsRulesTest : public EveryOptionFixture, public testcases::WithCase<EveryOptionCase>
{
};

CASE_TEST(NegativeTotalsRulesTest, NoBracketTouchesARule)
{
    const EveryOptionCase &row = GetParam();
    descendingareas::appendCredit(claimFolder(), row.estimateId, row.kind == ContentsKind);
    auto form = prepareEveryOption(row.kind, row.estimateId, row.format);
    const fs::path pdf = writePdf(print(*form), std::string(row.name) + "-credit.pdf");
    const std::string text = layoutText(pdf);
    ASSERT_THAT(text, testing::ContainsRegex("\\(\\$[0-9,]+\\.[0-9][0-9]\\)"));
    const std::vector<readback::WordBesideRule> crossed = readback::wordsCrossedByRules(pdf, folder());
    EXPECT_TRUE(crossed.empty()) << pdfPageCount(pdf) << " pages: " << testing::PrintToString(crossed);
}

INSTANTIATE_CASES(Formats, NegativeTotalsRulesTest, negativeCases,
    [](const testing::TestParamInfo<EveryOptionCase> &row) { return std::string(row.param.name); });

} // namespace

} // namespace contractortest
