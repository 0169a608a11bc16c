// The contractor's estimate: one estimate printed as a single replacement-cost column, in the
// Condensed or Formal format (the Simplified format prints through its own shells), with an
// optional cover page and a row of appendices. The factory makes one for print kinds 22 to 24 and
// prepares it; the form takes the estimate's kind from the estimate row, never from the print kind.
//
// The options live on the controls, which the print screen finds by component name; a state set
// from code runs the same rule as a click, the rules hanging on the state-change signals. The page
// kind, set as the printout moves from the cover page through the body to the appendices, chooses
// each page's footer.
#pragma once

#include "AreaHeaderRows.h"
#include "ContEstLayout.h"
#include "ContEstSectionTexts.h"
#include "ContEstTotals.h"
#include "ContEstimateForm.h"

#include <files/IniFile.h>
#include <report/MemoBuffer.h>
#include <text/DateTime.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace core {
struct TradeTotals;
}

namespace contractor {

enum class ContEstFormat { Condensed = 0, Formal = 1, Simplified = 2 };

// The kind of the page being printed: it chooses the page footer.
enum ContEstPageKind : std::uint8_t {
    PlainPage = 0,
    CoverPage = 1,
    FormalBodyPage = 2,
    TotalPage = 3,
    AdditionalItemsPage = 4,
    LessTradesPage = 5,
    TradeBreakdownPage = 6,
    SalvagePage = 8,
    NonDeductiblePage = 9,
    CondensedBodyPage = 10,
    SummaryPage = 11,
    DimensionSummaryPage = 12,
};
// Their labels, form texts and counters; kind 7 and kinds outside the table print no footer.
extern const estimate::PageKindTable ContEstPageKinds;

// One appendix the report's end prints, with the arguments its call takes.
enum class Appendix {
    TotalPage,
    AdditionalItems,
    RemovalProtection,
    LessTrades,
    Salvage,
    TradeBreakdown,
    GroupAreaSummary,
    AreaDimensionSummary
};

struct AppendixCall
{
    AppendixCall(Appendix which, std::string titleLine = {}, std::string subtitleLine = {}, bool detailedList = false)
        : appendix(which)
        , title(std::move(titleLine))
        , subtitle(std::move(subtitleLine))
        , detailed(detailedList)
    {
    }

    Appendix appendix = Appendix::TotalPage;
    std::string title;
    std::string subtitle;
    bool detailed = false;

    friend bool operator==(const AppendixCall &, const AppendixCall &) = default;
};

class TForm_ContEstPrint : public ContAreaBodyForm
{
    Q_OBJECT

public:
    // The factory's constructor: GroupMode prints only the group or area GroupAreaID.
    static std::unique_ptr<TForm_ContEstPrint> CreateForEstimate(
        QWidget *Owner, bool GroupMode, std::int32_t GroupAreaID);
    TForm_ContEstPrint(bool groupMode, std::int32_t groupAreaID, QWidget *parent = nullptr);
    ~TForm_ContEstPrint() override;

    void PrepareForEstimate() override;
    void OpenTables() override;
    void CloseTables() override;
    void PrintBody(report::Canvas &report) override;
    void PrintPageFooter(report::Canvas &report) override;
    void PrintPageHeader(report::Canvas &report) override;

    // The Condensed and Formal body: the master shell's and the line-item shell's events.
    void ReportShell1ReportBefore(report::Canvas &report);
    [[nodiscard]] bool ReportShell1GroupAfter(report::Canvas &report);
    void ReportShell1ReportAfter(report::Canvas &report);
    void DetailShell2BodyBefore(report::Canvas &report);
    [[nodiscard]] bool DetailShell2RowBefore(report::Canvas &report);
    [[nodiscard]] bool DetailShell1RowAfter(report::Canvas &report);
    // The area header: a group row remembers its name and notes; an area prints its header, in one
    // line when the shell prints it again after a page break. valid false stops the body.
    void MasterShell1RowPrint(report::Canvas &report, report::RowPrint print, bool &valid);
    // The roof texts of the current RoofTable row; they read the current area's IsElevation.
    RoofSectionTexts GetRoofSectionText();
    // A line item, or the rest of the page left empty when it does not fit (RowDeferred).
    void DetailShell1RowPrint(report::Canvas &report);
    void PrintDoubleSpaceLine(report::Canvas &report);
    // The area's totals row, its printed sums checked against the totaller.
    void DetailShell1BodyFooter(report::Canvas &report);
    // The Condensed format's totals block at the foot of the last body page.
    void MasterShell1GroupAfterLast(report::Canvas &report);
    int CountTotalsRows(report::Canvas &report);
    void PrintEstimateTotals(report::Canvas &report);
    // Depreciation and ACV travel with the row and do not print.
    void PrintTotalsRow(report::Canvas &report, const std::string &label, double RCV, double depreciation, double ACV);
    void PrintSpacerLine(report::Canvas &report, double size);
    static bool HasAdditionalItems(db::Dataset &estimateRow);
    // The appendices the report's end prints, in their order, each whose option and condition hold.
    std::vector<AppendixCall> AppendicesDue();
    // One appendix other than the total page (ContEstAppendix*.cpp), in the shade given (percent).
    void PrintAppendix(report::Canvas &report, const AppendixCall &call, int Shade);
    // Where an appendix heading sets the printout's font at 10 points; the contractor simplified
    // printout restores a saved font of its own instead.
    virtual void UseAppendixRowFont(report::Canvas &report);

