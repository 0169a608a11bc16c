#include "TForm_ContEstPrint.h"

#include <core/GuardedTables.h>
#include <core/UserPrefs.h>
#include <dialogs/MessageBox.h>

#include <QVBoxLayout>

#include <algorithm>

namespace contractor {

namespace {

constexpr int DialogWidth = 442; // pixels, the client area
constexpr int DialogHeight = 554;
constexpr int DefaultShadingItem = 2;
// The sales-tax method whose contents unit costs include the tax.
constexpr int IncludedSalesTaxMethod = 5;

QCheckBox *checkBox(QWidget *parent, const char *name, const char *caption, bool checked = false)
{
    auto *box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(checked);
    return box;
}

QRadioButton *radioButton(QWidget *parent, const char *name, const char *caption)
{
    auto *button = new QRadioButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

QGroupBox *groupBox(QWidget *parent, const char *name, const char *caption)
{
    auto *box = new QGroupBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QLabel *label(QWidget *parent, const char *name, const char *caption)
{
    auto *text = new QLabel(QString::fromLatin1(caption), parent);
    text->setObjectName(QLatin1String(name));
    return text;
}

core::RadioGroup *radioGroup(QWidget *parent, const char *name, const char *caption, const QStringList &items)
{
    auto *group = new core::RadioGroup(QString::fromLatin1(caption), items, parent);
    group->setObjectName(QLatin1String(name));
    return group;
}

void setListBackground(QWidget *list, QPalette::ColorRole role)
{
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, palette.color(role));
    list->setPalette(palette);
}

void fill(QWidget *box, std::initializer_list<QWidget *> widgets)
{
    auto *layout = new QVBoxLayout(box);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
}

} // namespace

std::unique_ptr<TForm_ContEstPrint> TForm_ContEstPrint::CreateForEstimate(
    QWidget *Owner, bool GroupMode, std::int32_t GroupAreaID)
{
    return std::make_unique<TForm_ContEstPrint>(GroupMode, GroupAreaID, Owner);
}

TForm_ContEstPrint::TForm_ContEstPrint(bool groupMode, std::int32_t groupAreaID, QWidget *parent)
    : printing::TForm_PLVPrint(parent)
{
    buildControls();
    connectRules();
    FormCreate();
    GroupMode = groupMode ? 1 : 0;
    GroupAreaID = groupAreaID;
}

TForm_ContEstPrint::~TForm_ContEstPrint()
{
    FormDestroy();
}

void TForm_ContEstPrint::buildControls()
{
    setObjectName(QStringLiteral("Form_ContEstPrint"));
    setWindowTitle(QStringLiteral("Contractor Estimate Printing Options"));
    setFixedSize(DialogWidth, DialogHeight);
    QFont dialogFont = font();
    dialogFont.setFamily(QStringLiteral("Arial"));
    setFont(dialogFont);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::South);
    TabEstimate = new QWidget(PageControl1);
    TabEstimate->setObjectName(QStringLiteral("TabEstimate"));
    TabAudit = new QWidget(PageControl1);
    TabAudit->setObjectName(QStringLiteral("TabAudit"));
    PageControl1->addTab(TabEstimate, QStringLiteral("Estimate"));
    PageControl1->addTab(TabAudit, QStringLiteral("Audit"));

    RGFormat = radioGroup(TabEstimate, "RGFormat", "Estimate Formats",
        {QStringLiteral("Condensed"), QStringLiteral("Formal"), QStringLiteral("Simplified")});
    RGFormat->setItemIndex(static_cast<int>(ContEstFormat::Condensed));
    RGShading = radioGroup(TabEstimate, "RGShading", "Header Shading",
        {QStringLiteral("None"), QStringLiteral("5%"), QStringLiteral("10%"), QStringLiteral("15%"),
            QStringLiteral("20%"), QStringLiteral("25%")});
    RGShading->setItemIndex(DefaultShadingItem);

    GBEstimateWide = groupBox(TabEstimate, "GBEstimateWide", "Estimate Wide Options");
    CBSOff = checkBox(GBEstimateWide, "CBSOff", "Sign-Off");
    CBDSpace = checkBox(GBEstimateWide, "CBDSpace", "Double Spacing");
    CB_NoDeduct = checkBox(GBEstimateWide, "CB_NoDeduct", "Show Deductible");

