/*
 * Builds the dialog that picks what an estimate printout contains and keeps its options consistent
 * as they change. The constructor creates the controls, connects the rules and then applies stored
 * preferences, in that order. After that, control goes through Qt signals: a changed option runs a
 * rule, which may set other controls and so set off further rules before it returns. Choices live
 * in the controls themselves, except the line item options, which are kept as flags behind the
 * check list, and the chosen diagram, kept as an ID. The destructor stores the shading choice if
 * the form was shown.
 */
#include "TForm_EstimatePrint.h"

#include "EstimatePrintShared.h"

#include <core/GuardedTables.h>
#include <core/NamedControls.h>
#include <core/UserPrefs.h>
#include <dialogs/MessageBox.h>

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace estimate {

// One value for the whole process, not one per form.
std::uint8_t HeaderShadePercent = 0;

namespace {

const QColor GreyCaption(0x80, 0x80, 0x80);
const QColor BlackCaption(0, 0, 0);
// Colours are given as the original wrote them, 0x00BBGGRR.
const QColor MoldGreen(0x00, 0x80, 0x00);
// QColor takes red, green and blue in that order, so 0, 255, 255 is full green plus full blue,
// which is cyan.
const QColor NonMoldCyan(0x00, 0xFF, 0xFF);
// The radio groups' columns, as the dialog lays them out.
constexpr int ShadingColumns = 6;
// Equal to the number of choices in RGCosts, so Cost, Blank and Line share one row. A fourth
// choice needs a higher number here to stay in that row.
constexpr int CostColumns = 3;

// Works on a copy because palette() gives read-only access. setColor without a colour group sets
// the active, inactive and disabled states alike, so the colour given here also shows while the
// widget is disabled.
void setCaptionColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void setListBackground(QComboBox *list, QPalette::ColorRole role)
{
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, palette.color(role));
    list->setPalette(palette);
}

} // namespace

// The returned pointer owns the form, although Owner is also its Qt parent. The form must be
// destroyed before Owner; otherwise the parent deletes it first and the pointer deletes it again.
std::unique_ptr<TForm_EstimatePrint> TForm_EstimatePrint::CreateForEstimate(
    QWidget *Owner, bool GroupMode, std::int32_t GroupAreaID)
{
    return std::make_unique<TForm_EstimatePrint>(GroupMode, GroupAreaID, Owner);
}

TForm_EstimatePrint::TForm_EstimatePrint(bool groupMode, std::int32_t groupAreaID, QWidget *parent)
    : printing::TForm_PLVPrint(parent)
{
    // Controls come first and connections second, so the starting values, such as the Condensed
    // format, are set while no rule is listening. FormCreate runs after both, so its own changes
    // do reach the rules.
    buildControls();
    connectRules();
    // The form's own start-up runs before the constructor keeps its arguments: it sees GroupMode 0.
    FormCreate();
    GroupMode = groupMode ? 1 : 0;
    GroupAreaID = groupAreaID;
    MoldPass = 0;
    NonMoldPass = 0;
    MoldShadeColor = MoldGreen;
    NonMoldShadeColor = NonMoldCyan;
}

TForm_EstimatePrint::~TForm_EstimatePrint()
{
    // Runs in this destructor's body, while the child controls still exist: QWidget deletes them
    // only afterwards. FormDestroy depends on that, since it reads RGShading and clears LUCB.
    FormDestroy();
}

