// The rules that tie the options together, driven as a user drives them (QTest) or from code as the
// print screen does, with the message boxes scripted; and how the form leaves the estimate row and
// the user's settings.
#include "EstimateFixture.h"
#include "FileBytes.h"

#include <testcases/TestCases.h>

#include <core/ClaimTables.h>
#include <dialogs/MessageBox.h>
#include <text/Errors.h>

#include <QTest>

#include <gmock/gmock.h>

namespace estimatetest {

namespace {

using estimate::EstimateFormat;
using estimate::TForm_EstimatePrint;

class OptionRulesTest : public EstimateFixture
{
};

// Follows the question through a full cycle: checked with Yes, left alone while another option
// changes, unchecked, then checked with No. PageBreakConfirmed is what changes between the steps,
// and the message count shows when the question was really asked.
TEST_F(OptionRulesTest, PageBreakAreasAsksForTheFormalFormatOnceWhileItStaysChecked)
{
    auto form = prepare(BuildingKind, Dwelling);
    dialogs::ScriptedMessages boxes;
    // The answer has to be queued first, because the message box is raised inside the setChecked
    // call that follows.
    boxes.queueAnswer(dialogs::Button::Yes);
    form->CBBreak->setChecked(true);
    // An assertion rather than an expectation, since the next lines read the first message.
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].style, dialogs::Style::Warning);
    EXPECT_EQ(boxes.messages()[0].buttons, dialogs::Buttons::YesNo);
    EXPECT_EQ(boxes.messages()[0].text,
        "Page Break Areas is only available for Formal Estimate format.\r\n\r\nAre you sure you want Formal estimate "
        "format?");
    EXPECT_EQ(form->format(), EstimateFormat::Formal);
    EXPECT_EQ(form->PageBreakConfirmed, 1);

    // Another estimate option: no question while Page Break Areas stays checked.
    form->CBNotes->setChecked(false);
    form->CBNotes->setChecked(true);
    EXPECT_EQ(boxes.messages().size(), 1u);

    // Unchecked and checked again: asked again; No leaves it unchecked.
    form->CBBreak->setChecked(false);
    // Unchecking takes the confirmation back to 0, which is why the next check asks again.
    EXPECT_EQ(form->PageBreakConfirmed, 0);
    boxes.queueAnswer(dialogs::Button::No);
    form->CBBreak->setChecked(true);
    // Two in total: one for each time the box was checked. Unchecking it and toggling CBNotes
    // added none.
    EXPECT_EQ(boxes.messages().size(), 2u);
    // The refusal is undone within the same setChecked(true) call, so the caller finds the box
    // unchecked right after checking it.
    EXPECT_FALSE(form->CBBreak->isChecked());
    EXPECT_EQ(form->PageBreakConfirmed, 0);
}

TEST_F(OptionRulesTest, CondensedUnchecksPageBreakAreas)
{
    auto form = prepare(BuildingKind, Dwelling);
    dialogs::ScriptedMessages boxes;
    // Yes is needed to reach the starting state, with Page Break Areas checked and the format
    // Formal, from which Condensed then has something to undo.
    boxes.queueAnswer(dialogs::Button::Yes);
    form->CBBreak->setChecked(true);
    form->RGFormat->setItemIndex(static_cast<int>(EstimateFormat::Condensed));
    EXPECT_FALSE(form->CBBreak->isChecked());
}

TEST_F(OptionRulesTest, DetailedClearsAndLocksTheAppendicesAndFormalGivesThemBack)
{
    // The garage has no add-ons, no areas and no trade totals: its data disabled those appendices.
    auto form = prepare(BuildingKind, Garage);
    // These boxes and the line item mark are set so that the switch to Detailed has something to
    // clear.
    form->CBRecap->setChecked(true);
    form->CBSOff->setChecked(true);
    form->setLineItemOption(4, true);
    // The cover page is not checked directly in this test. Asserting it here makes sure that
    // finding it unchecked after the switch means the switch did it.
    ASSERT_TRUE(form->CBCover->isChecked());

    form->RGFormat->setItemIndex(static_cast<int>(EstimateFormat::Detailed));
    for (QAbstractButton *box : std::initializer_list<QAbstractButton *>{
             form->CBCover, form->CBTPage, form->CBAddons, form->CBAST, form->CBRecap, form->CBSOff, form->CBrec}) {
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    }
    EXPECT_FALSE(form->RGShading->isEnabled());
    EXPECT_FALSE(form->SpeedButton1->isEnabled());
    // The marks go, the flags behind them stay.
    for (int index = 0; index < form->clbShowLineItem->count(); ++index)
        EXPECT_EQ(form->clbShowLineItem->item(index)->checkState(), Qt::Unchecked);
    // CBDep was set by setLineItemOption(4, true) above and CBUNotes by the preparation. Both keep
    // their value 1 while the list shows no mark at all, so the list alone does not tell which
    // flags are set.
    EXPECT_EQ(form->LineItemOptions.CBDep, 1);
    EXPECT_EQ(form->LineItemOptions.CBUNotes, 1);

    // Formal enables the appendices without regard to the data: CBAddons, CBRemprot, CBLessTrades,
    // CBAST2 and CBTrades come back enabled for an estimate whose data had disabled them. Only the
    // enabled state is tested here, not whether the earlier check marks return.
    form->RGFormat->setItemIndex(static_cast<int>(EstimateFormat::Formal));
    for (QAbstractButton *box : std::initializer_list<QAbstractButton *>{form->CBCover, form->CBTPage, form->CBAddons,
             form->CBRemprot, form->CBLessTrades, form->CBAST, form->CBAST2, form->CBTrades, form->RBSummary,
             form->RBDetailed, form->CBrec, form->CBSOff})
        EXPECT_TRUE(box->isEnabled()) << box->objectName().toStdString();
    EXPECT_TRUE(form->RGShading->isEnabled());
}

