/*
 * Builds the options dialog for printing a contractor estimate and keeps its choices consistent
 * while the user changes them. Construction creates and places the controls, connects their
 * signals and then sets the starting state. From then on a changed control runs a rule slot, which
 * may tick, disable or clear other controls and so set off further slots. Some choices are also
 * held in fields, such as CostOption, DiagramID and BreakAreasConfirmed, which the slots keep in
 * step with the controls. Each showing repeats the steps that depend on the estimate and places
 * the boxes again.
 */
#include "TForm_ContEstPrint.h"

#include <core/GuardedTables.h>
#include <dialogs/MessageBox.h>

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace contractor {

namespace {

constexpr int DialogWidth = 442; // pixels, the client area
constexpr int DialogHeight = 554;
// The Estimate page's boxes, in pixels.
constexpr int PageTop = 4;
constexpr int PageLeft = 7;
constexpr int PageWidth = 423; // from PageLeft
constexpr int GroupGap = 4;
constexpr int FormatWidth = 120;
constexpr int ShadingWidth = 150;
constexpr int TotalPageWidth = 150;
constexpr int LineItemWidth = 238;
constexpr int CoverRows = 3;
constexpr int NarrowMargin = 3;
// The original platform's size of a form font given by name only.
constexpr int DialogPointSize = 8;
// The sales-tax method whose contents unit costs include the tax.
constexpr int IncludedSalesTaxMethod = 5;

// Base is the palette role that entry fields paint their background with, so giving it the Button
// colour makes a field blend in with the dialog.
void setListBackground(QWidget *list, QPalette::ColorRole role)
{
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, palette.color(role));
    list->setPalette(palette);
}

} // namespace

std::unique_ptr<TForm_ContEstPrint> TForm_ContEstPrint::CreateForEstimate(
    QWidget *Owner, bool GroupMode, std::int32_t GroupAreaID)
{
    // The caller owns the dialog, but a Qt parent also deletes its children, so the dialog has to
    // be destroyed before Owner is.
    return std::make_unique<TForm_ContEstPrint>(GroupMode, GroupAreaID, Owner);
}

TForm_ContEstPrint::TForm_ContEstPrint(bool groupMode, std::int32_t groupAreaID, QWidget *parent)
    : ContAreaBodyForm(groupMode, groupAreaID, ContEstPageKinds, parent)
{
    // The controls must exist before they are connected. Connecting them only after they have
    // their defaults also keeps the setChecked and setItemIndex calls in buildControls from
    // running the rules.
    buildControls();
    connectRules();
    FormCreate();
}

TForm_ContEstPrint::~TForm_ContEstPrint()
{
    // Called from the destructor's body because the child widgets still exist here; Qt deletes
    // them later, in the base class's destructor.
    FormDestroy();
}

