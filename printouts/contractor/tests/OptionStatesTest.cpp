// Every option control after the factory prepared the form and the dialog was shown, over the
// estimates of the fixture: each print kind, pictures or none, contents with and without included
// sales tax, and group mode. A row lists only where it differs from a prepared building estimate.
#include "ContractorFixture.h"
#include "RowEdits.h"

#include <testcases/TestCases.h>

#include <QAbstractButton>

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <vector>

namespace contractortest {

namespace {

using contractor::TForm_ContEstPrint;

// A control's own flags, as the form sets them: Qt's "enabled" and "visible" also follow the
// parents, and the form is never shown to a user here.
struct State
{
    // There is no default here, so each table entry has to say whether the control is checked. The
    // flags are given in the order checked, enabled, visible: {false} is an unchecked control that
    // can be used, and {false, true, false} is an unchecked one that is enabled but hidden.
    bool checked;
    bool enabled = true;
    bool visible = true;
};

using States = std::map<std::string, State>;

// A building estimate with area pictures, prepared and shown.
States buildingStates()
{
    // The keys are the object names by which the test finds the controls in the form, so renaming
    // a control means changing its key. RBUC, RBTC and CBZeros are disabled here because CBELM,
    // which opens them, starts unchecked.
    return {{"CBSOff", {false}}, {"CBDSpace", {false}}, {"CB_NoDeduct", {false}}, {"CBCover", {false}},
        {"CBVital", {false}}, {"CBInfo", {false}}, {"CBVal", {false}}, {"CBRecap", {false}}, {"CBEnote", {false}},
        {"CBIns", {false}}, {"CBEst", {true}}, {"Cop_Cost", {true}}, {"Cop_Blanks", {false}}, {"Cop_lines", {false}},
        {"CBNoUnitCost", {false}}, {"CBUOMs", {true}}, {"CBMain", {true}}, {"CBBreak", {false}}, {"CBNotes", {true}},
        {"CBGnotes", {true}}, {"CBAreaPics", {true}}, {"CBOrder", {false}}, {"CBWall", {false}}, {"CBor", {false}},
        {"CBUnotes", {true}}, {"CBELM", {false}}, {"CBZeros", {false, false}}, {"CBCSI", {false}},
        {"RBUC", {true, false}}, {"RBTC", {false, false}}, {"CBNum", {false}}, {"CBDep", {false, true, false}},
        {"CBPrintSpec", {true}}, {"cb_IncSalesTax", {false, false, false}}, {"CBTPage", {false}},
        {"CBAddons", {false}}, {"CBLessTrades", {false}}, {"CBRemprot", {false, false, false}}, {"CBAST", {false}},
        {"CBTrades", {false}}, {"CBAreaDimSum", {false}}, {"CBGMT", {false}}};
}

// Only the controls named here or in a row's captionChanges have their captions compared.
std::map<std::string, std::string> buildingCaptions()
{
    return {{"CBWall", "Wall/Height Information"}, {"CBTPage", "Formal Total Page"},
        {"CBLessTrades", "Less Trades Summary"}, {"CBTrades", "Trade Breakdown"}, {"CBInfo", "Building Info"},
        {"CBRemprot", "Removal/Protection Summary"}, {"CBZeros", "Print Zero Amounts (rather than blanks)"}};
}

// The expected result is built from two layers: changes is laid over buildingStates() and
// captionChanges over buildingCaptions(). The remaining expectations are given in full by each
// row.
struct StatesCase
{
    const char *name;
    int kind;
    int estimate;
    bool groupMode;
    // Handed to prepare() with the group mode flag: the id of a group or an area in group mode, 0
    // in the rows without it.
    int area;
    States changes;
    std::map<std::string, std::string> captionChanges;
    // The item index expected in RGFormat: 0 for the rows of the dialog proper, 1 (Formal) in
    // group mode.
    int format;
    // Whether the second tab of the page control, index 1, is offered.
    bool auditPage;
    const char *title;
    // A complete list, not a set of changes: a name the test looks at and does not find here must
    // not be hidden.
    std::vector<const char *> hiddenOthers; // groups and labels that are hidden
};

// Shared by both contents rows. It has to stand above statesCases, since objects at namespace
// scope in one source file are initialized in the order of their definition and the table copies
// this map while it is being built.
const States contentsChanges = {{"CBUOMs", {false, false}}, {"CBMain", {false, false}},
    {"CBNum", {true, false}}, {"CBAreaPics", {false, false}}, {"CBInfo", {false, true, false}},
    {"CBVal", {false, true, false}}, {"CBAddons", {false, false}}, {"CBLessTrades", {false, false}},
    {"CBCSI", {false, false}}, {"CBELM", {false, false}}, {"CBAreaDimSum", {false, false}}};

// Entries of the second map win and replace all three flags together, so an entry must repeat the
// flags that stay the same. For example, {false, false} over CBInfo would also make it visible.
// The base is taken by value, so the caller's map is not changed.
States merged(States base, const States &more)
{
    for (const auto &[name, state] : more)
        base[name] = state;
    return base;
}

// As an example, the contents row with included tax starts from the building states, takes over
// contentsChanges, and then turns cb_IncSalesTax from unchecked, disabled and hidden to checked,
// enabled and visible. The row without included tax leaves that control as a building estimate has
// it.
const StatesCase statesCases[] = {
    {"BuildingWithPictures", BuildingKind, Dwelling, false, 0, {}, {}, 0, true,
        "Contractor Estimate Printing Options", {}},
    {"BuildingWithoutAreas", BuildingKind, Garage, false, 0, {{"CBAreaPics", {false, false}}}, {}, 0, true,
        "Contractor Estimate Printing Options", {}},
    {"ApsWithoutPictures", ApsKind, Shed, false, 0, {{"CBAreaPics", {false, false}}}, {}, 0, true,
        "Contractor Estimate Printing Options", {}},
    {"ContentsWithIncludedSalesTax", ContentsKind, HouseholdContents, false, 0,
        merged(contentsChanges, {{"cb_IncSalesTax", {true, true, true}}}),
        {{"CBWall", "Mark Non-taxable Items"}, {"CBTPage", "Inventory Summary"}, {"CBLessTrades", "Salvage Report"},
            {"CBTrades", "Category Breakdown"}},
        0, true, "Contractor Estimate Printing Options", {"LUCB", "LblDiagram", "LblMustCheck"}},
    {"ContentsWithoutIncludedSalesTax", ContentsKind, StoredContents, false, 0, contentsChanges,
        {{"CBWall", "Mark Non-taxable Items"}, {"CBTPage", "Inventory Summary"}, {"CBLessTrades", "Salvage Report"},
            {"CBTrades", "Category Breakdown"}},
        0, true, "Contractor Estimate Printing Options", {"LUCB", "LblDiagram", "LblMustCheck"}},
    {"GroupModeOfABuildingGroup", BuildingKind, Dwelling, true, KitchenWingGroup,
        {{"CBCover", {false, true, false}}, {"CBEst", {true, false}}, {"CBBreak", {true, false}},
            {"CBSOff", {false, false}}},
        {{"CBWall", "Show Wall/Height"}}, 1, false, "Group/Area Printing Options",
        {"RGFormat", "GBTotalPage", "GBCover", "GBAppendices"}},
    // The contents rules of the dialog proper stay out: Building Info is still offered. The Formal
    // format, chosen after the contents rules, enables Number Line Items again.
    {"GroupModeOfAContentsArea", ContentsKind, HouseholdContents, true, 40,
        {{"CBCover", {false, true, false}}, {"CBEst", {true, false}}, {"CBBreak", {true, false}},
            {"CBSOff", {false, false}}, {"CBUOMs", {false, false}}, {"CBMain", {false, false}}, {"CBNum", {true, true}},
            {"CBAreaPics", {false, false}}, {"CBCSI", {false, false}}, {"CBELM", {false, false}},
            {"cb_IncSalesTax", {true, true, true}}},
        {{"CBWall", "Mark Non-taxable Items"}}, 1, false, "Group/Area Printing Options",
        {"RGFormat", "GBTotalPage", "GBCover", "GBAppendices"}},
};

class OptionStatesTest : public ContractorFixture, public testcases::WithCase<StatesCase>
{
};

CASE_TEST(OptionStatesTest, EveryControlAfterPreparingAndShowing)
{
    const StatesCase &row = GetParam();
    auto form = prepare(row.kind, row.estimate, row.groupMode, row.area);
    // The dialog is shown before anything is read, because showing it can still change controls,
    // such as the shading taken from the user's preferences.
    form->show();
    const States states = merged(buildingStates(), row.changes);
    for (const auto &[name, state] : states) {
        SCOPED_TRACE(name);
        auto *control = form->findChild<QAbstractButton *>(QString::fromStdString(name));
        // A missing control ends the case here, since the lines below use the pointer.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->isChecked(), state.checked);
        // The attribute is set when the control itself was disabled, and isHidden() tells whether
        // it was itself hidden. A button inside a hidden group box therefore still counts as
        // visible, which is why the group mode rows list the hidden groups separately.
        EXPECT_EQ(!control->testAttribute(Qt::WA_ForceDisabled), state.enabled);
        EXPECT_EQ(!control->isHidden(), state.visible);
    }
    std::map<std::string, std::string> captions = buildingCaptions();
    for (const auto &[name, caption] : row.captionChanges)
        captions[name] = caption;
    // The captions are compared for hidden controls too, as the text does not depend on whether
    // the control can be seen.
    for (const auto &[name, caption] : captions) {
        auto *control = form->findChild<QAbstractButton *>(QString::fromStdString(name));
        ASSERT_NE(control, nullptr) << name;
        EXPECT_EQ(control->text().toStdString(), caption) << name;
    }
    EXPECT_EQ(form->RGFormat->ItemIndex(), row.format);
    // The shading and the cost option are the same for every row, so they are checked against
    // fixed values and have no column in the table.
    EXPECT_EQ(form->RGShading->ItemIndex(), 2);
    EXPECT_EQ(form->CostOption, 0);
    EXPECT_EQ(form->PageControl1->isTabVisible(1), row.auditPage);
    EXPECT_EQ(form->windowTitle().toStdString(), row.title);
    EXPECT_TRUE(form->LUCB->testAttribute(Qt::WA_ForceDisabled)) << "the diagram list starts disabled";
    // Each name is checked both ways, hidden when the row lists it and not hidden otherwise. A
    // name that stands only in a row's hiddenOthers is never looked at, so a new one must be added
    // here as well.
    for (const char *name : {"RGFormat", "GBTotalPage", "GBCover", "GBAppendices", "LUCB", "LblDiagram",
             "LblMustCheck", "RGShading", "GBEstimate", "GBLineItem", "GBEstimateWide"}) {
        // The names are compared as std::string because == on two const char pointers would
        // compare addresses, not text.
        const bool hidden = std::find_if(row.hiddenOthers.begin(), row.hiddenOthers.end(),
                                [name](const char *other) { return std::string(other) == name; })
            != row.hiddenOthers.end();
        EXPECT_EQ(form->findChild<QWidget *>(QLatin1String(name))->isHidden(), hidden) << name;
    }
}

// GoogleTest builds the test names from these strings, so they must be unique and without spaces
// or punctuation.
INSTANTIATE_CASES(Estimates, OptionStatesTest, statesCases,
    [](const testing::TestParamInfo<StatesCase> &testInfo) { return std::string(testInfo.param.name); });

// Included Sales Tax on every print kind of the contractor printouts, the dialog never shown, on an
// estimate whose NewSTMethod is 0 and on one whose NewSTMethod is 5: only the contractor estimate of
// a contents estimate with the tax included in its unit costs notes it, and showing the dialog later
// changes nothing.
struct SalesTaxCase
{
    const char *name;
    int kind;
    int estimate;
    // Written to the estimate's NewSTMethod before the form is prepared.
    int method;
    // Expected both for the check box and for the note in the printed text.
    bool noted;
};

// Six print kinds with two methods each give twelve rows. ContentsMethod5 is the only one with the
// note: the same estimate and method under the simplified contents kind expects none, so neither
// the estimate nor the method decides it alone.
const SalesTaxCase salesTaxCases[] = {
    {"BuildingMethod0", BuildingKind, Dwelling, 0, false},
    {"BuildingMethod5", BuildingKind, Dwelling, 5, false},
    {"ContentsMethod0", ContentsKind, HouseholdContents, 0, false},
    {"ContentsMethod5", ContentsKind, HouseholdContents, 5, true},
    {"ApsMethod0", ApsKind, Shed, 0, false},
    {"ApsMethod5", ApsKind, Shed, 5, false},
    {"SimplifiedBuildingMethod0", SimplifiedBuildingKind, Dwelling, 0, false},
    {"SimplifiedBuildingMethod5", SimplifiedBuildingKind, Dwelling, 5, false},
    {"SimplifiedContentsMethod0", SimplifiedContentsKind, HouseholdContents, 0, false},
    {"SimplifiedContentsMethod5", SimplifiedContentsKind, HouseholdContents, 5, false},
    {"SimplifiedApsMethod0", SimplifiedApsKind, Shed, 0, false},
    {"SimplifiedApsMethod5", SimplifiedApsKind, Shed, 5, false},
};

class IncludedSalesTaxTest : public ContractorFixture, public testcases::WithCase<SalesTaxCase>
{
};

CASE_TEST(IncludedSalesTaxTest, TheNoteFollowsTheEstimateWhetherOrNotTheDialogWasShown)
{
    const SalesTaxCase &row = GetParam();
    // The stored row is changed first because prepare() sets up the form from the estimate; the
    // check box is read right after it, with no further step in between.
    editRow(claimFolder(), "estimate.db", "UniqueTransaction", db::Value(row.estimate),
        {{"NewSTMethod", db::Value(row.method)}});
    writeLetterheadPhoneBook({{"Company", "Riverbend Builders"}, {"Address 2", "88 Mill Road"}});
    auto form = prepare(row.kind, row.estimate);
    // The three flags are kept from before the dialog is shown, in the order of State's fields,
    // and compared again at the end.
    const State prepared{form->cb_IncSalesTax->isChecked(), !form->cb_IncSalesTax->testAttribute(Qt::WA_ForceDisabled),
        !form->cb_IncSalesTax->isHidden()};
    EXPECT_EQ(prepared.checked, row.noted);
    // The printing comes before show(), so the note cannot depend on anything the dialog does when
    // it opens. The PDF takes the row's name, which keeps the cases apart.
    const std::string text = bodyText(*form, std::string(row.name) + ".pdf");
    EXPECT_EQ(text.find("Unit Cost Includes Sales Tax") != std::string::npos, row.noted) << text;

    // Showing must neither set nor clear the option, nor enable or reveal its control, whichever
    // way the estimate decided.
    form->show();
    EXPECT_EQ(form->cb_IncSalesTax->isChecked(), prepared.checked);
    EXPECT_EQ(!form->cb_IncSalesTax->testAttribute(Qt::WA_ForceDisabled), prepared.enabled);
    EXPECT_EQ(!form->cb_IncSalesTax->isHidden(), prepared.visible);
}

INSTANTIATE_CASES(PrintKinds, IncludedSalesTaxTest, salesTaxCases,
    [](const testing::TestParamInfo<SalesTaxCase> &testInfo) { return std::string(testInfo.param.name); });

class DialogLayoutTest : public ContractorFixture
{
};

// The form is not shown here, so these positions and sizes must already be in place once prepare()
// returns.
TEST_F(DialogLayoutTest, GroupModePlacesTheLineItemGroupsAsTheDialogFixesThem)
{
    auto form = prepare(BuildingKind, Dwelling, true, MainLevelGroup);
    EXPECT_EQ(form->GBEstimate->y(), 72);
    EXPECT_EQ(form->GBEstimate->width(), 373);
    EXPECT_EQ(form->GBEstimateWide->x(), 7);
    EXPECT_EQ(form->RGShading->x(), 165);
    EXPECT_EQ(form->RGShading->width(), 205);
    EXPECT_EQ(form->GBLineItem->width(), 237);
    EXPECT_EQ(form->size(), QSize(442, 554));
}

TEST_F(DialogLayoutTest, TheAuditListsShowTheEstimatesPriceDatabaseAndItsPriceTables)
{
    auto form = prepare(BuildingKind, Dwelling);
    EXPECT_EQ(form->EDB->text().toStdString(), "Residential");
    // The database name and the price tables come with preparing; the list must hold exactly these
    // two tables in this order, with the first one chosen.
    ASSERT_EQ(form->EGMT->count(), 2);
    EXPECT_EQ(form->EGMT->itemText(0).toStdString(), "Std 2024");
    EXPECT_EQ(form->EGMT->itemText(1).toStdString(), "Std 2025");
    EXPECT_EQ(form->EGMT->currentIndex(), 0);
    // The diagram list: the empty entry (none) and the two diagrams, the empty one chosen.
    ASSERT_EQ(form->LUCB->count(), 3);
    // The empty entry carries 99999 as its data, while the form's own field says -1 for no
    // diagram. The two values must not be mixed up when the list's data is read.
    EXPECT_EQ(form->LUCB->itemData(0).toInt(), 99999);
    EXPECT_EQ(form->LUCB->itemText(2).toStdString(), "Second floor plan");
    EXPECT_EQ(form->LUCB->currentIndex(), 0);
    EXPECT_EQ(form->DiagramID, -1);
}

TEST_F(DialogLayoutTest, ShowingTheDialogTakesTheUsersShading)
{
    // The preference is stored before the form exists. Preparing leaves the shading at 2 all the
    // same, and only show() brings in the stored 4, so a printout made without the dialog keeps
    // the prepared value.
    setUserPrefs("Est_Print_Shading=4\r\n");
    auto form = prepare(BuildingKind, Dwelling);
    EXPECT_EQ(form->RGShading->ItemIndex(), 2);
    form->show();
    EXPECT_EQ(form->RGShading->ItemIndex(), 4);
}

TEST_F(DialogLayoutTest, TheShadingIsWrittenForTheUserAlsoWhenTheDialogWasNeverShown)
{
    auto form = prepare(BuildingKind, Dwelling);
    form->RGShading->setItemIndex(4);
    // The form is destroyed before the file is read, so a write made as late as its destruction is
    // still seen. Only the shading entry is looked for, and other preferences in the file do not
    // matter.
    form.reset();
    EXPECT_THAT(userPrefsFile(), testing::HasSubstr("Est_Print_Shading=4"));
}

} // namespace

} // namespace contractortest
