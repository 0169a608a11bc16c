// The estimate pages' custom header: each user may keep one page-header template (Header.db, one
// row per user, the template's RTF in Contents) that the estimate and contractor printouts draw at
// the top of a page, its merge fields filled from RPTFIELD.DB for the claim being printed. The
// claim printer only ever uses the form print-only: created, one header drawn, freed.
#pragma once

#include "printing/TDBReportSystem.h"
#include "printing/TPlovexReportForm.h"

#include <db/Dataset.h>
#include <richtext/RichDocument.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QLabel;
class QMenuBar;
class QSpinBox;
class QTextDocument;
class QTextEdit;
class QToolBar;
class QToolButton;

namespace report {
class Canvas;
}

namespace spell {
class SpellChecker;
}

namespace printing {

class Ruler;

// The page-header handler's building block. With the user option "Header-Choice" 1 the user's
// template is drawn and the top margin moved below it; otherwise one inch (and 0.01) is left free
// at the top. Either way the bottom margin rises by 0.3 inch and the print position goes to the
// top left of the margins. Raises platform::DatabaseError when a table step failed (its box has
// been shown).
void PrintEstimatePageHeader(report::Canvas &Report);

// Removes the "*" markers users type after merge fields, so that no printout shows them.
void MarkStarParagraphs(richtext::RichDocument &Document);

// The text of one merge field of a user's document, shared by the header templates and the
// narrative reports: "TAG" and a number name a field by UniqueIndex, any other name by FieldCode
// (both without regard to case), valued for core::ClaimTable. A field RPTFIELD.DB does not know,
// a "TAG" followed by no number included, gives <invalid code: "current text">: one mistyped
// field must not cost the whole document.
std::string ReportMergeFieldText(db::Dataset &ReportFieldTable, const std::string &fieldName,
    const std::string &currentText);

// A lock key as the keyboard reports it: toggled off or on, or held down (its toggle not settled).
enum class LockKeyState { Off, On, HeldDown };

struct LockKeyStates
{
    LockKeyState capsLock = LockKeyState::Off;
    LockKeyState numLock = LockKeyState::Off;

    bool operator==(const LockKeyStates &) const = default;
};

// Reads the lock keys; nothing where the platform offers no query.
using LockKeyReader = std::function<std::optional<LockKeyStates>()>;

// The lock keys through X11's keyboard extension, on the display Qt shows its windows on; nothing
// on any other platform (offscreen included) or when the display has no keyboard extension.
[[nodiscard]] std::optional<LockKeyStates> readX11LockKeys();

// The form is also the template's interactive editor ("Estimate Pages Custom Header Template"):
// made with printOnly false, it holds the editor DBWP1 bound to the user's Contents, its menu and
// tool bars and their commands. The editor edits a copy of the template laid out for the screen;
// the template document (DBWP1 below) takes the edits back whenever they are stored.
class TForm_Header : public TPlovexReportForm
{
    Q_OBJECT

public:
    // Opens the current user's Header.db row, creating it with an empty template when missing,
    // and RPTFIELD.DB; the editor puts the row into the edit state. Raises an empty
    // platform::DatabaseError when a guarded table step failed.
    TForm_Header(QWidget *Owner, bool printOnly);
    ~TForm_Header() override;

    // Draws the template's first page, merged for core::ClaimTable, at the top of the current
    // page: centred on a band 7.25 inches wide, 0.02 inch below the top margin. The top margin the
    // page's body must use: 0.05 inch below the template's page. The template is merged and drawn
    // as a copy: Header.db is neither edited nor posted.
    double PrintCustomHeader(report::Canvas &Report);

    // ReportMergeFieldText on this form's RPTFIELD.DB.
    std::string DBWP1MailMergeGetText(const std::string &fieldName, const std::string &currentText);

    void DocumentHook() override;
    // Posts the user's edits, then prints a merged copy of the template, one report page per
    // template page, through DBReportSystem1: the merged copy never reaches Header.db.
    void PrintDocument() override;

