// The options of a stored print template: ini text, section EstPrint. Loading sets the controls in
// a fixed order and each change runs its click rule, so a key read later wins over a rule that an
// earlier key fired: the order is part of what a template means.
#include "ContractorPrintShared.h"
#include "TForm_ContEstPrint.h"

#include <text/Encoding.h>

#include <QScopeGuard>

#include <array>

namespace contractor {

namespace {

// Written under LUDiag when the diagram list is enabled but shows no text, so that "none chosen"
// is stored apart from a missing key.
constexpr int NoDiagram = -1;

// The key is passed apart from the box because their spellings can differ: CBEnote is stored as
// CBENote and CBor as CBOr. A setChecked that leaves the state as it was emits no toggled signal,
// so a stored value equal to the present one sets off no rule.
void loadCheck(const files::IniText &options, QCheckBox *box, std::string_view key)
{
    box->setChecked(readEstimateCheck(options, key));
}

// A disabled box cannot show a stored mark: it ends unchecked.
void loadCheckOrClear(const files::IniText &options, QCheckBox *box, std::string_view key)
{
    box->setChecked(box->isEnabled() && readEstimateCheck(options, key));
}

} // namespace

// Each key written here is read back by applyOptions under the same spelling, so a renamed or new
// key has to change in both methods. Reading does not depend on the order of writing: EstUID is
// written last and read first.
files::IniText TForm_ContEstPrint::optionsText()
{
    files::IniText options;
    const auto check = [&options](std::string_view key, bool checked) {
        options.writeString(EstimateOptionsSection, key, estimate::CheckText(checked));
    };
    options.writeInteger(EstimateOptionsSection, "RGFormat", RGFormat->ItemIndex());
    check("CBSOff", CBSOff->isChecked());
    check("CBDSpace", CBDSpace->isChecked());
    check("CB_NoDeduct", CB_NoDeduct->isChecked());
    options.writeInteger(EstimateOptionsSection, "RGShading", RGShading->ItemIndex());
    check("CBCover", CBCover->isChecked());
    check("CBRecap", CBRecap->isChecked());
    check("CBENote", CBEnote->isChecked());
    check("CBVital", CBVital->isChecked());
    check("CBIns", CBIns->isChecked());
    check("CBInfo", CBInfo->isChecked());
    check("CBVal", CBVal->isChecked());
    // The stored mark comes from PrintSpecAlways, not from the box. applyOptions sets both from
    // this one key.
    check("CBPrintSpec", PrintSpecAlways != 0);
    // A disabled list leaves the key out altogether. An enabled one stores -1 for empty text,
    // otherwise the number that ChosenDiagram gives.
    if (LUCB->isEnabled())
        options.writeInteger(EstimateOptionsSection, "LUDiag",
            LUCB->currentText().isEmpty() ? NoDiagram : estimate::ChosenDiagram(*LUCB));
    check("CBEst", CBEst->isChecked());
    check("CBOrder", CBOrder->isChecked());
    check("CBUOMs", CBUOMs->isChecked());
    check("CBMain", CBMain->isChecked());
    check("CBAreaPics", CBAreaPics->isChecked());
    check("CBNotes", CBNotes->isChecked());
    check("CBGNotes", CBGnotes->isChecked());
    check("CBBreak", CBBreak->isChecked());
    // The number is the position in the costs array of applyOptions: 0 is Cop_Cost, 1 is
    // Cop_Blanks and 2 is Cop_lines.
    options.writeInteger(EstimateOptionsSection, "RGCosts", CostOption);
    check("CBOr", CBor->isChecked());
    check("CBUNotes", CBUnotes->isChecked());
    check("CBCSI", CBCSI->isChecked());
    check("CBNum", CBNum->isChecked());
    check("CBWall", CBWall->isChecked());
    // The two sub-options count only while CBELM is checked. With CBELM off and RBTC still marked,
    // RBUC is stored as 0 and CBZeros as unchecked.
    const bool lme = CBELM->isChecked();
    check("CBELM", lme);
    options.writeInteger(EstimateOptionsSection, "RBUC", lme && RBTC->isChecked() ? 1 : 0);
    check("CBZeros", lme && CBZeros->isChecked());
    check("CBTPage", CBTPage->isChecked());
    check("CBAddons", CBAddons->isChecked());
    check("CBRemProt", CBRemprot->isChecked());
    check("CBAST", CBAST->isChecked());
    check("CBLessTrades", CBLessTrades->isChecked());
    check("CBTrades", CBTrades->isChecked());
    check("CBAreaDimSum", CBAreaDimSum->isChecked());
    // The two-way group is stored as a check mark, true for the detailed entry, and loading turns
    // the mark back into an item index.
    check("RBDetailed", RGTradeBrkDwn->ItemIndex() == DetailedEntry);
    check("CBGMT", CBGMT->isChecked());
    // The price table is stored by name, not by position, because fillAuditControls fills the list
    // from the estimate's own database and positions can differ between estimates.
    options.writeString(EstimateOptionsSection, "EGMT", text::fromQString(EGMT->currentText()));
    options.writeInteger(EstimateOptionsSection, "EstUID", SourceID);
    return options;
}

void TForm_ContEstPrint::applyOptions(const files::IniText &options)
{
    // A missing key reads as 0, which keeps the current estimate and skips the whole block.
    if (const int id = options.readInteger(EstimateOptionsSection, "EstUID", 0); id != 0) {
        // An estimate the table does not hold changes nothing: the form stays on the one it was
        // prepared for.
        auto restoreSource = qScopeGuard([this, previous = SourceID] { SourceID = previous; });
        // This comes before SourceID changes. If it throws, the guard puts the previous id back,
        // the exception leaves applyOptions and no control has been touched.
        m_selection.position(id);
        SourceID = id;
        // From here on the new id stays, even if one of the following steps throws.
        restoreSource.dismiss();
        // Totals, price database and sales tax follow the new estimate before any option is
        // loaded, so the rules that the options set off meet the estimate they belong to.
        m_selection.rebuildTotals(id);
        m_selection.selectPriceDatabase(id);
        offerIncludedSalesTax();
    }
    RGFormat->setItemIndex(
        options.readInteger(EstimateOptionsSection, "RGFormat", static_cast<int>(ContEstFormat::Condensed)));
    loadCheck(options, CBSOff, "CBSOff");
    loadCheck(options, CBDSpace, "CBDSpace");
    loadCheck(options, CB_NoDeduct, "CB_NoDeduct");
    RGShading->setItemIndex(options.readInteger(EstimateOptionsSection, "RGShading", DefaultShadingItem));
    loadCheck(options, CBCover, "CBCover");
    loadCheck(options, CBRecap, "CBRecap");
    loadCheck(options, CBEnote, "CBENote");
    loadCheck(options, CBVital, "CBVital");
    loadCheck(options, CBIns, "CBIns");
    loadCheck(options, CBInfo, "CBInfo");
    loadCheck(options, CBVal, "CBVal");
    // LoadDiagramChoice is handed CBInfo, so that box must already hold its stored mark.
    loadDiagramChoice(options);
    loadCheck(options, CBEst, "CBEst");
    loadCheck(options, CBOrder, "CBOrder");
    // prepareOptions disables these three for a contents estimate, and CBAreaPics also where there
    // are no area pictures. A template saved from another estimate therefore cannot mark them
    // again.
    loadCheckOrClear(options, CBUOMs, "CBUOMs");
    loadCheckOrClear(options, CBMain, "CBMain");
    loadCheckOrClear(options, CBAreaPics, "CBAreaPics");
    loadCheck(options, CBNotes, "CBNotes");
    loadCheck(options, CBGnotes, "CBGNotes");
    loadCheck(options, CBBreak, "CBBreak");
    // The array order is the meaning of the stored number. A value outside 0 to 2, such as 3 or
    // -1, leaves the present button marked.
    const std::array<QRadioButton *, 3> costs{Cop_Cost, Cop_Blanks, Cop_lines};
    if (const int cost = options.readInteger(EstimateOptionsSection, "RGCosts", 0); cost >= 0 && cost <= 2)
        costs[static_cast<std::size_t>(cost)]->setChecked(true);
    loadCheck(options, CBor, "CBOr");
    loadCheck(options, CBUnotes, "CBUNotes");
    loadCheck(options, CBCSI, "CBCSI");
    loadCheck(options, CBNum, "CBNum");
    loadCheck(options, CBWall, "CBWall");
    loadCheck(options, CBELM, "CBELM");
    // Read after CBELM, on which both this choice and CBZeros depend when saved. Here 0 marks
    // RBUC, 1 marks RBTC, and another number changes neither.
    const int unitCost = options.readInteger(EstimateOptionsSection, "RBUC", 0);
    if (unitCost == 0)
        RBUC->setChecked(true);
    else if (unitCost == 1)
        RBTC->setChecked(true);
    loadCheck(options, CBZeros, "CBZeros");
    loadCheck(options, CBTPage, "CBTPage");
    loadCheck(options, CBAddons, "CBAddons");
    loadCheck(options, CBRemprot, "CBRemProt");
    loadCheck(options, CBAST, "CBAST");
    loadCheck(options, CBLessTrades, "CBLessTrades");
    loadCheck(options, CBTrades, "CBTrades");
    loadCheck(options, CBAreaDimSum, "CBAreaDimSum");
    RGTradeBrkDwn->setItemIndex(readEstimateCheck(options, "RBDetailed") ? DetailedEntry : SummaryEntry);
    loadCheck(options, CBGMT, "CBGMT");
    loadPriceTableChoice(options);
    loadCheck(options, CBPrintSpec, "CBPrintSpec");
    // Taken from the box after loading, so the flag that optionsText stores and the box shown
    // agree.
    PrintSpecAlways = CBPrintSpec->isChecked() ? 1 : 0;
}

// DiagramID changes only when LoadDiagramChoice returns a value; an empty result leaves the
// earlier diagram in place.
void TForm_ContEstPrint::loadDiagramChoice(const files::IniText &options)
{
    if (const std::optional<int> diagram =
            estimate::LoadDiagramChoice(options, EstimateOptionsSection, *CBInfo, TblDiagram, *LUCB))
        DiagramID = *diagram;
}

void TForm_ContEstPrint::loadPriceTableChoice(const files::IniText &options)
{
    // The two flags together ask for the whole name with matching case; MatchFixedString alone
    // would ignore case.
    const int entry = EGMT->findText(text::toQString(options.readString(EstimateOptionsSection, "EGMT", "")),
        Qt::MatchFixedString | Qt::MatchCaseSensitive);
    // A name the list does not hold falls back to the first entry. With three tables and an
    // unknown name the index is 0, and with an empty list it is -1, as in fillAuditControls.
    EGMT->setCurrentIndex(entry >= 0 ? entry : (EGMT->count() > 0 ? 0 : -1));
}

} // namespace contractor
