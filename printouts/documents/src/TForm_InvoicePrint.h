// The adjuster's one-page service invoice: the claim's invoice settings and totals (MTINV.DB), the
// parties from the claim's phone book, billed by time and expense or by a fee schedule, with up to
// five miscellaneous charges and, when asked, the adjuster's share beside the gross amounts.
#pragma once

#include <printing/TForm_PLVPrint.h>

#include <core/RadioGroup.h>
#include <db/Dataset.h>
#include <report/Values.h>

#include <QCheckBox>
#include <QRadioButton>

#include <string>
#include <string_view>
#include <vector>

namespace report {
class Canvas;
}

namespace documents {

class TForm_InvoicePrint : public printing::TForm_PLVPrint
{
    Q_OBJECT

public:
    explicit TForm_InvoicePrint(QWidget *parent = nullptr);
    ~TForm_InvoicePrint() override;

    void SaveOptions(db::Field blobField) override;
    void LoadOptions(db::Field blobField) override;
    void OpenTables() override;
    void CloseTables() override;
    void PrintBody(report::Canvas &report) override;

    void PrintInvoiceHeading(report::Canvas &report);
    void PrintInvoiceClaimBlock(report::Canvas &report);
    void PrintTimeAndExpense(report::Canvas &report);
    void PrintItemSpacer(report::Canvas &report);
    void PrintFeeSchedule(report::Canvas &report);
    void PrintMiscCharges(report::Canvas &report);
    void PrintInvoiceTotals(report::Canvas &report);
    void PrintInvoiceComments(report::Canvas &report);

    // Shading percent of the shaded cells.
    int shading() const { return m_shading; }

    QCheckBox *CB1;
    QCheckBox *CB2;
    QRadioButton *RB_TandE;
    QRadioButton *RB_Sch;
    core::RadioGroup *RGShading;
    QCheckBox *CheckBox1;
    db::Dataset Table_MTInv;

public slots:
    void FormCreate();
    void FormDestroy();
    void RGShadingClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum class ItemCells { Heading, Row, Total };
    struct Party
    {
        std::string name;
        std::vector<std::string> street;
        std::string cityLine;
        std::string phone;
        std::string email;
        std::string taxId;
    };

    report::TabSet itemColumns(const report::Canvas &report, ItemCells cells) const;
    void printItemRow(report::Canvas &report, std::string_view item, std::string_view description, double amount,
        double sharePercent);
    // The column headings over the charges: the net column only when the share is shown.
    void printItemHeading(report::Canvas &report);
    void printItemLine(report::Canvas &report, bool &firstRow);
    void printParties(report::Canvas &report, const Party &from, const Party &to);
    static Party phoneBookParty(std::string_view choice);
    Party ownerParty() const;
    // The text of a hidden edit: its field's display text.
    std::string fieldText(std::string_view fieldName);
    double fieldAmount(std::string_view fieldName);

    bool m_showShare = false;
    bool m_shownToUser = false;
    int m_shading = 0;
    double m_width = 0; // inches between the margins
    double m_hourly = 0;
    double m_mileage = 0;
    double m_photo = 0;
};

} // namespace documents
