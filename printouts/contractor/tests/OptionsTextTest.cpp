// The options text of stored print templates (section EstPrint): the keys SaveOptions writes and
// their order, what LoadOptions restores and in which order the click rules see it, the estimate a
// template names, and that the temporary file never stays behind.
#include "ContractorFixture.h"

#include <testcases/TestCases.h>

#include <core/ClaimTables.h>
#include <core/EstimateTotals.h>
#include <core/KRVDBRegistry.h>
#include <db/Dataset.h>
#include <files/IniFile.h>
#include <text/Errors.h>

#include <QAbstractButton>

#include <gmock/gmock.h>

#include <cstdlib>
#include <functional>
#include <optional>

namespace contractortest {

namespace {

using contractor::TForm_ContEstPrint;

// The test compares this list with the stored section as a whole, so order and spelling both
// count. Several keys differ in case from the controls they belong to: CBENote stands for CBEnote,
// CBRemProt for CBRemprot. LUDiag is the one entry that a save can leave out, which makes 41 keys
// instead of 42.
const std::vector<std::string> AllKeys = {"RGFormat", "CBSOff", "CBDSpace", "CB_NoDeduct", "RGShading", "CBCover",
    "CBRecap", "CBENote", "CBVital", "CBIns", "CBInfo", "CBVal", "CBPrintSpec", "LUDiag", "CBEst", "CBOrder", "CBUOMs",
    "CBMain", "CBAreaPics", "CBNotes", "CBGNotes", "CBBreak", "RGCosts", "CBOr", "CBUNotes", "CBCSI", "CBNum",
    "CBWall", "CBELM", "RBUC", "CBZeros", "CBTPage", "CBAddons", "CBRemProt", "CBAST", "CBLessTrades", "CBTrades",
    "CBAreaDimSum", "RBDetailed", "CBGMT", "EGMT", "EstUID"};

// Everything a template can carry, read off the form.
struct FormState
{
    // Pairs of object name and checked state in the order findChildren returns them. Two forms
    // prepared alike list their buttons in the same order, so the vectors can be compared
    // directly.
    std::vector<std::pair<std::string, bool>> checks;
    int format = 0;
    int shading = 0;
    int costOption = 0;
    int tradeBreakdown = 0;
    std::string diagram;
    // Kept beside the caption because the two can part: when a stored diagram is gone, the list
    // falls back to its empty entry while DiagramID keeps its value.
    std::int32_t diagramId = 0;
    std::string priceTable;
    int printSpec = 0;