void TForm_ContEstPrint::buildControls()
{
    setObjectName(QStringLiteral("Form_ContEstPrint"));
    setWindowTitle(QStringLiteral("Contractor Estimate Printing Options"));
    setFixedSize(DialogWidth, DialogHeight);
    QFont dialogFont = font();
    dialogFont.setFamily(QStringLiteral("Arial"));
    dialogFont.setPointSize(DialogPointSize);
    setFont(dialogFont);

    PageControl1 = core::NamedControl<QTabWidget>("PageControl1", this);
    PageControl1->setTabPosition(QTabWidget::South);
    TabEstimate = core::NamedControl<QWidget>("TabEstimate", PageControl1);
    TabAudit = core::NamedControl<QWidget>("TabAudit", PageControl1);
    PageControl1->addTab(TabEstimate, QStringLiteral("Estimate"));
    PageControl1->addTab(TabAudit, QStringLiteral("Audit"));

    // The ContEstFormat value serves as the button's index, and format() turns indexes 1 and 2
    // back into Formal and Simplified. The order of these captions, the enum and that switch must
    // therefore agree.
    RGFormat = core::NamedRadioGroup(TabEstimate, "RGFormat", "Estimate Formats",
        {QStringLiteral("Condensed"), QStringLiteral("Formal"), QStringLiteral("Simplified")});
    RGFormat->setItemIndex(static_cast<int>(ContEstFormat::Condensed));
    RGShading = HeaderShadingGroup(TabEstimate, DefaultShadingItem);

    GBEstimateWide = NamedGroupBox(TabEstimate, "GBEstimateWide", "Estimate Wide Options");
    CBSOff = NamedCheckBox(GBEstimateWide, "CBSOff", "Sign-Off");
    CBDSpace = NamedCheckBox(GBEstimateWide, "CBDSpace", "Double Spacing");
    CB_NoDeduct = NamedCheckBox(GBEstimateWide, "CB_NoDeduct", "Show Deductible");

    GBCover = NamedGroupBox(TabEstimate, "GBCover", "");
    CBCover = NamedCheckBox(GBCover, "CBCover", "Cover Page");
    CBVital = NamedCheckBox(GBCover, "CBVital", "Estimate Vitals");
    CBInfo = NamedCheckBox(GBCover, "CBInfo", "Building Info");
    CBVal = NamedCheckBox(GBCover, "CBVal", "Building Valuation");
    CBRecap = NamedCheckBox(GBCover, "CBRecap", "Estimate Recap");
    CBEnote = NamedCheckBox(GBCover, "CBEnote", "Estimate Comments");
    CBIns = NamedCheckBox(GBCover, "CBIns", "Insurance Info");
    LblDiagram = core::NamedLabel(GBCover, "LblDiagram", "Diagram:");
    LUCB = core::NamedControl<QComboBox>("LUCB", GBCover);
    LblMustCheck = core::NamedLabel(GBCover, "LblMustCheck", "Must check Building Info");

    GBEstimate = NamedGroupBox(TabEstimate, "GBEstimate", "");
    CBEst = NamedCheckBox(GBEstimate, "CBEst", "Estimate", true);
    GBCostOptions = NamedGroupBox(GBEstimate, "GBCostOptions", "Cost Options");
    Cop_Cost = core::NamedRadioButton(GBCostOptions, "Cop_Cost", "Costs");
    Cop_Blanks = core::NamedRadioButton(GBCostOptions, "Cop_Blanks", "Blanks");
    Cop_lines = core::NamedRadioButton(GBCostOptions, "Cop_lines", "Lines");
    // None checked must be possible until PrepareForEstimate chooses Costs: the buttons keep their
    // own exclusion.
    for (QRadioButton *button : {Cop_Cost, Cop_Blanks, Cop_lines})
        button->setAutoExclusive(false);
    CBNoUnitCost = NamedCheckBox(GBEstimate, "CBNoUnitCost", "No Unit Cost Col.");
    CBUOMs = NamedCheckBox(GBEstimate, "CBUOMs", "Show UOMs", true);
    CBMain = NamedCheckBox(GBEstimate, "CBMain", "Show Main Dims", true);
    CBBreak = NamedCheckBox(GBEstimate, "CBBreak", "Page Break Areas");
    CBNotes = NamedCheckBox(GBEstimate, "CBNotes", "Show Area Notes", true);
    CBGnotes = NamedCheckBox(GBEstimate, "CBGnotes", "Show Group Notes", true);
    CBAreaPics = NamedCheckBox(GBEstimate, "CBAreaPics", "Show Area Pictures");
    CBOrder = NamedCheckBox(GBEstimate, "CBOrder", "User Order");

    GBLineItem = NamedGroupBox(TabEstimate, "GBLineItem", "Show with each Line Item");
    CBWall = NamedCheckBox(GBLineItem, "CBWall", "Wall/Height Information");
    CBor = NamedCheckBox(GBLineItem, "CBor", "Unit Cost Overrides");
    CBUnotes = NamedCheckBox(GBLineItem, "CBUnotes", "User Notes", true);
    CBELM = NamedCheckBox(GBLineItem, "CBELM", "Labor, Material, and Equipment");
    CBZeros = NamedCheckBox(GBLineItem, "CBZeros", "Print Zero Amounts (rather than blanks)");
    // Disabled, like RBUC and RBTC below, until CBELM is ticked; enableUnitCostChoice and
    // breakAreasRule switch the three together.
    CBZeros->setEnabled(false);
    CBCSI = NamedCheckBox(GBLineItem, "CBCSI", "Trade Codes");
    RBUC = core::NamedRadioButton(GBLineItem, "RBUC", "Unit Cost");
    RBTC = core::NamedRadioButton(GBLineItem, "RBTC", "Total Cost");
    RBUC->setChecked(true);
    RBUC->setEnabled(false);
    RBTC->setEnabled(false);
    CBNum = NamedCheckBox(GBLineItem, "CBNum", "Number Line Items");
    CBDep = NamedCheckBox(GBLineItem, "CBDep", "Depreciation %");
    // A hidden control still goes into the stack further down, but takes no room there because Qt
    // layouts skip hidden widgets.
    CBDep->hide();
    CBPrintSpec = NamedCheckBox(GBLineItem, "CBPrintSpec", "Print Specification", true);
    cb_IncSalesTax = NamedCheckBox(GBLineItem, "cb_IncSalesTax", "Included Sales Tax", true);
    // offerIncludedSalesTax shows and enables the box again when the estimate's sales-tax method
    // calls for it.
    cb_IncSalesTax->setEnabled(false);
    cb_IncSalesTax->hide();

    GBTotalPage = NamedGroupBox(TabEstimate, "GBTotalPage", "Formal Total Page");
    CBTPage = NamedCheckBox(GBTotalPage, "CBTPage", "Formal Total Page");

    GBAppendices = NamedGroupBox(TabEstimate, "GBAppendices", "Appendices");
    CBAddons = NamedCheckBox(GBAppendices, "CBAddons", "Additional Item Report");
    CBLessTrades = NamedCheckBox(GBAppendices, "CBLessTrades", "Less Trades Summary");
    CBRemprot = NamedCheckBox(GBAppendices, "CBRemprot", "Removal/Protection Summary");
    CBRemprot->setEnabled(false);
    CBRemprot->hide();
    CBAST = NamedCheckBox(GBAppendices, "CBAST", "Group/Area Report");
    CBTrades = NamedCheckBox(GBAppendices, "CBTrades", "Trade Breakdown");
    RGTradeBrkDwn = core::NamedRadioGroup(
        GBAppendices, "RGTradeBrkDwn", "", {QStringLiteral("Detailed"), QStringLiteral("Summary")});
    RGTradeBrkDwn->setItemIndex(0);
    CBAreaDimSum = NamedCheckBox(GBAppendices, "CBAreaDimSum", "Area Dimension Summary");

    GBAudit = NamedGroupBox(TabAudit, "GBAudit", "Audit");
    CBGMT = NamedCheckBox(GBAudit, "CBGMT", "Show GPT Differences");
    LblDatabase = core::NamedLabel(GBAudit, "LblDatabase", "Repair Database:");
    EDB = core::NamedControl<QLineEdit>("EDB", GBAudit);
    EDB->setReadOnly(true);
    setListBackground(EDB, QPalette::Button);
    LblCompare = core::NamedLabel(GBAudit, "LblCompare", "GPT To Compare:");
    EGMT = core::NamedControl<QComboBox>("EGMT", GBAudit);

    StackWidgets(GBEstimateWide, {CBSOff, CBDSpace, CB_NoDeduct});
    CompactLayout(RGFormat->layout());
    RGTradeBrkDwn->setColumns(2);
    CompactLayout(RGTradeBrkDwn->layout());
    layOutCover();
    StackWidgets(GBCostOptions, {Cop_Cost, Cop_Blanks, Cop_lines});
    layOutEstimateGroup();
    StackWidgets(GBLineItem,
        {CBWall, CBor, CBUnotes, CBELM, CBZeros, CBCSI, RBUC, RBTC, CBNum, CBDep, CBPrintSpec, cb_IncSalesTax});
    // The cast relies on StackWidgets having given the box a QVBoxLayout. The stretch takes the
    // spare height at the bottom, so the options stay packed at the top.
    static_cast<QVBoxLayout *>(GBLineItem->layout())->addStretch();
    StackWidgets(GBTotalPage, {CBTPage});
    StackWidgets(GBAppendices, {CBAddons, CBLessTrades, CBRemprot, CBAST, CBTrades, RGTradeBrkDwn, CBAreaDimSum});
    StackWidgets(GBAudit, {CBGMT, LblDatabase, EDB, LblCompare, EGMT});
    StackWidgets(TabAudit, {GBAudit});
    static_cast<QVBoxLayout *>(TabAudit->layout())->addStretch();

    // Only left edges and widths matter in these calls, since placeGroups sets the heights and
    // tops afterwards. The exception is GBEstimate in group mode, whose top is kept as it is
    // found.
    RGFormat->setGeometry(PageLeft, PageTop, FormatWidth, 0);
    // QRect::right() is the last pixel inside the box, hence the + 1: the format box covers 7 to
    // 126, and with the gap of 4 the shading box starts at 131.
    RGShading->setGeometry(RGFormat->geometry().right() + 1 + GroupGap, PageTop, ShadingWidth, 0);
    // The box takes what the other two leave of the page width: 423 - 120 - 150 - 8 = 145 pixels,
    // from 285 up to the same right edge as the cover group.
    GBEstimateWide->setGeometry(RGShading->geometry().right() + 1 + GroupGap, PageTop,
        PageWidth - FormatWidth - ShadingWidth - 2 * GroupGap, 0);
    GBCover->setGeometry(PageLeft, 0, PageWidth, 0);
    GBEstimate->setGeometry(PageLeft, 0, PageWidth, 0);
    GBTotalPage->setGeometry(PageLeft, 0, TotalPageWidth, 0);
    // By the same sum the appendices get 423 - 150 - 4 = 269 pixels.
    GBAppendices->setGeometry(
        GBTotalPage->geometry().right() + 1 + GroupGap, 0, PageWidth - TotalPageWidth - GroupGap, 0);
    // A row as tall as its caption and indicator: the page holds some forty rows, and in group
    // mode the line-item box starts 72 pixels down, below the three-row boxes at the top.
    for (QAbstractButton *option : TabEstimate->findChildren<QAbstractButton *>()) {
        // findChildren searches nested boxes too, so this has to follow the creation of the page's
        // options. Those on the Audit page are left at their natural height.
        const int indicator = option->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, option);
        option->setFixedHeight(std::max(option->fontMetrics().height(), indicator));
    }
    // Comes after the fixed row heights, because the boxes' size hints are worked out from their
    // rows.
    placeGroups();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);
}