void TForm_EstimatePrint::buildControls()
{
    setObjectName(QStringLiteral("Form_EstimatePrint"));
    setWindowTitle(QStringLiteral("Estimate Printing Options"));

    // The item index is what gets stored as the user's preference, so the order of these texts
    // matters. Index 2 is "10%"; inserting a choice before it would change the meaning of values
    // already stored.
    RGShading = core::NamedRadioGroup(this, "RGShading", "Header Shading",
        {QStringLiteral("None"), QStringLiteral("5%"), QStringLiteral("10%"), QStringLiteral("15%"),
            QStringLiteral("20%"), QStringLiteral("25%")});
    // The order has to match format(), which reads index 1 as Formal and index 2 as Detailed.
    RGFormat = core::NamedRadioGroup(this, "RGFormat", "Estimate Formats",
        {QStringLiteral("Condensed"), QStringLiteral("Formal"),
            QStringLiteral("Detailed (Labor / Material / Equipment)")});
    RGFormat->setItemIndex(static_cast<int>(EstimateFormat::Condensed));

    GBEstimateWide = core::NamedGroupBox(this, "GBEstimateWide", "");
    CBrec = core::NamedCheckBox(GBEstimateWide, "CBrec", "Show Non-recoverable Depreciation");
    CBSOff = core::NamedCheckBox(GBEstimateWide, "CBSOff", "Include Sign-Off");
    CB_FMV = core::NamedCheckBox(GBEstimateWide, "CB_FMV", "Sub FMV for ACV");
    CB_FMV->setToolTip(
        QStringLiteral("Use Fair Market Value (FMV) instead of Actual Cash Value (ACV) and\nAdjustment (ADJ) instead "
                       "of Depreciation (DEP) in estimate printouts."));

    GBLineItems = core::NamedGroupBox(this, "GBLineItems", "Show with each Line Item");
    // Created without rows. A row added later must carry its option code in Qt::UserRole, because
    // the flag is found by that code and not by the row's position. A row with no code reads as 0
    // and would switch CBUNotes.
    clbShowLineItem = new CheckListBox(GBLineItems);
    clbShowLineItem->setObjectName(QStringLiteral("clbShowLineItem"));

    GBEstimate = core::NamedGroupBox(this, "GBEstimate", "");
    CBUOMs = core::NamedCheckBox(GBEstimate, "CBUOMs", "Show UOMs", true);
    CBMain = core::NamedCheckBox(GBEstimate, "CBMain", "Show Main Dims", true);
    ckbx_Include_Diagram = core::NamedCheckBox(GBEstimate, "ckbx_Include_Diagram", "Include Diagram");
    CBBreak = core::NamedCheckBox(GBEstimate, "CBBreak", "Page Break Areas");
    CBNotes = core::NamedCheckBox(GBEstimate, "CBNotes", "Show Area Notes", true);
    CBGnotes = core::NamedCheckBox(GBEstimate, "CBGnotes", "Show Group Notes", true);
    CBOrder = core::NamedCheckBox(GBEstimate, "CBOrder", "User Order");
    CBDisclaimer = core::NamedCheckBox(GBEstimate, "CBDisclaimer", "Include Disclaimer");
    CBAreaPics = core::NamedCheckBox(GBEstimate, "CBAreaPics", "Show Area Pictures");
    RGCosts = core::NamedRadioGroup(GBEstimate, "RGCosts", "Unit Cost Options",
        {QStringLiteral("Cost"), QStringLiteral("Blank"), QStringLiteral("Line")});
    RGCosts->setItemIndex(0);
    CBEst = core::NamedCheckBox(GBEstimate, "CBEst", "Estimate", true);

    GBAudit = core::NamedGroupBox(this, "GBAudit", "GPT Audit");
    CBGMT = core::NamedCheckBox(GBAudit, "CBGMT", "Show GPT");
    LblDatabase = core::NamedLabel(GBAudit, "Label1", "Repair Database:");
    EDB = core::NamedControl<QLineEdit>("EDB", GBAudit);
    EDB->setReadOnly(true);
    LblCompare = core::NamedLabel(GBAudit, "Label2", "GPT To Compare:");
    EGMT = core::NamedControl<QComboBox>("EGMT", GBAudit);
    EGMT->setEditable(true);
    LblDifferences = core::NamedLabel(GBAudit, "Label3", "Differences");

    GBCover = core::NamedGroupBox(this, "GBCover", "");
    CBCover = core::NamedCheckBox(GBCover, "CBCover", "Cover Page");
    CBInfo = core::NamedCheckBox(GBCover, "CBInfo", "Bldg Information");
    CBVal = core::NamedCheckBox(GBCover, "CBVal", "Bldg Valuation");
    CBRecap = core::NamedCheckBox(GBCover, "CBRecap", "Estimate Recap");
    CBEnote = core::NamedCheckBox(GBCover, "CBEnote", "Estimate Comments");
    CBVital = core::NamedCheckBox(GBCover, "CBVital", "Estimate Vitals");
    LblDiagram = core::NamedLabel(GBCover, "Label4", "Diagram (Must check Building Info)");
    LUCB = core::NamedControl<QComboBox>("LUCB", GBCover);

    GBTotalPage = core::NamedGroupBox(this, "GBTotalPage", "Total Page");
    CBTPage = core::NamedCheckBox(GBTotalPage, "CBTPage", "Total Page");

    GBAppendices = core::NamedGroupBox(this, "GBAppendices", "Appendices");
    SpeedButton1 = core::NamedControl<QPushButton>("SpeedButton1", QStringLiteral("Clear"), GBAppendices);
    CBTrades = core::NamedCheckBox(GBAppendices, "CBTrades", "Trade Breakdown");
    RBSummary = core::NamedRadioButton(GBAppendices, "RBSummary", "Summary");
    RBDetailed = core::NamedRadioButton(GBAppendices, "RBDetailed", "Detailed");
    // "Clear" unchecks both, which Qt's own exclusion refuses: the form keeps the exclusion itself.
    RBSummary->setAutoExclusive(false);
    RBDetailed->setAutoExclusive(false);
    CBAddons = core::NamedCheckBox(GBAppendices, "CBAddons", "Additional Items Report");
    // A single ampersand in a Qt button text marks a shortcut key. The doubled one is shown as one
    // character, so the caption reads "O&P Excluded Report".
    CBLessTrades = core::NamedCheckBox(GBAppendices, "CBLessTrades", "O&&P Excluded Report");
    CBRemprot = core::NamedCheckBox(GBAppendices, "CBRemprot", "Non-Deductible Item Report");
    CBAST = core::NamedCheckBox(GBAppendices, "CBAST", "Group/Area Summary Report");
    CBAST2 = core::NamedCheckBox(GBAppendices, "CBAST2", "Group/Area Summary Detail Report");
    CBMold = core::NamedCheckBox(GBAppendices, "CBMold", "Mold Estimate");
    CBNonmold = core::NamedCheckBox(GBAppendices, "CBNonmold", "Non-Mold Estimate");
    CBAreaDimSum = core::NamedCheckBox(GBAppendices, "CBAreaDimSum", "Area Dimension Summary");

    // The Tab key does nothing on this form rather than move the focus. Only on the form's own
    // controls: embedded in the print screen, a window-wide shortcut would take Tab from the whole
    // screen.
    Action1 = new QAction(QStringLiteral("Tabs"), this);
    Action1->setObjectName(QStringLiteral("Action1"));
    Action1->setShortcut(QKeySequence(Qt::Key_Tab));
    Action1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(Action1);

    // Each box's controls at the top of the box, close together, as the original's dialog sets them.
    auto fill = [](QGroupBox *box, std::initializer_list<QWidget *> widgets) {
        auto *layout = new QVBoxLayout(box);
        layout->setSpacing(0);
        for (QWidget *widget : widgets)
            layout->addWidget(widget);
        layout->addStretch();
    };
    RGShading->setColumns(ShadingColumns);
    RGCosts->setColumns(CostColumns);
    fill(GBEstimateWide, {CBrec, CBSOff, CB_FMV});
    fill(GBLineItems, {clbShowLineItem});
    fill(GBEstimate,
        {CBEst, CBUOMs, CBMain, ckbx_Include_Diagram, CBBreak, CBNotes, CBGnotes, CBOrder, CBDisclaimer, CBAreaPics,
            RGCosts});
    fill(GBAudit, {CBGMT, LblDatabase, EDB, LblCompare, EGMT, LblDifferences});
    fill(GBCover, {CBCover, CBInfo, CBVal, CBRecap, CBEnote, CBVital, LblDiagram, LUCB});
    fill(GBTotalPage, {CBTPage});
    fill(GBAppendices,
        {SpeedButton1, CBTrades, RBSummary, RBDetailed, CBAddons, CBLessTrades, CBRemprot, CBAST, CBAST2, CBMold,
            CBNonmold, CBAreaDimSum});
    // Three columns, the six shading choices in one row under the first two: the dialog fits a
    // small display.
    auto *layout = new QGridLayout(this);
    // The numbers are row, column, row span and column span. GBLineItems, for example, starts at
    // row 2 of column 0 and covers rows 2 and 3, while RGShading fills columns 0 and 1 of row 4. A
    // box that grows by a row must not run into the next one in its column.
    layout->addWidget(RGFormat, 0, 0);
    layout->addWidget(GBEstimateWide, 1, 0);
    layout->addWidget(GBLineItems, 2, 0, 2, 1);
    layout->addWidget(GBEstimate, 0, 1, 3, 1);
    layout->addWidget(GBAudit, 3, 1);
    layout->addWidget(RGShading, 4, 0, 1, 2);
    layout->addWidget(GBCover, 0, 2, 2, 1);
    layout->addWidget(GBTotalPage, 2, 2);
    layout->addWidget(GBAppendices, 3, 2, 2, 1);
}

