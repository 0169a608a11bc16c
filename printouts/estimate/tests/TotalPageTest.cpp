// The total page printed to PDF and read back with poppler's layout text. The figures are worked
// out by hand from the fixture's line items, as for the totals block.
#include "EstimateFixture.h"

#include <testcases/TestCases.h>

#include <claimdb/OtherUser.h>
#include <dialogs/MessageBox.h>

#include <gmock/gmock.h>

#include <sys/stat.h>

#include <fstream>

namespace estimatetest {

namespace {

using estimate::TForm_EstimatePrint;
using readback::layoutText;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

// Claim 5004 "Home": 8,784.00 RCV, 1,200.00 recoverable depreciation, 7,584.00 ACV; a deductible of
// 1,000.00.

class TotalPageTest : public EstimateFixture
{
protected:
    // The total page alone.
    std::unique_ptr<TForm_EstimatePrint> prepareTotalPage(int kind, int estimateId)
    {
        auto form = prepareBare(kind, estimateId);
        form->CBTPage->setChecked(true);
        return form;
    }
};

TEST_F(TotalPageTest, ABuildingTotalPageRestatesTheTotalsWithTheStarredRecoverableBox)
{
    openClaim(BodyClaim);
    auto form = prepareTotalPage(BuildingKind, Home);
    form->CBrec->setChecked(true);
    const std::string text = printedPage(*form, "total-page.pdf");
    EXPECT_THAT(text, HasSubstr("ESTIMATE TOTALS"));
    EXPECT_THAT(text, ContainsRegex("ESTIMATE TOTAL PAGE ITEMS +RCV +DIFF +ACV"));
    EXPECT_THAT(text, ContainsRegex("Repair Item Totals +\\$8,784.00 +\\$1,200.00 +\\$7,584.00"));
    EXPECT_THAT(text, Not(HasSubstr("General Contractor")));
    EXPECT_THAT(text, ContainsRegex("Estimate Grand Totals +\\$8,784.00 +\\$1,200.00 +\\$7,584.00"));
    EXPECT_THAT(text, ContainsRegex("Less Deductible +\\(\\$1,000.00\\) +\\(\\$1,000.00\\)"));
    // 8,784.00 - 1,000.00 and 7,584.00 - 1,000.00; the depreciation is untouched.
    EXPECT_THAT(text, ContainsRegex("BUILDING FINAL TOTALS +\\$7,784.00 +\\$1,200.00 +\\$6,584.00"));
    EXPECT_THAT(text, ContainsRegex("RECOVERABLE DEPRECIATION \\* +\\$1,200.00"));
    // Every amount of the page prints, zero included.
    EXPECT_THAT(text, ContainsRegex("NON-RECOVERABLE DEPRECIATION +\\$0.00"));
    EXPECT_THAT(text, HasSubstr("*This amount represents the total recoverable depreciation for this estimate."));
    EXPECT_THAT(text, HasSubstr("Please check policy coverage limit prior to issuing any recoverable depreciation"));
    EXPECT_THAT(text, HasSubstr("Total Page"));
}

TEST_F(TotalPageTest, SubFairMarketValueRelabelsTheColumnsAndTheBox)
{
    openClaim(BodyClaim);
    auto form = prepareTotalPage(BuildingKind, Home);
    form->CBrec->setChecked(true);
    form->CB_FMV->setChecked(true);
    const std::string text = printedPage(*form, "fmv-page.pdf");
    EXPECT_THAT(text, ContainsRegex("ESTIMATE TOTAL PAGE ITEMS +RCV +ADJ +FMV"));
    EXPECT_THAT(text, ContainsRegex("RECOVERABLE ADJUSTMENT \\* +\\$1,200.00"));
    EXPECT_THAT(text, HasSubstr("total recoverable adjustment for this estimate"));
}

// "Home" has 100 lines of total-page notes, more than any box holds: they are cut without a mark
// and stay on the page, with the sign-off box under them or without it.
TEST_F(TotalPageTest, TheNotesAreCutToTheirBoxAndTheSignOffSitsAtTheFoot)
{
    openClaim(BodyClaim);
    auto form = prepareTotalPage(BuildingKind, Home);
    form->CBSOff->setChecked(true);
    const std::string text = printedPage(*form, "notes-page.pdf");
    EXPECT_THAT(text, HasSubstr("Total note 1."));
    EXPECT_THAT(text, Not(HasSubstr("Total note 100.")));
    EXPECT_THAT(text, HasSubstr("Dana Whitcomb"));
    EXPECT_THAT(text, HasSubstr("Worthington, OH 43085"));
    // The notes end above the sign-off box.
    EXPECT_LT(text.rfind("Total note"), text.find("Dana Whitcomb", text.find("Total note")));
}

TEST_F(TotalPageTest, WithoutSignOffTheNotesRunToTheFootOfTheBoxAndNoFurther)
{
    openClaim(BodyClaim);
    auto form = prepareTotalPage(BuildingKind, Home);
    const std::string text = printedPage(*form, "notes-only.pdf");
    EXPECT_THAT(text, HasSubstr("Total note 1."));
    EXPECT_THAT(text, Not(HasSubstr("Total note 100.")));
}

struct FloodNotesCase
{
    const char *name;
    int claimId;
    bool notesPrint;
};

class FloodNotesTest : public TotalPageTest, public testcases::WithCase<FloodNotesCase>
{
};

// The shared flood notes (fnotes.dat in the claims database folder) follow the estimate's notes on
// a flood policy only, cut without a mark where the box's line budget runs out: 200 lines cannot
// fit on one page.
CASE_TEST(FloodNotesTest, FloodNotesPrintOnAFloodPolicyCutToTheBox)
{
    std::string notes;
    for (int line = 1; line <= 200; ++line)
        notes += "Flood note " + std::to_string(line) + ".\r\n";
    std::ofstream(folder() / "fnotes.dat", std::ios::binary) << notes;
    openClaim(GetParam().claimId);
    auto form = prepareTotalPage(BuildingKind, 1);
    // A flood claim's rules check the cover page again: the page alone is wanted here.
    form->CBCover->setChecked(false);
    const std::string text = printedPage(*form, "flood-page.pdf");
    EXPECT_EQ(text.find("Flood note 1.") != std::string::npos, GetParam().notesPrint);
    EXPECT_THAT(text, Not(HasSubstr("Flood note 200.")));
}

// Claim 5002 has a flood policy; claim 5004 does not.
const FloodNotesCase floodNotesCases[] = {{"FloodPolicy", FloodClaim, true}, {"OtherPolicy", BodyClaim, false}};

INSTANTIATE_CASES(Policies, FloodNotesTest, floodNotesCases,
    [](const testing::TestParamInfo<FloodNotesCase> &testInfo) { return std::string(testInfo.param.name); });

// Another user of the office, who may write the claims database folder, puts at the flood notes'
// name a link to the tester's private file, a link to a device that never ends, or a pipe. Before,
// the private file was printed on the total page, and the others held the printout for good. Now
// the box names the file, and the page prints without flood notes, as without the file.
struct PlantedNotesCase
{
    const char *name;
    bool pipe;
    bool endless; // else a link to the private file
    const char *kind;
};

const PlantedNotesCase plantedNotesCases[] = {
    {"LinkToPrivateFile", false, false, "a link"},
    {"LinkToEndlessDevice", false, true, "a link"},
    {"Pipe", true, false, "a pipe"},
};

class PlantedFloodNotesTest : public TotalPageTest, public testcases::WithCase<PlantedNotesCase>
{
};

CASE_TEST(PlantedFloodNotesTest, AreRefusedByNameAndNothingOfTheirTargetIsPrinted)
{
    if (const auto reason = claimdb::otherUserUnavailable())
        GTEST_SKIP() << *reason;
    const claimdb::PrivateFile secret("Flood note Hunter2-db-secret.");
    const fs::path notes = folder() / "fnotes.dat";
    fs::remove(notes);
    claimdb::shareWithEveryone(folder());
    claimdb::asOtherUser([&] {
        if (GetParam().pipe) {
            if (::mkfifo(notes.c_str(), 0666) != 0)
                throw std::runtime_error("mkfifo");
        } else
            fs::create_symlink(GetParam().endless ? fs::path("/dev/zero") : secret.path(), notes);
    });
    const dialogs::ScriptedMessages boxes;
    openClaim(FloodClaim);
    auto form = prepareTotalPage(BuildingKind, 1);
    form->CBCover->setChecked(false);
    const std::string text = printedPage(*form, "flood-page.pdf");

    EXPECT_THAT(text, Not(HasSubstr("Hunter2")));
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages().front().text,
        "The file \"" + notes.string() + "\" is damaged: it is " + GetParam().kind + ", not a regular file");
    EXPECT_EQ(secret.content(), "Flood note Hunter2-db-secret.");
}

INSTANTIATE_CASES(SharedFolder, PlantedFloodNotesTest, plantedNotesCases,
    [](const testing::TestParamInfo<PlantedNotesCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(TotalPageTest, AContentsSummaryShowsTheTaxIncludedInItsUnitCosts)
{
    // Claim 5001 "Household Contents": one sofa, 800.00 / 80.00 recoverable / 720.00, a salvage of
    // 50.00, 1 x 4.25 of tax in its unit cost; sales tax method 5, not edited by the user.
    openClaim(HomeClaim);
    auto form = prepareTotalPage(ContentsKind, HouseholdContents);
    form->CBrec->setChecked(true);
    const std::string text = printedPage(*form, "contents-page.pdf");
    EXPECT_THAT(text, HasSubstr("INVENTORY TOTALS"));
    EXPECT_THAT(text, ContainsRegex("INVENTORY SUMMARY ITEMS +RCV +DIFF +ACV"));
    EXPECT_THAT(text, ContainsRegex("Inventory Item Totals +\\$800.00 +\\$80.00 +\\$720.00"));
    EXPECT_THAT(text, ContainsRegex("Applicable Sales Tax +\\$0.00 +\\$0.00 +\\$0.00"));
    EXPECT_THAT(text, HasSubstr("<All Sales Tax included in Unit Cost - $4.25>"));
    EXPECT_THAT(text, ContainsRegex("Gross Contents Loss +\\$800.00 +\\$80.00 +\\$720.00"));
    EXPECT_THAT(text, ContainsRegex("Less Salvage +\\(\\$50.00\\) +\\(\\$50.00\\)"));
    // 800.00 - 50.00 and 720.00 - 50.00, the depreciation cell empty.
    EXPECT_THAT(text, ContainsRegex("INVENTORY FINAL TOTALS +\\$750.00 +\\$670.00"));
    // No star and no coverage-limit warning on a contents page.
    EXPECT_THAT(text, ContainsRegex("RECOVERABLE DEPRECIATION +\\$80.00"));
    EXPECT_THAT(text, Not(HasSubstr("*This amount")));
    EXPECT_THAT(text, HasSubstr("Summary"));
}

} // namespace

} // namespace estimatetest
