// "Varentis Attachment Information": the user describes the print-queue row the print screen has
// just queued for the claim exchange (its attachment type, description and comment). A closing
// report also queues the claim archive beside it; a row the user gives up on, or one that lacks the
// NFIP data its type needs, is deleted so that no half-described row stays queued.
#pragma once

#include "printing/ClaimArchive.h"

#include <core/TPlovexTouchForm.h>
#include <db/Dataset.h>
#include <text/DateTime.h>

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QString;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace printing {

// The dialog's results besides QDialog's own: "Cancel" is QDialog::Rejected, "OK" QDialog::Accepted.
constexpr int AttachmentResultYes = 2;

// A line of the attachment types' section: code=description.
struct AttachmentTypeEntry
{
    std::string code;
    std::string description;
};

class TVT_AttachmentInfo : public core::TPlovexTouchForm
{
    Q_OBJECT

public:
    explicit TVT_AttachmentInfo(std::function<text::TDateTime()> clock, QWidget *parent = nullptr);
    ~TVT_AttachmentInfo() override;

    // Fills the types of the claim's policy and positions on the row LastAttachmentID names. False,
    // after an error box, when that row is not in the queue: the dialog is then not shown.
    bool FormShow();
    void FormDestroy();
    // "Add to Varentis Queue" (OK) and "Varentis" (Yes).
    void BitBtn1Click(const QPushButton *sender);
    // "Cancel"; Esc and the window's close act the same.
    void BitBtn3Click();
    // Yes when the user confirms uploading the type (or chose earlier not to be asked).
    bool ConfirmAttachmentType(const std::string &description);
    // The claim archive for a closing report, for the claim of the queue row.
    std::optional<ClaimArchiveFile> BuildClosingArchive();

    const std::vector<AttachmentTypeEntry> &attachmentTypes() const { return m_types; }

    db::Dataset Tbl_VT;
    QLabel *PrintDateText = nullptr;
    QLabel *ClaimNumberText = nullptr;
    QLabel *InsuredNameText = nullptr;
    QLabel *PolicyNumberText = nullptr;
    QLineEdit *DBEdit1 = nullptr;
    QPlainTextEdit *DBMemo1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;

public slots:
    void reject() override;

private:
    bool isOtherType(const std::string &description) const;
    // `typed` as the queue's `field` stores it; none, after an error box naming the box by its
    // `caption` and the first character the field cannot hold, when it holds one.
    std::optional<std::string> typedText(const QString &typed, std::string_view field, std::string_view caption);
    void describeRow(const std::string &code, const std::string &description, const std::string &shortDescription,
        const std::string &longDescription);
    // The NFIP data the type needs; false after the warning box.
    bool uploadIniComplete(const std::string &code);
    bool addClosingArchive(const std::string &code);
    // The row is deleted and the dialog closes with "Cancel".
    void dropRow();
    // Only a text the user changed is stored: one left as shown keeps its stored bytes, what a
    // memo keeps after its NUL included.
    void storeEditedTexts(const std::string &shortDescription, const std::string &longDescription);

    std::function<text::TDateTime()> m_clock;
    std::vector<AttachmentTypeEntry> m_types;
    bool m_icc = false;
    QString m_shownDescription;
    QString m_shownComment;
};

} // namespace printing