    // Memberwise comparison, so a field added to FormState is checked by every test that compares
    // states, provided stateOf fills it.
    friend bool operator==(const FormState &, const FormState &) = default;
};

// Searches the whole widget tree by the common button base class, so check boxes and radio buttons
// are both covered and a new named button is picked up without a change here. Lists and radio
// groups are read one by one and have to be added by hand.
FormState stateOf(TForm_ContEstPrint &form)
{
    FormState state;
    for (QAbstractButton *box : form.findChildren<QAbstractButton *>()) {
        // A button without an object name could not be identified in a failure message, so it is
        // left out.
        if (!box->objectName().isEmpty())
            state.checks.emplace_back(box->objectName().toStdString(), box->isChecked());
    }
    state.format = form.RGFormat->ItemIndex();
    state.shading = form.RGShading->ItemIndex();
    state.costOption = form.CostOption;
    state.tradeBreakdown = form.RGTradeBrkDwn->ItemIndex();
    state.diagram = form.LUCB->currentText().toStdString();
    state.diagramId = form.DiagramID;
    state.priceTable = form.EGMT->currentText().toStdString();
    state.printSpec = form.PrintSpecAlways;
    return state;
}

// GoogleTest finds this function through the namespace of FormState and calls it when a comparison
// fails. Without it the message would show only the raw bytes of the struct.
void PrintTo(const FormState &state, std::ostream *out)
{
    for (const auto &[name, checked] : state.checks)
        *out << name << '=' << checked << ' ';
    *out << "format " << state.format << " shading " << state.shading << " cost " << state.costOption << " trades "
         << state.tradeBreakdown << " diagram '" << state.diagram << "' " << state.diagramId << " price table '"
         << state.priceTable << "' printSpec " << state.printSpec;
}

struct RoundTripCase
{
    const char *name;
    // Runs on a freshly prepared form and must leave its state different from the prepared one, or
    // the test stops before saving.
    std::function<void(TForm_ContEstPrint &)> change;
};

// Two cases are needed because a control left at its starting value proves nothing: the form that
// loads the template starts with the same value. The first case moves the controls that start off,
// the second those that start on.
const RoundTripCase roundTripCases[] = {
    {"EverythingThatStartsOffOn",
        [](TForm_ContEstPrint &form) {
            form.CBBreak->setChecked(true); // the Formal question, answered Yes
            form.RGShading->setItemIndex(5);
            for (QCheckBox *box : {form.CBSOff, form.CBDSpace, form.CB_NoDeduct, form.CBRecap, form.CBEnote,
                     form.CBVital, form.CBIns, form.CBInfo, form.CBVal, form.CBOrder, form.CBor, form.CBCSI,
                     form.CBNum, form.CBWall, form.CBELM, form.CBZeros, form.CBTPage, form.CBAddons, form.CBRemprot,
                     form.CBAST, form.CBLessTrades, form.CBTrades, form.CBAreaDimSum, form.CBGMT})
                box->setChecked(true);
            form.RBTC->setChecked(true);
            form.Cop_lines->setChecked(true);
            form.LUCB->setCurrentIndex(2);
            // Called directly because Qt emits the combo box's activated signal only for a user's
            // choice, not for setCurrentIndex. FormState compares DiagramID as well as the
            // caption.
            form.LUCBChange();
            form.EGMT->setCurrentIndex(1);
        }},
    {"EverythingThatStartsOnOff",
        [](TForm_ContEstPrint &form) {
            for (QCheckBox *box : {form.CBEst, form.CBUOMs, form.CBMain, form.CBAreaPics, form.CBNotes, form.CBGnotes,
                     form.CBUnotes, form.CBPrintSpec})
                box->setChecked(false);
            form.RGShading->setItemIndex(0);
            // Entry 1 is the trade breakdown summary; entry 0, the detailed breakdown, is where
            // the form starts.
            form.RGTradeBrkDwn->setItemIndex(1);
            form.Cop_Blanks->setChecked(true);
        }},
};

// Common ground for the template tests: they put a text into the template blob or let SaveOptions
// write it, then look at the form, the shared tables and the temporary folder.
class OptionsTextTest : public ContractorFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the test's folder is used right after it.
        ContractorFixture::SetUp();
        // The temporary files go to a folder of the test's own, so that one left behind is seen.
        m_temp = folder() / "temp";
        // The folder has to exist even when nothing is written to it, because the directory
        // iterator in temporaryFiles throws on a missing path.
        fs::create_directories(m_temp);
        if (const char *previous = std::getenv("TMPDIR"))
            m_previousTemp = previous;
        // The environment belongs to the whole process, so this affects everything that looks up
        // TMPDIR until TearDown. The old value was copied into a string first, because the pointer
        // from getenv may not survive setenv.
        setenv("TMPDIR", m_temp.c_str(), 1);
    }

    void TearDown() override
    {
        // A variable that was unset before is removed again rather than set to an empty string,
        // which is why the old value is held in an optional.
        if (m_previousTemp)
            setenv("TMPDIR", m_previousTemp->c_str(), 1);
        else
            unsetenv("TMPDIR");
        ContractorFixture::TearDown();
    }

    db::Field blob() { return templateBlob(); }
    files::IniText storedText() { return files::IniText::parse(blob().asBytes()); }
    void storeText(const std::string &text) { blob().setBytes(text); }
    // Counts the direct entries of the test's temporary folder. Zero after a save or load means
    // that the file used on the way was removed.
    std::size_t temporaryFiles() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_temp), fs::directory_iterator()));
    }
    // Reads the row on which the shared estimate table currently stands, which shows whether
    // LoadOptions moved it.
    static std::int32_t estimateRowId() { return core::EstimateTable->fieldByName("UniqueTransaction").asInteger(); }

    fs::path m_temp;
    std::optional<std::string> m_previousTemp;
};

class OptionsRoundTripTest : public OptionsTextTest, public testcases::WithCase<RoundTripCase>
{
};