void TForm_ContEstPrint::layOutCover()
{
    // The cover page's parts in three columns, the diagram choice on a row of its own below.
    auto *grid = new QGridLayout(GBCover);
    CompactLayout(grid);
    grid->setHorizontalSpacing(GroupGap);
    const std::initializer_list<QWidget *> parts{CBCover, CBVital, CBInfo, CBVal, CBRecap, CBEnote, CBIns};
    int index = 0;
    for (QWidget *part : parts) {
        // Fills the grid column by column: CBVal, at index 3, lands in row 0 of column 1, and
        // CBIns, at index 6, in row 0 of column 2.
        grid->addWidget(part, index % CoverRows, index / CoverRows);
        ++index;
    }
    auto *diagram = new QHBoxLayout;
    diagram->setSpacing(GroupGap);
    diagram->addWidget(LblDiagram);
    // The stretch factor gives the list whatever width the two labels leave.
    diagram->addWidget(LUCB, 1);
    diagram->addWidget(LblMustCheck);
    // Row CoverRows is the first one below the parts. The span of 3 matches the columns that seven
    // parts fill at three to a column, so it has to change if a part more or less changes that
    // number.
    grid->addLayout(diagram, CoverRows, 0, 1, 3);
}

void TForm_ContEstPrint::layOutEstimateGroup()
{
    // The estimate's own options on the left, the line-item group beside them inside the box:
    // group mode narrows the box and the line-item group together.
    auto *row = new QHBoxLayout(GBEstimate);
    // Narrow margins: in group mode the box is 373 pixels wide and the line-item group 237 of them.
    row->setContentsMargins(NarrowMargin, 0, NarrowMargin, 0);
    row->setSpacing(NarrowMargin);
    auto *own = new QVBoxLayout;
    own->setSpacing(0);
    for (QWidget *control : std::initializer_list<QWidget *>{
             CBEst, GBCostOptions, CBNoUnitCost, CBUOMs, CBMain, CBBreak, CBNotes, CBGnotes, CBAreaPics, CBOrder})
        own->addWidget(control);
    own->addStretch();
    // Only this column gives way when the box changes width, as the line-item group has a fixed
    // one. Of the full 423 pixels at most 423 - 6 - 3 - 238 = 176 are left for it.
    row->addLayout(own, 1);
    GBLineItem->setFixedWidth(LineItemWidth);
    row->addWidget(GBLineItem);
}

