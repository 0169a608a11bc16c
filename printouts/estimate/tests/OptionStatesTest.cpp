// The option controls after the factory prepared the form, and after the print screen's unattended
// preset set them by component name, over the estimates of the fixture. The preset is applied here
// as the print screen applies it: Qt properties and slots found by name, in the documented order.
#include "EstimateFixture.h"

#include <testcases/TestCases.h>

#include <QMetaObject>

#include <gmock/gmock.h>

#include <optional>
#include <vector>

namespace estimatetest {

namespace {

using estimate::TForm_EstimatePrint;

// A control's own flags, as the form sets them; Qt's "enabled" and "visible" also follow the
// parents, and the form is never shown.
struct ControlState
{
    const char *name;
    bool checked;
    bool enabled;
    // Defaulted to true, so a row mentions visibility only for controls that the form hides.
    bool visible = true;
};

// One estimate taken through two stages: the state after preparation, then the state after the
// preset has been applied to the same form. The control lists need not be complete: a control that
// is not listed is not checked, and an empty list checks nothing.
struct OptionCase
{
    const char *name;
    int claim;
    int kind;
    int estimate;
    const char *userPrefs;
    // Format and shading as indexes after preparation. There is no field for the second stage,
    // because the preset sets both to 0 in every case.
    int format;
    int shading;
    std::vector<ControlState> prepared;
    std::vector<ControlState> preset;
    std::vector<std::pair<const char *, const char *>> captions;
    std::vector<const char *> entries;
    // Indexes into entries, so their meaning depends on the kind: 5 is "Number Items" for a
    // building and "Tracking #s" for contents.
    std::vector<int> checkedEntries; // after preparing
    // Compared apart from the marks, since the marks in the list and the flags of the form can
    // differ.
    estimate::TLineItemOptions flags; // after preparing
    std::vector<int> checkedEntriesAfterPreset;
};

// Looks a control up by its object name, at any depth, and gives null when there is none.
// expectStates tests for that, while the preset uses the result directly and so needs every name
// it passes to exist.
QWidget *control(TForm_EstimatePrint &form, const char *name)
{
    return form.findChild<QWidget *>(QLatin1String(name));
}

void expectStates(TForm_EstimatePrint &form, const std::vector<ControlState> &states)
{
    for (const ControlState &state : states) {
        SCOPED_TRACE(state.name);
        // The assertion on this pointer leaves only this helper: the remaining controls of the
        // list are skipped, but the calling test goes on.
        QWidget *widget = control(form, state.name);
        ASSERT_NE(widget, nullptr);
        // Reading by property works for check boxes and radio buttons alike. A combo box such as
        // LUCB has no "checked" property, and the invalid value reads as false, which is why its
        // rows say false there.
        EXPECT_EQ(widget->property("checked").toBool(), state.checked);
        EXPECT_EQ(!widget->testAttribute(Qt::WA_Disabled), state.enabled);
        EXPECT_EQ(!widget->isHidden(), state.visible);
    }
}

// Collects the indexes in ascending order, so the result can be compared directly with the lists
// in the table.
std::vector<int> checkedEntries(TForm_EstimatePrint &form)
{
    std::vector<int> checked;
    for (int index = 0; index < form.clbShowLineItem->count(); ++index) {
        if (form.clbShowLineItem->item(index)->checkState() == Qt::Checked)
            checked.push_back(index);
    }
    return checked;
}

std::vector<std::string> entryTexts(TForm_EstimatePrint &form)
{
    std::vector<std::string> texts;
    for (int index = 0; index < form.clbShowLineItem->count(); ++index)
        texts.push_back(form.clbShowLineItem->item(index)->text().toStdString());
    return texts;
}

// Setting the Qt property calls the button's own setter, so the rules tied to the change run as
// they do for a call from code.
void setChecked(TForm_EstimatePrint &form, const char *name, bool on)
{
    control(form, name)->setProperty("checked", on);
}

// The print screen's unattended preset of an estimate form, step by step as documented.
void applyUnattendedPreset(TForm_EstimatePrint &form, int kind)
{
    // Calls the slot by its name, as a caller without the form's class would. The codes equal the
    // positions in the list: codes 0 and 5 switched on for contents show up as entries 0 and 5.
    const auto lineItem = [&form](int code, bool on) {
        QMetaObject::invokeMethod(&form, "setLineItemOption", Q_ARG(int, code), Q_ARG(bool, on));
    };
    // The format has to come first, since changing it can enable CBrec, and the next step reads
    // that state. For the garage the format is already 0, nothing changes and CBrec stays
    // disabled.
    control(form, "RGFormat")->setProperty("ItemIndex", 0);
    // CBrec is the only box guarded this way. The others are checked even when disabled, so the
    // garage ends with CBAST checked and still locked.
    if (control(form, "CBrec")->property("enabled").toBool())
        setChecked(form, "CBrec", true);
    control(form, "RGShading")->setProperty("ItemIndex", 0);
    if (kind == ContentsKind) {
        for (const char *name : {"CBNotes", "CBGnotes", "CBDisclaimer"})
            setChecked(form, name, true);
        lineItem(0, true);
        lineItem(5, true);
        lineItem(1, false);
        lineItem(2, false);
        lineItem(7, false);
        for (const char *name : {"CBCover", "CBRecap", "CBEnote", "CBVital", "CBTPage"})
            setChecked(form, name, true);
        // Clears the appendix choices that the preparation made from the data: the salvage report
        // of the household contents goes from checked to unchecked here.
        QMetaObject::invokeMethod(&form, "SpeedButton1Click");
    } else {
        for (const char *name : {"CBEst", "CBMain", "CBUOMs", "CBNotes", "CBGnotes", "CBDisclaimer"})
            setChecked(form, name, true);
        // Indexed by line item code: 1, 2 and 8 are switched off and the other six on. Entry 9,
        // "Print Spec Once", is not touched.
        const bool marks[] = {true, false, false, true, true, true, true, true, false};
        for (int code = 0; code < 9; ++code)
            lineItem(code, marks[code]);
        for (const char *name : {"CBCover", "CBRecap", "CBEnote", "CBVital", "CBInfo"})
            setChecked(form, name, true);
        // Needed for flood estimates, whose preparation leaves CBVal checked.
        setChecked(form, "CBVal", false);
        setChecked(form, "CBTPage", true);
        // Read before the clearing, which unchecks CBAddons, and put back after it. The dwelling
        // therefore keeps its add-ons checked and the garage keeps them unchecked.
        const bool addons = control(form, "CBAddons")->property("checked").toBool();
        QMetaObject::invokeMethod(&form, "SpeedButton1Click");
        setChecked(form, "CBAddons", addons);
    }
    // Has to follow SpeedButton1Click, which leaves neither trade breakdown choice checked.
    // RBDetailed set any earlier would be lost.
    for (const char *name : {"CBAST", "CBTrades", "RBDetailed"})
        setChecked(form, name, true);
}

// Builds an expected set of flags from pointers to members: each one listed becomes 1 and the rest
// keep their defaults. Because the whole structure is compared, a flag that is set unexpectedly
// fails the test too.
estimate::TLineItemOptions flags(std::initializer_list<std::uint8_t estimate::TLineItemOptions::*> on)
{
    estimate::TLineItemOptions options;
    for (auto flag : on)
        options.*flag = 1;
    return options;
}

using O = estimate::TLineItemOptions;

// The order matters, because the position in this list is the number used for checked entries and
// for line item codes.
const std::vector<const char *> BuildingEntries{"User Notes", "Unit Cost Overrides", "Custom Items",
    "Wall/Height Information", "Depreciation %", "Number Items", "Show Age", "Show Waste Percent",
    "Print Specification", "Print Spec Once"};
const std::vector<const char *> ContentsEntries{"User Notes", "Unit Cost Overrides", "Custom Items",
    "Mark Non-taxable Items", "Depreciation %", "Tracking #s", "DTI Features", "Print Specification",
    "Print Spec Once"};

// Takes the list by value, so the shared contents list is not changed. The nine contents entries
// are 0 to 8, which makes the added one entry 9.
std::vector<const char *> withSalesTax(std::vector<const char *> entries)
{
    entries.push_back("Included Sales Tax");
    return entries;
}

// Must stay below the entry lists and flags, which it copies while it is being initialised. In the
// first case 80% of 200,000 is 160,000, and the limit of 300,000 is above it, so CBrec starts
// checked.
const OptionCase optionCases[] = {
    // Coverage holds (limit 300,000 against 80% of 200,000), add-ons of both kinds, a picture, groups,
    // an excluded trade with a price and O&P: every appendix the data allows is offered and checked.
    {"Dwelling", HomeClaim, BuildingKind, Dwelling, "", 0, 2,
        {{"CBrec", true, true}, {"CBAddons", true, true}, {"CBRemprot", true, true}, {"CBAreaPics", true, true},
            {"CBAST2", true, true}, {"CBAST", false, true}, {"CBLessTrades", true, true}, {"CBTrades", false, true},
            {"RBDetailed", false, true}, {"RBSummary", false, true}, {"CBMold", false, false, false},
            {"CBNonmold", false, false, false}, {"CBDisclaimer", true, true}, {"CBEst", true, true},
            {"CBInfo", false, true}, {"LUCB", false, false}, {"CBCover", false, true}, {"CBTPage", false, true}},
        {{"CBrec", true, true}, {"CBAddons", true, true}, {"CBRemprot", false, true}, {"CBAST2", false, true},
            {"CBLessTrades", false, true}, {"CBAST", true, true}, {"CBTrades", true, true}, {"RBDetailed", true, true},
            {"RBSummary", false, true}, {"CBCover", true, true}, {"CBInfo", true, true}, {"CBVal", false, true},
            {"LUCB", false, true}, {"CBTPage", true, true}},
        {{"CBTrades", "Trade Breakdown"}, {"CBLessTrades", "O&&P Excluded Report"},
            {"CBRemprot", "Non-Deductible Item Report"}, {"CBTPage", "Total Page"}},
        BuildingEntries, {0}, flags({&O::CBUNotes}), {0, 3, 4, 5, 6, 7}},
    // No areas, no line items (RCV 0) and a coverage limit below the threshold.
    {"Garage", HomeClaim, BuildingKind, Garage, "", 0, 2,
        {{"CBrec", false, false}, {"CBAddons", false, false}, {"CBRemprot", false, false},
            {"CBLessTrades", false, false}, {"CBTrades", false, false}, {"RBDetailed", false, false},
            {"RBSummary", false, false}, {"CBAST", false, false}, {"CBAST2", false, false}},
        {{"CBrec", false, false}, {"CBAddons", false, false}, {"CBAST", true, false}, {"CBTrades", true, false},
            {"RBDetailed", true, false}},
        {}, BuildingEntries, {0}, flags({&O::CBUNotes}), {0, 3, 4, 5, 6, 7}},
    // An A.P.S. estimate that tracks mold; without coverage the depreciation option stays off.
    {"ShedTracksMold", HomeClaim, ApsKind, Shed, "", 0, 2,
        {{"CBrec", false, false}, {"CBMold", true, true}, {"CBNonmold", true, true}, {"CBAST", false, true},
            {"CBAST2", false, false}, {"CBTrades", false, true}},
        {{"CBMold", false, true}, {"CBNonmold", false, true}, {"CBAddons", false, false}},
        {{"CBMold", "Mold Estimate"}, {"CBNonmold", "Non-Mold Estimate"}}, BuildingEntries, {0}, flags({&O::CBUNotes}),
        {0, 3, 4, 5, 6, 7}},
    // Contents with the included-sales-tax method and a salvage item; no price database.
    {"ContentsMethod5", HomeClaim, ContentsKind, HouseholdContents, "", 0, 2,
        {{"CBAddons", false, false}, {"CBRemprot", false, false}, {"CBLessTrades", true, true},
            {"CBUOMs", false, false}, {"CBMain", false, false}, {"ckbx_Include_Diagram", false, false},
            {"CBAreaPics", false, false}, {"CBOrder", true, false}, {"CBInfo", false, true, false},
            {"LUCB", false, false, false}, {"CBVal", false, true, false}, {"CBTrades", false, false},
            {"CBAST", false, true}, {"CBEst", true, true}},
        {{"CBLessTrades", false, true}, {"CBCover", true, true}, {"CBTPage", true, true}, {"CBAST", true, true},
            {"CBTrades", true, false}, {"RBDetailed", true, false}},
        {{"CBTrades", "Category Breakdown"}, {"CBLessTrades", "Salvage Report"}, {"CBTPage", "Inventory Summary"}},
        withSalesTax(ContentsEntries), {0, 9}, flags({&O::CBUNotes, &O::CBIncSalseTax}), {0, 5, 9}},
    {"ContentsWithoutSalvage", HomeClaim, ContentsKind, StoredContents, "", 0, 2,
        {{"CBLessTrades", false, false}, {"CBAST", false, false}, {"CBOrder", true, false}},
        {{"CBLessTrades", false, false}, {"CBAST", true, false}}, {{"CBLessTrades", "Salvage Report"}}, ContentsEntries,
        {0}, flags({&O::CBUNotes}), {0, 5}},
    // Flood: Formal, cover page, total page and the flood entries. The coverage test fails, yet the
    // Formal switch and then the preset's Condensed re-enable the option and the preset checks it.
    {"FloodDwelling", FloodClaim, BuildingKind, FloodDwelling, "", 1, 2,
        {{"CBrec", false, true}, {"CBCover", true, true}, {"CBTPage", true, true}, {"CBRecap", true, true},
            {"CBEnote", true, true}, {"CBInfo", true, true}, {"CBVal", true, true}, {"LUCB", false, true}},
        {{"CBrec", true, true}, {"CBVal", false, true}}, {{"CBRemprot", "Flood Protection Report"}}, BuildingEntries,
        {0, 3}, flags({&O::CBUNotes, &O::CBWall}), {0, 3, 4, 5, 6, 7}},
    {"FloodShadeZero", FloodClaim, BuildingKind, FloodDwelling,
        "FloodShade0=TRUE\r\nMasterShading=TRUE\r\n"
        "MasterShading_Value=4\r\n",
        1, 0, {}, {}, {}, BuildingEntries, {0, 3}, flags({&O::CBUNotes, &O::CBWall}), {0, 3, 4, 5, 6, 7}},
    {"FloodMasterShading", FloodClaim, BuildingKind, FloodDwelling, "MasterShading=TRUE\r\nMasterShading_Value=4\r\n",
        1, 4, {}, {}, {}, BuildingEntries, {0, 3}, flags({&O::CBUNotes, &O::CBWall}), {0, 3, 4, 5, 6, 7}},
    {"FloodContents", FloodClaim, ContentsKind, FloodContents, "", 1, 2,
        {{"CBrec", false, true}, {"CBCover", true, true}, {"CBTPage", true, true}, {"CBRecap", true, true},
            {"CBEnote", true, true}, {"CBInfo", false, true, false}, {"CBVal", false, true, false}},
        {{"CBrec", true, true}}, {}, ContentsEntries, {0, 5}, flags({&O::CBUNotes, &O::CBTrackNum}), {0, 5}},
};

class OptionStatesTest : public EstimateFixture, public testcases::WithCase<OptionCase>
{
};

CASE_TEST(OptionStatesTest, PreparedFromTheEstimateAndThenPreset)
{
    const OptionCase &row = GetParam();
    // Settings first, then the claim, then the form: the prepared shading depends on both the
    // settings and the claim, as the flood cases with shading 0 and 4 show.
    setUserPrefs(row.userPrefs);
    if (row.claim != HomeClaim)
        openClaim(row.claim);
    auto form = prepare(row.kind, row.estimate);
    ASSERT_NE(form, nullptr);

    EXPECT_EQ(form->RGFormat->ItemIndex(), row.format);
    EXPECT_EQ(form->RGShading->ItemIndex(), row.shading);
    expectStates(*form, row.prepared);
    for (const auto &[name, caption] : row.captions)
        EXPECT_EQ(control(*form, name)->property("text").toString().toStdString(), caption) << name;
    // Compares the complete list in order, so an extra, missing or moved entry fails, not only a
    // changed text.
    EXPECT_THAT(entryTexts(*form), testing::ElementsAreArray(row.entries));
    EXPECT_EQ(checkedEntries(*form), row.checkedEntries);
    EXPECT_EQ(form->LineItemOptions, row.flags);

    // Applied to the form just checked, not to a new one, because the result builds on the
    // prepared state: CBAddons, for instance, keeps the value it had.
    applyUnattendedPreset(*form, row.kind);
    // Also holds for the flood cases, which were prepared with format 1.
    EXPECT_EQ(form->RGFormat->ItemIndex(), 0);
    EXPECT_EQ(form->RGShading->ItemIndex(), 0);
    expectStates(*form, row.preset);
    EXPECT_EQ(checkedEntries(*form), row.checkedEntriesAfterPreset);
}

INSTANTIATE_CASES(Estimates, OptionStatesTest, optionCases,
    [](const testing::TestParamInfo<OptionCase> &row) { return std::string(row.param.name); });

TEST_F(OptionStatesTest, ThePresetSetsTheLineItemFlagsByKind)
{
    auto building = prepare(BuildingKind, Dwelling);
    applyUnattendedPreset(*building, BuildingKind);
    // These are the six flags behind the codes that the preset switches on for a building: 0, 3,
    // 4, 5, 6 and 7.
    EXPECT_EQ(building->LineItemOptions,
        flags({&O::CBUNotes, &O::CBWall, &O::CBDep, &O::CBTrackNum, &O::CBShowAge, &O::CBShowWaste}));

    auto contents = prepare(ContentsKind, HouseholdContents);
    applyUnattendedPreset(*contents, ContentsKind);
    // Code 7 is "Print Specification" for contents; the sales-tax flag stays as prepared.
    EXPECT_EQ(contents->LineItemOptions, flags({&O::CBUNotes, &O::CBTrackNum, &O::CBIncSalseTax}));
}

TEST_F(OptionStatesTest, TheDiagramListAndThePriceSetsComeFromTheClaimAndItsDatabase)
{
    auto form = prepare(BuildingKind, Dwelling);
    // The empty entry and the claim's single diagram. The assertion protects the reads of both
    // entries below.
    ASSERT_EQ(form->LUCB->count(), 2);
    EXPECT_EQ(form->LUCB->itemText(0), QString());
    EXPECT_EQ(form->LUCB->itemData(0).toInt(), estimate::EmptyDiagramCode);
    EXPECT_EQ(form->LUCB->itemText(1), QStringLiteral("First floor plan"));
    // The entry's data, not its position, identifies the diagram. Here both happen to be 1.
    EXPECT_EQ(form->LUCB->itemData(1).toInt(), 1);
    // No diagram counts as chosen after preparation, even though the list already offers one.
    EXPECT_EQ(form->DiagramID, -1);
    EXPECT_EQ(form->EDB->text(), QStringLiteral("Residential"));
    EXPECT_EQ(form->EGMT->currentText(), QStringLiteral("Std 2024"));
    ASSERT_EQ(form->EGMT->count(), 1);
    EXPECT_EQ(form->EGMT->itemText(0), QStringLiteral("Std 2024"));
    EXPECT_EQ(form->helpContext(), 4711);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Estimate Printing Options"));
}

} // namespace

} // namespace estimatetest
