// The print form of building, contents and A.P.S. estimates. The factory makes one per estimate
// entry and prepares it: the estimate row is positioned and recalculated and the option controls
// are set from its data. The print screen may then preset the options by component name; the
// report run prints the estimate through the two code shells, areas (MasterShell1) and line items
// (DetailShell2), with the page frame chosen by the kind of the page (Page).
//
// Options live on the controls, as the print screen and the other parts of the printout read
// them. A state set from code runs the same rule as a click: the rules hang on the state-change
// signals. Check marks of the line-item list and the diagram choice set from code run no rule.
#pragma once

#include "CheckListBox.h"
#include "EstimateBodyTexts.h"
#include "TAReportPrint.h"
#include "estimate/EstimateKit.h"
#include "estimate/PageFrame.h"

#include <printing/TForm_PLVPrint.h>

#include <core/EstimateRecalc.h>
#include <core/EstimateTotals.h>
#include <core/RadioGroup.h>
#include <db/Dataset.h>
#include <files/IniFile.h>
#include <report/DataShell.h>
#include <report/MemoBuffer.h>

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QAction;
class QImage;

namespace estimate {

class SummaryTree;
struct Amounts;

// The kinds of page of the estimate printout: which page is printing, and so which footer it gets.
enum PageKindCode : std::uint8_t {
    PlainPage = 0,
    CoverPage = 1,
    BodyPage = 2,
    TotalPage = 3,
    AdditionalItemsPage = 4,
    LessTradesPage = 5,
    TradeBreakdownPage = 6,
    UnusedPage = 7,
    SalvagePage = 8,
    NonDeductiblePage = 9,
    CondensedBodyPage = 10,
    SummaryPage = 11,
    MoldBodyPage = 12,
    NonMoldBodyPage = 13,
    DimensionSummaryPage = 14,
};
// Their labels, form identifiers and counters.
extern const PageKindTable EstimatePageKinds;
// Shade percent of the header boxes: the Header Shading index times 5.
extern std::uint8_t HeaderShadePercent;

// What each line item prints with it, one flag per option of the line-item list.
struct TLineItemOptions
{
    std::uint8_t CBUNotes = 0;
    std::uint8_t CBOr = 0;
    std::uint8_t CBCustItem = 0;
    std::uint8_t CBWall = 0;
    std::uint8_t CBDep = 0;
    std::uint8_t CBDTIFeatures = 0;
    std::uint8_t CBTrackNum = 0;
    std::uint8_t CBShowAge = 0;
    std::uint8_t CBShowWaste = 0;
    std::uint8_t CBPrintSpec = 0;
    std::uint8_t CBPrint1stSpec = 0;
    std::uint8_t CBIncSalseTax = 0;

    friend bool operator==(const TLineItemOptions &, const TLineItemOptions &) = default;
};

enum class EstimateFormat { Condensed = 0, Formal = 1, Detailed = 2 };

class TForm_EstimatePrint : public printing::TForm_PLVPrint
{
    Q_OBJECT

public:
    static constexpr int GroupLevels = 15;
    static constexpr std::size_t GroupNameLength = 48;

    // The factory's constructor: groupMode prints one group or area, groupAreaID its id.
    static std::unique_ptr<TForm_EstimatePrint> CreateForEstimate(
        QWidget *Owner, bool GroupMode, std::int32_t GroupAreaID);
    TForm_EstimatePrint(bool groupMode, std::int32_t groupAreaID, QWidget *parent = nullptr);
    ~TForm_EstimatePrint() override;

    void PrepareForEstimate() override;
    // The options as ini text (section EstPrint) in a stored template's blob, through a temporary file.
    void SaveOptions(db::Field blobField) override;
    void LoadOptions(db::Field blobField) override;
    void CheckReplacementCostCoverage();
    // The estimate of the row has additional (not removal-protection) items with a price.
    static bool HasAdditionalItems(db::Dataset &estimateRow);

    void OpenTables() override;
    void CloseTables() override;
    void PrintBody(report::Canvas &report) override;
    void PrintPageFooter(report::Canvas &report) override;
    void PrintPageHeader(report::Canvas &report) override;
    void PrintDisclaimer(report::Canvas &report);

    // The shells' events of the spine.
    void ReportShell1ReportBefore(report::Canvas &report);
    [[nodiscard]] bool ReportShell1GroupAfter(report::Canvas &report);
    void MasterShell1GroupAfterLast(report::Canvas &report);
    void ReportShell1ReportAfter(report::Canvas &report);

