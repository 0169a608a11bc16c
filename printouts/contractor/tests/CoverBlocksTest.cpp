// The contractor covers' blocks hold their rows, and the last block ends above the footer: the
// contractor estimate's cover with every building field and the valuation table, and both
// Simplified covers with a deductible and comments. Each page is read back with the ruled-line
// check: no word touches a block's rule or lies under another block's frame.
#include "SimplifiedFormsFixture.h"

#include <testcases/TestCases.h>

#include <PdfReadBack.h>
#include <RuledLines.h>

#include <gmock/gmock.h>

#include <functional>

namespace contractortest {

namespace {

using contractor::TForm_ContEstPrint;

void changeEstimate(int estimateId, const std::function<void(db::Dataset &)> &change)
{
    db::Dataset &row = *core::EstimateTable;
    ASSERT_TRUE(row.findKey({estimateId}));
    row.edit();
    change(row);
    row.post();
}

void fillBuildingFields(db::Dataset &row)
{
    for (const char *field :
        {"TypeOfRisk", "Foundation", "ExteriorWall", "Roof", "InteriorWall", "RoofAge", "Basement", "Elevated"})
        row.fieldByName(field).setAsString("Poured Slab, Typical");
    for (const char *field : {"Age", "Stories", "Rooms", "Baths"})
        row.fieldByName(field).setAsFloat(2.5);
}

// Three valuation lines, as the demo's dwelling keeps them.
void fillValuation(db::Dataset &row)
{
    for (int line = 1; line <= 3; ++line) {
        const std::string n = std::to_string(line);
        row.fieldByName("VDescription" + n).setAsString("Living Quarters " + n);
        row.fieldByName("VSQFT" + n).setAsFloat(400);
        row.fieldByName("VCost" + n).setAsFloat(89.4167);
        row.fieldByName("VTotal" + n).setAsFloat(35766.68);
    }
    row.fieldByName("VRCV").setAsFloat(107300);
}

void setDeductibleAndComments(db::Dataset &row)
{
    row.fieldByName("ORDeductible").setAsBoolean(true);
    row.fieldByName("UserDeductible").setAsFloat(500);
    row.fieldByName("Notes").setAsString("Roof decking typical; gutters and downspouts replaced per policy.");
}

class CoverBlocksTest : public SimplifiedFormsFixture
{
protected:
    // The contractor estimate's cover alone, every block checked.
    std::unique_ptr<TForm_ContEstPrint> everyBlock()
    {
        auto form = prepare(BuildingKind, Dwelling);
        for (QCheckBox *box : form->findChildren<QCheckBox *>())
            box->setChecked(false);
        form->CBCover->setChecked(true);
        for (QCheckBox *block : {form->CBInfo, form->CBIns, form->CBVal, form->CBRecap, form->CBEnote, form->CBVital})
            block->setChecked(true);
        return form;
    }

    std::vector<readback::WordBesideRule> wordsOnRules(const report::Document &document, const std::string &name)
    {
        const fs::path pdf = writePdf(document, name + ".pdf");
        m_cover = layoutText(pdf, 1);
        return readback::wordsCrossedByRules(pdf, folder());
    }