void TForm_EstimatePrint::connectRules()
{
    connect(RGFormat, &core::RadioGroup::ItemIndexChanged, this, &TForm_EstimatePrint::RGFormatClick);
    // Shading and unit cost share one slot, since a change to either has the same single effect:
    // the estimate itself gets ticked.
    connect(RGShading, &core::RadioGroup::ItemIndexChanged, this, &TForm_EstimatePrint::RGShadingClick);
    connect(RGCosts, &core::RadioGroup::ItemIndexChanged, this, &TForm_EstimatePrint::RGShadingClick);
    connect(CBMain, &QCheckBox::toggled, this, &TForm_EstimatePrint::CBMainClick);
    // These boxes share one slot that finds out through sender() which of them changed. toggled
    // also fires when code changes a tick, so setChecked on one of them runs the rule just as a
    // click does.
    for (QCheckBox *box : {CBUOMs, CBBreak, CBNotes, CBOrder, CBGnotes, CBDisclaimer, CBAreaPics, ckbx_Include_Diagram})
        connect(box, &QCheckBox::toggled, this, &TForm_EstimatePrint::CBBreakClick);
    for (QCheckBox *box : {CBInfo, CBVal, CBRecap, CBEnote, CBVital})
        connect(box, &QCheckBox::toggled, this, &TForm_EstimatePrint::CBInfoClick);
    connect(clbShowLineItem, &CheckListBox::ClickCheck, this, &TForm_EstimatePrint::clbShowLineItemClick);
    // A choice the user makes; one made from code runs no rule.
    connect(LUCB, &QComboBox::activated, this, &TForm_EstimatePrint::LUCBChange);
    connect(SpeedButton1, &QPushButton::clicked, this, &TForm_EstimatePrint::SpeedButton1Click);
    connect(RBSummary, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            exclusiveTradeChoice(RBSummary);
    });
    connect(RBDetailed, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            exclusiveTradeChoice(RBDetailed);
    });
    connect(Action1, &QAction::triggered, this, &TForm_EstimatePrint::Action1Execute);
}