// Qt normally keeps one button of an exclusive group checked once one has been chosen, so a state
// with neither checked is not reached by clicking the two buttons. It takes the clear button,
// SpeedButton1.
TEST_F(OptionRulesTest, ClearLeavesNeitherTradeBreakdownChoiceChecked)
{
    auto form = prepare(BuildingKind, Dwelling);
    form->show();
    // On the button's mark: a radio button takes clicks on its mark and caption only.
    const QPoint mark(6, form->RBSummary->height() / 2);
    QTest::mouseClick(form->RBSummary, Qt::LeftButton, {}, mark);
    EXPECT_TRUE(form->RBSummary->isChecked());
    // The click point was worked out from the height of RBSummary and is used for RBDetailed as
    // well, so the two buttons need to be of similar height.
    QTest::mouseClick(form->RBDetailed, Qt::LeftButton, {}, mark);
    EXPECT_TRUE(form->RBDetailed->isChecked());
    EXPECT_FALSE(form->RBSummary->isChecked());

    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    EXPECT_FALSE(form->RBDetailed->isChecked());
    EXPECT_FALSE(form->RBSummary->isChecked());
    // For this estimate the preparation checks all four boxes, so finding them unchecked shows the
    // effect of the button.
    for (QCheckBox *box : {form->CBAddons, form->CBAST2, form->CBLessTrades, form->CBRemprot})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
}

TEST_F(OptionRulesTest, CoverPartsCheckTheCoverPageAndBuildingInformationOpensTheDiagramList)
{
    auto form = prepare(BuildingKind, Dwelling);
    // Checking a part of the cover page checks the page itself, but CBVital leaves the diagram
    // list locked. Only CBInfo opens it, and unchecking CBInfo locks it again.
    form->CBVital->setChecked(true);
    EXPECT_TRUE(form->CBCover->isChecked());
    EXPECT_FALSE(form->LUCB->isEnabled());
    form->CBInfo->setChecked(true);
    EXPECT_TRUE(form->LUCB->isEnabled());
    form->CBInfo->setChecked(false);
    EXPECT_FALSE(form->LUCB->isEnabled());
}

TEST_F(OptionRulesTest, MainDimsEnablesTheDiagramAndEstimateOptionsCheckTheEstimate)
{
    auto form = prepare(BuildingKind, Dwelling);
    // The estimate goes off before CBMain does, so the expectation below shows that unchecking an
    // option does not switch the estimate back on. Checking one does.
    form->CBEst->setChecked(false);
    form->CBMain->setChecked(false);
    EXPECT_FALSE(form->ckbx_Include_Diagram->isEnabled());
    EXPECT_FALSE(form->CBEst->isChecked());
    form->CBMain->setChecked(true);
    EXPECT_TRUE(form->ckbx_Include_Diagram->isEnabled());
    EXPECT_TRUE(form->CBEst->isChecked());

    form->CBEst->setChecked(false);
    // The choice in RGCosts counts as an estimate option too, so changing it from code checks
    // CBEst just as a check box would.
    form->RGCosts->setItemIndex(2);
    EXPECT_TRUE(form->CBEst->isChecked());
}

