/*
 * Lets the user edit the answers held in one item of a form and writes them back to the item's
 * row. EditField opens the tables, turns away locked or uneditable items and hands the row to a
 * FieldEdit, which fills the single, multiple or money page before the dialog is shown and stores
 * the result after OK. Answers are held both as readable text, for showing and comparing, and as
 * stored bytes, so that untouched ones can go back unconverted. Changed answers are marked in
 * Integer3, which a fill-in that keeps edited answers respects. EditFormField is the entry point
 * and reuses an editor that is already open.
 */
#include "formsprint/TFormFieldEditDlg.h"

#include "TableGuards.h"
#include "formsprint/FillInForm.h"

#include <engine/FormTables.h>

#include <printing/ReportBlocks.h>

#include <core/GuardedTables.h>
#include <core/Misc_Funcs.h>
#include <dialogs/MessageBox.h>
#include <dialogs/ModalForms.h>
#include <files/Paths.h>
#include <language/Interpreter2.h>
#include <spell/SpellCheck.h>
#include <text/Encoding.h>
#include <text/Errors.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <QBoxLayout>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace formsprint {

// Called after OK has posted the rows, whether or not an answer changed; left empty, it is
// skipped.
std::function<void(TFormFieldEditDlg &sender)> OnFormFieldEdited;

namespace {

// Points at the local editor of a running EditFormField call; the dialog's destructor clears it,
// so it never outlasts that editor.
TFormFieldEditDlg *sharedEditor = nullptr;

// The item's height in inches that one line of the memo stands for.
constexpr double InchesPerMemoLine = 0.163;
constexpr int MemoLineLeading = 2; // pixels
constexpr int MinimumMemoHeight = 20; // pixels
constexpr int MemoBottomGap = 4; // pixels
constexpr QSize MoneyPageClientSize(270, 110);
constexpr QSize DefaultSize(400, 250);
// Room between the form's edge and its controls, between controls, and inside a notebook page:
// small enough that the Money page's amount box and the buttons fit in its 270 by 110.
constexpr int FormMargin = 6; // pixels
constexpr int ControlSpacing = 4; // pixels
constexpr int PageMargin = 2; // pixels
// Keeps the low four bits of the item's subfield code, which select the answer kind: 0x21 gives 1,
// a money answer.
constexpr int CallCodeBits = 0xF;

// The values are page indexes in the notebook, so they must follow the order in which the
// constructor adds the pages.
enum class Page { Single = 0, Multiple = 1, Money = 2 };
enum class AnswerKind { Text = 0, Money = 1 };

QString qs(std::string_view cp1252)
{
    return text::toQString(cp1252);
}

// Only the page shown counts for the dialog's size: a notebook otherwise asks for room for its
// largest page, and the Money page's 270 by 110 would not hold.
void showPage(QStackedWidget &notebook, Page shown)
{
    for (int index = 0; index < notebook.count(); ++index) {
        const QSizePolicy::Policy policy =
            index == static_cast<int>(shown) ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        notebook.widget(index)->setSizePolicy(policy, policy);
    }
    notebook.setCurrentIndex(static_cast<int>(shown));
}

// An item cannot be edited when its Logical2 is set, when it has no prompts, or when its only
// prompt is a blank text one. With a single blank prompt, code 0 is refused but code 1 (money) is
// accepted; with two prompts blank ones do not matter.
bool isEditable(db::Dataset &row, const language::PromptsAndAnswers &calls, int firstCode)
{
    if (row.fieldByName("Logical2").asBoolean() || calls.Prompts.empty())
        return false;
    const bool blankTextPrompt = calls.Prompts.size() == 1 && firstCode == static_cast<int>(AnswerKind::Text)
        && core::IsBlank(calls.Prompts.front());
    return !blankTextPrompt;
}

std::string untilNul(std::string text)
{
    // Without a NUL, find returns npos, the largest size, so min keeps the full length; with one
    // at position 2 the text is cut to two bytes.
    text.resize(std::min(text.size(), text.find('\0')));
    return text;
}

std::string beforeFirstSeparator(const std::string &text)
{
    // Text without a backslash comes back whole, because npos as a count means up to the end;
    // "Smith\" gives "Smith".
    return text.substr(0, text.find('\\'));
}

// Text that cannot be read as money gives an empty result instead of an exception, so callers can
// tell it from a real zero.
std::optional<double> readAmount(std::string_view text)
{
    try {
        return core::ParseSignedMoneyText(text);
    } catch (const platform::Error &) {
        return std::nullopt;
    }
}

std::string currencyText(double amount)
{
    return text::Format("%m", {amount});
}

// Adds the answer's bit to those already set, so marks from earlier edits survive. The row must
// already be in edit state, and the caller posts it.
void markEdited(db::Dataset &row, std::size_t answer)
{
    db::Field integer3 = row.fieldByName("Integer3");
    const std::uint32_t marks =
        static_cast<std::uint32_t>(integer3.asInteger()) | values::AnswerBit(static_cast<std::int32_t>(answer));
    integer3.setAsInteger(static_cast<std::int32_t>(marks));
}

void emptyTable(db::Dataset &table)
{
    // There is no call to next: the loop advances because each delete takes away the record the
    // cursor stands on.
    table.first();
    while (!table.eof())
        engine::RequireGuardedStep(core::DeleteRecordGuarded(&table, engine::FormTableContext));
}

} // namespace

