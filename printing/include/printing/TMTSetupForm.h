// The "Report Setup" dialog of the report system: the destination (printer, preview, the report
// queue, a PDF file or a report file in a chosen format), the printer's options, and each user's
// last choices kept in PrtDeflts.ini. Every control keeps its component name as objectName.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace printing {

class TDBReportSystem;
struct ReportRenderer;

class TMTSetupForm : public QDialog
{
    Q_OBJECT

public:
    // On creation the destination group is hidden, the queue's job name, the PDF choice and its
    // edit and browse button are disabled.
    explicit TMTSetupForm(QWidget *parent = nullptr);
    ~TMTSetupForm() override;

    // What the report system gives the dialog before it is shown.
    std::string Section; // the user name: the section of PrtDeflts.ini
    std::int32_t UserID = 0;
    std::string DefaultJobName;
    TDBReportSystem *ReportSystem = nullptr;

    // The user chose the report queue.
    bool queueChosen() const { return m_queueChosen; }

    // Fills and sets the controls from the report system and the user's print defaults.
    // REQUIRES: ReportSystem is set.
    void FormShow();
    void FillOutputFormats();
    void ShowSelectedPrinter();

    QRadioButton *PrinterRB;
    QRadioButton *PreviewRB;
    QRadioButton *FileRB;
    QLineEdit *FileNameED;
    QRadioButton *RB_PDF;
    QLineEdit *Edit_PDF;
    QToolButton *SB_PDF;
    QRadioButton *RadioButton1;
    QLineEdit *editFileName;
    QToolButton *SpeedButton1;
    QComboBox *cboxFormat;
    QLabel *PrinterLabel;
    QLineEdit *CopiesED;
    QCheckBox *CollateCK;
    QCheckBox *DuplexCK;
    QPushButton *OKBB;
    QPushButton *CancelBB;
    QPushButton *SetupBB;
    QFileDialog *SaveDialog;

public slots:
    void OKBBClick();
    void SetupBBClick();
    void SB_PDFClick();
    void SpeedButton1Click();

private:
    void chooseDestination();
    void updateOk();
    void readPrintDefaults();
    void applyDefaultOutput(int output);
    bool confirmOverwrite(const std::string &fileName) const;
    bool applyFileChoice();
    bool applyPdfChoice();
    void applyPrinterOptions();
    void writePrintDefaults(int output);
    void browse(QLineEdit *edit);

    QGroupBox *m_destinationGroup;
    QGroupBox *m_optionsGroup;
    const ReportRenderer *m_pdfRenderer = nullptr;
    std::vector<const ReportRenderer *> m_formatRenderers; // the formats after the first two
    bool m_queueChosen = false;
};

} // namespace printing