    // The area header: valid := false skips the area's line items.
    void MasterShell1RowPrint(report::Canvas &report, report::RowPrint print, bool &valid);
    // Of the current RoofTable row.
    int GetSectionDimLineCount();
    std::string GetRoomSectionText(int line);
    RoofSectionTexts GetRoofSectionText(bool elevation);
    void PrintSpacerLine(report::Canvas &report, double size);

    // The line items of an area and its totals row.
    void DetailShell2BodyBefore(report::Canvas &report);
    [[nodiscard]] bool DetailShell2RowBefore(report::Canvas &report);
    void DetailShell1RowPrint(report::Canvas &report);
    [[nodiscard]] bool DetailShell1RowAfter(report::Canvas &report);
    void DetailShell1BodyFooter(report::Canvas &report);
    std::string GetLineNumber();

    // The cover page, the first page of the printout when it is chosen.
    void PrintCoverPage(report::Canvas &report);
    // Stretched into the box from (x, y); a side not above 0 follows from the bitmap's aspect.
    void PrintBitmapFitted(
        report::Canvas &report, const QImage &bitmap, double x, double y, double width, double height);

    // The total page, the first appendix; Shade is the run's header shade percent.
    void PrintTotalPage(report::Canvas &report, int Shade, bool IsFlood);
    void PrintTotalPageRow3(
        report::Canvas &report, const std::string &Label, double RCV, double Depreciation, double ACV);
    void PrintTotalPageRow(report::Canvas &report, const std::string &Label, double First, double Second);
    void PrintHalfSpacerLine(report::Canvas &report);

    // The item appendices that follow the total page, each on pages of its own kind.
    void PrintAdditionalItemsReport(report::Canvas &report, int Shade, bool IsFlood, bool RemovalProtection);
    void PrintLessTradesReport(
        report::Canvas &report, const std::string &Title, const std::string &SubTitle, int Shade);
    void PrintSalvageReport(report::Canvas &report, int Shade);
    void PrintTradeBreakdown(
        report::Canvas &report, const std::string &Title, const std::string &SubTitle, bool Detailed, int Shade);

    // The group/area summary, and the page headings it shares with the summary details.
    void PrintGroupAreaSummary(report::Canvas &report, int Shade);
    void PrintSummaryTotalsHeading(report::Canvas &report, bool Continued);
    void PrintSummaryDetailsHeading(report::Canvas &report, bool Continued);
    // The summary details: the tree with a recomputed footer block per top-level group, the
    // ungrouped areas, the additional items and the rounding row up to the estimate's totals.
    void PrintGroupAreaSummaryDetail(report::Canvas &report, int shadePercent);

    // The area dimension summary, the last appendix, and its page heading. The shell and the shade
    // the caller hands in change nothing it prints.
    void PrintAreaDimensionSummary(report::Canvas &report, report::DataShell &shell, int shadePercent);
    void PrintAreaDimSummaryHeading(report::Canvas &report, bool continued, const std::string &title);

    // The totals block after the last area, and the sign-off box that ends it.
    void PrintEstimateTotals(report::Canvas &report);
    // The lines the caller reserves for the block: a layout figure, not an exact count.
    [[nodiscard]] int CountTotalsRows(report::Canvas &report);
    // The blocks of the mold and non-mold passes, from the estimate's sub-estimate rows in subest.db:
    // without its row a block prints nothing and counts 0.
    void PrintMoldEstimateTotals(report::Canvas &report);
    void PrintNonMoldEstimateTotals(report::Canvas &report);
    [[nodiscard]] int CountMoldTotalsRows(report::Canvas &report);
    [[nodiscard]] int CountNonMoldTotalsRows(report::Canvas &report);
    void PrintSignatureBlock(report::Canvas &report);

    EstimateFormat format() const;
    bool isContents() const { return m_contents; }
    // The flag behind a line-item option code for this estimate's kind; none for an unknown code.
    std::uint8_t *lineItemFlag(int code);