    GBCover = groupBox(TabEstimate, "GBCover", "");
    CBCover = checkBox(GBCover, "CBCover", "Cover Page");
    CBVital = checkBox(GBCover, "CBVital", "Estimate Vitals");
    CBInfo = checkBox(GBCover, "CBInfo", "Building Info");
    CBVal = checkBox(GBCover, "CBVal", "Building Valuation");
    CBRecap = checkBox(GBCover, "CBRecap", "Estimate Recap");
    CBEnote = checkBox(GBCover, "CBEnote", "Estimate Comments");
    CBIns = checkBox(GBCover, "CBIns", "Insurance Info");
    LblDiagram = label(GBCover, "LblDiagram", "Diagram:");
    LUCB = new QComboBox(GBCover);
    LUCB->setObjectName(QStringLiteral("LUCB"));
    LblMustCheck = label(GBCover, "LblMustCheck", "Must check Building Info");

    GBEstimate = groupBox(TabEstimate, "GBEstimate", "");
    CBEst = checkBox(GBEstimate, "CBEst", "Estimate", true);
    GBCostOptions = groupBox(GBEstimate, "GBCostOptions", "Cost Options");
    Cop_Cost = radioButton(GBCostOptions, "Cop_Cost", "Costs");
    Cop_Blanks = radioButton(GBCostOptions, "Cop_Blanks", "Blanks");
    Cop_lines = radioButton(GBCostOptions, "Cop_lines", "Lines");
    // None checked must be possible until PrepareForEstimate chooses Costs: the buttons keep their
    // own exclusion.
    for (QRadioButton *button : {Cop_Cost, Cop_Blanks, Cop_lines})
        button->setAutoExclusive(false);
    CBNoUnitCost = checkBox(GBEstimate, "CBNoUnitCost", "No Unit Cost Col.");
    CBUOMs = checkBox(GBEstimate, "CBUOMs", "Show UOMs", true);
    CBMain = checkBox(GBEstimate, "CBMain", "Show Main Dims", true);
    CBBreak = checkBox(GBEstimate, "CBBreak", "Page Break Areas");
    CBNotes = checkBox(GBEstimate, "CBNotes", "Show Area Notes", true);
    CBGnotes = checkBox(GBEstimate, "CBGnotes", "Show Group Notes", true);
    CBAreaPics = checkBox(GBEstimate, "CBAreaPics", "Show Area Pictures");
    CBOrder = checkBox(GBEstimate, "CBOrder", "User Order");

    GBLineItem = groupBox(TabEstimate, "GBLineItem", "Show with each Line Item");
    CBWall = checkBox(GBLineItem, "CBWall", "Wall/Height Information");
    CBor = checkBox(GBLineItem, "CBor", "Unit Cost Overrides");
    CBUnotes = checkBox(GBLineItem, "CBUnotes", "User Notes", true);
    CBELM = checkBox(GBLineItem, "CBELM", "Labor, Material, and Equipment");
    CBZeros = checkBox(GBLineItem, "CBZeros", "Print Zero Amounts (rather than blanks)");
    CBZeros->setEnabled(false);
    CBCSI = checkBox(GBLineItem, "CBCSI", "Trade Codes");
    RBUC = radioButton(GBLineItem, "RBUC", "Unit Cost");
    RBTC = radioButton(GBLineItem, "RBTC", "Total Cost");
    RBUC->setChecked(true);
    RBUC->setEnabled(false);
    RBTC->setEnabled(false);
    CBNum = checkBox(GBLineItem, "CBNum", "Number Line Items");
    CBDep = checkBox(GBLineItem, "CBDep", "Depreciation %");
    CBDep->hide();
    CBPrintSpec = checkBox(GBLineItem, "CBPrintSpec", "Print Specification", true);
    cb_IncSalesTax = checkBox(GBLineItem, "cb_IncSalesTax", "Included Sales Tax", true);
    cb_IncSalesTax->setEnabled(false);
    cb_IncSalesTax->hide();

    GBTotalPage = groupBox(TabEstimate, "GBTotalPage", "Formal Total Page");
    CBTPage = checkBox(GBTotalPage, "CBTPage", "Formal Total Page");

