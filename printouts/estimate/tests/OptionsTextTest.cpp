// The options text of stored print templates: what SaveOptions writes, what LoadOptions restores,
// in which order the click rules see it, and that the temporary file never stays behind.
#include "EstimateFixture.h"

#include <testcases/TestCases.h>

#include <core/ClaimTables.h>
#include <core/EstimateTotals.h>
#include <db/Dataset.h>
#include <files/IniFile.h>
#include <text/Encoding.h>
#include <text/Errors.h>

#include <gmock/gmock.h>

#include <cstdlib>
#include <functional>
#include <optional>

namespace estimatetest {

namespace {

using estimate::TForm_EstimatePrint;

// The keys of the EstPrint section in the order SaveOptions writes them, compared as a whole list,
// so a moved key fails as surely as a lost one. They are the stored spellings, which differ in
// places from the control's name: CBNonMold is stored for CBNonmold, CBENote for CBEnote. LUDiag
// is the one key that a save can leave out.
const std::vector<std::string> AllKeys = {"RGFormat", "CBSOff", "CB_FMV", "CBrec", "RGShading", "CBEst", "CBBreak",
    "CBUOMs", "CBMain", "CBIncDiag", "CBAreaPics", "CBNotes", "CBGNotes", "CBOrder", "CBDisclaimer", "CBUNotes", "CBOr",
    "CBCustItem", "CBWall", "CBDep", "CBTrackNum", "CBDTIFeatures", "CBIncSalseTax", "CBShowAge", "CBShowWaste",
    "CBPrintSpec", "CBPrint1stSpec", "RGCosts", "CBCover", "CBRecap", "CBENote", "CBVital", "CBInfo", "CBVal", "LUDiag",
    "CBTPage", "CBAddons", "CBAST", "CBAST2", "CBMold", "CBNonMold", "CBLessTrades", "CBTrades", "RBDetailed",
    "CBRemProt", "CBAreaDimSum", "CBGMT", "EGMT", "EstUID"};

// Everything a template can carry, read off the form.
struct FormState
{
    // Name and state in the order the form's children are found. Comparing two states therefore
    // relies on both forms having been built the same way.
    std::vector<std::pair<std::string, bool>> checks;
    int format = 0;
    int shading = 0;
    int costs = 0;
    estimate::TLineItemOptions flags;
    // The check marks shown in the list, kept beside the flags so that a mark and its flag falling
    // out of step shows up as a difference.
    std::vector<bool> marks;
    std::string diagram;
    std::int32_t diagramId = 0;
    std::string priceSet;

