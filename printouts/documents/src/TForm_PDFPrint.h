// The print form of an attached document (AttachDoc.DB): a picture file page by page under a one-line
// header, a PDF as rendered page images, or, when the report goes to a PDF file in native mode, as
// blank placeholder pages that the attachment's own pages replace once the file is written (APdf.h).
#pragma once

#include <printing/TForm_PLVPrint.h>

#include <db/Dataset.h>

#include <QLabel>

namespace documents {

class TForm_PDFPrint : public printing::TForm_PLVPrint
{
    Q_OBJECT

public:
    explicit TForm_PDFPrint(QWidget *parent = nullptr);

    void OpenTables() override;
    void CloseTables() override;
    void PrintBody(report::Canvas &report) override;
    void SaveOptions(db::Field blobField) override;
    void LoadOptions(db::Field blobField) override;

    void PrintImagePages(report::Canvas &report, double Top);
    void PrintAttachmentHeader(report::Canvas &report);

    db::Dataset PDFAttachTable;

private:
    void printNativePlaceholders(report::Canvas &report, const std::string &file);
    void printRenderedPages(report::Canvas &report, const std::string &file);

    // Set by OpenTables: false when AttachDoc.DB has no row for SourceID, which prints nothing
    // rather than whatever row the key search left the table on.
    bool m_attachmentFound = false;
    QLabel *m_optionsLabel;
    QLabel *m_noOptionsLabel;
};

} // namespace documents
