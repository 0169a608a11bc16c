// The valuation report: one square-foot building valuation of the claim (a Value.DB row) printed
// from the valuation engine through two work tables of the claim folder. Freeing the engine at
// CloseTables writes the valuation's totals back into Value.DB and the claim's estimates.
#pragma once

#include <printing/TForm_PLVPrint.h>

#include <db/Dataset.h>
#include <report/Canvas.h>
#include <report/DataShell.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QRadioButton;

namespace valuation {

class TVCostForm1;

// A table printed row by row: fixed columns, one of them a wrapped memo, a centred body header
// between two rules and a right-aligned body footer.
class ValuationTablePrinter
{
public:
    struct Column
    {
        std::function<std::string()> text;
        double width = 1.0; // inches; the memo column's is set per page
        report::Justify justify = report::Justify::Left;
        bool wrapped = false;
    };

    std::vector<Column> columns;
    double columnMargin = 0.05; // inches
    std::string bodyHeader;
    double headerMargin = 0.15; // inches
    double headerMinimumHeight = 0.25; // inches
    std::string bodyFooter;
    std::function<void(report::Canvas &)> footerFont;
    double startX = 0.0;

    std::function<void()> initTable;
    std::function<bool(report::Canvas &)> getNextRow;
    std::function<void()> bodyFooterBefore;
    // Called once per printed row, after its cells were read.
    std::function<void()> rowPrinted;
    db::Dataset *table = nullptr;

    void print(report::Canvas &report);

private:
    void printHeader(report::Canvas &report);
    void printRow(report::Canvas &report);
    void printFooter(report::Canvas &report);
};

class TForm_ValPrint : public printing::TForm_PLVPrint
{
    Q_OBJECT

public:
    explicit TForm_ValPrint(QWidget *parent = nullptr);
    ~TForm_ValPrint() override;

    void SaveOptions(db::Field blobField) override;
    void LoadOptions(db::Field blobField) override;
    void OpenTables() override;
    void CloseTables() override;
    void PrintBody(report::Canvas &report) override;
    void PrintPageHeader(report::Canvas &report) override;
    // The report shell's page footer: the disclaimer.
    void PrintPageFooter(report::Canvas &report) override;

    void PrintValuationHeader(report::Canvas &report, bool continued);

    // Report-shell and table-printer events.
    void ReportShell1ReportBefore(report::Canvas &report);
    void ReportShell1ReportHeader(report::Canvas &report);
    void ReportShell1GroupBefore(report::Canvas &report);
    void ReportShell1BodyBefore(report::Canvas &report);
    void ReportShell1DetailBefore(report::Canvas &report);
    void ReportShell1GroupFooter(report::Canvas &report);
    bool ReportShell1GroupAfter(report::Canvas &report);
    void ReportShell1PageFooter(report::Canvas &report);
    void DBTablePrinter1InitTable();
    bool DBTablePrinter1GetNextRow(report::Canvas &report);
    void DBTablePrinter2InitTable();
    bool DBTablePrinter2GetNextRow(report::Canvas &report);
    void DBTablePrinter1BodyFooterBefore();
    void DBTablePrinter2BodyFooterBefore();
    void DBTablePrinter2CostAddTotal();

    // Set when the valuation cannot be printed: every print operation returns at once.
    bool isUnprintable() const { return m_unprintable; }
    int reportType() const { return m_reportType; }

    QRadioButton *SummaryRadioButton = nullptr;
    QRadioButton *DetailedRadioButton = nullptr;
    QRadioButton *TradeRadioButton = nullptr;
    QCheckBox *InsuranceValuesCheckBox = nullptr;
    QCheckBox *ChkBox_BaseAdj = nullptr;

    db::Dataset ClaimsTable;
    db::Dataset ReportTempTable;
    db::Dataset RptXXXTable;

    ValuationTablePrinter DBTablePrinter1;
    ValuationTablePrinter DBTablePrinter2;
    ValuationTablePrinter DBTablePrinter3;
    report::DataShell ReportShell1;

private:
    bool isPrintingSource();
    void fillComponentTable();
    void fillTradeTable();
    void fillItemTable(int group);
    void printTotals(report::Canvas &report);
    void printTotalRow(report::Canvas &report, const std::string &label, const std::string &value);
    void printBuildingDescription(report::Canvas &report);
    void freeEngine();
    TVCostForm1 &engine();

    bool m_unprintable = false;
    int m_pageCounter = 1;
    int m_reportType = 1;
    int m_group = 0;
    int m_itemCounter = 1;
    std::int32_t m_claimId = 0;
    std::string m_claimFolder;
    std::int32_t m_key = 0;
    bool m_groupHasRows = false;
    // The engine this form made (the global points at it while the entry is open).
    std::unique_ptr<TVCostForm1> m_engine;
};

} // namespace valuation