    // Option controls, by their component names.
    core::RadioGroup *RGShading;
    core::RadioGroup *RGFormat;
    QCheckBox *CBrec;
    QCheckBox *CBSOff;
    QCheckBox *CB_FMV;
    CheckListBox *clbShowLineItem;
    QCheckBox *CBUOMs;
    QCheckBox *CBMain;
    QCheckBox *ckbx_Include_Diagram;
    QCheckBox *CBBreak;
    QCheckBox *CBNotes;
    QCheckBox *CBGnotes;
    QCheckBox *CBOrder;
    QCheckBox *CBDisclaimer;
    QCheckBox *CBAreaPics;
    core::RadioGroup *RGCosts;
    QCheckBox *CBEst;
    QCheckBox *CBGMT;
    QLineEdit *EDB;
    QComboBox *EGMT;
    QCheckBox *CBCover;
    QCheckBox *CBInfo;
    QCheckBox *CBVal;
    QCheckBox *CBRecap;
    QCheckBox *CBEnote;
    QCheckBox *CBVital;
    QComboBox *LUCB;
    QCheckBox *CBTPage;
    QPushButton *SpeedButton1;
    QCheckBox *CBTrades;
    QRadioButton *RBSummary;
    QRadioButton *RBDetailed;
    QCheckBox *CBAddons;
    QCheckBox *CBLessTrades;
    QCheckBox *CBRemprot;
    QCheckBox *CBAST;
    QCheckBox *CBAST2;
    QCheckBox *CBMold;
    QCheckBox *CBNonmold;
    QCheckBox *CBAreaDimSum;
    QAction *Action1;

    // Working fields read by the parts of the printout, by what they follow.

    // The choices the factory, the preparation and the options made for the run.
    std::uint8_t GroupMode = 0;
    std::int32_t GroupAreaID = 0;
    std::uint8_t IsFloodClaim = 0;
    std::uint8_t PageBreakConfirmed = 0;
    std::uint8_t ShowZeroOP = 0;
    std::uint8_t FixedLayout = 0;
    std::int32_t DiagramID = -1;
    TLineItemOptions LineItemOptions;

    // The page: its kind, counters and area prefix, the footer's choice; whether the body prints.
    PageFrame Page{EstimatePageKinds};
    std::uint8_t InEstimateBody = 0;
    // The page's marks, cleared by the page header.
    std::uint8_t PageEmpty = 0;
    std::uint8_t ItemPrintedOnPage = 0;
    std::uint8_t ItemStartedOnPage = 0;

    // The group walk: the target of group mode and the names and notes of the enclosing groups.
    std::int32_t GroupLevel = 0;
    std::uint8_t GroupTargetIsArea = 0;
    std::array<std::string, GroupLevels + 1> GroupNames; // levels 1 to 15
    std::array<report::MemoBuffer, GroupLevels + 1> GroupNoteBuffers;

    // The line items: their numbering, the row put off to the next page, the area's printed sums.
    std::int32_t LineNumber = 0;
    std::int32_t RowNumber = 0;
    std::uint8_t RowDeferred = 0;
    std::uint8_t DetailedHeadingDue = 0;
    std::unique_ptr<TAReportPrint> LineFormatter;
    std::unique_ptr<std::set<std::string>> PrintedSpecKeys;
    double AreaRCVSum = 0;
    double AreaDepSum = 0;
    double AreaACVSum = 0;

    // The mold and non-mold passes.
    std::uint8_t MoldPass = 0;
    std::uint8_t NonMoldPass = 0;
    std::unique_ptr<core::TKRVEstimate> MoldTotals;
    std::unique_ptr<core::TKRVNonMoldTotals> NonMoldTotals;
    QColor MoldShadeColor;
    QColor NonMoldShadeColor;

    // The totals block's row state: 0 rule along the top, 1 the tab set's own lines, 2 rule along the bottom.
    std::uint8_t RowRule = 0;
    std::uint8_t RowDeduct = 0;
    std::uint8_t RowBlankZero = 0;
    std::optional<core::TradeTotals> m_excludedTotals; // of this report run, once read

    db::Dataset RoofTable;
    db::Dataset TblDiagram;
    report::DataShell MasterShell1;
    report::DataShell DetailShell2;

    // What PrepareForEstimate found in the estimate's data.
    bool hasAreas() const { return m_hasAreas; }
    int helpContext() const { return m_helpContext; }

public slots:
    void RGFormatClick();
    void RGShadingClick();
    void CBMainClick();
    void CBBreakClick();
    void CBInfoClick();
    void clbShowLineItemClick(QListWidgetItem *item);
    void LUCBChange();
    void SpeedButton1Click();
    void Action1Execute();
    // The print screen's way to set a line-item option: its flag and its entry's check mark, no rule.
    void setLineItemOption(int code, bool on);

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct EstimateFacts
    {
        bool additionalItems = false;
        bool nonDeductibleItems = false;
        bool tradeTotals = false;
        bool areas = false;
        bool pictures = false;
        bool groups = false;
    };