void TForm_ContEstPrint::placeGroups()
{
    // Each row of boxes as tall as its tallest box needs, the rows stacked from the top of the page.
    const auto neededHeight = [](std::initializer_list<QWidget *> row) {
        int height = 0;
        for (QWidget *box : row) {
            // Tests isHidden rather than isVisible: before the dialog is shown isVisible is false
            // for its children, and the call from buildControls would get a height of 0 for each
            // row.
            if (!box->isHidden())
                height = std::max(height, box->sizeHint().height());
        }
        return height;
    };
    // Moves a box vertically and sets its height; the left edge and width chosen earlier stay.
    const auto place = [](QWidget *box, int top, int height) { box->setGeometry(box->x(), top, box->width(), height); };
    int top = PageTop;
    const int firstRow = neededHeight({RGFormat, RGShading, GBEstimateWide});
    for (QWidget *box : std::initializer_list<QWidget *>{RGFormat, RGShading, GBEstimateWide})
        place(box, top, firstRow);
    top += firstRow + GroupGap;
    // A hidden cover group takes up neither height nor gap, so the estimate box moves up into its
    // place.
    if (!GBCover->isHidden()) {
        place(GBCover, top, neededHeight({GBCover}));
        top += GBCover->height() + GroupGap;
    }
    // Group mode puts the box where the cover group was.
    place(GBEstimate, GroupMode ? GBEstimate->y() : top, neededHeight({GBEstimate}));
    // bottom() is the last pixel row inside the box. A box at 100 with a height of 50 has its
    // bottom at 149, so the next row starts at 154.
    top = GBEstimate->geometry().bottom() + 1 + GroupGap;
    const int lastRow = neededHeight({GBTotalPage, GBAppendices});
    // Keeps its own height instead of lastRow, so the box is not drawn out when the appendices
    // beside it are taller.
    place(GBTotalPage, top, GBTotalPage->sizeHint().height());
    place(GBAppendices, top, lastRow);
}

