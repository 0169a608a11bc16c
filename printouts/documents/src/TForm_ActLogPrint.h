// The activity log (time sheet) of the claim: one ruled row per MTTS.DB row in date order, with the
// billable quantities in their columns, and in the full format a block that prices the totals at
// the rates of the claim's invoice settings (MTINV.DB).
#pragma once

#include <printing/TForm_PLVPrint.h>

#include <db/Dataset.h>

#include <QCheckBox>

#include <array>

namespace report {
class Canvas;
}

namespace documents {

class TForm_ActLogPrint : public printing::TForm_PLVPrint
{
    Q_OBJECT

public:
    // Hours, miles, photos, phone, tolls, parking, official reports, other.
    using Quantities = std::array<double, 8>;

    explicit TForm_ActLogPrint(QWidget *parent = nullptr);
    ~TForm_ActLogPrint() override;

    void SaveOptions(db::Field blobField) override;
    void LoadOptions(db::Field blobField) override;
    void OpenTables() override;
    void CloseTables() override;
    void PrintBody(report::Canvas &report) override;

    void PrintTimeSheetHeading(report::Canvas &report, int pageNo);
    void PrintTimeSheetTotals(report::Canvas &report, double top, const Quantities &totals);

    QCheckBox *CB_Print;
    QCheckBox *CB_2Col;
    db::Dataset Table_TS;
    db::Dataset Table_MTInv;

private:
    bool isTwoColumn() const { return CB_2Col->isChecked(); }
    // The shift of the quantity columns from their places on a page 7.7 in. wide.
    double columnShift() const { return m_width - 5.2; }
    void continueOnNewPage(report::Canvas &report, int &page);
    void printQuantities(report::Canvas &report, Quantities &totals);
    std::string rowText();
    void printRowText(report::Canvas &report, int &page);

    double m_width = 0; // inches between the margins, set by the heading
};

} // namespace documents
