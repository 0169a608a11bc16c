// The click rules of the options dialog, fired by state changes made from code as a click fires
// them; the Formal question is answered through scripted message boxes.
#include "ContractorFixture.h"

#include <gmock/gmock.h>

namespace contractortest {

namespace {

using contractor::ContEstFormat;

// The wording is compared whole, line breaks included, so a change to the dialog's text shows here
// as a count of 0 questions.
const char *const FormalQuestion = "Page Break Areas is only available for Formal Estimate format.\r\n\r\nAre you "
                                   "sure you want Formal estimate format?";

class OptionRulesTest : public ContractorFixture
{
protected:
    // Goes through every message the scripted boxes have recorded, so the count is cumulative
    // within a test: a second question raises it from 1 to 2, it does not start over. Messages
    // with other texts are passed over. A wrong style or button set is reported as a failure, but
    // the question still counts.
    int questionsAsked() const
    {
        int asked = 0;
        for (const dialogs::Message &message : m_boxes->messages()) {
            if (message.text == FormalQuestion) {
                EXPECT_EQ(message.style, dialogs::Style::Warning);
                EXPECT_EQ(message.buttons, dialogs::Buttons::YesNo);
                ++asked;
            }
        }
        return asked;
    }
};

TEST_F(OptionRulesTest, PageBreakAreasAsksForFormalAndYesSwitchesTheFormat)
{
    auto form = prepare(BuildingKind, Dwelling);
    // The answer must be queued before the box is checked, because the question is raised and
    // answered inside setChecked.
    m_boxes->queueAnswer(dialogs::Button::Yes);
    form->CBBreak->setChecked(true);
    EXPECT_EQ(questionsAsked(), 1);
    EXPECT_EQ(form->format(), ContEstFormat::Formal);
    EXPECT_TRUE(form->CBBreak->isChecked());
    EXPECT_TRUE(form->CBCover->isChecked()) << "the Formal format's own rule ran";
    EXPECT_TRUE(form->CBTPage->isChecked());

    // Confirmed: another line-item option asks nothing.
    form->CBNum->setChecked(true);
    EXPECT_EQ(questionsAsked(), 1);
}

// Answering No has to undo the click completely: the box unchecks itself and the format stays
// Condensed, which leaves nothing confirmed for the next check.
TEST_F(OptionRulesTest, NoUnchecksPageBreakAreasAndTheQuestionComesAgain)
{
    auto form = prepare(BuildingKind, Dwelling);
    m_boxes->queueAnswer(dialogs::Button::No);
    form->CBBreak->setChecked(true);
    EXPECT_EQ(questionsAsked(), 1);
    EXPECT_FALSE(form->CBBreak->isChecked());
    EXPECT_EQ(form->format(), ContEstFormat::Condensed);

    // Check, uncheck, check: asked each time it is checked unconfirmed.
    m_boxes->queueAnswer(dialogs::Button::Yes);
    // The count of 3 is made of the No above and one question for each of the two checks here;
    // unchecking adds none. Each check gets its own queued answer.
    form->CBBreak->setChecked(true);
    form->CBBreak->setChecked(false);
    m_boxes->queueAnswer(dialogs::Button::Yes);
    form->CBBreak->setChecked(true);
    EXPECT_EQ(questionsAsked(), 3);
    EXPECT_TRUE(form->CBBreak->isChecked());
}

TEST_F(OptionRulesTest, GroupModeNeverAsks)
{
    auto form = prepare(BuildingKind, Dwelling, true, KitchenWingGroup);
    // The box starts checked in a prepared form, and Qt signals no change when a box is set to the
    // state it already has. Unchecking it first makes the second call a real check. No answer is
    // queued, since none should be needed.
    form->CBUOMs->setChecked(false);
    form->CBUOMs->setChecked(true);
    EXPECT_EQ(questionsAsked(), 0);
}

TEST_F(OptionRulesTest, ShowDeductibleForcesFormalAndTheTotalPage)
{
    auto form = prepare(BuildingKind, Dwelling);
    form->CB_NoDeduct->setChecked(true);
    EXPECT_EQ(form->format(), ContEstFormat::Formal);
    EXPECT_TRUE(form->CBTPage->isChecked());
    // Condensed takes the cover page, the total page and Page Break Areas away again.
    form->RGFormat->setItemIndex(static_cast<int>(ContEstFormat::Condensed));
    EXPECT_FALSE(form->CBTPage->isChecked());
    EXPECT_FALSE(form->CBCover->isChecked());
}

TEST_F(OptionRulesTest, SimplifiedDisablesTheUnitCostChoiceCondensedGivesItBackUnderLaborMaterialEquipment)
{
    auto form = prepare(BuildingKind, Dwelling);
    // The three controls below start disabled, and checking this box is what enables them in the
    // Condensed format.
    form->CBELM->setChecked(true);
    for (QWidget *control : std::initializer_list<QWidget *>{form->RBUC, form->RBTC, form->CBZeros})
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();

    form->RGFormat->setItemIndex(static_cast<int>(ContEstFormat::Simplified));
    EXPECT_EQ(form->ReportFontName, "Times Roman");
    for (QWidget *control : std::initializer_list<QWidget *>{form->RBUC, form->RBTC, form->CBZeros, form->CBELM,
             form->RGShading, form->GBEstimateWide, form->Cop_Cost, form->CBNoUnitCost, form->CBInfo, form->CBDep})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // The box is disabled but keeps its check. That is why the return to Condensed below can
    // enable the unit cost choices again without another click.
    EXPECT_TRUE(form->CBELM->isChecked());

    form->RGFormat->setItemIndex(static_cast<int>(ContEstFormat::Condensed));
    EXPECT_EQ(form->ReportFontName, "Arial");
    for (QWidget *control : std::initializer_list<QWidget *>{form->RBUC, form->RBTC, form->CBZeros, form->CBELM})
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();

    // The format stays Condensed here, so the three controls are disabled by this box alone.
    form->CBELM->setChecked(false);
    for (QWidget *control : std::initializer_list<QWidget *>{form->RBUC, form->RBTC, form->CBZeros})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
}

TEST_F(OptionRulesTest, LineItemOptionsAndShadingCheckTheEstimate)
{
    auto form = prepare(BuildingKind, Dwelling);
    for (QCheckBox *box : {form->CBOrder, form->CBCSI, form->CBZeros}) {
        // The estimate box starts checked and each round checks it again, so it is cleared first;
        // otherwise the expectation would hold without the rule having run.
        form->CBEst->setChecked(false);
        box->setChecked(true);
        EXPECT_TRUE(form->CBEst->isChecked()) << box->objectName().toStdString();
    }
    form->CBEst->setChecked(false);
    // Index 5 differs from the 2 a prepared form has, so this is a real change of shading.
    form->RGShading->setItemIndex(5);
    EXPECT_TRUE(form->CBEst->isChecked());
    // Not a line-item option: No Unit Cost Col. leaves the estimate as it is.
    form->CBEst->setChecked(false);
    form->CBNoUnitCost->setChecked(true);
    EXPECT_FALSE(form->CBEst->isChecked());
}

TEST_F(OptionRulesTest, CoverPartsCheckTheCoverPageAndBuildingInfoOpensTheDiagramList)
{
    auto form = prepare(BuildingKind, Dwelling);
    form->CBIns->setChecked(true);
    EXPECT_TRUE(form->CBCover->isChecked());
    // Checking a cover part is not enough to enable the diagram list; only the Building Info box
    // switches it, in both directions.
    EXPECT_FALSE(form->LUCB->isEnabled());
    form->CBInfo->setChecked(true);
    EXPECT_TRUE(form->LUCB->isEnabled());
    form->CBInfo->setChecked(false);
    EXPECT_FALSE(form->LUCB->isEnabled());
}

// The field takes 2 for Cop_lines and 1 for Cop_Blanks, and a prepared form has 0 with Cop_Cost
// checked. Checking one box clears the others, while clearing the last one leaves all three
// unchecked and the field at its previous value.
TEST_F(OptionRulesTest, CostOptionsExcludeEachOtherAndNoneCheckedStaysPossible)
{
    auto form = prepare(BuildingKind, Dwelling);
    form->Cop_lines->setChecked(true);
    EXPECT_EQ(form->CostOption, 2);
    EXPECT_FALSE(form->Cop_Cost->isChecked());
    form->Cop_Blanks->setChecked(true);
    EXPECT_EQ(form->CostOption, 1);
    EXPECT_FALSE(form->Cop_lines->isChecked());
    form->Cop_Blanks->setChecked(false);
    EXPECT_FALSE(form->Cop_Cost->isChecked() || form->Cop_Blanks->isChecked() || form->Cop_lines->isChecked());
    EXPECT_EQ(form->CostOption, 1) << "unchecking chooses nothing";
}

TEST_F(OptionRulesTest, PrintSpecificationAndTheDiagramChoiceSetTheirFields)
{
    auto form = prepare(BuildingKind, Dwelling);
    form->CBPrintSpec->setChecked(false);
    EXPECT_EQ(form->PrintSpecAlways, 0);
    form->CBInfo->setChecked(true);
    form->LUCB->setCurrentIndex(2);
    // QComboBox sends activated only for a choice made by the user, not for setCurrentIndex, so
    // the test sends it itself. The index is set first so that the list already stands on the
    // chosen entry when the handler runs.
    emit form->LUCB->activated(2);
    EXPECT_EQ(form->DiagramID, 2);
    form->LUCB->setCurrentIndex(0);
    emit form->LUCB->activated(0);
    // Entry 0 is the empty one, and choosing it takes the field from 2 back to -1, the value for
    // no diagram.
    EXPECT_EQ(form->DiagramID, -1);
}

} // namespace

} // namespace contractortest