void TForm_ContEstPrint::connectRules()
{
    connect(RGFormat, &core::RadioGroup::ItemIndexChanged, this, &TForm_ContEstPrint::RGFormatClick);
    connect(RGShading, &core::RadioGroup::ItemIndexChanged, this, &TForm_ContEstPrint::RGShadingClick);
    // These boxes share one slot, which finds the box that changed through sender(). toggled also
    // fires when code changes a box, so a rule that ticks one can run another rule; setting a box
    // to the state it already has fires nothing, which ends such chains.
    for (QCheckBox *box : {CBUOMs, CBMain, CBBreak, CBNotes, CBGnotes, CBAreaPics, CBOrder, CBWall, CBor, CBUnotes,
             CBELM, CBZeros, CBCSI, CBNum})
        connect(box, &QCheckBox::toggled, this, &TForm_ContEstPrint::CBBreakClick);
    for (QCheckBox *box : {CBInfo, CBIns, CBRecap, CBEnote, CBVital, CBVal})
        connect(box, &QCheckBox::toggled, this, &TForm_ContEstPrint::CBInfoClick);
    connect(CB_NoDeduct, &QCheckBox::toggled, this, &TForm_ContEstPrint::CB_NoDeductClick);
    connect(Cop_Cost, &QRadioButton::toggled, this, &TForm_ContEstPrint::Cop_CostClick);
    connect(Cop_Blanks, &QRadioButton::toggled, this, &TForm_ContEstPrint::Cop_BlanksClick);
    connect(Cop_lines, &QRadioButton::toggled, this, &TForm_ContEstPrint::Cop_linesClick);
    connect(CBPrintSpec, &QCheckBox::toggled, this, &TForm_ContEstPrint::CBPrintSpecClick);
    // A choice the user makes; the list set from code (filled, or a stored diagram found) leaves
    // DiagramID to the code that sets it.
    connect(LUCB, &QComboBox::activated, this, &TForm_ContEstPrint::LUCBChange);
    // Unit Cost and Total Cost are one choice between two buttons that must also both be disabled:
    // the pair keeps its exclusion itself.
    RBUC->setAutoExclusive(false);
    RBTC->setAutoExclusive(false);
    // Acts only when switched on. Clearing the partner sends its off signal, which does nothing,
    // so the two handlers cannot call each other in a loop.
    connect(RBUC, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RBTC->setChecked(false);
    });
    connect(RBTC, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RBUC->setChecked(false);
    });
}