void TForm_EstimatePrint::FormCreate()
{
    // isHidden tells whether the group was hidden explicitly, not whether it is on screen yet, so
    // the test works before the form is first shown. FormDestroy uses the same test before it
    // stores the choice.
    if (!RGShading->isHidden()) {
        int item = core::GetUserPrefInt("Est_Print_Shading", DefaultShadingItem);
        // The master setting overrides the user's own last choice. If it is on but has no value
        // stored, item 0, "None", is used.
        if (core::GetUserPrefBool("MasterShading", false))
            item = core::GetUserPrefInt("MasterShading_Value", 0);
        RGShading->setItemIndex(item);
    }
    PageBreakConfirmed = 0;
    LUCB->setEnabled(false);
    // The diagram list starts disabled because CBInfo starts unticked; CBInfoClick enables it.
    setListBackground(LUCB, QPalette::Button);
    // A missing preference counts as 1, so the disclaimer is on by default. Ticking the box runs
    // CBBreakClick, but no page break question appears because CBBreak is still unticked.
    CBDisclaimer->setChecked(core::GetUserPrefInt("Est-DisclaimerDefault", 1) != 0);
    // Case matters here: "true" leaves the zero rows out.
    ShowZeroOP = core::GetUserPrefString("S-CBZERO", "FALSE") == "TRUE" ? 1 : 0;
    LineFormatter = std::make_unique<TAReportPrint>();
}