    // The cover page on the current page, the blocks the options choose; it leaves the font at
    // ReportFontName 10 points and the page kind at the cover page. No valuation line with a cost
    // unchecks "Building Valuation".
    virtual void PrintCoverPage(report::Canvas &report);
    // The sign-off box in ReportFontName (10 points for the party rows) with the header shade.
    void PrintSignatureBlock(report::Canvas &report);
    // The total page with its header and final-total rows in the shade given (percent).
    virtual void PrintTotalPage(report::Canvas &report, int Shade);
    void PrintTotalPageRow(report::Canvas &report, const std::string &Label, double Amount);

    ContEstFormat format() const;
    bool isContents() const { return m_contents; }
    // What the options ask of the line-item tab sets.
    LayoutChoice layoutChoice(double width) const;
    // What the options decide of the page footer.
    estimate::PageLabelOptions pageLabelOptions() const;

    // Option controls, by their component names.
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabEstimate = nullptr;
    QWidget *TabAudit = nullptr;
    core::RadioGroup *RGFormat = nullptr;
    QGroupBox *GBEstimateWide = nullptr;
    QCheckBox *CBSOff = nullptr;
    QCheckBox *CBDSpace = nullptr;
    QCheckBox *CB_NoDeduct = nullptr;
    QGroupBox *GBCover = nullptr;
    QCheckBox *CBCover = nullptr;
    QCheckBox *CBVital = nullptr;
    QCheckBox *CBInfo = nullptr;
    QCheckBox *CBVal = nullptr;
    QCheckBox *CBRecap = nullptr;
    QCheckBox *CBEnote = nullptr;
    QCheckBox *CBIns = nullptr;
    QLabel *LblDiagram = nullptr;
    QLabel *LblMustCheck = nullptr;
    QComboBox *LUCB = nullptr;
    QGroupBox *GBEstimate = nullptr;
    QCheckBox *CBEst = nullptr;
    QGroupBox *GBCostOptions = nullptr;
    QRadioButton *Cop_Cost = nullptr;
    QRadioButton *Cop_Blanks = nullptr;
    QRadioButton *Cop_lines = nullptr;
    QCheckBox *CBNoUnitCost = nullptr;
    QCheckBox *CBUOMs = nullptr;
    QCheckBox *CBMain = nullptr;
    QCheckBox *CBBreak = nullptr;
    QCheckBox *CBNotes = nullptr;
    QCheckBox *CBGnotes = nullptr;
    QCheckBox *CBAreaPics = nullptr;
    QCheckBox *CBOrder = nullptr;
    QGroupBox *GBLineItem = nullptr;
    QCheckBox *CBWall = nullptr;
    QCheckBox *CBor = nullptr;
    QCheckBox *CBUnotes = nullptr;
    QCheckBox *CBELM = nullptr;
    QCheckBox *CBZeros = nullptr;
    QCheckBox *CBCSI = nullptr;
    QRadioButton *RBUC = nullptr;
    QRadioButton *RBTC = nullptr;
    QCheckBox *CBNum = nullptr;
    QCheckBox *CBDep = nullptr;
    QCheckBox *CBPrintSpec = nullptr;
    QCheckBox *cb_IncSalesTax = nullptr;
    QGroupBox *GBTotalPage = nullptr;
    QCheckBox *CBTPage = nullptr;
    QGroupBox *GBAppendices = nullptr;
    QCheckBox *CBAddons = nullptr;
    QCheckBox *CBLessTrades = nullptr;
    QCheckBox *CBRemprot = nullptr;
    QCheckBox *CBAST = nullptr;
    QCheckBox *CBTrades = nullptr;
    core::RadioGroup *RGTradeBrkDwn = nullptr;
    QCheckBox *CBAreaDimSum = nullptr;
    QGroupBox *GBAudit = nullptr;
    QCheckBox *CBGMT = nullptr;
    QLabel *LblDatabase = nullptr;
    QLineEdit *EDB = nullptr;
    QLabel *LblCompare = nullptr;
    QComboBox *EGMT = nullptr;

