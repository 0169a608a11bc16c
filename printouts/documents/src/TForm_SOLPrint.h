// The statement of loss: the policy, one statement per coverage of the building, A.P.S. and
// contents estimates, the additional living expense statement and the recapitulation of all
// coverages, as the estimating application left them in the claim folder's SOL.DB. Opening the
// form recomputes the claim's coverage figures, so printing writes Coverage.db.
#pragma once

#include <printing/TForm_PLVPrint.h>

#include <db/Dataset.h>
#include <report/MemoBuffer.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace report {
class Canvas;
}

namespace documents {

class TForm_SOLPrint : public printing::TForm_PLVPrint
{
    Q_OBJECT

public:
    explicit TForm_SOLPrint(QWidget *parent = nullptr);
    ~TForm_SOLPrint() override;

    void OpenTables() override;
    void CloseTables() override;
    void PrintBody(report::Canvas &report) override;
    void PrintPageFooter(report::Canvas &report) override;
    void PrintPageHeader(report::Canvas &report) override;

    // Whether the current SOL.DB row has anything to print.
    bool SOLRecordHasData();
    // The integer field of the estimate row when that estimate applies its coverage; nothing when
    // the claim has no estimate table, the row is missing or does not apply coverage. EstimateTable
    // is left on the row found, unfiltered.
    std::optional<std::int32_t> GetEstimateCoverageField(std::int32_t estimateId, std::string_view fieldName);

    void PrintCoverageStatement(report::Canvas &report, int type);
    void PrintALEStatement(report::Canvas &report);
    void PrintCoverageRecap(report::Canvas &report);

    int HelpContext = 0;
    db::Dataset CoverageTable;
    db::Dataset SOLTbl;

private:
    std::string sectionTitle(int type, int &fallbackNumber);
    void printBarRow(report::Canvas &report, const std::string &title);
    void printSectionBar(report::Canvas &report, const std::string &title);
    void printLabelled(report::Canvas &report, std::string_view label, std::string_view value);
    void printLabelledAmount(report::Canvas &report, std::string_view label, std::string_view amount);
    void printAmountRow(report::Canvas &report, std::string_view first, std::string_view label, double amount);
    void printDatedPaymentRow(report::Canvas &report, std::string_view label, std::string_view dateField, double amount);
    void printComments(report::Canvas &report, std::string_view memoField, std::string_view label);
    void printMemoRow(report::Canvas &report, std::string_view memoField, std::string_view label);
    report::MemoBuffer columnTwoMemo(report::Canvas &report, std::string_view memoField);
    int commentLines(report::Canvas &report, std::string_view memoField);
    int paymentLines(report::Canvas &report, bool withLossAdjustments, bool withReplacementRows);
    void printPayments(report::Canvas &report, std::string_view priorPaymentLabel);
    void printReplacementRows(report::Canvas &report);
    void printLossRows(report::Canvas &report, std::string_view first);
    void filterStatements(int type);
    double amount(std::string_view field);
    bool isReplacementCost();

    bool m_estimateTableMissing = false;
    std::string m_sectionTitle;
    bool m_headerJustPrinted = false;
};

} // namespace documents
