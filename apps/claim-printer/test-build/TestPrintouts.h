// A small printout module for the test build of the claim printer: one simple print form for the
// print kinds of the unattended run (2, 4, 6, 7, 8, 9, 10, 11, 14). It prints what it was given and
// how the print screen set it up, so that the end-to-end tests can read that back from the PDFs.
#pragma once

#include "printing/PrintFactory.h"

#include <QCheckBox>

namespace testprintouts {

class TForm_TestPrint : public printing::TForm_PLVPrint
{
    Q_OBJECT

public:
    explicit TForm_TestPrint(QWidget *parent = nullptr);

    void PrepareForEstimate() override;
    void OpenTables() override;
    void CloseTables() override;
    void PrintBody(report::Canvas &report) override;
    void PrintPageFooter(report::Canvas &report) override;
    void PrintPageHeader(report::Canvas &report) override;
    std::string reportDescription() const override;

public slots:
    // The appendix "Clear" button of the estimate form: unchecks the appendices.
    void SpeedButton1Click();
    // "Add All Images to Print List" of the photo sheets.
    void IncAllBtnClick(QObject *sender = nullptr);

private:
    std::string describe() const;

    QCheckBox *CBAddons;
    QCheckBox *CBAST;
    std::string m_description;
    bool m_allImages = false;
    bool m_tablesOpen = false;
};

void RegisterTestPrintKinds(printing::TPrintFormFactory &factory);

} // namespace testprintouts
