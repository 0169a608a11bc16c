// The additional-living-expense worksheet of one A.L.E. estimate: its expense items by category with
// their normal and actual costs, the advances paid, the totals down to the A.L.E. claim amount, the
// estimate's notes and a signature line. Opening the form recomputes the estimate's totals, creates
// the claim's advances table on first use and marks the estimate's coverage not in use until the
// form's tables close again.
#pragma once

#include <printing/TForm_PLVPrint.h>

#include <core/CoverageInUse.h>
#include <db/Dataset.h>
#include <report/DataShell.h>
#include <text/DateTime.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace report {
class Canvas;
}

namespace documents {

class TForm_ALEPrint : public printing::TForm_PLVPrint
{
    Q_OBJECT

public:
    explicit TForm_ALEPrint(QWidget *parent = nullptr);
    ~TForm_ALEPrint() override;

    void OpenTables() override;
    void CloseTables() override;
    void PrintBody(report::Canvas &report) override;
    // The worksheet's page start: margins, the claim header block, the footer and the page counter.
    void PrintPageHeader(report::Canvas &report) override;

    // Sums the estimate's items into RCV (actual), Nonrecoverable (normal) and ACV of TblALE.
    void RecalcALETotals();

    // The time the first advance is dated with; the process clock unless a test sets another.
    void setClock(std::function<text::TDateTime()> clock) { m_clock = std::move(clock); }

    int HelpContext = 0;
    db::Dataset TblALE;
    db::Dataset TblAleCats;
    db::Dataset TblAleItems;
    db::Dataset Tbl_AleAdvances;
    db::Dataset CoverageTable;

protected:
    // The estimate's notes memo, read where the totals print.
    virtual std::string notesText();

private:
    void ReportShell1ReportBefore(report::Canvas &report);
    void ReportShell1GroupBeforeFirst(report::Canvas &report);
    void ReportShell1RowPrint(report::Canvas &report, report::RowPrint print);
    void DetailShell1RowPrint(report::Canvas &report);
    bool DetailShell1RowAfter(report::Canvas &report);
    bool ReportShell1GroupAfter(report::Canvas &report);
    void ReportShell1GroupAfterLast(report::Canvas &report);
    void ReportShell1ReportAfter(report::Canvas &report);

    void markCoverageNotInUse();
    void releaseCoverageNote();
    void openAdvances();
    void seedAdvances(db::Dataset &advances);
    void closeTablesInOrder();
    void restoreCoverage();
    void releaseRows();
    void filterItems(std::int32_t categoryId, bool printing);
    bool findCategoryWithItems();
    double printableWidth(const report::Canvas &report) const;
    void printAdvances(report::Canvas &report);
    void printTotals(report::Canvas &report);
    void printSignatureLine(report::Canvas &report);

    int m_pageCounter = 0;
    std::int32_t m_estimateId = 0;
    std::string m_claimFolder;
    // What OpenTables reached, so that CloseTables undoes exactly that.
    bool m_claimInEdit = false;
    bool m_estimateInEdit = false;
    bool m_totalsComplete = false;
    std::optional<std::int32_t> m_coverageNotInUse;
    // Written before the coverage row is marked; goes once the row is in use again.
    std::optional<core::CoverageInUseNote> m_coverageNote;
    bool m_categoryFound = false;
    db::Bookmark m_categoryMark;
    db::Bookmark m_itemMark;
    // Nothing computes an excess over the coverage limit: the line is counted and printed only
    // when it is above 0, which it never is.
    double m_excessOverLimit = 0;
    std::function<text::TDateTime()> m_clock = text::Now;
    report::DataShell ReportShell1;
    report::DataShell DetailShell1;
};

} // namespace documents
