// The options of a stored print template: ini text, section EstPrint, one key per control. Loading
// sets the controls in a fixed order and each change runs its click rule, so a control a rule has
// just disabled skips its stored value: the order is part of what a template means.
#include "EstimatePrintShared.h"
#include "TForm_EstimatePrint.h"

#include <text/Encoding.h>

#include <QScopeGuard>

namespace estimate {

namespace {

// Saving and loading share this name; with another one, every stored option would be missed and
// fall back to its default.
constexpr std::string_view OptionsSection = "EstPrint";

bool readCheck(const files::IniText &options, std::string_view key, bool defaultValue)
{
    return ReadCheck(options, OptionsSection, key, defaultValue);
}

// Sets the box whether it is enabled or not; a control that a click rule can disable is loaded
// through one of the two variants below where its state matters.
void loadCheck(const files::IniText &options, QCheckBox *box, std::string_view key, bool defaultValue)
{
    box->setChecked(readCheck(options, key, defaultValue));
}

// A disabled box keeps the state it has, which may be the one a click rule has just given it.
void loadCheckWhileEnabled(const files::IniText &options, QCheckBox *box, std::string_view key, bool defaultValue)
{
    if (box->isEnabled())
        loadCheck(options, box, key, defaultValue);
}

// A disabled box cannot show a stored mark: it ends unchecked.
void loadCheckOrClear(const files::IniText &options, QCheckBox *box, std::string_view key, bool defaultValue)
{
    if (box->isEnabled())
        loadCheck(options, box, key, defaultValue);
    else
        box->setChecked(false);
}

// Ties an ini key to a member of TLineItemOptions, so that saving and loading run over the same
// table.
struct FlagKey
{
    const char *key;
    std::uint8_t TLineItemOptions::*flag;
    bool defaultValue;
};

// A flag added here is both saved and loaded. The default applies when a template lacks the key:
// only CBUNotes starts as on.
const FlagKey LineItemKeys[] = {{"CBUNotes", &TLineItemOptions::CBUNotes, true},
    {"CBOr", &TLineItemOptions::CBOr, false}, {"CBCustItem", &TLineItemOptions::CBCustItem, false},
    {"CBWall", &TLineItemOptions::CBWall, false}, {"CBDep", &TLineItemOptions::CBDep, false},
    {"CBTrackNum", &TLineItemOptions::CBTrackNum, false}, {"CBDTIFeatures", &TLineItemOptions::CBDTIFeatures, false},
    {"CBIncSalseTax", &TLineItemOptions::CBIncSalseTax, false}, {"CBShowAge", &TLineItemOptions::CBShowAge, false},
    {"CBShowWaste", &TLineItemOptions::CBShowWaste, false}, {"CBPrintSpec", &TLineItemOptions::CBPrintSpec, false},
    {"CBPrint1stSpec", &TLineItemOptions::CBPrint1stSpec, false}};

// The list entries the stored flags mark again: the Included Sales Tax entry of contents keeps its mark.
constexpr int LastBuildingMarkEntry = 9;
// The index is included: contents marks entries 0 to 8, the other formats 0 to 9.
constexpr int LastContentsMarkEntry = 8;

} // namespace

void TForm_EstimatePrint::SaveOptions(db::Field blobField)
{
    WriteOptionsText(optionsText(), blobField);
}

void TForm_EstimatePrint::LoadOptions(db::Field blobField)
{
    applyOptions(ReadOptionsText(blobField));
}

// Collects the state of the form under the keys the load methods read. Some keys are spelled
// unlike their control, such as "CBGNotes" for CBGnotes or "CBIncDiag" for ckbx_Include_Diagram;
// changing one would lose its value in templates already stored.
files::IniText TForm_EstimatePrint::optionsText()
{
    files::IniText options;
    const auto check = [&options](std::string_view key, bool checked) {
        options.writeString(OptionsSection, key, CheckText(checked));
    };
    options.writeInteger(OptionsSection, "RGFormat", RGFormat->ItemIndex());
    check("CBSOff", CBSOff->isChecked());
    check("CB_FMV", CB_FMV->isChecked());
    check("CBrec", CBrec->isChecked());
    options.writeInteger(OptionsSection, "RGShading", RGShading->ItemIndex());
    check("CBEst", CBEst->isChecked());
    check("CBBreak", CBBreak->isChecked());
    check("CBUOMs", CBUOMs->isChecked());
    check("CBMain", CBMain->isChecked());
    // Stored as off while CBMain is off, whatever the diagram box itself shows.
    check("CBIncDiag", CBMain->isChecked() && ckbx_Include_Diagram->isChecked());
    check("CBAreaPics", CBAreaPics->isChecked());
    check("CBNotes", CBNotes->isChecked());
    check("CBGNotes", CBGnotes->isChecked());
    check("CBOrder", CBOrder->isChecked());
    check("CBDisclaimer", CBDisclaimer->isChecked());
    for (const FlagKey &flag : LineItemKeys)
        check(flag.key, LineItemOptions.*flag.flag != 0);
    options.writeInteger(OptionsSection, "RGCosts", RGCosts->ItemIndex());
    check("CBCover", CBCover->isChecked());
    check("CBRecap", CBRecap->isChecked());
    check("CBENote", CBEnote->isChecked());
    check("CBVital", CBVital->isChecked());
    check("CBInfo", CBInfo->isChecked());
    check("CBVal", CBVal->isChecked());
    // With the list disabled no LUDiag key is written, so the template names no diagram.
    if (LUCB->isEnabled()) {
        options.writeInteger(OptionsSection, "LUDiag", ChosenDiagram(*LUCB));
    }
    check("CBTPage", CBTPage->isChecked());
    check("CBAddons", CBAddons->isChecked());
    check("CBAST", CBAST->isChecked());
    check("CBAST2", CBAST2->isChecked());
    check("CBMold", CBMold->isChecked());
    check("CBNonMold", CBNonmold->isChecked());
    check("CBLessTrades", CBLessTrades->isChecked());
    check("CBTrades", CBTrades->isChecked());
    check("RBDetailed", RBDetailed->isChecked());
    check("CBRemProt", CBRemprot->isChecked());
    check("CBAreaDimSum", CBAreaDimSum->isChecked());
    check("CBGMT", CBGMT->isChecked());
    // Only a price set of the list counts as chosen; free text in the box is none.
    const int priceSet = EGMT->findText(EGMT->currentText(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    options.writeString(
        OptionsSection, "EGMT", priceSet < 0 ? std::string() : text::fromQString(EGMT->itemText(priceSet)));
    // Ties the template to its estimate; applyOptions reads this key before all the others.
    options.writeInteger(OptionsSection, "EstUID", SourceID);
    return options;
}

// The estimate comes first, because it replaces the totals and the price database the form works
// with. The cover options come before the diagram choice, which looks at CBVal. An id of 0 or a
// missing key keeps the current estimate.
void TForm_EstimatePrint::applyOptions(const files::IniText &options)
{
    if (const int id = options.readInteger(OptionsSection, "EstUID", 0); id != 0)
        loadEstimate(id);
    loadEstimateOptions(options);
    loadLineItemOptions(options);
    loadCoverOptions(options);
    loadDiagramChoice(options);
    loadAppendixOptions(options);
}

void TForm_EstimatePrint::loadEstimate(std::int32_t id)
{
    // An estimate the table does not hold changes nothing: the form stays on the one it was prepared for.
    auto restoreSource = qScopeGuard([this, previous = SourceID] { SourceID = previous; });
    // Set before positionEstimateRow, which looks for the row of this id. If that call throws, the
    // guard puts the old id back and the exception leaves applyOptions before any option is
    // loaded.
    SourceID = id;
    positionEstimateRow();
    // From here on the new id is final: the row was found, and the totals and price database are
    // rebuilt for it.
    restoreSource.dismiss();
    rebuildTotals();
    selectPriceDatabase();
}

void TForm_EstimatePrint::loadEstimateOptions(const files::IniText &options)
{
    // Goes first, because the format's rule can enable or disable the boxes loaded after it, and
    // those look at isEnabled.
    RGFormat->setItemIndex(
        options.readInteger(OptionsSection, "RGFormat", static_cast<int>(EstimateFormat::Condensed)));
    loadCheckWhileEnabled(options, CBSOff, "CBSOff", false);
    loadCheckWhileEnabled(options, CB_FMV, "CB_FMV", false);
    loadCheckWhileEnabled(options, CBrec, "CBrec", false);
    RGShading->setItemIndex(options.readInteger(OptionsSection, "RGShading", DefaultShadingItem));
    loadCheck(options, CBEst, "CBEst", true);
    loadCheck(options, CBBreak, "CBBreak", false);
    loadCheckOrClear(options, CBUOMs, "CBUOMs", true);
    loadCheckOrClear(options, CBAreaPics, "CBAreaPics", true);
    loadCheckOrClear(options, CBMain, "CBMain", true);
    // Read only under a checked CBMain, after its own stored value is in place; otherwise the
    // diagram box is left as it is.
    if (CBMain->isChecked()) {
        ckbx_Include_Diagram->setEnabled(true);
        loadCheck(options, ckbx_Include_Diagram, "CBIncDiag", true);
    }
    loadCheck(options, CBNotes, "CBNotes", true);
    loadCheck(options, CBGnotes, "CBGNotes", true);
    loadCheck(options, CBOrder, "CBOrder", false);
    loadCheck(options, CBDisclaimer, "CBDisclaimer", false);
}

void TForm_EstimatePrint::loadLineItemOptions(const files::IniText &options)
{
    // All flags are read before the list is marked, so the marks below show the complete stored
    // set.
    for (const FlagKey &flag : LineItemKeys)
        LineItemOptions.*flag.flag = readCheck(options, flag.key, flag.defaultValue) ? 1 : 0;
    const int lastEntry = m_contents ? LastContentsMarkEntry : LastBuildingMarkEntry;
    // The second test guards against a list shorter than the last entry. The option comes from the
    // data of the entry, not from its position, and an entry without a flag is passed over.
    for (int index = 0; index <= lastEntry && index < clbShowLineItem->count(); ++index) {
        if (const std::uint8_t *flag = lineItemFlag(clbShowLineItem->item(index)->data(Qt::UserRole).toInt()))
            setLineItemMark(index, *flag != 0);
    }
}

void TForm_EstimatePrint::loadCoverOptions(const files::IniText &options)
{
    RGCosts->setItemIndex(options.readInteger(OptionsSection, "RGCosts", 0));
    loadCheck(options, CBCover, "CBCover", false);
    loadCheck(options, CBRecap, "CBRecap", false);
    loadCheck(options, CBEnote, "CBENote", false);
    loadCheck(options, CBVital, "CBVital", false);
    loadCheck(options, CBInfo, "CBInfo", false);
    loadCheck(options, CBVal, "CBVal", false);
}

void TForm_EstimatePrint::loadDiagramChoice(const files::IniText &options)
{
    // An empty result leaves DiagramID unchanged.
    if (const std::optional<int> diagram = LoadDiagramChoice(options, OptionsSection, *CBVal, TblDiagram, *LUCB))
        DiagramID = *diagram;
}

void TForm_EstimatePrint::loadAppendixOptions(const files::IniText &options)
{
    loadCheck(options, CBTPage, "CBTPage", false);
    loadCheck(options, CBAddons, "CBAddons", false);
    loadCheck(options, CBAST, "CBAST", false);
    loadCheckWhileEnabled(options, CBAST2, "CBAST2", false);
    loadCheckWhileEnabled(options, CBMold, "CBMold", false);
    loadCheckWhileEnabled(options, CBNonmold, "CBNonMold", false);
    loadCheck(options, CBLessTrades, "CBLessTrades", false);
    loadCheck(options, CBAreaDimSum, "CBAreaDimSum", false);
    loadCheck(options, CBTrades, "CBTrades", false);
    // One key holds the choice between the two buttons, so both are set from it and exactly one is
    // asked to be on; a template without the key gives Summary.
    const bool detailed = readCheck(options, "RBDetailed", false);
    RBDetailed->setChecked(detailed);
    RBSummary->setChecked(!detailed);
    loadCheck(options, CBRemprot, "CBRemProt", false);
    loadCheck(options, CBGMT, "CBGMT", false);
    const int priceSet = EGMT->findText(
        text::toQString(options.readString(OptionsSection, "EGMT", "")), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    // With no price set to choose from, the text is cleared and the method returns before an entry
    // 0 that does not exist is used.
    if (EGMT->count() == 0) {
        EGMT->setEditText(QString());
        return;
    }
    // A stored name that is no longer in the list falls back to the first price set. Index and
    // text are then set to the same entry, as optionsText finds the price set by its text.
    const int entry = priceSet < 0 ? 0 : priceSet;
    EGMT->setCurrentIndex(entry);
    EGMT->setEditText(EGMT->itemText(entry));
}

} // namespace estimate
