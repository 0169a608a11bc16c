// The print form of the claim's scanned documents (SCNDOC.DB): the user picks which documents print
// and in which order from two lists; every page (frame) of each picked document prints on its own
// report page under the policy header and the standard footer.
#pragma once

#include "ImageListForm.h"

#include <db/Dataset.h>

namespace documents {

class TForm_ScanDocPrint : public ImageListForm
{
    Q_OBJECT

public:
    explicit TForm_ScanDocPrint(QWidget *parent = nullptr);
    ~TForm_ScanDocPrint() override;

    void OpenTables() override;
    void PrintBody(report::Canvas &report) override;
    void SaveOptions(db::Field blobField) override;
    void LoadOptions(db::Field blobField) override;

    void PrintScanDocImages(report::Canvas &report, double Top);
    void PrintScanDocHeader(report::Canvas &report);

    db::Dataset ScanDocTable;

private:
    void listDocuments();

    int m_pageNumber = 1;
};

} // namespace documents