TFormFieldEditDlg::TFormFieldEditDlg(QWidget *parent)
    : core::TPlovexTouchForm(parent)
{
    setObjectName(QStringLiteral("FormFieldEditDlg"));
    setWindowTitle(QStringLiteral("Edit Field Data"));

    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    // Added in the order of the Page values: single, multiple, money.
    Notebook1->addWidget(makeSinglePage());
    Notebook1->addWidget(makeMultiplePage());
    Notebook1->addWidget(makeMoneyPage());

    // Never shown; after an edit of several answers it holds them joined, ready for the
    // OnFormFieldEdited handler.
    DBMemo2 = new QTextEdit(this);
    DBMemo2->setObjectName(QStringLiteral("DBMemo2"));
    DBMemo2->setAcceptRichText(false);
    DBMemo2->hide();

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setToolTip(QStringLiteral("Accept Edit Field Data"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setToolTip(QStringLiteral("Cancel Edit"));
    HelpBtn = new QPushButton(QStringLiteral("Help"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setToolTip(QStringLiteral("Help On Edit Field Data"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto *form = new QVBoxLayout(this);
    form->setContentsMargins(FormMargin, FormMargin, FormMargin, FormMargin);
    form->setSpacing(ControlSpacing);
    form->addWidget(Notebook1, 1);
    form->addLayout(buttons);
    resize(DefaultSize);

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { SpellCheckClick(); });
    // Fires for text set by code as well as for typing, which is why EditField clears the flag
    // after the page has been filled.
    connect(DBMemo1, &QTextEdit::textChanged, this, [this] { MemoChanged = true; });

    SpellDictionaryFolder = files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias)) / "editor";
    HelpContext = printing::GetHelpTopic("Editing Info On A Form");
}

QWidget *TFormFieldEditDlg::makeSinglePage()
{
    auto *single = new QWidget;
    single->setObjectName(QStringLiteral("Single"));
    Label1 = new QLabel(single);
    Label1->setObjectName(QStringLiteral("Label1"));
    DBMemo1 = new QTextEdit(single);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setAcceptRichText(false);
    BitBtn2 = new QPushButton(QStringLiteral("Spell"), single);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("Spell Check"));

    // The memo's height is set from the item's height when an edit starts; the room below it
    // stays empty rather than stretching the memo past the lines the item has.
    auto *memoRow = new QHBoxLayout;
    memoRow->setSpacing(ControlSpacing);
    memoRow->addWidget(DBMemo1, 1, Qt::AlignTop);
    memoRow->addWidget(BitBtn2, 0, Qt::AlignTop);
    auto *page = new QVBoxLayout(single);
    page->setContentsMargins(PageMargin, PageMargin, PageMargin, MemoBottomGap);
    page->setSpacing(ControlSpacing);
    page->addWidget(Label1);
    page->addLayout(memoRow);
    page->addStretch();
    return single;
}

QWidget *TFormFieldEditDlg::makeMultiplePage()
{
    auto *multiple = new QWidget;
    multiple->setObjectName(QStringLiteral("Multiple"));
    // One row per prompt, with the prompt on the left and its answer on the right; the rows are
    // made when an edit starts.
    DBGrid1 = new QTableWidget(0, 2, multiple);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Sub Field"), QStringLiteral("Text")});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    auto *page = new QVBoxLayout(multiple);
    page->setContentsMargins(PageMargin, PageMargin, PageMargin, PageMargin);
    page->addWidget(DBGrid1);
    return multiple;
}

QWidget *TFormFieldEditDlg::makeMoneyPage()
{
    auto *money = new QWidget;
    money->setObjectName(QStringLiteral("Money"));
    Label2 = new QLabel(money);
    Label2->setObjectName(QStringLiteral("Label2"));
    MoneyDBEdit = new QLineEdit(money);
    MoneyDBEdit->setObjectName(QStringLiteral("MoneyDBEdit"));
    auto *page = new QVBoxLayout(money);
    page->setContentsMargins(PageMargin, PageMargin, PageMargin, PageMargin);
    page->setSpacing(ControlSpacing);
    page->addWidget(Label2);
    page->addWidget(MoneyDBEdit);
    page->addStretch();
    return money;
}

TFormFieldEditDlg::~TFormFieldEditDlg()
{
    if (sharedEditor == this)
        sharedEditor = nullptr;
}

// Checks the memo of the single page only. A platform error from building the checker or from the
// check is shown in a message box, and the edit goes on.
void TFormFieldEditDlg::SpellCheckClick()
{
    try {
        spell::SpellChecker checker(SpellDictionaryFolder);
        spell::checkSpelling(*DBMemo1, checker);
    } catch (const platform::Error &error) {
        dialogs::showMessage(dialogs::Style::Error, "Error", error.what(), dialogs::Buttons::Ok, dialogs::Button::Ok);
    }
}

namespace {

// One edit of one item row, from its preparation to what OK writes.
class FieldEdit
{
public:
    // The stored answers are read here, before prepareSingle shortens the row's Text, so both
    // copies keep the content as it was when the edit began.
    FieldEdit(TFormFieldEditDlg &dialog, db::Dataset &row, language::PromptsAndAnswers calls, int firstCode)
        : m_dialog(dialog)
        , m_row(row)
        , m_calls(std::move(calls))
        , m_firstCode(firstCode)
        , m_storedText(row.fieldByName("Text").asText())
        , m_storedBytes(untilNul(row.fieldByName("Text").asStoredBytes()))
    {
    }

    // Several prompts always get the grid, whatever the first code says; the code decides only
    // when there is a single prompt.
    void prepare()
    {
        if (m_calls.Prompts.size() > 1)
            prepareMultiple();
        else if (m_firstCode == static_cast<int>(AnswerKind::Money))
            prepareMoney();
        else if (m_firstCode == static_cast<int>(AnswerKind::Text))
            prepareSingle();
    }

    // True when an answer changed.
    bool accept()
    {
        // Only prepareSingle puts the row into edit state, so the other kinds enter it here.
        if (!m_row.isEditing())
            editFormRow(m_row);
        bool changed = false;
        if (m_calls.Prompts.size() > 1)
            changed = acceptMultiple();
        else if (m_firstCode == static_cast<int>(AnswerKind::Money))
            changed = acceptMoney();
        else if (m_firstCode == static_cast<int>(AnswerKind::Text))
            changed = acceptSingle();
        // Posted even when nothing changed, since acceptSingle may have had to restore the text
        // that was shortened for the memo.
        postFormRow(m_row);
        if (m_dialog.FormEditTable.isEditing())
            postFormRow(m_dialog.FormEditTable);
        // Runs after the posts, so the handler finds the new answers in the table.
        if (OnFormFieldEdited)
            OnFormFieldEdited(m_dialog);
        return changed;
    }

    // Dropping the row's edit also undoes the shortened Text that prepareSingle put into it.
    void cancel()
    {
        if (m_row.isEditing())
            m_row.cancel();
    }

private:
    void prepareMoney()
    {
        showPage(*m_dialog.Notebook1, Page::Money);
        m_dialog.resize(MoneyPageClientSize);
        m_dialog.Label2->setText(qs(m_calls.Prompts.front()));
        // Only the part before the first separator is read as the amount. An empty or unreadable
        // one stays unset and is shown and later compared as zero.
        m_storedAmount = readAmount(beforeFirstSeparator(m_storedText));
        m_dialog.MoneyDBEdit->setText(qs(currencyText(m_storedAmount.value_or(0.0))));
    }

    void prepareSingle()
    {
        editFormRow(m_row);
        showPage(*m_dialog.Notebook1, Page::Single);
        m_dialog.Label1->setText(qs(m_calls.Prompts.front()));
        sizeMemo();
        // Remembered because acceptSingle must store the answer in the same form: "Smith\" is
        // shown as "Smith" and gets its backslash back, while a plain "Smith" is stored without
        // one.
        m_hasSeparator = m_storedText.find('\\') != std::string::npos;
        const std::string shown = m_hasSeparator ? beforeFirstSeparator(m_storedText) : m_storedText;
        // The shortened text stays in the row's open edit and is not posted here: accept replaces
        // it and cancel discards it.
        if (m_hasSeparator)
            m_row.fieldByName("Text").setStoredBytes(beforeFirstSeparator(m_storedBytes));
        m_dialog.DBMemo1->setPlainText(qs(shown));
    }

    // One memo line for every 0.163 inch of the item's height, and one more.
    void sizeMemo()
    {
        const double height = m_row.fieldByName("Y2").asFloat() - m_row.fieldByName("Y1").asFloat();
        // A height of 0.5 inch gives 0.5 / 0.163 + 1 = 4.07, so 4 lines; with a 13 pixel font that
        // is 4 * 15 = 60 pixels. At 0.1 inch there is one line of 15 pixels, which the minimum
        // raises to 20.
        const int lines = static_cast<int>(std::floor(height / InchesPerMemoLine + 1));
        const int lineHeight = std::abs(QFontInfo(m_dialog.DBMemo1->font()).pixelSize()) + MemoLineLeading;
        // The form's layout grows the dialog when the memo no longer fits its page.
        m_dialog.DBMemo1->setFixedHeight(std::max(lineHeight * lines, MinimumMemoHeight));
    }

    // Copies each prompt and answer to the edit table and to the grid in the same order.
    // acceptMultiple pairs them by position, so row j must stand for answer j in both.
    void prepareMultiple()
    {
        showPage(*m_dialog.Notebook1, Page::Multiple);
        QTableWidget &grid = *m_dialog.DBGrid1;
        grid.setRowCount(static_cast<int>(m_calls.Prompts.size()));
        for (std::size_t j = 0; j < m_calls.Prompts.size(); ++j) {
            db::Dataset &edits = m_dialog.FormEditTable;
            engine::RequireGuardedStep(core::AppendTableGuarded(&edits, engine::FormTableContext));
            edits.fieldByName("ExternalDataName").setAsString(m_calls.Prompts[j]);
            edits.fieldByName("ExternalDataText").setAsString(m_calls.Answers[j]);
            // A second copy that the edit does not touch; acceptMultiple compares the typed text
            // with it to find what changed.
            edits.fieldByName("ExternalDataTextOriginal").setAsString(m_calls.Answers[j]);
            postFormRow(edits);
            auto *name = new QTableWidgetItem(qs(m_calls.Prompts[j]));
            // Prompts are for reading only; just the answer column can be typed in.
            name->setFlags(name->flags() & ~Qt::ItemIsEditable);
            grid.setItem(static_cast<int>(j), 0, name);
            grid.setItem(static_cast<int>(j), 1, new QTableWidgetItem(qs(m_calls.Answers[j])));
        }
    }

    // An entry that is not a number is reported and leaves Text and Integer3 as they were.
    bool acceptMoney()
    {
        const std::string typed = text::fromQString(m_dialog.MoneyDBEdit->text());
        const std::optional<double> amount = readAmount(typed);
        if (!amount) {
            dialogs::showMessage(dialogs::Style::Error, "Error", "This Entry MUST be a Numeric Value",
                dialogs::Buttons::Ok, dialogs::Button::Ok);
            return false;
        }
        // The typed form is stored even when the amount is the same: 12.5 typed over 12.50
        // replaces the text but does not count as an edit.
        m_row.fieldByName("Text").setAsString(typed);
        if (*amount == m_storedAmount.value_or(0.0))
            return false;
        // With one prompt there is one answer to mark, so Integer3 is set outright and not merged
        // as in markEdited.
        m_row.fieldByName("Integer3").setAsInteger(1);
        return true;
    }

    // The memo's text has its backslashes turned into slashes first, so "A\B" is stored as "A/B"
    // and cannot be taken for two answers. With a separator the text itself is compared; without
    // one the MemoChanged flag decides.
    bool acceptSingle()
    {
        // The box gives its line breaks as LF; the answers are stored with CR LF as the other
        // programs write them.
        const std::string memo =
            StorableAnswer(text::WithLineEndsOf(text::fromQString(m_dialog.DBMemo1->toPlainText()), m_storedText));
        if (m_hasSeparator) {
            // An answer left as it was goes back as stored, not as its Windows-1252 reading.
            if (memo == beforeFirstSeparator(m_storedText)) {
                // The row holds the answer without its separator at this point, so even an
                // unchanged answer has to be written back with it.
                m_row.fieldByName("Text").setStoredBytes(beforeFirstSeparator(m_storedBytes) + "\\");
                return false;
            }
            m_row.fieldByName("Text").setAsString(memo + "\\");
            m_row.fieldByName("Integer3").setAsInteger(1);
            return true;
        }
        // Without a separator prepareSingle left Text alone, so there is nothing to restore.
        if (!m_dialog.MemoChanged)
            return false;
        m_row.fieldByName("Text").setAsString(memo);
        m_row.fieldByName("Integer3").setAsInteger(1);
        return true;
    }

    // Walks the edit table, the grid and the stored answers in step. If "Ann" and "Bob" are stored
    // and the second cell now reads "Rob", the first keeps its stored bytes, the second is
    // converted, and only answer 1 is marked.
    bool acceptMultiple()
    {
        db::Dataset &edits = m_dialog.FormEditTable;
        const db::Field text = m_row.fieldByName("Text");
        std::string answers;
        // What the table stores: the answers left alone keep their stored bytes, only those typed are
        // converted to its code page.
        std::string stored;
        bool changed = false;
        std::size_t j = 0;
        for (edits.first(); !edits.eof(); edits.next(), ++j) {
            const QTableWidgetItem *cell = m_dialog.DBGrid1->item(static_cast<int>(j), 1);
            // A cell without an item counts as an empty answer.
            const std::string typed = StorableAnswer(cell == nullptr ? "" : text::fromQString(cell->text()));
            editFormRow(edits);
            edits.fieldByName("ExternalDataText").setAsString(typed);
            postFormRow(edits);
            answers += typed + std::string(AnswerTerminator);
            if (typed != edits.fieldByName("ExternalDataTextOriginal").asString()) {
                markEdited(m_row, j);
                changed = true;
                stored += text.storableBytes(typed);
            } else {
                // Taken by position from the bytes read at the start, so characters that the
                // readable text cannot hold are not lost.
                stored += language::TInterpreter2::GetNthAnswer(j, m_storedBytes);
            }
            stored += AnswerTerminator;
        }
        // Filled before accept calls OnFormFieldEdited, so the handler can read the joined answers
        // from the dialog.
        m_dialog.DBMemo2->setPlainText(qs(answers));
        m_row.fieldByName("Text").setStoredBytes(stored);
        return changed;
    }

    TFormFieldEditDlg &m_dialog;
    db::Dataset &m_row;
    const language::PromptsAndAnswers m_calls;
    const int m_firstCode;
    const std::string m_storedText;
    const std::string m_storedBytes; // the same in the table's code page
    // Empty when the stored text was no amount; it then compares as zero.
    std::optional<double> m_storedAmount;
    bool m_hasSeparator = false;
};

} // namespace

// Returns true only when OK was pressed and an answer changed. A locked form, a missing or
// uneditable item and a cancelled dialog all give false.
bool TFormFieldEditDlg::EditField(
    const std::filesystem::path &DatabaseName, std::int32_t FormId, std::int32_t ItemIndex)
{
    reopenFormTable(FormTable, DatabaseName, engine::FormTableName);
    {
        // Closes the form table at the end of this block, before the item tables are opened. A
        // missing form is only reported; the item search further down then decides whether there
        // is anything to edit.
        ClosedOnExit formClosed(FormTable);
        if (!FormTable.findKey({FormId}))
            printing::DebugMessage("Can't find Form Instance " + std::to_string(FormId));
        else if (FormTable.fieldByName("LockForm").asBoolean()) {
            dialogs::showMessage(dialogs::Style::Warning, "Warning", "Form contents are locked!", dialogs::Buttons::Ok,
                dialogs::Button::Ok);
            return false;
        }
    }

    reopenFormTable(FormItemTable, DatabaseName, engine::FormItemTableName);
    ClosedOnExit itemsClosed(FormItemTable);
    // Set before the table is opened. The edit needs it to itself, since all its rows are deleted
    // and the new ones are matched by position.
    FormEditTable.setOpenMode(db::OpenMode::Exclusive);
    reopenFormTable(FormEditTable, DatabaseName, engine::FormEditTableName);
    ClosedOnExit editsClosed(FormEditTable);
    // Rows left from an earlier edit would come first and be paired with the wrong prompts.
    emptyTable(FormEditTable);
    if (!FormItemTable.findKey({FormId, ItemIndex}))
        return false;
    language::PromptsAndAnswers calls = language::Interpreter2().CollectPromptsAndAnswers(
        FormItemTable.fieldByName("Prompt").asString(), FormItemTable.fieldByName("Text").asString());
    const int firstCode = FormItemTable.fieldByName("Subfield00_07").asInteger() & CallCodeBits;
    if (!isEditable(FormItemTable, calls, firstCode))
        return false;

    FieldEdit edit(*this, FormItemTable, std::move(calls), firstCode);
    edit.prepare();
    // Filling the memo has just raised textChanged, so the flag is cleared here to count only what
    // the user does from now on.
    MemoChanged = false;
    if (dialogs::showModal(*this) != QDialog::Accepted) {
        edit.cancel();
        return false;
    }
    return edit.accept();
}

// A call made while the dialog is open, for example from an OnFormFieldEdited handler, goes to
// that same editor; otherwise one is made for this call alone.
bool EditFormField(const std::filesystem::path &DatabaseName, std::int32_t FormId, std::int32_t ItemIndex)
{
    if (sharedEditor != nullptr)
        return sharedEditor->EditField(DatabaseName, FormId, ItemIndex);
    TFormFieldEditDlg editor;
    sharedEditor = &editor;
    return editor.EditField(DatabaseName, FormId, ItemIndex);
}

} // namespace formsprint
