// "XML Exporter Information": the dialog that finishes the flood report export the print screen
// started. It names the report PDF after the claim, writes the report's data as XML on the
// claims database's template, has it encrypted by the site's library when asked, and removes the
// working ini text.
#pragma once

#include <core/TPlovexTouchForm.h>

#include <libxml/tree.h>

#include <QStringList>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace floodexport {

class TNXE_info : public core::TPlovexTouchForm
{
    Q_OBJECT

public:
    explicit TNXE_info(QWidget *parent = nullptr);
    ~TNXE_info() override;

    // Where libNXE_Encrypt.so is looked for: the program's own folder unless set.
    std::filesystem::path ProgramFolder;

    void FormCreate();
    void FormDestroy();
    void FormShow();
    void BitBtn1Click();
    void BitBtn3Click();

    // The 26 characters a file name cannot keep become "_".
    static std::string SanitizeFileName(std::string_view text);
    // true when the XML was written; the outcome is also told in a box and the status line.
    bool ExportXml(
        const std::string &kind, const std::filesystem::path &iniPath, const std::filesystem::path &outputFile);

    const std::vector<std::string> &attachmentTypes() const { return AttachmentTypeList; }

    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setStatus(const std::string &text);
    std::filesystem::path databaseFolder() const;
    std::filesystem::path outputFolder() const;
    std::string selectedKey() const;
    bool workingDataReady(const std::string &key);
    bool moveReportPdf(const std::filesystem::path &pdf);
    void writeXml(const std::string &key, const std::filesystem::path &base);
    bool saveReport(
        const std::string &kind, const std::filesystem::path &iniPath, const std::filesystem::path &outputFile);

    std::vector<std::string> AttachmentTypeList;
    // The list's items stand for these lines of AttachmentTypeList.
    std::vector<std::size_t> m_listedLines;
    xmlDocPtr ReportDoc = nullptr;
    xmlNodePtr ReportRoot = nullptr;
};

} // namespace floodexport