    friend bool operator==(const FormState &, const FormState &) = default;
};

// Reads the controls without changing any, so it can be called before and after a change or a
// load. Check boxes are found by type, which means a new one is compared without an edit here; any
// other kind of control has to be added by hand.
FormState stateOf(TForm_EstimatePrint &form)
{
    FormState state;
    for (QCheckBox *box : form.findChildren<QCheckBox *>())
        state.checks.emplace_back(box->objectName().toStdString(), box->isChecked());
    // Radio buttons are not QCheckBox objects, so the search above misses them.
    state.checks.emplace_back("RBDetailed", form.RBDetailed->isChecked());
    state.checks.emplace_back("RBSummary", form.RBSummary->isChecked());
    state.format = form.RGFormat->ItemIndex();
    state.shading = form.RGShading->ItemIndex();
    state.costs = form.RGCosts->ItemIndex();
    state.flags = form.LineItemOptions;
    for (int index = 0; index < form.clbShowLineItem->count(); ++index)
        state.marks.push_back(form.clbShowLineItem->item(index)->checkState() == Qt::Checked);
    state.diagram = form.LUCB->currentText().toStdString();
    state.diagramId = form.DiagramID;
    state.priceSet = form.EGMT->currentText().toStdString();
    return state;
}

// GoogleTest finds this by its name and the type's namespace and uses it when a comparison fails.
// The line item flags and marks take part in the comparison but are not printed: two states that
// print alike differ in one of those.
void PrintTo(const FormState &state, std::ostream *out)
{
    for (const auto &[name, checked] : state.checks)
        *out << name << '=' << checked << ' ';
    *out << "format " << state.format << " shading " << state.shading << " costs " << state.costs << " diagram '"
         << state.diagram << "' " << state.diagramId << " price set '" << state.priceSet << "'";
}

// One way of changing a freshly prepared form. The change must leave the form different from its
// prepared state, or the round trip test stops before it saves.
struct RoundTripCase
{
    const char *name;
    std::function<void(TForm_EstimatePrint &)> change;
};

const RoundTripCase roundTripCases[] = {
    {"EverythingThatStartsOffOn",
        [](TForm_EstimatePrint &form) {
            form.RGFormat->setItemIndex(1);
            form.CBBreak->setChecked(true); // the Formal question, answered Yes
            form.RGShading->setItemIndex(4);
            form.RGCosts->setItemIndex(2);
            form.CBOrder->setChecked(true);
            form.CBDisclaimer->setChecked(true);
            // Codes 1 to 9 go on and code 0, which starts on, goes off, so every code ends up
            // opposite to its start.
            for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 9})
                form.setLineItemOption(code, true);
            form.setLineItemOption(0, false);
            // CBInfo enables the diagram list, and a stored diagram is restored only with CBVal on
            // as well. Both are needed for the diagram chosen below to survive the round trip.
            form.CBInfo->setChecked(true);
            form.CBVal->setChecked(true);
            form.CBRecap->setChecked(true);
            form.CBEnote->setChecked(true);
            form.CBVital->setChecked(true);
            // findText gives -1 for a text the list lacks, which would clear the choice instead of
            // failing here, so the name must match a diagram of the fixture's claim.
            form.LUCB->setCurrentIndex(form.LUCB->findText(QStringLiteral("Wide photo")));
            form.LUCBChange();
            for (QCheckBox *box : {form.CBTPage, form.CBAddons, form.CBAST, form.CBLessTrades, form.CBTrades,
                     form.CBRemprot, form.CBAreaDimSum, form.CBGMT})
                box->setChecked(true);
            form.RBDetailed->setChecked(true);
        }},
    {"EverythingThatStartsOnOff",
        [](TForm_EstimatePrint &form) {
            for (QCheckBox *box : {form.CBEst, form.CBUOMs, form.ckbx_Include_Diagram, form.CBNotes, form.CBGnotes,
                     form.CBAreaPics, form.CBDisclaimer, form.CBAST2})
                box->setChecked(false);
            form.CBMain->setChecked(false);
            form.RGShading->setItemIndex(0);
            form.CBEst->setChecked(false);
            form.RBSummary->setChecked(true);
            form.setLineItemOption(0, false);
        }},
};

class OptionsTextTest : public EstimateFixture
{
protected:
    // Prepares the test's own temporary folder and a new template row. The base class goes first
    // because both live under its folder.
    void SetUp() override
    {
        EstimateFixture::SetUp();
        // The temporary files go to a folder of the test's own, so that one left behind is seen.
        m_temp = folder() / "temp";
        fs::create_directories(m_temp);
        // A null result means the variable was not set. That is remembered as no value, so that
        // TearDown removes the variable rather than leaving it set to an empty text.
        if (const char *previous = std::getenv("TMPDIR"))
            m_previousTemp = previous;
        setenv("TMPDIR", m_temp.c_str(), 1);
        m_templates.setDatabaseName(folder());
        m_templates.setTableName("Queue.db");
        m_templates.open();
        // Starts a new row that is never posted: the blob field is written and read in this
        // pending row, and TearDown cancels it.
        m_templates.append();
    }

    // Undoes SetUp in reverse order. The environment belongs to the whole process, so without the
    // restore later tests would write to a folder of this test.
    void TearDown() override
    {
        m_templates.cancel();
        m_templates.close();
        if (m_previousTemp)
            setenv("TMPDIR", m_previousTemp->c_str(), 1);
        else
            unsetenv("TMPDIR");
        EstimateFixture::TearDown();
    }

