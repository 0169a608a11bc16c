// The print form of the claim history (history.db): one row per entry under the claim header, a
// "CLAIM HISTORY" title and a shaded, ruled column heading on every page.
#pragma once

#include <printing/TForm_PLVPrint.h>

#include <core/RadioGroup.h>
#include <db/Dataset.h>
#include <report/Values.h>

#include <QCheckBox>

namespace report {
class Canvas;
}

namespace documents {

class TForm_HistoryPrint : public printing::TForm_PLVPrint
{
    Q_OBJECT

public:
    explicit TForm_HistoryPrint(QWidget *parent = nullptr);
    ~TForm_HistoryPrint() override;

    void OpenTables() override;
    void CloseTables() override;
    void PrintBody(report::Canvas &report) override;
    void PrintPageHeader(report::Canvas &report) override;
    void PrintPageFooter(report::Canvas &report) override;
    void SaveOptions(db::Field blobField) override;
    void LoadOptions(db::Field blobField) override;

    // Shading percent of the column heading.
    int shading() const { return m_shading; }

    QCheckBox *CB2;
    core::RadioGroup *RGShading;
    db::Dataset Table1;

public slots:
    void RGShadingClick();

private:
    report::TabSet columns(const report::Canvas &report, report::BoxLine first, report::BoxLine middle,
        report::BoxLine last, int shade) const;
    void printRow(report::Canvas &report);

    int m_shading = 0;
};

} // namespace documents