    GBAppendices = groupBox(TabEstimate, "GBAppendices", "Appendices");
    CBAddons = checkBox(GBAppendices, "CBAddons", "Additional Item Report");
    CBLessTrades = checkBox(GBAppendices, "CBLessTrades", "Less Trades Summary");
    CBRemprot = checkBox(GBAppendices, "CBRemprot", "Removal/Protection Summary");
    CBRemprot->setEnabled(false);
    CBRemprot->hide();
    CBAST = checkBox(GBAppendices, "CBAST", "Group/Area Report");
    CBTrades = checkBox(GBAppendices, "CBTrades", "Trade Breakdown");
    RGTradeBrkDwn = radioGroup(GBAppendices, "RGTradeBrkDwn", "", {QStringLiteral("Detailed"), QStringLiteral("Summary")});
    RGTradeBrkDwn->setItemIndex(0);
    CBAreaDimSum = checkBox(GBAppendices, "CBAreaDimSum", "Area Dimension Summary");

    GBAudit = groupBox(TabAudit, "GBAudit", "Audit");
    CBGMT = checkBox(GBAudit, "CBGMT", "Show GPT Differences");
    LblDatabase = label(GBAudit, "LblDatabase", "Repair Database:");
    EDB = new QLineEdit(GBAudit);
    EDB->setObjectName(QStringLiteral("EDB"));
    EDB->setReadOnly(true);
    setListBackground(EDB, QPalette::Button);
    LblCompare = label(GBAudit, "LblCompare", "GPT To Compare:");
    EGMT = new QComboBox(GBAudit);
    EGMT->setObjectName(QStringLiteral("EGMT"));

    fill(GBEstimateWide, {CBSOff, CBDSpace, CB_NoDeduct});
    fill(GBCover, {CBCover, CBVital, CBInfo, CBVal, CBRecap, CBEnote, CBIns, LblDiagram, LUCB, LblMustCheck});
    fill(GBCostOptions, {Cop_Cost, Cop_Blanks, Cop_lines});
    fill(GBEstimate,
        {CBEst, GBCostOptions, CBNoUnitCost, CBUOMs, CBMain, CBBreak, CBNotes, CBGnotes, CBAreaPics, CBOrder});
    fill(GBLineItem, {CBWall, CBor, CBUnotes, CBELM, CBZeros, CBCSI, RBUC, RBTC, CBNum, CBDep, CBPrintSpec,
                         cb_IncSalesTax});
    fill(GBTotalPage, {CBTPage});
    fill(GBAppendices, {CBAddons, CBLessTrades, CBRemprot, CBAST, CBTrades, RGTradeBrkDwn, CBAreaDimSum});
    fill(GBAudit, {CBGMT, LblDatabase, EDB, LblCompare, EGMT});
    fill(TabAudit, {GBAudit});