    // Fields of the form, read by the parts of the printout, by what they follow.

    // The choices the preparation and the options made for the run.
    std::uint8_t IsFloodClaim = 0;
    std::int32_t CostOption = 0;
    std::uint8_t PrintSpecAlways = 0;
    std::int32_t DiagramID = -1;
    std::string ReportFontName = "Arial";
    std::uint8_t BreakAreasConfirmed = 0;

    // The page's mark beside those of the area walk (ContAreaBodyForm), cleared by the page header.
    std::uint8_t FreshPage = 0;

    // The line items: their count and the area's printed sums.
    std::int32_t ItemCounter = 0;
    double AreaRCVPrinted = 0;
    double AreaDepreciationPrinted = 0;
    double AreaACVPrinted = 0;
    // Set while the total page prints a deduction: its amount is bracketed.
    std::uint8_t RowDeduct = 0;

    db::Dataset TblDiagram;
    report::DataShell MasterShellWaste;
    report::DataShell DetailShellWaste;

public slots:
    void RGFormatClick();
    void RGShadingClick();
    void CBBreakClick();
    void CBInfoClick();
    void CB_NoDeductClick();
    void Cop_CostClick();
    void Cop_BlanksClick();
    void Cop_linesClick();
    void CBPrintSpecClick();
    void LUCBChange();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void layOutCover();
    void layOutEstimateGroup();
    // The boxes of the Estimate page stacked from the top, each row as tall as its controls need;
    // again when shown, after group mode, the estimate's kind or the printout hid some of them.
    void placeGroups();
    void connectRules();
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void breakAreasRule(QCheckBox *clicked);
    void enableUnitCostChoice();
    // Included Sales Tax follows the estimate the form is on, wherever the form takes it (prepared,
    // or another one from stored options) and again on every show: a print whose dialog was never
    // opened says what one whose dialog was opened says.
    void offerIncludedSalesTax();
    void costOptionRule(QRadioButton *chosen, int option);

    db::Dataset &estimateRow() const;
    void prepareOptions(bool pictures);
    void adaptGroupMode();
    void adaptContents();
    void fillAuditControls();

    // Section EstPrint.
    files::IniText optionsText() override;
    void applyOptions(const files::IniText &options) override;
    void loadDiagramChoice(const files::IniText &options);
    void loadPriceTableChoice(const files::IniText &options);

    void buildLayout(report::Canvas &report);
    bool anyPageAfterCover() const;

    // The area header's own state: the current area's notes and whether its rows print.
    report::MemoBuffer m_areaNotes;
    bool m_areaRowValid = true;
    AreaHeaderParts headerParts() const;
    AreaHeaderLook headerLook() const;
    int headerLinesNeeded(report::Canvas &report, db::Dataset &area);
    void printFullHeader(report::Canvas &report, db::Dataset &area);

    // The line items' own state and steps.
    struct ItemAmounts
    {
        double rcv = 0;
        double depreciation = 0;
        double acv = 0;
    };
    bool m_firstRowMark = true;
    int m_lastRowPage = 0;
    void printEmptyRow(report::Canvas &report);
    std::string costCell(double value) const;
    bool markerColumn() const;
    std::string markerText(db::Dataset &row);
    void printMarkerCell(report::Canvas &report, db::Dataset &row);
    bool fitsOrDefers(report::Canvas &report, int &noteLines, int needed);
    void printHeadings(report::Canvas &report, const std::vector<std::string> &cells);
    ItemAmounts printBuildingItem(report::Canvas &report, db::Dataset &row);
    ItemAmounts printContentsItem(report::Canvas &report, db::Dataset &row);
    void printContentsSubRows(report::Canvas &report, db::Dataset &row, report::MemoBuffer &notes, int noteLines);
    void checkAreaTotals(db::Dataset &area);

