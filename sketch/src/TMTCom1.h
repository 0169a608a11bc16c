// "Comments for Diagram": the diagram record's Comment memo with a spell check. The diagram form
// has stored its sketch and posted the record before, so "Cancel" reverts only what was typed here;
// "Done" posts the comment. The record stays in edit either way.
#pragma once

#include <core/TPlovexTouchForm.h>

#include <QString>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

namespace db {
class Dataset;
}

namespace sketch {

class TMTCom1 : public core::TPlovexTouchForm
{
    Q_OBJECT

public:
    // DS_Diagram: the diagram table, its record in edit; not owned.
    explicit TMTCom1(db::Dataset &DS_Diagram, QWidget *parent = nullptr);

    // Shows the stored comment with the caret at its start.
    void FormShow();
    // The user dictionary is "USERDCT.TXT" in the claims database's "editor" folder.
    void SpellCheckClick();
    // Done posts, Cancel cancels; both leave the record in edit. A failed guarded step has shown
    // its box and keeps the form open.
    void done(int result) override;

    QTextEdit *DBMemo1 = nullptr;
    QPushButton *BtnSpellCheck = nullptr;
    QPushButton *BtnDone = nullptr;
    QPushButton *BtnCancel = nullptr;
    // Shown by nothing in this system; kept with the form.
    QPlainTextEdit *Memo1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *BtnRecompute = nullptr;

private:
    void layOutButtons();
    void closeRecord(int result);

    db::Dataset &m_diagram;
    // The comment as shown: left so, it keeps its stored bytes (what follows a NUL included).
    QString m_shownComment;
};

} // namespace sketch
