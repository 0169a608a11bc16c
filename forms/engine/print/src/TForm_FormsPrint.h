// The print form of one claim form instance (SourceID: its FORM.DB UniqueTransaction). It fills the
// instance from the claim's data unless the instance is locked, builds the item tree through a page
// view kept out of sight and prints the tree on the job's report.
#pragma once

#include "formsprint/TFormProcessForm.h"

#include <printing/TForm_PLVPrint.h>

#include <db/Dataset.h>

#include <memory>

class QScrollArea;

namespace formsprint {

class TForm_FormsPrint : public printing::TForm_PLVPrint
{
    Q_OBJECT

public:
    explicit TForm_FormsPrint(QWidget *parent = nullptr);
    ~TForm_FormsPrint() override;

    // A form that does not build is told in an error box and prints nothing; the job goes on.
    void OpenTables() override;
    // Both tables closed (an edit left open cancelled), the page view freed: on every path.
    void CloseTables() override;
    void PrintBody(report::Canvas &report) override;
    void PrintPageFooter(report::Canvas &report) override;
    void PrintPageHeader(report::Canvas &report) override;

    QScrollArea *ScrollBox1 = nullptr;
    db::Dataset FieldItemTable;
    db::Dataset FormTable;
    bool BuildFailed = false;
    // While the tables are open.
    std::unique_ptr<TFormProcessForm> FormProcessForm;

private:
    bool isLocked();
    void fillIn();
    void buildTree();
};

} // namespace formsprint