    // The page keeps its groups where the dialog places them: group mode moves some of them.
    RGFormat->setGeometry(7, 4, 150, 64);
    RGShading->setGeometry(165, 4, 130, 64);
    GBEstimateWide->setGeometry(300, 4, 130, 64);
    GBCover->setGeometry(7, 72, 423, 96);
    GBEstimate->setGeometry(7, 172, 180, 220);
    GBLineItem->setGeometry(192, 172, 238, 220);
    GBTotalPage->setGeometry(7, 396, 180, 40);
    GBAppendices->setGeometry(192, 396, 238, 110);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
}

void TForm_ContEstPrint::connectRules()
{
    connect(RGFormat, &core::RadioGroup::ItemIndexChanged, this, &TForm_ContEstPrint::RGFormatClick);
    connect(RGShading, &core::RadioGroup::ItemIndexChanged, this, &TForm_ContEstPrint::RGShadingClick);
    for (QCheckBox *box :
        {CBUOMs, CBMain, CBBreak, CBNotes, CBGnotes, CBAreaPics, CBOrder, CBWall, CBor, CBUnotes, CBELM, CBZeros,
            CBCSI, CBNum})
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
    for (report::MemoBuffer &notes : GroupNoteBuffers)
        notes = report::MemoBuffer();
    LUCB->setEnabled(false);
    setListBackground(LUCB, QPalette::Button);
    PrintSpecAlways = CBPrintSpec->isChecked() ? 1 : 0;
}

void TForm_ContEstPrint::showEvent(QShowEvent *event)
{
    printing::TForm_PLVPrint::showEvent(event);
    FormShow();
}

void TForm_ContEstPrint::FormShow()
{
    if (!RGShading->isHidden())
        RGShading->setItemIndex(core::GetUserPrefInt("Est_Print_Shading", DefaultShadingItem));
    const bool includedSalesTax
        = m_contents && estimateRow().fieldByName("NewSTMethod").asInteger() == IncludedSalesTaxMethod;
    cb_IncSalesTax->setVisible(includedSalesTax);
    cb_IncSalesTax->setEnabled(includedSalesTax);
    cb_IncSalesTax->setChecked(includedSalesTax);
    BreakAreasConfirmed = 0;
}

void TForm_ContEstPrint::FormDestroy()
{
    // Kept as the product always did it: the shading is written also when the dialog was never shown.
    if (!RGShading->isHidden())
        core::SetUserPrefString("Est_Print_Shading", std::to_string(RGShading->ItemIndex()));
    LUCB->clear();
    if (RepItems.isActive())
        core::CloseTableGuarded(&RepItems, core::GeneralDatabaseException);
    if (TblDiagram.isActive())
        core::CloseTableGuarded(&TblDiagram, core::GeneralDatabaseException);
    for (report::MemoBuffer &notes : GroupNoteBuffers)
        notes.empty();
}

ContEstFormat TForm_ContEstPrint::format() const
{
    switch (RGFormat->ItemIndex()) {
    case 1:
        return ContEstFormat::Formal;
    case 2:
        return ContEstFormat::Simplified;
    default:
        return ContEstFormat::Condensed;
    }
}

void TForm_ContEstPrint::RGFormatClick()
{
    const bool simplified = format() == ContEstFormat::Simplified;
    ReportFontName = simplified ? "Times Roman" : "Arial";
    for (QWidget *control : std::initializer_list<QWidget *>{GBEstimateWide, RGShading, GBCostOptions, CBSOff,
             CBDSpace, CB_NoDeduct, Cop_Cost, Cop_lines, Cop_Blanks, CBNoUnitCost, CBInfo, CBVal, CBor, CBCSI, CBNum,
             CBWall, CBELM, CBDep})
        control->setEnabled(!simplified);
    if (format() == ContEstFormat::Formal) {
        CBCover->setChecked(true);
        CBTPage->setChecked(true);
    } else if (format() == ContEstFormat::Condensed) {
        CBCover->setChecked(false);
        CBTPage->setChecked(false);
        CBBreak->setChecked(false);
    }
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
    CBEst->setChecked(true);
}

void TForm_ContEstPrint::CBBreakClick()
{
    breakAreasRule(qobject_cast<QCheckBox *>(sender()));
}

void TForm_ContEstPrint::breakAreasRule(QCheckBox *clicked)
{
    if (clicked && clicked->isChecked())
        CBEst->setChecked(true);
    const bool lme = CBELM->isChecked();
    for (QWidget *control : std::initializer_list<QWidget *>{RBUC, RBTC, CBZeros})
        control->setEnabled(lme);
    if (GroupMode)
        return;
    if (CBBreak->isChecked() && !BreakAreasConfirmed) {
        const dialogs::Button answer = dialogs::showMessage(dialogs::Style::Warning, "Warning",
            "Page Break Areas is only available for Formal Estimate format.\r\n\r\nAre you sure you want Formal "
            "estimate format?",
            dialogs::Buttons::YesNo, dialogs::Button::Yes);
        if (answer == dialogs::Button::Yes) {
            takeFormalFormat();
            BreakAreasConfirmed = 1;
        } else {
            BreakAreasConfirmed = 0;
            CBBreak->setChecked(false);
        }
        return;
    }
    BreakAreasConfirmed = CBBreak->isChecked() ? 1 : 0;
}

void TForm_ContEstPrint::takeFormalFormat()
{
    RGFormat->setItemIndex(static_cast<int>(ContEstFormat::Formal));
}

void TForm_ContEstPrint::CBInfoClick()
{
    const std::initializer_list<QCheckBox *> parts{CBInfo, CBIns, CBRecap, CBEnote, CBVital, CBVal};
    if (std::any_of(parts.begin(), parts.end(), [](const QCheckBox *box) { return box->isChecked(); }))
        CBCover->setChecked(true);
    LUCB->setEnabled(CBInfo->isChecked());
    setListBackground(LUCB, CBInfo->isChecked() ? QPalette::Base : QPalette::Button);
}

void TForm_ContEstPrint::CB_NoDeductClick()
{
    if (!CB_NoDeduct->isChecked())
        return;
    CBTPage->setChecked(true);
    RGFormat->setItemIndex(static_cast<int>(ContEstFormat::Formal));
}

void TForm_ContEstPrint::costOptionRule(QRadioButton *chosen, int option)
{
    if (!chosen->isChecked())
        return;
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