void TForm_EstimatePrint::showEvent(QShowEvent *event)
{
    printing::TForm_PLVPrint::showEvent(event);
    FormShow();
}

void TForm_EstimatePrint::FormShow()
{
    // Lets FormDestroy tell a form the user saw from one that ran unattended; only the first kind
    // stores its shading.
    m_shownToUser = true;
    if (m_contents)
        offerContentsFormats();
}

void TForm_EstimatePrint::offerContentsFormats()
{
    // Contents estimates have no Detailed format.
    const QList<QRadioButton *> formats = RGFormat->findChildren<QRadioButton *>();
    // The size test guards the index below it. The button is hidden, not removed, so the indexes
    // of the other formats stay as format() expects them.
    if (formats.size() > static_cast<int>(EstimateFormat::Detailed))
        formats[static_cast<int>(EstimateFormat::Detailed)]->hide();
    RGFormat->setItemIndex(static_cast<int>(EstimateFormat::Condensed));
}

void TForm_EstimatePrint::FormDestroy()
{
    LineFormatter.reset();
    // An unattended run never showed the form: its shading was no user's choice and would overwrite
    // the one kept in the shared UserP.ini.
    if (m_shownToUser && !RGShading->isHidden())
        core::SetUserPrefString("Est_Print_Shading", std::to_string(RGShading->ItemIndex()));
    LUCB->clear();
    // A table that was never opened is left alone.
    if (TblDiagram.isActive())
        core::CloseTableGuarded(&TblDiagram, core::GeneralDatabaseException);
    for (report::MemoBuffer &notes : GroupNoteBuffers)
        notes.empty();
}

EstimateFormat TForm_EstimatePrint::format() const
{
    // An index other than 1 or 2, including -1 for no selection, counts as Condensed.
    switch (RGFormat->ItemIndex()) {
    case 1:
        return EstimateFormat::Formal;
    case 2:
        return EstimateFormat::Detailed;
    default:
        return EstimateFormat::Condensed;
    }
}

// Turns an option code into the address of its flag, so one lookup serves both the user's clicks
// and setLineItemOption. The pointer leads into this form's LineItemOptions and lasts no longer
// than the form. An unknown code gives null, which callers must test for.
std::uint8_t *TForm_EstimatePrint::lineItemFlag(int code)
{
    TLineItemOptions &flags = LineItemOptions;
    switch (code) {
    case 0:
        return &flags.CBUNotes;
    case 1:
        return &flags.CBOr;
    case 2:
        return &flags.CBCustItem;
    case 3:
        return &flags.CBWall;
    case 4:
        return &flags.CBDep;
    case 5:
        return &flags.CBTrackNum;
    case 6:
        // Codes 6 to 8 depend on the kind of estimate. Code 7 is CBPrintSpec for contents but
        // CBShowWaste otherwise, where CBPrintSpec has code 8. m_contents therefore has to be
        // settled before a code is used, or the wrong flag is written.
        return m_contents ? &flags.CBDTIFeatures : &flags.CBShowAge;
    case 7:
        return m_contents ? &flags.CBPrintSpec : &flags.CBShowWaste;
    case 8:
        return m_contents ? &flags.CBIncSalseTax : &flags.CBPrintSpec;
    case 9:
        return &flags.CBPrint1stSpec;
    default:
        return nullptr;
    }
}