    // The editor's commands and events (the editor form only).
    void DBWP1LoadData();
    void DBWP1SaveData();
    // Stores the edits when there are any: Contents, post, back to editing.
    void saveBtnClick();
    // Replaces the template by an empty one.
    void DeleteButtonClick();
    void MergeFieldsBtnClick();
    void InsertGraphic1Click();
    void Import1Click();
    void Export1Click();
    void PrintSetup1Click();
    // The find dialog: the next match after the cursor (from the top when none follows) is selected.
    void Find1Click();
    // The replace dialog: "Replace" replaces the next match, "Replace All" every match.
    void Replace1Click();
    // The character dialog: font, size, bold, italic, underline of the selection or the writing font.
    void Font1Click();
    // The paragraph dialog: alignment, indents and spacing in inches, for the paragraphs selected.
    void Paragraph1Click();
    // The symbol dialog: a printable Windows-1252 character inserted at the cursor.
    void SB_InsertSymbolClick();
    // The table dialog: a table of the rows and columns given inserted at the cursor.
    void SB_TablePrefsClick();
    // The page dialog, in inches.
    void Page1Click();
    // The paragraph border dialog: the sides, the line's width and its distance from the text, in
    // points, for the paragraphs selected. Paragraphs in tables keep theirs.
    void Borders1Click();
    void WPValueEdit1Change(int zoom);
    // The "CAPS" and "NUM" labels follow the lock keys (on showing and after every key release):
    // enabled when the key is toggled on, disabled when off, unchanged while it is held down; both
    // disabled where the keys cannot be read.
    void updateLockIndicators();
    // The spelling dialog over the whole template, from its start. No word is checked while
    // typing (the original's live check reported every word correct): the dialog and the
    // Ctrl+right-click menu do the checking.
    void DBWP1StartSpellCheck();
    void FormShow();
    // Whether the template may be closed: its text must fit the inch the cover draws it in.
    [[nodiscard]] bool FormCloseQuery();
    void FormClose();
    // The report's print event: each template page onto a report page of its own.
    void DBReportSystem1Print(report::Canvas &Report);

    bool PrintOnly = false;
    int HelpContext = 0;
    db::Dataset TemplateEditTable;
    db::Dataset ReportFieldTable;
    richtext::RichDocument DBWP1;

    // The editor's controls; null on the print-only form.
    QTextEdit *DBWP1View = nullptr; // objectName "DBWP1"
    Ruler *WPRuler1 = nullptr;
    Ruler *WPVertRuler1 = nullptr;
    QToolBar *WPToolBar6 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *CapsLabel = nullptr;
    QLabel *NumLabel = nullptr;
    QMenuBar *CustomHeaderMenu = nullptr;
    QToolBar *ReportToolbar = nullptr;
    QSpinBox *WPValueEdit1 = nullptr;
    std::unique_ptr<TDBReportSystem> DBReportSystem1;
    // Replaceable, so that a test plays the keyboard.
    LockKeyReader lockKeyReader = readX11LockKeys;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createEditor();
    QAction *addCommand(const char *name, const char *caption, const char *hint, void (TForm_Header::*command)());
    QToolButton *addButton(const char *name, const char *caption, const char *hint,
        void (TForm_Header::*command)());
    void showTemplate(int zoom);
    void setParagraphBorder(int from, int to, const richtext::ParagraphBorder &border);
    // The rulers' scale follows the zoom, the scrolling and the page.
    void updateRulers();
    void postAndEdit(const char *failureMessage);
    void drawTemplatePage(report::Canvas &Report, const richtext::RichDocument &document, int pageIndex);
    // Runs a command from the user, showing the error a failed step raised.
    void runCommand(void (TForm_Header::*command)());
    // How many pages of the inch the cover gives it the template's text takes, where they are
    // more than one.
    [[nodiscard]] std::optional<int> pagesPastTheCover();
    // The spelling menu for the word at a point of the editor's viewport (Ctrl+right button).
    void showSpellPopup(const QPoint &point);
    [[nodiscard]] std::string origin() const;

    // Loaded on first use from the claims database's "editor" folder: the print-only form never
    // needs it, and an editor without a dictionary still edits.
    spell::SpellChecker &spellChecker();

    std::unique_ptr<QTextDocument> m_edited;
    std::unique_ptr<spell::SpellChecker> m_spellChecker;
    std::unique_ptr<richtext::RichDocument> m_printed;
};

} // namespace printing