void TForm_ContEstPrint::FormCreate()
{
    // The diagram list stays closed until Building Info is ticked; CBInfoClick opens it.
    LUCB->setEnabled(false);
    setListBackground(LUCB, QPalette::Button);
    // Takes the starting value directly, because CBPrintSpecClick reports later changes only.
    PrintSpecAlways = CBPrintSpec->isChecked() ? 1 : 0;
}

void TForm_ContEstPrint::showEvent(QShowEvent *event)
{
    // Qt delivers this event at each showing, not just the first, so whatever FormShow does must
    // bear repeating.
    printing::TForm_PLVPrint::showEvent(event);
    FormShow();
}

void TForm_ContEstPrint::FormShow()
{
    showShadingPreference();
    offerIncludedSalesTax();
    // Forgets an earlier Yes to the page-break question. Outside group mode, if CBBreak is still
    // ticked, the next change to a box that shares its slot asks again.
    BreakAreasConfirmed = 0;
    // Has to follow offerIncludedSalesTax: showing or hiding that checkbox changes the height the
    // estimate box needs.
    placeGroups();
}

void TForm_ContEstPrint::offerIncludedSalesTax()
{
    // The order of the tests matters: the estimate's row is read only when the form offers the tax
    // and m_contents is set.
    const bool includedSalesTax = offersIncludedSalesTax() && m_contents
        && estimateRow().fieldByName("NewSTMethod").asInteger() == IncludedSalesTaxMethod;
    cb_IncSalesTax->setVisible(includedSalesTax);
    cb_IncSalesTax->setEnabled(includedSalesTax);
    // Ticked afresh whenever it is offered, so a tick the user removed comes back at the next
    // showing.
    cb_IncSalesTax->setChecked(includedSalesTax);
}

void TForm_ContEstPrint::FormDestroy()
{
    keepShadingPreference();
    LUCB->clear();
    // The table may not be open at this point, so only an active one is closed.
    if (TblDiagram.isActive())
        core::CloseTableGuarded(&TblDiagram, core::GeneralDatabaseException);
}

ContEstFormat TForm_ContEstPrint::format() const
{
    switch (RGFormat->ItemIndex()) {
    case 1:
        return ContEstFormat::Formal;
    case 2:
        return ContEstFormat::Simplified;
    // Any other index, also that of no selection, counts as Condensed.
    default:
        return ContEstFormat::Condensed;
    }
}

void TForm_ContEstPrint::RGFormatClick()
{
    const bool simplified = format() == ContEstFormat::Simplified;
    ReportFontName = simplified ? "Times Roman" : "Arial";
    // Simplified only disables these controls. Their ticks are kept and apply again once another
    // format is chosen.
    for (QWidget *control :
        std::initializer_list<QWidget *>{GBEstimateWide, RGShading, GBCostOptions, CBSOff, CBDSpace, CB_NoDeduct,
            Cop_Cost, Cop_lines, Cop_Blanks, CBNoUnitCost, CBInfo, CBVal, CBor, CBCSI, CBNum, CBWall, CBELM, CBDep})
        control->setEnabled(!simplified);
    // Formal and Condensed set the cover and total pages outright, replacing what the user had
    // ticked, while Simplified leaves both as they are.
    if (format() == ContEstFormat::Formal) {
        CBCover->setChecked(true);
        CBTPage->setChecked(true);
    } else if (format() == ContEstFormat::Condensed) {
        CBCover->setChecked(false);
        CBTPage->setChecked(false);
        // If page breaks were on, this runs breakAreasRule, which outside group mode also resets
        // BreakAreasConfirmed, so ticking them later asks again.
        CBBreak->setChecked(false);
    }
    // The three controls depend on CBELM as well as on the format, so they are left out of the
    // loop above and worked out here.
    enableUnitCostChoice();
}

void TForm_ContEstPrint::enableUnitCostChoice()
{
    const bool on = format() != ContEstFormat::Simplified && CBELM->isChecked();
    for (QWidget *control : std::initializer_list<QWidget *>{RBUC, RBTC, CBZeros})
        control->setEnabled(on);
}

void TForm_ContEstPrint::RGShadingClick()
{
    // Choosing a shading selects the estimate itself for printing, if it was not selected already.
    CBEst->setChecked(true);
}

void TForm_ContEstPrint::CBBreakClick()
{
    // sender() is null when the slot is called directly rather than by a signal; breakAreasRule
    // takes that as no box having been clicked and leaves CBEst alone.
    breakAreasRule(qobject_cast<QCheckBox *>(sender()));
}

