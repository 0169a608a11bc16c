// The contractor simplified printout: the Simplified format of the contractor estimate under the
// contractor's letterhead, with a reduced dialog and stored options of its own. The factory makes
// one for print kinds 25 to 27; no path of the claim printer asks for them. It prints through the
// contractor estimate's routines and overrides only where the two printouts differ: the page
// header, the report's start, the area header's texts, the totals block and the total page. Its
// contents line items are the Simplified format's, in its own Times Roman.
#pragma once

#include "TForm_ContEstPrint.h"

#include <memory>
#include <string>
#include <vector>

namespace contractor {

// The letterhead's five lines under the contractor's name, from the phone book's "Contractor" entry.
struct LetterheadFields
{
    std::string address; // "Address 2"
    std::string city; // "City 2"
    std::string state; // "State 2"
    std::string zip; // "Zip 2"
    std::string phone; // "Phone 1"
    std::string extension; // "Ext 1"
    std::string fax; // "Phone 3"
    std::string email; // "Email"
    std::string taxId; // "FTID"
    std::string license; // "license"
};
std::vector<std::string> LetterheadLines(const LetterheadFields &fields);

class TForm_ContWastePrint : public TForm_ContEstPrint
{
    Q_OBJECT

public:
    static std::unique_ptr<TForm_ContWastePrint> CreateForEstimate(
        QWidget *Owner, bool GroupMode, std::int32_t GroupAreaID);
    TForm_ContWastePrint(bool groupMode, std::int32_t groupAreaID, QWidget *parent = nullptr);

    void PrepareForEstimate() override;
    void OpenTables() override;
    // The contractor's letterhead on every page; the body starts 2 in from the page's top.
    void PrintPageHeader(report::Canvas &report) override;
    void ReportShellWasteReportBefore(report::Canvas &report) override;
    // The contractor estimate's cover page reduced to insurance, recap, comments and vitals, in
    // Times Roman with white title bars (ContWastePrintCoverPage.cpp).
    void PrintCoverPage(report::Canvas &report) override;
    // Appendix headings take the saved row font (Times Roman 10 points, regular) back.
    void UseAppendixRowFont(report::Canvas &report) override;
    void PrintSimplifiedTotals(report::Canvas &report) override;
    int CountSimplifiedTotalsRows(report::Canvas &report) override;
    // The contractor estimate's total page without the cost breakdown, the privilege tax and the
    // sign-off box, its deductible always shown and taken off (ContWasteTotalPage.cpp).
    void PrintTotalPage(report::Canvas &report, int Shade) override;

protected:
    bool offersIncludedSalesTax() const override { return false; }
    SimplifiedHeaderStyle simplifiedHeaderStyle() const override;
    void takeFormalFormat() override;

private:
    // Section EstPrint, with the keys this printout offers.
    files::IniText optionsText() override;
    void applyOptions(const files::IniText &options) override;
    void reduceDialog();
    // The transaction privilege tax is no part of this printout's totals.
    TotalsFigures wasteFigures();

    std::vector<std::string> m_letterheadLines; // read from the phone book when the tables open
};

} // namespace contractor