    enum class TotalsRowStyle { First, Middle, Last };
    TotalsRowStyle m_totalsRowStyle = TotalsRowStyle::First;
    TotalsFigures totalsFigures();

public:
    // The Simplified format (ContEstSimplified.cpp): its shells' events, its totals block and the
    // footer that numbers every page. The contractor simplified printout overrides the virtual ones.
    virtual void ReportShellWasteReportBefore(report::Canvas &report);
    void MasterShellWasteRowPrint(report::Canvas &report, report::RowPrint print, bool &valid);
    void DetailShellWasteRowPrint(report::Canvas &report);
    void DetailShellWasteBodyFooter(report::Canvas &report);
    void MasterShellWasteGroupAfterLast(report::Canvas &report);
    void ReportShellWasteReportAfter(report::Canvas &report);
    virtual void PrintSimplifiedTotals(report::Canvas &report);
    virtual int CountSimplifiedTotalsRows(report::Canvas &report);
    // Depreciation and ACV travel with the row and do not print.
    void PrintSimplifiedTotalsRow(
        report::Canvas &report, const std::string &label, double RCV, double depreciation, double ACV);
    void PrintSimplifiedFooter(report::Canvas &report);
    // How far the page's footer reaches up past the bottom margin, a clearance included: the
    // Simplified footer's letters stand above its baseline 0.1 in below the margin. The cover's
    // last block ends that much higher.
    double footerReachAboveMargin(report::Canvas &report);
    // The day the Simplified footer prints as today's; unset, the clock's. Two runs on a fixed day
    // print the same pages.
    void setFooterDate(text::TDateTime day) { m_footerDate = day; }
    // The first cell of an area's main section (type 100) in the area dimension summary: the name
    // with the leader to 69 characters, or with the whole leader where the form's header runs it.
    std::string dimensionSummaryAreaLabel(const std::string &areaName) const;

protected:
    // The area header's texts that differ between the two forms printing this format.
    struct SimplifiedHeaderStyle
    {
        bool wholeAreaLeader = false; // type 100: the whole leader, not the first (67 - length) dots
        bool ruleAfterSectionsAlways = false; // not only when a section printed
        bool roomLabelBlank = true; // " Walls" rather than "Walls"
        double measureFirstWidth = 2.25; // tab set 5, inches
        double measureFigureWidth = 1.2;
        friend bool operator==(const SimplifiedHeaderStyle &, const SimplifiedHeaderStyle &) = default;
    };
    virtual SimplifiedHeaderStyle simplifiedHeaderStyle() const { return {}; }
    // Whether the printout offers Included Sales Tax at all (the contractor simplified printout
    // does not), on a contents estimate whose sales tax is included in its unit costs.
    virtual bool offersIncludedSalesTax() const { return true; }
    // Page Break Areas confirmed: the format that offers it.
    virtual void takeFormalFormat();
    void saveSimplifiedLayout(report::Canvas &report);
    TotalsFigures simplifiedFigures();
    void printSimplifiedTotalsRows(report::Canvas &report, const TotalsFigures &figures, bool contentsFinalLined);

    // The total page's rows beyond those every estimate prints: the contractor estimate takes them
    // from its options, the contractor simplified printout has a fixed set of its own.
    struct TotalPageRows
    {
        bool costBreakdown = false; // labour, material and equipment under the line item total
        bool privilegeTax = true; // the transaction privilege tax row, added to the total
        bool blankAfterAdditionalItems = true; // not only after the sales tax rows
        bool deductible = false; // the grand total and the deductible when there is one, taken off
        bool signOff = false; // the sign-off box at the page's foot, the notes box stopping above it
    };
    void printTotalPage(report::Canvas &report, int Shade, const TotalPageRows &rows);
    // The total page's steps; the rows return the running total. A deductible of 0 prints no
    // deductible rows.
    using TotalPageFrame = estimate::TotalPageFrame;
    void printTotalPageHead(report::Canvas &report, const TotalPageFrame &frame);
    double printBuildingTotalRows(report::Canvas &report, const TotalPageFrame &frame,
        const core::TradeTotals &excluded, const TotalPageRows &rows, double deductible);
    double printContentsTotalRows(
        report::Canvas &report, const core::TradeTotals &excluded, const TotalPageRows &rows, double deductible);
    void printFinalTotal(report::Canvas &report, const TotalPageFrame &frame, double total);

private:
    void wireSimplifiedShells();
    // The look of the other formats turned into the Simplified format's: its own name row and leaders.
    AreaHeaderLook simplifiedHeaderLook(AreaHeaderLook look) const;
    void printSimplifiedMeasures(report::Canvas &report, db::Dataset &area);
    ItemAmounts printSimplifiedBuildingItem(report::Canvas &report, db::Dataset &row);
    ItemAmounts printSimplifiedContentsItem(report::Canvas &report, db::Dataset &row);
    void printSimplifiedName(report::Canvas &report, report::MemoBuffer &name, int nameLines, int emptyCells);
    std::optional<text::TDateTime> m_footerDate;
};

} // namespace contractor
