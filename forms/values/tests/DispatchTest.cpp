#include "ValuesFixture.h"

#include <core/ClaimTables.h>
#include <db/Dataset.h>

namespace valuestest {
namespace {

using DispatchTest = ValuesFixture;

TEST_F(DispatchTest, AnEditedAnswerIsLeftExactlyAsGiven)
{
    values::FormFieldValues given;
    given.Text = "typed by hand";
    given.PText = "kept";
    given.Found = false;
    given.Integers = {0x10, 7, 0x24}; // answer 5 (and 2) edited, answer 4 found
    given.Reals = {1.5, 0, 0};
    const values::FormFieldValues before = given;
    values::GetFormFieldValue("CLAIM NUMBER", "PROOF OF LOSS", 5, given);
    EXPECT_EQ(given, before);
    // Bit 37 mod 32 = 5: the same edited answer.
    values::GetFormFieldValue("CLAIM NUMBER", "PROOF OF LOSS", 37, given);
    EXPECT_EQ(given, before);
}

TEST_F(DispatchTest, TheFoundBitFollowsEachAnswer)
{
    values::FormFieldValues given;
    given.Integers = {0x2, 0, 0};
    given.Text = "stale";
    given.PText = "stale";
    values::GetFormFieldValue("claim number", "", 3, given); // lower case: compared upper-cased
    EXPECT_TRUE(given.Found);
    EXPECT_EQ(given.Text, "FL-2024-0315");
    EXPECT_FALSE(given.PText.has_value());
    EXPECT_EQ(given.Integers[0], 0xA);
    values::GetFormFieldValue("NO SUCH PROMPT", "", 1, given);
    EXPECT_FALSE(given.Found);
    EXPECT_EQ(given.Text, "");
    EXPECT_EQ(given.Integers[0], 0x8);
    values::GetFormFieldValue("CLAIM NUMBER", "", 31, given);
    EXPECT_EQ(static_cast<std::uint32_t>(given.Integers[0]), 0x80000008u);
}

TEST_F(DispatchTest, TheFormTitleChoosesTheCalculatorAndIsComparedUpperCased)
{
    // A calculator prompt on a form of another family is not found: the generic fields lack it.
    EXPECT_FALSE(ask("BUILDING COVERAGE", "NFIP FINAL REPORT").Found);
    const Answer answer = ask("BUILDING COVERAGE", "property loss notice");
    EXPECT_TRUE(answer.Found);
    EXPECT_EQ(answer.Text, "$250,000.00");
    // A prompt the calculator does not claim falls through to the generic fields.
    EXPECT_EQ(ask("CLAIM NUMBER", "PROPERTY LOSS NOTICE").Text, "FL-2024-0315");
}

TEST_F(DispatchTest, AClaimedPromptEndsTheSearchEvenWhenNotFound)
{
    // "PRICE PER SF" without square feet: claimed by the CIGNA calculator, found false, generic
    // fields not asked (they lack it anyway), and "BUILDING COVERAGE A" keeps working there.
    core::EstimateTable->first();
    ASSERT_EQ(core::EstimateTable->fieldByName("UniqueTransaction").asInteger(), 1);
    core::EstimateTable->edit();
    core::EstimateTable->fieldByName("VSQFT1").setAsFloat(0);
    core::EstimateTable->fieldByName("VSQFT2").setAsFloat(0);
    core::EstimateTable->post();
    values::FormFieldValues given;
    given.Integers = {1, 0, 0};
    values::GetFormFieldValue("PRICE PER SF", "CIGNA < 10 REPORT", 0, given);
    EXPECT_FALSE(given.Found);
    EXPECT_EQ(given.Text, "");
    EXPECT_EQ(given.Integers[0], 0);
}

TEST_F(DispatchTest, OnlyTheFirstBuildingEstimateCounts)
{
    // Estimate 5, a second building, is marked for forms too; with the first one no longer
    // applying coverage the building counts as not used on forms.
    core::EstimateTable->first();
    core::EstimateTable->edit();
    core::EstimateTable->fieldByName("ApplyCoverage").setAsBoolean(false);
    core::EstimateTable->post();
    EXPECT_EQ(ask("BUILDING COVERAGE A").Text, "$0.00");
    EXPECT_EQ(ask("OCCUPANCY DETAIL").Text, "");
    EXPECT_FALSE(ask("CLAIM DEDUCT AMT").Found);
}

TEST_F(DispatchTest, TheEstimateTableIsLeftOnTheEstimateLastFound)
{
    EXPECT_EQ(ask("CONTENTS RESERVE").Text, "$15,000.00");
    EXPECT_FALSE(core::EstimateTable->isFiltered());
    EXPECT_EQ(core::EstimateTable->fieldByName("UniqueTransaction").asInteger(), 3);
}

TEST_F(DispatchTest, TheOrganisationKindChoosesBetweenAdjustingCompanyAndCarrier)
{
    setOrganisationKind("Carrier");
    EXPECT_EQ(ask("ADJ CO OR CARRIER").Text, "Gulf Mutual");
    EXPECT_EQ(ask("ENGRAINED INFORMATION").Text, "Gulf Mutual");
    EXPECT_EQ(ask("ADJ CO OR CARRIER CITY").Text, "Mobile");
    EXPECT_EQ(ask("ADJ CO OR CARRIER PHONE").Text, "251-555-0900");
    EXPECT_EQ(ask("ADJ CO OR CARRIER STREET").PText, "\r\nPO Box 9");
    setOrganisationKind("AdjustingCompany");
    EXPECT_EQ(ask("ADJ CO OR CARRIER").Text, "Bayou Adjusters");
    EXPECT_EQ(ask("ADJ CO OR CARRIER PHONE").Text, "214-555-0100");
}

} // namespace
} // namespace valuestest