    db::Field blob() { return m_templates.fieldByName("MTFile"); }
    files::IniText storedText() { return files::IniText::parse(blob().asBytes()); }
    void storeText(const std::string &text) { blob().setBytes(text); }
    // Counts the direct entries of the test's own temporary folder. SetUp creates it empty, so
    // anything above 0 after a save or load was left behind.
    std::size_t temporaryFiles() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_temp), fs::directory_iterator()));
    }
    // Reads the row the shared estimate table stands on, which is checked separately from the
    // form's SourceID because a load has to move both.
    std::int32_t estimateRowId() const { return core::EstimateTable->fieldByName("UniqueTransaction").asInteger(); }

    fs::path m_temp;
    std::optional<std::string> m_previousTemp;
    db::Dataset m_templates;
};

class OptionsRoundTripTest : public OptionsTextTest, public testcases::WithCase<RoundTripCase>
{
};

// Saves a changed form and loads the text into a second, freshly prepared one. The whole states
// are compared, so a control that changes as a side effect of another counts too.
CASE_TEST(OptionsRoundTripTest, ALoadedTemplateRestoresEveryControlAndFlag)
{
    std::unique_ptr<TForm_EstimatePrint> saved = prepare(BuildingKind, Dwelling);
    const FormState prepared = stateOf(*saved);
    GetParam().change(*saved);
    const FormState wanted = stateOf(*saved);
    // Without a real difference the final comparison would pass even if LoadOptions did nothing.
    ASSERT_NE(wanted, prepared);
    saved->SaveOptions(blob());
    // The first form is gone before the second is prepared, so the two never exist side by side on
    // the shared tables.
    saved.reset();

    std::unique_ptr<TForm_EstimatePrint> loaded = prepare(BuildingKind, Dwelling);
    loaded->LoadOptions(blob());
    EXPECT_EQ(stateOf(*loaded), wanted);
    EXPECT_EQ(temporaryFiles(), 0u);
}