    void buildControls();
    void connectRules();
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void estimateOptionRule(QCheckBox *clicked);
    void setFormatControlsEnabled(bool enabled);
    void setLineItemMark(int index, bool on);
    void exclusiveTradeChoice(QRadioButton *checked);

    db::Dataset &estimateRow() const;
    void positionEstimateRow();
    void settleEstimateEdit();
    void rebuildTotals();
    void selectPriceDatabase();
    // Ends the row's recalculation change once the recalculation wrote it.
    void prepareOptions(std::int32_t id, std::optional<core::EstimateRowChange> &recalculation);
    void loadDiagramList();
    void findAdditionalItems(std::int32_t id, EstimateFacts &facts);
    bool findTradeTotals();
    void findAreaFacts(std::int32_t id, EstimateFacts &facts);
    void prepareBuildingOptions(std::int32_t id, const EstimateFacts &facts);
    void prepareContentsOptions(std::int32_t id, const EstimateFacts &facts);
    // A contents estimate offers Condensed and Formal only, and Condensed is chosen: when the form
    // is prepared, so that a form never shown offers what a shown one does, and again on each show.
    void offerContentsFormats();
    bool hasPricedExcludedTrade(std::int32_t id);
    void rebuildLineItemList();
    void prepareGroupMode();
    void prepareFloodClaim();
    void fillPriceSetList();

    files::IniText optionsText();
    void applyOptions(const files::IniText &options);
    void loadEstimate(std::int32_t id);
    void loadEstimateOptions(const files::IniText &options);
    void loadLineItemOptions(const files::IniText &options);
    void loadCoverOptions(const files::IniText &options);
    void loadDiagramChoice(const files::IniText &options);
    void loadAppendixOptions(const files::IniText &options);

    void resetPageCounters();
    // The mold and non-mold passes after the first run, each over every area again.
    void runPasses(report::Canvas &report);
    void runMoldPass(report::Canvas &report);
    void runNonMoldPass(report::Canvas &report);
    void rewindForPass();
    void printPass(report::Canvas &report);
    void comparePrices();
    // True when a guarded step failed (its box has been shown).
    bool restoreBodyTables();
    void buildLayout(report::Canvas &report);
    void walkToGroupTarget(const report::Canvas &report);
    bool anyPageAfterCover() const;
    PageLabelOptions pageLabelOptions() const;

    using AreaKindOfRow = estimate::AreaKindOfRow;
    // A line item's quantity and amounts in the pass that runs.
    struct PassValues
    {
        double quantity = 0;
        double rcv = 0;
        double dep = 0;
        double acv = 0;
        double ratio() const; // DEP / RCV in percent, 0 without RCV
    };
    static std::size_t groupSlot(int level);
    static void setNoteEdges(const report::Canvas &report, report::MemoBuffer &memo);
    std::string passSuffix() const;
    void printPassTitle(report::Canvas &report);
    void rememberGroup(const report::Canvas &report, db::Dataset &area, int level);
    int headerLinesNeeded(report::Canvas &report, db::Dataset &area, int level);
    // The pass's shade colour of the header boxes; none in the first run.
    std::optional<QColor> passShadeColor() const;
    // The area's description after the names of the groups that hold it: "Upper Floor : Hall".
    std::string sectionPath(db::Dataset &area) const;
    // At the top of a page the form broke itself: the current area's continuation heading.
    void continueAreaOnNewPage(report::Canvas &report);
    void printContinuationHeader(report::Canvas &report, const std::string &path);
    void printCondensedHeader(report::Canvas &report, const std::string &path);
    void printFullHeader(report::Canvas &report, db::Dataset &area, int level, const std::string &description);
    void printDimensionLines(report::Canvas &report, db::Dataset &area, AreaKindOfRow kind);
    void printAreaDrawing(report::Canvas &report, db::Dataset &area, double blockTop, int dimensionLines);

