// The work order: one building estimate's areas with their dimensions and, under each area, its
// line items as a checklist with blank columns for the hours, the worker and the completion date;
// optionally grouped by trade and subtrade with chosen trades left out, and closed by a sign-off
// block. The factory makes one for print kind 15; only the interactive print screen asks for it.
#pragma once

#include "ContEstSectionTexts.h"
#include "ContEstimateForm.h"
#include "RepairList.h"
#include "TradeTreePanel.h"
#include "TradeTrees.h"

#include <estimate/MeasureTabSets.h>

#include <files/IniFile.h>
#include <report/MemoBuffer.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace contractor {

// A roof or elevation section's line: the area with its unit and the shape joined in one text;
// empty for a shape the work order does not describe (the silo among them).
std::string WorkOrderRoofSectionText(const SectionRow &section, bool elevation);
// A room section's first cell: the indent, the name and a blank followed by 68 dots.
std::string WorkOrderLeaderLabel(const std::string &indent, const std::string &name);

// The numbers the work order saves its tab sets and fonts under.
enum WorkOrderTabSetNumber : int {
    ContinuedLine = 1,
    ItemRow = 2,
    AreaTotalsRow = 3,
    HeadingsBelow = 6,
    RoomTotals = estimate::UomPairs,
    RoomDimensionRow = 8,
    MeasureRow = estimate::Measures,
    HeadingsAbove = 11,
    TradeHeading = 12,
    SubtradeHeading = 13,
    HeaderPathRow = 14
};
enum WorkOrderFontNumber : int { RegularFont = 2, BoldFont = 4 };

class TForm_ContWrkOrdPrint : public ContAreaBodyForm
{
    Q_OBJECT

public:
    // The factory's constructor: GroupMode prints only the group or area GroupAreaID.
    static std::unique_ptr<TForm_ContWrkOrdPrint> CreateForEstimate(
        QWidget *Owner, bool GroupMode, std::int32_t GroupAreaID);
    TForm_ContWrkOrdPrint(bool groupMode, std::int32_t groupAreaID, QWidget *parent = nullptr);
    ~TForm_ContWrkOrdPrint() override;

    void PrepareForEstimate() override;
    void OpenTables() override;
    void PrintBody(report::Canvas &report) override;
    void PrintPageFooter(report::Canvas &report) override;
    void PrintPageHeader(report::Canvas &report) override;

    // The body's shell events.
    void MasterShell1BodyBefore(report::Canvas &report);
    void MasterShell1RowPrint(report::Canvas &report, report::RowPrint print);
    void MasterShell1GroupFooter(report::Canvas &report);
    [[nodiscard]] bool MasterShell1GroupAfter(report::Canvas &report);
    void MasterShell1GroupAfterLast(report::Canvas &report);
    void MasterShell1BodyAfter(report::Canvas &report);
    void DetailShell2BodyBefore(report::Canvas &report);
    [[nodiscard]] bool DetailShell2RowBefore(report::Canvas &report);
    void DetailShell2RowPrint(report::Canvas &report);
    [[nodiscard]] bool DetailShell2RowAfter(report::Canvas &report);

    void PrintWorkOrderHeading(report::Canvas &report);
    // The sign-off box of the contractor estimate in Arial with this form's header shade.
    void PrintSignatureBlock(report::Canvas &report);

    // Option controls, by their component names.
    QGroupBox *GBGeneral = nullptr;
    QGroupBox *GBWorkOrderWide = nullptr;
    QCheckBox *CBSOff = nullptr;
    QCheckBox *CBDSpace = nullptr;
    QCheckBox *CB_NoDeduct = nullptr;
    QCheckBox *CBWrkOrdSignOff = nullptr;
    QGroupBox *GBWorkOrder = nullptr;
    QCheckBox *CBOrder = nullptr;
    QCheckBox *CBUOMs = nullptr;
    QCheckBox *CBMain = nullptr;
    QCheckBox *CBNotes = nullptr;
    QCheckBox *CBGNotes = nullptr;
    QCheckBox *CBTradeOrder = nullptr;
    QCheckBox *CBBreak = nullptr;
    QGroupBox *GBLineItem = nullptr;
    QCheckBox *CBor = nullptr;
    QCheckBox *CBUnotes = nullptr;
    QCheckBox *CBCSI = nullptr;
    QCheckBox *CBNum = nullptr;
    QCheckBox *CBWall = nullptr;
    QLabel *LblTradeOrder = nullptr;
    TradeTreePanel *TreePanel = nullptr;

    // Fields of the form, read by the parts of the printout.
    std::uint8_t WorkOrderHeadingDue = 0;
    std::uint8_t WorkOrderHeadingPrinted = 0;
    std::uint8_t TradeGroupStart = 0;
    std::int32_t LastTrade = -1;
    std::int32_t LastSubtrade = -1;

    RepairLists Lists;
    TradeTrees Trees;

public slots:
    void CBTradeOrderClick();

private:
    void buildControls();
    void FormCreate();
    void FormDestroy();
    void wireShells();
    void saveLayout(report::Canvas &report);
    // Section WrkOrdPrint.
    files::IniText optionsText() override;
    void applyOptions(const files::IniText &options) override;

    // The area header's steps.
    std::string areaPath(db::Dataset &area) const;
    int headerLinesNeeded(report::Canvas &report, db::Dataset &area, report::MemoBuffer &notes);
    void printCondensedHeader(report::Canvas &report, const std::string &path);
    void printFullHeader(report::Canvas &report, db::Dataset &area, report::MemoBuffer &notes);
    void printMeasureLines(report::Canvas &report, db::Dataset &area);

    // The line items' steps.
    void printColumnHeadings(report::Canvas &report);
    void printHeadingRow(report::Canvas &report, int tabSet, const std::string &text, bool leadingSpacer);
    void printSpacer(report::Canvas &report, double size);
    void printLineSpacer(report::Canvas &report);
    void printRule(report::Canvas &report);
    std::optional<std::string> tradeName(std::int32_t trade) const;
    std::optional<std::string> subtradeName(std::int32_t trade, std::int32_t subtrade) const;
    // The trade and subtrade headings due before a line item, and the lines they add to its needs.
    struct TradeHeadings
    {
        std::optional<std::string> trade;
        std::optional<std::string> subtrade;
        int lines = 0;
    };
    report::MemoBuffer descriptionMemo(db::Dataset &row);
    TradeHeadings tradeHeadings(std::int32_t t, std::int32_t s, bool headingsPrinted);
    // False when the row is deferred to the next page; a page's first row gives up note lines instead.
    bool fitsOrDefers(report::Canvas &report, int needed, int reserve, int &noteLines);
    void printTradeHeadings(report::Canvas &report, const TradeHeadings &headings, std::int32_t t, std::int32_t s);
    // A memo with the number of its lines that print.
    struct MemoLines
    {
        report::MemoBuffer &memo;
        int lines = 0;
    };
    void printItemRows(report::Canvas &report, db::Dataset &row, MemoLines description, MemoLines notes, int reserve);

    bool m_firstAreaOfPage = true;
    bool m_firstItemRowOfPage = true;
    // The Description column's edges and its text margin, inches.
    double m_descriptionLeft = 0;
    double m_descriptionRight = 0;
    double m_descriptionMargin = 0;
    // The price database's trades.db and subtrade.db, read when a body with Trade Order starts.
    std::map<std::int32_t, std::string> m_tradeNames;
    std::map<TradeKeyPair, std::string> m_subtradeNames;
};

} // namespace contractor