// Saves a changed form and loads the text into a second, freshly prepared one. Comparing whole
// states also catches a click rule that, fired while loading, disturbs a control already restored.
CASE_TEST(OptionsRoundTripTest, ALoadedTemplateRestoresEveryControl)
{
    std::unique_ptr<TForm_ContEstPrint> saved = prepare(BuildingKind, Dwelling);
    const FormState prepared = stateOf(*saved);
    // Queued before the change because checking CBBreak asks its question at once.
    m_boxes->queueAnswer(dialogs::Button::Yes);
    GetParam().change(*saved);
    const FormState wanted = stateOf(*saved);
    // Guards against a change that had no effect, with which the final comparison would succeed
    // even if nothing were loaded.
    ASSERT_NE(wanted, prepared);
    saved->SaveOptions(blob());
    // The first form is destroyed before the second is prepared, so the two never work on the
    // shared estimate table and totals at the same time.
    saved.reset();

    std::unique_ptr<TForm_ContEstPrint> loaded = prepare(BuildingKind, Dwelling);
    // Loading checks CBBreak again and so asks the question a second time; each form needs an
    // answer of its own.
    m_boxes->queueAnswer(dialogs::Button::Yes);
    loaded->LoadOptions(blob());
    EXPECT_EQ(stateOf(*loaded), wanted);
    EXPECT_EQ(temporaryFiles(), 0u);
}