// Runs after a change to an option of the estimate part. Ticking one also ticks CBEst; unticking
// one leaves CBEst alone. The parameter may be null, as when CBBreakClick has no check box as its
// sender.
void TForm_EstimatePrint::estimateOptionRule(QCheckBox *clicked)
{
    if (clicked && clicked->isChecked())
        CBEst->setChecked(true);
    // In group mode the page break question is never asked and PageBreakConfirmed keeps its value.
    if (GroupMode)
        return;
    // PageBreakConfirmed keeps the question from returning on each later change. Tick CBBreak and
    // answer Yes, and it becomes 1; ticking CBNotes afterwards asks nothing. Unticking CBBreak
    // sets it back to 0, so the next tick asks again.
    if (CBBreak->isChecked() && !PageBreakConfirmed) {
        const dialogs::Button answer = dialogs::showMessage(dialogs::Style::Warning, "Warning",
            "Page Break Areas is only available for Formal Estimate format.\r\n\r\nAre you sure you want Formal "
            "estimate format?",
            dialogs::Buttons::YesNo, dialogs::Button::Yes);
        if (answer == dialogs::Button::Yes) {
            // RGFormatClick unticks CBBreak only for Condensed, so the page break tick survives
            // the move to Formal.
            RGFormat->setItemIndex(static_cast<int>(EstimateFormat::Formal));
            PageBreakConfirmed = 1;
        } else {
            PageBreakConfirmed = 0;
            // Unticking fires toggled, so this rule runs once more inside this call. It finds
            // CBBreak unticked, asks nothing and leaves PageBreakConfirmed at 0.
            CBBreak->setChecked(false);
        }
        return;
    }
    PageBreakConfirmed = CBBreak->isChecked() ? 1 : 0;
}

void TForm_EstimatePrint::CBBreakClick()
{
    estimateOptionRule(qobject_cast<QCheckBox *>(sender()));
}

void TForm_EstimatePrint::CBMainClick()
{
    // Only the enabled state follows CBMain; a tick already in the diagram box stays.
    ckbx_Include_Diagram->setEnabled(CBMain->isChecked());
    estimateOptionRule(CBMain);
}

void TForm_EstimatePrint::RGShadingClick()
{
    CBEst->setChecked(true);
}

void TForm_EstimatePrint::CBInfoClick()
{
    const std::initializer_list<QCheckBox *> coverParts{CBInfo, CBRecap, CBEnote, CBVital, CBVal};
    // A ticked cover part brings the cover page with it, except in group mode. It works one way
    // only: unticking the last part leaves CBCover as it is.
    if (!GroupMode
        && std::any_of(coverParts.begin(), coverParts.end(), [](const QCheckBox *box) { return box->isChecked(); }))
        CBCover->setChecked(true);
    // The diagram list follows CBInfo alone. Ticking CBVal, for example, ticks the cover page but
    // does not open the list.
    LUCB->setEnabled(CBInfo->isChecked());
    setListBackground(LUCB, CBInfo->isChecked() ? QPalette::Base : QPalette::Button);
}

void TForm_EstimatePrint::clbShowLineItemClick(QListWidgetItem *item)
{
    if (!item)
        return;
    if (std::uint8_t *flag = lineItemFlag(item->data(Qt::UserRole).toInt()))
        *flag = item->checkState() == Qt::Checked ? 1 : 0;
}

void TForm_EstimatePrint::LUCBChange()
{
    DiagramID = ChosenDiagram(*LUCB);
}

void TForm_EstimatePrint::SpeedButton1Click()
{
    // Has to name each tick box and radio button of GBAppendices. One added to that group belongs
    // here and in both lists of RGFormatClick as well.
    for (QAbstractButton *box : std::initializer_list<QAbstractButton *>{CBAddons, CBAST, CBAST2, CBLessTrades,
             CBTrades, CBRemprot, CBMold, CBNonmold, RBDetailed, RBSummary, CBAreaDimSum})
        box->setChecked(false);
}

// The body can stay empty: a shortcut that matches the key already consumes it, so the focus does
// not move.
void TForm_EstimatePrint::Action1Execute() {}