INSTANTIATE_CASES(Templates, OptionsRoundTripTest, roundTripCases,
    [](const testing::TestParamInfo<RoundTripCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(OptionsTextTest, SaveWritesTheKeysInTableOrderAsOneAndZero)
{
    std::unique_ptr<TForm_EstimatePrint> form = prepare(BuildingKind, Dwelling);
    form->CBInfo->setChecked(true); // the diagram list is enabled with Bldg Information
    // The two codes get opposite values, so that CBPrint1stSpec and CBPrintSpec swapped in the
    // text would be noticed.
    form->setLineItemOption(9, true);
    form->setLineItemOption(8, false);
    form->SaveOptions(blob());
    const files::IniText text = storedText();
    EXPECT_EQ(text.readSection("EstPrint"), AllKeys);
    EXPECT_EQ(text.readString("EstPrint", "CBPrint1stSpec", ""), "1");
    EXPECT_EQ(text.readString("EstPrint", "CBPrintSpec", ""), "0");
    EXPECT_EQ(text.readString("EstPrint", "CBInfo", ""), "1");
    // With the list enabled but no diagram chosen the key is still written, as -1.
    EXPECT_EQ(text.readString("EstPrint", "LUDiag", ""), "-1");
    EXPECT_EQ(text.readString("EstPrint", "EstUID", ""), std::to_string(Dwelling));
    EXPECT_EQ(temporaryFiles(), 0u);

    // With Bldg Information off, LUDiag is missing altogether rather than written as -1. Saving
    // again into the same field also shows that the new text replaces the old one.
    form->CBInfo->setChecked(false);
    form->SaveOptions(blob());
    std::vector<std::string> withoutDiagram = AllKeys;
    withoutDiagram.erase(std::find(withoutDiagram.begin(), withoutDiagram.end(), "LUDiag"));
    EXPECT_EQ(storedText().readSection("EstPrint"), withoutDiagram);
}

// RGFormat comes first in the text, and format 2 disables these boxes before their own keys are
// reached. Each key asks for 1, yet its box stays unchecked and disabled.
TEST_F(OptionsTextTest, AStoredDetailedFormatSkipsTheControlsItDisables)
{
    std::unique_ptr<TForm_EstimatePrint> form = prepare(BuildingKind, Dwelling);
    storeText("[EstPrint]\r\nRGFormat=2\r\nCBSOff=1\r\nCB_FMV=1\r\nCBrec=1\r\nCBAST2=1\r\nCBMold=1\r\n");
    form->LoadOptions(blob());
    EXPECT_EQ(form->RGFormat->ItemIndex(), 2);
    for (QCheckBox *box : {form->CBSOff, form->CB_FMV, form->CBrec, form->CBAST2, form->CBMold}) {
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    }
}

TEST_F(OptionsTextTest, OnlyExactlyOneChecksABox)
{
    std::unique_ptr<TForm_EstimatePrint> form = prepare(BuildingKind, Dwelling);
    // Checked beforehand so that the stored "true" has to clear the box; a load that merely
    // skipped the value would leave it on.
    form->CBTPage->setChecked(true);
    storeText("[EstPrint]\r\nCBTPage=true\r\nCBNotes=-1\r\nCBUNotes=TRUE\r\nCBCover=1\r\nRBDetailed=2\r\n");
    form->LoadOptions(blob());
    EXPECT_FALSE(form->CBTPage->isChecked());
    EXPECT_FALSE(form->CBNotes->isChecked());
    EXPECT_EQ(form->LineItemOptions.CBUNotes, 0);
    EXPECT_EQ(form->clbShowLineItem->item(0)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(form->CBCover->isChecked());
    // RBDetailed=2 is not 1 and so counts as off, which selects the other button of the pair.
    EXPECT_TRUE(form->RBSummary->isChecked());
    EXPECT_FALSE(form->RBDetailed->isChecked());
}

// The bytes are written as hex escapes, which run on over every hex digit that follows. The next
// character must therefore be something else, as the r, u and blank are here.
TEST_F(OptionsTextTest, AHandWrittenWindows1252TextLoads)
{
    std::unique_ptr<TForm_EstimatePrint> form = prepare(BuildingKind, Dwelling);
    // "é" and "ü" as one byte each, a comment line and LF line ends, as an older program wrote them.
    storeText("; Vorlage f\xfcr Geb\xe4ude\n[EstPrint]\nCBCover=1\nCBTPage=1\nEGMT=Caf\xe9 2024\nCBInfo=1\n"
              "CBVal=1\nLUDiag=1\n");
    form->LoadOptions(blob());
    EXPECT_TRUE(form->CBCover->isChecked());
    EXPECT_TRUE(form->CBTPage->isChecked());
    EXPECT_EQ(form->LUCB->currentText().toStdString(), "First floor plan");
    EXPECT_EQ(form->DiagramID, 1);
    // Not a price set of the list: the first entry is chosen.
    EXPECT_EQ(form->EGMT->currentIndex(), 0);
    EXPECT_EQ(form->EGMT->currentText(), form->EGMT->itemText(0));
}

// The keys to put under the section header, then the list text and DiagramID expected after
// loading; -1 with an empty text means no diagram.
struct DiagramCase
{
    const char *text;
    const char *shown;
    std::int32_t diagramId;
};

// Diagrams of C5001: 1 "First floor plan"; 0 is the template, which the list leaves out.
const DiagramCase diagramCases[] = {
    {"CBInfo=1\r\nCBVal=1\r\nLUDiag=1\r\n", "First floor plan", 1},
    // Bldg Valuation unchecked in the same text: the stored diagram is not restored.
    {"CBInfo=1\r\nCBVal=0\r\nLUDiag=1\r\n", "", -1},
    {"CBInfo=1\r\nCBVal=1\r\nLUDiag=77\r\n", "", -1},
    {"CBInfo=1\r\nCBVal=1\r\nLUDiag=0\r\n", "", -1},
};

class DiagramChoiceTest : public OptionsTextTest, public testcases::WithCase<DiagramCase>
{
};

// Both conditions are needed: id 1 gives "First floor plan" with CBVal=1 but -1 with CBVal=0, and
// ids 77 and 0 give -1 even with CBVal=1 because the list has no such entry.
CASE_TEST(DiagramChoiceTest, TheStoredDiagramNeedsBldgValuationAndAnExistingRow)
{
    std::unique_ptr<TForm_EstimatePrint> form = prepare(BuildingKind, Dwelling);
    storeText(std::string("[EstPrint]\r\n") + GetParam().text);
    form->LoadOptions(blob());
    EXPECT_EQ(form->LUCB->currentText().toStdString(), GetParam().shown);
    EXPECT_EQ(form->DiagramID, GetParam().diagramId);
}

INSTANTIATE_CASES(Diagrams, DiagramChoiceTest, diagramCases);

// A stored 0 and a missing key mean the same: stay on the current estimate. Both texts are loaded
// into one form, one after the other.
TEST_F(OptionsTextTest, AnEstimateIdOfZeroOrNoneLeavesTheFormOnItsEstimate)
{
    std::unique_ptr<TForm_EstimatePrint> form = prepare(BuildingKind, Dwelling);
    for (const char *text : {"[EstPrint]\r\nEstUID=0\r\n", "[EstPrint]\r\nCBCover=1\r\n"}) {
        storeText(text);
        form->LoadOptions(blob());
        EXPECT_EQ(form->SourceID, Dwelling) << text;
        EXPECT_EQ(estimateRowId(), Dwelling) << text;
    }
}

TEST_F(OptionsTextTest, AStoredEstimateIdMovesTheFormAndRebuildsTheTotals)
{
    std::unique_ptr<TForm_EstimatePrint> form = prepare(BuildingKind, Dwelling);
    // Totals for Dwelling must exist first, or finding Garage's afterwards would not prove that
    // they were rebuilt.
    ASSERT_NE(core::CurrentEstimateTotals, nullptr);
    ASSERT_EQ(core::CurrentEstimateTotals->EstimateID, Dwelling);
    storeText("[EstPrint]\r\nEstUID=" + std::to_string(Garage) + "\r\n");
    form->LoadOptions(blob());
    EXPECT_EQ(form->SourceID, Garage);
    EXPECT_EQ(estimateRowId(), Garage);
    // The totals are rebuilt for the stored estimate; their address may be reused, so compare by id.
    ASSERT_NE(core::CurrentEstimateTotals, nullptr);
    EXPECT_EQ(core::CurrentEstimateTotals->EstimateID, Garage);
}

// The text also carries valid settings that would change the form. They must have no effect, so
// the estimate has to be looked up before any control is touched.
TEST_F(OptionsTextTest, AnUnknownEstimateIdRaisesAndChangesNothing)
{
    std::unique_ptr<TForm_EstimatePrint> form = prepare(BuildingKind, Dwelling);
    const FormState before = stateOf(*form);
    // Kept only to compare addresses: after the failed load the very same totals object must still
    // be in place.
    const core::TKRVEstimate *totals = core::CurrentEstimateTotals.get();
    storeText("[EstPrint]\r\nEstUID=9917\r\nCBCover=1\r\nCBTPage=1\r\nRGShading=5\r\n");
    try {
        form->LoadOptions(blob());
        // Reached only when nothing was thrown. An exception of another type is not caught here
        // and fails the test through GoogleTest.
        ADD_FAILURE() << "an unknown estimate loaded";
    } catch (const platform::DatabaseError &error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("9917"));
    }
    EXPECT_EQ(stateOf(*form), before);
    EXPECT_EQ(form->SourceID, Dwelling);
    EXPECT_EQ(estimateRowId(), Dwelling);
    EXPECT_EQ(core::CurrentEstimateTotals.get(), totals);
    // The temporary file has to be gone even when the load ends in an exception.
    EXPECT_EQ(temporaryFiles(), 0u);
}

TEST_F(OptionsTextTest, APriceSetNotInTheListChoosesTheFirstEntry)
{
    std::unique_ptr<TForm_EstimatePrint> form = prepare(BuildingKind, Dwelling);
    ASSERT_GT(form->EGMT->count(), 0);
    // Typed text leaves the current index as it was, so the index alone could be 0 without the
    // load doing anything. The comparison of the texts at the end shows that the typed entry was
    // replaced.
    form->EGMT->setEditText(QStringLiteral("Somebody's own"));
    storeText("[EstPrint]\r\nEGMT=Gone 1999\r\n");
    form->LoadOptions(blob());
    EXPECT_EQ(form->EGMT->currentIndex(), 0);
    EXPECT_EQ(form->EGMT->currentText(), form->EGMT->itemText(0));
}

} // namespace

} // namespace estimatetest