    PassValues passValues(db::Dataset &row) const;
    bool rowBelongsToPass(db::Dataset &row, double tolerance) const;
    bool printsLineItems() const;
    bool markerColumnPresent() const;
    std::string headingText() const;
    void printColumnHeadings(report::Canvas &report);
    void printSpacerRow(report::Canvas &report);
    std::string markerText(db::Dataset &row);
    // Headings above an area's first item; false when the row is deferred. May cut a page's first notes.
    bool startItem(report::Canvas &report, int &noteLines, int needed);
    std::string buildingDescription(db::Dataset &row);
    bool detailTextWanted(db::Dataset &row) const;
    void addDetailText(db::Dataset &row, std::string &notes);
    void addMaterialLife(db::Dataset &row, std::string &notes);
    void printAmountColumns(report::Canvas &report, db::Dataset &row, const PassValues &values);
    void printDescriptionStart(
        report::Canvas &report, report::MemoBuffer &description, int descriptionLines, int emptyColumns);
    PassValues printBuildingItem(report::Canvas &report, db::Dataset &row);
    PassValues printContentsItem(report::Canvas &report, db::Dataset &row);
    // The Detailed format: one labour, material or equipment part ("LAB", "MAT", "Equip") in the pass.
    PassValues partValues(db::Dataset &row, const std::string &part) const;
    void setDetailedSideLines(db::Dataset &row, const PassValues &values);
    void breakForDetailedBlock(report::Canvas &report);
    PassValues printDetailedItem(report::Canvas &report, db::Dataset &row);
    void printDetailedAreaTotals(report::Canvas &report, const std::string &label);
    void finishAreaTotals(report::Canvas &report);
    void printContentsDetails(report::Canvas &report, db::Dataset &row, report::MemoBuffer &notes, int noteLines,
        report::MemoBuffer &features, int featureLines);
    PassValues expectedAreaTotals(std::int32_t areaId) const;
    void checkAreaTotals(db::Dataset &area);

    // The total page's steps.
    void printTotalPageHead(report::Canvas &report, const TotalPageFrame &frame);
    void printAmountsRow(report::Canvas &report, const std::string &label, const Amounts &amounts);
    void printTotalPageSpacer(report::Canvas &report, const TotalPageFrame &frame);
    Amounts printOverheadAndProfitRows(report::Canvas &report, const TotalPageFrame &frame, db::Dataset &row,
        const Amounts &excluded, Amounts running);
    Amounts printAdditionalItemsAndTaxRows(
        report::Canvas &report, const TotalPageFrame &frame, db::Dataset &row, Amounts running);
    Amounts printDeductionRows(
        report::Canvas &report, const TotalPageFrame &frame, db::Dataset &row, Amounts running, bool IsFlood);
    void printFinalTotals(report::Canvas &report, const TotalPageFrame &frame, const Amounts &running);
    void printRateLine(report::Canvas &report, db::Dataset &row);
    std::string salesTaxBasisText(db::Dataset &row) const;
    void printSalesTaxBasis(report::Canvas &report, const std::string &basis);
    double unitCostTaxSum();
    void printRecoverableBox(
        report::Canvas &report, double recoverable, double nonRecoverable, int shade, bool contents);
    void printTotalPageNotes(report::Canvas &report);

    // The item appendices' working state, one call of an appendix long.
    enum class AddonList { Additional, NonDeductible, FloodProtection };
    struct AddonRun;
    struct LessTradesRun;
    struct TradeBreakdownRun;
    void printAppendixTitle(report::Canvas &report, const std::vector<std::string> &lines, bool continued,
        std::uint8_t pageKind, int linesAfter);
    void printAppendixColumnHeadings(report::Canvas &report, const std::string &first);
    void PrintAddonsHeading(report::Canvas &report, AddonRun &run, bool continued);
    [[nodiscard]] bool PrintAddonItem(report::Canvas &report, db::Dataset &addons, AddonRun &run);
    void PrintLessTradesHeading(report::Canvas &report, const LessTradesRun &run, bool continued);
    [[nodiscard]] bool PrintLessTradesTradeLine(report::Canvas &report, LessTradesRun &run);
    [[nodiscard]] bool PrintLessTradesItems(report::Canvas &report, db::Dataset &item, LessTradesRun &run);
    void printAdjusterExclusionsHeading(report::Canvas &report);
    void printLessTradesTotals(report::Canvas &report, const LessTradesRun &run);
    void PrintSalvageHeading(report::Canvas &report, int shade, bool continued);
    [[nodiscard]] bool PrintSalvageItem(report::Canvas &report, db::Dataset &item, int &itemNumber);
    void PrintTradeBreakdownHeading(report::Canvas &report, const TradeBreakdownRun &run, bool continued);
    [[nodiscard]] bool PrintTradeBreakdownTradeLine(report::Canvas &report, TradeBreakdownRun &run, int trade);
    [[nodiscard]] bool PrintTradeBreakdownSubtradeLine(
        report::Canvas &report, TradeBreakdownRun &run, int trade, int subtrade, const std::string &name);
    void printTradeRow(report::Canvas &report, TradeBreakdownRun &run, int trade);
    void printTradeBreakdownNote(report::Canvas &report);