// Sets an option from code, both the flag and the mark in the list. The flag is written even if no
// row shows that code, so the option can be set before the rows exist, but a row added later does
// not pick up its mark from here.
void TForm_EstimatePrint::setLineItemOption(int code, bool on)
{
    if (std::uint8_t *flag = lineItemFlag(code))
        *flag = on ? 1 : 0;
    for (int index = 0; index < clbShowLineItem->count(); ++index) {
        if (clbShowLineItem->item(index)->data(Qt::UserRole).toInt() == code)
            setLineItemMark(index, on);
    }
}

void TForm_EstimatePrint::setLineItemMark(int index, bool on)
{
    // item() gives null for an index outside the list, so such a call does nothing.
    if (QListWidgetItem *item = clbShowLineItem->item(index))
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Stands in for Qt's exclusion, which is switched off for these two buttons. Unticking the other
// one fires toggled with false, which the connected lambdas ignore, so the two do not call each
// other in a loop.
void TForm_EstimatePrint::exclusiveTradeChoice(QRadioButton *checked)
{
    QRadioButton *other = checked == RBSummary ? RBDetailed : RBSummary;
    other->setChecked(false);
}

// Adapts the other options to the chosen format. Detailed takes many of them away; going back to
// Condensed or Formal enables the controls again but restores no ticks.
void TForm_EstimatePrint::RGFormatClick()
{
    const int item = RGFormat->ItemIndex();
    if (item == static_cast<int>(EstimateFormat::Detailed)) {
        for (QAbstractButton *box : std::initializer_list<QAbstractButton *>{CBCover, CBTPage, CBAddons, CBAST, CBAST2,
                 CBLessTrades, CBTrades, CBRemprot, CBMold, CBNonmold, RBDetailed, RBSummary, CBAreaDimSum}) {
            box->setChecked(false);
            box->setEnabled(false);
        }
        setFormatControlsEnabled(false);
        for (QCheckBox *box : {CBSOff, CB_FMV, CBrec, CBInfo, CBVal, CBRecap, CBEnote, CBVital, CBGMT})
            box->setChecked(false);
        // The marks go; the flags behind them keep their values.
        for (int index = 0; index < clbShowLineItem->count(); ++index)
            setLineItemMark(index, false);
        return;
    }
    // Page breaks belong to Formal, so Condensed drops the tick. Outside group mode that also
    // resets PageBreakConfirmed through CBBreakClick, and the next tick asks again.
    if (item == static_cast<int>(EstimateFormat::Condensed))
        CBBreak->setChecked(false);
    // An index of -1, with no format selected, changes nothing here.
    if (item == static_cast<int>(EstimateFormat::Condensed) || item == static_cast<int>(EstimateFormat::Formal)) {
        for (QAbstractButton *box : std::initializer_list<QAbstractButton *>{CBCover, CBTPage, CBAddons, CBAST, CBAST2,
                 CBLessTrades, CBTrades, CBRemprot, CBMold, CBNonmold, RBDetailed, RBSummary, CBAreaDimSum})
            box->setEnabled(true);
        setFormatControlsEnabled(true);
    }
}

// Switches the controls that Detailed does not offer. GBEstimate is not among them, so apart from
// RGCosts its options stay usable in each format.
void TForm_EstimatePrint::setFormatControlsEnabled(bool enabled)
{
    for (QWidget *control : std::initializer_list<QWidget *>{CBSOff, CB_FMV, CBrec, RGShading, CBRecap, CBEnote, CBInfo,
             CBVital, CBVal, LUCB, clbShowLineItem, CBGMT, EDB, EGMT, RGCosts, SpeedButton1, GBAppendices, GBAudit,
             LblDatabase, LblCompare, LblDifferences, LblDiagram, GBEstimateWide})
        control->setEnabled(enabled);
    // The captions are coloured by hand because not every box below is disabled itself: for
    // GBTotalPage and GBLineItems only the contents are, so their titles would otherwise keep the
    // normal colour.
    const QColor &caption = enabled ? BlackCaption : GreyCaption;
    for (QWidget *box :
        std::initializer_list<QWidget *>{GBAppendices, GBAudit, GBEstimateWide, GBTotalPage, GBLineItems, RGCosts})
        setCaptionColour(box, caption);
}

} // namespace estimate