    std::string m_cover;
};

struct ContractorCoverCase
{
    const char *name;
    bool valuation;
    bool everyBuildingField;
    const char *lastRow; // the row nearest its block's bottom
};

const ContractorCoverCase contractorCoverCases[] = {
    {"Valuation", true, false, "Building Valuation Total :"},
    {"EveryBuildingField", false, true, "Number of Baths:"},
    {"EveryBuildingFieldAndValuation", true, true, "Building Valuation Total :"},
};

class ContractorCoverTest : public CoverBlocksTest, public testcases::WithCase<ContractorCoverCase>
{
};

CASE_TEST(ContractorCoverTest, EveryRowStaysInsideItsBlock)
{
    const ContractorCoverCase &row = GetParam();
    changeEstimate(Dwelling, [&row](db::Dataset &estimate) {
        if (row.valuation)
            fillValuation(estimate);
        if (row.everyBuildingField)
            fillBuildingFields(estimate);
        setDeductibleAndComments(estimate);
    });
    auto form = everyBlock();

    const std::vector<readback::WordBesideRule> crossed = wordsOnRules(print(*form), row.name);
    ASSERT_THAT(m_cover, testing::HasSubstr(row.lastRow));
    EXPECT_TRUE(crossed.empty()) << testing::PrintToString(crossed);
}

INSTANTIATE_CASES(Blocks, ContractorCoverTest, contractorCoverCases,
    [](const testing::TestParamInfo<ContractorCoverCase> &row) { return std::string(row.param.name); });

// Every block with every building field and the valuation table leaves the comments no room on
// Letter: a comment of 40 lines prints nothing, and one stderr line names the block (it was
// dropped without a word).
TEST_F(CoverBlocksTest, ACommentsBlockWithoutRoomSaysSo)
{
    changeEstimate(Dwelling, [](db::Dataset &estimate) {
        fillValuation(estimate);
        fillBuildingFields(estimate);
        std::string notes;
        for (int line = 1; line <= 40; ++line)
            notes += "Gutter note " + std::to_string(line) + "\r\n";
        estimate.fieldByName("Notes").setAsString(notes);
    });
    auto form = everyBlock();
    testing::internal::CaptureStderr();
    const report::Document document = print(*form);
    const std::string said = testing::internal::GetCapturedStderr();
    wordsOnRules(document, "no-room");
    ASSERT_THAT(m_cover, testing::Not(testing::HasSubstr("Gutter note")));
    const std::string message = "the cover's ESTIMATE COMMENTS block gets no room on the page";
    const std::size_t first = said.find(message);
    ASSERT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find(message, first + 1), std::string::npos) << said;
}

struct SimplifiedCoverCase
{
    const char *name;
    SimplifiedForm form;
    bool vitals; // the comments are the last block without them
};

const SimplifiedCoverCase simplifiedCoverCases[] = {
    {"EstimateCommentsLast", SimplifiedForm::Estimate, false},
    {"EstimateVitalsLast", SimplifiedForm::Estimate, true},
    {"PrintoutCommentsLast", SimplifiedForm::Printout, false},
    {"PrintoutVitalsLast", SimplifiedForm::Printout, true},
};

class SimplifiedCoverTest : public CoverBlocksTest, public testcases::WithCase<SimplifiedCoverCase>
{
};

// The recap with a deductible runs to six rows, "Estimate Final Totals:" last; the blocks fill the
// page down to the footer, which prints its name, date and page number under the last one.
CASE_TEST(SimplifiedCoverTest, TheRecapHoldsItsRowsAndTheLastBlockEndsAboveTheFooter)
{
    const SimplifiedCoverCase &row = GetParam();
    changeEstimate(Dwelling, setDeductibleAndComments);
    auto form = simplifiedForm(row.form, Dwelling);
    form->CBCover->setChecked(true);
    for (QCheckBox *block : {form->CBIns, form->CBRecap, form->CBEnote})
        block->setChecked(true);
    form->CBVital->setChecked(row.vitals);
    if (row.form == SimplifiedForm::Estimate)
        form->CB_NoDeduct->setChecked(true);

    const std::vector<readback::WordBesideRule> crossed = wordsOnRules(print(*form), row.name);
    ASSERT_THAT(m_cover, testing::HasSubstr("Less Deductible:"));
    ASSERT_THAT(m_cover, testing::HasSubstr("Estimate Final Totals:"));
    // The footer under the blocks: the Simplified one, or the standard one where the run keeps it.
    ASSERT_THAT(m_cover, testing::ContainsRegex("Page: 1|Cover Page"));
    EXPECT_TRUE(crossed.empty()) << testing::PrintToString(crossed);
}

INSTANTIATE_CASES(Forms, SimplifiedCoverTest, simplifiedCoverCases,
    [](const testing::TestParamInfo<SimplifiedCoverCase> &row) { return std::string(row.param.name); });

} // namespace

} // namespace contractortest