void TForm_ContEstPrint::breakAreasRule(QCheckBox *clicked)
{
    // Ticking any of the shared options brings the estimate along; unticking one does not remove
    // it.
    if (clicked && clicked->isChecked())
        CBEst->setChecked(true);
    const bool lme = CBELM->isChecked();
    for (QWidget *control : std::initializer_list<QWidget *>{RBUC, RBTC, CBZeros})
        control->setEnabled(lme);
    // Group mode ends here: no question is asked, and the format and BreakAreasConfirmed stay as
    // they are.
    if (GroupMode)
        return;
    // The flag keeps one Yes in force. Without it, ticking CBNotes while page breaks are on would
    // bring the question up again, as both boxes run this rule.
    if (CBBreak->isChecked() && !BreakAreasConfirmed) {
        const dialogs::Button answer = dialogs::showMessage(dialogs::Style::Warning, "Warning",
            "Page Break Areas is only available for Formal Estimate format.\r\n\r\nAre you sure you want Formal "
            "estimate format?",
            dialogs::Buttons::YesNo, dialogs::Button::Yes);
        if (answer == dialogs::Button::Yes) {
            takeFormalFormat();
            BreakAreasConfirmed = 1;
        } else {
            // Unticking CBBreak re-enters this rule through its signal. The nested call finds the
            // box off, skips the question and sets the flag to 0 as well.
            BreakAreasConfirmed = 0;
            CBBreak->setChecked(false);
        }
        return;
    }
    // Reached with page breaks off, or on and already confirmed, so the flag ends up matching the
    // box.
    BreakAreasConfirmed = CBBreak->isChecked() ? 1 : 0;
}

void TForm_ContEstPrint::takeFormalFormat()
{
    RGFormat->setItemIndex(static_cast<int>(ContEstFormat::Formal));
}

void TForm_ContEstPrint::CBInfoClick()
{
    const std::initializer_list<QCheckBox *> parts{CBInfo, CBIns, CBRecap, CBEnote, CBVital, CBVal};
    // One ticked part is enough to bring in the cover page. Unticking the last part leaves CBCover
    // ticked.
    if (std::any_of(parts.begin(), parts.end(), [](const QCheckBox *box) { return box->isChecked(); }))
        CBCover->setChecked(true);
    // The list depends on Building Info alone, whichever of the other five parts changed.
    LUCB->setEnabled(CBInfo->isChecked());
    setListBackground(LUCB, CBInfo->isChecked() ? QPalette::Base : QPalette::Button);
}

void TForm_ContEstPrint::CB_NoDeductClick()
{
    // Unticking undoes nothing: the total page and the Formal format stay.
    if (!CB_NoDeduct->isChecked())
        return;
    // Ticked here rather than left to RGFormatClick, so the total page comes on even if the format
    // is already Formal and the user had unticked it.
    CBTPage->setChecked(true);
    RGFormat->setItemIndex(static_cast<int>(ContEstFormat::Formal));
}

void TForm_ContEstPrint::costOptionRule(QRadioButton *chosen, int option)
{
    // Ignores the off signals caused by the loop below. Going from Costs to Lines, Cop_lines
    // arrives with option 2 and unticks Cop_Cost, whose own call returns here, so CostOption ends
    // as 2.
    if (!chosen->isChecked())
        return;
    // The buttons' automatic exclusion is switched off in buildControls, so the other two have to
    // be cleared by hand.
    for (QRadioButton *button : {Cop_Cost, Cop_Blanks, Cop_lines}) {
        if (button != chosen)
            button->setChecked(false);
    }
    CostOption = option;
}

void TForm_ContEstPrint::Cop_CostClick()
{
    costOptionRule(Cop_Cost, 0);
}

void TForm_ContEstPrint::Cop_BlanksClick()
{
    costOptionRule(Cop_Blanks, 1);
}

void TForm_ContEstPrint::Cop_linesClick()
{
    costOptionRule(Cop_lines, 2);
}

void TForm_ContEstPrint::CBPrintSpecClick()
{
    PrintSpecAlways = CBPrintSpec->isChecked() ? 1 : 0;
}

void TForm_ContEstPrint::LUCBChange()
{
    DiagramID = estimate::ChosenDiagram(*LUCB);
}

} // namespace contractor