TEST_F(OptionRulesTest, AUserClickOnALineItemSetsItsFlagByKindAndMarksFromCodeRunNoRule)
{
    auto contents = prepare(ContentsKind, HouseholdContents);
    contents->show();
    // Entry 6 of a contents estimate is "DTI Features"; of a building estimate it would be "Show Age".
    QListWidgetItem *dti = contents->clbShowLineItem->item(6);
    // visualItemRect gives coordinates of the list's viewport, so the click is sent to the
    // viewport and not to the list. Eight pixels from the left edge lands on the check mark
    // instead of the text.
    const QRect box = contents->clbShowLineItem->visualItemRect(dti);
    QTest::mouseClick(
        contents->clbShowLineItem->viewport(), Qt::LeftButton, {}, QPoint(box.left() + 8, box.center().y()));
    ASSERT_EQ(dti->checkState(), Qt::Checked);
    EXPECT_EQ(contents->LineItemOptions.CBDTIFeatures, 1);
    // Stays 0 because the position is read by the kind of estimate. A lookup that ignored the kind
    // would set this flag for entry 6.
    EXPECT_EQ(contents->LineItemOptions.CBShowAge, 0);

    // A mark set from code changes no flag.
    const estimate::TLineItemOptions before = contents->LineItemOptions;
    // Marking the item directly bypasses the flags. Code that wants both the mark and the flag
    // goes through setLineItemOption, as the Detailed test does.
    contents->clbShowLineItem->item(3)->setCheckState(Qt::Checked);
    EXPECT_EQ(contents->LineItemOptions, before);
}

TEST_F(OptionRulesTest, TheDiagramChoiceOfTheUserSetsTheDiagramAndOneFromCodeDoesNot)
{
    auto form = prepare(BuildingKind, Dwelling);
    // Moves the list to the diagram from code, and DiagramID must remain -1. Qt makes the same
    // distinction: a combo box sends activated for a user's choice only.
    form->LUCB->setCurrentIndex(1);
    EXPECT_EQ(form->DiagramID, -1);
    // The list is disabled until CBInfo is checked, and a disabled widget takes no key presses.
    form->CBInfo->setChecked(true);
    form->show();
    form->LUCB->setFocus();
    // The list already stands on entry 1, so a Down alone would change nothing. Up goes to the
    // empty entry and Down returns to the diagram, this time as the user's choice.
    QTest::keyClick(form->LUCB, Qt::Key_Up);
    QTest::keyClick(form->LUCB, Qt::Key_Down);
    EXPECT_EQ(form->DiagramID, 1);
    QTest::keyClick(form->LUCB, Qt::Key_Up);
    // The empty entry puts DiagramID back to -1, the same value as before any choice.
    EXPECT_EQ(form->DiagramID, -1);
}

struct ZeroRowsCase
{
    const char *setting;
    std::uint8_t showZeroOP;
};

// Only the exact upper-case text turns the zero rows on.
const ZeroRowsCase zeroRowsCases[] = {
    {"", 0}, {"S-CBZERO=TRUE\r\n", 1}, {"S-CBZERO=true\r\n", 0}, {"S-CBZERO=FALSE\r\n", 0}};

class ZeroRowsTest : public EstimateFixture, public testcases::WithCase<ZeroRowsCase>
{
};

CASE_TEST(ZeroRowsTest, ShowZeroOverheadAndProfitFollowsTheUserSetting)
{
    // The settings are written before the form is prepared, because ShowZeroOP is read from the
    // form straight after preparation.
    setUserPrefs(GetParam().setting);
    auto form = prepare(BuildingKind, Dwelling);
    EXPECT_EQ(form->ShowZeroOP, GetParam().showZeroOP);
}

INSTANTIATE_CASES(Settings, ZeroRowsTest, zeroRowsCases);

TEST_F(OptionRulesTest, TheDisclaimerDefaultAndTheShadingComeFromTheUsersSettings)
{
    // Both values differ from what the form shows with empty settings, where the disclaimer is
    // checked and the shading is 2, so a form that ignored the settings would fail.
    setUserPrefs("Est-DisclaimerDefault=0\r\nEst_Print_Shading=3\r\n");
    auto form = prepare(BuildingKind, Dwelling);
    EXPECT_FALSE(form->CBDisclaimer->isChecked());
    EXPECT_EQ(form->RGShading->ItemIndex(), 3);
}

TEST_F(OptionRulesTest, AFormNeverShownLeavesTheUsersShadingAlone)
{
    setUserPrefs("Est_Print_Shading=3\r\n");
    const std::string before = userPrefsFile();
    {
        // The inner block destroys the form before the file is read again, so anything written on
        // closing is part of the comparison. The shading is changed to 0 to make a wrong save
        // visible.
        auto form = prepare(BuildingKind, Dwelling);
        form->RGShading->setItemIndex(0);
    }
    EXPECT_EQ(userPrefsFile(), before);
    {
        auto form = prepare(BuildingKind, Dwelling);
        // Showing the form is the one thing that differs from the first block, apart from the
        // value chosen, and now the new shading is saved.
        form->show();
        form->RGShading->setItemIndex(5);
    }
    EXPECT_THAT(userPrefsFile(), testing::HasSubstr("Est_Print_Shading=5"));
}

