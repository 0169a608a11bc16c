// The claim's narrative reports: word-processor documents kept in the claim folder's Report.DB,
// printed page by page with their page layout, their merge fields filled from the claim (unless the
// report is locked, when its frozen copy prints as it is), the standard claim header when the row
// asks for it, and a footer naming the company and the form.
#pragma once

#include <printing/TForm_PLVPrint.h>

#include <db/Dataset.h>
#include <richtext/RichDocument.h>

#include <QCheckBox>

#include <string>

namespace report {
class Canvas;
}

namespace documents {

class TForm_ReportPrint : public printing::TForm_PLVPrint
{
    Q_OBJECT

public:
    explicit TForm_ReportPrint(QWidget *parent = nullptr);
    ~TForm_ReportPrint() override;

    void SaveOptions(db::Field blobField) override;
    void LoadOptions(db::Field blobField) override;
    void OpenTables() override;
    void CloseTables() override;
    void PrintBody(report::Canvas &report) override;
    // The report row's Description, which decides the stored PDF's document code.
    std::string reportDescription() const override;

    // Loads the report row's document into WPRichText1, laid out, merged and given its header and
    // footer. Raises platform::DatabaseError naming the row when the stored document cannot be read.
    void LoadReportDocument();
    // The text a merge field of the report prints.
    std::string WPRichText1MailMergeGetText(const std::string &fieldName, const std::string &currentText);

    const richtext::RichDocument &document() const { return WPRichText1; }

    QCheckBox *CB_PrintDefs;
    db::Dataset ReportTable;
    db::Dataset ReportFieldTable;

private:
    std::string rowName() const;
    // The row's name and its Description, for the messages about its stored page.
    std::string reportName() const;
    // The page the row stores, made one the report prints whole on (one stderr line says what was
    // changed); raises platform::DatabaseError naming the row for a page too small to print on.
    richtext::PageSetup usablePage();

    richtext::RichDocument WPRichText1;
    std::string m_fontName = "Arial";
    int m_fontSize = 10;
    std::string m_description;
};

} // namespace documents