    // The area dimension summary's parts.
    struct DimensionArea;
    struct DimensionTotals;
    int AreaBlockLines(report::Canvas &report, const DimensionArea &area, report::MemoBuffer &notes);
    static void setDimensionNoteEdges(const report::Canvas &report, report::MemoBuffer &memo);
    void keepDimensionRowOnPage(report::Canvas &report, DimensionTotals &totals);
    void useDimensionTabs(report::Canvas &report, DimensionTotals &totals, int tabs);
    void printDimensionMemo(report::Canvas &report, report::MemoBuffer &memo, DimensionTotals &totals);
    void printAreaBlock(
        report::Canvas &report, const DimensionArea &area, report::MemoBuffer &notes, DimensionTotals &totals);
    void printDimensionSections(report::Canvas &report, const DimensionArea &area, DimensionTotals &totals);
    void printDimensionAreaTotals(report::Canvas &report, const DimensionArea &area, DimensionTotals &totals);
    void printDimensionTotalsPage(report::Canvas &report, const DimensionTotals &totals);

    // The summary appendix's parts.
    void printSummaryHeading(report::Canvas &report, const std::string &title, bool continued);
    // The bold row naming the estimate's kind that opens both summaries.
    void printEstimateKindRow(report::Canvas &report);
    void breakSummaryPage(report::Canvas &report, SummaryTree &tree, const std::string &title);
    void printSummaryNote(report::Canvas &report, const char *firstLine);

    struct TotalsFigures;
    enum class TotalsVariant { Estimate, Mold, NonMold };
    [[nodiscard]] TotalsFigures readTotalsFigures();
    // The sums of the excluded trades and line items of the whole estimate, read once a report run
    // (each read filters the estimate's line items): the totals block, counted and then printed,
    // and the total page show the same figures.
    const core::TradeTotals &excludedTradeTotals();
    static void readTotalsAmounts(db::Dataset &row, TotalsFigures &figures);
    [[nodiscard]] std::optional<TotalsFigures> readSubEstimateFigures(TotalsVariant variant);
    std::string grandTotalLabel(bool contents, TotalsVariant variant) const;
    std::string finalTotalsLabel(bool contents, bool aps, TotalsVariant variant) const;
    void printTotalsWalk(report::Canvas &report, const TotalsFigures &figures, TotalsVariant variant);
    [[nodiscard]] int countTotalsWalk(const TotalsFigures &figures, TotalsVariant variant) const;
    void PrintTotalsRow(report::Canvas &report, const std::string &Label, double RCV, double Depreciation, double ACV);
    void padToTotalsBlock(report::Canvas &report, int rows);

    QGroupBox *GBEstimateWide;
    QGroupBox *GBLineItems;
    QGroupBox *GBEstimate;
    QGroupBox *GBAudit;
    QGroupBox *GBCover;
    QGroupBox *GBTotalPage;
    QGroupBox *GBAppendices;
    QLabel *LblDatabase;
    QLabel *LblCompare;
    QLabel *LblDifferences;
    QLabel *LblDiagram;

    bool m_contents = false;
    bool m_hasAreas = false;
    int m_helpContext = 0;
    // The form was shown to a user: only then is its shading the user's choice to keep.
    bool m_shownToUser = false;
    // The estimate row, its totals and price database; it knows whether this entry's totals wait in
    // the row's edit.
    EstimateSelection m_selection;

    // Tables PrintBody opened or re-indexed, to be restored when it ends.
    BodyTables m_bodyTables;

    // The body's running state.
    bool m_areaRowValid = true;
    report::MemoBuffer m_areaNotes;
    bool m_firstRowMark = false; // the detail shell's first-row mark
    int m_lastRowPage = 0;
    std::size_t m_repairHint = 0;
};

} // namespace estimate
