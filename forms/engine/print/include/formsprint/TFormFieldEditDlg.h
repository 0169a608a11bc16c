// The one-field editor: the stored answers of one dynamic text of a claim form, as one text, one
// amount or a list, changed by the user. A changed answer is marked as edited in the row's Integer3
// (bit n mod 32 for answer n), so that a fill-in keeping edited answers leaves it alone. Shown through the
// modal-form service; needs the shared interpreter held by the caller. Main thread only.
#pragma once

#include <core/TPlovexTouchForm.h>
#include <db/Dataset.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTextEdit;

namespace formsprint {

class TFormFieldEditDlg;

// Called after an edit has been stored; unassigned unless a program assigns it.
extern std::function<void(TFormFieldEditDlg &sender)> OnFormFieldEdited;

class TFormFieldEditDlg : public core::TPlovexTouchForm
{
    Q_OBJECT

public:
    explicit TFormFieldEditDlg(QWidget *parent = nullptr);
    ~TFormFieldEditDlg() override;

    // Edits the answers of item ItemIndex of form instance FormId in the claim folder; true when
    // an answer changed. Raises platform::DatabaseError (after the guarded step's box) when a table
    // step fails; the tables are closed on every path.
    bool EditField(const std::filesystem::path &DatabaseName, std::int32_t FormId, std::int32_t ItemIndex);

    QStackedWidget *Notebook1 = nullptr;
    QLabel *Label1 = nullptr;
    QTextEdit *DBMemo1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *MoneyDBEdit = nullptr;
    QTextEdit *DBMemo2 = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

    db::Dataset FormItemTable;
    db::Dataset FormEditTable;
    db::Dataset FormTable;

    bool MemoChanged = false;
    int HelpContext = 0;
    // Where the spelling dialog finds the user dictionary.
    std::filesystem::path SpellDictionaryFolder;

private:
    QWidget *makeSinglePage();
    QWidget *makeMultiplePage();
    QWidget *makeMoneyPage();
    void SpellCheckClick();
};

// EditField on the shared editor, made for the call when there is none.
bool EditFormField(const std::filesystem::path &DatabaseName, std::int32_t FormId, std::int32_t ItemIndex);

} // namespace formsprint