TEST_F(OptionRulesTest, AShownContentsFormOffersCondensedAndFormalOnly)
{
    auto form = prepare(ContentsKind, StoredContents);
    // Formal is chosen before showing, so the index 0 found afterwards shows that showing the form
    // sets the format back to Condensed.
    form->RGFormat->setItemIndex(1);
    form->show();
    EXPECT_EQ(form->RGFormat->ItemIndex(), 0);
    const QList<QRadioButton *> formats = form->RGFormat->findChildren<QRadioButton *>();
    // The third button is hidden, not removed, so the group still has three and the indexes of the
    // other two do not shift.
    ASSERT_EQ(formats.size(), 3);
    EXPECT_TRUE(formats[2]->isHidden());
}

TEST_F(OptionRulesTest, AContentsFormNeverShownOffersCondensedAndFormalOnly)
{
    auto form = prepare(ContentsKind, StoredContents);
    EXPECT_EQ(form->RGFormat->ItemIndex(), 0);
    const QList<QRadioButton *> formats = form->RGFormat->findChildren<QRadioButton *>();
    ASSERT_EQ(formats.size(), 3);
    // isHidden reports the button's own state. isVisible would be false for every button here,
    // because the form itself is never shown.
    EXPECT_TRUE(formats[2]->isHidden());
    EXPECT_FALSE(formats[1]->isHidden());
}

TEST_F(OptionRulesTest, AnEstimateThatIsNotThereRaisesNamingItAndWritesNothing)
{
    // Puts the shared table on a known row first, so the checks at the end can tell that the
    // failed preparation did not move it.
    ASSERT_TRUE(core::EstimateTable->findKey({Shed}));
    const std::string before = fileBytes(claimFolder() / "estimate.db");
    try {
        prepare(BuildingKind, 99);
        // Reached only if prepare returns. The try block is used so that the message can be
        // searched for the missing number.
        FAIL() << "no error for a missing estimate";
    } catch (const platform::DatabaseError &error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("99"));
    }
    EXPECT_FALSE(core::EstimateTable->isEditing());
    EXPECT_EQ(core::EstimateTable->fieldByName("UniqueTransaction").asInteger(), Shed);
    EXPECT_EQ(fileBytes(claimFolder() / "estimate.db"), before);
}

TEST_F(OptionRulesTest, ThePreparedRowIsPostedWhenTheTablesCloseAndLeftFree)
{
    auto form = prepare(BuildingKind, Dwelling);
    EXPECT_TRUE(core::EstimateTable->isEditing());
    // Opening the tables must keep the edit begun by the preparation. It is CloseTables that posts
    // the row and ends the edit.
    form->OpenTables();
    EXPECT_TRUE(core::EstimateTable->isEditing());
    form->CloseTables();
    EXPECT_FALSE(core::EstimateTable->isEditing());

    // Another user of the table can take the row now.
    db::Dataset other;
    other.setDatabaseName(claimFolder());
    other.setTableName("estimate.db");
    other.open();
    ASSERT_TRUE(other.findKey({Dwelling}));
    // This edit and its post go through a second dataset, so they depend on the form having let go
    // of the row.
    other.edit();
    other.fieldByName("Description").setAsString("Dwelling (revised)");
    other.post();
    // Hand totals of the dwelling's three line items: RCV 1,200 + 300 + 500; depreciation 100
    // recoverable (cabinets) and 60 not (drywall labour).
    EXPECT_DOUBLE_EQ(other.fieldByName("RCV").asFloat(), 2000.0);
    EXPECT_DOUBLE_EQ(other.fieldByName("Recoverable").asFloat(), 100.0);
    EXPECT_DOUBLE_EQ(other.fieldByName("NonRecoverable").asFloat(), 60.0);
    // Both kinds of depreciation come off the replacement cost: 2,000 - 100 - 60 = 1,840.
    EXPECT_DOUBLE_EQ(other.fieldByName("ACV").asFloat(), 1840.0);
}

TEST_F(OptionRulesTest, AnotherEstimatesRowLeftInEditIsDroppedBeforeTheNextIsPositioned)
{
    auto first = prepare(BuildingKind, Dwelling);
    // Relies on the preparation having left the dwelling's row in edit. The text is a pending
    // change that is never posted here.
    core::EstimateTable->fieldByName("Description").setAsString("not to be kept");
    // Preparing the second form while the first is still alive moves the same shared table from
    // the dwelling to the shed.
    auto second = prepare(ApsKind, Shed);
    EXPECT_EQ(core::EstimateTable->fieldByName("UniqueTransaction").asInteger(), Shed);
    second->OpenTables();
    second->CloseTables();
    // Goes back to the dwelling only after the second form has opened and closed its tables, so a
    // late post of the pending text would be caught as well.
    ASSERT_TRUE(core::EstimateTable->findKey({Dwelling}));
    EXPECT_EQ(core::EstimateTable->fieldByName("Description").asString(), "Dwelling");
}

} // namespace

} // namespace estimatetest
