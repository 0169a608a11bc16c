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

class EveryOptionRulesTest : public ContractorFixture, public testcases::WithCase<EveryOptionCase>
{
protected:
    void SetUp() override
    {
        ContractorFixture::SetUp();
        openClaim(HomeClaim);
    }
};

CASE_TEST(EveryOptionRulesTest, NoRuleTouchesAWordOnAnyPage)
{
    const EveryOptionCase &row = GetParam();
    descendingareas::growEstimate(claimFolder(), row.estimateId, row.kind == ContentsKind);
    auto form = prepare(row.kind, row.estimateId);
    // The Formal format checks its cover and total page: the format first.
    form->RGFormat->setItemIndex(static_cast<int>(row.format));
    for (QCheckBox *box : form->findChildren<QCheckBox *>()) {
        if (box != form->CBBreak && box != form->CBGMT)
            box->setChecked(true);
    }
    const fs::path pdf = writePdf(print(*form), std::string(row.name) + ".pdf");
    // The appendices ran over pages: their continued titles are among the words checked.
    ASSERT_THAT(layoutText(pdf), testing::HasSubstr("AREA DIMENSION SUMMARY (Continued)"));
    const std::vector<readback::WordBesideRule> crossed = readback::wordsCrossedByRules(pdf, folder());
    EXPECT_TRUE(crossed.empty()) << pdfPageCount(pdf) << " pages: " << testing::PrintToString(crossed);
}

INSTANTIATE_CASES(Formats, EveryOptionRulesTest, everyOptionCases,
    [](const testing::TestParamInfo<EveryOptionCase> &row) { return std::string(row.param.name); });

} // namespace

} // namespace contractortest