INSTANTIATE_CASES(Templates, OptionsRoundTripTest, roundTripCases,
    [](const testing::TestParamInfo<RoundTripCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(OptionsTextTest, SaveWritesTheKeysInTheirOrderAsOneAndZero)
{
    std::unique_ptr<TForm_ContEstPrint> form = prepare(BuildingKind, Dwelling);
    form->CBInfo->setChecked(true); // the diagram list is enabled with Building Info
    form->RBTC->setChecked(true); // Total Cost without Labor, Material, and Equipment is stored as Unit Cost
    form->SaveOptions(blob());
    const files::IniText text = storedText();
    EXPECT_EQ(text.readSection("EstPrint"), AllKeys);
    EXPECT_EQ(text.readString("EstPrint", "CBInfo", ""), "1");
    EXPECT_EQ(text.readString("EstPrint", "CBPrintSpec", ""), "1");
    // No diagram was chosen on this form, and that is stored as -1 rather than by leaving the key
    // out.
    EXPECT_EQ(text.readString("EstPrint", "LUDiag", ""), "-1");
    EXPECT_EQ(text.readString("EstPrint", "RBUC", ""), "0");
    EXPECT_EQ(text.readString("EstPrint", "RBDetailed", ""), "1");
    // The price table is stored by its caption, not by its position in the list, so a template
    // still finds it when the list changes.
    EXPECT_EQ(text.readString("EstPrint", "EGMT", ""), "Std 2024");
    EXPECT_EQ(text.readString("EstPrint", "EstUID", ""), std::to_string(Dwelling));
    EXPECT_EQ(temporaryFiles(), 0u);

    // Saving again into the same blob shows that the text is replaced and not merged: the LUDiag
    // line of the first save must be gone.
    form->CBInfo->setChecked(false);
    form->SaveOptions(blob());
    std::vector<std::string> withoutDiagram = AllKeys;
    withoutDiagram.erase(std::find(withoutDiagram.begin(), withoutDiagram.end(), "LUDiag"));
    EXPECT_EQ(storedText().readSection("EstPrint"), withoutDiagram);
}

TEST_F(OptionsTextTest, IncludedSalesTaxFollowsTheEstimateATemplateNames)
{
    std::unique_ptr<TForm_ContEstPrint> form = prepare(ContentsKind, StoredContents);
    ASSERT_FALSE(form->cb_IncSalesTax->isChecked());
    // The text holds nothing but the estimate's number, so a change of the sales tax box can only
    // come from the move to that estimate.
    storeText("[EstPrint]\r\nEstUID=" + std::to_string(HouseholdContents) + "\r\n");
    form->LoadOptions(blob());
    ASSERT_EQ(estimateRowId(), HouseholdContents);
    EXPECT_TRUE(form->cb_IncSalesTax->isChecked());
    // Asks isHidden and not isVisible because the form is not shown here: isVisible would be false
    // for every child, while isHidden tells whether this box itself was hidden.
    EXPECT_FALSE(form->cb_IncSalesTax->isHidden());

    // Going back to the first estimate shows that the rule works both ways: the box is cleared and
    // hidden again, not left from the estimate before.
    storeText("[EstPrint]\r\nEstUID=" + std::to_string(StoredContents) + "\r\n");
    form->LoadOptions(blob());
    EXPECT_FALSE(form->cb_IncSalesTax->isChecked());
    EXPECT_TRUE(form->cb_IncSalesTax->isHidden());
}

TEST_F(OptionsTextTest, AContentsEstimateStoresItsDisabledMeasuresAsUncheckedAndReadsThemSo)
{
    std::unique_ptr<TForm_ContEstPrint> form = prepare(ContentsKind, HouseholdContents);
    form->SaveOptions(blob());
    for (const char *key : {"CBUOMs", "CBMain", "CBAreaPics"})
        EXPECT_EQ(storedText().readString("EstPrint", key, ""), "0") << key;
    // A template can carry these keys as 1, for instance when saved from a building estimate. On a
    // contents estimate the boxes must stay unchecked all the same.
    storeText("[EstPrint]\r\nCBUOMs=1\r\nCBMain=1\r\nCBAreaPics=1\r\n");
    form->LoadOptions(blob());
    for (QCheckBox *box : {form->CBUOMs, form->CBMain, form->CBAreaPics})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
}

// One small template text and the state in which it must leave one box.
struct LoadOrderCase
{
    const char *name;
    // Lines of the EstPrint section without its heading, in the same relative order as in AllKeys.
    const char *text;
    // The control's object name, which can differ in case from the key.
    const char *box;
    bool checked;
};

// Rules fired while loading; a key read later wins over the rule an earlier key fired.
const LoadOrderCase loadOrderCases[] = {
    {"ALineItemOptionChecksTheEstimate", "CBEst=0\r\nCBCSI=1\r\n", "CBEst", true},
    {"ShadingChecksTheEstimateBeforeItsOwnKey", "RGShading=3\r\nCBEst=0\r\n", "CBEst", false},
    {"ACoverPartChecksTheCoverPage", "CBCover=0\r\nCBRecap=1\r\n", "CBCover", true},
    {"TheCoverKeyAfterTheFormalFormatWins", "RGFormat=1\r\nCBCover=0\r\n", "CBCover", false},
    {"FormalChecksTheTotalPageUntilItsKeyIsRead", "RGFormat=1\r\nCBTPage=0\r\n", "CBTPage", false},
    {"OnlyExactlyOneChecks", "CBTPage=true\r\n", "CBTPage", false},
    {"AMissingKeyReadsUnchecked", "RGFormat=0\r\n", "CBEst", false},
};

class LoadOrderTest : public OptionsTextTest, public testcases::WithCase<LoadOrderCase>
{
};

// Each key is applied like a click, so the last one to touch a box decides. With CBEst=0 and
// CBCSI=1 the box is first cleared, then checked by the CBCSI rule. With RGShading=3 and CBEst=0
// the shading rule checks it first, and its own key clears it afterwards.
CASE_TEST(LoadOrderTest, TheBoxEndsAsTheOrderOfReadingLeavesIt)
{
    std::unique_ptr<TForm_ContEstPrint> form = prepare(BuildingKind, Dwelling);
    storeText(std::string("[EstPrint]\r\n") + GetParam().text);
    form->LoadOptions(blob());
    auto *box = form->findChild<QCheckBox *>(QLatin1String(GetParam().box));
    // findChild compares names case-sensitively and returns null when none fits, so a misspelt row
    // fails here instead of crashing.
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->isChecked(), GetParam().checked);
}

INSTANTIATE_CASES(Rules, LoadOrderTest, loadOrderCases,
    [](const testing::TestParamInfo<LoadOrderCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(OptionsTextTest, LoadingPageBreakAreasAsksTheFormalQuestionThroughTheDialogs)
{
    std::unique_ptr<TForm_ContEstPrint> form = prepare(BuildingKind, Dwelling);
    // The question comes up inside LoadOptions, so the answer must be waiting beforehand. After No
    // the box ends unchecked although the template says 1.
    m_boxes->queueAnswer(dialogs::Button::No);
    storeText("[EstPrint]\r\nCBBreak=1\r\n");
    form->LoadOptions(blob());
    ASSERT_EQ(m_boxes->messages().size(), 1u);
    EXPECT_THAT(m_boxes->messages()[0].text, testing::HasSubstr("Page Break Areas is only available"));
    EXPECT_FALSE(form->CBBreak->isChecked());
}

TEST_F(OptionsTextTest, ADiagramNoLongerThereLeavesTheEmptyEntryAndTheDiagramUnchanged)
{
    std::unique_ptr<TForm_ContEstPrint> form = prepare(BuildingKind, Dwelling);
    // CBInfo comes along because the diagram list is enabled with it. This first load must
    // succeed, so that DiagramID holds 2 before the diagram is deleted.
    storeText("[EstPrint]\r\nCBInfo=1\r\nLUDiag=2\r\n");
    form->LoadOptions(blob());
    EXPECT_EQ(form->LUCB->currentText().toStdString(), "Second floor plan");
    EXPECT_EQ(form->DiagramID, 2);

    {
        // A separate dataset deletes the record behind the form's back. It is closed and destroyed
        // at the end of the block, before the form reads the table again.
        db::Dataset diagrams;
        diagrams.setDatabaseName(claimFolder());
        diagrams.setTableName("diags.db");
        diagrams.open();
        ASSERT_TRUE(diagrams.findKey({2}));
        diagrams.deleteRecord();
        diagrams.close();
    }
    // The form's own table must be reread to notice a deletion made through another dataset.
    form->TblDiagram.refresh();
    storeText("[EstPrint]\r\nCBInfo=1\r\nLUDiag=2\r\n");
    form->LoadOptions(blob());
    EXPECT_EQ(form->LUCB->currentIndex(), 0);
    EXPECT_EQ(form->DiagramID, 2) << "unchanged";
}

TEST_F(OptionsTextTest, AnUnknownPriceTableChoosesTheFirstEntry)
{
    std::unique_ptr<TForm_ContEstPrint> form = prepare(BuildingKind, Dwelling);
    // Starts from the second entry, so that ending on entry 0 shows a real choice and not a list
    // left alone.
    form->EGMT->setCurrentIndex(1);
    storeText("[EstPrint]\r\nEGMT=Gone 1999\r\n");
    form->LoadOptions(blob());
    EXPECT_EQ(form->EGMT->currentIndex(), 0);
    storeText("[EstPrint]\r\nEGMT=Std 2025\r\n");
    form->LoadOptions(blob());
    EXPECT_EQ(form->EGMT->currentIndex(), 1);
}

TEST_F(OptionsTextTest, AnotherEstimateMovesRowTotalsAndPriceDatabaseButNotTheLineItems)
{
    std::unique_ptr<TForm_ContEstPrint> form = prepare(BuildingKind, Dwelling);
    ASSERT_NE(core::CurrentEstimateTotals, nullptr);
    ASSERT_EQ(core::CurrentEstimateTotals->EstimateID, Dwelling);
    // Cleared so that the selection found afterwards can only have been made by LoadOptions.
    core::DBRegistry->ClearSelection();
    storeText("[EstPrint]\r\nEstUID=3\r\n");
    form->LoadOptions(blob());
    EXPECT_EQ(form->SourceID, Shed);
    EXPECT_EQ(estimateRowId(), Shed);
    // The old totals are freed before the new ones are made, and may leave them their address.
    ASSERT_NE(core::CurrentEstimateTotals, nullptr);
    EXPECT_EQ(core::CurrentEstimateTotals->EstimateID, Shed);
    EXPECT_EQ(core::DBRegistry->GetSelectedDbName(), "Residential");
    // The filter still names the estimate the form was prepared for, although SourceID, row and
    // totals have moved on to the Shed.
    EXPECT_EQ(form->RepItems.filter(), "Estimate = 1");
    EXPECT_EQ(form->EDB->text().toStdString(), "Residential");
    EXPECT_EQ(temporaryFiles(), 0u);
}

// EstUID is the last key in the order of saving, yet an unknown number must be noticed before any
// other option is applied. The cover and shading keys are in the text to show that.
TEST_F(OptionsTextTest, AnUnknownEstimateRaisesAndChangesNothing)
{
    std::unique_ptr<TForm_ContEstPrint> form = prepare(BuildingKind, Dwelling);
    const FormState before = stateOf(*form);
    // Only the address is kept. Comparing it at the end shows that the totals were neither freed
    // nor made anew.
    const core::TKRVEstimate *totals = core::CurrentEstimateTotals.get();
    // Preparing the form leaves the estimate row in edit; moving the table to search for the other
    // estimate could end that edit.
    ASSERT_TRUE(core::EstimateTable->isEditing());
    storeText("[EstPrint]\r\nEstUID=9917\r\nCBCover=1\r\nRGShading=5\r\n");
    // Caught by hand instead of with EXPECT_THROW, so that the message can be checked for the
    // missing number.
    try {
        form->LoadOptions(blob());
        ADD_FAILURE() << "an unknown estimate loaded";
    } catch (const platform::DatabaseError &error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("9917"));
    }
    EXPECT_EQ(stateOf(*form), before);
    EXPECT_EQ(form->SourceID, Dwelling);
    EXPECT_EQ(estimateRowId(), Dwelling);
    EXPECT_TRUE(core::EstimateTable->isEditing()) << "the row's edit is left as it was";
    EXPECT_EQ(core::CurrentEstimateTotals.get(), totals);
    // The temporary file must be removed on the way out through the exception too.
    EXPECT_EQ(temporaryFiles(), 0u);
}

} // namespace

} // namespace contractortest
